/*
 * Declares a small sales schema as table classes, each naming itself in DefineIdentity and giving
 * its columns, references and indexes in DefineStructure. QueryDefinition puts one instance of
 * each into a list, and queryDatabase hands that definition to the library to obtain the database
 * object. The tables find each other by name strings, so the compiler does not notice a renamed
 * table: the references and parent settings that name it must change with it, as must the SQL that
 * fills the tables.
 */
#pragma once

// The tables the query-composition tests compose and run: nations, cities
// (an object name with an accent), subjects and their child customers, a
// document that refers to a customer and holds articles through a multiple
// reference. A document reaches the description of its customer's nation
// three references deep: Cliente.Citta.Nazione.Descrizione.

#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/itfDefDatabase.h"
#include "database/itfNotifyEvent.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"

#include <QString>

#include <memory>

namespace querytest {

// Holds the place of optional arguments that a call leaves out but must step over to reach a later
// one. In the Fido column, for example, three of them stand before the false in ninth position.
constexpr auto kMissing = krulUserMissingParam;

// The far end of the reference chain: it refers to no other table, so it can be defined and filled
// first.
class tblNazioni final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Nazioni"));
        identity.setDescription(QStringLiteral("Nazioni"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 3);
        col.Add(QStringLiteral("Descrizione"), krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

class tblCitta final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        // References must repeat this name with its accent, as the one in tblSoggetti does.
        identity.setTableName(QStringLiteral("Città"));
        identity.setDescription(QStringLiteral("Città"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        // The reference name, not the table name, forms the link column: Nazione gives
        // OID_Nazione, which the fixture's INSERT fills.
        ref.Add(QStringLiteral("Nazione"), QStringLiteral("Nazioni"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"), kMissing, kMissing, kMissing, {}, vybDefault, 1);
        inx.Add(QStringLiteral("Nome"), true);
    }
};

// Holds what a customer shares with other subjects, its name and city. A subject may exist without
// being a customer.
class tblSoggetti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Soggetti"));
        identity.setDescription(QStringLiteral("Soggetti"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("RagioneSociale"), krxdText, 60);
        // Only the target carries the accent. The reference itself is called Citta, so paths and
        // the OID_Citta column use the plain spelling.
        ref.Add(QStringLiteral("Citta"), QStringLiteral("Città"), false, false, {}, QStringLiteral("Nome"), kMissing,
                kMissing, kMissing, {}, vybDefault, 0);
        inx.Add(QStringLiteral("RagioneSociale"), false);
    }
};

class tblClienti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Clienti"));
        identity.setDescription(QStringLiteral("Clienti"));
        // Makes each customer a child row of a subject, linked through OID_vyParent_Soggetti. That
        // is why this table declares neither a name nor a city of its own.
        identity.setParentObjectName(QStringLiteral("Soggetti"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Fido"), krxdDouble, 0, {}, {}, kMissing, kMissing, kMissing, false);
        col.Add(QStringLiteral("Attivo"), krxdBoolean, 0, {}, {}, kMissing, kMissing, kMissing, false);
    }
};

// Shares its class name with a table in namespace kotest, where Codice is 20 wide instead of 10.
// Code that opens both namespaces with using directives must qualify the name.
class tblArticoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setDescription(QStringLiteral("Articoli"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Descrizione"), krxdText, 40);
        col.Add(QStringLiteral("Prezzo"), krxdDouble, 0, {}, {}, kMissing, kMissing, kMissing, false);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

// The starting point of the deepest path. In Cliente.Citta.Nazione.Descrizione the step to Citta
// is not a reference of Clienti but one of its parent Soggetti, so composing it also has to cross
// from child to parent.
class tblDocumenti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Documenti"));
        identity.setDescription(QStringLiteral("Documenti"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        col.Add(QStringLiteral("Data"), krxdDate, 0, {}, {}, kMissing, kMissing, kMissing, false);
        col.Add(QStringLiteral("Totale"), krxdDouble, 0, {}, {}, kMissing, kMissing, kMissing, false);
        // RagioneSociale is not a column of Clienti either; it comes from the parent subject, so
        // showing a document's customer already needs both tables.
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("Clienti"), false, false, {}, QStringLiteral("RagioneSociale"),
                kMissing, kMissing, kMissing, {}, vybDefault, 1);
        // The true makes this the multiple reference. Its links are rows of
        // vy_xr_DocumentiArticoli, each pairing a document's OID with an article's, and not a
        // column of Documenti.
        ref.Add(QStringLiteral("Articoli"), QStringLiteral("Articoli"), true, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"));
        inx.Add(QStringLiteral("Numero"), true);
    }
};

/// The program's declaration of the tables, parents before children and
/// referenced tables before the tables that refer to them.
class QueryDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
        list.Add(std::make_shared<tblNazioni>());
        list.Add(std::make_shared<tblCitta>());
        list.Add(std::make_shared<tblSoggetti>());
        list.Add(std::make_shared<tblClienti>());
        list.Add(std::make_shared<tblArticoli>());
        list.Add(std::make_shared<tblDocumenti>());
    }
};

/// The database defined from the declaration, as the program defines it.
inline std::shared_ptr<clsDatabase> queryDatabase(const std::shared_ptr<itfNotifyEvent> &notify = nullptr)
{
    // A new QueryDefinition is made on each call. Without an argument notify is null, so a test
    // that wants to receive the library's events has to pass its own object.
    return clsKestrel::DefineDatabase(std::make_shared<QueryDefinition>(), QStringLiteral("QueryTest"), notify);
}

} // namespace querytest
