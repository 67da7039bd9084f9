// Adding images in the image manager: the settings and their menu (the two
// device modes, format, quality, pre-scan, the clearing of temporary images),
// a scan from SANE's software scanner into the next name of the composition
// with the pattern's pixels, the compatible mode's page types and its cache,
// a video shot from a frame source, a picture copied in from a file, the
// name's checks, and the custom editor with a file name made to attack it.

#include "ImageManagerSupport.h"

#include "../DesktopOpens.h"

#include "kestrel_forms/common/frmSelectDir.h"
#include "kestrel_forms/devices/imaging/modVideoCapture.h"

#include "os/UserSettings.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

using imagingtest::ctl;
using imagingtest::storeWia;
using imagingtest::SaneTestDevices;
using imagingtest::whenModal;

namespace {

QString imagingSetting(const char *key)
{
    return vb::GetSetting(QStringLiteral("KestrelForms"), QStringLiteral("frmImaging"), QLatin1String(key),
                          QStringLiteral("<none>"));
}
// Called before open(), so that the value is in place when the window loads.
void storeImaging(const char *key, const QString &value)
{
    vb::SaveSetting(QStringLiteral("KestrelForms"), QStringLiteral("frmImaging"), QLatin1String(key), value);
}

// SANE's colour pattern at 50 dpi: black, red, green and blue bands down the
// left edge of a grey ground.
const QByteArray kScannerColours = "mode Color\ntest-picture \"Color pattern\"\n";

// Frames of one colour, pushed into the sink a camera feeds.
class PlainFrames final : public modVideoCapture::FrameSource {
public:
    // The first frame arrives 15 ms after the start and from the event loop, so whoever waits for
    // a picture must let events run. The size asked for is taken as it is, with no limit, which
    // lets a test order a frame larger than a picture format can hold.
    bool start(QVideoSink *sink, QSize size) override
    {
        // The sink is the connection's context object: once it is destroyed the connection goes
        // with it, and a late tick cannot reach a sink that no longer exists.
        QObject::connect(&m_timer, &QTimer::timeout, sink, [sink, size] {
            QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRA8888));
            // A frame that cannot be mapped is skipped; the next tick tries with a new one.
            if (!frame.map(QVideoFrame::WriteOnly)) return;
            for (int y = 0; y < size.height(); ++y) {
                // Lines are found by the frame's own stride, which may be wider than four bytes
                // per pixel times the width.
                auto *line = reinterpret_cast<quint32 *>(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0));
                // As a number the pixel is alpha FF, red 64, green 96, blue C8. On a little-endian
                // machine its bytes lie in memory as C8 96 64 FF, the blue, green, red, alpha
                // order of the frame's format.
                std::fill(line, line + size.width(), quint32(0xFF6496C8));   // 100, 150, 200
            }
            // The writing must be over before the sink receives the frame, whose readers map it
            // again.
            frame.unmap();
            sink->setVideoFrame(frame);
        });
        m_timer.start(15);
        return true;
    }
    // Ends the ticks and leaves the sink with the last frame it was given.
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

// Adds to the shared window fixture what these tests need: video devices given back after each
// test, and short readings of a menu item's state. Unless a test builds a SaneTestDevices of its
// own, the base's empty backend list stands and no scanner is found.
class ImageAcquisition : public imagingtest::ImageManagerTest {
protected:
    // The video devices are set outside the fixture and outlive it, so a generator left in place
    // would serve the next test too. std::nullopt withdraws it, whether or not this test had set
    // one.
    void TearDown() override
    {
        modVideoCapture::setDevices(std::nullopt);
        imagingtest::ImageManagerTest::TearDown();
    }
    // The name must be that of an existing item: menu() hands back what it finds without the null
    // check that ctl() makes.
    static bool checked(const kforms::frmImaging &w, const char *name) { return menu(w, name)->Checked(); }
    static bool enabled(const kforms::frmImaging &w, const char *name) { return menu(w, name)->isEnabled(); }
};

} // namespace

// Switches the device mode there and back within one window, then opens two more windows on paths
// that name a format. The settings carry over from one window to the next, so the order of the
// parts matters.
TEST_F(ImageAcquisition, TheFirstStartTakesTheDefaultsAndTheFormatFollowsTheMode)
{
    QString path = file(QStringLiteral("IMG_*.*"));
    open(path, [&](kforms::frmImaging &w) {
        EXPECT_TRUE(checked(w, "mnuScanFormatJPG"));
        EXPECT_FALSE(enabled(w, "mnuScanType")) << "no quality in the direct mode";
        EXPECT_FALSE(enabled(w, "mnuScanFormatFAX"));
        EXPECT_TRUE(checked(w, "mnuClearCache"));
        EXPECT_FALSE(checked(w, "mnuUseDeviceTwain"));
        EXPECT_FALSE(checked(w, "mnuUseVideoCapture"));
        EXPECT_EQ(ctl<ui::CheckBox>(w, "chkSetScanner")->Value(), ui::vbUnchecked);
        // The stored numbers seen in this test are 1 for JPEG, 3 for TIFF and 4 for PNG. PNG is
        // chosen first because the compatible mode lacks it, which forces the change of format
        // checked next.
        choose(w, "mnuScanFormatPNG");
        EXPECT_EQ(imagingSetting("ScanImageFormat"), "4");
        // The compatible mode has no PNG: JPEG, and the quality offered.
        choose(w, "mnuUseDeviceTwain");
        EXPECT_EQ(imagingSetting("ForceTwain"), "True");
        EXPECT_TRUE(checked(w, "mnuScanFormatJPG"));
        EXPECT_EQ(imagingSetting("ScanImageFormat"), "1");
        EXPECT_TRUE(checked(w, "mnuScanTrueColor"));
        EXPECT_FALSE(enabled(w, "mnuScanFormatPNG"));
        EXPECT_FALSE(checked(w, "mnuClearCache")) << "the compatible mode's own default";
        // The fax format is the opposite case: the compatible mode has it and the direct one does
        // not, so going back has to replace it, here with 3.
        choose(w, "mnuScanFormatFAX");
        choose(w, "mnuUseDeviceTwain");
        EXPECT_TRUE(checked(w, "mnuScanFormatTIFF")) << "the fax page is a TIFF in the direct mode";
        EXPECT_EQ(imagingSetting("ScanImageFormat"), "3");
        EXPECT_EQ(imagingSetting("ForceTwain"), "False");
    });
    // One notice for each change of mode: the first on entering the compatible mode, the second on
    // returning to the direct one. Choosing a format shows none.
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(
        QStringLiteral("< INFORMAZIONI >\r\rPer un corretto funzionamento dell'acquisizione mediante i driver del "
                       "dispositivo (twain)")));
    EXPECT_TRUE(prompts->msgBoxes()[1].prompt.contains(QStringLiteral("WIA Automation (Scripting V2.0 o succ.)")));
    EXPECT_EQ(prompts->msgBoxes()[1].style, ui::vbInformation);

    // A path naming a format starts in it and stores it; in the compatible
    // mode a PNG path turns into the JPEG it will hold.
    storeImaging("ScanImageFormat", QStringLiteral("1"));
    // The first window left format 3 stored. It was put back to 1 above so that the 3 expected
    // below can come from this path alone.
    path = file(QStringLiteral("foto.tif"));
    open(path, [&](kforms::frmImaging &w) { EXPECT_TRUE(checked(w, "mnuScanFormatTIFF")); });
    EXPECT_EQ(imagingSetting("ScanImageFormat"), "3");
    storeImaging("ForceTwain", QStringLiteral("True"));
    path = file(QStringLiteral("scheda.png"));
    // The new extension shows as soon as the window opens, before anything is acquired;
    // "(nessuno)" follows the name while no picture has it.
    open(path, [&](kforms::frmImaging &w) { EXPECT_EQ(pathText(w), "scheda.jpg (nessuno)"); });
    // open() takes the path by reference, so the caller gets the changed name back even though no
    // picture was added.
    EXPECT_EQ(path, file(QStringLiteral("scheda.jpg")));
}

// Starts from "2", a value that the click does not produce. If loading rewrote the setting in a
// tidier form, the reading taken before the click would no longer be "2".
TEST_F(ImageAcquisition, ThePreScanIsStoredWhenTheUserTicksIt)
{
    storeImaging("ScanPreSetting", QStringLiteral("2"));
    QString path = file(QStringLiteral("IMG_*.*"));
    QString afterLoad;
    open(path, [&](kforms::frmImaging &w) {
        EXPECT_EQ(ctl<ui::CheckBox>(w, "chkSetScanner")->Value(), ui::vbChecked) << "any value after \"0\"";
        // Read inside the window, between loading and the click; after the click the two writes
        // could not be told apart.
        afterLoad = imagingSetting("ScanPreSetting");
        click(ctl<QWidget>(w, "chkSetScanner"));
    });
    EXPECT_EQ(afterLoad, "2") << "loading writes nothing";
    EXPECT_EQ(imagingSetting("ScanPreSetting"), "0");
}

// Goes through the three answers of the question in one window, each starting from the state the
// one before left: No and Cancel keep the cleaning on, so Yes still has something to switch off.
TEST_F(ImageAcquisition, TheCompatibleModesCacheCleaningAsksAndPointsAtItsFolder)
{
    storeImaging("ForceTwain", QStringLiteral("True"));
    storeImaging("ClearTWAINCache", QStringLiteral("1"));
    storeImaging("ClearCacheFolder", m_dir.path());
    int folderDialogs = 0;
    QString path = file(QStringLiteral("IMG_*.*"));
    open(path, [&](kforms::frmImaging &w) {
        EXPECT_TRUE(checked(w, "mnuClearCache"));
        // No: the cleaning stays and the folder is asked; cancelled, it stays.
        prompts->answerMsgBox(ui::vbNo);
        // Prepared before the menu item is chosen, because the folder dialog opens while choose()
        // is still running and must find somebody to close it.
        kftest::whenShown<kforms::frmSelectDir>([&](kforms::frmSelectDir &dlg) {
            ++folderDialogs;
            kftest::press(dlg, Qt::Key_Escape);
        });
        choose(w, "mnuClearCache");
        EXPECT_TRUE(checked(w, "mnuClearCache"));
        EXPECT_EQ(imagingSetting("ClearTWAINCache"), "1");
        // Cancel: nothing at all.
        prompts->answerMsgBox(ui::vbCancel);
        choose(w, "mnuClearCache");
        EXPECT_TRUE(checked(w, "mnuClearCache"));
        // Yes: off, the folder kept.
        prompts->answerMsgBox(ui::vbYes);
        choose(w, "mnuClearCache");
        EXPECT_FALSE(checked(w, "mnuClearCache"));
        EXPECT_EQ(imagingSetting("ClearTWAINCache"), "0");
        // Back to the direct mode: the same item is the direct mode's.
        choose(w, "mnuUseDeviceTwain");
        choose(w, "mnuClearCache");
    });
    // Only the answer No leads to the folder dialog; Cancel and Yes must not add to the count.
    EXPECT_EQ(folderDialogs, 1);
    EXPECT_EQ(imagingSetting("ClearCacheFolder"), m_dir.path());
    EXPECT_EQ(imagingSetting("ClearWiaCache"), "0") << "on by default, switched off";
    EXPECT_EQ(imagingSetting("ClearTWAINCache"), "0");
    // At least three, not exactly: the change of mode may add its own notice after the three
    // questions. The text is checked on the first of them.
    ASSERT_GE(prompts->msgBoxes().size(), 3u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, QStringLiteral("Disabilitare la pulizia delle immagini temporanee ?\r\r[") +
                                                 m_dir.path() +
                                                 QStringLiteral("]\r\r(Premere [No] per cambiare indirizzario)"));
    // The second button, No, is the default.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton2);
}

// SANE's test backend is set to two devices, so the choice has somewhere to move. The names of the
// dialogs and the stored device go into one list, which checks their order as well as their
// contents.
TEST_F(ImageAcquisition, TheDeviceAndItsPreferencesAreChosenFromTheMenuInBothModes)
{
    SaneTestDevices sane;
    storeWia("DefaultDeviceId", QStringLiteral("test:0"));
    QStringList shown;
    QString path = file(QStringLiteral("IMG_*.*"));
    open(path, [&](kforms::frmImaging &w) {
        for (const bool compatible : {false, true}) {
            if (compatible) choose(w, "mnuUseDeviceTwain");
            // Asked even with a device stored.
            whenModal(QStringLiteral("frmWiaSelectDevice"), [&](QWidget &dlg) {
                shown << dlg.objectName();
                // The dialog starts on the stored device. The first round goes down from test:0 to
                // test:1; the second, in the compatible mode, finds test:1 stored and goes up to
                // test:0, so each round makes a change that can be seen.
                kftest::press(dlg, compatible ? Qt::Key_Up : Qt::Key_Down);
                kftest::press(dlg, Qt::Key_Return);
            });
            // The modal dialog runs inside this call. The action prepared above refers to
            // variables of this turn of the loop, and they are still alive when it runs.
            choose(w, "mnuScanSelect");
            shown << imagingtest::wiaSetting("DefaultDeviceId");
            whenModal(QStringLiteral("frmWiaItemProperties"), [&](QWidget &dlg) {
                shown << dlg.objectName();
                kftest::press(dlg, Qt::Key_Escape);
            });
            choose(w, "mnuScanPreferences");
        }
    });
    EXPECT_EQ(shown, (QStringList{"frmWiaSelectDevice", "test:1", "frmWiaItemProperties", "frmWiaSelectDevice",
                                  "test:0", "frmWiaItemProperties"}));
    EXPECT_EQ(imagingtest::wiaSetting("DataType"), "<none>") << "a cancelled dialog stores nothing";
}

// Scans twice, without and with the pre-scan, and compares both files with the same pixels: the
// look at the bed must not alter the picture that is written.
TEST_F(ImageAcquisition, AScanGoesToTheNextNameOfTheCompositionWithThePatternsPixels)
{
    SaneTestDevices sane(kScannerColours);
    storeWia("DefaultDeviceId", QStringLiteral("test:0"));
    // With 00 and 01 taken, the first scan has to become IMG_02 and the second IMG_03.
    picture(QStringLiteral("IMG_00.png"), QSize(20, 20));
    picture(QStringLiteral("IMG_01.png"), QSize(20, 20));
    QString path = file(QStringLiteral("IMG_*.*"));
    QStringList counts;
    const bool changed = open(path, [&](kforms::frmImaging &w) {
        // PNG loses nothing, so the colours can be compared exactly; the default JPEG would shift
        // them.
        choose(w, "mnuScanFormatPNG");
        click(ctl<QWidget>(w, "cmdAdd"));
        // The path field holds more than the name; the part before the first space is the file's
        // name.
        counts << countText(w) << pathText(w).section(QLatin1Char(' '), 0, 0);
        // With the pre-scan the device's bed is looked at first.
        click(ctl<QWidget>(w, "chkSetScanner"));
        // Return is pressed only when the preview has a picture. The dialog shows before its scan
        // of the bed is finished, and accepting it then would test something else.
        const auto previewed = [](QWidget &dlg) {
            return !dlg.findChild<QLabel *>(QStringLiteral("imgPreview"))->pixmap().isNull();
        };
        whenModal(QStringLiteral("frmWiaSelectItems"), [](QWidget &dlg) { kftest::press(dlg, Qt::Key_Return); },
                  previewed);
        click(ctl<QWidget>(w, "cmdAdd"));
        counts << countText(w) << pathText(w).section(QLatin1Char(' '), 0, 0);
        ui::testing::saveWindowArtifact(&w, QStringLiteral("image_manager_scanned.png"));
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(counts, (QStringList{"3/3", "IMG_02.png", "4/4", "IMG_03.png"}));
    for (const char *name : {"IMG_02.png", "IMG_03.png"}) {
        const QImage img(file(QLatin1String(name)));
        // The default area of 80 by 100 mm at 50 dpi: 80 / 25.4 * 50 = 157.5 and 100 / 25.4 * 50 =
        // 196.9, cut to 157 by 196 pixels.
        ASSERT_EQ(img.size(), QSize(157, 196)) << name;
        EXPECT_EQ(QColor(img.pixel(3, 6)), QColor(255, 0, 0)) << name;
        EXPECT_EQ(QColor(img.pixel(3, 16)), QColor(0, 255, 0)) << name;
        EXPECT_EQ(QColor(img.pixel(3, 26)), QColor(0, 0, 255)) << name;
        EXPECT_EQ(QColor(img.pixel(10, 6)), QColor(85, 85, 85)) << name;
    }
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_F(ImageAcquisition, AJammedScannerIsReportedWithTheModesNoteAndNothingIsWritten)
{
    // The page is 16 bytes by 40 lines, 640 bytes. The scanner hands over 12 * 16 = 192 of them
    // and answers the next read with a jam, so the failure comes when part of the picture has
    // already arrived.
    SaneTestDevices sane(SaneTestDevices::Scripted{"jam-after-lines 12\n"});
    storeWia("DefaultDeviceId", QStringLiteral("scripted:0"));
    QString path = file(QStringLiteral("IMG_*.*"));
    // Starts false, so the test also fails if the action on the window never gets to its end.
    bool panelsBack = false;
    const auto addTwice = [&](kforms::frmImaging &w) {
        click(ctl<QWidget>(w, "cmdAdd"));
        choose(w, "mnuUseDeviceTwain");
        click(ctl<QWidget>(w, "cmdAdd"));
        panelsBack = ctl<QWidget>(w, "pnlCenter")->isEnabled() && ctl<QWidget>(w, "pnlTop")->isEnabled();
    };
    EXPECT_FALSE(open(path, addTwice));
    EXPECT_TRUE(panelsBack);
    ASSERT_EQ(prompts->msgBoxes().size(), 3u);   // the compatible mode's notice between
    // Both failures name IMG_00.jpg: the first one used up no number, and the format stayed JPEG
    // across the change of mode.
    const QString head = QStringLiteral("Acquisizione non completata...\rCarta inceppata nel dispositivo\rFILE: ") +
                         file(QStringLiteral("IMG_00.jpg")) + QStringLiteral("\r\r");
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              head + QStringLiteral("N.B.: Assicurarsi che sia installato il Service Pack 1 di Windows XP e il supporto "
                                    "WIA Automation (Scripting V2.0), oppure impostare l'acquisizione del dispositivo "
                                    "(twain)..."));
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbCritical);
    EXPECT_EQ(prompts->msgBoxes()[2].prompt,
              head + QStringLiteral("N.B.: Assicurarsi che lo scanner selezionato sia connesso e funzionante..."));
    // The twelve lines received before the jam must not remain as a file.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

// Relies on the fixture's empty backend list. The second part runs in the compatible mode, where
// the same lack of a scanner first leads to a question about video devices.
TEST_F(ImageAcquisition, WithoutADeviceTheUserIsToldAndNothingIsAdded)
{
    QString path = file(QStringLiteral("IMG_*.*"));
    const bool changed = open(path, [&](kforms::frmImaging &w) {
        click(ctl<QWidget>(w, "cmdAdd"));
        EXPECT_TRUE(ctl<QWidget>(w, "pnlTop")->isEnabled()) << "the panels come back";
        EXPECT_EQ(pathText(w), "IMG_*.* (nessuno)");
    });
    EXPECT_FALSE(changed);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(
        QStringLiteral("Nessun dispositivo di acquisizione risulta disponibile.\r\rN.B.: Se il dispositivo")));

    // The compatible mode offers the video devices, unless they are off.
    storeImaging("ForceTwain", QStringLiteral("True"));
    // Drops the direct mode's message, so that the count below belongs to the second window.
    prompts->clear();
    open(path, [&](kforms::frmImaging &w) {
        click(ctl<QWidget>(w, "cmdAdd"));
        // Changed while the window is open: the second click must read the setting afresh and skip
        // the question.
        storeWia("VideoAcquisitionSettings", QStringLiteral("0"));
        click(ctl<QWidget>(w, "cmdAdd"));
    });
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              "Nessuno scanner risulta disponibile.\r\rProvare con eventuale dispositivi video ?");
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbDefaultButton2) << "No: no video either";
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, "Nessun dispositivo di acquisizione risulta disponibile.");
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

// Each case must end with a single message. There is no scanner here, so a window that went on to
// look for a device would add its own message, and the count would give it away.
TEST_F(ImageAcquisition, TheNewNameIsCheckedBeforeAnyDeviceIsAsked)
{
    kftest::DesktopOpens desktop;   // the empty pictures go to the viewer, which hands them on
    // A dot in a folder's name is no extension.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("archivio.2027")));
    const auto at = [this](const char *name) { return file(QStringLiteral("archivio.2027/") + QLatin1String(name)); };
    picture(QStringLiteral("archivio.2027/ONE_00.png"), QSize(10, 10));
    // Opening for writing is enough to create each empty file. The numbers are padded to two
    // digits, FULL_00.png to FULL_99.png, which takes every number of the rule.
    for (int i = 0; i < 100; ++i)
        QFile(at("FULL_") + QStringLiteral("%1.png").arg(i, 2, 10, QLatin1Char('0'))).open(QIODevice::WriteOnly);
    // A folder takes no number of the rule, but holds the name.
    ASSERT_TRUE(QDir().mkpath(at("DIR_00.jpg")));
    // For each path: the answer given to the box, the start of the message expected, and the path
    // afterwards. Only the missing extension changes the path; a refused or impossible addition
    // leaves it as it was typed.
    const struct {
        const char *path;
        ui::VbMsgBoxResult answer;
        const char *message;
        const char *pathAfter;
    } cases[] = {
        {"scheda", ui::vbYes,
         "ATTENZIONE!\r\rL'estensione del file non è stata specificata...\r\rVerrà impostata quella predefinita (.jpg)",
         "scheda.jpg"},
        {"foto.pcx", ui::vbNo,
         "ATTENZIONE!\r\rL'estensione del file non è compatibile con il formato dell'immagine, questo potrebbe causare "
         "problemi di riconoscimento utilizzando le normali applicazioni di gestione immagini.\r\rContinuare ?",
         "foto.pcx"},
        {"ONE_*.*", ui::vbNo, "Un'immagine è già stata impostata...\r\rSi tratta di una composizione ?", "ONE_*.*"},
        {"DIR_*.*", ui::vbOK, "Il file <", "DIR_*.*"},
        {"FULL_*.*", ui::vbOK, "Operazione non completata...\r[FULL_*.*]", "FULL_*.*"},
    };
    for (const auto &c : cases) {
        // Clears the boxes of the case before, and with them index 0 is this case's message.
        prompts->clear();
        prompts->answerMsgBox(c.answer);
        QString path = at(c.path);
        EXPECT_FALSE(open(path, [&](kforms::frmImaging &w) { click(ctl<QWidget>(w, "cmdAdd")); })) << c.path;
        EXPECT_EQ(path, at(c.pathAfter));
        ASSERT_EQ(prompts->msgBoxes().size(), 1u) << c.path;
        EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(QString::fromUtf8(c.message)))
            << prompts->msgBoxes()[0].prompt.toStdString();
    }
    // The boxes still held are those of the last case, the full composition; its entry must stay
    // last in the table.
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.endsWith(
        QStringLiteral("Non puoi impostare più di 100 immagini nella stessa composizione...")));
    EXPECT_TRUE(QFileInfo(at("DIR_00.jpg")).isDir());
    // The hundred FULL pictures and ONE_00.png; DIR_00.jpg is a folder and is not counted among
    // the files.
    EXPECT_EQ(QDir(at("")).entryList(QDir::Files).size(), 101) << "nothing acquired";
}

// Three file dialogs are answered in the order queued: a picture from another folder, a cancelled
// dialog, then a picture already in the folder. The first must be copied, the second change
// nothing, the third only be shown.
TEST_F(ImageAcquisition, APictureFromElsewhereIsCopiedUnderTheRuleAndOneOfTheFolderIsTaken)
{
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("doc.png"));
    QImage(12, 9, QImage::Format_RGB32).save(outside);
    picture(QStringLiteral("IMG_00.png"), QSize(30, 20));
    prompts->answerFileDialog({true, {outside}, 1});
    prompts->answerFileDialog({false, {}, 1});
    prompts->answerFileDialog({true, {file(QStringLiteral("IMG_00.png"))}, 1});
    QString path = file(QStringLiteral("IMG_*.*"));
    QStringList shown;
    const bool changed = open(path, [&](kforms::frmImaging &w) {
        // Alt+F opens the first file dialog; the clicks on "cmdAdd" that follow open the other
        // two.
        kftest::press(w, Qt::Key_F, Qt::AltModifier);
        QTest::qWaitFor([&] { return prompts->fileDialogs().size() == 1; }, 5000);
        shown << pathText(w).section(QLatin1Char(' '), 0, 0) << countText(w);
        click(ctl<QWidget>(w, "cmdAdd"));
        shown << countText(w);
        click(ctl<QWidget>(w, "cmdAdd"));
        shown << pathText(w).section(QLatin1Char(' '), 0, 0) << countText(w);
    });
    EXPECT_TRUE(changed);
    // The copy takes its own name in place of the star: doc.png under IMG_*.* becomes IMG_doc.png.
    // It sorts after IMG_00.png, hence 2/2, and choosing IMG_00.png then moves to 1/2 without
    // adding a third picture.
    EXPECT_EQ(shown, (QStringList{"IMG_doc.png", "2/2", "2/2", "IMG_00.png", "1/2"}));
    EXPECT_TRUE(QFileInfo::exists(outside)) << "copied, not moved";
    ASSERT_EQ(prompts->fileDialogs().size(), 3u);
    EXPECT_EQ(prompts->fileDialogs()[0].filter,
              "Immagine (*.jpg;*.gif;*.bmp;*.wmf;*.rle;*ico;*.cur)|*.jpg;*.gif;*.bmp;*.wmf;*.rle;*ico;*.cur|tutti i "
              "files|*.*");
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "a cancelled dialog says nothing";
}

// Takes three pages of different type and format in one window, then examines the files for what
// each type promises: their depth and, for the greys, their tones.
TEST_F(ImageAcquisition, TheCompatibleModeScansInThePageTypeAndClearsItsCache)
{
    SaneTestDevices sane(kScannerColours);
    storeWia("DefaultDeviceId", QStringLiteral("test:0"));
    storeImaging("ForceTwain", QStringLiteral("True"));
    QTemporaryDir cache;
    storeImaging("ClearTWAINCache", QStringLiteral("1"));
    storeImaging("ClearCacheFolder", cache.path());
    for (const char *name : {"tmp1.bmp", "tmp2.bmp"}) QFile(QDir(cache.path()).filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    // Answers are used in the order of the questions: the first acquisition asks about the
    // temporary files, the second about the composition.
    prompts->answerMsgBox(ui::vbYes);   // all the temporary files deleted
    prompts->answerMsgBox(ui::vbYes);   // a second picture makes a composition
    QString path = file(QStringLiteral("IMG_*.*"));
    open(path, [&](kforms::frmImaging &w) {
        choose(w, "mnuScanBlack");
        choose(w, "mnuScanFormatTIFF");
        click(ctl<QWidget>(w, "cmdAdd"));
        choose(w, "mnuScanGray4");
        choose(w, "mnuScanFormatBMP");
        click(ctl<QWidget>(w, "cmdAdd"));
        choose(w, "mnuScanTrueColor");
        // True colour is chosen just before, so a depth of one bit in this page can only come from
        // the fax format.
        choose(w, "mnuScanFormatFAX");
        click(ctl<QWidget>(w, "cmdAdd"));
        EXPECT_EQ(countText(w), "3/3");
    });
    const QImage blackWhite(file(QStringLiteral("IMG_00.tif"))), greys(file(QStringLiteral("IMG_01.bmp"))),
        fax(file(QStringLiteral("IMG_02.tif")));
    EXPECT_EQ(blackWhite.depth(), 1);
    EXPECT_EQ(fax.depth(), 1) << "a fax page is one bit deep whatever the quality";
    EXPECT_EQ(fax.size(), QSize(157, 196));
    QSet<QRgb> tones;
    for (int y = 0; y < greys.height(); ++y)
        for (int x = 0; x < greys.width(); ++x) tones << greys.pixel(x, y);
    // Four bits give sixteen levels spread over 0 to 255 in steps of 255 / 15 = 17, so 0, 17, 34
    // and on to 255. The pattern's ground, 85, is 5 * 17. At least two tones rules out a blank
    // page.
    EXPECT_LE(tones.size(), 16);
    EXPECT_GE(tones.size(), 2);
    for (QRgb tone : tones) EXPECT_EQ(qRed(tone) % 17, 0) << "one of the sixteen greys";
    EXPECT_TRUE(QDir(cache.path()).entryList(QDir::Files).isEmpty()) << "the temporary images went";
    ASSERT_GE(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              QStringLiteral("Sono presenti più files temporanei in:\r[") + cache.path() +
                  QStringLiteral("]\r\rEliminare tutti i file ?"));
}

// A generator stands in for the camera, so the colour to expect is known. One shot is taken in
// each mode, and the format changed between them shows that each file is written in the one set at
// that moment.
TEST_F(ImageAcquisition, AVideoShotIsWrittenInTheWindowsFormat)
{
    // One device by name, and a function that makes a new source each time it is called, so the
    // two shots do not share a timer.
    modVideoCapture::setDevices(modVideoCapture::Devices{{QStringLiteral("Generatore")},
                                                          [](int) { return std::make_unique<PlainFrames>(); }});
    storeImaging("ForceVideoCapture", QStringLiteral("True"));
    prompts->answerMsgBox(ui::vbOK);    // the compatible mode's notice
    prompts->answerMsgBox(ui::vbYes);   // a second picture makes a composition
    QString path = file(QStringLiteral("IMG_*.*"));
    open(path, [&](kforms::frmImaging &w) {
        // The capture window shoots by itself without the pre-scan.
        click(ctl<QWidget>(w, "cmdAdd"));
        choose(w, "mnuUseDeviceTwain");
        choose(w, "mnuScanFormatTIFF");
        click(ctl<QWidget>(w, "cmdAdd"));
        EXPECT_EQ(countText(w), "2/2");
    });
    const QImage jpeg(file(QStringLiteral("IMG_00.jpg"))), tiff(file(QStringLiteral("IMG_01.tif")));
    ASSERT_FALSE(jpeg.isNull());
    ASSERT_FALSE(tiff.isNull());
    // JPEG is lossy, so a small difference is allowed and the middle of the picture is read. The
    // TIFF must hold the exact colour.
    const QColor shot = jpeg.pixelColor(jpeg.width() / 2, jpeg.height() / 2);
    EXPECT_NEAR(shot.red(), 100, 3);
    EXPECT_NEAR(shot.green(), 150, 3);
    EXPECT_NEAR(shot.blue(), 200, 3);
    EXPECT_EQ(tiff.pixelColor(5, 5), QColor(100, 150, 200));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), (QStringList{"IMG_00.jpg", "IMG_01.tif"}))
        << "no temporary file left";
}

TEST_F(ImageAcquisition, AVideoShotThatCannotBeWrittenLeavesNoFileBehind)
{
    // Wider than a JPEG can be: the temporary picture is written, the
    // picture itself cannot be.
    modVideoCapture::setDevices(modVideoCapture::Devices{{QStringLiteral("Generatore")},
                                                          [](int) { return std::make_unique<PlainFrames>(); }});
    storeImaging("ForceVideoCapture", QStringLiteral("True"));
    // A JPEG stores its sides in 16 bits, 65535 at most. A height of one line keeps the frame
    // small all the same: 70000 * 4 = 280000 bytes.
    storeWia("Video_HorizontalResolution", QStringLiteral("70000"));
    storeWia("Video_VerticalResolution", QStringLiteral("1"));
    prompts->answerMsgBox(ui::vbOK);    // the compatible mode's notice
    QString path = file(QStringLiteral("IMG_*.*"));
    open(path, [&](kforms::frmImaging &w) {
        click(ctl<QWidget>(w, "cmdAdd"));
        choose(w, "mnuUseDeviceTwain");
        click(ctl<QWidget>(w, "cmdAdd"));
    });
    ASSERT_EQ(prompts->msgBoxes().size(), 3u);
    // Box 1, between the two failures, is the notice of the change of mode.
    for (const size_t failure : {0u, 2u})
        EXPECT_TRUE(prompts->msgBoxes()[failure].prompt.startsWith(QStringLiteral("Operazione non completata...\r")))
            << prompts->msgBoxes()[failure].prompt.toStdString();
    // Hidden files are listed too, so a temporary file whose name begins with a dot would also be
    // found.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList())
        << "neither the temporary nor a part of the picture, in either mode";
}

// The editor is a small script that replaces the picture with a green one and records its
// arguments. This shows both how the path reached it and whether the window reads the file again
// afterwards.
TEST_F(ImageAcquisition, TheCustomEditorGetsThePathAsOneArgumentAndTheViewReloads)
{
    // A name made to end the argument and start a command of its own.
    const QString name = QStringLiteral("vetrina \"1\"; touch violato; x.png");
    picture(name, QSize(40, 40), Qt::red);
    const QString green = file(QStringLiteral("verde.bin"));
    QImage greenPicture(40, 40, QImage::Format_RGB32);
    greenPicture.fill(Qt::green);
    // The format is named because ".bin" does not tell it. That extension also keeps the green
    // picture out of the *.png the window is opened on.
    greenPicture.save(green, "PNG");
    const QString log = file(QStringLiteral("argomenti.txt")), editor = file(QStringLiteral("editor.sh"));
    {
        // The block closes the file, and so writes it out, before the shell reads it.
        QFile script(editor);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The picture is replaced first and the record written last, under a temporary name that
        // is then renamed. When the record exists it is therefore complete, and the green picture
        // is already in place.
        script.write(QStringLiteral("cp '%1' \"$1\"\nprintf '%s\\n' \"$#\" \"$1\" > '%2.part'\nmv '%2.part' '%2'\n")
                         .arg(green, log)
                         .toUtf8());
    }
    // The temporary folder may forbid running programs: the shell runs the
    // script, whose first argument is the picture's path.
    const QString command = QStringLiteral("/bin/sh \"") + editor + QLatin1Char('"');
    // An empty answer counts as cancelled; the second call of the dialog receives the command.
    prompts->answerInputBox(QString());
    prompts->answerInputBox(command);
    QString path = file(QStringLiteral("*.png"));
    QColor before, after;
    open(path, [&](kforms::frmImaging &w) {
        choose(w, "mnuImgEditorCustom");
        EXPECT_TRUE(menu(w, "mnuImgEditorDefault")->Checked()) << "a cancelled dialog changes nothing";
        choose(w, "mnuImgEditorCustom");
        EXPECT_TRUE(menu(w, "mnuImgEditorCustom")->Checked());
        // The view is drawn before the editor runs, to have the red to compare with.
        const QImage shown = ui::testing::renderWidget(ctl<QWidget>(w, "imgView"));
        before = shown.pixelColor(20, 20);
        click(ctl<QWidget>(w, "cmdOpenImage"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(log); }, 10000)) << "the editor did not run";
        // Back in the window: the picture is read again.
        click(ctl<QWidget>(w, "imgView"));
        const QImage reloaded = ui::testing::renderWidget(ctl<QWidget>(w, "imgView"));
        after = reloaded.pixelColor(20, 20);
    });
    // The command was typed without a place for the picture; the window adds " %IMG" to it before
    // storing.
    EXPECT_EQ(imagingSetting("CustomEditor"), command + QStringLiteral(" %IMG"));
    ASSERT_EQ(prompts->inputBoxes().size(), 2u);
    EXPECT_EQ(prompts->inputBoxes()[0].title, "IMPOSTA EDITOR IMMAGINI");
    EXPECT_EQ(prompts->inputBoxes()[0].defaultText, "MSPAINT.EXE %IMG");
    QFile arguments(log);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // The script's first line is the number of arguments. Had the quotes in the name divided it,
    // the number would not be 1 or the path would be cut short.
    EXPECT_EQ(QString::fromUtf8(arguments.readAll()), QStringLiteral("1\n") + file(name) + QLatin1Char('\n'))
        << "one argument: the whole path";
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("violato"))));
    // A relative name is created in the folder the process runs in, which need not be that of the
    // pictures, so both are looked at.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("violato")));
    EXPECT_EQ(before, QColor(Qt::red));
    EXPECT_EQ(after, QColor(Qt::green));
}

// The first click finds an editor that cannot be started, reports it and turns to the desktop; the
// second, with the default chosen, goes straight there. Hence two openings but one message.
TEST_F(ImageAcquisition, WithoutACustomEditorTheDesktopOpensThePicture)
{
    picture(QStringLiteral("foto.png"), QSize(10, 10));
    storeImaging("CustomEditor", QStringLiteral("/non/esiste/editor %IMG"));
    kftest::DesktopOpens desktop;
    QString path = file(QStringLiteral("foto.png"));
    open(path, [&](kforms::frmImaging &w) {
        click(ctl<QWidget>(w, "cmdOpenImage"));
        choose(w, "mnuImgEditorDefault");
        click(ctl<QWidget>(w, "cmdOpenImage"));
    });
    EXPECT_EQ(desktop.opened, (QStringList{file(QStringLiteral("foto.png")), file(QStringLiteral("foto.png"))}));
    // Choosing the default stores an empty command; the key remains.
    EXPECT_EQ(imagingSetting("CustomEditor"), "");
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              "Editor personalizzato [/non/esiste/editor] non avviato, controllare le impostazioni...");
}
