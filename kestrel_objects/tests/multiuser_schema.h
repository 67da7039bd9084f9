#pragma once

// The archive that the multi-user tests share between workstations (this
// test program and the peer workstation process): the library's system
// tables and two application tables, Articoli and its child ArticoliServizi.

#include "database/clsDatabase.h"
#include "database/clsDatabaseInternal_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"
#include "table/clsTableInternal_p.h"

#include <QString>

#include <memory>

namespace kotest {

class tblArticoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setDescription(QStringLiteral("Articoli di magazzino"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        col.Add(QStringLiteral("Descrizione"), krxdText, 50, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        col.Add(QStringLiteral("Prezzo"), krxdDouble, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

/// A second table, child of Articoli in the tests of parent chains.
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
        col.Add(QStringLiteral("Ore"), krxdDouble, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    }
};

/// The shop's database: the system tables, Articoli and Servizi (child of Articoli).
inline std::shared_ptr<clsDatabase> shopDatabase(Kestrel_LocaleLanguage language = ollItalian)
{
    auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"), language);
    clsDatabaseInternal::AddTable(*db, std::make_shared<tblArticoli>());
    clsDatabaseInternal::AddTable(*db, std::make_shared<tblServizi>());
    return db;
}

} // namespace kotest
