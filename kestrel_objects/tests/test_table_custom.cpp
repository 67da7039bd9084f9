// Segmented custom values: a composed value split over its segments, the
// template of an empty value, and the segments written back into a row.

#include "query_fixture.h"

#include "datasource/clsDataSource.h"
#include "table/clsTableInternal_p.h"
#include "util/modGlobal_errors.h"

using namespace querytest;

namespace {

// Two segments of one column, characters 1 to 3 and 4 to 5 of Codice, joined by a literal dash.
// The dash belongs to the composed value only: "ABC-12" splits into "ABC" and "12", and the column
// itself holds "ABC12".
const QString kCode = QStringLiteral("MID(Codice,1,3) & '-' & MID(Codice,4,2)");

// Splits and composes without touching a row: the write flag is fixed to false and no data source
// is passed. A caller that wants the parts back gives both the column names and the list that
// receives their values.
QString evaluate(const clsTable &t, const QString &definition, const com::Variant &value, bool pad,
                 const QStringList *fields = nullptr, QStringList *values = nullptr)
{
    return clsTableInternal::EvaluateCustomFieldValue(t, definition, value, pad, false, fields, values, nullptr);
}

} // namespace

TEST(CustomFieldValues, SplittingComposingAndTheEmptyTemplate)
{
    auto db = queryDatabase();
    const auto articoli = db->Tables()->Item(com::Variant(QStringLiteral("Articoli")));
    // Written in lower case although the definition says "Codice": the value still comes back, so
    // column names are matched regardless of case.
    const QStringList fields{QStringLiteral("codice")};
    QStringList values;

    EXPECT_EQ(evaluate(*articoli, kCode, com::Variant(QStringLiteral("ABC-12")), false, &fields, &values),
              QStringLiteral("ABC-12"));
    // A later segment of the same column overwrites what an earlier one gave.
    EXPECT_EQ(values, QStringList{QStringLiteral("12")});

    const QString slash = QStringLiteral("MID(Codice,1,3) & '/' & MID(Descrizione,1,3)");
    // With padding each empty segment is filled with blanks to its width, three on either side of
    // the slash; without it only the literal is left.
    EXPECT_EQ(evaluate(*articoli, slash, com::Variant(QString()), true), QStringLiteral("   /   "));
    EXPECT_EQ(evaluate(*articoli, slash, com::Variant(QString()), false), QStringLiteral("/"));
    // A closing negative number keeps its sign.
    EXPECT_EQ(evaluate(*articoli, QStringLiteral("MID(Codice,1,2) & MID(Codice,3,4)"),
                       com::Variant(QStringLiteral("AB-1234")), false),
              QStringLiteral("AB-1234"));

    const com::ComError e = raisedError([&] { evaluate(*articoli, QStringLiteral("Manca & '-'"), com::Variant(), false); });
    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Errore di identificazione Campo personalizzato [Manca & '-']")))
        << e.description().toStdString();
}

class CustomFieldWrite : public QueryArchive {};

TEST_P(CustomFieldWrite, SegmentsAreWrittenIntoTheirColumn)
{
    const auto ds = table("Articoli")->GetDataSource(cn, QStringLiteral("Codice='A1'"));
    ASSERT_FALSE(ds->DataEmpty());

    // Here the write flag is true and the row's data source is given. Both segments go into
    // Codice, "ABC" from position 1 and "12" from position 4, so the second must not wipe out the
    // first. The row is not saved: the check below reads the value pending in the data source.
    clsTableInternal::EvaluateCustomFieldValue(*table("Articoli"), kCode, com::Variant(QStringLiteral("ABC-12")), false,
                                               true, nullptr, nullptr, ds.get());

    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("ABC12"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomFieldWrite, ::testing::ValuesIn(kEngines), engineName);
