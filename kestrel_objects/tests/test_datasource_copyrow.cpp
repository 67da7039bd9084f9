// Copying rows between an SQLite archive and an archive of each engine: the
// parent rows and the referenced rows travel once each, the links of a
// multiple reference are rebuilt, duplicate data goes to the conflict
// manager, and a failure in the middle of a copy leaves the destination as
// it was.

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

namespace {

class Nazioni final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Nazioni")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Sigla"), krxdText, 2);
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
        col.Add(QStringLiteral("Scheda"), krxdTextFileEmbedded, 80, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        col.Add(QStringLiteral("Percorso"), krxdTextFilePath, 120, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        ref.Add(QStringLiteral("Nazione"), QStringLiteral("Nazioni"), false, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        ref.Add(QStringLiteral("Etichette"), QStringLiteral("Etichette"), true, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        ref.Add(QStringLiteral("Capogruppo"), QStringLiteral("Clienti"), false, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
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
        col.Add(QStringLiteral("Oggetto"), krxdText, 40, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        inx.Add(QStringLiteral("Numero"), true, QStringLiteral("DocumentoNumero"));
    }
};

/// While `refuse` is set, refuses to write a note that says "Vietata".
class NoteRules final : public itfSetData {
public:
    static inline bool refuse = false;
    void OnUpdateRow(clsDataSource &ds) override
    {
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
        identity.setParentObjectName(QStringLiteral("Documenti"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Protocollo"), krxdText, 10);
        col.Add(QStringLiteral("Imponibile"), krxdDouble);
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("Clienti"), false, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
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
        inx.Add(QStringLiteral("Nome,Nazione"), true, QStringLiteral("SedeNome"));
    }
};

class Archivio final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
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
        asked << source.ColValueStr(QStringLiteral("Codice")) + QLatin1Char(' ') + QString::number(type);
        destination.setColValue(QStringLiteral("Nome"),
                                Variant(destination.ColValueStr(QStringLiteral("Nome")) + QStringLiteral(" (")
                                        + destination.ColValueStr(QStringLiteral("Codice")) + QLatin1Char(')')));
        return answer;
    }
    QStringList asked;
    bool answer = true;
};

/// One overwrite-related value and whether it writes a found row again.
struct RelatedCase {
    const char *name;
    Variant related;
    bool overwritten;
};

/// An SQLite archive with customers C1 (labels E1, E2) and C2, both of
/// nation IT, and three invoices: F1 and F2 of C1, F3 of C2.
class CopyRow : public kotest::EmptyArchive {
protected:
    void SetUp() override
    {
        EmptyArchive::SetUp();
        source = std::make_shared<clsConnection>();
        source->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("origine.sqlite"))), {}, {}, {}, krxtSQLite);
        db = clsKestrel::DefineDatabase(std::make_shared<Archivio>(), QStringLiteral("Archivio"));
        db->DB_CheckUpdate(*source);
        const Variant it = table(QStringLiteral("Nazioni"))->GetDataSource(source, DataSourceQuery{})->AddRow(
            {{QStringLiteral("Sigla"), Variant(QStringLiteral("IT"))}});
        const auto etichette = table(QStringLiteral("Etichette"))->GetDataSource(source, DataSourceQuery{});
        const Variant e1 = etichette->AddRow({{QStringLiteral("Nome"), Variant(QStringLiteral("E1"))}});
        const Variant e2 = etichette->AddRow({{QStringLiteral("Nome"), Variant(QStringLiteral("E2"))}});
        const auto clienti = table(QStringLiteral("Clienti"))->GetDataSource(source, DataSourceQuery{});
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
        const Variant customers[] = {c1, c1, c2};
        for (int i = 0; i < 3; ++i) {
            const Variant doc = documenti->AddRow({{QStringLiteral("Numero"), Variant(int32_t(i + 1))}});
            fatture->AddRow({{QStringLiteral("Protocollo"), Variant(QStringLiteral("F%1").arg(i + 1))},
                             {QStringLiteral("Imponibile"), Variant(100.0 * (i + 1))},
                             {QStringLiteral("Cliente"), customers[i]},
                             {table(QStringLiteral("Fatture"))->ParentReferenceName(), doc}});
        }
        destination = connect();
        db->DB_CheckUpdate(*destination);
    }

    std::shared_ptr<clsTable> table(const QString &name) const { return db->Tables()->Item(Variant(name)); }

    /// What an archive holds, one text per table, ordered: every invoice
    /// with its document, customer and nation, every customer with its
    /// labels, and the number of rows of each table.
    static QStringList contents(clsConnection &cn, clsDatabase &db)
    {
        const auto cross = db.Tables()
                               ->Item(Variant(QStringLiteral("Clienti")))
                               ->References()
                               ->Item(QStringLiteral("Etichette"))
                               ->CrossReferenceTableName();
        const bool sqlite = cn.ProviderType() == krxtSQLite;
        const auto concat = [&](const QString &a, const QString &b) {
            return sqlite ? a + QStringLiteral(" || ' ' || ") + b : QStringLiteral("CONCAT(%1, ' ', %2)").arg(a, b);
        };
        const auto rows = [&](const QString &sql) {
            QStringList list;
            const auto rs = cn.ExecuteQueryDirectSys(sql);
            while (rs && !rs->EOF_()) {
                list << rs->Fields()->Item(0)->Value().toString();
                rs->MoveNext();
            }
            return list.join(QLatin1Char(','));
        };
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
    std::shared_ptr<clsDatabase> db;
};

} // namespace

TEST_P(CopyRow, InvoicesTravelThereAndBackWithTheirParentsAndReferencedRowsOnceEach)
{
    // The destination numbers its rows from elsewhere, wants customers'
    // names unique and has a customer named as the source's C1.
    admin->execute(QStringLiteral("INSERT INTO Nazioni (Sigla) VALUES ('FR')"));
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('Z1', 'Rossi')"));
    admin->execute(QStringLiteral("CREATE UNIQUE INDEX NomeUnico ON Clienti (Nome)"));
    const auto rename = std::make_shared<Rename>();
    const auto fatture = table(QStringLiteral("Fatture"));

    const auto from = fatture->GetDataSource(source, DataSourceQuery{});
    const auto to = fatture->GetDataSource(destination, DataSourceQuery{});
    EXPECT_TRUE(from->CopySelectedRows(*to, true, Variant(true), nullptr, false, nullptr, true, rename));

    EXPECT_EQ(rename->asked, QStringList({"C1 0"})) << "C1 is copied once, and its name is Z1's";
    const QStringList there = contents(*destination, *db);
    EXPECT_EQ(there[0], QStringLiteral("F1 1 C1 IT,F2 2 C1 IT,F3 3 C2 IT"));
    EXPECT_EQ(there[1], QStringLiteral("C1 E1,C1 E2"));
    EXPECT_EQ(there[2], QStringLiteral("C1 Rossi (C1),C2 Bianchi,Z1 Rossi"));
    EXPECT_EQ(there.mid(3), QStringList({"2", "2", "3", "2"})) << "FR and IT; each label, document and link once";
    EXPECT_FALSE(clsConnectionInternal::MultipleOperationCacheActive(*destination));
    EXPECT_FALSE(destination->TransStarted());

    // And back into an empty SQLite archive.
    const auto back = std::make_shared<clsConnection>();
    back->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("ritorno.sqlite"))), {}, {}, {}, krxtSQLite);
    db->DB_CheckUpdate(*back);
    const auto again = fatture->GetDataSource(destination, DataSourceQuery{});
    const auto home = fatture->GetDataSource(back, DataSourceQuery{});
    EXPECT_TRUE(again->CopySelectedRows(*home, true, Variant::missing(), nullptr, false, nullptr, true, rename));
    const QStringList returned = contents(*back, *db);
    EXPECT_EQ(returned.mid(0, 2), there.mid(0, 2));
    EXPECT_EQ(returned[2], QStringLiteral("C1 Rossi (C1),C2 Bianchi")) << "only the customers the invoices point at";
    EXPECT_EQ(returned.mid(3), QStringList({"1", "2", "3", "2"}));
    EXPECT_EQ(rename->asked.size(), 1) << "no conflict on the way back";

    // A second copy finds every row and doubles nothing.
    const auto twice = fatture->GetDataSource(destination, DataSourceQuery{});
    EXPECT_TRUE(twice->CopySelectedRows(*home, true, Variant(true), nullptr, false, nullptr, true, rename));
    EXPECT_EQ(contents(*back, *db), returned);
}

TEST_P(CopyRow, AFailureInTheMiddleOfAMultiRowCopyLeavesTheDestinationAsItWas)
{
    source->ExecuteQueryDirectSys(QStringLiteral("UPDATE Fatture SET Imponibile=999 WHERE Protocollo='F2'"));
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('Z1', 'Verdi')"));
    const QStringList before = contents(*destination, *db);
    const auto fatture = table(QStringLiteral("Fatture"));
    const auto from = fatture->GetDataSource(source, DataSourceQuery{});
    const auto to = fatture->GetDataSource(destination, DataSourceQuery{});

    // The table class hears of the rows: the copy's events are on.
    const com::ComError e = raisedError([&] {
        from->CopySelectedRows(*to, true, Variant(true), nullptr, false, nullptr, false);
    });

    EXPECT_EQ(e.number(), int32_t(0x80040078)) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QStringLiteral("Importo rifiutato"))) << e.description().toStdString();
    EXPECT_EQ(contents(*destination, *db), before) << "F1, its document, customer, nation and labels are gone again";
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Clienti")), QStringList({"Z1"}));
    EXPECT_FALSE(destination->TransStarted());
    EXPECT_FALSE(clsConnectionInternal::MultipleOperationCacheActive(*destination));
    EXPECT_FALSE(to->RowChanging()) << "the row the failing copy had begun is cancelled";

    // One row alone: its own transaction, the key in the report.
    const auto one = fatture->GetDataSource(source, QStringLiteral("Protocollo='F2'"));
    const com::ComError single = raisedError([&] { one->CopyRow(*to, true, Variant(true)); });
    EXPECT_EQ(single.number(), int32_t(0x80040078));
    EXPECT_TRUE(single.description().contains(QStringLiteral("DESTINAZIONE: [")) && single.description().contains(QStringLiteral("CHIAVE: [")))
        << single.description().toStdString();
    EXPECT_TRUE(single.description().contains(QStringLiteral("F2"))) << "the key names the row";
    EXPECT_EQ(contents(*destination, *db), before);
    EXPECT_FALSE(destination->TransStarted());
    EXPECT_FALSE(to->RowChanging());
}

TEST_P(CopyRow, OneRowIsCopiedByItsOIDOrAsTheCurrentOneAndTheDestinationsSelectionStays)
{
    const auto clienti = table(QStringLiteral("Clienti"));
    const auto from = clienti->GetDataSource(source, QStringLiteral("Codice='C2'"));
    const auto to = clienti->GetDataSource(destination, QStringLiteral("Codice='ZZ'"));

    Variant oid = Variant::missing();
    const Variant copied = from->CopyRow(*to, true, Variant::missing(), nullptr, false, false, &oid);
    EXPECT_EQ(oid.toString(), from->RowOID().toString()) << "the current row's OID is written back";
    EXPECT_EQ(copied.toString(), scalar(QStringLiteral("SELECT OID FROM Clienti WHERE Codice='C2'")).toString());
    EXPECT_EQ(to->SelWhere(), QStringLiteral("Codice='ZZ'")) << "the lookups' selections are undone";
    EXPECT_EQ(to->DataCopied(), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT Sigla FROM Nazioni")), QStringList({"IT"})) << "the nation came along";

    // A row the source does not hold: Yes goes on with nothing copied, No fails.
    const auto all = clienti->GetDataSource(source, DataSourceQuery{});
    Variant missing(int32_t(999));
    {
        kotest::BoxAnswers yes(6);
        EXPECT_TRUE(all->CopyRow(*to, true, Variant::missing(), nullptr, false, false, &missing).isEmpty());
        ASSERT_EQ(yes.asked.size(), 1);
        EXPECT_TRUE(yes.asked[0].contains(QStringLiteral("Record da copiare non trovato, OID [999], origine [Clienti], "
                                                          "destinazione [Clienti]")))
            << yes.asked[0].toStdString();
    }
    {
        kotest::BoxAnswers no(7);
        const com::ComError e = raisedError([&] { all->CopyRow(*to, true, Variant::missing(), nullptr, false, false, &missing); });
        EXPECT_EQ(e.number(), int32_t(0x80040078));
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("[clsDataSource]"))) << e.description().toStdString();
    }
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Clienti")), QStringList({"C2"}));
}

TEST_P(CopyRow, ARowWhoseKeyHoldsAnEmptyReferenceIsCopiedWithTheReferenceEmpty)
{
    table(QStringLiteral("Sedi"))->GetDataSource(source, DataSourceQuery{})->AddRow(
        {{QStringLiteral("Nome"), Variant(QStringLiteral("Magazzino"))}});
    const auto sedi = table(QStringLiteral("Sedi"))->GetDataSource(source, DataSourceQuery{});
    ASSERT_TRUE(sedi->RowFirst());
    const auto copies = table(QStringLiteral("Sedi"))->GetDataSource(destination, DataSourceQuery{});

    sedi->CopyRow(*copies);
    sedi->CopyRow(*copies);

    const auto copied = table(QStringLiteral("Sedi"))->GetDataSource(destination, DataSourceQuery{});
    ASSERT_EQ(copied->RowCount(), 1) << "the second copy finds the first by the same key";
    ASSERT_TRUE(copied->RowFirst());
    EXPECT_EQ(copied->ColValueStr(QStringLiteral("Nome")), QStringLiteral("Magazzino"));
    EXPECT_TRUE(copied->ReferenceEmpty(QStringLiteral("Nazione")));
}

TEST_P(CopyRow, APartialCopyIsLeftToTheCallerAndInsideOneOperationARowIsCopiedOnce)
{
    const auto clienti = table(QStringLiteral("Clienti"));
    const auto from = clienti->GetDataSource(source, QStringLiteral("Codice='C1'"));

    // Leaving a column out, or writing into the current row, leaves the
    // row to the caller: nothing is saved.
    struct Case {
        const char *name;
        QString exclude;
        bool currentRow;
    };
    for (const Case &c : {Case{"exclude", QStringLiteral(" no me "), false}, Case{"current row", {}, true}}) {
        SCOPED_TRACE(c.name);
        const auto target = clienti->GetDataSource(destination, DataSourceQuery{});
        if (c.currentRow) target->NewRow();
        from->CopyRow(*target, true, Variant::missing(), nullptr, false, false, nullptr, c.exclude, false, c.currentRow);
        EXPECT_TRUE(target->RowAdding());
        EXPECT_EQ(target->ColValueStr(QStringLiteral("Codice")), QStringLiteral("C1"));
        EXPECT_EQ(target->ColValueStr(QStringLiteral("Nome")), c.currentRow ? QStringLiteral("Rossi") : QString())
            << "\"no me\" names Nome, blanks aside";
        target->CancelRow();
    }
    EXPECT_TRUE(column(QStringLiteral("SELECT Codice FROM Clienti")).isEmpty());

    const auto to = clienti->GetDataSource(destination, DataSourceQuery{});
    clsConnectionInternal::SetMultipleOperationCache(*destination, false, source);
    const Variant first = from->CopyRow(*to);
    admin->execute(QStringLiteral("UPDATE Clienti SET Nome='Cambiato'"));
    const Variant second = from->CopyRow(*to);
    clsConnectionInternal::SetMultipleOperationCache(*destination, true, nullptr);
    EXPECT_EQ(second.toString(), first.toString());
    EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM Clienti")), QStringList({"Cambiato"})) << "the second copy touched nothing";
}

TEST_P(CopyRow, AnOverwriteRelatedValueChoosesWhichReferencedRowsAreWrittenAgain)
{
    const auto fatture = table(QStringLiteral("Fatture"));
    const auto from = fatture->GetDataSource(source, QStringLiteral("Protocollo='F1'"));
    const auto to = fatture->GetDataSource(destination, DataSourceQuery{});
    from->CopyRow(*to);
    const RelatedCase cases[] = {
        {"not given", Variant::missing(), false},
        {"False", Variant(false), false},
        {"True", Variant(true), true},
        {"empty text", Variant(QString()), true},
        {"by name, any case", Variant(QStringLiteral("Nazione,cliente")), true},
        {"blanks around a name", Variant(QStringLiteral("Nazione, Cliente ")), true},
        {"by the referenced object", Variant(QStringLiteral("Clienti")), true},
        {"never a part of a name", Variant(QStringLiteral("Client")), false},
        {"owned only", Variant(QStringLiteral("@OnlyOwnerReferences@")), false},
    };
    for (const RelatedCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a signature the row does not count as copied already.
        admin->execute(QStringLiteral("UPDATE Clienti SET Nome='Vecchio', vy_Signature=NULL"));
        to->FindRowOID(scalar(QStringLiteral("SELECT OID FROM Fatture")), true);
        from->CopyReferenceEx(Variant(QStringLiteral("Cliente")), *to, c.related);
        EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM Clienti")),
                  QStringList({c.overwritten ? QStringLiteral("Rossi") : QStringLiteral("Vecchio")}));
    }
}

TEST_P(CopyRow, CopiedLinksReplaceTheDestinationsUnlessAskedToKeepThem)
{
    const auto clienti = table(QStringLiteral("Clienti"));
    const auto from = clienti->GetDataSource(source, QStringLiteral("Codice='C1'"));
    const auto to = clienti->GetDataSource(destination, DataSourceQuery{});
    from->CopyRow(*to);
    const QString cross = clienti->References()->Item(QStringLiteral("Etichette"))->CrossReferenceTableName();
    const QString labels = QStringLiteral("SELECT e.Nome FROM %1 x JOIN Etichette e ON e.OID=x.OID_ReferencedTable ORDER BY e.Nome").arg(cross);
    ASSERT_EQ(column(labels), QStringList({"E1", "E2"}));
    // The destination's C1 carries E3 and has lost E2.
    admin->execute(QStringLiteral("INSERT INTO Etichette (Nome) VALUES ('E3')"));
    admin->execute(QStringLiteral("INSERT INTO %1 (OID_ContainerTable, OID_ReferencedTable) SELECT c.OID, e.OID FROM "
                                  "Clienti c, Etichette e WHERE e.Nome='E3'").arg(cross));
    admin->execute(QStringLiteral("DELETE FROM %1 WHERE OID_ReferencedTable IN (SELECT OID FROM Etichette WHERE Nome='E2')").arg(cross));

    from->CopyReferenceEx(Variant(QStringLiteral("Etichette")), *to, Variant::missing(), false, false, false);
    EXPECT_EQ(column(labels), QStringList({"E1", "E2", "E3"})) << "without the removal E3 stays";

    from->CopyReference(Variant(QStringLiteral("Etichette")), *to);
    EXPECT_EQ(column(labels), QStringList({"E1", "E2"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM Etichette ORDER BY Nome")), QStringList({"E1", "E2", "E3"}))
        << "a shared element loses its link, not its row";
}

TEST_P(CopyRow, AFileColumnBringsItsFileIntoTheDestinationsStoreAndAPathColumnOnlyItsPath)
{
    QTemporaryDir sourceFiles;
    ASSERT_TRUE(sourceFiles.isValid());
    source->setForceRelativeBaseFilePath(sourceFiles.path());
    ASSERT_TRUE(QDir().mkpath(sourceFiles.path() + QStringLiteral("/Clienti/Scheda")));
    QFile card(sourceFiles.path() + QStringLiteral("/Clienti/Scheda/c1.txt"));
    ASSERT_TRUE(card.open(QIODevice::WriteOnly));
    card.write("scheda di C1");
    card.close();
    source->ExecuteQueryDirectSys(
        QStringLiteral("UPDATE Clienti SET Scheda='c1.txt', Percorso='contratti/c1.pdf' WHERE Codice='C1'"));
    const auto clienti = table(QStringLiteral("Clienti"));
    struct Case {
        const char *name;
        bool sourceIgnores;
        bool destinationIgnores;
        const char *forced = "";  // the columns whose files are always copied
    };
    for (const Case &c : {Case{"files copied", false, false}, Case{"the source ignores files", true, false},
                          Case{"the destination ignores files", false, true},
                          Case{"a forced column, named in another case", false, true, "Nome, SCHEDA "}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir destinationFiles;
        ASSERT_TRUE(destinationFiles.isValid());
        destination->setForceRelativeBaseFilePath(destinationFiles.path());
        admin->execute(QStringLiteral("DELETE FROM %1").arg(clienti->References()->Item(QStringLiteral("Etichette"))->CrossReferenceTableName()));
        admin->execute(QStringLiteral("DELETE FROM Clienti"));
        const auto from = clienti->GetDataSource(source, QStringLiteral("Codice='C1'"));
        const auto to = clienti->GetDataSource(destination, DataSourceQuery{});
        from->setIgnoreEmbeddedFilesCopy(c.sourceIgnores);
        to->setIgnoreEmbeddedFilesCopy(c.destinationIgnores);
        from->setForceCopyFileFieldNames(QString::fromLatin1(c.forced));

        from->CopyRow(*to);

        QFile copied(destinationFiles.path() + QStringLiteral("/Clienti/Scheda/c1.txt"));
        const bool copies = !c.sourceIgnores && (!c.destinationIgnores || *c.forced);
        EXPECT_EQ(copied.open(QIODevice::ReadOnly), copies) << "the file is in the destination's store";
        if (copies) {
            EXPECT_EQ(copied.readAll(), QByteArray("scheda di C1"));
        }
        // A destination that leaves files alone takes the text naming the
        // source's file by its folders, which reads as the same file.
        const bool named = c.destinationIgnores && !*c.forced;
        EXPECT_EQ(column(QStringLiteral("SELECT Scheda FROM Clienti")),
                  QStringList(named ? QStringLiteral("Clienti/Scheda/c1.txt") : QStringLiteral("c1.txt")));
        EXPECT_EQ(QDir::cleanPath(to->ColValueFileName(QStringLiteral("Scheda"))), QDir::cleanPath(copied.fileName()));
        EXPECT_EQ(column(QStringLiteral("SELECT Percorso FROM Clienti")), QStringList({"contratti/c1.pdf"}));
        EXPECT_FALSE(QDir(destinationFiles.path() + QStringLiteral("/contratti")).exists()) << "a path column copies no file";
        EXPECT_TRUE(card.exists()) << "the source's file stays";
    }
}

TEST_P(CopyRow, DuplicateDataFailsTheCopyUnlessTheConflictManagerSettlesIt)
{
    // The destination wants customers' names unique and has a Rossi.
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('Z1', 'Rossi')"));
    admin->execute(QStringLiteral("CREATE UNIQUE INDEX NomeUnico ON Clienti (Nome)"));
    const auto clienti = table(QStringLiteral("Clienti"));
    struct Case {
        const char *name;
        bool handler;
        bool answer;
        bool fails;
    };
    for (const Case &c : {Case{"no manager", false, false, true}, Case{"refused", true, false, true},
                          Case{"renamed", true, true, false}}) {
        SCOPED_TRACE(c.name);
        const auto notifications = std::make_shared<kotest::Notifications>();
        const auto from = clienti->GetDataSource(source, QStringLiteral("Codice='C1'"));
        from->setGlobalNotificationObject(notifications);
        const auto to = clienti->GetDataSource(destination, DataSourceQuery{});
        const auto rename = std::make_shared<Rename>();
        rename->answer = c.answer;
        const auto copy = [&] {
            from->CopyRow(*to, true, Variant::missing(), nullptr, false, false, nullptr, {}, false, false, false,
                          c.handler ? rename : nullptr);
        };
        if (c.fails) {
            const com::ComError e = raisedError(copy);
            EXPECT_EQ(e.number(), int32_t(0x80040078));
            EXPECT_TRUE(e.description().contains(QStringLiteral("duplicat"), Qt::CaseInsensitive)) << e.description().toStdString();
        } else {
            copy();
        }
        EXPECT_EQ(rename->asked, c.handler ? QStringList({"C1 0"}) : QStringList());
        EXPECT_EQ(notifications->actions().count(QStringLiteral("1025")), c.handler ? 1 : 0);
        EXPECT_EQ(notifications->actions().count(QStringLiteral("1017")), 1)
            << "the customer; the nation is read by a data source of its own";
        EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM Clienti ORDER BY Codice")),
                  c.fails ? QStringList({"Rossi"}) : QStringList({"Rossi (C1)", "Rossi"}));
        EXPECT_FALSE(destination->TransStarted());
    }
}

TEST_P(CopyRow, AFoundParentRowIsWrittenAgainOnlyWhenTheOverwriteRelatedValueNamesIt)
{
    const auto fatture = table(QStringLiteral("Fatture"));
    fatture->GetDataSource(source, QStringLiteral("Protocollo='F1'"))
        ->CopyRow(*fatture->GetDataSource(destination, DataSourceQuery{}));
    source->ExecuteQueryDirectSys(QStringLiteral("UPDATE Documenti SET Oggetto='Nuovo', vy_Signature=NULL"));
    const RelatedCase cases[] = {
        {"not given", Variant::missing(), false},
        {"a true word", Variant(QStringLiteral("SI")), true},
        {"a number", Variant(QStringLiteral("1")), true},
        {"the parent table", Variant(QStringLiteral("Clienti,documenti")), true},
        {"blanks around the parent table", Variant(QStringLiteral("Clienti, Documenti")), true},
        {"owned references only", Variant(QStringLiteral("@OnlyOwnerReferences@")), false},
        {"another table", Variant(QStringLiteral("Clienti")), false},
    };
    for (const RelatedCase &c : cases) {
        SCOPED_TRACE(c.name);
        admin->execute(QStringLiteral("UPDATE Documenti SET Oggetto='Vecchio'"));
        const auto from = fatture->GetDataSource(source, QStringLiteral("Protocollo='F1'"));
        from->CopyRow(*fatture->GetDataSource(destination, DataSourceQuery{}), true, c.related);
        EXPECT_EQ(column(QStringLiteral("SELECT Oggetto FROM Documenti")),
                  QStringList({c.overwritten ? QStringLiteral("Nuovo") : QStringLiteral("Vecchio")}));
        EXPECT_EQ(column(QStringLiteral("SELECT Protocollo FROM Fatture")), QStringList({"F1"})) << "nothing doubled";
    }
}

TEST_P(CopyRow, AReferenceOfATableToItselfPointsAtTheCopiesOnceTheyAreWritten)
{
    // C1 heads its own group and C2's.
    source->ExecuteQueryDirectSys(QStringLiteral("UPDATE Clienti SET OID_Capogruppo=(SELECT OID FROM Clienti c WHERE "
                                                 "c.Codice='C1')"));
    // The destination numbers its rows from elsewhere.
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('Z1', 'Verdi')"));
    const auto clienti = table(QStringLiteral("Clienti"));
    const auto from = clienti->GetDataSource(source, QStringLiteral("Codice<>'Z1'"));
    const auto to = clienti->GetDataSource(destination, DataSourceQuery{});

    EXPECT_TRUE(from->CopySelectedRows(*to));

    const QString heads = kind() == krxtSQLite
        ? QStringLiteral("SELECT c.Codice || ' ' || g.Codice FROM Clienti c JOIN Clienti g ON g.OID=c.OID_Capogruppo ORDER BY c.Codice")
        : QStringLiteral("SELECT CONCAT(c.Codice, ' ', g.Codice) FROM Clienti c JOIN Clienti g ON g.OID=c.OID_Capogruppo ORDER BY c.Codice");
    EXPECT_EQ(column(heads), QStringList({"C1 C1", "C2 C1"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Clienti ORDER BY Codice")), QStringList({"C1", "C2", "Z1"}));
}

TEST_P(CopyRow, AnOwnedRowWithoutKeysIsCopiedNewAndTheOneItReplacesGoes)
{
    const auto fatture = table(QStringLiteral("Fatture"));
    // Changes to the source go through its data sources, which read what
    // they wrote.
    const auto f1 = fatture->GetDataSource(source, QStringLiteral("Protocollo='F1'"));
    const auto nota = f1->AddReferenceRow(QStringLiteral("Nota"), {{QStringLiteral("Testo"), Variant(QStringLiteral("Pagare entro il 10"))}});
    f1->SetValues({{QStringLiteral("Nota"), nota->RowOID()}});
    f1->UpdateRow();
    const QString notes = QStringLiteral("SELECT n.Testo FROM Fatture f JOIN Note n ON n.OID=f.OID_Nota");

    f1->CopyRow(*fatture->GetDataSource(destination, DataSourceQuery{}));
    EXPECT_EQ(column(notes), QStringList({"Pagare entro il 10"}));

    nota->setColValue(QStringLiteral("Testo"), Variant(QStringLiteral("Pagato")));
    nota->UpdateRow();
    f1->CopyRow(*fatture->GetDataSource(destination, DataSourceQuery{}), true, Variant(QStringLiteral("@OnlyOwnerReferences@")));
    EXPECT_EQ(column(notes), QStringList({"Pagato"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Testo FROM Note")), QStringList({"Pagato"})) << "the replaced note is deleted";

    // A source without its note takes the destination's away.
    f1->SetValues({{QStringLiteral("Nota"), Variant::null()}});
    f1->UpdateRow();
    f1->CopyRow(*fatture->GetDataSource(destination, DataSourceQuery{}), true, Variant(true));
    EXPECT_TRUE(column(notes).isEmpty());
    EXPECT_TRUE(column(QStringLiteral("SELECT Testo FROM Note")).isEmpty());
}

TEST_P(CopyRow, ABasicCopyRefusesKeysItCannotKeepAligned)
{
    // The destination's first customer has the OID of the source's C1.
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('Z1', 'Verdi')"));
    const auto clienti = table(QStringLiteral("Clienti"));
    const QString oidIndex = clienti->Indexes()->GetOIDIndexName();
    struct Case {
        const char *name;
        QString index;
        const char *text;
    };
    for (const Case &c : {Case{"another index", QStringLiteral("ClienteCodice"), "(OID disallineati)"},
                          Case{"the OID index", oidIndex, "supportata solo per Microsoft Jet (MDB)"}}) {
        SCOPED_TRACE(c.name);
        const auto from = clienti->GetDataSource(source, QStringLiteral("Codice='C1'"));
        ASSERT_EQ(from->RowOID().toString(), scalar(QStringLiteral("SELECT OID FROM Clienti")).toString());
        const auto to = clienti->GetDataSource(destination, DataSourceQuery{});
        QString index = c.index;
        const com::ComError e = raisedError([&] { from->CopyRow(*to, true, Variant::missing(), &index, true); });
        EXPECT_EQ(e.number(), int32_t(0x80040078));
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.text))) << e.description().toStdString();
        EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Clienti")), QStringList({"Z1"}));
    }
}

TEST_P(CopyRow, ABasicCopyByTheKeyIndexRefusesARowFoundWithAnotherKey)
{
    // The stamp B1 has no numeric key to look the seal up by: the seal that
    // holds the same values is found, and its key is another.
    const auto bolli = table(QStringLiteral("Bolli"));
    bolli->GetDataSource(source, DataSourceQuery{})->AddRow(
        {{QStringLiteral("Codice"), Variant(QStringLiteral("B1"))}, {QStringLiteral("Nome"), Variant(QStringLiteral("Tondo"))}});
    admin->execute(QStringLiteral("INSERT INTO Sigilli (Codice, Nome) VALUES ('A0', 'Ovale'), ('B1', 'Tondo')"));
    const auto sigilli = table(QStringLiteral("Sigilli"));
    const auto from = bolli->GetDataSource(source, QStringLiteral("Codice='B1'"));
    const auto to = sigilli->GetDataSource(destination, DataSourceQuery{});
    QString index = sigilli->Indexes()->GetOIDIndexName();

    const com::ComError e = raisedError([&] { from->CopyRow(*to, true, Variant::missing(), &index, true); });

    EXPECT_EQ(e.number(), int32_t(0x80040078));
    EXPECT_TRUE(e.description().contains(QStringLiteral(
        "I dati nella destinazione non possono essere allineati usando questa modalita' base (OID differenti)")))
        << e.description().toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Sigilli ORDER BY Codice")), QStringList({"A0", "B1"}));
}

TEST_P(CopyRow, AReferenceWhoseRowCannotBeCopiedNamesTheReferenceAndLeavesTheEventsOn)
{
    const auto fatture = table(QStringLiteral("Fatture"));
    const auto f1 = fatture->GetDataSource(source, QStringLiteral("Protocollo='F1'"));
    f1->CopyRow(*fatture->GetDataSource(destination, DataSourceQuery{}));
    const auto nota = f1->AddReferenceRow(QStringLiteral("Nota"), {{QStringLiteral("Testo"), Variant(QStringLiteral("Vietata"))}});
    f1->SetValues({{QStringLiteral("Nota"), nota->RowOID()}});
    f1->UpdateRow();
    const auto to = fatture->GetDataSource(destination, DataSourceQuery{});
    ASSERT_TRUE(to->RowFirst());
    NoteRules::refuse = true;
    const auto allow = qScopeGuard([] { NoteRules::refuse = false; });

    // With the events on, the table class of the notes is heard.
    const com::ComError e = raisedError(
        [&] { f1->CopyReference(Variant(QStringLiteral("Nota")), *to, Variant::missing(), false, false); });

    EXPECT_TRUE(e.description().startsWith(QStringLiteral("COPY REFERENCE [Nota], "))) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QStringLiteral("Nota rifiutata"))) << e.description().toStdString();
    EXPECT_FALSE(to->Events()->DisableContainerEvents()) << "the owned reference's events are on again";
    if (to->RowChanging()) to->CancelRow();
    EXPECT_TRUE(column(QStringLiteral("SELECT Testo FROM Note")).isEmpty());
}

TEST_P(CopyRow, OwnedElementsOfAListAreCopiedNewInPlaceOfTheDestinationsOwn)
{
    const auto clienti = table(QStringLiteral("Clienti"));
    const auto c1 = clienti->GetDataSource(source, QStringLiteral("Codice='C1'"));
    const auto recapiti = table(QStringLiteral("Recapiti"))->GetDataSource(source, DataSourceQuery{});
    for (const char *numero : {"0461 111", "0461 222"}) {
        const Variant oid = recapiti->AddRow({{QStringLiteral("Numero"), Variant(QString::fromLatin1(numero))}});
        c1->SetValues({{QStringLiteral("Recapiti"), oid}});
    }
    const QString numbers = QStringLiteral("SELECT Numero FROM Recapiti ORDER BY Numero");

    c1->CopyRow(*clienti->GetDataSource(destination, DataSourceQuery{}));
    EXPECT_EQ(column(numbers), QStringList({"0461 111", "0461 222"}));
    const QStringList firstKeys = column(QStringLiteral("SELECT OID FROM Recapiti"));

    // Copied again over the existing customer: the owned numbers are made
    // new and the old ones go, never doubled.
    c1->CopyRow(*clienti->GetDataSource(destination, DataSourceQuery{}), true, Variant(QStringLiteral("@OnlyOwnerReferences@")));
    EXPECT_EQ(column(numbers), QStringList({"0461 111", "0461 222"}));
    const QString cross = clienti->References()->Item(QStringLiteral("Recapiti"))->CrossReferenceTableName();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(cross)).toLong(), 2);
    for (const QString &key : column(QStringLiteral("SELECT OID FROM Recapiti")))
        EXPECT_FALSE(firstKeys.contains(key)) << "rows made anew: " << key.toStdString();
}

TEST_P(CopyRow, WithRelateFieldsTheRowIsLookedUpBeforeItsParentAndFoundAgain)
{
    const auto fatture = table(QStringLiteral("Fatture"));
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const auto from = fatture->GetDataSource(source, QStringLiteral("Protocollo='F3'"));
        const auto to = fatture->GetDataSource(destination, DataSourceQuery{});
        to->setQueryUniqueIndexRelateFields(true);
        const Variant oid = from->CopyRow(*to, true, Variant(true));
        EXPECT_EQ(oid.toString(), scalar(QStringLiteral("SELECT OID FROM Fatture")).toString());
        EXPECT_EQ(contents(*destination, *db)[0], QStringLiteral("F3 3 C2 IT"));
        EXPECT_EQ(contents(*destination, *db).mid(3), QStringList({"1", "0", "1", "0"})) << "nothing doubled";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CopyRow, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
