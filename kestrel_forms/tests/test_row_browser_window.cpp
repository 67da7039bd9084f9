// The row browser's window: its caption, its place from the grid settings
// (cut to the screen, centred when it would leave it), its minimum size, the
// command panel of a read-only selection list, and how it looks.

#include "BrowserArchive.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "ui/controls/Toolbar.h"
#include "ui/data/DataGrid.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Screen.h"
#include "ui/testing/UiTestSupport.h"

#include "os/modOSWinUtil_ini.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <utility>

namespace {

using kforms::frmDataGrid;

class BrowserWindow : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(60);
    }
    void store(const char *key, int value) const
    {
        ASSERT_TRUE(modOSWinUtil::WriteIniString(db->GetDefaultINIFile(), QStringLiteral("Articoli"),
                                                 QString::fromLatin1(key), QString::number(value)));
    }
    /// Opens the browser, runs `act` on it once it is up and closes it.
    void open(const std::function<void(frmDataGrid &)> &act, bool selection = true, bool readOnly = false,
              int y = -1, int x = -1, const QString &title = {})
    {
        auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(
            table("Articoli")->GetDataSource(cn, listed, QStringLiteral("Codice")));
        df->setShowRowsTitle(title);
        kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
            // Its rows come at its first activation, which a window manager
            // gives once the window is on the screen.
            (void)QTest::qWaitForWindowActive(&w);
            ui::testing::settle();
            act(w);
            w.Unload();
        });
        df->ShowRows(y, x, selection, QStringLiteral("Descrizione"), QStringLiteral("Codice"), false, false, readOnly);
    }
    /// The rows of the grid that show whole, and those it holds.
    static std::pair<int, int> rowsShown(frmDataGrid &w)
    {
        const auto *view = w.findChild<ui::DataGrid *>("dgView")->findChild<QTableView *>();
        const int rows = view->model()->rowCount();
        int whole = 0;
        for (int row = 0; row < rows; ++row)
            if (view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0)))) ++whole;
        return {whole, rows};
    }
    /// The articles the browser lists.
    QString listed = QStringLiteral("1=1");
};

TEST_P(BrowserWindow, TheCaptionSaysTheModeAndTheTable)
{
    QString selection, list, titled;

    open([&](frmDataGrid &w) { selection = w.Caption(); });
    open([&](frmDataGrid &w) { list = w.Caption(); }, false);
    open([&](frmDataGrid &w) { titled = w.Caption(); }, true, false, -1, -1, QStringLiteral("Scegli un articolo"));

    EXPECT_EQ(selection, "SELEZIONE - ARTICOLI DI MAGAZZINO ");
    EXPECT_EQ(list, "LISTA - ARTICOLI DI MAGAZZINO ");
    EXPECT_EQ(titled, "Scegli un articolo");
}

TEST_P(BrowserWindow, ItsPlaceComesFromTheSettingsCutToTheScreenOrCentredWhenItWouldLeaveIt)
{
    // The test screen: 1024 x 768 pixels of 15 twips, 15360 x 11520 twips.
    // The window's design is 8985 x 4785, which the platform gives its
    // inside; -1 below: the size it has, that inside with its frame.
    ASSERT_EQ(ui::Screen::Width(), 15360);
    ASSERT_EQ(ui::Screen::Height(), 11520);
    struct Case {
        const char *what;
        int posX, posY, dimX, dimY;   // stored; -1 none
        int x, y;                     // given by the caller
        double left, top, width, height;
    };
    const Case cases[] = {
        {"stored place and size", 600, 450, 9000, 6000, 3000, 3000, 600, 450, 9000, 6000},
        {"caller's place without a stored one", -1, -1, 9000, 6000, 750, 300, 750, 300, 9000, 6000},
        // (15360 - 9000) / 2 and (11520 - 6000) / 2
        {"no place at all: centred", -1, -1, 9000, 6000, -1, -1, 3180, 2760, 9000, 6000},
        // 12360 + 9000 passes 15360
        {"past the right edge: centred across", 12360, 450, 9000, 6000, -1, -1, 3180, 450, 9000, 6000},
        {"wider and taller than the screen: cut", 0, 0, 20360, 16520, -1, -1, 0, 0, 15360, 11520},
        {"a size that is no size counts as none", 600, 450, -300, 0, -1, -1, 600, 450, -1, -1},
    };
    for (const Case &c : cases) {
        store("PosX", c.posX);
        store("PosY", c.posY);
        store("DimX", c.dimX);
        store("DimY", c.dimY);
        double left = 0, top = 0, width = 0, height = 0, inside = 0, insideHeight = 0;

        open([&](frmDataGrid &w) {
            left = w.Left();
            top = w.Top();
            width = w.Width();
            height = w.Height();
            inside = w.ScaleWidth();
            insideHeight = w.ScaleHeight();
        }, true, false, c.y, c.x);

        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(top, c.top) << c.what;
        if (c.width > 0) {
            EXPECT_EQ(width, c.width) << c.what;
            EXPECT_EQ(height, c.height) << c.what;
        } else {
            EXPECT_EQ(inside, 8985) << c.what << ": the design's";
            EXPECT_EQ(insideHeight, 4785) << c.what;
        }
    }
}

// Without a height of its own, a list whose rows fit the screen opens tall
// enough to show them all; a stored height stays, a short list keeps the
// design's and a list longer than the screen scrolls in it.
TEST_P(BrowserWindow, AListWithoutAStoredHeightOpensShowingAllItsRowsWhenTheScreenHoldsThem)
{
    // Rows of 15 pixels: the design's grid holds twelve; the screen, 768
    // pixels, some forty.
    struct Case {
        const char *what, *where;
        int dimY;          // stored; -1 none
        int whole;         // rows shown whole; -1: fewer than the list holds
        double height;     // the inside's height; 0: taller than the design's
    } const cases[] = {
        {"twenty rows", "Quantita <= 20", -1, 20, 0},
        {"three rows", "Quantita <= 3", -1, 3, 4785},
        {"sixty rows: more than the screen holds", "1=1", -1, -1, 4785},
        {"twenty rows and a stored height", "Quantita <= 20", 5400, -1, 5400},
    };
    for (const Case &c : cases) {
        listed = QString::fromLatin1(c.where);
        store("DimY", c.dimY);
        std::pair<int, int> shown;
        double height = 0, outer = 0, top = 0;
        bool searchBar = false;
        open([&](frmDataGrid &w) {
            shown = rowsShown(w);
            searchBar = w.findChild<QWidget *>("ctlShortSearch")->isVisible()
                && w.findChild<ui::Toolbar *>("tbCustomGrid")->isHidden();
            height = w.ScaleHeight();
            outer = w.Height();
            top = w.Top();
            if (c.whole > 12) ui::testing::saveWindowArtifact(&w, QStringLiteral("frmDataGrid-rows.png"));
        });

        if (c.whole >= 0) EXPECT_EQ(shown, std::pair(c.whole, c.whole)) << c.what;
        else EXPECT_LT(shown.first, shown.second) << c.what;
        // A stored height is the window's with its frame, where there is one.
        if (c.dimY > 0) EXPECT_LE(height, c.height) << c.what;
        else if (c.height > 0) EXPECT_EQ(height, c.height) << c.what;
        else EXPECT_GT(height, 4785) << c.what;
        EXPECT_LE(top + outer, ui::Screen::Height()) << c.what << ": on the screen";
        EXPECT_TRUE(searchBar) << c.what << ": no layout of the person's to store";
    }
}

TEST_P(BrowserWindow, ResizingBelowTheMinimumSnapsBack)
{
    double width = 0, height = 0;

    open([&](frmDataGrid &w) {
        w.Move(w.Left(), w.Top(), 2000, 1500);
        ui::testing::settle();
        width = w.ScaleWidth();
        height = w.ScaleHeight();
    });

    EXPECT_EQ(width, 90 + 4470 + 1005) << "the grid's left and the delete button's right edge";
    EXPECT_EQ(height, 570 + 2 * 945) << "the grid's top and twice the command panel";
}

// A person clicks the splitter under the rows, or only brings the pointer
// over it: either way "Seleziona" and "Esci" come.
TEST_P(BrowserWindow, AReadOnlySelectionListOpensWithoutTheCommandPanelAndTheSplitterRevealsIt)
{
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "clicked" : "pointed at");
        bool hiddenAtFirst = false, splitterShown = false, shownAfter = false;

        open([&](frmDataGrid &w) {
            auto *panel = w.findChild<ui::PictureBox *>("pnlBottom");
            auto *splitter = w.findChild<ui::PictureBox *>("imgSplitterV");
            hiddenAtFirst = panel->isHidden();
            splitterShown = splitter->isVisible();
            const QPoint middle = splitter->rect().center();
            if (click) ui::testing::personClicks(splitter, middle);
            else ui::testing::personPointsAt(splitter, middle);
            shownAfter = QTest::qWaitFor([panel] { return panel->isVisible(); }, 3000);
            if (shownAfter && !click) ui::testing::saveWindowArtifact(&w, QStringLiteral("frmDataGrid-revealed.png"));
            // The pointer left over the rows: the next window opens under it, not under the splitter.
            auto *grid = w.findChild<ui::DataGrid *>("dgView");
            ui::testing::personPointsAt(grid, grid->rect().center());
        }, true, true);

        EXPECT_TRUE(hiddenAtFirst);
        EXPECT_TRUE(splitterShown);
        EXPECT_TRUE(shownAfter);
    }
}

TEST_P(BrowserWindow, TheLayoutToolbarStoresTheWindowAndTheColumnWidthsForTheNextShowing)
{
    double dragged = 0;
    bool toolbarShown = false;
    open([&](frmDataGrid &w) {
        auto *grid = w.findChild<ui::DataGrid *>("dgView");
        auto *header = grid->findChild<QTableView *>()->horizontalHeader();
        const int codice = [&] {
            for (int c = 0; c < grid->columns().Count(); ++c)
                if (grid->columns().Item(c).DataField() == QLatin1String("Codice")) return c;
            return -1;
        }();
        ASSERT_GE(codice, 0);
        // The user drags the right border of the code's heading 40 pixels on.
        const int edge = header->sectionViewportPosition(codice) + header->sectionSize(codice) - 1;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
        ui::testing::settle();
        dragged = grid->columns().Item(codice).Width();
        toolbarShown = w.findChild<ui::Toolbar *>("tbCustomGrid")->isVisible();
        w.Move(1200, 600);
        for (QToolButton *b : w.findChild<ui::Toolbar *>("tbCustomGrid")->findChildren<QToolButton *>()) {
            if (b->text() == QLatin1String("Memorizza")) b->click();
        }
        ui::testing::settle();
    });
    double left = 0, top = 0, width = 0;
    open([&](frmDataGrid &w) {
        left = w.Left();
        top = w.Top();
        width = w.findChild<ui::DataGrid *>("dgView")->columns().Item(QStringLiteral("Codice")).Width();
    });

    EXPECT_TRUE(toolbarShown) << "a column resized brings the toolbar in place of the search bar";
    EXPECT_GT(dragged, 1500);
    EXPECT_EQ(left, 1200);
    EXPECT_EQ(top, 600);
    EXPECT_EQ(width, dragged);
}

// One picture is enough: the window looks the same on both engines.
class BrowserPicture : public BrowserWindow {};

TEST_P(BrowserPicture, TheWindowIsLaidOutWellAndKeptAsAPicture)
{
    QStringList faults;

    QRect button, corner;
    open([&](frmDataGrid &w) {
        faults = ui::testing::layoutFaults(&w);
        const auto *view = w.findChild<ui::DataGrid *>("dgView")->findChild<QTableView *>();
        corner = QRect(view->mapTo(&w, QPoint(view->frameWidth(), view->frameWidth())),
                       QSize(view->verticalHeader()->width(), view->horizontalHeader()->height()));
        button = w.findChild<QWidget *>("cmdGridSetting")->geometry();
        ui::testing::saveWindowArtifact(&w, QStringLiteral("frmDataGrid.png"));
    });
    open([&](frmDataGrid &w) { ui::testing::saveWindowArtifact(&w, QStringLiteral("frmDataGrid-list.png")); }, false);

    // The settings button sits in the grid's corner and a white line runs
    // along the grid's top: they overlap it by design.
    // Either may be named first, as the stacking order has it.
    for (const auto &[a, b] : {std::pair{"dgView", "cmdGridSetting"}, {"dgView", "lnTop"}, {"cmdGridSetting", "lnTop"}}) {
        faults.removeAll(QStringLiteral("%1 overlaps %2").arg(QLatin1String(a), QLatin1String(b)));
        faults.removeAll(QStringLiteral("%1 overlaps %2").arg(QLatin1String(b), QLatin1String(a)));
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(button, corner) << "the settings button fills the corner above the record selectors, "
                                 "leaving the first column's caption readable";
}

INSTANTIATE_TEST_SUITE_P(Engines, BrowserWindow, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);
INSTANTIATE_TEST_SUITE_P(SQLite, BrowserPicture, ::testing::Values(kftest::kEngines[0]), kftest::engineName);

} // namespace
