// A data source moved while a handler of that very move ends what the move
// stands on: it closes the data, reads them again or lets go of the data
// source, also on a move refused over a row another workstation deleted.
// Every such case leaves a usable data source with the values of the
// archive, and (under the address sanitizer) reaches no object let go.

#include "datasource_fixture.h"

#include "ado/Recordset.h"

#include <functional>
#include <set>
#include <vector>

using com::Variant;
using kotest::DataSourceArchive;

namespace {

class MoveHandlers : public DataSourceArchive {
protected:
    /// The articles by code, read by this data source alone: no cache or
    /// other holder keeps its rows alive for it.
    std::shared_ptr<clsDataSource> walked()
    {
        auto ds = source(articoli, {}, QStringLiteral("Codice"));
        ds->setDataCacheable(false);
        ds->OpenData();
        return ds;
    }
    static QString code(clsDataSource &ds) { return ds.ColValue(QStringLiteral("Codice")).toString(); }

    /// What a handler does to the data source it moves.
    struct Act {
        const char *name;
        std::function<void(clsDataSource &)> act;
        bool closes;  // the data are closed when the move ends
    };
    /// The three ways a handler closes the rows.
    static std::vector<Act> closings()
    {
        return {
            {"closes the data", [](clsDataSource &ds) { ds.CloseData(); }, true},
            {"closes the data and its recordset", [](clsDataSource &ds) { ds.CloseData(true); }, true},
            // Told whether it is at the end, the data source reads its rows again.
            {"closes the recordset itself", [](clsDataSource &ds) { ds.Recordset()->Close(); }, false},
        };
    }
};

} // namespace

TEST_P(MoveHandlers, AWalkGoesOnWhateverAMoveHandlerDoesToTheRowsItMovesOver)
{
    // Each run once, on reaching the fifth row.
    std::vector<Act> cases = closings();
    cases.insert(cases.end(), {
                                  {"reads the rows again", [](clsDataSource &ds) { ds.Refresh(); }, false},
                                  {"runs the query again", [](clsDataSource &ds) { ds.Refresh(false, true); }, false},
                                  {"moves on itself", [](clsDataSource &ds) { ds.RowNext(); }, false},
                                  {"moves back itself", [](clsDataSource &ds) { ds.RowPrevious(); }, false},
                              });
    for (const Act &c : cases) {
        SCOPED_TRACE(c.name);
        auto ds = walked();
        const auto owner = std::make_shared<int>();
        bool acted = false;
        ds->Events()->OnMove.connect(owner, [&](clsDataSource &moved) {
            if (acted || code(moved) != articleCode(5)) return;
            acted = true;
            c.act(moved);
        });
        ASSERT_EQ(code(*ds), articleCode(1));
        for (int n = 2; n < 5; ++n) {
            ASSERT_TRUE(ds->RowNext());
            EXPECT_EQ(code(*ds), articleCode(n));
        }
        bool more = false;
        ASSERT_NO_THROW(more = ds->RowNext());
        EXPECT_TRUE(acted) << "the move onto the fifth row was heard";
        EXPECT_EQ(ds->DataClosed(), c.closes);
        if (c.closes) {
            // Closed data with rows stand on their first row, to be read again.
            EXPECT_TRUE(more);
            EXPECT_EQ(code(*ds), articleCode(1));
        } else {
            EXPECT_TRUE(more);
            const QString standing = code(*ds);
            ASSERT_FALSE(standing.isEmpty());
            // The walk goes on from where the handler left it, to the end.
            int n = standing.mid(1).toInt();
            while (ds->RowNext()) EXPECT_EQ(code(*ds), articleCode(++n));
            EXPECT_EQ(n, kArticles);
        }
        ds->Events()->OnMove.disconnect(owner.get());
        EXPECT_TRUE(ds->RowFirst());
        EXPECT_EQ(code(*ds), articleCode(1));
    }
}

TEST_P(MoveHandlers, AStepBackOrToTheFirstRowWhoseHandlerClosesTheRowsAnswersAsClosedDataDo)
{
    const struct {
        const char *name;
        int reaches;  // the row the move lands on, whose handler closes
        std::function<bool(clsDataSource &)> move;
    } moves[] = {
        {"a step back", 5, [](clsDataSource &ds) { return ds.RowPrevious(); }},
        {"to the first row", 1, [](clsDataSource &ds) { return ds.RowFirst(); }},
    };
    for (const auto &m : moves) {
        for (const Act &c : closings()) {
            SCOPED_TRACE(std::string(m.name) + ", the handler " + c.name);
            auto ds = walked();
            for (int n = 2; n <= 6; ++n) ASSERT_TRUE(ds->RowNext());
            ASSERT_EQ(code(*ds), articleCode(6));
            const auto owner = std::make_shared<int>();
            bool acted = false;
            ds->Events()->OnMove.connect(owner, [&](clsDataSource &moved) {
                if (acted || code(moved) != articleCode(m.reaches)) return;
                acted = true;
                c.act(moved);
            });
            bool answer = false;
            ASSERT_NO_THROW(answer = m.move(*ds));
            EXPECT_TRUE(acted);
            // The data have rows: neither before the first nor past the last.
            EXPECT_TRUE(answer);
            ds->Events()->OnMove.disconnect(owner.get());
            EXPECT_TRUE(ds->RowFirst());
            EXPECT_EQ(code(*ds), articleCode(1));
        }
    }
}

TEST_P(MoveHandlers, AHandlerOfTheProgramsOwnMoveOfTheRecordsetMayLetGoOfTheDataSource)
{
    // First a walk of the data source's own, one of whose handlers moves
    // again: the walk goes on from where the handler left it.
    auto ds = walked();
    const auto owner = std::make_shared<int>();
    std::shared_ptr<clsDataSource> holder = ds;
    ds->Events()->OnMove.connect(owner, [&](clsDataSource &moved) {
        if (code(moved) == articleCode(3)) moved.RowNext();
        else if (code(moved) == articleCode(7)) holder.reset();
    });
    ASSERT_TRUE(ds->RowNext());
    ASSERT_TRUE(ds->RowNext());
    EXPECT_EQ(code(*ds), articleCode(4)) << "the handler moved on from the third row";

    // Then the program moves the recordset itself, holding it and not the
    // data source: the handler lets go of the last share of the data source.
    const ado::RecordsetPtr rs = ds->Recordset();
    ds.reset();
    ASSERT_TRUE(holder);
    rs->MoveNext();
    rs->MoveNext();
    rs->MoveNext();
    EXPECT_FALSE(holder) << "the handler let go of the data source";
    // Ending, the data source closed the rows it held alone; the recordset
    // itself outlives it, and nobody hears of it any more.
    EXPECT_EQ(rs->State() & ado::adStateOpen, 0);
    EXPECT_THROW(rs->MoveNext(), com::ComError);
}

// A row another workstation deleted, met by a move whose handlers read it
// again: a control bound to the recordset reads the row it is shown anew,
// finds it gone and so refuses the move; the form, told the row is gone,
// closes the rows to read them afresh. The retry of the refused move must
// leave alone the rows the handler closed: no failure reaches the caller,
// the move answers as closed data do, and the rows read next are the
// archive's, without the deleted row.
TEST_P(MoveHandlers, AMoveRefusedOverARowDeletedElsewhereLeavesTheRowsItsHandlerClosed)
{
    // Each case another row, deleted just before the move onto it.
    std::set<int> gone;
    for (const Act &c : closings()) {
        SCOPED_TRACE(c.name);
        const int next = 5 + 10 * int(gone.size());
        auto ds = walked();
        while (code(*ds) != articleCode(next - 1)) ASSERT_TRUE(ds->RowNext());
        admin->execute(QStringLiteral("DELETE FROM Articoli WHERE Codice = '") + articleCode(next) + QLatin1Char('\''));
        gone.insert(next);
        const auto owner = std::make_shared<int>();
        int32_t refusedWith = 0;
        ds->Events()->OnMove.connect(owner, [&](clsDataSource &moved) {
            try {
                moved.Recordset()->Resync(ado::adAffectCurrent, ado::adResyncAllValues);
            } catch (const com::ComError &e) {
                refusedWith = e.number();
                throw;
            }
        });
        bool closed = false;
        ds->Events()->OnMove.connect(owner, [&](clsDataSource &moved) {
            if (closed || !moved.RowDeleted()) return;
            closed = true;
            c.act(moved);
        });
        bool more = false;
        ASSERT_NO_THROW(more = ds->RowNext());
        EXPECT_EQ(refusedWith, ado::AdoErrors::kRowDeleted) << "the control met the deleted row";
        EXPECT_TRUE(closed);
        EXPECT_EQ(ds->DataClosed(), c.closes);
        // Closed data with rows have their first row to come, and stand on
        // it when read again.
        EXPECT_TRUE(more);
        ds->Events()->OnMove.disconnect(owner.get());
        EXPECT_EQ(code(*ds), articleCode(1));
        int n = 1;
        while (ds->RowNext()) {
            while (gone.count(++n)) {}
            ASSERT_EQ(code(*ds), articleCode(n));
        }
        EXPECT_EQ(n, kArticles);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MoveHandlers, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
