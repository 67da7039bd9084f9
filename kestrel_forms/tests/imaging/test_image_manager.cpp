// The image manager as a person uses it: a composition of numbered pictures
// paged with the keys, the up-down and the dropped list; the sizes of the
// view; deleting (a read-only file refused); a single file's field; the
// read-only mode; documents and unreadable pictures in the page viewer;
// printing to the PDF printers; the folder opened; the paths refused.

#include "ImageManagerSupport.h"

#include "../DesktopOpens.h"
#include "../PdfText.h"

#include "ui/controls/Printing.h"
#include "ui/data/UpDown.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Twips.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QWheelEvent>

using imagingtest::ctl;

namespace {

// These tests put their own files in the fixture's folder and give a path or pattern to the image
// manager. Most do so through open(), whose callback works the live window with keys, clicks and
// queued message box answers. What is seen inside the callback is mostly gathered in local
// variables and compared once the window has closed, together with the returned flag, the path and
// the recorded message boxes. A new test needs its files in place before it opens the window, and
// its answers queued before the action that asks.
class ImageManager : public imagingtest::ImageManagerTest {
protected:
    // IMG_00 to IMG_04: five pictures of growing width, each its own colour.
    void fivePictures()
    {
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
        // The widths run 100, 300, 500, 700 and 900 pixels at one height, so the proportions
        // differ as well as the colours.
        for (int i = 0; i < 5; ++i)
            picture(QStringLiteral("IMG_0%1.png").arg(i), QSize(100 + 200 * i, 80), colours[i]);
    }
    // Samples the middle pixel of the rendered view. As each picture is a single colour, that
    // pixel tells which one is shown, whatever the scaling.
    static QColor shownColour(const kforms::frmImaging &w)
    {
        const QImage shown = ui::testing::renderWidget(ctl<QWidget>(w, "imgView"));
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }
};

} // namespace

TEST_F(ImageManager, ACompositionIsPagedByKeysUpDownAndItsList)
{
    fivePictures();
    QString path = file(QStringLiteral("IMG_*.*"));
    QStringList counts, listed;
    QColor last;
    QStringList faults;
    const bool changed = open(path, [&](kforms::frmImaging &w) {
        counts << countText(w);
        EXPECT_EQ(shownColour(w), QColor(Qt::red));
        // Two presses in one call lead from 1/5 to 3/5. The file names count from zero, so the
        // third picture is IMG_02.
        kftest::press(w, Qt::Key_PageDown, Qt::NoModifier, 2);
        counts << countText(w);
        EXPECT_TRUE(pathText(w).startsWith(QStringLiteral("IMG_02.png ( "))) << pathText(w).toStdString();
        kftest::press(w, Qt::Key_PageUp);
        counts << countText(w);
        auto *upDown = ctl<QWidget>(w, "udSelect");
        // Three quarters of the way down falls on the lower arrow, which goes forward: the count
        // passes from 2/5 to 3/5.
        ui::testing::personClicks(upDown, QPoint(upDown->width() / 2, upDown->height() * 3 / 4));
        counts << countText(w);
        // The list drops under the path and shows the fourth when chosen.
        click(ctl<QWidget>(w, "cmdSelect"));
        auto *list = ctl<ui::ListBox>(w, "fileSelect");
        EXPECT_TRUE(list->isVisible());
        for (int i = 0; i < list->ListCount(); ++i) listed << list->List(i);
        // Item rectangles are in the viewport's coordinates, so the click has to go to the
        // viewport and not to the list itself. Items count from zero: item 3 is IMG_03, the yellow
        // one.
        const QRect fourth = list->visualItemRect(list->item(3));
        ui::testing::personClicks(list->viewport(), fourth.center());
        EXPECT_FALSE(list->isVisible()) << "a click shows the file and hides the list";
        counts << countText(w);
        last = shownColour(w);
        // Past the last nothing moves.
        kftest::press(w, Qt::Key_PageDown, Qt::NoModifier, 3);
        // Of the three presses from 4/5 the first reaches 5/5 and the other two have to leave it
        // there.
        counts << countText(w);
        faults = ui::testing::layoutFaults(&w);
        ui::testing::saveWindowArtifact(&w, QStringLiteral("image_manager_composition.png"));
    });
    // Paging and choosing change no file, so the call reports no change and the caller's pattern
    // comes back as it was given.
    EXPECT_FALSE(changed);
    EXPECT_EQ(path, file(QStringLiteral("IMG_*.*")));
    EXPECT_EQ(counts, (QStringList{"1/5", "3/5", "2/5", "3/5", "4/5", "5/5"}));
    EXPECT_EQ(listed, (QStringList{"IMG_00.png", "IMG_01.png", "IMG_02.png", "IMG_03.png", "IMG_04.png"}));
    EXPECT_EQ(last, QColor(Qt::yellow));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(ImageManager, TheFiveSizesOfTheView)
{
    // 1200 by 300 pixels: wider than the view, so that every mode differs.
    picture(QStringLiteral("IMG_00.png"), QSize(1200, 300));
    QString path = file(QStringLiteral("IMG_*.*"));
    open(path, [&](kforms::frmImaging &w) {
        auto *view = ctl<QWidget>(w, "imgView");
        // The window's frame counts as the old window's border did.
        const int frame = ui::twipsToPixelsX(w.Width() - w.ScaleWidth());
        const int areaWidth = view->parentWidget()->width();
        const int barWidth = ctl<QWidget>(w, "vsImage")->width();
        // (A window manager frames the window once it shows: the sizes are
        // taken after a click, when the frame is known.)
        click(ctl<QWidget>(w, "optStretchArea"));
        // The view's parent is the area it scrolls in. This mode gives up the frame but not the
        // bar's width, which is what sets it apart from the automatic one below.
        EXPECT_EQ(view->width(), areaWidth - frame) << "as wide as the area, the height to scale";
        // Automatic: the area's width less the bar's; its height follows.
        click(ctl<QWidget>(w, "optStretchAuto"));
        EXPECT_EQ(view->width(), areaWidth - barWidth - frame);
        // The picture gains a pixel of border on each side, so 1200 by 300 becomes 1202 by 302 and
        // the height follows that ratio. One pixel of tolerance takes up the rounding.
        EXPECT_NEAR(view->height(), (areaWidth - barWidth - frame) * 302.0 / 1202.0, 1);
        click(ctl<QWidget>(w, "optStretch75"));
        // 1202 by 302 with the border, 18030 by 4530 twips: 13522 by 3398.
        EXPECT_EQ(view->size(), QSize(901, 227));
        click(ctl<QWidget>(w, "optStretch50"));
        // Half is exact in twips: 9015 by 2265, or 601 by 151 pixels.
        EXPECT_EQ(view->size(), QSize(601, 151));
        // The area's width depends on the window, so the expected visibility is worked out from it
        // and not fixed.
        EXPECT_EQ(ctl<QWidget>(w, "hsImage")->isVisible(), 601 > areaWidth) << "a bar only past the area";
        // Zoom off: its own size, a bar to reach the right, the options off.
        click(ctl<QWidget>(w, "chkStretch"));
        EXPECT_EQ(view->size(), QSize(1202, 302));
        auto *bar = ctl<ui::HScrollBar>(w, "hsImage");
        EXPECT_TRUE(bar->isVisible());
        EXPECT_FALSE(ctl<QWidget>(w, "optStretchAuto")->isEnabled());
        bar->setValue(bar->Max());
        // QRect::right() is the last column inside the rectangle, left plus width less one, so one
        // is added to get the edge itself.
        EXPECT_EQ(view->geometry().right() + 1, areaWidth - barWidth - frame)
            << "the bar's end shows the picture's right edge";
        ui::testing::saveWindowArtifact(&w, QStringLiteral("image_manager_own_size.png"));
    });
}

TEST_F(ImageManager, DeletingAsksAndARefusedDeleteLeavesTheFiles)
{
    fivePictures();
    // On Unix, removing a file depends on the folder's permissions and not on the file's own, so
    // there the refusal expected below has to come from the program and not from the file system.
    QFile::setPermissions(file(QStringLiteral("IMG_01.png")), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    QString path = file(QStringLiteral("IMG_*.*"));
    QStringList counts;
    const bool changed = open(path, [&](kforms::frmImaging &w) {
        // The answer is queued before the key, because the question is put and answered while the
        // key press is being handled.
        prompts->answerMsgBox(ui::vbNo);
        kftest::press(w, Qt::Key_Delete);
        counts << countText(w);
        prompts->answerMsgBox(ui::vbYes);
        // The same deletion by the button: IMG_00 goes and the count falls from five to four, with
        // the next file taking the first place.
        click(ctl<QWidget>(w, "cmdDelete"));
        counts << countText(w);
        // Now the read-only IMG_01 is the first.
        prompts->answerMsgBox(ui::vbYes);
        kftest::press(w, Qt::Key_Delete);
        counts << countText(w);
    });
    // One deletion that succeeded is enough to report a change, even though the last attempt was
    // refused.
    EXPECT_TRUE(changed);
    EXPECT_EQ(path, file(QStringLiteral("IMG_*.*")));
    EXPECT_EQ(counts, (QStringList{"1/5", "1/4", "1/4"}));
    // Three questions, answered no, yes and yes, then the notice of the failed deletion, for which
    // no answer was queued.
    ASSERT_EQ(prompts->msgBoxes().size(), 4u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, "Cancellazione dell'immagine:\rIMG_00.png\r\rConfermi ?");
    // The second button, No, is the default, so a careless Enter deletes nothing.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_TRUE(prompts->msgBoxes()[3].prompt.startsWith(QStringLiteral("Eliminazione non completata...\r")))
        << prompts->msgBoxes()[3].prompt.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("IMG_00.png"))));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("IMG_01.png"))));
}

TEST_F(ImageManager, ASingleFileFieldTakesNoSecondImageUntilItsFileGoes)
{
    picture(QStringLiteral("foto.png"), QSize(40, 30));
    QString path = file(QStringLiteral("foto.png"));
    const bool changed = open(path, [&](kforms::frmImaging &w) {
        // A path without an asterisk stands for one file. While that file exists there is no room
        // for another, so adding is off, and so is the up-down, having nothing to page.
        EXPECT_FALSE(ctl<QWidget>(w, "cmdAdd")->isEnabled());
        EXPECT_FALSE(ctl<QWidget>(w, "optFile")->isEnabled());
        EXPECT_FALSE(ctl<QWidget>(w, "udSelect")->isEnabled());
        prompts->answerMsgBox(ui::vbYes);
        kftest::press(w, Qt::Key_Delete);
        // With the file gone the field is free again, and acquisition comes back without reopening
        // the window.
        EXPECT_TRUE(ctl<QWidget>(w, "cmdAdd")->isEnabled());
        EXPECT_TRUE(ctl<QWidget>(w, "optScanner")->isEnabled());
        EXPECT_EQ(pathText(w), "foto.png (nessuno)");
        EXPECT_EQ(countText(w), "");
    });
    EXPECT_TRUE(changed);
    // The path still names the deleted file: the caller learns of the deletion from the returned
    // flag and not from an emptied path.
    EXPECT_EQ(path, file(QStringLiteral("foto.png")));
}

TEST_F(ImageManager, ReadOnlyHidesTheAcquisitionAndNoKeyDeletes)
{
    fivePictures();
    QString path = file(QStringLiteral("IMG_*.*"));
    const bool changed = open(
        path,
        [&](kforms::frmImaging &w) {
            EXPECT_FALSE(ctl<QWidget>(w, "pnlTop")->isVisible());
            // No answer is queued here. The empty list of message boxes checked below shows that
            // the key stops before the question.
            kftest::press(w, Qt::Key_Delete);
            EXPECT_EQ(countText(w), "1/5");
        },
        true);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "not even asked";
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("IMG_00.png"))));
}

TEST_F(ImageManager, PathsThatNameNothingOrCannotBeMadeAreRefused)
{
    // An ordinary file takes the name that one of the paths below uses as a folder, so that folder
    // cannot be created.
    QFile plain(file(QStringLiteral("semplice.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The first has an asterisk with no name before it, the second ends at the folder with no file
    // name, and the third asks for folders beneath an ordinary file.
    const QString folderOnly = file(QStringLiteral("*")), trailing = m_dir.path() + QLatin1Char('/'),
                  underAFile = file(QStringLiteral("semplice.txt/foto/IMG_*.*"));
    // Each message is compared as a beginning, so a row may hold less than the whole text, as the
    // last one does with its trailing space.
    const struct {
        QString path;
        bool readOnly;
        const char *message;
    } cases[] = {
        {folderOnly, false,
         "Nome di file non valido oppure mancante.\r\rSpecificare un nome valido oppure una selezione di files multipli "
         "utilizzando l'asterisco finale (*)"},
        {trailing, true, "Nome di file non valido oppure mancante."},
        {underAFile, false, "Errore in creazione indirizzario "},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so that the count of one below belongs to this path alone.
        prompts->clear();
        QString path = c.path;
        QWidget *owner = nullptr;
        kforms::frmImaging window;
        // Called directly and not through open(), since a refused path has to return without the
        // window being shown.
        EXPECT_FALSE(window.ImageManager(owner, path, c.readOnly)) << c.path.toStdString();
        EXPECT_EQ(path, c.path);
        EXPECT_FALSE(window.isVisible());
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(QString::fromUtf8(c.message)))
            << prompts->msgBoxes()[0].prompt.toStdString();
    }
    // A folder that is not there is made before the window opens.
    QString fresh = file(QStringLiteral("nuova/cartella/IMG_*.jpg"));
    // The callback does nothing: opening is enough to create both missing levels, and creating
    // folders does not count as a change.
    EXPECT_FALSE(open(fresh, [](kforms::frmImaging &) {}));
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("nuova/cartella"))).isDir());
}

TEST_F(ImageManager, DocumentsAndUnreadablePicturesGoToThePageViewer)
{
    // Three notes of 2500, 1500 and 500 bytes: 2, 2 and 0 thousands.
    const std::pair<const char *, int> notes[] = {{"DOC_00.txt", 2500}, {"DOC_01.xml", 1500}, {"DOC_02.pdf", 500}};
    for (const auto &[name, size] : notes) {
        QFile f(file(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray body = name == QLatin1String("DOC_01.xml") ? QByteArray("<?xml version=\"1.0\"?><negozio/>")
                                                               : QByteArray("%PDF-1.4 nota");
        // Padding with spaces gives the exact size, and blanks after the root element leave the
        // XML well formed for the viewer.
        f.write(body.leftJustified(size, ' '));
    }
    // Created before the window opens, so that it is there to record what is handed to the
    // desktop.
    kftest::DesktopOpens desktop;
    QString path = file(QStringLiteral("DOC_*.*"));
    QStringList paths;
    QString xmlText;
    open(path, [&](kforms::frmImaging &w) {
        paths << pathText(w);
        EXPECT_EQ(ctl<ui::CheckBox>(w, "chkBrowser")->Value(), ui::vbChecked) << "a document opens the viewer";
        kftest::press(w, Qt::Key_PageDown);
        paths << pathText(w);
        auto *viewer = w.findChild<QTextBrowser *>(QStringLiteral("DefaultBrowser"));
        // A failed ASSERT in a lambda leaves the lambda alone: the test goes on after open(), and
        // the checks on the gathered values still run.
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_FALSE(ctl<QWidget>(w, "pnlCenter")->isVisible());
        xmlText = viewer->toPlainText();
        kftest::press(w, Qt::Key_PageDown);
        paths << pathText(w);
        ui::testing::saveWindowArtifact(&w, QStringLiteral("image_manager_browser.png"));
        // Back to the picture view: the PDF cannot be read as a picture, so
        // the viewer comes back by itself.
        click(ctl<QWidget>(w, "chkBrowser"));
        EXPECT_EQ(ctl<ui::CheckBox>(w, "chkBrowser")->Value(), ui::vbChecked);
    });
    EXPECT_EQ(paths, (QStringList{"DOC_00.txt ( 2 K )", "DOC_01.xml ( 2 K )", "DOC_02.pdf ( 0 K )"}));
    EXPECT_TRUE(xmlText.contains(QStringLiteral("<negozio/>"))) << xmlText.toStdString();
    ASSERT_FALSE(desktop.opened.isEmpty()) << "the PDF went to the desktop's program";
    // Just the first entry is compared, so opening the same document again on the way back to the
    // viewer does not matter.
    EXPECT_EQ(desktop.opened.front(), file(QStringLiteral("DOC_02.pdf")));
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "documents open without a word";
}

TEST_F(ImageManager, AnUnreadablePictureOfAnUnknownKindStaysWithAHint)
{
    // Both files hold the same text and neither is a picture. They differ in their extension,
    // which decides what happens after the failed load.
    for (const char *name : {"IMG_00.xyz", "IMG_01.png"}) {
        QFile bad(file(QLatin1String(name)));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("non è una figura");
    }
    kftest::DesktopOpens desktop;
    QString path = file(QStringLiteral("IMG_*.*"));
    // The flags start at the opposite of what is expected, so a callback that did not run would
    // fail the test.
    bool browserFirst = true, browserSecond = false;
    QColor hint, afterwards;
    size_t boxesFirst = 0;
    open(path, [&](kforms::frmImaging &w) {
        auto *browser = ctl<ui::CheckBox>(w, "chkBrowser");
        browserFirst = browser->Value() == ui::vbChecked;
        hint = browser->palette().color(QPalette::WindowText);
        // Counted before paging. One box here and still one at the end show that the PNG added
        // none.
        boxesFirst = prompts->msgBoxes().size();
        kftest::press(w, Qt::Key_PageDown);
        browserSecond = browser->Value() == ui::vbChecked;
        afterwards = browser->palette().color(QPalette::WindowText);
    });
    EXPECT_FALSE(browserFirst) << "an unknown kind stays in the picture view";
    EXPECT_EQ(hint, QColor(Qt::red)) << "the viewer's box hints in red";
    EXPECT_TRUE(browserSecond) << "a PNG the loader refuses goes to the viewer without a word";
    EXPECT_NE(afterwards, QColor(Qt::red));
    EXPECT_EQ(boxesFirst, 1u);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.endsWith(
        QStringLiteral("\r\rN.B.: Se non si tratta di un formato immagine riconosciuto provare con la "
                       "visualizzazione mediante Browser")));
}

TEST_F(ImageManager, ThePictureIsPrintedFittedAndAtItsOwnSizeAndNotAfterAFailedDialog)
{
    // A tall picture: fitted, it takes the page's height.
    picture(QStringLiteral("IMG_00.png"), QSize(200, 2000), Qt::blue);
    QTemporaryDir printed;
    // The test keeps its own share of the catalogue, to read the jobs after the program's is taken
    // away. The folder has to outlast those readings, since the pages are rendered from the files
    // in it.
    auto printers = std::make_shared<ui::PdfFilePrinters>(printed.path(), QStringList{QStringLiteral("Ufficio")});
    ui::setPrinterCatalog(printers);
    QString path = file(QStringLiteral("IMG_*.*"));
    open(path, [&](kforms::frmImaging &w) {
        // Cancelled: nothing printed, nothing said.
        click(ctl<QWidget>(w, "chkPrintImage"));
        // Fitting to the page is on from the start, so this job is the fitted one. The click on
        // chkPrintFitPage below turns it off, and the second job comes out at the picture's own
        // size.
        prompts->answerPrinterDialog({true, QStringLiteral("Ufficio"), 1, {}});
        click(ctl<QWidget>(w, "chkPrintImage"));
        click(ctl<QWidget>(w, "chkPrintFitPage"));
        prompts->answerPrinterDialog({true, QStringLiteral("Ufficio"), 1, {}});
        click(ctl<QWidget>(w, "chkPrintImage"));
        // A printer the system no longer has: the failure is said, and the
        // printer current before does not take the job in its place.
        prompts->answerPrinterDialog({true, QStringLiteral("Magazzino"), 1, {}});
        click(ctl<QWidget>(w, "chkPrintImage"));
    });
    // The catalogue is set for the whole program, so it is taken away before the checks, where a
    // failed ASSERT would leave the test early.
    ui::setPrinterCatalog(nullptr);
    // Four dialogs: cancelled, fitted, own size and the unknown printer. Two of them gave jobs and
    // the last gave the one message.
    ASSERT_EQ(prompts->printerDialogs().size(), 4u);
    EXPECT_EQ(prompts->printerDialogs()[0].title, "Selezione Stampante");
    ASSERT_EQ(printers->jobs().size(), 2u);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(
        QStringLiteral("Impossibile ottenere dal sistema informazioni sulla stampante")))
        << prompts->msgBoxes()[0].prompt.toStdString();
    // The blue on each page, at 300 dpi.
    auto blueBox = [&](int job) {
        const QImage page = kftest::pdfPage(printers->jobs()[size_t(job)], 1, printed.path());
        ui::testing::saveArtifact(page.scaledToWidth(600), QStringLiteral("image_manager_print_%1.png").arg(job));
        QRect box;
        // One pixel in four is read each way, which is quicker and leaves the box up to a few
        // pixels short. The limit on red keeps out the white paper, which is just as high in blue.
        for (int y = 0; y < page.height(); y += 4)
            for (int x = 0; x < page.width(); x += 4)
                if (page.pixelColor(x, y).blue() > 200 && page.pixelColor(x, y).red() < 60) box |= QRect(x, y, 1, 1);
        return std::make_pair(box, page.size());
    };
    const auto [fitted, pageSize] = blueBox(0);
    // 200 by 2000 is one to ten. The tolerance allows for the coarse sampling of the narrow width.
    EXPECT_NEAR(double(fitted.height()) / fitted.width(), 10.0, 0.3) << "the picture's proportions";
    EXPECT_GT(fitted.height(), pageSize.height() * 0.8) << "as tall as the page";
    // Its own size: 2000 pixels at 96 dpi is 6250 at 300 dpi, past the page.
    const auto [own, sameSize] = blueBox(1);
    // 200 × 300 / 96 = 625.
    EXPECT_NEAR(own.width(), 625, 8) << "200 pixels at 96 dpi";
    EXPECT_GE(own.bottom(), sameSize.height() - 8) << "it runs off the page";
}

TEST_F(ImageManager, OpenFolderHandsTheFolderToTheDesktop)
{
    fivePictures();
    kftest::DesktopOpens desktop;
    QString path = file(QStringLiteral("IMG_*.*"));
    open(path, [&](kforms::frmImaging &w) { click(ctl<QWidget>(w, "cmdOpenFolder")); });
    // Exactly one opening, of the folder itself without the pattern.
    EXPECT_EQ(desktop.opened, QStringList{m_dir.path()});
}

TEST_F(ImageManager, TheKeysAndTheWheelScrollATallPicture)
{
    picture(QStringLiteral("IMG_00.png"), QSize(100, 2000));
    QString path = file(QStringLiteral("IMG_*.*"));
    QList<int> values;
    open(path, [&](kforms::frmImaging &w) {
        click(ctl<QWidget>(w, "chkStretch"));   // its own size: taller than the view
        auto *bar = ctl<ui::VScrollBar>(w, "vsImage");
        ASSERT_TRUE(bar->isVisible());
        auto *view = ctl<QWidget>(w, "imgView");
        kftest::press(w, Qt::Key_Down);
        // Both the bar and the picture are read: the view's top goes negative as the picture moves
        // up, hence the sign.
        values << bar->value() << -view->y();
        // The first press returns to the top and the second has to stay at zero.
        kftest::press(w, Qt::Key_Up, Qt::NoModifier, 2);
        values << bar->value();
        // A notch towards the user moves down one large step, one away up.
        // The wheel's message comes to the window as it would from the
        // picture (the test's own events are not passed up to it).
        const QPointF at(w.width() / 2.0, w.height() / 2.0);
        QWheelEvent towards(at, w.mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the bar can be read on the next line.
        QApplication::sendEvent(&w, &towards);
        values << bar->value();
        QWheelEvent away(at, w.mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                         false);
        QApplication::sendEvent(&w, &away);
        values << bar->value();
    });
    // 500 twips a large step, the picture moved by as many: 33 pixels.
    EXPECT_EQ(values, (QList<int>{500, 33, 0, 500, 0}));
}

TEST_F(ImageManager, AModelessCallReturnsOnceTheWindowClosesAndAnotherWindowClosesIt)
{
    fivePictures();
    ui::Form other;
    other.setObjectName(QStringLiteral("altraFinestra"));
    bool shownModeless = false;
    // Set up before the call, because ImageManager returns only when the window has closed:
    // whatever acts on the open window has to run from inside it.
    kftest::whenShown<kforms::frmImaging>([&](kforms::frmImaging &w) {
        // The window must be active first, otherwise activating the other one would take nothing
        // away from it.
        ui::testing::waitUntilActive(&w);
        shownModeless = !w.isModal() && !w.isShownModal();
        other.Show();
        other.activateWindow();
        // Waiting keeps the events running, so the window can notice that it lost its place and
        // close. The limit stops a hang, and the visibility check after the call tells whether it
        // did close.
        QTest::qWaitFor([&] { return !w.isVisible(); }, kftest::kShowLimitMs);
    });
    QString path = file(QStringLiteral("IMG_*.*"));
    QWidget *owner = nullptr;
    kforms::frmImaging window;
    // The last argument asks for the modeless form. The call still waits for the window to close,
    // and returns false as nothing was deleted or added.
    EXPECT_FALSE(window.ImageManager(owner, path, false, true));
    EXPECT_TRUE(shownModeless);
    EXPECT_FALSE(window.isVisible());
    other.Unload();
}
