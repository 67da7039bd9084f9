#pragma once

// What the tests of data copies, exports and imports share: a small shop
// archive (articles with two unique keys, the code and the bar code), made
// on SQLite or on the MariaDB test server, and a recorder of progress.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"

#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/tests/Engines.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "testing/MariaDbTestServer.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kftest {

// The shop's table classes are this header's own: other tests of the
// program declare classes of the same names.
namespace copies {

/// Articles: a code and a bar code, each unique, a description and a price.
class tblArticoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setDescription(QStringLiteral("Articoli di magazzino"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        col.Add(QStringLiteral("Descrizione"), krxdText, 60);
        col.Add(QStringLiteral("Prezzo"), krxdDouble);
        col.Add(QStringLiteral("EAN"), krxdText, 13);
        inx.Add(QStringLiteral("Codice"), true);
        inx.Add(QStringLiteral("EAN"), true);
    }
};

class Negozio final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override { tables.Add(std::make_shared<tblArticoli>()); }
};

} // namespace copies

/// The database definition of the shop.
inline std::shared_ptr<clsDatabase> defineNegozio()
{
    return clsKestrel::DefineDatabase(std::make_shared<copies::Negozio>(), QStringLiteral("Negozio"));
}

/// One archive of the shop: a new SQLite file in `folder`, or a database of
/// its own on the MariaDB test server; its tables made by the structure check.
class ShopArchive {
public:
    ShopArchive(Kestrel_DatabaseType kind, const QTemporaryDir &folder, const QString &fileName,
                const std::shared_ptr<clsDatabase> &db)
        : m_kind(kind)
    {
        if (kind == krxtSQLite) m_file = folder.filePath(fileName);
        m_connectionString = newArchive(kind, m_file, m_server);
        connection = std::make_shared<clsConnection>();
        connection->ConnectEx(m_connectionString, {}, {}, {}, kind);
        db->DB_CheckUpdate(*connection);
    }

    /// The library's connection string of the archive, credentials included.
    const QString &connectionString() const { return m_connectionString; }
    const QString &file() const { return m_file; }
    Kestrel_DatabaseType kind() const { return m_kind; }

    /// The archive's articles, one text each, by code: "Codice|Descrizione|Prezzo|EAN".
    QStringList articles() const
    {
        QStringList rows;
        auto rs = connection->ExecuteQueryDirectSys(
            QStringLiteral("SELECT Codice, Descrizione, Prezzo, EAN FROM Articoli ORDER BY Codice"));
        while (rs && !rs->EOF_()) {
            QStringList row;
            for (int i = 0; i < 4; ++i) {
                const com::Variant value = rs->Fields()->Item(com::Variant(int32_t(i)))->Value();
                row << (value.isNullish() ? QStringLiteral("<null>") : value.toString());
            }
            rows << row.join(QLatin1Char('|'));
            rs->MoveNext();
        }
        return rows;
    }
    int32_t count() const
    {
        auto rs = connection->ExecuteQueryDirectSys(QStringLiteral("SELECT COUNT(*) FROM Articoli"));
        return rs->Fields()->Item(com::Variant(int32_t(0)))->Value().toLong();
    }

    std::shared_ptr<clsConnection> connection;

private:
    Kestrel_DatabaseType m_kind;
    QString m_file;
    QString m_connectionString;
    std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> m_server;
};

/// Fills the articles A0001.. with `count` rows, in one transaction.
inline void addArticles(clsDatabase &db, const std::shared_ptr<clsConnection> &cn, int count, int first = 1)
{
    auto ds = db.Tables()->Item(com::Variant(QStringLiteral("Articoli")))->GetDataSource(cn, QStringLiteral("1=0"));
    cn->BeginTrans();
    for (int i = first; i < first + count; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        ds->AddRow({{QStringLiteral("Codice"), com::Variant(QStringLiteral("A") + n)},
                    {QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Articolo ") + n)},
                    {QStringLiteral("Prezzo"), com::Variant(i * 1.25)},
                    {QStringLiteral("EAN"), com::Variant(QStringLiteral("800") + n)}});
    }
    cn->CommitTrans();
}

/// The user's folders and prompts, the library's entry object (the dialogs
/// ask for filters and confirmations through it) and a source archive of
/// articles on SQLite.
class ShopTest : public UserScope {
protected:
    void SetUp() override
    {
        UserScope::SetUp();
        ASSERT_TRUE(dir.isValid());
        kforms::clsKestrelForm::Implicit();
        db = defineNegozio();
        source = std::make_unique<ShopArchive>(krxtSQLite, dir, QStringLiteral("origine.sqlite"), db);
        addArticles(*db, source->connection, articlesAtStart());
    }
    virtual int articlesAtStart() const { return 12; }

    std::shared_ptr<clsTable> articoli() const { return db->Tables()->Item(com::Variant(QStringLiteral("Articoli"))); }
    /// Every article of the archive of `cn`, read.
    std::shared_ptr<clsDataSource> rowsOf(const std::shared_ptr<clsConnection> &cn) const
    {
        auto ds = articoli()->GetDataSource(cn, oqoComplete);
        ds->OpenData();
        return ds;
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &call : prompts->msgBoxes()) texts << call.prompt;
        return texts;
    }

    QTemporaryDir dir;
    std::shared_ptr<clsDatabase> db;
    std::unique_ptr<ShopArchive> source;
};

/// Writes down the progress calls; answers False at the item `stopAt`.
class RecordingProgress final : public itfProgress {
public:
    bool OnProgress(Kestrel_ActionEvents action, int32_t total, int32_t count, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        ++progressCalls;
        lastAction = action;
        lastTotal = total;
        return count != stopAt;
    }
    void OnStart(Kestrel_ActionEvents action, int32_t total) override
    {
        calls << QStringLiteral("start %1 %2").arg(action).arg(total);
    }
    void OnEnd(Kestrel_ActionEvents action, int32_t total) override
    {
        calls << QStringLiteral("end %1 %2").arg(action).arg(total);
    }

    QStringList calls;
    int progressCalls = 0;
    int32_t lastAction = 0;
    int32_t lastTotal = 0;
    int32_t stopAt = 0;
};

} // namespace kftest
