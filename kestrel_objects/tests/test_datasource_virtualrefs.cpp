// A multiple reference whose referenced rows carry the link themselves (the
// labels of a file's group carry the group): the link table that is the
// referenced table read through its links, the reference's rows and link
// rows of the current row, and its elements set and removed by writing the
// link into the referenced rows, undone with the row's cancel.

#include "datasource_references_fixture.h"

#include "connection/clsConnection.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"

#include <QTemporaryDir>

using com::Variant;
using kotest::failureOf;

namespace {

// Tests, on each database engine, a multiple reference that has no link table of its own: a label
// belongs to a file because its Gruppo equals the file's. The helpers read labels straight from
// the database or walk a data source, so a test can compare what the library reports with what is
// stored. The tests rest on the fixture's rows: file P1 has group G1, P2 has none, E1 and E2 carry
// G1 and E3 carries G2. Since a label holds one group, adding it to a file takes it from the group
// that had it.
class GroupedLabels : public kotest::ReferencesArchive {
protected:
    std::shared_ptr<clsDefReference> grouped() const
    {
        return pratiche->References()->Item(QStringLiteral("Raggruppate"));
    }
    /// The labels of a group, as the database holds them.
    QStringList labelsOf(const QString &group)
    {
        // The group goes into the SQL text as it is, so pass only plain codes without quotes. The
        // ORDER BY matters because callers compare whole lists, order included.
        return column(QStringLiteral("SELECT Codice FROM Etichette WHERE Gruppo = '%1' ORDER BY Codice").arg(group));
    }
    /// The codes of the rows a data source reads, in order.
    static QStringList codesOf(clsDataSource &ds)
    {
        QStringList codes;
        // DataEmpty is tested before RowFirst, so an empty source gives an empty list. The walk
        // moves the source's current row, so a caller that needs a position must set it again
        // afterwards.
        for (bool more = !ds.DataEmpty() && ds.RowFirst(); more; more = ds.RowNext())
            codes << ds.ColValue(Variant(QStringLiteral("Codice"))).toString();
        return codes;
    }
    // The same walk for a column named by the caller, needed for link columns whose names are
    // known only at run time.
    static QStringList valuesOf(clsDataSource &ds, const QString &name)
    {
        QStringList values;
        for (bool more = !ds.DataEmpty() && ds.RowFirst(); more; more = ds.RowNext())
            values << ds.ColValue(Variant(name)).toString();
        return values;
    }
};

} // namespace

// ------------------------------------------------------------------ reading

TEST_P(GroupedLabels, TheLinkTableIsTheReferencedTableReadThroughItsLinks)
{
    const auto cross = grouped()->CrossReferenceTable();
    ASSERT_TRUE(cross->VirtualTable());
    // The link column names are asked of the two table references rather than written out. The
    // container link holds a group code such as G1, the element link a label's OID such as 2.
    const QString containerLink = cross->ContainerTableReference()->UniqueContainerRefOIDColName(false);
    const QString elementLink = cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false);

    // Every label is a link row: its key is its own, its links its group and its OID.
    auto all = clsDataSourceInternal::New();
    clsDataSourceInternal::Define(*all, cross, cn, oqoComplete, false, false, {}, true, false, {}, true);
    // The order is set before the first read, so the values can be compared as 1 to 5. No group is
    // selected here, so labels without a group are listed too.
    all->setSelOrderBy(elementLink);
    EXPECT_EQ(valuesOf(*all, elementLink), list({1, 2, 3, 4, 5}));
    // Duplicates are dropped before counting: two link rows sharing a key would leave fewer than
    // 5.
    QStringList keys;
    for (bool more = all->RowFirst(); more; more = all->RowNext()) keys << all->RowOID().toString();
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), 5) << keys.join(QLatin1Char(' ')).toStdString();

    // A selection by the container's link reads the group's labels.
    auto g1 = source(cross, containerLink + QStringLiteral(" = 'G1'"), elementLink);
    EXPECT_EQ(valuesOf(*g1, elementLink), list({1, 2}));

    // The link rows of a file: only the two links, selected by its group.
    auto p1 = file(QStringLiteral("P1"));
    // The selection comes from P1's current row: its group G1 gives the link rows of labels 1 and
    // 2. Passing an element's OID narrows this further: 2 leaves one row, while 3 leaves none
    // because E3 carries G2.
    auto links = p1->GetCrossReference(Variant(QStringLiteral("Raggruppate")));
    EXPECT_TRUE(links->ReadOnly());
    links->setSelOrderBy(elementLink);
    EXPECT_EQ(valuesOf(*links, containerLink), QStringList({QStringLiteral("G1"), QStringLiteral("G1")}));
    EXPECT_EQ(valuesOf(*links, elementLink), list({1, 2}));
    EXPECT_EQ(valuesOf(*p1->GetCrossReference(Variant(QStringLiteral("Raggruppate")), Variant(int32_t(2))),
                       elementLink),
              list({2}));
    EXPECT_TRUE(p1->GetCrossReference(Variant(QStringLiteral("Raggruppate")), Variant(int32_t(3)))->DataEmpty());
    EXPECT_TRUE(file(QStringLiteral("P2"))->GetCrossReference(Variant(QStringLiteral("Raggruppate")))->DataEmpty())
        << "a file without group has no link rows, not the labels without group";
}

TEST_P(GroupedLabels, TheReferenceReadsTheGroupsLabels)
{
    auto p1 = file(QStringLiteral("P1"));
    EXPECT_EQ(codesOf(*p1->GetReference(QStringLiteral("Raggruppate"), QStringLiteral("Codice"))),
              QStringList({QStringLiteral("E1"), QStringLiteral("E2")}));
    // Asking by OID still applies the file's own group: 2 is found, but 3 is not, although that
    // label exists.
    EXPECT_EQ(codesOf(*p1->GetReferenceByRowOID(QStringLiteral("Raggruppate"), {}, Variant(int32_t(2)))),
              QStringList({QStringLiteral("E2")}));
    EXPECT_TRUE(p1->GetReferenceByRowOID(QStringLiteral("Raggruppate"), {}, Variant(int32_t(3)))->DataEmpty())
        << "another group's label is not an element";
    EXPECT_TRUE(file(QStringLiteral("P2"))->GetReference(QStringLiteral("Raggruppate"))->DataEmpty());
}

// ------------------------------------------------------------------ writing

TEST_P(GroupedLabels, ElementsAreSetAndRemovedInTheLabelsThemselves)
{
    // A change applied to P1, and the labels that G1 and G2 must hold in the database afterwards.
    struct Case {
        const char *what;
        std::function<void(clsDataSource &)> change;
        QStringList g1, g2;
    };
    const auto codes = [](std::initializer_list<const char *> names) {
        QStringList out;
        for (const char *name : names) out << QString::fromLatin1(name);
        return out;
    };
    const QString name = QStringLiteral("Raggruppate");
    // Each case starts with E1 and E2 in G1 and E3 in G2. A plain OID list adds to what is there,
    // while the REMOVEALLANDADD forms replace it: with 2,5 label E1 is let go, E2 stays and E5
    // comes in. With codes E2,E3 the label E3 also leaves G2, which ends empty. RefDeleteAll
    // alone, by contrast, leaves E1 and E2 in G1.
    const Case cases[] = {
        {"an element added", [&](clsDataSource &ds) { ds.RefAdd(name, Variant(int32_t(4))); },
         codes({"E1", "E2", "E4"}), codes({"E3"})},
        {"another group's label moves to this one",
         [&](clsDataSource &ds) { ds.SetReference(name, Variant(QStringLiteral("OID:3"))); },
         codes({"E1", "E2", "E3"}), codes({})},
        {"an element already there", [&](clsDataSource &ds) { ds.RefAdd(name, Variant(int32_t(2))); },
         codes({"E1", "E2"}), codes({"E3"})},
        {"an element removed", [&](clsDataSource &ds) { ds.RefDelete(name, Variant(int32_t(1))); },
         codes({"E2"}), codes({"E3"})},
        {"another group's label is not removed", [&](clsDataSource &ds) { ds.RefDelete(name, Variant(int32_t(3))); },
         codes({"E1", "E2"}), codes({"E3"})},
        {"removing all leaves the group's labels to the group",
         [&](clsDataSource &ds) { ds.RefDeleteAll(name); }, codes({"E1", "E2"}), codes({"E3"})},
        {"and so does removing Null", [&](clsDataSource &ds) { ds.RefDelete(name, Variant::null()); },
         codes({"E1", "E2"}), codes({"E3"})},
        {"all replaced by a list",
         [&](clsDataSource &ds) { ds.SetReference(name, Variant(QStringLiteral("REMOVEALLANDADDOID:2,5"))); },
         codes({"E2", "E5"}), codes({"E3"})},
        {"all replaced by codes",
         [&](clsDataSource &ds) { ds.SetReference(name, Variant(QStringLiteral("REMOVEALLANDADDCODE:E2,E3"))); },
         codes({"E2", "E3"}), codes({})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every group is cleared first, so that labels taken by the previous case, such as E4 or
        // E5, don't carry over into the next. P1 is opened only after the reset.
        admin->execute(QStringLiteral("UPDATE Etichette SET Gruppo = NULL"));
        admin->execute(QStringLiteral("UPDATE Etichette SET Gruppo = 'G1' WHERE Codice IN ('E1', 'E2')"));
        admin->execute(QStringLiteral("UPDATE Etichette SET Gruppo = 'G2' WHERE Codice = 'E3'"));
        auto p1 = file(QStringLiteral("P1"));
        c.change(*p1);
        EXPECT_FALSE(p1->RowChanging()) << "a row not in edit is written at once";
        EXPECT_EQ(labelsOf(QStringLiteral("G1")), c.g1);
        EXPECT_EQ(labelsOf(QStringLiteral("G2")), c.g2);
        // P1 is opened again here, so the result comes from a new read and not from the source
        // that made the change.
        EXPECT_EQ(codesOf(*file(QStringLiteral("P1"))->GetReference(name, QStringLiteral("Codice"))), c.g1)
            << "the elements read again are those written";
    }
}

TEST_P(GroupedLabels, TheRowGoesInEditOnlyWhenAnElementTakesItsValue)
{
    using DSI = clsDataSourceInternal;
    auto p1 = file(QStringLiteral("P1"));
    // The result tells whether a label had to change. When it is false the row must not enter
    // edit, or a call without effect would leave an edit open.
    EXPECT_FALSE(DSI::AddCrossReferenceElement(*p1, grouped(), Variant(int32_t(2)), false))
        << "E2 carries G1 already";
    EXPECT_FALSE(p1->RowChanging());
    EXPECT_FALSE(DSI::AddCrossReferenceElement(*p1, grouped(), Variant(int32_t(99)), false)) << "no such label";
    EXPECT_FALSE(p1->RowChanging());

    // E3 carries G2, so it must be rewritten: the call returns true and leaves the row in edit.
    // The label already shows G1 before any UpdateRow, which is why the cancel has to restore it.
    EXPECT_TRUE(DSI::AddCrossReferenceElement(*p1, grouped(), Variant(int32_t(3)), false));
    EXPECT_TRUE(p1->RowEditing(false, false));
    EXPECT_EQ(labelsOf(QStringLiteral("G1")), (QStringList{"E1", "E2", "E3"}));
    p1->CancelRow();
    EXPECT_EQ(labelsOf(QStringLiteral("G2")), QStringList{QStringLiteral("E3")}) << "the cancel gives E3 back";
}

TEST_P(GroupedLabels, ARowWithoutItsLinkValueTakesNoElement)
{
    auto p2 = file(QStringLiteral("P2"));
    // failureOf runs the call and returns the error's number and description; a number other than
    // 0 means it failed. The check below looks for the Italian message text, so rewording that
    // message breaks this test.
    const auto [number, description] =
        failureOf([&] { p2->SetReference(QStringLiteral("Raggruppate"), Variant(int32_t(4))); });
    EXPECT_NE(number, 0);
    EXPECT_TRUE(description.contains(QStringLiteral("il campo [Gruppo] della riga non ha valore")))
        << description.toStdString();
    // The refusal must leave nothing behind: E4 still has no group and the row isn't left in edit.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Gruppo FROM Etichette WHERE Codice = 'E4'")).isNullish());
    EXPECT_FALSE(p2->RowChanging());
}

TEST_P(GroupedLabels, ANewRowLinksItsElementsWhenWrittenAndACancelGivesThemBack)
{
    // A new file holds its elements until it is written.
    auto ds = source(pratiche);
    ds->OpenData();
    // The group is given with the new row, before the elements are set, since it is the value the
    // labels will receive.
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P9"))},
                {QStringLiteral("Gruppo"), Variant(QStringLiteral("G3"))}});
    ds->SetReference(QStringLiteral("Raggruppate"), Variant(QStringLiteral("OID:4,5")));
    // Nothing is in G3 yet, unlike an edit of an existing row, where labels change at once.
    // UpdateRow is what writes G3 into E4 and E5.
    EXPECT_TRUE(labelsOf(QStringLiteral("G3")).isEmpty());
    ds->UpdateRow();
    EXPECT_EQ(labelsOf(QStringLiteral("G3")), QStringList({QStringLiteral("E4"), QStringLiteral("E5")}));

    // An edit that moved a label and let another go is undone by its cancel.
    auto p1 = file(QStringLiteral("P1"));
    p1->EditRow();
    p1->RefAdd(QStringLiteral("Raggruppate"), Variant(int32_t(3)));
    p1->RefDelete(QStringLiteral("Raggruppate"), Variant(int32_t(1)));
    // Both changes are visible while the edit is open: E3 has come from G2 and E1 has been
    // released. The cancel must put each label back to its own earlier group, E3 to G2 and E1 to
    // G1, not merely clear them.
    EXPECT_EQ(labelsOf(QStringLiteral("G1")), QStringList({QStringLiteral("E2"), QStringLiteral("E3")}));
    p1->CancelRow();
    EXPECT_EQ(labelsOf(QStringLiteral("G1")), QStringList({QStringLiteral("E1"), QStringLiteral("E2")}));
    EXPECT_EQ(labelsOf(QStringLiteral("G2")), QStringList({QStringLiteral("E3")}));
}

// ------------------------------------------------------------------ copying

TEST_P(GroupedLabels, ACopyIntoAnotherArchiveBringsTheLabelsItsGroupCarries)
{
    // An SQLite archive with file P7 of group G7: labels E7 and E8 carry G7, E9 no group.
    QTemporaryDir folder;
    const auto from = std::make_shared<clsConnection>();
    from->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("origine.sqlite"))), {}, {}, {}, krxtSQLite);
    // The new file has no tables until this call creates them, so it must come before any row is
    // added.
    db->DB_CheckUpdate(*from);
    const auto labels = etichette->GetDataSource(from, DataSourceQuery{});
    for (const char *code : {"E7", "E8", "E9"})
        labels->AddRow({{QStringLiteral("Codice"), Variant(QString::fromLatin1(code))},
                        {QStringLiteral("Descrizione"), Variant(QString::fromLatin1(code))},
                        {QStringLiteral("Gruppo"), code[1] == '9' ? Variant::null() : Variant(QStringLiteral("G7"))}});
    const auto files = pratiche->GetDataSource(from, DataSourceQuery{});
    files->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P7"))},
                   {QStringLiteral("Gruppo"), Variant(QStringLiteral("G7"))}});
    // CopyRow copies the current row, so the source is first placed on P7.
    ASSERT_TRUE(files->RowFirst());

    const auto to = pratiche->GetDataSource(cn, DataSourceQuery{});
    // This copy writes the row itself, with no UpdateRow after it. The target archive has no E7 or
    // E8, so the labels must be created there along with the file.
    files->CopyRow(*to, true, Variant(true));
    EXPECT_EQ(labelsOf(QStringLiteral("G7")), QStringList({QStringLiteral("E7"), QStringLiteral("E8")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Etichette WHERE Codice = 'E9'")).toLong(), 0)
        << "a label of no group is no element";
    EXPECT_EQ(codesOf(*file(QStringLiteral("P7"))->GetReference(QStringLiteral("Raggruppate"), QStringLiteral("Codice"))),
              QStringList({QStringLiteral("E7"), QStringLiteral("E8")}));

    // Within one archive a copy shares the labels its own group selects: the
    // source's labels stay where they are.
    auto p1 = file(QStringLiteral("P1"));
    const auto copies = pratiche->GetDataSource(cn, DataSourceQuery{});
    // The new row gets its code and group before the copy, and the copy is then given the names of
    // those same two columns.
    copies->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P8"))},
                    {QStringLiteral("Gruppo"), Variant(QStringLiteral("G8"))}});
    p1->CopyRow(*copies, true, Variant(true), nullptr, false, false, nullptr, QStringLiteral("Codice,Gruppo"), false,
                true);
    copies->UpdateRow(); // a copy into the current row leaves the writing to the caller
    // Had the copy taken the labels as its elements, E1 and E2 would have moved to G8 and P1 would
    // have lost them, because one label can't carry two groups.
    EXPECT_EQ(labelsOf(QStringLiteral("G1")), QStringList({QStringLiteral("E1"), QStringLiteral("E2")}));
    EXPECT_TRUE(labelsOf(QStringLiteral("G8")).isEmpty());
}

// Runs each test once for every engine in kEngines, with engineName supplying the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, GroupedLabels, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
