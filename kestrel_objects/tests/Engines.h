#pragma once

// The engines every archive test runs on (the library's, the forms
// library's and the program's), and a new empty archive of each: an SQLite
// file, or a MariaDB database of its own on the test server.

#include "util/KestrelTypes.h"

#include "ado/engine/Engine.h"
#include "testing/MariaDbTestServer.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace kotest {

/// One engine under test and the DBMS kind whose dialect it speaks.
struct EngineCase {
    const char *name;
    Kestrel_DatabaseType kind;
};
inline constexpr EngineCase kEngines[] = {{"SQLite", krxtSQLite}, {"MariaDB", krxtODBC}};
inline std::string engineName(const ::testing::TestParamInfo<EngineCase> &info) { return info.param.name; }
/// CTest names each case after its engine.
inline void PrintTo(const EngineCase &engine, std::ostream *os) { *os << engine.name; }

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

} // namespace kotest
