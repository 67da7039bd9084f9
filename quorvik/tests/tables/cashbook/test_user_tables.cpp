// The declarations of the users' own tables (a version that grows with each
// saved change, fields numbered across every user table, the link data a
// kind of field allows, the fields' order) and the remembered resolutions
// of copy conflicts, unique per pair of points of sale.

#include <cmath>

#include "../../support/ProgramTables.h"

using qvtest::ProgramTables;
using qvtest::refusalOf;

namespace {

// The tests of the tables a user declares, of their fields and of the remembered copy conflicts. A
// declaration is a row of TabellePersonali, and its fields are rows of CampiPersonali reached
// through the reference Campi. Fields are therefore added through the data source of their table,
// which addTable() returns placed on the stored row. Both helpers let a refusal through as an
// exception, so a test that expects one wraps the call in refusalOf().
class UserTables : public ProgramTables {
protected:
    void SetUp() override
    {
        ProgramTables::SetUp();
        open();
    }
    /// A stored user table; its data source stays on it.
    std::shared_ptr<clsDataSource> addTable(const char *name, const char *description = "Tabella")
    {
        auto ds = rows(QStringLiteral("TabellePersonali"));
        ds->AddRow({{QStringLiteral("NomeTabella"), com::Variant(name)},
                    {QStringLiteral("Descrizione"), com::Variant(description)}});
        // The row is looked up again by name, so the caller gets a data source of its own on the
        // stored table. When AddRow() refuses the table, this line is not reached.
        return row(QStringLiteral("TabellePersonali"), QStringLiteral("NomeTabella"), QString::fromUtf8(name));
    }
    /// A text field of the table at the place given.
    void addField(clsDataSource &table, const QString &name, int place)
    {
        // Taking the fields through the table's reference ties the new one to its owner; no column
        // for the link is filled here.
        auto fields = table.GetReference(QStringLiteral("Campi"));
        fields->NewRow();
        fields->setColValue(QStringLiteral("Nome"), name);
        fields->setColValue(QStringLiteral("Descrizione"), name);
        fields->setColValue(QStringLiteral("Tipo"), 0);
        // Replaces the place the new row was given by default, which lets a test store fields in
        // any order.
        fields->setColValue(QStringLiteral("IndiceSequenza"), place);
        fields->UpdateRow();
    }
};

} // namespace

// Follows the version through a first save, three changed saves and one save without changes.
TEST_P(UserTables, EachSavedChangeOfAUserTableGivesItANewVersion)
{
    auto ds = rows(QStringLiteral("TabellePersonali"));
    ds->NewRow();
    EXPECT_EQ(ds->ColValueNum(QStringLiteral("Versione")).toDouble(), 1.0);
    EXPECT_TRUE(ds->ColValueBool(QStringLiteral("Visibile")));
    ds->setColValue(QStringLiteral("NomeTabella"), QStringLiteral("Attrezzi"));
    ds->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Attrezzature"));
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
    // Looks the row up again on each call, so the number is the one in the archive and not the one
    // held by the data source being edited.
    const auto stored = [&] {
        return row(QStringLiteral("TabellePersonali"), QStringLiteral("NomeTabella"), QStringLiteral("Attrezzi"))
            ->ColValueNum(QStringLiteral("Versione"))
            .toDouble();
    };
    // The version after the first save is taken as the starting point and not assumed to be 1, so
    // the test does not settle whether that save already raises it.
    const double first = stored();

    // A form validates the row before it writes it: one save, one new version.
    for (const double more : {0.1, 0.2, 0.3}) {
        // The step also goes into the description, giving "Attrezzature 0.1", then 0.2 and 0.3,
        // which makes each save a real change.
        ds->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Attrezzature %1").arg(more));
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");

        // Each save adds 0.1, a number binary fractions cannot hold exactly, so sums are compared
        // within a small tolerance.
        EXPECT_NEAR(stored(), first + more, 1e-9);
    }
    // Nothing was edited since the last save, so the version must still be three steps above the
    // first.
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
    EXPECT_NEAR(stored(), first + 0.3, 1e-9) << "a save without changes keeps the version";
}

// The second call fails inside addTable(), and the list of names must still hold one entry.
TEST_P(UserTables, ASecondUserTableOfTheSameNameIsRefused)
{
    addTable("Attrezzi");

    const QString refusal = refusalOf([&] { addTable("Attrezzi"); });

    EXPECT_NE(refusal.toStdString(), "");
    EXPECT_EQ(texts(QStringLiteral("TabellePersonali"), QStringLiteral("NomeTabella")), QStringList{"Attrezzi"});
}

// Five fields in one table and three in the other separate the possible ways of counting.
// Numbering by table would offer the second one 4, counting the fields together would give 9, and
// the highest place over both tables plus one gives 6.
TEST_P(UserTables, ANewFieldComesAfterTheFieldsOfEveryUserTable)
{
    auto tools = addTable("Attrezzi");
    auto rooms = addTable("Locali");
    for (int i = 1; i <= 5; ++i) addField(*tools, QStringLiteral("A%1").arg(i), i);
    for (int i = 1; i <= 3; ++i) addField(*rooms, QStringLiteral("L%1").arg(i), i);

    // The table with fewer fields comes first, as it is the one where numbering by table would
    // show.
    for (auto *table : {rooms.get(), tools.get()}) {
        auto fields = table->GetReference(QStringLiteral("Campi"));
        fields->NewRow();

        EXPECT_EQ(fields->ColValueNum(QStringLiteral("IndiceSequenza")).toLong(), 6);
        EXPECT_TRUE(fields->ColValueBool(QStringLiteral("Obbligatorio")));
        EXPECT_EQ(fields->ColValueNum(QStringLiteral("Dimensione")).toLong(), 0);
        EXPECT_FALSE(fields->ColValueBool(QStringLiteral("TabellaIncorporata")));
        EXPECT_EQ(fields->ColValueNum(QStringLiteral("TipoTabellaCollegata")).toLong(), 0);
        // The new field is cancelled, so the second table is offered 6 again and not 7.
        fields->CancelRow();
    }
}

// Fills a field with link data that fits its kind or does not, and checks the refusal, the column
// it points to and whether the field was stored.
TEST_P(UserTables, AFieldCarriesOnlyTheLinkDataItsKindAllows)
{
    auto table = addTable("Attrezzi");
    // A refusal is made of an opening, the name of the kind and a common ending. The pieces are
    // joined below around names such as Data or Importo.
    const QString onAField = QStringLiteral("Eliminare i dati relativi alla tabella correlata per il tipo di campo '");
    const QString noTable = QStringLiteral("Specificare almeno il nome della tabella correlata per il tipo di campo '");
    const QString wrongKind = QStringLiteral("', oppure selezionare il tipo corretto");
    struct Case {
        int kind;
        const char *description;
        const char *linkedTable;
        const char *codeColumn;
        const char *descriptionColumn;
        QString refusal;
        // The column the refusal should point the user to; empty when the field is accepted.
        const char *focus;
    };
    // Kinds 0, 17 and 20 are plain values and must carry no link data, not even a single column
    // name. Kinds -1 and -2 are links and need at least the linked table, so a code column alone
    // is not enough. Kind -9 is an index that lists its fields in the description: blanks alone
    // are refused, and a linked table does no harm.
    const Case cases[] = {
        {0, "Marca", "", "", "", {}, ""},
        {0, "Marca", "", "Codice", "", onAField + "Testo (fino a 255 car.)" + wrongKind, "Tipo"},
        {17, "Collaudo", "Articoli", "", "", onAField + "Data" + wrongKind, "Tipo"},
        {20, "Valore", "", "", "Descrizione", onAField + "Importo" + wrongKind, "Tipo"},
        {-1, "Articolo", "Articoli", "Codice", "Descrizione", {}, ""},
        {-1, "Articolo", "", "Codice", "", noTable + "COLLEGAMENTO DATI SINGOLI" + wrongKind, "TabellaCollegata"},
        {-2, "Ricambi", "", "", "", noTable + "COLLEGAMENTO DATI MULTIPLI" + wrongKind, "TabellaCollegata"},
        {-9, "   ", "", "", "", QStringLiteral("Specificare almeno un campo dell'indice nella Descrizione"), "Descrizione"},
        {-9, "Marca,Modello", "Articoli", "", "", {}, ""},
    };
    int place = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.description << " " << c.linkedTable << c.codeColumn);
        auto fields = table->GetReference(QStringLiteral("Campi"));
        fields->NewRow();
        // The name takes the next number for each case, F1, F2 and so on, which lets the count at
        // the end find the field of this case alone.
        const std::pair<const char *, com::Variant> values[] = {
            {"Nome", com::Variant(QStringLiteral("F%1").arg(++place))}, {"Descrizione", com::Variant(c.description)},
            {"Tipo", com::Variant(c.kind)},                              {"TabellaCollegata", com::Variant(c.linkedTable)},
            {"CampoCodiceCollegato", com::Variant(c.codeColumn)},        {"CampoDescrizioneCollegato", com::Variant(c.descriptionColumn)},
        };
        // Setting the columns must not fail, since a half-filled row may well break the rule for a
        // moment; the link data is judged when the row is saved.
        for (const auto &[column, value] : values) fields->setColValue(QString::fromUtf8(column), value);

        const QString refusal = refusalOf([&] { fields->UpdateRow(); });

        // Compares the end of the text, which leaves room for whatever stands before the rule's
        // own sentence.
        if (c.refusal.isEmpty()) EXPECT_EQ(refusal.toStdString(), "");
        else EXPECT_TRUE(refusal.endsWith(c.refusal)) << refusal.toStdString();
        // Read before the row is cancelled, while the refused edit is still in place.
        if (!c.refusal.isEmpty()) { EXPECT_EQ(fields->RemarkableFieldName().toStdString(), c.focus); }
        fields->CancelRowIfNeeded();
        // Counts the stored fields of that name: one after an accepted save, none after a refused
        // one.
        EXPECT_EQ(texts(QStringLiteral("CampiPersonali"), QStringLiteral("Nome"), QStringLiteral("OID"),
                        QStringLiteral("Nome='F%1'").arg(place))
                      .size(),
                  c.refusal.isEmpty() ? 1 : 0);
    }
}

// The fields are stored in an order that is neither that of their places nor that of their names,
// so each listing has to come from real sorting.
TEST_P(UserTables, FieldsAreListedInTheirSequenceUnlessAskedOtherwise)
{
    auto table = addTable("Attrezzi");
    addField(*table, QStringLiteral("Zeta"), 1);
    addField(*table, QStringLiteral("Alfa"), 3);
    addField(*table, QStringLiteral("Mezzo"), 2);

    // With no order asked for, the table's own applies: places 1, 2 and 3 give Zeta, Mezzo, Alfa.
    // Asking for Nome in the next check overrides it.
    EXPECT_EQ(texts(QStringLiteral("CampiPersonali"), QStringLiteral("Nome"), QString()),
              (QStringList{"Zeta", "Mezzo", "Alfa"}));
    EXPECT_EQ(texts(QStringLiteral("CampiPersonali"), QStringLiteral("Nome"), QStringLiteral("Nome")),
              (QStringList{"Alfa", "Mezzo", "Zeta"}));
}

// A resolution pairs a key of one point of sale with a key of another. Within the same pair of
// points neither key may appear twice, while other pairs are free to use the same keys.
TEST_P(UserTables, AConflictResolutionIsRememberedOncePerKeyAndPairOfPointsOfSale)
{
    auto points = rows(QStringLiteral("PuntiVendita"));
    for (const char *code : {"1", "2"})
        points->AddRow({{QStringLiteral("Codice"), com::Variant(code)},
                        {QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Negozio ") + code)}});
    // Resolutions refer to a point of sale by its OID, so the codes of the cases are translated
    // here. Point 0 is looked up like the others, though this test adds just 1 and 2.
    const auto oid = [&](const char *code) {
        return row(QStringLiteral("PuntiVendita"), QStringLiteral("Codice"), QString::fromUtf8(code))->RowOID();
    };
    struct Case {
        const char *local, *key, *remote, *remoteKey;
        bool accepted;
    };
    // The cases build on one another, since each accepted row stays stored. The second and third
    // collide with the first, on B1 and on A1. The fourth repeats both keys with point 2 as the
    // remote one, and the fifth swaps the sides, which counts as a different pair.
    const Case cases[] = {
        {"0", "Codice = 'A1'", "1", "Codice = 'B1'", true},
        {"0", "Codice = 'A2'", "1", "Codice = 'B1'", false}, // the remote key is resolved already
        {"0", "Codice = 'A1'", "1", "Codice = 'B2'", false}, // the local key is paired already
        {"0", "Codice = 'A1'", "2", "Codice = 'B1'", true},  // another pair of points of sale
        {"1", "Codice = 'B1'", "0", "Codice = 'A1'", true},  // the other way round
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.local) + " " + c.key + " / " + c.remote + " " + c.remoteKey);
        const QString refusal = refusalOf([&] {
            rows(QStringLiteral("GestioneConflitti"))
                ->AddRow({{QStringLiteral("PuntoVenditaRemoto"), oid(c.remote)},
                          {QStringLiteral("ChiaveRemoto"), com::Variant(c.remoteKey)},
                          {QStringLiteral("PuntoVendita"), oid(c.local)},
                          {QStringLiteral("Chiave"), com::Variant(c.key)}});
        });
        EXPECT_EQ(refusal.isEmpty(), c.accepted) << refusal.toStdString();
    }
    // The first, fourth and fifth cases were stored; the two refused ones must have left nothing
    // behind.
    EXPECT_EQ(rows(QStringLiteral("GestioneConflitti"))->RowCount(), 3);
    EXPECT_TRUE(table(QStringLiteral("GestioneConflitti"))->TemporaryData());
}

// Repeats the tests of this fixture on each engine of kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, UserTables, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
