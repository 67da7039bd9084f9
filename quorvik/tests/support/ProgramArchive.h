#pragma once

// A small archive of the program for its tests, on each engine: an SQLite
// file in a temporary folder or a MariaDB database of its own, defined by the
// library from a table of departments, and set as the program's open
// database and connection while the test runs. The library's messages to the
// program are recorded.

#include "quorvik/services/ProgramState.h"

#include "Engines.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"

#include "ado/engine/Engine.h"
#include "testing/MariaDbTestServer.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace qvtest {

/// Departments: a code, a description, a picture and a note.
class tblReparti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Reparti"));
        identity.setDescription(QStringLiteral("Reparti"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        constexpr auto level = krulUserMissingParam;
        const auto optional = [&](const char *name, Kestrel_DataType type, int16_t size) {
            col.Add(QString::fromLatin1(name), type, size, {}, {}, level, level, level, false);
        };
        optional("Codice", krxdText, 6);
        optional("Descrizione", krxdText, 40);
        optional("Immagine", krxdImageFilePath, 255);
        optional("Note", krxdText, 40);
    }
};

class ProgramArchiveDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override { tables.Add(std::make_shared<tblReparti>()); }
};

/// What the library tells the program.
class RecordedMessages final : public itfNotifyEvent {
public:
    QStringList messages;
    void OnInternalMessage(const KestrelObject &, const QString &detail) override { messages << detail; }
};

class ProgramArchive : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString connectionString =
            newArchive(GetParam().kind, folder.filePath(QStringLiteral("archivio.sqlite")), server);
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(connectionString, {}, {}, {}, GetParam().kind);
        db = clsKestrel::DefineDatabase(std::make_shared<ProgramArchiveDefinition>(), QStringLiteral("Quorvik"));
        db->DB_CheckUpdate(*cn);
        db->setEventNotificationObject(notifications);
        quorvik::program().database = db;
        quorvik::program().connection = cn;
    }
    void TearDown() override { quorvik::program() = quorvik::ProgramState(); }

    std::shared_ptr<clsTable> reparti() const { return db->Tables()->Item(com::Variant(QStringLiteral("Reparti"))); }
    /// Every department, in code order.
    std::shared_ptr<clsDataSource> allReparti() const
    {
        return reparti()->GetDataSource(cn, QStringLiteral("1=1"), QStringLiteral("Codice"));
    }
    void addReparto(const QString &codice, const QString &descrizione, const QString &immagine = {},
                    const QString &note = {}) const
    {
        auto ds = reparti()->GetDataSource(cn, QStringLiteral("1=0"));
        ds->AddRow({{QStringLiteral("Codice"), com::Variant(codice)},
                    {QStringLiteral("Descrizione"), com::Variant(descrizione)},
                    {QStringLiteral("Immagine"), immagine.isEmpty() ? com::Variant::null() : com::Variant(immagine)},
                    {QStringLiteral("Note"), note.isEmpty() ? com::Variant::null() : com::Variant(note)}});
    }

    QTemporaryDir folder;
    std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> server;
    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<RecordedMessages> notifications = std::make_shared<RecordedMessages>();
};

} // namespace qvtest
