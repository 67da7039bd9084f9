// A walk through rows whose moves nobody hears takes a lighter road: the
// cursor moves untold and the data source keeps the books of the move
// itself. Whoever starts to hear in the middle of the walk (a handler of
// OnMove, a listener of the recordset, another data source of the table) hears
// every move from then on, a table class hears every move, and the rows,
// values and keys read are those of the archive either way; a move after
// unheard ones is told of the row it reaches, and a write there stores that row.

#include "datasource_fixture.h"
#include "datasource_recorder.h"

#include "ado/Recordset.h"

#include <functional>

using com::Variant;
using kotest::DataSourceArchive;

namespace {

/// The program's own listener of the data source's recordset: its moves.
class MoveListener final : public ado::RecordsetEvents {
public:
    QStringList *log = nullptr;
    void WillMove(ado::EventReasonEnum reason, ado::EventStatusEnum &, ado::Recordset &) override
    {
        *log << QStringLiteral("WillMove %1").arg(int(reason));
    }
    void MoveComplete(ado::EventReasonEnum reason, const com::ComError *, ado::EventStatusEnum &,
                      ado::Recordset &) override
    {
        *log << QStringLiteral("MoveComplete %1").arg(int(reason));
    }
};

class UnheardWalks : public DataSourceArchive {
protected:
    /// The articles by description (not the order they were written in),
    /// read by this data source alone.
    std::shared_ptr<clsDataSource> walked()
    {
        auto ds = source(articoli, {}, QStringLiteral("Descrizione"));
        ds->setDataCacheable(false);
        ds->OpenData();
        return ds;
    }
    /// What a walk reads of its current row.
    static QString rowOf(clsDataSource &ds)
    {
        return ds.ColValue(QStringLiteral("Codice")).toString() + QLatin1Char(' ')
               + ds.ColValue(QStringLiteral("Prezzo")).toString() + QLatin1Char(' ')
               + ds.ColValue(QStringLiteral("Quantita")).toString() + QLatin1Char(' ') + ds.RowOID(false).toString();
    }
    /// The same of every article, in the walk's order, read from the archive.
    QStringList stored()
    {
        auto rs = admin->query(QStringLiteral("SELECT Codice, Prezzo, Quantita, OID FROM Articoli ORDER BY Descrizione"));
        QStringList rows;
        while (rs->next()) {
            rows << rs->value(0).toString() + QLatin1Char(' ') + Variant(rs->value(1).toDouble()).toString()
                        + QLatin1Char(' ') + rs->value(2).toString() + QLatin1Char(' ') + rs->value(3).toString();
        }
        return rows;
    }
    /// What a handler of OnMove writes down of the row moved to.
    static QString movedTo(clsDataSource &ds)
    {
        return ds.EOF_() ? QStringLiteral("EOF") : ds.ColValue(QStringLiteral("Codice")).toString();
    }
    static QString code(const QString &row) { return row.section(QLatin1Char(' '), 0, 0); }
};

} // namespace

TEST_P(UnheardWalks, AWalkReadsTheArchiveAndWhoeverStartsToHearHearsEveryMoveFromThenOn)
{
    const QStringList archive = stored();
    ASSERT_EQ(archive.size(), kArticles);
    constexpr int kFrom = 100;
    // The moves a hearer that came at row kFrom hears: every row after it, then the end.
    QStringList movesAfter;
    for (int i = kFrom + 1; i < kArticles; ++i) movesAfter << code(archive[i]);
    movesAfter << QStringLiteral("EOF");
    QStringList moveEvents;
    for (int i = kFrom + 1; i <= kArticles; ++i)
        moveEvents << QStringLiteral("WillMove %1").arg(int(ado::adRsnMoveNext))
                   << QStringLiteral("MoveComplete %1").arg(int(ado::adRsnMoveNext));
    QStringList allMoves = movesAfter;
    for (int i = kFrom; i >= 1; --i) allMoves.prepend(code(archive[i]));

    struct Hearer {
        const char *name;
        int from;  // the row it comes at; -1 never
        std::function<void(clsDataSource &, QStringList &, std::shared_ptr<void> &)> come;
        QStringList mustHear;
    };
    const auto onMove = [](clsDataSource &ds, QStringList &log, std::shared_ptr<void> &held) {
        auto owner = std::make_shared<int>();
        ds.Events()->OnMove.connect(owner, [&log](clsDataSource &moved) { log << movedTo(moved); });
        held = owner;
    };
    const std::vector<Hearer> hearers = {
        {"nobody", -1, {}, {}},
        {"a handler of OnMove from the first row", 0, onMove, allMoves},
        {"a handler of OnMove from the middle", kFrom, onMove, movesAfter},
        {"a listener of the recordset from the middle", kFrom,
         [](clsDataSource &ds, QStringList &log, std::shared_ptr<void> &held) {
             auto listener = std::make_shared<MoveListener>();
             listener->log = &log;
             ds.Recordset()->addEventListener(listener);
             held = listener;
         },
         moveEvents},
        {"another data source of the table from the middle", kFrom,
         [this](clsDataSource &, QStringList &, std::shared_ptr<void> &held) {
             auto other = source(articoli, QStringLiteral("Codice = 'A001'"));
             other->OpenData();
             held = other;
         },
         {}},
    };
    for (const Hearer &h : hearers) {
        SCOPED_TRACE(h.name);
        auto ds = walked();
        QStringList rows, heard;
        std::shared_ptr<void> held;
        int at = 0;
        for (bool more = !ds->EOF_(); more; more = ds->RowNext(), ++at) {
            if (at == h.from) h.come(*ds, heard, held);
            rows << rowOf(*ds);
        }
        EXPECT_TRUE(ds->EOF_());
        EXPECT_EQ(rows, archive);
        EXPECT_EQ(heard, h.mustHear);
    }
}

TEST_P(UnheardWalks, AMoveAfterUnheardOnesIsToldOfItsRowAndAWriteThereStoresThatRow)
{
    const QStringList archive = stored();
    auto ds = walked();
    QStringList heard;
    const auto owner = std::make_shared<int>();
    const auto hear = [&] {
        ds->Events()->OnMove.connect(owner, [&heard](clsDataSource &moved) { heard << movedTo(moved); });
    };
    hear();
    ASSERT_TRUE(ds->RowNext());
    ds->Events()->OnMove.disconnect(owner.get());
    ASSERT_TRUE(ds->RowNext());
    ASSERT_EQ(rowOf(*ds), archive[2]);
    // The data source knows which row the unheard move left it on: going
    // back to the row the last heard move reached is a move, and so is
    // coming forth again.
    hear();
    ASSERT_TRUE(ds->RowPrevious());
    ASSERT_TRUE(ds->RowNext());
    EXPECT_EQ(heard, (QStringList{code(archive[1]), code(archive[1]), code(archive[2])}));
    ds->Events()->OnMove.disconnect(owner.get());
    // Further unheard moves, then a write of the row they reached.
    for (int i = 3; i <= 6; ++i) ASSERT_TRUE(ds->RowNext());
    const QString written = code(archive[6]);
    ASSERT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), written);
    ds->setColValue(QStringLiteral("Prezzo"), Variant(1234.5));
    ds->UpdateRow();
    EXPECT_FALSE(ds->RowChanging(false, false));
    auto rs = admin->query(QStringLiteral("SELECT Codice FROM Articoli WHERE Prezzo = 1234.5"));
    QStringList codes;
    while (rs->next()) codes << rs->value(0).toString();
    EXPECT_EQ(codes, QStringList{written});
    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), written);
    ASSERT_TRUE(ds->RowNext());
    EXPECT_EQ(rowOf(*ds), archive[7]);
}

namespace {

/// The articles with a table class that writes down every call.
class ClassWalks : public UnheardWalks {
protected:
    void setDataHook(const std::shared_ptr<kotest::dsarchive::tblArticoli> &articles) override
    {
        recorder->log = &log;
        articles->setData = recorder;
    }
    QStringList log;
    std::shared_ptr<kotest::RecordingTableClass> recorder = std::make_shared<kotest::RecordingTableClass>();
};

} // namespace

TEST_P(ClassWalks, ATableClassHearsEveryMoveOfAWalk)
{
    const QStringList archive = stored();
    auto ds = walked();
    log.clear();
    QStringList rows;
    for (bool more = !ds->EOF_(); more; more = ds->RowNext()) rows << rowOf(*ds);
    EXPECT_EQ(rows, archive);
    // Every row after the first, then the end.
    EXPECT_EQ(log, QStringList(kArticles, QStringLiteral("table:OnMove")));
}

INSTANTIATE_TEST_SUITE_P(Engines, UnheardWalks, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, ClassWalks, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
