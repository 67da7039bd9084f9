// The row picker of the imports on a stored sale's rows: every row, the
// rows selected (their OIDs in selection order), none, and a refusal of an
// empty selection; the rows are only read.

#include "SalesFormFixture.h"

#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "datasource/clsDataSource.h"

#include "ui/data/DataGridColumns.h"
#include "ui/plain/Buttons.h"

namespace {

using namespace Qt::StringLiterals;

// Runs the row picker dialog four times over the three rows of one confirmed sale and checks its
// return code, the OIDs it hands back and the messages it shows. Each round first registers a
// callback that works the dialog's controls, then calls ShowQuestion, which the callback ends
// through OK or Cancel. The rounds share one dialog instance and one row source, so their order
// matters. The row count and the first article's stock are compared at the end with their starting
// values.
class RowSelection : public qvtest::SalesFormWindow {
protected:
    void TearDown() override
    {
        // Goes before the base teardown, so the dialog does not outlive what the fixture takes
        // down.
        delete &quorvik::frmSelect_Righe::instance();
        SalesFormWindow::TearDown();
    }
    /// A confirmed receipt of A1, A2 and A3; its rows, read.
    std::shared_ptr<clsDataSource> storedRows()
    {
        auto s = receipt();
        // Quantities 1, 2 and 3 go to the first three articles.
        for (int i = 0; i < 3; ++i) s->add({articles[size_t(i)], double(i + 1)});
        const com::Variant sale = s->confirm();
        auto header = complete(u"Vendite"_s, u"OID="_s + sale.toString());
        auto rows = header->GetReference(u"Dettagli"_s);
        rows->Refresh();
        return rows;
    }
    // Walks the source's own cursor, so the caller's current row is moved to the end.
    static std::vector<com::Variant> oidsOf(clsDataSource &rows)
    {
        std::vector<com::Variant> out;
        for (bool more = rows.RowFirst(); more; more = rows.RowNext()) out.push_back(rows.RowOID());
        return out;
    }
};

TEST_P(RowSelection, AnswersAllTheSelectedRowsInOrderOrNothingAndChangesNoData)
{
    auto rows = storedRows();
    const std::vector<com::Variant> all = oidsOf(*rows);
    ASSERT_EQ(all.size(), 3u);
    // Read after the sale is confirmed, so the sale's own unloading is already counted.
    const QString stockBefore = stockOf(0);

    enum Act { OkAll, PickThirdThenFirst, Cancel, NoneThenCancel };
    struct Case {
        Act act;
        int32_t answer;
        // For example {2, 0} expects all[2] first, then all[0].
        std::vector<int> oids;  ///< positions in `all` of the OIDs handed back
        QStringList said;
    };
    // The last two cases expect OIDs picked in the second one, although the vector passed in is
    // new each round: reordering the cases breaks them.
    const Case cases[] = {
        {OkAll, 3, {}, {}},
        {PickThirdThenFirst, 2, {2, 0}, {}},
        {Cancel, 0, {2, 0}, {}},  // the earlier answer's OIDs come back, the caller ignores them
        {NoneThenCancel, 0, {2, 0}, {u"Devi slezionare almeno una riga"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.act));
        prompts->clear();
        QString caption;
        kftest::whenShown<quorvik::frmSelect_Righe>([&](quorvik::frmSelect_Righe &dialog) {
            caption = dialog.Caption();
            auto *grid = dialog.findChild<ui::DataGrid *>(u"dgArticoli"_s);
            const auto click = [&](const char *name) { dialog.findChild<vy::ctlVyCommand *>(QString::fromLatin1(name))->Click(); };
            switch (c.act) {
            case OkAll: click("cmdOk"); break;
            case PickThirdThenFirst:
                dialog.findChild<ui::OptionButton *>(u"optSelect"_s)->setValue(true);
                // The third row is added before the first, so an answer in grid order would fail.
                grid->selBookmarks().Add(grid->RowBookmark(2));
                grid->selBookmarks().Add(grid->RowBookmark(0));
                click("cmdOk");
                break;
            case Cancel: click("cmdCancel"); break;
            case NoneThenCancel:
                dialog.findChild<ui::OptionButton *>(u"optSelect"_s)->setValue(true);
                dialog.findChild<ui::CommandButton *>(u"cmdNothing"_s)->Click();
                click("cmdOk");
                // The refused OK leaves the dialog open, hence the Cancel that follows to end the
                // call.
                EXPECT_TRUE(dialog.isVisible()) << "no answer without a row";
                click("cmdCancel");
                break;
            }
        });
        QWidget *parent = window;
        std::vector<com::Variant> oids;
        bool selectDefault = false;
        QString title = u"Selezione Dettagli da Documento di Trasporto / Bolla"_s;

        const int32_t answer = quorvik::frmSelect_Righe::ShowQuestion(parent, rows, oids, selectDefault, title);

        EXPECT_EQ(caption, title);
        EXPECT_EQ(answer, c.answer);
        // Answer 3, all rows, is checked by its code alone.
        if (c.answer != 3) {
            ASSERT_EQ(oids.size(), c.oids.size());
            for (size_t k = 0; k < oids.size(); ++k) EXPECT_EQ(oids[k].toLong(), all[size_t(c.oids[k])].toLong()) << k;
        }
        EXPECT_EQ(asked(), c.said);
    }
    EXPECT_EQ(oidsOf(*rows).size(), 3u);
    EXPECT_EQ(stockOf(0), stockBefore) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(Engines, RowSelection, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
