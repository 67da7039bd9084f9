// The index declarations of a table: generated and physical names, the
// entries a unique index may hold, the link column standing for its
// reference, the field lists for presentation and totals, and the field
// list with references expanded through the tables they lead to.

#include "definitions_support.h"

using com::Variant;
using kotest::libraryError;
using kotest::tableClass;
using kotest::tableOf;

namespace {

/// Customers (unique code), zones (no unique index) and sales.
std::shared_ptr<clsDatabase> salesDatabase()
{
    auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    clsDatabaseInternal::AddTable(*db, tableClass("Clienti", [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("Codice"));
    }));
    // This table has no unique index, which is why a reference to it is refused in a unique index
    // but accepted in a plain one.
    clsDatabaseInternal::AddTable(*db, tableClass("Zone", [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) {
        col.Add(QStringLiteral("Nome"), krxdText, 20);
        inx.Add(QStringLiteral("Nome"), false);
    }));
    clsDatabaseInternal::AddTable(*db, tableClass("Vendite", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        col.Add(QStringLiteral("Importo"), krxdCurrency);
        col.Add(QStringLiteral("Nota"), krxdText, 20);
        // A custom column, here so that the tests have one an index must refuse.
        col.Add(QStringLiteral("Sigla"), krxdText, 0, QStringLiteral("Nota & Nota"));
        // The reference Cliente brings a link column, OID_Cliente, under which it appears in an
        // index and in its field list.
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"));
        ref.Add(QStringLiteral("Zona"), QStringLiteral("tblZone"));
        // The last argument makes the reference a multiple one, which an index cannot hold.
        ref.Add(QStringLiteral("Agenti"), QStringLiteral("tblClienti"), true);
    }));
    return db;
}

} // namespace

TEST(IndexDeclarations, NamesGivenGeneratedAndPhysical)
{
    const auto db = salesDatabase();
    const auto indexes = tableOf(*db, "tblVendite")->Indexes();
    QString generated;

    // The name goes in as a variable because an empty one is replaced by a generated name, made of
    // ix_, the table and the column.
    const auto byNumber = indexes->Add(QStringLiteral("Numero"), true, generated);
    const auto named = indexes->Add(QStringLiteral("Nota"), false, QStringLiteral("Nota"));
    // The list is split at the comma without trimming, so the second piece is looked up as a blank
    // followed by Nota. The lists for presentation and totals do trim their names.
    const com::ComError blank = raisedError([&] { indexes->Add(QStringLiteral("Numero, Nota"), false, QStringLiteral("Due")); });
    // Names are compared without case and by the name given in the declaration, so NOTA clashes
    // with Nota even though the physical name is VnieNota.
    const com::ComError twice = raisedError([&] { indexes->Add(QStringLiteral("Nota"), true, QStringLiteral("NOTA")); });

    EXPECT_EQ(generated, QStringLiteral("ix_VenditeNumero")) << "written back to the caller";
    EXPECT_TRUE(byNumber->Unique());
    EXPECT_EQ(named->OriginalName(), QStringLiteral("Nota"));
    EXPECT_EQ(named->Name(), QStringLiteral("VnieNota")) << "named after its only column: the table in front";
    // An index is found by its physical name as well as by the declared one, in both cases
    // regardless of case.
    EXPECT_EQ(indexes->Item(QStringLiteral("vnienota")), named);
    EXPECT_TRUE(indexes->Exist(QStringLiteral("NOTA")));
    EXPECT_EQ(blank.number(), libraryError(krxrInvalidArgument)) << "a piece keeps its blank";
    EXPECT_TRUE(blank.description().endsWith(
        QStringLiteral("Colonna/Reference [ Nota] inesistente nella Tabella [tblVendite], indice [Due]")));
    EXPECT_FALSE(indexes->Exist(QStringLiteral("Due")));
    EXPECT_EQ(twice.number(), com::vbErrKeyExists);
    EXPECT_EQ(indexes->UniqueIndexCount(), 2) << "the key index and Numero; the refused ones count nothing";
}

TEST(IndexDeclarations, EntriesAReferenceOrItsLinkColumnAndTheParent)
{
    const auto db = salesDatabase();
    const auto table = tableOf(*db, "tblVendite");
    const auto indexes = table->Indexes();
    struct Case {
        const char *entry;
        bool unique;
        const char *detail;  // empty: accepted
    };
    // Zona appears twice to show that only the unique flag makes the difference. Cliente passes as
    // unique because tblClienti has a unique index on Codice.
    const Case cases[] = {
        {"Agenti", false, "Reference multipla [Agenti] non ammessa nella definizione dell'indice [I1]"},
        {"Zona", true, "Reference [Zona] non ammessa nella definizione dell'indice [I2], la tabella referenziata [tblZone] "
                       "deve avere almeno un indice univoco."},
        {"Zona", false, ""},
        {"Sigla", false, "Colonna/Reference personalizzata [Sigla] non valida per l'indice nella Tabella [tblVendite], "
                         "indice [I4]"},
        {"vyParent", false, "Impostazione della Parent [vyParent] non valida per la Tabella [tblVendite] nella "
                            "definizione dell'indice [I5]"},
        {"Cliente", true, ""},
    };
    // The expected messages quote I1, I2 and so on by position, so inserting or moving a row means
    // renumbering the messages after it.
    int n = 0;
    for (const Case &c : cases) {
        const QString name = QStringLiteral("I%1").arg(++n);
        // The accepted entries are both references, hence the check on HaveReference. Their
        // indexes stay in the table while the later rows run.
        if (!*c.detail) {
            EXPECT_TRUE(indexes->Add(QString::fromUtf8(c.entry), c.unique, name)->HaveReference()) << c.entry;
            continue;
        }
        const com::ComError error = raisedError([&] { indexes->Add(QString::fromUtf8(c.entry), c.unique, name); });
        EXPECT_EQ(error.number(), libraryError(krxrInvalidArgument)) << c.entry;
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("[clsDefIndex] - "))) << c.entry;
        EXPECT_TRUE(error.description().endsWith(QString::fromUtf8(c.detail))) << error.description().toStdString();
    }

    // Once completed, a single reference's link column stands for the reference.
    const auto index = indexes->Add(QStringLiteral("OID_Cliente"), false, QStringLiteral("PerCliente"));
    // The index was declared with the column, yet its one entry answers both as the reference
    // Cliente and as the column OID_Cliente. Positions count from 1.
    EXPECT_TRUE(index->IsReference(QStringLiteral("Cliente")));
    EXPECT_EQ(index->RefItem(1), table->References()->Item(QStringLiteral("Cliente")));
    EXPECT_EQ(index->ColItem(1)->Name(), QStringLiteral("OID_Cliente"));
    EXPECT_TRUE(index->ExistCol(QStringLiteral("oid_cliente")));
    // The reference is already present through its link column, so adding it by name is a
    // duplicate.
    const com::ComError again = raisedError([&] { index->AddRef(QStringLiteral("Cliente")); });
    EXPECT_TRUE(again.description().endsWith(QStringLiteral("Colonna [Cliente] gia' definita nell'indice PerCliente, "
                                                            "Tabella tblVendite")));
    // Numero is a column of the table but no entry of this index, and asking for it raises instead
    // of returning null.
    const com::ComError notEntry = raisedError([&] { index->RefItem(QStringLiteral("Numero")); });
    EXPECT_TRUE(notEntry.description().endsWith(
        QStringLiteral("Reference [Numero] non definita nell'indice PerCliente, Tabella tblVendite")));
}

TEST(IndexDeclarations, FieldListsAreCheckedAndTrimmed)
{
    const auto db = salesDatabase();
    const auto table = tableOf(*db, "tblVendite");
    const auto indexes = table->Indexes();

    // Blanks around the names are dropped, and this list may end with a comma; the selection
    // sequence below refuses the same ending.
    indexes->setPresentationSequence(QStringLiteral("Numero, Cliente,"));
    indexes->setSummaryFieldNames(QStringLiteral(" Importo , Numero"));
    const com::ComError trailing = raisedError([&] { indexes->setSelectionSequence(QStringLiteral("Numero,")); });
    // The list is checked as a whole before it is stored: Numero is valid, yet the unknown Manca
    // keeps the old list in place.
    const com::ComError missing = raisedError([&] { indexes->setPresentationSequence(QStringLiteral("Numero,Manca")); });
    // Totals need a numeric column; Nota exists but is text.
    const com::ComError text = raisedError([&] { indexes->setSummaryFieldNames(QStringLiteral("Nota")); });

    EXPECT_EQ(indexes->PresentationSequence(), QStringLiteral("Numero,Cliente,")) << "a trailing comma is kept";
    EXPECT_EQ(indexes->SummaryFieldNames(), QStringLiteral("Importo,Numero"));
    EXPECT_EQ(trailing.number(), libraryError(krxrInvalidArgument));
    EXPECT_EQ(indexes->SelectionSequence(), QString());
    EXPECT_TRUE(missing.description().startsWith(QStringLiteral("[PresentationSequence] - ")));
    EXPECT_TRUE(missing.description().endsWith(QStringLiteral(
        "Colonna/Reference [Manca] inesistente nella Tabella [tblVendite], nella definizione della sequenza di "
        "presentazione")));
    EXPECT_EQ(indexes->PresentationSequence(), QStringLiteral("Numero,Cliente,")) << "the old list stays";
    EXPECT_TRUE(text.description().endsWith(QStringLiteral(
        "La colonna [Nota] nella definizione dei campi con sommatoria della Tabella [tblVendite] non è di tipo numerico")));
}

TEST(IndexDeclarations, TheFirstUniqueIndexAndTheExpandedFieldList)
{
    const auto db = salesDatabase();
    const auto sales = tableOf(*db, "tblVendite");
    const auto zones = tableOf(*db, "tblZone");
    const auto byCustomer = sales->Indexes()->Add(QStringLiteral("Cliente,Numero"), true, QStringLiteral("Chiave"));

    EXPECT_EQ(zones->Indexes()->GetFirstUniqueIndex(), zones->Indexes()->GetOIDIndex())
        << "without a unique index of its own a table is found by its key";
    EXPECT_TRUE(zones->Indexes()->GetOIDIndex()->Primary());
    EXPECT_EQ(sales->Indexes()->GetFirstUniqueIndex(), byCustomer);
    // The plain list names the link column. The expanded lists below put in its place what
    // identifies a customer, the Codice of the unique index of tblClienti.
    EXPECT_EQ(byCustomer->GetFields(true), QStringLiteral("tblVendite.OID_Cliente,tblVendite.Numero"));
    // A plain column without prefix is its complete name; a reference's
    // columns are renamed after the reference.
    EXPECT_EQ(byCustomer->GetFieldsExtendRelate(),
              QStringLiteral("Cliente.tblClienti.Codice AS [vy_ClienteCodice],tblVendite.Numero"));
    // The prefix goes between vy_ and the name. It also gives the plain column an alias,
    // vy_VNumero, which it lacks without a prefix.
    EXPECT_EQ(byCustomer->GetFieldsExtendRelateEx(QStringLiteral("V"), krxtMSSQL),
              QStringLiteral("Cliente.tblClienti.Codice AS [vy_VClienteCodice],tblVendite.Numero AS [vy_VNumero]"));
    // The Oracle form writes the alias without AS and without brackets.
    EXPECT_EQ(byCustomer->GetFieldsExtendRelateEx1(false, QStringLiteral("V"), krxtOracle, false),
              QStringLiteral("Cliente.tblClienti.Codice vy_VClienteCodice,tblVendite.Numero vy_VNumero"));
    // With the last argument true only the aliases remain, without the columns they stand for.
    EXPECT_EQ(byCustomer->GetFieldsExtendRelateEx1(false, QStringLiteral("V"), krxtSQLite, true),
              QStringLiteral("vy_VClienteCodice,vy_VNumero"));
}

TEST(IndexDeclarations, AnIndexKeptAfterItsTableWasReleasedRaisesInsteadOfCrashing)
{
    auto db = salesDatabase();
    // Only the index is kept; the pointers to the table and its collection are temporaries that
    // end with this statement.
    const auto index = tableOf(*db, "tblClienti")->Indexes()->Item(QStringLiteral("Codice"));
    // Shows that the index answers while its table lives, so the errors below come from the
    // release.
    ASSERT_NE(index->ColItem(1), nullptr);
    // Drops the only pointer to the database held here, and its tables go with it. Holding an
    // index does not keep its table alive, so the index has to find out on use that the table is
    // gone.
    db.reset();

    const com::ComError column = raisedError([&] { index->ColItem(1); });
    const com::ComError fields = raisedError([&] { index->GetFieldsExtendRelateEx(QString(), krxtSQLite); });

    // Both ways into the index, a single column and the expanded field list, must end in the same
    // error naming the index.
    for (const com::ComError &e : {column, fields}) {
        EXPECT_EQ(e.number(), libraryError(krxrInvalidOperation));
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("La tabella dell'indice [Codice] non è più disponibile")))
            << e.description().toStdString();
    }
    EXPECT_EQ(index->OriginalName(), QStringLiteral("Codice")) << "what needs no table still answers";
}
