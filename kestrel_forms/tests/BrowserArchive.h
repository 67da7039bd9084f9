#pragma once

// The archive of the row browser's and dispatcher's tests, on each engine:
// an SQLite file in a temporary folder or a MariaDB database of its own,
// with categories and articles that refer to them (ten columns of the
// common types), the rows written in one statement so that a test of a
// hundred thousand rows sets up in a moment. The prompts, the keyboard
// state and the pop-up menus are the tests' own while the fixture lives,
// and the user's folders are temporary.

#include "Engines.h"
#include "FormsTestSupport.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Menus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kftest {

class tblCategorie final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Categorie"));
        identity.setDescription(QStringLiteral("Categorie merceologiche"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        optional(col, "Codice", krxdText, 10);
        optional(col, "Descrizione", krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true);
    }
    static void optional(clsDefColumns &col, const char *name, Kestrel_DataType type, int16_t size = 0)
    {
        constexpr auto level = krulUserMissingParam;
        col.Add(QString::fromLatin1(name), type, size, {}, {}, level, level, level, false);
    }
};

/// Articles: a unique code, a description and eight more columns, and their category.
class tblArticoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setDescription(QStringLiteral("Articoli di magazzino"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        tblCategorie::optional(col, "Codice", krxdText, 20);
        tblCategorie::optional(col, "Descrizione", krxdText, 60);
        tblCategorie::optional(col, "Quantita", krxdInteger);
        tblCategorie::optional(col, "Prezzo", krxdCurrency);
        tblCategorie::optional(col, "Data", krxdDateTime);
        tblCategorie::optional(col, "Attivo", krxdBoolean);
        tblCategorie::optional(col, "Peso", krxdDouble);
        tblCategorie::optional(col, "Scaffale", krxdSmallInt);
        tblCategorie::optional(col, "Note", krxdText, 200);
        inx.Add(QStringLiteral("Codice"), true);
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"), krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {},
                vybDefault, 0);
    }
};

class BrowserDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblCategorie>());
        tables.Add(std::make_shared<tblArticoli>());
    }
};

/// A new archive "Negozio" of one engine on a definition, with the tests'
/// prompts, keyboard and pop-up menus while the fixture lives.
class FormsArchive : public ::testing::TestWithParam<EngineCase> {
protected:
    void openArchive(std::shared_ptr<itfDefDatabase> definition)
    {
        ASSERT_TRUE(folder.isValid());
        const QString connectionString =
            newArchive(GetParam().kind, folder.filePath(QStringLiteral("negozio.sqlite")), server);
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(connectionString, {}, {}, {}, GetParam().kind);
        db = clsKestrel::DefineDatabase(std::move(definition), QStringLiteral("Negozio"));
        db->DB_CheckUpdate(*cn);
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        keyboard = std::make_shared<ui::FakeKeyboardState>();
        ui::setKeyboardStateSource(keyboard);
        popups = std::make_shared<ui::RecordingPopups>();
        ui::setPopupPresenter(popups);
    }
    void TearDown() override
    {
        ui::setPopupPresenter(nullptr);
        ui::setKeyboardStateSource(nullptr);
        ui::setPrompts(nullptr);
    }

    bool sqlite() const { return GetParam().kind == krxtSQLite; }
    std::shared_ptr<clsTable> table(const char *name) const
    {
        return db->Tables()->Item(com::Variant(QString::fromLatin1(name)));
    }

    QTemporaryDir folder;
    UserFolders folders;
    std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> server;
    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<ui::RecordingPrompts> prompts;
    std::shared_ptr<ui::FakeKeyboardState> keyboard;
    std::shared_ptr<ui::RecordingPopups> popups;
};

/// The archive of one engine, empty, with the tests' prompts, keyboard and menus.
class BrowserArchive : public FormsArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<BrowserDefinition>()));
    }

    /// `count` articles ART000001 ... with the description "Articolo n", in one statement.
    void fillArticles(int count) const
    {
        auto categories = table("Categorie")->GetDataSource(cn, QStringLiteral("1=0"));
        const com::Variant category = categories->AddRow(
            {{QStringLiteral("Codice"), com::Variant(QStringLiteral("GEN"))},
             {QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Generici"))}});
        // Numbers 1 .. 10^6 from the digits of six joined tables of ten rows.
        const QString digits = QStringLiteral("(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 "
                                              "UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL "
                                              "SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9)");
        QString numbers = QStringLiteral("SELECT a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d + 100000 * g.d "
                                         "+ 1 AS n FROM %1 a, %1 b, %1 c, %1 e, %1 f, %1 g")
                              .arg(digits);
        const QString code = sqlite() ? QStringLiteral("printf('ART%06d', n)")
                                      : QStringLiteral("CONCAT('ART', LPAD(n, 6, '0'))");
        const QString text = sqlite() ? QStringLiteral("'Articolo ' || n") : QStringLiteral("CONCAT('Articolo ', n)");
        // Put together without arg(): the format of the code holds a "%0".
        cn->ExecuteQueryDirect(
            QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Quantita, Prezzo, Data, Attivo, Peso, Scaffale, "
                           "Note, OID_Categoria) SELECT ")
            + code + QStringLiteral(", ") + text
            + QStringLiteral(", n % 500, (n % 1000) / 4.0, '2024-05-01 10:00:00', CASE WHEN n % 3 = 0 THEN 1 ELSE 0 "
                             "END, n * 0.5, n % 100, NULL, ")
            + category.toString() + QStringLiteral(" FROM (") + numbers + QStringLiteral(") numeri WHERE n <= ")
            + QString::number(count));
    }
    /// Every article in code order, not read yet.
    std::shared_ptr<clsDataSource> articles() const
    {
        return table("Articoli")->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=1"), QStringLiteral("Codice"));
    }
    /// Every article in code order, read.
    std::shared_ptr<clsDataSource> openArticles() const
    {
        return table("Articoli")->GetDataSource(cn, QStringLiteral("1=1"), QStringLiteral("Codice"));
    }
};

} // namespace kftest
