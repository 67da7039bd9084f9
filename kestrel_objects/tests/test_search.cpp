// Searches over a real archive: criteria added and updated, values taken in
// the fields' types, the WHERE, filter and search texts run against the rows
// on each engine, and the criteria a local filter cannot express.

#include "datasource_fixture.h"

#include "datasource/clsSearch.h"
#include "definitions/clsDefColumn.h"
#include "util/modGlobal_errors.h"

using com::Variant;
using kotest::DataSourceArchive;

namespace {

// Builds searches over 300 stored articles and checks both their texts and the rows those texts
// select. A search made by the table hands its QueryString to selected(), which runs it as a
// WHERE. FilterString or SearchString goes to a data source whose rows are already open. The
// expected counts follow from the regular data: the code is A plus a three-digit number n, the
// price is n and the quantity n % 7.
class Searches : public DataSourceArchive {
protected:
    int32_t selected(const QString &where) { return articlesWhere(where); }
    /// The articles a local filter shows.
    int32_t filtered(const QString &filter)
    {
        // The rows are opened before the filter is set, so RowCount gives what the filter leaves
        // of all the articles and not the result of a narrower query.
        auto ds = source(articoli);
        ds->OpenData();
        ds->setFilter(filter);
        return ds->RowCount();
    }
};

} // namespace

TEST_P(Searches, EveryKindSelectsTheSameRowsAsAQueryAndAsALocalFilter)
{
    // Descriptions run "Articolo 300" (A001) down to "Articolo 1" (A300); prices 1..300.
    struct Case {
        const char *field;
        Variant value;
        Kestrel_MatchCriteria kind;
        // A missing end leaves omcMatchFromTo open at the top: from 291 it selects 291 to 300, 10
        // rows.
        Variant to;
        int rows;
    };
    // The text "lo 29" is split into words that must both be found: 29, 129, 229 and 290 to 299
    // contain "29", hence 13 rows, where the whole phrase would give 11. Nine codes start with
    // A00, which leaves 300 - 9 = 291 for the negated kind.
    const Case cases[] = {
        {"Prezzo", Variant(10.0), omcMatchEqual, Variant::missing(), 1},
        {"Prezzo", Variant(10.0), omcMatchNotEqual, Variant::missing(), 299},
        {"Prezzo", Variant(290.0), omcMatchGreater, Variant::missing(), 10},
        {"Prezzo", Variant(10.0), omcMatchLessOrEqual, Variant::missing(), 10},
        {"Prezzo", Variant(11.0), omcMatchFromTo, Variant(20.0), 10},
        {"Prezzo", Variant(291.0), omcMatchFromTo, Variant::missing(), 10},
        {"Codice", Variant(QStringLiteral("A29")), omcStrMatchInitial, Variant::missing(), 10},
        {"Descrizione", Variant(QStringLiteral("lo 29")), omcStrMatchInternal, Variant::missing(), 13},
        {"Codice", Variant(QStringLiteral("A00")), omcStrNotMatchInitial, Variant::missing(), 291},
    };
    for (const Case &c : cases) {
        auto search = articoli->NewSearchEx(cn->ProviderType());
        search->Add(QString::fromLatin1(c.field), c.value, c.kind, c.to);
        const QString where = search->QueryString();
        EXPECT_EQ(selected(where), c.rows) << c.field << " " << int(c.kind) << ": " << where.toStdString();
        // These two kinds are run through the WHERE alone. The negated one is reported by
        // UnsupportedFilterString, as TextsTakeTheFormTheyAreAskedFor shows.
        if (c.kind == omcStrNotMatchInitial || c.kind == omcStrMatchInternal) continue;
        const QString filter = search->FilterString();
        EXPECT_EQ(filtered(filter), c.rows) << c.field << " " << int(c.kind) << ": " << filter.toStdString();
    }
}

TEST_P(Searches, CriteriaAreKeptOnePerFieldAndJoinedWithTheExtendedWhere)
{
    auto search = articoli->NewSearchEx(cn->ProviderType());
    search->Add(QStringLiteral("Prezzo"), Variant(5.0), omcMatchFromTo, Variant(50.0));
    // Field names compare without case, so this updates the first criterion instead of adding a
    // second. Leaving out the upper value drops the earlier 50, and prices 40 to 300 give 261
    // rows.
    search->Add(QStringLiteral("prezzo"), Variant(40.0), omcMatchFromTo);
    ASSERT_EQ(search->Count(), 1);
    EXPECT_EQ(search->Item(Variant(int32_t(1)))->FieldName(), QStringLiteral("Prezzo")) << "named as first written";
    EXPECT_TRUE(search->Item(Variant(QStringLiteral("PREZZO")))->ValueTo().isNullish()) << "the upper value went";
    EXPECT_EQ(selected(search->QueryString()), 261) << "a range without its end runs to the last row";

    search->Add(QStringLiteral("Quantita"), Variant(int32_t(0)));
    search->setExtWhere(QStringLiteral("Prezzo < 100"));
    const QString where = search->QueryString();
    EXPECT_TRUE(where.endsWith(QStringLiteral(" AND (Prezzo < 100)"))) << where.toStdString();
    // Prices 40..99 whose quantity (i % 7) is 0: 42, 49, ..., 98.
    EXPECT_EQ(selected(where), 9);

    search->Delete(Variant(QStringLiteral("Prezzo")));
    // Positions count from 1 and close up after a deletion: with Prezzo gone, Quantita is number
    // 1. The extended WHERE then stands alone, without a leading AND.
    search->Delete(Variant(int32_t(1)));
    EXPECT_EQ(search->QueryString(), QStringLiteral("(Prezzo < 100)"));
    search->setNeededNames(QStringLiteral("A,b"));
    search->Add(QStringLiteral("Codice"), Variant(QStringLiteral("A001")));
    EXPECT_EQ(search->GetSelectedNames(), QStringLiteral("A,b,Codice"));
    // Clear also empties the extended WHERE and the needed names, so a search used again must be
    // given both anew.
    search->Clear();
    EXPECT_EQ(search->Count(), 0);
    EXPECT_EQ(search->QueryString(), QString());
    EXPECT_EQ(search->NeededNames(), QString());
}

TEST_P(Searches, ValuesAreTakenInTheFieldsTypes)
{
    auto search = articoli->NewSearchEx(cn->ProviderType());
    // The comma is read as the decimal separator. Text that is no number becomes Null without
    // raising an error.
    const auto price = search->Add(QStringLiteral("Prezzo"), Variant(QStringLiteral("12,5")));
    EXPECT_EQ(price->Value().toDouble(), 12.5);
    price->setValue(Variant(QStringLiteral("dodici")));
    EXPECT_TRUE(price->Value().isNull());

    // What an unset value reads as depends on the field: Null for Quantita, the empty text for
    // Codice. The empty text still tests IS NULL in the query.
    const auto code = search->Add(QStringLiteral("Codice"), Variant());
    EXPECT_TRUE(code->Value().isString()) << "an unset required text reads as the empty text";
    EXPECT_TRUE(search->Add(QStringLiteral("Quantita"), Variant())->Value().isNull());
    EXPECT_TRUE(code->QueryString().contains(QStringLiteral("IS NULL"))) << code->QueryString().toStdString();
    EXPECT_EQ(search->ColField(Variant(int32_t(2)))->Name(), QStringLiteral("Codice"));
}

TEST_P(Searches, TextsTakeTheFormTheyAreAskedFor)
{
    auto search = articoli->NewSearch(false, nullptr);
    // Commas and repeated spaces both separate words, and a repeated word counts once: this leaves
    // lo and 29, with one LIKE each.
    const auto words = search->Add(QStringLiteral("Descrizione"), Variant(QStringLiteral("lo,  29 lo")),
                                   omcStrMatchInternal);
    const QString sql = words->QueryString();
    EXPECT_EQ(sql.count(QStringLiteral("LIKE"), Qt::CaseInsensitive), 2) << sql.toStdString();
    EXPECT_TRUE(sql.startsWith(QLatin1Char('('))) << sql.toStdString();
    EXPECT_TRUE(words->SearchString().contains(QLatin1Char('*'))) << "the local form by default";
    EXPECT_TRUE(words->SearchString(vybFalse).contains(QLatin1Char('%')));
    EXPECT_EQ(search->UnsupportedFilterString(), QString());

    // Only the criterion that the local filter cannot apply is returned, so the words on
    // Descrizione stay out of the text.
    search->Add(QStringLiteral("Codice"), Variant(QStringLiteral("A1")), omcStrNotMatchInitial);
    const QString unsupported = search->UnsupportedFilterString();
    EXPECT_TRUE(unsupported.contains(QStringLiteral("IS NULL"))) << unsupported.toStdString();
    EXPECT_FALSE(unsupported.contains(QStringLiteral("Descrizione")));
}

TEST_P(Searches, AFieldNobodyKnowsIsRefusedAndAFilterSearchesTheOpenRows)
{
    auto search = articoli->NewSearchEx(cn->ProviderType());
    const com::ComError e = raisedError([&] { search->Add(QStringLiteral("Colore"), Variant(QStringLiteral("rosso"))); });
    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Elemento [Colore] non presente nella tabella Articoli o nelle Parent")))
        << e.description().toStdString();
    EXPECT_EQ(search->Count(), 0);

    auto ds = source(articoli, QStringLiteral("Prezzo <= 20"));
    ds->OpenData();
    // A filter made by the data source looks names up in the source's own fields, which is why the
    // unknown field below gets another message than the table's. Codes A010 to A019 are among the
    // open rows, so 10 remain.
    auto filter = ds->NewFilter();
    EXPECT_TRUE(filter->ForADOLocal());
    EXPECT_EQ(filter->UseDataSourceFields(), ds);
    filter->Add(QStringLiteral("Codice"), Variant(QStringLiteral("A01")), omcStrMatchInitial);
    ds->setFilter(filter->SearchString());
    EXPECT_EQ(ds->RowCount(), 10) << filter->SearchString().toStdString();
    const com::ComError missing = raisedError([&] { filter->Add(QStringLiteral("Colore"), Variant()); });
    EXPECT_TRUE(missing.description().contains(QStringLiteral("Elemento [Colore] non presente nei dati")))
        << missing.description().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, Searches, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
