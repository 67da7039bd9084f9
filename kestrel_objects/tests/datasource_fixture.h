#pragma once

// The data sources' own archive: categories, 300 articles that refer to
// them, services that extend articles (a parent chain), and documents whose
// lines refer to documents and articles (a container), on SQLite or on a
// MariaDB database of its own, created by the library's structure check and
// filled outside the library.

#include "connection/clsConnection.h"
#include "connection/clsConnectionEvents.h"
#include "database/clsDatabase.h"
#include "database/clsDatabaseInternal_p.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"

#include "TestSupport.h"
#include "test_connection_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace kotest {
// The table classes of this archive live apart from the other archives' of
// the same names.
namespace dsarchive {

class tblCategorie final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Categorie"));
        identity.setDescription(QStringLiteral("Categorie"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Descrizione"), krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

class tblArticoli final : public itfDefTable {
public:
    std::shared_ptr<itfSetData> setData;
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setDescription(QStringLiteral("Articoli di magazzino"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        col.Add(QStringLiteral("Descrizione"), krxdText, 50);
        col.Add(QStringLiteral("Prezzo"), krxdDouble);
        col.Add(QStringLiteral("Quantita"), krxdInteger);
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"));
        inx.Add(QStringLiteral("Codice"), true);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = setData; }
};

class tblServizi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Servizi"));
        identity.setDescription(QStringLiteral("Servizi"));
        identity.setParentTableName(QStringLiteral("Articoli"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Ore"), krxdDouble);
    }
};

class tblDocumenti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Documenti"));
        identity.setDescription(QStringLiteral("Documenti"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        col.Add(QStringLiteral("Cliente"), krxdText, 40);
        col.Add(QStringLiteral("Note"), krxdLargeText, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
    }
};

class tblRighe final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Righe"));
        identity.setDescription(QStringLiteral("Righe dei documenti"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Quantita"), krxdInteger);
        ref.Add(QStringLiteral("Documento"), QStringLiteral("Documenti"));
        ref.Add(QStringLiteral("Articolo"), QStringLiteral("Articoli"));
    }
};

/// The program's notification object: records questions and messages and
/// answers from `answers` (True refuses); with none queued the preset stands.
class Notifications final : public itfNotifyEvent {
public:
    QStringList questions;
    std::deque<bool> answers;
    QStringList messages;

    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &text, bool &cancel) override
    {
        questions << text;
        if (!answers.empty()) {
            cancel = answers.front();
            answers.pop_front();
        }
    }
    void OnInternalMessage(const KestrelObject &, const QString &detail) override { messages << detail; }
};

} // namespace dsarchive

/// Stamps, whose key is their own code, given by the program and not by the
/// database; the description may be left out. A table any archive may add.
class tblTimbri final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Timbri")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Descrizione"), krxdText, 40, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        col.setCustomOIDColumnName(QStringLiteral("Codice"));
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("TimbroCodice"));
    }
};

/// Writes a file with the text given, making its folder.
inline void writeFile(const QString &path, const QByteArray &text)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

/// The files of a folder with their contents, "name=content", by name.
inline QStringList folderContents(const QString &folder)
{
    QStringList files;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QFile file(folder + QLatin1Char('/') + name);
        file.open(QIODevice::ReadOnly);
        files << name + QLatin1Char('=') + QString::fromUtf8(file.readAll());
    }
    return files;
}

/// The library error a call raises: its number and description (0 and
/// empty when it raises none).
template <class Call>
std::pair<int32_t, QString> failureOf(Call &&call)
{
    try {
        call();
    } catch (const com::ComError &e) {
        return {e.number(), e.description()};
    }
    return {0, {}};
}

/// The archive on each engine, filled: 5 categories, 300 articles (codes
/// A001..A300, prices 1..300, categories in turn), 20 of them services,
/// 10 documents with 4 lines each.
class DataSourceArchive : public ::testing::TestWithParam<EngineCase>, public ScratchArchive {
protected:
    static constexpr int kArticles = 300;
    /// The code of the n-th article ("A001").
    static QString articleCode(int n) { return QStringLiteral("A%1").arg(n, 3, 10, QLatin1Char('0')); }

    void SetUp() override
    {
        kind = GetParam().kind;
        ASSERT_NO_FATAL_FAILURE(createEmpty(kind, QStringLiteral("archivio.sqlite")));
        db = clsDatabaseInternal::Create(QStringLiteral("Archivio"));
        notifications = std::make_shared<dsarchive::Notifications>();
        db->setEventNotificationObject(notifications);
        articlesClass = std::make_shared<dsarchive::tblArticoli>();
        setDataHook(articlesClass);
        categorie = clsDatabaseInternal::AddTable(*db, std::make_shared<dsarchive::tblCategorie>());
        articoli = clsDatabaseInternal::AddTable(*db, articlesClass);
        servizi = clsDatabaseInternal::AddTable(*db, std::make_shared<dsarchive::tblServizi>());
        documenti = clsDatabaseInternal::AddTable(*db, std::make_shared<dsarchive::tblDocumenti>());
        righe = clsDatabaseInternal::AddTable(*db, std::make_shared<dsarchive::tblRighe>());
        addTables();
        cn = connect();
        db->DB_CheckUpdate(*cn);
        fill();
    }

    /// A fixture sets the articles' table class here before the tables are defined.
    virtual void setDataHook(const std::shared_ptr<dsarchive::tblArticoli> &) {}
    /// A fixture adds tables of its own here, before the structure is checked.
    virtual void addTables() {}

    std::shared_ptr<clsConnection> connect() { return ScratchArchive::connect(kratSingleUser, vybFalse); }

    void fill()
    {
        const QString category = articoli->ReferenceOIDColumnName(QStringLiteral("Categoria"));
        for (int c = 1; c <= 5; ++c)
            admin->execute(QStringLiteral("INSERT INTO Categorie (Codice, Descrizione) VALUES ('C%1', 'Categoria %1')")
                               .arg(c));
        QStringList values;
        for (int i = 1; i <= kArticles; ++i) {
            values << QStringLiteral("('%1', 'Articolo %2', %3, %4, %5)")
                          .arg(articleCode(i))
                          .arg(kArticles + 1 - i)
                          .arg(i)
                          .arg(i % 7)
                          .arg((i - 1) % 5 + 1);
        }
        admin->execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Prezzo, Quantita, %1) VALUES ")
                           .arg(category)
                       + values.join(QLatin1Char(',')));
        const QString parent = servizi->ParentOIDColumnName();
        for (int i = 1; i <= 20; ++i)
            admin->execute(QStringLiteral("INSERT INTO Servizi (%1, Ore) VALUES (%2, %3)").arg(parent).arg(i * 10).arg(i));
        const QString document = righe->ReferenceOIDColumnName(QStringLiteral("Documento"));
        const QString article = righe->ReferenceOIDColumnName(QStringLiteral("Articolo"));
        for (int n = 1; n <= 10; ++n) {
            admin->execute(QStringLiteral("INSERT INTO Documenti (Numero, Cliente) VALUES (%1, 'Cliente %1')").arg(n));
            for (int r = 1; r <= 4; ++r)
                admin->execute(QStringLiteral("INSERT INTO Righe (Quantita, %1, %2) VALUES (%3, %4, %5)")
                                   .arg(document, article)
                                   .arg(r)
                                   .arg(n)
                                   .arg(n * 10 + r));
        }
    }

    /// A data source as the table makes it, with the selection given.
    std::shared_ptr<clsDataSource> source(const std::shared_ptr<clsTable> &table, const QString &where = {},
                                          const QString &orderBy = {}, bool readOnly = false)
    {
        auto ds = clsDataSourceInternal::New();
        clsDataSourceInternal::Define(*ds, table, cn, oqoSimple, false, false, {}, true, false, {}, readOnly);
        ds->setDataCacheable(!table->SystemTable());
        ds->SetSelection(where, orderBy);
        return ds;
    }

    /// How many articles a WHERE selects.
    int32_t articlesWhere(const QString &where) { return source(articoli, where)->RowCount(true); }

    /// The articles' data source on the row of the code given, open.
    std::shared_ptr<clsDataSource> onArticle(const QString &code)
    {
        auto ds = source(articoli, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ds->OpenData();
        return ds;
    }

    /// The engine's DBMS kind (ScratchArchive::kind() as a member the tests read).
    Kestrel_DatabaseType kind = krxtUnknown;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<dsarchive::Notifications> notifications;
    std::shared_ptr<dsarchive::tblArticoli> articlesClass;
    std::shared_ptr<clsTable> categorie, articoli, servizi, documenti, righe;
    std::shared_ptr<clsConnection> cn;
};

/// Counts the queries a connection completes, keeping their texts: what
/// shows whether rows were read again or taken from memory.
class QueryCounter final : public ConnectionEventsListener {
public:
    int count = 0;
    QStringList texts;
    void OnQueryComplete(const QString &, const QString &query, float) override
    {
        ++count;
        texts << query;
    }
};

} // namespace kotest
