/*
 * Declares the tables of a small archive, the rule and conflict objects that row-copying tests
 * plug in, and a fixture that fills one archive and prepares another. One database definition
 * serves both connections: a table taken from it belongs to neither, and the connection handed to
 * GetDataSource decides which archive is read or written. SetUp must define the database and
 * create its tables before it adds rows, and rows that others point at come first because their
 * keys are needed. contents() turns either archive into a list of texts, so a test can compare the
 * two, or one before and after a copy, with a single equality.
 */
#pragma once

// Two archives for copying rows: an SQLite archive of customers, labels,
// nations, documents and invoices, and an empty archive of each engine that
// the rows are copied into.

#include "database_fixture.h"

#include "connection/clsConnectionInternal_p.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDataConflict.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>

using com::Variant;

namespace kotest {

namespace copyrow {


class Nazioni final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Nazioni")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Sigla"), krxdText, 2);
        // The true makes the index unique: a nation can be recognised by its code, whatever key it
        // has in each archive.
        inx.Add(QStringLiteral("Sigla"), true, QStringLiteral("NazioneSigla"));
    }
};

class Etichette final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Etichette")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 20);
        inx.Add(QStringLiteral("Nome"), true, QStringLiteral("EtichettaNome"));
    }
};

class Clienti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Clienti")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        // The closing false makes the column optional, here and for Percorso; SetUp adds its
        // customers with neither. One column embeds a file and the other only holds a path, so
        // both kinds take part in a copy.
        col.Add(QStringLiteral("Scheda"), krxdTextFileEmbedded, 80, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        col.Add(QStringLiteral("Percorso"), krxdTextFilePath, 120, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        // The first flag marks a multiple reference, the second an owned one, and the closing 0
        // lets it stay empty. Nazione is single and not owned, so customers share a nation, as C1
        // and C2 share IT.
        ref.Add(QStringLiteral("Nazione"), QStringLiteral("Nazioni"), false, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        // Being multiple, this reference has no column in Clienti: its links are rows of a cross
        // table, which contents() reads and counts.
        ref.Add(QStringLiteral("Etichette"), QStringLiteral("Etichette"), true, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        // Points back at Clienti itself, so customers can form a chain or even a loop. SetUp
        // leaves it empty; a test that needs a parent customer must set it.
        ref.Add(QStringLiteral("Capogruppo"), QStringLiteral("Clienti"), false, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        // Multiple and owned: unlike labels, phone numbers belong to one customer and are not
        // shared.
        ref.Add(QStringLiteral("Recapiti"), QStringLiteral("Recapiti"), true, true, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("ClienteCodice"));
    }
};

class Documenti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Documenti")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        // Optional too: SetUp adds documents with a number alone.
        col.Add(QStringLiteral("Oggetto"), krxdText, 40, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        inx.Add(QStringLiteral("Numero"), true, QStringLiteral("DocumentoNumero"));
    }
};

/// While `refuse` is set, refuses to write a note that says "Vietata".
class NoteRules final : public itfSetData {
public:
    // Static because the rules object is created inside DefineDefaultData, where a test gets no
    // pointer to it. The flag is shared by every instance and outlives a test, so whoever sets it
    // must clear it again, even when the test ends early.
    static inline bool refuse = false;
    void OnUpdateRow(clsDataSource &ds) override
    {
        // The comparison is exact and case-sensitive: "vietata" passes. The exception is what
        // stops the write, and it reaches the code that asked for the update.
        if (refuse && ds.ColValue(QStringLiteral("Testo")).toString() == QStringLiteral("Vietata"))
            throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"), QStringLiteral("Nota rifiutata"));
    }
};

/// The note an invoice owns: nothing but the key identifies it.
class Note final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Note")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        // With no unique index, two notes may hold the same text and still be different rows, so
        // the text can't be used to find a note again.
        col.Add(QStringLiteral("Testo"), krxdText, 40);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = std::make_shared<NoteRules>(); }
};

/// Stamps, whose key is their own code.
class Bolli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Bolli")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        // Makes Codice the row key as well as a data column, so the key of a stamp is text that
        // the caller supplies, not a generated number.
        col.setCustomOIDColumnName(QStringLiteral("Codice"));
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("BolloCodice"));
    }
};

/// Seals, the stamps of another archive, keyed by number.
class Sigilli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Sigilli")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        // Codice and Nome have the names, types and sizes they have in Bolli, so values fit both
        // ways and only the kind of key differs.
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("SigilloCodice"));
    }
};

/// A customer's phone numbers, owned by the customer, identified by nothing but the key.
class Recapiti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Recapiti")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Numero"), krxdText, 20);
    }
};

/// Refuses to write an invoice of 999.
class FattureRules final : public itfSetData {
public:
    void OnUpdateRow(clsDataSource &ds) override
    {
        // Unlike NoteRules this has no switch and applies to every write of an invoice. Equality
        // on a double is reliable here because 999 has an exact binary form; the amounts of SetUp,
        // 100, 200 and 300, pass.
        if (ds.ColValue(QStringLiteral("Imponibile")).toDouble() == 999)
            throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"), QStringLiteral("Importo rifiutato"));
    }
};

/// Invoices inherit from documents and point at a customer.
class Fatture final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Fatture"));
        // Gives each invoice a parent document, linked through the column OID_vyParent_Documenti
        // that contents() joins on. The document has to exist before its invoice is added.
        identity.setParentObjectName(QStringLiteral("Documenti"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Protocollo"), krxdText, 10);
        col.Add(QStringLiteral("Imponibile"), krxdDouble);
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("Clienti"), false, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        // Single and owned, while Cliente above is single and shared. No invoice of SetUp has a
        // note.
        ref.Add(QStringLiteral("Nota"), QStringLiteral("Note"), false, true, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        inx.Add(QStringLiteral("Protocollo"), true, QStringLiteral("FatturaProtocollo"));
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = std::make_shared<FattureRules>(); }
};

/// Places, one per name and nation; the nation may be left out.
class Sedi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Sedi")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 20);
        ref.Add(QStringLiteral("Nazione"), QStringLiteral("Nazioni"), false, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        // The index mixes a column with a reference, so the same name may recur under another
        // nation. A place without a nation lacks half of its identity, and engines differ on
        // whether nulls in a unique index count as equal.
        inx.Add(QStringLiteral("Nome,Nazione"), true, QStringLiteral("SedeNome"));
    }
};

class Archivio final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
        // Tables are listed after those they refer to: Nazioni, Recapiti and Etichette before
        // Clienti, then Documenti and Note before Fatture. Only the reference of Clienti to itself
        // can't follow this order.
        list.Add(std::make_shared<Nazioni>());
        list.Add(std::make_shared<Recapiti>());
        list.Add(std::make_shared<Etichette>());
        list.Add(std::make_shared<Clienti>());
        list.Add(std::make_shared<Documenti>());
        list.Add(std::make_shared<Note>());
        list.Add(std::make_shared<Fatture>());
        list.Add(std::make_shared<Bolli>());
        list.Add(std::make_shared<Sigilli>());
        list.Add(std::make_shared<Sedi>());
    }
};

/// Settles a duplicate by giving the destination row a name of its own.
class Rename final : public itfDataConflict {
public:
    bool OnConflict(clsDataSource &source, clsDataSource &destination, Kestrel_DataConflictType type) override
    {
        // Keeps the source code and the number of the conflict type, as in "C1 " followed by the
        // number, so a test can check which conflicts were raised and in what order.
        asked << source.ColValueStr(QStringLiteral("Codice")) + QLatin1Char(' ') + QString::number(type);
        // With Nome "Rossi" and Codice "C1" the name becomes "Rossi (C1)"; a second conflict on
        // the same row would append the code again. The value is only set here, not written. Both
        // rows must have a Codice, and the destination a Nome.
        destination.setColValue(QStringLiteral("Nome"),
                                Variant(destination.ColValueStr(QStringLiteral("Nome")) + QStringLiteral(" (")
                                        + destination.ColValueStr(QStringLiteral("Codice")) + QLatin1Char(')')));
        // The name has been changed by now even when the answer is false.
        return answer;
    }
    QStringList asked;
    bool answer = true;
};

/// One overwrite-related value and whether it writes a found row again.
struct RelatedCase {
    const char *name;
    // A Variant, so one list of cases can mix values of different types.
    Variant related;
    bool overwritten;
};

} // namespace copyrow

/// An SQLite archive with customers C1 (labels E1, E2) and C2, both of
/// nation IT, and three invoices: F1 and F2 of C1, F3 of C2.
class CopyRowArchive : public EmptyArchive {
protected:
    void SetUp() override
    {
        // The base fixture goes first: what follows uses its folder and its connect().
        EmptyArchive::SetUp();
        source = std::make_shared<clsConnection>();
        source->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("origine.sqlite"))), {}, {}, {}, krxtSQLite);
        db = clsKestrel::DefineDatabase(std::make_shared<copyrow::Archivio>(), QStringLiteral("Archivio"));
        // Creates the tables in the still empty file; adding a row before this would fail.
        db->DB_CheckUpdate(*source);
        // AddRow returns the key of the new row, and that key is the value later rows store in
        // their references.
        const Variant it = table(QStringLiteral("Nazioni"))->GetDataSource(source, DataSourceQuery{})->AddRow(
            {{QStringLiteral("Sigla"), Variant(QStringLiteral("IT"))}});
        const auto etichette = table(QStringLiteral("Etichette"))->GetDataSource(source, DataSourceQuery{});
        const Variant e1 = etichette->AddRow({{QStringLiteral("Nome"), Variant(QStringLiteral("E1"))}});
        const Variant e2 = etichette->AddRow({{QStringLiteral("Nome"), Variant(QStringLiteral("E2"))}});
        const auto clienti = table(QStringLiteral("Clienti"))->GetDataSource(source, DataSourceQuery{});
        // Etichette appears twice, once per label, and each entry adds one link. The values must
        // therefore stay a list; a map would keep only one of the two.
        const Variant c1 = clienti->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("C1"))},
                                            {QStringLiteral("Nome"), Variant(QStringLiteral("Rossi"))},
                                            {QStringLiteral("Nazione"), it},
                                            {QStringLiteral("Etichette"), e1},
                                            {QStringLiteral("Etichette"), e2}});
        const Variant c2 = clienti->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("C2"))},
                                            {QStringLiteral("Nome"), Variant(QStringLiteral("Bianchi"))},
                                            {QStringLiteral("Nazione"), it}});
        const auto fatture = table(QStringLiteral("Fatture"))->GetDataSource(source, DataSourceQuery{});
        const auto documenti = table(QStringLiteral("Documenti"))->GetDataSource(source, DataSourceQuery{});
        // Indexed by invoice: F1 and F2 take C1, F3 takes C2.
        const Variant customers[] = {c1, c1, c2};
        for (int i = 0; i < 3; ++i) {
            // The document is added first because the invoice needs its key as parent. For i = 0
            // this gives document 1 and invoice F1 of 100, for i = 2 document 3 and invoice F3 of
            // 300.
            const Variant doc = documenti->AddRow({{QStringLiteral("Numero"), Variant(int32_t(i + 1))}});
            fatture->AddRow({{QStringLiteral("Protocollo"), Variant(QStringLiteral("F%1").arg(i + 1))},
                             {QStringLiteral("Imponibile"), Variant(100.0 * (i + 1))},
                             {QStringLiteral("Cliente"), customers[i]},
                             {table(QStringLiteral("Fatture"))->ParentReferenceName(), doc}});
        }
        destination = connect();
        // Brings the same tables to the destination; SetUp adds no rows there.
        db->DB_CheckUpdate(*destination);
    }

    std::shared_ptr<clsTable> table(const QString &name) const { return db->Tables()->Item(Variant(name)); }

    /// What an archive holds, one text per table, ordered: every invoice
    /// with its document, customer and nation, every customer with its
    /// labels, and the number of rows of each table.
    static QStringList contents(clsConnection &cn, clsDatabase &db)
    {
        // The cross table's name is taken from the definition, so the queries below don't depend
        // on how it is formed.
        const auto cross = db.Tables()
                               ->Item(Variant(QStringLiteral("Clienti")))
                               ->References()
                               ->Item(QStringLiteral("Etichette"))
                               ->CrossReferenceTableName();
        const bool sqlite = cn.ProviderType() == krxtSQLite;
        // SQLite joins texts with ||, the other engines with CONCAT. Calls nest to join more than
        // two parts, each pair separated by a space.
        const auto concat = [&](const QString &a, const QString &b) {
            return sqlite ? a + QStringLiteral(" || ' ' || ") + b : QStringLiteral("CONCAT(%1, ' ', %2)").arg(a, b);
        };
        // Joins the first field of each row with commas. No rows, or no recordset at all, gives an
        // empty text.
        const auto rows = [&](const QString &sql) {
            QStringList list;
            const auto rs = cn.ExecuteQueryDirectSys(sql);
            while (rs && !rs->EOF_()) {
                list << rs->Fields()->Item(0)->Value().toString();
                rs->MoveNext();
            }
            return list.join(QLatin1Char(','));
        };
        // After SetUp the source gives "F1 1 C1 IT,F2 2 C1 IT,F3 3 C2 IT", then "C1 E1,C1 E2", "C1
        // Rossi,C2 Bianchi" and the counts 1, 2, 3 and 2. The joins are inner, so an invoice
        // without a customer, or whose customer has no nation, drops out of the first text. Keys
        // are not shown, since they may differ between archives.
        return {
            rows(QStringLiteral("SELECT %1 FROM Fatture f JOIN Documenti d ON d.OID=f.OID_vyParent_Documenti JOIN Clienti "
                                "c ON c.OID=f.OID_Cliente JOIN Nazioni n ON n.OID=c.OID_Nazione ORDER BY f.Protocollo")
                     .arg(concat(QStringLiteral("f.Protocollo"),
                                 concat(QStringLiteral("d.Numero"), concat(QStringLiteral("c.Codice"), QStringLiteral("n.Sigla")))))),
            rows(QStringLiteral("SELECT %1 FROM %2 x JOIN Clienti c ON c.OID=x.OID_ContainerTable JOIN Etichette e ON "
                                "e.OID=x.OID_ReferencedTable ORDER BY c.Codice, e.Nome")
                     .arg(concat(QStringLiteral("c.Codice"), QStringLiteral("e.Nome")), cross)),
            rows(QStringLiteral("SELECT %1 FROM Clienti ORDER BY Codice").arg(concat(QStringLiteral("Codice"), QStringLiteral("Nome")))),
            rows(QStringLiteral("SELECT COUNT(*) FROM Nazioni")),
            rows(QStringLiteral("SELECT COUNT(*) FROM Etichette")),
            rows(QStringLiteral("SELECT COUNT(*) FROM Documenti")),
            rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(cross)),
        };
    }

    std::shared_ptr<clsConnection> source;
    std::shared_ptr<clsConnection> destination;
    // The one definition used with both connections; table() needs it, so it works only once SetUp
    // has run.
    std::shared_ptr<clsDatabase> db;
};

} // namespace kotest
