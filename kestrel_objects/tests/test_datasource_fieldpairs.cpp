// Rows filled from field/value pairs over a real archive: columns written
// only when their value changes, references set from OIDs and codes,
// elements added to lists, names of the caller's own left alone, and pairs
// addressed to a container row ("Pratiche.Principale.Codice") that find the
// container row by its unique index, or make it, and link this row to it.

#include "datasource_references_fixture.h"

using com::Variant;
using kotest::failureOf;

namespace {

class FieldPairs : public kotest::ReferencesArchive {
protected:
    /// The label of that code, current in a data source of its own.
    std::shared_ptr<clsDataSource> label(const QString &code)
    {
        auto ds = source(etichette, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ds->setDataCacheable(false);
        EXPECT_TRUE(ds->RowFirst()) << code.toStdString();
        return ds;
    }
    Variant stored(const QString &column, const QString &code)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Pratiche WHERE Codice = '%2'").arg(column, code));
    }
};

} // namespace

TEST_P(FieldPairs, EachPairWritesOnlyWhatChanges)
{
    struct Case {
        const char *what;
        clsDataSource::FieldValues pairs;
        bool changed;
        QString column;  // the column of P2 to look at, empty for none
        QString after;
    };
    const QString principale = link(QStringLiteral("Principale"));
    const Case cases[] = {
        {"the same value", {{QStringLiteral("Codice"), Variant(QStringLiteral("P2"))}}, false, QStringLiteral("Codice"),
         QStringLiteral("P2")},
        {"an empty column", {{QStringLiteral("Gruppo"), Variant(QStringLiteral("G5"))}}, true, QStringLiteral("Gruppo"),
         QStringLiteral("G5")},
        {"an OID text is written without its prefix", {{QStringLiteral("Gruppo"), Variant(QStringLiteral("OID:77"))}},
         true, QStringLiteral("Gruppo"), QStringLiteral("77")},
        {"a name of the caller's own", {{QStringLiteral("Ignota"), Variant(int32_t(5))}}, false, {}, {}},
        {"Empty leaves the column alone", {{QStringLiteral("Gruppo"), Variant()}}, false, QStringLiteral("Gruppo"),
         QStringLiteral("77")},
        {"a single reference", {{QStringLiteral("Principale"), Variant(int32_t(3))}}, true, principale,
         QStringLiteral("3")},
        {"the element it holds already", {{QStringLiteral("Principale"), Variant(int32_t(3))}}, false, principale,
         QStringLiteral("3")},
        {"a code", {{QStringLiteral("Principale"), Variant(QStringLiteral("CODE:E2"))}}, true, principale,
         QStringLiteral("2")},
        {"an element of a list", {{QStringLiteral("Etichette"), Variant(int32_t(4))}}, true, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto p2 = file(QStringLiteral("P2"));
        EXPECT_EQ(p2->SetMatchFieldsRow(c.pairs), c.changed);
        if (p2->RowChanging()) p2->UpdateRow();
        if (!c.column.isEmpty()) {
            EXPECT_EQ(stored(c.column, QStringLiteral("P2")).toString(), c.after);
        }
    }
    EXPECT_EQ(linksOf(2), list({4}));
}

TEST_P(FieldPairs, NamesTheTableDoesNotKnowChangeNothingAndTheOthersApply)
{
    // Names the table does not know are the caller's own: they are passed
    // over, the pairs around them still apply and the row stays sound.
    auto p2 = file(QStringLiteral("P2"));
    EXPECT_TRUE(p2->SetMatchFieldsRow({{QStringLiteral("Ignota"), Variant(int32_t(5))},
                                       {QStringLiteral("Gruppo"), Variant(QStringLiteral("G5"))},
                                       {QStringLiteral("gruppo_"), Variant(QStringLiteral("X"))},
                                       {QStringLiteral("Principale"), Variant(int32_t(3))},
                                       {QStringLiteral("Sconosciuta.Principale.Codice"), Variant(QStringLiteral("P1"))}}));
    EXPECT_FALSE(p2->RowInvalid());
    if (p2->RowChanging()) p2->UpdateRow();
    EXPECT_EQ(stored(QStringLiteral("Gruppo"), QStringLiteral("P2")).toString(), QStringLiteral("G5"));
    EXPECT_EQ(stored(link(QStringLiteral("Principale")), QStringLiteral("P2")).toLong(), 3);
    EXPECT_EQ(stored(QStringLiteral("Gruppo"), QStringLiteral("P1")).toString(), QStringLiteral("G1"));
    EXPECT_EQ(rowsOf(QStringLiteral("Pratiche")), 2);

    // A new row given one is written with the others.
    auto ds = source(pratiche);
    ds->OpenData();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P9"))}, {QStringLiteral("Ignota"), Variant(int32_t(5))}});
    EXPECT_FALSE(ds->RowInvalid());
    ds->UpdateRow();
    EXPECT_EQ(rowsOf(QStringLiteral("Pratiche")), 3);
    EXPECT_TRUE(stored(QStringLiteral("Gruppo"), QStringLiteral("P9")).isNullish());
}

TEST_P(FieldPairs, ContainerPairsFindOrMakeTheContainerRow)
{
    // An existing file by its code: the label becomes its main label.
    auto e5 = label(QStringLiteral("E5"));
    e5->SetMatchFieldsRow({{QStringLiteral("Pratiche.Principale.Codice"), Variant(QStringLiteral("P2"))}});
    EXPECT_EQ(stored(link(QStringLiteral("Principale")), QStringLiteral("P2")).toLong(), 5);

    // A file that is not there is made, with the label as its main label.
    e5->SetMatchFieldsRow({{QStringLiteral("Pratiche.Principale.Codice"), Variant(QStringLiteral("P7"))}});
    EXPECT_EQ(stored(link(QStringLiteral("Principale")), QStringLiteral("P7")).toLong(), 5);
    EXPECT_EQ(rowsOf(QStringLiteral("Pratiche")), 3);

    // A list: the label joins the file's labels.
    e5->SetMatchFieldsRow({{QStringLiteral("Pratiche.Etichette.Codice"), Variant(QStringLiteral("P1"))}});
    EXPECT_EQ(linksOf(1), list({1, 2, 5}));

    // The file that holds the label already takes the other values, in one
    // cycle with its code; a second container is a second cycle.
    auto e1 = label(QStringLiteral("E1"));
    e1->SetMatchFieldsRow({{QStringLiteral("Pratiche.Principale.Codice"), Variant(QStringLiteral("P1"))},
                           {QStringLiteral("Descrizione"), Variant(QStringLiteral("Scarlatta"))},
                           {QStringLiteral("Pratiche.Principale.Gruppo"), Variant(QStringLiteral("G9"))},
                           {QStringLiteral("Pratiche.Etichette.Codice"), Variant(QStringLiteral("P2"))}});
    if (e1->RowChanging()) e1->UpdateRow();
    EXPECT_EQ(stored(QStringLiteral("Gruppo"), QStringLiteral("P1")).toString(), QStringLiteral("G9"));
    EXPECT_EQ(stored(link(QStringLiteral("Principale")), QStringLiteral("P1")).toLong(), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("Pratiche")), 3) << "no file made for a file found";
    EXPECT_EQ(linksOf(2), list({1}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Etichette WHERE Codice = 'E1'")).toString(),
              QStringLiteral("Scarlatta"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldPairs, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
