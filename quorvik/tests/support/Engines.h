#pragma once

// The engines every archive test of the program runs on.

#include "util/KestrelTypes.h"

#include "ado/engine/Engine.h"
#include "testing/MariaDbTestServer.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace qvtest {

struct EngineCase {
    const char *name;
    Kestrel_DatabaseType kind;
};

inline const EngineCase kEngines[] = {{"SQLite", krxtSQLite}, {"MariaDB", krxtODBC}};
inline std::string engineName(const ::testing::TestParamInfo<EngineCase> &info) { return info.param.name; }
inline void PrintTo(const EngineCase &c, std::ostream *os) { *os << c.name; }

/// A new empty archive of the engine and its connection string: the SQLite
/// file of that path, or a MariaDB database of its own, which `server`
/// keeps (and drops with it).
inline QString newArchive(Kestrel_DatabaseType kind, const QString &sqliteFile,
                          std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> &server)
{
    if (kind == krxtSQLite) {
        ado::engine::OpenParams file;
        file.database = sqliteFile;
        file.create = true;
        ado::engine::openSqlite(file);
        return QStringLiteral("Provider=SQLite;Data Source=") + sqliteFile;
    }
    server = std::make_unique<quorvik::testing::ScopedMariaDbDatabase>();
    return server->adoConnectionString();
}

} // namespace qvtest
