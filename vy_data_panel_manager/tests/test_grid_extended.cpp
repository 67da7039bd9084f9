// The data grid control's extended grid on each engine: every row's texts
// under the short headings with the OID last (hidden unless system fields
// show), the widths by the columns' lengths, the stored sequence, the switch
// stored per table and off at the next binding, and Escape that stops the
// load.

#include "DataGridFixture.h"

#include "forms_common/clsGridSetting.h"

#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "ui/controls/ProgressBar.h"
#include "ui/controls/KeyboardState.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil_ini.h"

#include "com/ComError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QTest>

#include <cmath>

namespace {

using namespace Qt::StringLiterals;

// Compares the extended grid, a separate control filled with texts, with what the bound data
// source gives for the same rows. Grid row 0 holds the headings, so record n stands in grid row n.
class ExtendedGrid : public vytest::DataGridFixture {
protected:
    ui::MSFlexGrid *ex() const { return grid->ExtendedGrid(); }
    QString cell(int r, int c) const { return ex()->TextMatrix(r, c); }
    QStringList headings() const
    {
        QStringList out;
        // Starts at 1 because column 0 is the fixed column beside the data and has no field
        // heading.
        for (int c = 1; c < ex()->Cols(); ++c) out << cell(0, c);
        return out;
    }
    /// Twips of `n` characters "#" in the extended grid's font.
    double hashes(int n) const
    {
        const double one = QFontMetricsF(ex()->font()).horizontalAdvance(QLatin1Char('#')) * 15;
        // Rounded once, after the multiplication; rounding the width of a single character first
        // would let the error grow with n.
        return std::nearbyint(n * one);
    }
    QString stored(const char *key) const
    {
        // The default "?" keeps a key that was not written apart from a stored "False".
        return ::modOSWinUtil::ReadIniString(modForm::GetConfigINIFile(), u"Articoli_Articoli"_s,
                                             QString::fromLatin1(key), u"?"_s);
    }
};

TEST_P(ExtendedGrid, ShowsEveryRowsTextsWithTheOidLastAndIsOffAtTheNextBinding)
{
    fillArticles(3);
    auto ds = openArticles();
    showBound(ds);
    QAction *item = vytest::menuItem(grid, u"Visualizza griglia &estesa"_s);
    ASSERT_TRUE(item);

    item->trigger();

    EXPECT_TRUE(grid->ShowExtendedGrid());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(ex()->isVisible());
    EXPECT_FALSE(grid->DataGrid()->isVisible());
    EXPECT_EQ(stored("ShowExtendedGrid"), u"True"_s);
    // One heading row and three articles.
    ASSERT_EQ(ex()->Rows(), 4);
    const QString oid = ds->Table()->OIDColumnName(false);
    EXPECT_EQ(headings(), (QStringList{u"Codice "_s, u"Descrizione "_s, u"Quantita "_s, u"Prezzo "_s, u"Data "_s,
                                       u"Attivo "_s, u"Peso "_s, u"Scaffale "_s, u"Note "_s,
                                       ds->Table()->OIDColumn()->PresentationName(true) + u' '}));
    EXPECT_EQ(cell(0, 0), QString());
    // Field texts and headings end in a blank, so comparisons must include it; the OID cell is the
    // exception.
    EXPECT_EQ(cell(2, 1), u"ART000002 "_s);
    EXPECT_EQ(cell(2, 3), u"2 "_s);
    EXPECT_EQ(cell(2, 9), u" "_s) << "no note: only the blank";
    ds->RowFirst();
    // Brings the source to the second article, the one in grid row 2, because FormattedColValue
    // and RowOID read the current row.
    ds->RowNext();
    EXPECT_EQ(cell(2, 4), ds->FormattedColValue(com::Variant(u"Prezzo"_s)) + u' ');
    EXPECT_EQ(cell(2, 10), ds->RowOID(false).toString()) << "the OID without its blank";
    // The OID text is loaded even so; a width of 0 is what hides it.
    EXPECT_EQ(ex()->ColWidth(10), 0) << "system fields are not shown";
    EXPECT_EQ(ex()->ColAlignment(3), ui::flexAlignRightCenter);
    EXPECT_EQ(ex()->ColAlignment(1), ui::flexAlignLeftCenter);
    // Widths: 0.8 of the display length, at least the heading, at most 40.
    EXPECT_EQ(ex()->ColWidth(1), hashes(16)) << "Codice: 20 characters";
    // Makes sure that the next check tests the lower limit: were nine characters wider than 960 in
    // this font, the column would rightly be wider.
    ASSERT_LT(hashes(9), 960);
    EXPECT_EQ(ex()->ColWidth(3), 960) << "Quantita: 9 characters of its heading, never narrower than it was";
    // 0.8 of a display length of 60 gives 48, which is cut to 40.
    EXPECT_EQ(ex()->ColWidth(2), hashes(40)) << "Descrizione: 48 is past the most";
    // The CellFont properties speak of the current cell, so the first heading is made current
    // before they are read.
    ex()->setRow(0);
    ex()->setCol(1);
    EXPECT_TRUE(ex()->CellFontItalic());
    EXPECT_DOUBLE_EQ(ex()->CellFontSize(), ex()->font().pointSizeF() - 1);
    EXPECT_FALSE(ds->Events()->DisableEvents()) << "the events are on again";

    // System fields show the OID; loading again keeps the headings' size.
    grid->setShowSystemFields(true);
    EXPECT_GT(ex()->ColWidth(10), 0);
    // The size is again one point below the grid's font. Taking the point off the heading's
    // present size would shrink it at each load, for example from 9 to 8 and then to 7.
    EXPECT_DOUBLE_EQ(ex()->CellFontSize(), ex()->font().pointSizeF() - 1);

    item->trigger();
    EXPECT_FALSE(grid->ShowExtendedGrid());
    EXPECT_EQ(stored("ShowExtendedGrid"), u"False"_s);
    EXPECT_TRUE(grid->DataGrid()->isVisible());
    EXPECT_FALSE(ex()->isVisible());

    // Turned on first so that the binding has something to turn off; binding the same source again
    // is enough.
    grid->setShowExtendedGrid(true);
    grid->ManageDataSource(ds);
    EXPECT_FALSE(grid->ShowExtendedGrid()) << "off at every binding";
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(grid->DataGrid()->isVisible());
}

TEST_P(ExtendedGrid, FollowsTheStoredSequenceAndShowsNoRowsOfEmptyData)
{
    fillArticles(2);
    // This section name ends in an underscore, unlike the one that stored() reads. "Sparito" is
    // not a field of the table and must be passed over without an error.
    ASSERT_TRUE(::modOSWinUtil::WriteIniString(modForm::GetConfigINIFile(), u"Articoli_Articoli_"_s,
                                               u"CustomSequence"_s, u"Prezzo,Sparito,Codice"_s));
    showBound(openArticles());
    // A mark set before the load, to show afterwards whether column 0 was written.
    ex()->setTextMatrix(0, 0, u"mio"_s);

    grid->setShowExtendedGrid(true);

    // Column 0, the two known fields of the sequence and the OID column make four.
    ASSERT_EQ(ex()->Cols(), 4);
    EXPECT_EQ(headings().mid(0, 2), (QStringList{u"Prezzo "_s, u"Codice "_s}));
    EXPECT_EQ(cell(0, 0), u"mio"_s) << "column 0 is left alone under a stored sequence";
    EXPECT_EQ(cell(1, 2), u"ART000001 "_s);

    auto none = table("Articoli")->GetDataSource(cn, u"1=0"_s);
    grid->ManageDataSource(none);
    // The binding just above has turned the extended grid off, so it must be asked for again.
    grid->setShowExtendedGrid(true);
    EXPECT_EQ(ex()->Rows(), 1) << "the headings only";
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(ExtendedGrid, EscapeAskedAndYesStopsTheLoadKeepingTheRowsRead)
{
    fillArticles(5);
    auto ds = openArticles();
    showBound(ds);
    // The key stays down for the whole load, so the question comes back for each row. The answers
    // are used in order: No, No, then Yes at the third row, which leaves rows 1 and 2 filled.
    keyboard->press(ui::vbKeyEscape);
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbYes);

    grid->setShowExtendedGrid(true);

    ASSERT_EQ(prompts->msgBoxes().size(), 3u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Interrompere l'operazione ?"_s);
    // The second button, No, is the default, so a stray Enter does not stop the load.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbDefaultButton2);
    EXPECT_EQ(forms->calls.filter(u"ShowException"_s).size(), 1) << vytest::lines(forms->calls);
    // The base does not fit a positive 32-bit integer, so it is cast first and the sum is a
    // negative error number.
    EXPECT_EQ(com::Err().number, int32_t(0x80040000u) + krxrInternalCancelException) << "the cancellation is the error shown";
    // The heading and five articles: the row count is set for the whole source before the texts
    // are read, so a stopped load leaves blank rows at the end.
    EXPECT_EQ(ex()->Rows(), 6) << "every row counted";
    EXPECT_EQ(cell(2, 1), u"ART000002 "_s) << "two rows read before the stop";
    EXPECT_EQ(cell(3, 1), QString());
    EXPECT_FALSE(grid->findChild<ui::ProgressBar *>(u"pbLoading"_s)->isVisible());
    EXPECT_FALSE(ds->Events()->DisableEvents());
}

INSTANTIATE_TEST_SUITE_P(Engines, ExtendedGrid, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace

namespace {

// Answers the load's question after keeping a picture of the control as it
// is at that moment: the bar running over the grid's place.
class PicturePrompts final : public ui::Prompts {
public:
    // Keeps a pointer to the window and a reference to the keyboard without owning either; both
    // must outlive this object.
    explicit PicturePrompts(QWidget *window, ui::FakeKeyboardState &keys) : m_window(window), m_keys(keys) {}
    ui::VbMsgBoxResult msgBox(const QString &, int32_t, const QString &) override
    {
        // Halfway through the rows, once the window has painted them.
        if (++m_asked == 30) {
            // Lets pending paint events run first; the load holds the thread, and the picture
            // would otherwise show an older state.
            QCoreApplication::processEvents();
            picture = ui::testing::saveWindowArtifact(m_window, QStringLiteral("ctlVyDataGrid-extended-loading.png"));
            m_keys.release(ui::vbKeyEscape);
        }
        return ui::vbNo;
    }
    QString inputBox(const QString &, const QString &, const QString &, double, double) override { return {}; }
    ui::FileDialogResult fileDialog(const ui::FileDialogRequest &) override { return {}; }
    QString picture;

private:
    QWidget *m_window;
    ui::FakeKeyboardState &m_keys;
    int m_asked = 0;
};

class GridPicture : public vytest::DataGridFixture {
protected:
    ui::MSFlexGrid *ex() const { return grid->ExtendedGrid(); }
};

TEST_P(GridPicture, TheExtendedGridWhileLoadingAndLoadedAndTheGridMenuAreKeptAsPictures)
{
    fillArticles(60);
    form.resize(900, 420);
    grid->setGeometry(10, 10, 880, 400);
    showBound(openArticles());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto pictures = std::make_shared<PicturePrompts>(&form, *keyboard);
    // Replaced only after the grid is shown, so that the count of questions starts with the load.
    // The recording prompts are put back before the checks.
    ui::setPrompts(pictures);
    keyboard->press(ui::vbKeyEscape);

    grid->setShowExtendedGrid(true);
    ui::testing::settle();
    const QString loaded = ui::testing::saveWindowArtifact(&form, u"ctlVyDataGrid-extended.png"_s);
    auto *menu = grid->findChild<QMenu *>(u"mnuGridSetting"_s);
    menu->popup(form.mapToGlobal(QPoint(20, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QString menuPicture = ui::testing::saveWindowArtifact(menu, u"ctlVyDataGrid-menu.png"_s);
    menu->hide();
    ui::setPrompts(prompts);

    EXPECT_FALSE(pictures->picture.isEmpty()) << "the question came while loading";
    EXPECT_TRUE(QFileInfo::exists(loaded));
    EXPECT_TRUE(QFileInfo::exists(menuPicture));
    EXPECT_EQ(ex()->Rows(), 61) << "No goes on to the end";
}

// Runs on the first engine of the list only.
INSTANTIATE_TEST_SUITE_P(SQLite, GridPicture, ::testing::Values(kftest::kEngines[0]), kftest::engineName);

} // namespace
