// The owned rows of a container row, added one by one through a new data
// source each time, as a form or a rules module takes the rows anew for
// each row: whether the container row is new (its rows held in memory until
// it is written) or stored, every such data source holds every row so far
// once its row is written, stands on the row it wrote, and follows updates,
// deletions and a cancelled row; the container row writes them all, and a
// cancel of its edit takes back what can be taken back, the rows it made
// with their links. A new row on the rows of a new container row does not
// read the rows held.

#include "datasource_deletion_fixture.h"

#include "connection/clsConnectionEvents.h"
#include "util/modGlobal_sql.h"

#include <QHash>

using com::Variant;

namespace {

class OwnedRows : public kotest::DeletionArchive {
protected:
    static QStringList names(const std::shared_ptr<clsDataSource> &rows)
    {
        QStringList out;
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("Nome"));
        out.sort();
        return out;
    }
    /// The attachments the shelf of the text given holds in the archive.
    QStringList stored(const QString &shelf)
    {
        const auto cross = scaffali->References()->Item(QStringLiteral("Allegati"))->CrossReferenceTable();
        return column(QStringLiteral("SELECT a.Nome FROM Allegati a JOIN %1 x ON x.%2 = a.%3 JOIN Scaffali s ON s.%4 = x.%5 "
                                     "WHERE s.Testo = '%6' ORDER BY a.Nome")
                          .arg(cross->Name(), cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false),
                               allegati->OIDColumnName(), scaffali->OIDColumnName(),
                               cross->ContainerTableReference()->UniqueContainerRefOIDColName(false), shelf));
    }
    std::shared_ptr<clsDataSource> rowsOf(const std::shared_ptr<clsDataSource> &shelf)
    {
        return shelf->GetReference(QStringLiteral("Allegati"));
    }
};

} // namespace

TEST_P(OwnedRows, EachNewDataSourceHoldsEveryRowSoFarAndStandsOnTheRowItWrote)
{
    for (const bool storedShelf : {false, true}) {
        SCOPED_TRACE(storedShelf ? "stored shelf" : "new shelf");
        const QString text = storedShelf ? QStringLiteral("S-stored") : QStringLiteral("S-new");
        auto shelf = source(scaffali, QStringLiteral("1 = 0"));
        shelf->NewRow({{QStringLiteral("Testo"), Variant(text)}});
        if (storedShelf) shelf->UpdateRow();

        QStringList expected;
        QHash<QString, Variant> oids;
        for (const char *name : {"B3", "B1", "B4", "B2"}) {
            SCOPED_TRACE(name);
            auto rows = rowsOf(shelf);
            const Variant oid = rows->AddRow({{QStringLiteral("Nome"), Variant(name)}});
            expected << QString::fromLatin1(name);
            oids.insert(QString::fromLatin1(name), oid);
            expected.sort();
            // Asked first: the row written is current before any walk.
            EXPECT_EQ(rows->ColValueStr(QStringLiteral("Nome")), QString::fromLatin1(name));
            EXPECT_TRUE(modGlobal::IsSameOID(rows->RowOID(), oid));
            EXPECT_EQ(rows->RowCount(false), expected.size());
            EXPECT_EQ(rows->ColValueStr(QStringLiteral("Nome")), QString::fromLatin1(name)) << "the count moved the row";
            EXPECT_EQ(names(rows), expected);
            EXPECT_EQ(names(rowsOf(shelf)), expected);
        }

        // An update and a deletion through a data source that has not walked its rows yet.
        auto rows = rowsOf(shelf);
        const Variant b5 = rows->AddRow({{QStringLiteral("Nome"), Variant("B5")}});
        ASSERT_TRUE(rows->FindRowOID(oids.value(QStringLiteral("B1"))));
        EXPECT_EQ(rows->ColValueStr(QStringLiteral("Nome")), QStringLiteral("B1"));
        rows->setColValue(QStringLiteral("Nome"), Variant("B1*"));
        rows->UpdateRow();
        auto other = rowsOf(shelf);
        other->AddRow({{QStringLiteral("Nome"), Variant("B6")}});
        EXPECT_TRUE(other->DeleteRow(b5, true, nullptr, true));
        const QStringList left{"B1*", "B2", "B3", "B4", "B6"};
        EXPECT_EQ(names(other), left);
        EXPECT_EQ(names(rowsOf(shelf)), left);

        // A row given up, after the deletion too, leaves the rows as they
        // were, the data source on the last one.
        {
            auto cancelled = rowsOf(shelf);
            cancelled->NewRow({{QStringLiteral("Nome"), Variant("B7")}});
            cancelled->CancelRow();
            EXPECT_EQ(cancelled->RowCount(false), left.size());
            EXPECT_EQ(cancelled->ColValueStr(QStringLiteral("Nome")), QStringLiteral("B6"));
            EXPECT_EQ(names(cancelled), left);
        }

        if (!storedShelf) { EXPECT_TRUE(stored(text).isEmpty()) << "the rows wait for their shelf"; }
        shelf->UpdateRow();
        EXPECT_EQ(stored(text), left);
        EXPECT_EQ(names(rowsOf(shelf)), left);
    }
}

TEST_P(OwnedRows, ANewRowOnTheRowsOfANewContainerRowReadsNoneOfTheRowsHeld)
{
    auto shelf = source(scaffali, QStringLiteral("1 = 0"));
    shelf->NewRow({{QStringLiteral("Testo"), Variant("S-read")}});
    for (const char *name : {"C1", "C2", "C3"}) rowsOf(shelf)->AddRow({{QStringLiteral("Nome"), Variant(name)}});

    const auto queries = std::make_shared<kotest::QueryTexts>();
    cn->Events()->addListener(queries);
    auto rows = rowsOf(shelf);
    rows->NewRow({{QStringLiteral("Nome"), Variant("C4")}});
    rows->UpdateRow();
    for (const QString &q : queries->texts) EXPECT_FALSE(q.contains(QStringLiteral("Allegati")) && q.contains(QStringLiteral(" IN ("))) << q.toStdString();
    // The first walk reads them, the new one with them.
    EXPECT_EQ(names(rows), (QStringList{"C1", "C2", "C3", "C4"}));
    cn->Events()->removeListener(queries.get());
}

TEST_P(OwnedRows, TheCountPositionAndAGivenUpRowSeeEveryRowBeforeAnyWalk)
{
    auto shelf = source(scaffali, QStringLiteral("1 = 0"));
    shelf->NewRow({{QStringLiteral("Testo"), Variant("S-roads")}});
    for (const char *name : {"D1", "D2", "D3"}) rowsOf(shelf)->AddRow({{QStringLiteral("Nome"), Variant(name)}});

    // The recordset's count and the position of the row written.
    auto rows = rowsOf(shelf);
    rows->AddRow({{QStringLiteral("Nome"), Variant("D4")}});
    EXPECT_EQ(rows->RecordsetRecordCount(), 4);
    const int32_t at = rows->AbsolutePosition();
    EXPECT_EQ(rows->ColValueStr(QStringLiteral("Nome")), QStringLiteral("D4"));
    ASSERT_TRUE(rows->RowFirst());
    for (int32_t i = 1; i < at; ++i) {
        ASSERT_TRUE(rows->RowNext());
    }
    EXPECT_EQ(rows->ColValueStr(QStringLiteral("Nome")), QStringLiteral("D4")) << "position " << at;

    // A row given up: asked first, the data stands on the last row.
    auto cancelled = rowsOf(shelf);
    cancelled->NewRow({{QStringLiteral("Nome"), Variant("D5")}});
    cancelled->CancelRow();
    EXPECT_FALSE(cancelled->EOF_());
    EXPECT_EQ(cancelled->ColValueStr(QStringLiteral("Nome")), QStringLiteral("D4"));
    EXPECT_EQ(names(cancelled), (QStringList{"D1", "D2", "D3", "D4"}));
}

TEST_P(OwnedRows, ANewRowRefusedAsItIsPlacedLeavesTheRowsToBeRead)
{
    auto shelf = source(scaffali, QStringLiteral("1 = 0"));
    shelf->NewRow({{QStringLiteral("Testo"), Variant("S-refused")}});
    for (const char *name : {"E1", "E2"}) rowsOf(shelf)->AddRow({{QStringLiteral("Nome"), Variant(name)}});

    // The rows hear of the row being placed before anything else of the new row.
    auto rows = rowsOf(shelf);
    const auto owner = std::make_shared<int>(0);
    rows->Events()->OnExChangeRowNotifyContainer.connect(owner, [](clsDataSource &ds, bool, const QString &) {
        ds.RaiseException(QStringLiteral("rifiutata"));
    });
    EXPECT_ANY_THROW(rows->NewRow({{QStringLiteral("Nome"), Variant("E3")}}));
    rows->Events()->OnExChangeRowNotifyContainer.disconnect(owner.get());
    rows->CancelRowIfNeeded(false);
    EXPECT_EQ(names(rows), (QStringList{"E1", "E2"}));
}

TEST_P(OwnedRows, CancellingTheContainersEditAfterOneDataSourceAddedAndDeletedARowPutsBackWhatIsLeft)
{
    auto shelf = source(scaffali, QStringLiteral("1 = 0"));
    shelf->NewRow({{QStringLiteral("Testo"), Variant("S-cancel")}});
    const Variant f1 = rowsOf(shelf)->AddRow({{QStringLiteral("Nome"), Variant("F1")}});
    rowsOf(shelf)->AddRow({{QStringLiteral("Nome"), Variant("F2")}});
    shelf->UpdateRow();
    ASSERT_EQ(stored(QStringLiteral("S-cancel")), (QStringList{"F1", "F2"}));

    // One rows data source adds a row, which opens the shelf's edit, then
    // deletes another: an owned row leaves its table at once, its link with it.
    auto rows = rowsOf(shelf);
    rows->AddRow({{QStringLiteral("Nome"), Variant("F3")}});
    ASSERT_TRUE(rows->DeleteRow(f1, true, nullptr, true));
    ASSERT_EQ(stored(QStringLiteral("S-cancel")), (QStringList{"F2", "F3"}));
    ASSERT_FALSE(values(allegati, "Nome").contains(QStringLiteral("F1")));

    // The cancel takes back the link it can (F3's) and does not stop on the
    // row that is no longer there to be linked again.
    EXPECT_NO_THROW(shelf->CancelRow());
    EXPECT_FALSE(shelf->RowChanging(false, false)) << "the edit is left half undone";
    EXPECT_EQ(names(rowsOf(shelf)), QStringList{"F2"});
    EXPECT_EQ(stored(QStringLiteral("S-cancel")), QStringList{"F2"});
    EXPECT_FALSE(values(allegati, "Nome").contains(QStringLiteral("F3"))) << "the row the edit made stays without its shelf";

    // The shelf takes a later edit and writes it.
    rowsOf(shelf)->AddRow({{QStringLiteral("Nome"), Variant("F4")}});
    shelf->UpdateRow();
    EXPECT_EQ(stored(QStringLiteral("S-cancel")), (QStringList{"F2", "F4"}));
}

TEST_P(OwnedRows, ARowDeletedFromAStoredContainerGoesWhetherTheRowsWereReadOrNot)
{
    // Rows not read yet stand on their first row by its key alone: the
    // deletion takes it from the table and from the rows all the same.
    struct Case {
        const char *shelf;
        bool readFirst;
        bool byKey;
    };
    for (const Case &c : {Case{"S-read", true, true}, Case{"S-unread", false, true}, Case{"S-first", false, false}}) {
        SCOPED_TRACE(c.shelf);
        const QString text = QString::fromLatin1(c.shelf);
        auto shelf = source(scaffali, QStringLiteral("1 = 0"));
        shelf->NewRow({{QStringLiteral("Testo"), Variant(text)}});
        const Variant g1 = rowsOf(shelf)->AddRow({{QStringLiteral("Nome"), Variant(text + QStringLiteral("-G1"))}});
        rowsOf(shelf)->AddRow({{QStringLiteral("Nome"), Variant(text + QStringLiteral("-G2"))}});
        shelf->UpdateRow();
        QStringList left = stored(text);
        ASSERT_EQ(left.size(), 2);
        QString doomed = text + QStringLiteral("-G1");
        if (!c.byKey) {
            auto first = rowsOf(shelf);
            ASSERT_TRUE(first->RowFirst());
            doomed = first->ColValueStr(QStringLiteral("Nome"));
        }
        left.removeAll(doomed);

        auto rows = rowsOf(shelf);
        if (c.readFirst) {
            ASSERT_EQ(names(rows).size(), 2);
        }
        EXPECT_TRUE(c.byKey ? rows->DeleteRow(g1, true, nullptr, true) : rows->DeleteRow());
        EXPECT_EQ(stored(text), left);
        EXPECT_FALSE(values(allegati, "Nome").contains(doomed)) << "the owned row is still in its table";
        EXPECT_EQ(names(rows), left);
        EXPECT_EQ(names(rowsOf(shelf)), left);
        EXPECT_FALSE(shelf->RowChanging(false, false));
    }
}

TEST_P(OwnedRows, CancellingTheContainersEditTakesAwayTheRowsItMadeAndKeepsTheRowsItFound)
{
    auto shelf = source(scaffali, QStringLiteral("1 = 0"));
    shelf->NewRow({{QStringLiteral("Testo"), Variant("S-undo")}});
    for (const char *name : {"H1", "H2"}) rowsOf(shelf)->AddRow({{QStringLiteral("Nome"), Variant(name)}});
    shelf->UpdateRow();
    const Variant free = source(allegati, QStringLiteral("1 = 0"))->AddRow({{QStringLiteral("Nome"), Variant("H-free")}});

    // The edit makes a row (written again after), another through another
    // data source, and links a row stored before it.
    auto rows = rowsOf(shelf);
    const Variant h3 = rows->AddRow({{QStringLiteral("Nome"), Variant("H3")}});
    ASSERT_TRUE(rows->FindRowOID(h3));
    rows->setColValue(QStringLiteral("Nome"), Variant("H3*"));
    rows->UpdateRow();
    rowsOf(shelf)->AddRow({{QStringLiteral("Nome"), Variant("H4")}});
    ASSERT_TRUE(shelf->RowChanging(false, false));
    shelf->SetReference(QStringLiteral("Allegati"), free);
    // A row made in the edit that a file comes to refer to as well.
    const Variant h5 = rowsOf(shelf)->AddRow({{QStringLiteral("Nome"), Variant("H5")}});
    auto file = source(pratiche, QStringLiteral("1 = 0"));
    file->NewRow({{QStringLiteral("Codice"), Variant("P-H5")}});
    file->SetReference(QStringLiteral("Allegato"), h5);
    file->UpdateRow();
    // And one whose deletion the table's rules refuse.
    rowsOf(shelf)->AddRow({{QStringLiteral("Nome"), Variant("H6")}});
    attachmentRules->refuse = QStringLiteral("H6");
    ASSERT_EQ(stored(QStringLiteral("S-undo")), (QStringList{"H-free", "H1", "H2", "H3*", "H4", "H5", "H6"}));

    EXPECT_NO_THROW(shelf->CancelRow());
    EXPECT_FALSE(shelf->RowChanging(false, false));
    EXPECT_EQ(stored(QStringLiteral("S-undo")), (QStringList{"H1", "H2"}));
    EXPECT_EQ(names(rowsOf(shelf)), (QStringList{"H1", "H2"}));
    const QStringList table = values(allegati, "Nome");
    EXPECT_FALSE(table.contains(QStringLiteral("H3*"))) << "a row the edit made is left without its shelf";
    EXPECT_FALSE(table.contains(QStringLiteral("H4"))) << "a row the edit made is left without its shelf";
    EXPECT_TRUE(table.contains(QStringLiteral("H-free"))) << "a row stored before the edit is kept";
    EXPECT_TRUE(table.contains(QStringLiteral("H5"))) << "a row another row refers to is kept";
    EXPECT_TRUE(table.contains(QStringLiteral("H6"))) << "a refused deletion keeps the row";
    EXPECT_TRUE(attachmentRules->deleted.contains(QStringLiteral("H3*"))) << "the table's rules hear of the deletion";
}

INSTANTIATE_TEST_SUITE_P(Engines, OwnedRows, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
