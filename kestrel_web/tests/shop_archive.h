#pragma once

// The shop archive of the web library's tests: categories and articles
// (a reference to the category, a unique code, money, a date, a flag, a
// long note, a stored file), declared as a program declares its tables,
// and opened on SQLite or on the MariaDB test server.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefRelations.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"

#include <QFileInfo>
#include <QString>

#include <memory>

namespace kwtest {

class tblCategorie final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Categorie"));
        identity.setDescription(QStringLiteral("Categorie merceologiche"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Descrizione"), krxdText, 50, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

/// Articoli; `version` 2 declares one more column, "Scaffale".
class tblArticoli final : public itfDefTable {
public:
    explicit tblArticoli(int16_t version = 1) : m_version(version) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setDescription(QStringLiteral("Articoli di magazzino"));
        identity.setVersion(m_version);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        const auto optional = [&](const QString &name, Kestrel_DataType type, int16_t size = 0) {
            col.Add(name, type, size, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        };
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        optional(QStringLiteral("Descrizione"), krxdText, 60);
        optional(QStringLiteral("Prezzo"), krxdCurrency);
        optional(QStringLiteral("Giacenza"), krxdDouble);
        optional(QStringLiteral("DataCarico"), krxdDateTime);
        optional(QStringLiteral("Attivo"), krxdBoolean);
        optional(QStringLiteral("Note"), krxdLargeText);
        if (m_version >= 2) optional(QStringLiteral("Scaffale"), krxdText, 10);
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"));
        inx.Add(QStringLiteral("Codice"), true);
    }

private:
    int16_t m_version;
};

class Negozio final : public itfDefDatabase {
public:
    explicit Negozio(int16_t articoliVersion = 1) : m_version(articoliVersion) {}
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblCategorie>());
        tables.Add(std::make_shared<tblArticoli>(m_version));
    }

private:
    int16_t m_version;
};

inline std::shared_ptr<clsDatabase> shopDatabase(int16_t articoliVersion = 1)
{
    return clsKestrel::DefineDatabase(std::make_shared<Negozio>(articoliVersion), QStringLiteral("Negozio"));
}

} // namespace kwtest

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/TextValues.h"

namespace kwtest {

/// A connection of KestrelObjects to the shop's archive, its structure made
/// or brought up to date: an SQLite file (made when missing) or an ODBC
/// connection string of the MariaDB test server.
inline std::shared_ptr<clsConnection> openShopArchive(Kestrel_DatabaseType kind, const QString &where,
                                                      const std::shared_ptr<clsDatabase> &db)
{
    auto cn = std::make_shared<clsConnection>();
    if (kind == krxtSQLite) {
        if (!QFileInfo::exists(where)) cn->CreateDatabase(krxtSQLite, where);
        cn->ConnectEx(QStringLiteral("Provider=SQLite;Data Source=") + where, {}, {}, {}, krxtSQLite);
    } else {
        cn->ConnectEx(where, {}, {}, {}, krxtODBC);
    }
    db->DB_CheckUpdate(*cn);
    return cn;
}

/// The n-th article's code ("A0001").
inline QString articleCode(int n) { return QStringLiteral("A%1").arg(n, 4, 10, QLatin1Char('0')); }

/// Five categories C1..C5 and `articles` articles: code A0001.., description
/// "Articolo n", price (n mod 50) + 0.25, stock n mod 17, loaded on day
/// 1 + n mod 28 of January 2024 at 10:30, active unless n is a multiple of 3,
/// category C(1 + n mod 5).
inline void fillShop(clsConnection &cn, int articles)
{
    auto categories = ado::Recordset::create();
    categories->Open(com::Variant(QStringLiteral("SELECT * FROM Categorie WHERE 1 = 0")),
                     com::Variant(com::DispatchPtr(cn.ADOConnection())), ado::adOpenStatic, ado::adLockBatchOptimistic);
    for (int c = 1; c <= 5; ++c) {
        categories->AddNew();
        categories->Fields()->Item(QStringLiteral("Codice"))->setValue(com::Variant(QStringLiteral("C%1").arg(c)));
        categories->Fields()->Item(QStringLiteral("Descrizione"))->setValue(com::Variant(QStringLiteral("Categoria %1").arg(c)));
    }
    categories->UpdateBatch();
    QList<com::Variant> categoryOids;
    auto read = ado::Recordset::create();
    read->Open(com::Variant(QStringLiteral("SELECT OID FROM Categorie ORDER BY Codice")),
               com::Variant(com::DispatchPtr(cn.ADOConnection())), ado::adOpenStatic, ado::adLockReadOnly);
    for (; !read->EOF_(); read->MoveNext()) categoryOids << read->Fields()->Item(0)->Value();

    auto rs = ado::Recordset::create();
    rs->Open(com::Variant(QStringLiteral("SELECT * FROM Articoli WHERE 1 = 0")),
             com::Variant(com::DispatchPtr(cn.ADOConnection())), ado::adOpenStatic, ado::adLockBatchOptimistic);
    for (int n = 1; n <= articles; ++n) {
        rs->AddNew();
        const auto set = [&](const char *name, const com::Variant &v) { rs->Fields()->Item(QString::fromLatin1(name))->setValue(v); };
        set("Codice", com::Variant(articleCode(n)));
        set("Descrizione", com::Variant(QStringLiteral("Articolo %1").arg(n)));
        set("Prezzo", com::Variant(com::Currency::fromScaled(int64_t(n % 50) * 10000 + 2500)));
        set("Giacenza", com::Variant(double(n % 17)));
        com::Date loaded;
        com::parseIsoDate(QStringLiteral("2024-01-%1 10:30:00").arg(1 + n % 28, 2, 10, QLatin1Char('0')), loaded);
        set("DataCarico", com::Variant(loaded));
        set("Attivo", com::Variant(n % 3 != 0));
        set("OID_Categoria", categoryOids.value(n % 5));
    }
    rs->UpdateBatch();
}

} // namespace kwtest
