// The rows that share a row's key: index and field criteria with values from
// the current row or from name/value pairs, the data sources opened on them
// and the existence tests, run on each engine.

#include "datasource_fixture.h"

#include "util/modGlobal_errors.h"

using com::Variant;
using kotest::DataSourceArchive;

namespace {

class DataSourceKeys : public DataSourceArchive {
protected:
    // Runs the criteria against the articles and counts the matches, so the tests judge a criteria
    // text by the rows it finds and not just by its wording.
    int32_t rowsOf(const QString &where) { return articlesWhere(where); }
    /// The unique index the articles declare on their code.
    QString codeIndex() const { return articoli->Indexes()->GetFirstUniqueIndex()->Name(); }
    // Packs names and values, in turn, into one array inside a Variant, the form in which the
    // criteria methods receive them.
    static Variant pairs(std::vector<Variant> values) { return Variant(com::SafeArray::fromList(std::move(values))); }
};

} // namespace

// The current row stays on A005 throughout, so a criteria text that mentions A005 took its value
// from the row, and one that mentions A010 took it from the pairs.
TEST_P(DataSourceKeys, IndexAndFieldCriteriaTakeTheirValuesFromTheRowOrFromThePairs)
{
    auto ds = onArticle(QStringLiteral("A005"));
    const QString byRow = ds->GetIndexQueryCriteria(codeIndex(), true, true, false, omcMatchEqual);
    EXPECT_TRUE(byRow.contains(QStringLiteral("'A005'"))) << byRow.toStdString();
    EXPECT_EQ(rowsOf(byRow), 1);

    const Variant flat = pairs({Variant(QStringLiteral("Codice")), Variant(QStringLiteral("A010"))});
    // The third argument is now false, which turns the row off as a source of values; the pair
    // supplies the code instead.
    const QString byPairs = ds->GetIndexQueryCriteria(codeIndex(), true, false, false, omcMatchEqual, flat);
    EXPECT_TRUE(byPairs.contains(QStringLiteral("'A010'"))) << byPairs.toStdString();
    EXPECT_EQ(ds->GetIndexQueryCriteria(codeIndex(), true, false, false, omcMatchEqual, pairs({flat})),
              byPairs)
        << "a list forwarded whole as the only item is that list";
    EXPECT_EQ(rowsOf(byPairs), 1);

    // Neither row nor pairs are given. The current code must not slip in as a fallback.
    const QString noValues = ds->GetIndexQueryCriteria(codeIndex(), true, false, false, omcMatchEqual);
    EXPECT_FALSE(noValues.contains(QStringLiteral("A005"))) << "without the row the index has no value";

    const QString fields =
        ds->GetFieldsQueryCriteria(QStringLiteral("Quantita,Prezzo"), true, true, false, omcMatchEqual, false);
    // Quantity alone is shared by many articles, so a single match shows that both fields ended up
    // in the criteria.
    EXPECT_EQ(rowsOf(fields), 1) << fields.toStdString();
    const QString local =
        ds->GetFieldsQueryCriteria(QStringLiteral("Codice,Prezzo"), false, true, false, omcMatchEqual, true);
    auto all = source(articoli);
    // The last argument asked for the local form, which is tried here as a filter on an open list
    // of articles instead of as a selection in the database.
    all->setFilter(local);
    EXPECT_EQ(all->RowCount(), 1) << local.toStdString();
    EXPECT_EQ(all->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A005"));

    const QString shortNames = ds->GetFirstUniqueIndexQueryCriteriaEx(true, false, false, true, true);
    EXPECT_FALSE(shortNames.contains(QStringLiteral("Articoli."))) << "a local filter names the fields alone";
    EXPECT_TRUE(ds->GetFirstUniqueIndexQueryCriteria().contains(QStringLiteral("Articoli.")));
    EXPECT_EQ(rowsOf(ds->GetUniqueIndexesQueryCriteria()), 1);
}

TEST_P(DataSourceKeys, SameKeyDataSourcesAndExistenceTestsOpenAtMostWhatTheyNeed)
{
    auto ds = onArticle(QStringLiteral("A020"));
    const auto same = ds->GetSameIndexDataSource(codeIndex(), 0, true);
    EXPECT_EQ(same->RowCount(true), 1);
    EXPECT_EQ(same->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A020"));
    EXPECT_TRUE(same->ReadOnly());
    EXPECT_EQ(ds->GetSameIndexDataSource()->RowCount(true), 1) << "every unique index when none is named";

    // Quantita is i % 7: 43 of the 300 articles share A020's.
    const auto sameQuantity = ds->GetSameFieldsDataSource(QStringLiteral("Quantita"));
    // The numbers run from 1 to 300 and 300 = 42 * 7 + 6, so remainders 1 to 6 occur 43 times and
    // 0 occurs 42 times. A020 has 20 % 7 = 6, hence 43, its own row included.
    EXPECT_EQ(sameQuantity->RowCount(true), 43);
    // The second argument caps the rows: 5 of the 43 are read.
    EXPECT_EQ(ds->GetSameFieldsDataSource(QStringLiteral("Quantita"), 5)->RowCount(true), 5);
    EXPECT_TRUE(ds->TestRowExistence(QStringLiteral("Quantita")));

    // From here the tests read the values typed into a row that is never written. The code is
    // first one that exists and then one that does not, and CancelRow discards the row at the end.
    ds->NewRow();
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("A003")));
    EXPECT_TRUE(ds->TestRowAddingExistence()) << "the code is taken";
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("Z999")));
    EXPECT_FALSE(ds->TestRowAddingExistence(codeIndex()));
    // Quantities are remainders of 7 and so never exceed 6; 999 cannot be in the table.
    ds->setColValue(QStringLiteral("Quantita"), Variant(int32_t(999)));
    EXPECT_FALSE(ds->TestRowExistence(QStringLiteral("Quantita")));
    ds->CancelRow();

    auto document = source(documenti, QStringLiteral("Numero = 1"));
    document->OpenData();
    EXPECT_FALSE(document->TestRowAddingExistence()) << "the key the library gives is never taken";
}

// The lookup fails before the data source is disturbed: afterwards it still has its single row and
// stands on A030.
TEST_P(DataSourceKeys, AnUnknownIndexIsRefusedWithItsNameAndTheDataSourceStaysAsItWas)
{
    auto ds = onArticle(QStringLiteral("A030"));
    const com::ComError e = raisedError([&] { ds->GetSameIndexDataSource(QStringLiteral("Colore")); });
    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(e.description().contains(
        QStringLiteral("L'indice [Colore] non e' stato trovato nella tabella [Articoli] o nelle Parent")))
        << e.description().toStdString();
    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A030"));
    EXPECT_EQ(ds->RowCount(), 1);
}

// The flag decides how the same warning comes out: false returns it as text, true raises it as an
// error with the method's name in front. It needs both conditions, closed data and no selection,
// so the two cases at the end remove one at a time and get an empty text.
TEST_P(DataSourceKeys, AClosedDataSourceWithoutSelectionIsWarnedOfReadingTheWholeTable)
{
    auto ds = source(articoli);
    const QString warning = clsDataSourceInternal::GetUniqueFieldsQueryCriteria(*ds, false);
    EXPECT_TRUE(warning.startsWith(QStringLiteral("dati chiusi senza filtro (SelWhere)")));
    const com::ComError e = raisedError([&] { clsDataSourceInternal::GetUniqueFieldsQueryCriteria(*ds, true); });
    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrCustomError);
    EXPECT_TRUE(e.description().contains(QStringLiteral("clsDataSource.GetUniqueFieldsQueryCriteria: dati chiusi")));

    ds->setSelWhere(QStringLiteral("Prezzo < 3"));
    EXPECT_EQ(clsDataSourceInternal::GetUniqueFieldsQueryCriteria(*ds, true), QString());
    // The selection is cleared again so that the opened data alone accounts for the missing
    // warning.
    ds->setSelWhere({});
    ds->OpenData();
    EXPECT_EQ(clsDataSourceInternal::GetUniqueFieldsQueryCriteria(*ds, true), QString());
}

TEST_P(DataSourceKeys, AValueTheDataSourceCannotReadEndsTheCriteria)
{
    // No article has this code, so the data source is open but has no current row to read from.
    auto ds = source(articoli, QStringLiteral("Codice = 'nessuno'"));
    ds->OpenData();
    ASSERT_TRUE(ds->RowInvalid());

    const auto [number, text] = kotest::failureOf([&] {
        // The empty pairs leave the data source as the only source for the code. The failed
        // reading must stop the method; going on with an empty value would give criteria that look
        // valid and match the wrong rows.
        articoli->GetFieldsQueryCriteria(QStringLiteral("Codice"), false, ds, false, false, omcMatchEqual, false,
                                         false, kind, pairs({}));
    });

    EXPECT_EQ(number, modGlobal::kErrorBase + krxrGetFieldValueError) << "not a criterion on an empty code";
    EXPECT_TRUE(text.contains(QStringLiteral("[Articoli.Codice]"))) << text.toStdString();
    // The same data source without a row, but now the pair covers the one field asked for, so the
    // criteria can be completed.
    EXPECT_EQ(articoli->GetFieldsQueryCriteria(QStringLiteral("Codice"), false, ds, false, false, omcMatchEqual,
                                               false, false, kind, pairs({Variant(QStringLiteral("Codice")),
                                                                          Variant(QStringLiteral("A001"))})),
              QStringLiteral("Codice='A001'"))
        << "a value given in the pairs reads nothing";
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceKeys, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
