// Data sources on referenced rows over a real archive: the element(s) a
// reference of the current row points at (single, multiple, owned, declared
// by a parent table, through a data path), the rows to choose an element
// from, the elements of a whole selection, their default order, and the
// initial values a new row receives.

#include "datasource_refelements_fixture.h"

#include "definitions/clsDefColumn.h"

using com::Variant;
using DSI = clsDataSourceInternal;

namespace {

// Base the library's error numbers are counted from. The refused-name test expects this plus 105.
constexpr int32_t kErr = modGlobal::kErrorBase;

/// Price lists, each of a category (mandatory, shown by its description).
class tblListini final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Listini"));
        identity.setDescription(QStringLiteral("Listini"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 20);
        // Categoria is itself a reference, yet Ordini names it below as the description of
        // Listino. That is what makes the default order of Listino a case of its own.
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"));
    }
};

/// Orders: required and optional values, and references shown in every way
/// a reference's rows can be ordered.
class tblOrdini final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Ordini"));
        identity.setDescription(QStringLiteral("Ordini"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        col.Add(QStringLiteral("Cliente"), krxdText, 30);
        // The closing false makes Sconto optional, while Numero and Cliente keep the default and
        // are required. The initial-values test depends on this split: Sconto is numeric like
        // Numero but must stay null.
        col.Add(QStringLiteral("Sconto"), krxdDouble, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        col.Add(QStringLiteral("Nota"), krxdText, 30, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        // Every reference of an order goes through here so that none is required. The ordering
        // test saves an order with Categoria alone set, leaving the other three references empty.
        const auto optional = [&](const char *name, const char *table, const QString &code, const QString &description) {
            ref.Add(QString::fromLatin1(name), QString::fromLatin1(table), false, false, code, description,
                    krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        };
        optional("Categoria", "Categorie", QStringLiteral("Codice"), QStringLiteral("Descrizione"));
        // Gruppo points at the same table as Categoria but gives no description, so only the code
        // is left to order by.
        optional("Gruppo", "Categorie", QStringLiteral("Codice"), {});
        optional("Listino", "Listini", {}, QStringLiteral("Categoria"));
        // Allegato is a reference of Pratiche that a row may leave empty, as P2 does. The default
        // order of Pratica therefore comes out empty, unlike that of Listino.
        optional("Pratica", "Pratiche", {}, QStringLiteral("Allegato"));
    }
};

// Adds two tables to the archive of the base fixture. The tests take their starting rows from its
// helpers, and the row numbers they expect come from the data it holds.
class ReferenceSources : public kotest::ElementsArchive {
protected:
    // Tables are added after those they refer to: the base's own first, then Listini, which points
    // at Categorie, then Ordini, which points at Listini.
    void addTables() override
    {
        ElementsArchive::addTables();
        listini = clsDatabaseInternal::AddTable(*db, std::make_shared<tblListini>());
        ordini = clsDatabaseInternal::AddTable(*db, std::make_shared<tblOrdini>());
    }

    /// The OIDs of the rows, in order.
    static QStringList oids(const std::shared_ptr<clsDataSource> &ds)
    {
        // Reading starts from the first row wherever the data source stood and runs past the last,
        // so the caller's current row is lost. With no rows RowFirst() is false and the list stays
        // empty.
        QStringList out;
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) out << ds->RowOID().toString();
        return out;
    }

    // Kept so that tests can open a source on them, read their references and change their initial
    // values.
    std::shared_ptr<clsTable> listini, ordini;
};

using kotest::failureOf;

} // namespace

TEST_P(ReferenceSources, TheElementOfASingleReferenceIsNarrowedByAnOIDInEveryFormButNeverBeyondTheCurrentRow)
{
    auto p1 = file(QStringLiteral("P1"));

    const auto category = p1->GetReference(QStringLiteral("Categoria"));
    EXPECT_EQ(oids(category), QStringList{QStringLiteral("1")});
    EXPECT_EQ(category->ContainerDataSource().get(), p1.get());
    EXPECT_EQ(category->ContainerReference()->Name(), QStringLiteral("Categoria"));
    EXPECT_FALSE(category->ContainerForSelection());

    struct Case {
        Variant oid;
        QStringList rows;
    };
    // Prefixes are matched without regard to case, and a bare number works as well. The last case
    // shows that the OID is added to the reference's own condition and does not replace it:
    // category 2 exists, but P1 points at 1, so nothing is left.
    const Case cases[] = {
        {Variant(QStringLiteral("REFOID:1")), {QStringLiteral("1")}},
        {Variant(QStringLiteral("RefOID:1")), {QStringLiteral("1")}},
        {Variant(QStringLiteral("oid:1")), {QStringLiteral("1")}},
        {Variant(int32_t(1)), {QStringLiteral("1")}},
        {Variant(QStringLiteral("OID:2")), {}},  // category 2 is P2's, not the current row's
    };
    // Each its own data source: an open one on the element would be shared.
    for (const auto &c : cases)
        EXPECT_EQ(oids(p1->GetReference(QStringLiteral("Categoria"), {}, c.oid, vybFalse)), c.rows)
            << c.oid.toString().toStdString();
    // The condition 1 = 0 matches no row, so getting row 1 back proves that it was not applied.
    // The cache is refused here and in the next check because the category opened above is still
    // held and could otherwise be the answer.
    EXPECT_EQ(oids(p1->GetReference(QStringLiteral("Categoria"), {}, Variant(int32_t(1)), vybFalse, {},
                                    oqoMissingParam, 0, false, false, QStringLiteral("1 = 0"))),
              QStringList{QStringLiteral("1")})
        << "an OID wins over the extra WHERE";
    EXPECT_EQ(oids(p1->GetReference(QStringLiteral("Categoria"), {}, Variant::missing(), vybFalse, {},
                                    oqoMissingParam, 0, false, false, QStringLiteral("1 = 0"))),
              QStringList{})
        << "without an OID the extra WHERE applies";
    EXPECT_EQ(oids(p1->GetReferenceByRowOID(QStringLiteral("Categoria"), {}, Variant(int32_t(1)), vybFalse)),
              oids(p1->GetReference(QStringLiteral("Categoria"), {}, Variant(int32_t(1)), vybFalse)));
    EXPECT_EQ(oids(p1->GetReferenceByRefOID(QStringLiteral("Allegato"), {}, Variant(int32_t(1)))),
              QStringList{QStringLiteral("1")})
        << "an owned element";
    // An empty reference still gives a data source, only one without rows, so callers can test
    // DataEmpty() without checking the pointer first.
    EXPECT_TRUE(file(QStringLiteral("P2"))->GetReference(QStringLiteral("Allegato"))->DataEmpty());
}

TEST_P(ReferenceSources, AnOpenDataSourceOnTheElementIsSharedFixedOnItsRowUnlessTheCacheIsRefused)
{
    auto p1 = file(QStringLiteral("P1"));
    const auto first = p1->GetReference(QStringLiteral("Categoria"));
    // The data source has to be standing on its element when the second request comes, since that
    // request must return it fixed on this row.
    ASSERT_TRUE(first->RowFirst());

    const auto again = p1->GetReference(QStringLiteral("Categoria"));
    EXPECT_EQ(again.get(), first.get());
    EXPECT_TRUE(again->RecordFixed());
    EXPECT_TRUE(again->TestForRefreshNeeded());
    EXPECT_EQ(again->RowOID().toLong(), 1);

    // Passing vybFalse as the fourth argument refuses the cache. As first is still held, a
    // different address does mean a second object.
    EXPECT_NE(p1->GetReference(QStringLiteral("Categoria"), {}, Variant::missing(), vybFalse).get(), first.get());
    // Both temporaries live until the comparison is finished, so an address cannot be reused and
    // the two really are separate objects.
    EXPECT_NE(p1->GetReference(QStringLiteral("Etichette")).get(), p1->GetReference(QStringLiteral("Etichette")).get())
        << "all the elements of a multiple reference are never shared";
}

TEST_P(ReferenceSources, TheElementsOfAMultipleReferenceAreThoseOfTheCurrentRow)
{
    auto p1 = file(QStringLiteral("P1"));
    auto p2 = file(QStringLiteral("P2"));

    EXPECT_EQ(oids(p1->GetReference(QStringLiteral("Etichette"))), QStringList({"1", "2"}));
    EXPECT_EQ(oids(p1->GetReference(QStringLiteral("Etichette"), {}, Variant(QStringLiteral("OID:2")))),
              QStringList{QStringLiteral("2")});
    // Label 3 is not one of P1's two, so asking for it by OID finds nothing, as with category 2 on
    // the single reference.
    EXPECT_TRUE(p1->GetReference(QStringLiteral("Etichette"), {}, Variant(int32_t(3)))->DataEmpty());
    EXPECT_TRUE(p2->GetReference(QStringLiteral("Etichette"))->DataEmpty());
}

TEST_P(ReferenceSources, AReferenceOfAParentTableIsAnsweredByTheParentRow)
{
    // The filter picks a service whose parent row is article 40. Categoria is declared by the
    // parent table, so the request on the service has to climb to that article.
    auto s = source(servizi, servizi->ParentOIDColumnName() + QStringLiteral(" = 40"));
    ASSERT_TRUE(s->RowFirst());

    // The condition 1 = 0 would empty the result if it were passed on to the parent, so a row
    // coming back shows that it was dropped.
    const auto category = s->GetReference(QStringLiteral("Categoria"), {}, Variant::missing(), vybDefault, {},
                                          oqoMissingParam, 0, false, false, QStringLiteral("1 = 0"));

    EXPECT_EQ(oids(category), QStringList{QStringLiteral("5")}) << "article 40's category; the extra WHERE stays behind";
    // The container is a data source on the parent article, not the service the call started from.
    // Code that goes back through the container lands on the articles table.
    ASSERT_TRUE(category->ContainerDataSource());
    EXPECT_EQ(category->ContainerDataSource()->ObjectName(), articoli->ObjectName());
    EXPECT_EQ(category->ContainerDataSource()->RowOID().toLong(), 40);
}

TEST_P(ReferenceSources, ADataPathIsWalkedToItsLastReferenceAndGivesNothingWhenItEndsOnAColumn)
{
    auto lines = source(righe, QStringLiteral("Quantita = 1"), QStringLiteral("Quantita"));
    ASSERT_TRUE(lines->FindRowOID(lines->RowOID()));
    const long article = lines->ColReferenceOID(QStringLiteral("Articolo")).toLong();
    // Taken before the walk, so that a column added to the field list in order to follow the path
    // would show up in the comparison.
    const QString before = lines->SelFields();

    const auto category = lines->GetReference(QStringLiteral("Articolo.Categoria"));

    ASSERT_TRUE(category);
    // Articles run through the five categories in turn, so the expected one is worked out from the
    // article's OID: 23 gives 22 % 5 + 1 = 3, and 40 gives 39 % 5 + 1 = 5.
    EXPECT_EQ(oids(category), QStringList{QString::number((article - 1) % 5 + 1)});
    EXPECT_EQ(lines->SelFields(), before) << "the starting data source reads what it read";
    // The result here is a null pointer, not an empty data source, so callers of a path must test
    // it. A lone column name without a path raises an error instead.
    EXPECT_FALSE(lines->GetReference(QStringLiteral("Articolo.Codice"))) << "a path ending on a column";

    // Through a container: the documents whose lines refer to the article.
    auto a023 = onArticle(QStringLiteral("A023"));
    // The first step goes from the article to the lines that refer to it, the second from those
    // lines to their document.
    const auto documents = a023->GetReference(QStringLiteral("Righe.Documento"));
    ASSERT_TRUE(documents);
    EXPECT_EQ(documents->ObjectName(), documenti->ObjectName());
    EXPECT_EQ(oids(documents), QStringList{QStringLiteral("2")}) << "article 23 is on a line of document 2";
}

TEST_P(ReferenceSources, OrderAndFieldsFollowTheInformationLevelAndTheReferencesDisplayColumns)
{
    auto ds = source(ordini);
    ds->NewRow({{QStringLiteral("Numero"), Variant(int32_t(1))}, {QStringLiteral("Cliente"), Variant(QStringLiteral("C"))},
                {QStringLiteral("Categoria"), Variant(int32_t(2))}});
    // Once saved, the row stays current, and the requests below read its category 2.
    ds->UpdateRow();
    const QString description = categorie->Columns()->Item(QStringLiteral("Descrizione"))->CompleteObjectName();
    const QString code = categorie->Columns()->Item(QStringLiteral("Codice"))->CompleteObjectName();

    // The complete level asks for all columns plus the description and the code by their full
    // names, in that order, and sorts by the description. The simple level further down leaves
    // both fields and order empty.
    const auto complete = ds->GetReference(QStringLiteral("Categoria"), {}, Variant::missing(), vybDefault, {}, oqoComplete);
    EXPECT_EQ(complete->SelFields(), QStringLiteral("*,") + description + QLatin1Char(',') + code);
    EXPECT_EQ(complete->SelOrderBy(), QStringLiteral("Descrizione"));
    EXPECT_EQ(oids(complete), QStringList{QStringLiteral("2")});

    const auto simple = ds->GetReference(QStringLiteral("Categoria"), {}, Variant::missing(), vybDefault, {}, oqoSimple);
    EXPECT_TRUE(simple->SelFields().isEmpty());
    EXPECT_TRUE(simple->SelOrderBy().isEmpty());
    // The final true switches the default order off even at the complete level.
    // SelOrderByDisableDefault() then tells an order left out on purpose from one that was merely
    // not set.
    const auto unordered = ds->GetReference(QStringLiteral("Categoria"), {}, Variant::missing(), vybDefault, {},
                                            oqoComplete, 0, false, true);
    EXPECT_TRUE(unordered->SelOrderBy().isEmpty());
    EXPECT_TRUE(unordered->SelOrderByDisableDefault());
    EXPECT_EQ(ds->GetReferenceSelection(QStringLiteral("Categoria"), {}, vybDefault, {}, 0, oqoSimple)->SelOrderBy(),
              QStringLiteral("Descrizione"))
        << "the list to choose from is ordered whatever the level";

    struct Case {
        const char *reference;
        const char *order;
    };
    // For Listino the result is the Categoria column of Listini itself, not the Descrizione of the
    // category it points at.
    const Case cases[] = {
        {"Categoria", "Descrizione"},  // a plain description column
        {"Gruppo", "Codice"},          // no description: the code
        {"Listino", "Categoria"},      // a mandatory reference leads on to a column
    };
    for (const auto &c : cases) {
        const auto reference = ordini->References()->Item(QString::fromLatin1(c.reference));
        EXPECT_EQ(DSI::GetReferenceDefaultOrderBy(*reference), QString::fromLatin1(c.order)) << c.reference;
    }
    EXPECT_TRUE(DSI::GetReferenceDefaultOrderBy(*ordini->References()->Item(QStringLiteral("Pratica"))).isEmpty())
        << "an optional reference leads to no order";
}

TEST_P(ReferenceSources, TheListToChooseFromIsTheSameOnEveryRowAndAWholeSelectionGivesEveryElementItReferences)
{
    auto both = source(pratiche, {}, QStringLiteral("Codice"));
    ASSERT_TRUE(both->RowFirst());

    const auto list = both->GetReferenceSelection(QStringLiteral("Categoria"));
    EXPECT_TRUE(list->ContainerForSelection());
    EXPECT_EQ(list->ContainerDataSource().get(), both.get());
    EXPECT_EQ(oids(list).size(), 5);
    // The list opened before the move is read again, not a new one, so this also shows that it
    // does not follow its container from row to row.
    both->RowNext();
    EXPECT_EQ(oids(list).size(), 5) << "the current row does not narrow it";

    // P1 points at category 1 and P2 at category 2, so the whole selection gives both, whichever
    // row is current.
    EXPECT_EQ(oids(both->GetReferenceAll(QStringLiteral("Categoria"), QStringLiteral("Codice"))),
              QStringList({"1", "2"}));
    // Both labels come from P1 alone, as P2 has none. A selection holding only P2 therefore gives
    // an empty data source below.
    EXPECT_EQ(oids(both->GetReferenceAll(QStringLiteral("Etichette"), QStringLiteral("Codice"))),
              QStringList({"1", "2"}));
    auto onlyP2 = source(pratiche, QStringLiteral("Codice = 'P2'"));
    EXPECT_TRUE(onlyP2->GetReferenceAll(QStringLiteral("Etichette"))->DataEmpty());
    const auto narrowed = both->GetReferenceAll(QStringLiteral("Categoria"), {}, vybDefault, {}, oqoMissingParam, 0,
                                                false, QStringLiteral("Codice <> 'C1'"));
    // Each condition stands in its own brackets, so an OR inside the caller's text cannot widen
    // the selection. Only the front is compared, and the rest of the generated condition is left
    // open. Category 1 has code C1 and drops out, leaving 2.
    EXPECT_TRUE(narrowed->SelWhere().startsWith(QStringLiteral("(Codice <> 'C1') AND ("))) << narrowed->SelWhere().toStdString();
    EXPECT_EQ(oids(narrowed), QStringList{QStringLiteral("2")});
}

TEST_P(ReferenceSources, ANewReferencedRowIsStartedInTheBoundDataSource)
{
    auto p2 = file(QStringLiteral("P2"));
    const int before = rowsOf(QStringLiteral("Allegati"));

    // The call starts the row and fills in the values given, but the row is still being added. It
    // is UpdateRow() that stores it, and the count is taken after that.
    const auto attachment = p2->NewReferenceRow(QStringLiteral("Allegato"), {{QStringLiteral("Nome"), Variant(QStringLiteral("A9"))}});

    EXPECT_TRUE(attachment->RowAdding());
    EXPECT_EQ(attachment->ContainerDataSource().get(), p2.get());
    EXPECT_EQ(attachment->ColValue(QStringLiteral("Nome")).toString(), QStringLiteral("A9"));
    attachment->UpdateRow();
    EXPECT_EQ(rowsOf(QStringLiteral("Allegati")), before + 1);
}

TEST_P(ReferenceSources, NamesThatAreNoReferenceAreRefusedWithTheTableInTheDetail)
{
    auto p1 = file(QStringLiteral("P1"));
    const int rows = rowsOf(QStringLiteral("Allegati"));
    struct Case {
        const char *what;
        std::function<void()> call;
        const char *name;
    };
    // Codice does exist in the table, but as a column, and it is refused with the same error as a
    // name that does not exist at all.
    const Case cases[] = {
        {"GetReference", [&] { p1->GetReference(QStringLiteral("Nulla")); }, "Nulla"},
        {"a column is no reference", [&] { p1->GetReference(QStringLiteral("Codice")); }, "Codice"},
        {"GetReferenceSelection", [&] { p1->GetReferenceSelection(QStringLiteral("Nulla")); }, "Nulla"},
        {"GetReferenceAll", [&] { p1->GetReferenceAll(QStringLiteral("Nulla")); }, "Nulla"},
        {"NewReferenceRow", [&] { p1->NewReferenceRow(QStringLiteral("Nulla")); }, "Nulla"},
    };
    for (const auto &c : cases) {
        const auto [number, text] = failureOf(c.call);
        EXPECT_EQ(number, kErr + 105) << c.what;
        // The message names the reference asked for and the table the search started from. Only
        // this part is looked for, so other text may surround it.
        EXPECT_TRUE(text.contains(QStringLiteral("Reference [%1] non trovata nella tabella [%2] o nelle tabelle Parent")
                                      .arg(QLatin1String(c.name), pratiche->ObjectName())))
            << c.what << ": " << text.toStdString();
    }
    // A refused call must leave nothing behind: no row of P1 in the middle of a change, and no
    // attachment added by the failed NewReferenceRow().
    EXPECT_FALSE(p1->RowChanging());
    EXPECT_EQ(rowsOf(QStringLiteral("Allegati")), rows);
}

TEST_P(ReferenceSources, ANewRowsRequiredEmptyColumnsReceiveTheInitialValuesOfTheirType)
{
    // Initial values belong to the table definition, with one for numbers and one for texts. Only
    // the numeric one is set here, so Cliente stays null although it is required.
    ordini->SetInitialNumericFieldsValue(Variant(int32_t(0)));
    auto ds = source(ordini);
    ds->NewRow({{QStringLiteral("Numero"), Variant(int32_t(7))}});
    EXPECT_EQ(ds->ColValue(QStringLiteral("Numero")).toLong(), 7) << "a value given is kept";
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Cliente")).isNull()) << "no initial text";
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Sconto")).isNull()) << "an optional column is left alone";
    // The unfinished row is dropped before the next one is started on the same data source.
    ds->CancelRow();

    // Set while the data source is already open, and the next new row still receives it. The
    // numeric 0 set earlier remains in force, which is why Numero is 0 this time.
    ordini->SetInitialTextFieldsValue(Variant(QString()));
    ds->NewRow();
    EXPECT_EQ(ds->ColValue(QStringLiteral("Numero")).toLong(), 0);
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Cliente")).isString()) << "the empty text is a value";
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Nota")).isNull());

    ds->CancelRow();

    // A Variant without a value withdraws the initial value, so that even required columns start
    // out null.
    ordini->SetInitialNumericFieldsValue(Variant());
    ordini->SetInitialTextFieldsValue(Variant());
    ds->NewRow();
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Numero")).isNull()) << "no initial values, nothing filled";
    // Fills the row already started. The 5 reaches only Numero: Cliente is a text and no text
    // value was given, and Sconto is optional.
    ds->InitializeEmptyColValues(Variant(int32_t(5)));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Numero")).toLong(), 5) << "a value given stands for the table's";
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Cliente")).isNull());
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Sconto")).isNull());
    ds->CancelRow();
}

// Runs every test above once for each entry of kEngines, with engineName supplying the suffix of
// the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ReferenceSources, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
