// The preview window: its geometry worked out in twips without widgets
// (zoom, scroll ranges, where the page sits, the size the current page is
// printed at), the page store (16 pages in memory, the others in bitmap
// files of the data folder that go with the window), and the window driven
// by keys offscreen: paging, the page boxes, zoom, printing all pages on a
// printer chosen there and the custom command without a forms library.

#include "PrintingFixture.h"

#include "printing/frmCustomReportPreview.h"
#include "printing/previewGeometry.h"

#include "testing/ScopedEnvironment.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

using namespace printing::preview;
using printtest::PrintingTest;

// A page of 3000 x 4000 twips in an area of 6000 x 3000 with a frame of 120.
TEST(PreviewGeometry, ZoomSizes)
{
    struct Case {
        Zoom zoom;
        double w, h, cw, ch;
        double width, height;
    };
    const Case cases[] = {
        {Zoom::None, 3000, 4000, 6000, 3000, 0, 0},
        {Zoom::Double, 3000, 4000, 6000, 3000, 6000, 8000},
        {Zoom::Triple, 3001, 4000, 6000, 3000, 9003, 12000},
        // As wide as the area less the frame: 5880, and 4000 / (3000 / 5880) = 7840 high.
        {Zoom::Auto, 3000, 4000, 6000, 3000, 5880, 7840},
        // The whole page in the area: 3000 high gives 2250 wide, which fits.
        {Zoom::Area, 3000, 4000, 6000, 3000, 2250, 3000},
        // A page proportionally wider than the area: 5880 wide, 5880 x 1000 / 8000 = 735 high.
        {Zoom::Area, 8000, 1000, 6000, 3000, 5880, 735},
    };
    for (const Case &c : cases) {
        const Size s = zoomedSize(c.zoom, c.w, c.h, c.cw, c.ch, 120);
        EXPECT_EQ(s.width, c.width) << int(c.zoom);
        EXPECT_EQ(s.height, c.height) << int(c.zoom);
    }
}

TEST(PreviewGeometry, ScrollRangesArrangementAndTargets)
{
    EXPECT_EQ(scrollRange(32767).maximum, 32767);
    EXPECT_EQ(scrollRange(32767).factor, 1.0);
    EXPECT_EQ(scrollRange(32768).maximum, 32767);
    EXPECT_DOUBLE_EQ(scrollRange(32768).factor, 32768.0 / 32767);

    // Smaller than the area: centred both ways, no bars.
    Arrangement a = arrange(3000, 2000, 6000, 4000, 120, 255, 255);
    EXPECT_FALSE(a.horizontalBar || a.verticalBar);
    EXPECT_EQ(a.left, 1500);
    EXPECT_EQ(a.top, 1000);
    // Higher than the area, narrower than it less the bar: centred left of the bar, top 0.
    a = arrange(3000, 9000, 6000, 4000, 120, 255, 255);
    EXPECT_TRUE(a.verticalBar);
    EXPECT_FALSE(a.horizontalBar);
    EXPECT_EQ(a.left, (6000 - 3000 - 255) / 2.0);
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(a.vertical.maximum, 9000 - 4000 + 255);
    // Wider: the horizontal range counts the vertical bar and the frame.
    a = arrange(9000, 3000, 6000, 4000, 120, 255, 255);
    EXPECT_EQ(a.horizontal.maximum, 9000 - 6000 + 255 + 120);

    EXPECT_EQ(clampTarget(5000, 0, 4255), 4255);
    EXPECT_EQ(clampTarget(-1000, 0, 4255), 0);
    EXPECT_EQ(clampTarget(0, 0, 4255), 0);
}

TEST(PreviewGeometry, TheCurrentPageIsPrintedWithinThePrintersInnerArea)
{
    // Smaller than the paper: as shown.
    Size s = printedSize(3000, 4000, 11000, 16000);
    EXPECT_EQ(s.width, 3000);
    EXPECT_EQ(s.height, 4000);
    // Wider than the paper: its width, the height in proportion (8000 / (12000 / 11000) = 7333).
    s = printedSize(12000, 8000, 11000, 16000);
    EXPECT_EQ(s.width, 11000);
    EXPECT_EQ(s.height, 7333);
    // Too high at that width: the paper's height, the width in proportion.
    s = printedSize(6000, 20000, 11000, 16000);
    EXPECT_EQ(s.height, 16000);
    EXPECT_EQ(s.width, 4800);
}

class PreviewWindowTest : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        preview = std::make_shared<printing::frmCustomReportPreview>();
    }
    /// `pages` pages, each with its number in a box.
    void draw(int pages)
    {
        auto prn = std::make_shared<printing::clsCustomReport>();
        prn->SetParameter(com::Variant(com::DispatchPtr(preview)), 100, 190, 10, 10, 1, 5, 20, 90, QString(), 0,
                          QString(), false, QString(), QString(), QStringLiteral("Arial"));
        for (int p = 1; p <= pages; ++p) {
            prn->BoxOut(0, 0, 20, 5.0f * float(p % 30), true, false);
            prn->TxtOut(30, 10, QStringLiteral("Pagina %1").arg(p));
            prn->NextReportModule();
        }
        preview->CancelAddingPage();
        prn->EndReports();
    }
    int pageFiles() const
    {
        return int(QDir(folders.dataFolder()).entryList({QStringLiteral("TmpPreview_*")}, QDir::Files).size());
    }
    /// Runs `drive` on the shown window, then ShowPreview's answer.
    QString show(const std::function<void(QWidget &)> &drive, bool fullScreen = false, const QString &command = {})
    {
        QTimer::singleShot(0, [&] {
            QWidget *window = nullptr;
            QTest::qWaitFor([&] {
                window = QApplication::activeModalWidget();
                return window && window->objectName() == QStringLiteral("frmCustomReportPreview");
            });
            if (!window) {
                ADD_FAILURE() << "the preview is not shown";
                return;
            }
            ui::testing::settle();
            drive(*window);
            if (window->isVisible()) QTest::keyClick(window, Qt::Key_Escape);
        });
        return preview->ShowPreview(nullptr, fullScreen, command, {});
    }
    template <class T>
    static T *child(QWidget &w, const char *name)
    {
        return w.findChild<T *>(QString::fromLatin1(name));
    }
    static QString shownPage(QWidget &w) { return child<ui::MaskEdBox>(w, "txtPage")->Text().trimmed(); }

    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<printing::frmCustomReportPreview> preview;
};

TEST_F(PreviewWindowTest, PagesAfterTheSixteenthWaitInFilesThatGoWithTheWindow)
{
    draw(40);
    EXPECT_EQ(preview->PageCount(), 40);
    EXPECT_EQ(pageFiles(), 24) << "pages 17 to 40";
    EXPECT_TRUE(preview->TempPageFileName(17).endsWith(QStringLiteral("_17.bmp")));
    EXPECT_TRUE(QFile::exists(preview->TempPageFileName(40)));

    QStringList seen;
    const QString printer = show([&](QWidget &w) {
        seen << child<QLabel>(w, "lblTotPage")->text() << shownPage(w);
        QTest::keyClick(&w, Qt::Key_PageUp);   // on page 1 it stays there
        seen << shownPage(w);
        auto *box = child<ui::MaskEdBox>(w, "txtPage");
        box->setText(QStringLiteral("17 "));
        QTest::keyClick(box->focusProxy() ? box->focusProxy() : box, Qt::Key_Return);
        seen << shownPage(w);
        const QImage page17 = child<QLabel>(w, "imgView")->pixmap().toImage();
        seen << (page17.isNull() ? QStringLiteral("no image") : QStringLiteral("image"));
        box->setText(QStringLiteral("999"));   // beyond the last: the last
        QTest::keyClick(box->focusProxy() ? box->focusProxy() : box, Qt::Key_Return);
        seen << shownPage(w);
        QTest::keyClick(&w, Qt::Key_PageDown);   // on the last it stays there
        seen << shownPage(w);
        box->setText(QStringLiteral("0  "));   // below the first: the first
        QTest::keyClick(box->focusProxy() ? box->focusProxy() : box, Qt::Key_Return);
        seen << shownPage(w);
    });

    EXPECT_TRUE(printer.isEmpty());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("di 40"), QStringLiteral("1"), QStringLiteral("1"),
                                 QStringLiteral("17"), QStringLiteral("image"), QStringLiteral("40"),
                                 QStringLiteral("40"), QStringLiteral("1")}));
    EXPECT_EQ(pageFiles(), 0) << "no page file is left once the window is closed";
    EXPECT_EQ(preview->PageCount(), 0);
}

TEST_F(PreviewWindowTest, AddingPagesCommitsOnlyThePageBeingDrawn)
{
    preview->CommitAddingPage();   // nothing being drawn
    EXPECT_EQ(preview->PageCount(), 0);
    preview->PageAdd();
    preview->CancelAddingPage();
    preview->CommitAddingPage();
    EXPECT_EQ(preview->PageCount(), 0) << "a cancelled page is not stored";
    preview->PageAdd();
    preview->PageAdd();   // stores the first, begins the second
    EXPECT_EQ(preview->PageCount(), 1);
    preview->CommitAddingPage();
    EXPECT_EQ(preview->PageCount(), 2);
}

TEST_F(PreviewWindowTest, TheControlsFollowThePageCountAndTheZoom)
{
    struct Case {
        int pages;
        bool boxEnabled, endsShown;
    };
    for (const Case &c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
        SCOPED_TRACE(c.pages);
        draw(c.pages);
        bool enabled = false, ends = false;
        show([&](QWidget &w) {
            enabled = child<ui::MaskEdBox>(w, "txtPage")->isEnabled();
            ends = child<ui::CommandButton>(w, "cmdFirst")->isVisible();
        });
        EXPECT_EQ(enabled, c.boxEnabled);
        EXPECT_EQ(ends, c.endsShown);
    }

    draw(2);
    QSize natural, doubled;
    bool optionsOff = false, optionsOn = false;
    show([&](QWidget &w) {
        auto *image = child<QLabel>(w, "imgView");
        natural = image->size();
        optionsOff = !child<ui::OptionButton>(w, "optStretch200")->isEnabled();
        child<ui::CheckBox>(w, "chkStretch")->setValue(ui::vbChecked);
        optionsOn = child<ui::OptionButton>(w, "optStretch200")->isEnabled();
        child<ui::OptionButton>(w, "optStretch200")->setValue(true);
        doubled = image->size();
        ui::testing::saveWindowArtifact(&w, QStringLiteral("frmCustomReportPreview.png"));
    });
    EXPECT_TRUE(optionsOff) << "the zoom choices wait for Zoom";
    EXPECT_TRUE(optionsOn);
    EXPECT_NEAR(doubled.width(), 2 * natural.width(), 1);
    EXPECT_NEAR(doubled.height(), 2 * natural.height(), 1);
}

TEST_F(PreviewWindowTest, PrintingAllPagesReturnsThePrinterChosenAndACancelChangesNothing)
{
    draw(2);
    prompts->answerPrinterDialog({false, {}, 1});
    prompts->answerPrinterDialog({true, QStringLiteral("Magazzino"), 1});
    bool openAfterCancel = false;
    const QString printer = show([&](QWidget &w) {
        child<ui::CommandButton>(w, "chkPrintImage")->click();   // cancelled
        openAfterCancel = w.isVisible();
        child<ui::CommandButton>(w, "chkPrintImage")->click();
    });
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(printer, QStringLiteral("Magazzino"));
    ASSERT_EQ(prompts->printerDialogs().size(), 2u);
    EXPECT_EQ(prompts->printerDialogs()[0].title, QStringLiteral("Selezione Stampante"));
    EXPECT_TRUE(printers->jobs().isEmpty()) << "the caller prints the report itself";

    // The current page only: printed here, the window stays.
    draw(2);
    prompts->answerPrinterDialog({true, QStringLiteral("Ufficio"), 1});
    bool open = false;
    show([&](QWidget &w) {
        child<ui::CheckBox>(w, "chkPrintCurrent")->setValue(ui::vbChecked);
        child<ui::CommandButton>(w, "chkPrintImage")->click();
        open = w.isVisible();
    });
    EXPECT_TRUE(open);
    ASSERT_EQ(printers->jobs().size(), 1);
    EXPECT_TRUE(QFile::exists(printers->jobs()[0]));
}

TEST_F(PreviewWindowTest, TheCustomCommandOfTheFullScreenLayoutNeedsTheFormsLibrary)
{
    draw(1);
    printing::frmCustomReportPreview::setCustomCommandRunner({});
    bool shown = false, bottomHidden = false;
    show(
        [&](QWidget &w) {
            auto *command = child<ui::CommandButton>(w, "cmdCustomCommand");
            shown = command->isVisible() && command->Caption() == QStringLiteral("ETICHETTE");
            bottomHidden = !child<QWidget>(w, "pnlBottom")->isVisible();
            command->click();
        },
        true, QStringLiteral("ETICHETTE"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(bottomHidden);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              QStringLiteral("Nessun gestore di form definito per eseguire il comando [ETICHETTE]"));
}

} // namespace
