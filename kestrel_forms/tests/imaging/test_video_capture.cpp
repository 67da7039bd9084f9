// The video capture window: the machine's cameras through Qt Multimedia
// (none on a test machine: the no-device roads), and a frame source that
// feeds generated frames into the same sink a camera feeds, for the
// preview, the automatic shot, "&Scatta" and the stored settings.

#include "SaneTestDevices.h"

#include "kestrel_forms/devices/imaging/frmVideoCapSettings.h"
#include "kestrel_forms/devices/imaging/modVideoCapture.h"

#include "os/UserSettings.h"
#include "ui/controls/Timer.h"
#include "ui/testing/UiTestSupport.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

using imagingtest::whenModal;
using imagingtest::wiaSetting;

namespace {

// Drives the video settings window from opening to closing and checks what it leaves behind. A
// test first stores settings or installs generated devices, then registers with whenModal the
// steps to carry out while the window is open, and only then calls CaptureImage or ChangeOptions,
// which show it. Afterwards it looks at the returned picture, the clipboard, the stored settings
// and the recorded message boxes. The generated frames have this ground colour everywhere below
// their top ten rows, so a pixel further down has a known value in any frame.
const QRgb kGround = qRgb(100, 150, 200);


// Frames of the asked size on a plain ground, with a white bar along the
// top that moves one step a frame, so that a running preview changes.
class GeneratedFrames final : public modVideoCapture::FrameSource {
public:
    explicit GeneratedFrames(bool refuse) : m_refuse(refuse) {}
    // A refusing source returns before it touches the sink or the timer. Otherwise the size must
    // be set before the timer starts, since push() builds its frames from it. The sink is the
    // context of the connection, so no frame is pushed into a sink that has been destroyed.
    bool start(QVideoSink *sink, QSize size) override
    {
        if (m_refuse) return false;
        m_size = size;
        QObject::connect(&m_timer, &QTimer::timeout, sink, [this, sink] { push(sink); });
        m_timer.start(15);
        return true;
    }
    void stop() override { m_timer.stop(); }

private:
    // Draws one frame as a QImage, copies it into a video frame and hands it to the sink, as a
    // camera would.
    void push(QVideoSink *sink)
    {
        QImage img(m_size, QImage::Format_ARGB32);
        img.fill(kGround);
        // The bar moves 8 pixels a frame and starts again at the left edge: at a width of 640 that
        // happens after 80 frames.
        const int x = (m_step++ * 8) % m_size.width();
        for (int y = 0; y < 10; ++y)
            for (int dx = 0; dx < 20 && x + dx < m_size.width(); ++dx) img.setPixel(x + dx, y, qRgb(255, 255, 255));
        QVideoFrame frame(QVideoFrameFormat(m_size, QVideoFrameFormat::Format_BGRA8888));
        ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
        // A row of the video frame may be padded beyond width x 4 bytes, so the rows are copied
        // one by one, each from its own start. On a little-endian machine ARGB32 lies in memory as
        // B, G, R, A, which is the frame's format.
        for (int y = 0; y < m_size.height(); ++y)
            memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), img.constScanLine(y), size_t(m_size.width()) * 4);
        // The frame must be unmapped before it goes to the sink, which needs to map it for
        // reading.
        frame.unmap();
        sink->setVideoFrame(frame);
    }
    bool m_refuse;
    QSize m_size;
    QTimer m_timer;
    int m_step = 0;
};

class VideoCapture : public kftest::UserScope {
protected:
    // Two generated devices, the second refusing to start.
    void useGeneratedDevices()
    {
        // The function gets the position of the chosen name in the list, so index 1 is
        // "Dispositivo rifiutato", whose source refuses to start.
        modVideoCapture::setDevices(modVideoCapture::Devices{
            {QStringLiteral("Generatore di fotogrammi"), QStringLiteral("Dispositivo rifiutato")},
            [](int index) { return std::make_unique<GeneratedFrames>(index == 1); }});
    }
    // The installed devices outlast the window, so they are taken away after each test; otherwise
    // the test without cameras could find generated ones.
    void TearDown() override { modVideoCapture::setDevices(std::nullopt); }

    static QLineEdit *field(QWidget &dlg, const char *name) { return dlg.findChild<QLineEdit *>(QLatin1String(name)); }
    // "&Scatta", clicked: the window opens with the focus on another button.
    static void shoot(QWidget &dlg)
    {
        // The button's object name is cmdClose, but clicking it stores the settings and takes the
        // picture if a preview runs. Leaving without storing is w.close().
        auto *button = dlg.findChild<QWidget *>(QStringLiteral("cmdClose"));
        ui::testing::personClicks(button, button->rect().center());
    }
    static ui::TimerControl *tick(QWidget &dlg) { return dlg.findChild<ui::TimerControl *>(QStringLiteral("tmAutoRefresh")); }
    // A tick every 20 ms keeps the tests short. The window's own handler stays connected, so its
    // behaviour at each tick is unchanged.
    static void shortenTick(QWidget &dlg) { tick(dlg)->setInterval(20); }
    // Lets the window's tick act `count` times more: counted after the
    // window's own handler, which was connected first.
    static void letTicksPass(QWidget &dlg, int count)
    {
        int ticks = 0;
        QMetaObject::Connection counting =
            QObject::connect(tick(dlg), &ui::TimerControl::Timer, &dlg, [&ticks] { ++ticks; });
        // The wait also ends when the window closes, because a tick that takes the picture would
        // leave the count short. Callers therefore check isVisible() afterwards to tell the two
        // endings apart.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= count || !dlg.isVisible(), kftest::kShowLimitMs);
        // The counting function refers to the local variable ticks, so it must be disconnected
        // before this method returns.
        QObject::disconnect(counting);
    }
};

} // namespace

TEST_F(VideoCapture, WithoutCamerasTheWindowOnlyStoresTheFirstUseSettings)
{
    kforms::frmVideoCapSettings dlg;
    whenModal(QStringLiteral("frmVideoCapSettings"), [&](QWidget &w) {
        auto *list = w.findChild<QComboBox *>(QStringLiteral("lstDevices"));
        EXPECT_EQ(list->currentText(), QStringLiteral("No Capture Device"));
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(field(w, "txtHRes")->text(), QStringLiteral("640"));
        EXPECT_EQ(field(w, "txtVRes")->text(), QStringLiteral("480"));
        EXPECT_EQ(field(w, "txtBrightness")->text(), QStringLiteral("0"));
        EXPECT_EQ(field(w, "txtContrast")->text(), QStringLiteral("0"));
        // The resolution can be edited without a camera, while brightness needs a device.
        EXPECT_TRUE(field(w, "txtHRes")->isEnabled());
        EXPECT_FALSE(field(w, "txtBrightness")->isEnabled());
        EXPECT_EQ(w.findChild<QWidget *>(QStringLiteral("VideoPreview")), nullptr);
        // No automatic shot without a preview, however many ticks pass.
        shortenTick(w);
        letTicksPass(w, 3);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(ui::testing::layoutFaults(&w).isEmpty()) << ui::testing::layoutFaults(&w).join(u'\n').toStdString();
        ui::testing::saveWindowArtifact(&w, QStringLiteral("video_capture_no_device.png"));
        // Without a camera the button still closes the window and stores the values shown;
        // CaptureImage then returns no picture.
        shoot(w);
    });
    EXPECT_EQ(dlg.CaptureImage(nullptr, false), std::nullopt);
    EXPECT_EQ(wiaSetting("Video_HorizontalResolution"), QStringLiteral("640"));
    EXPECT_EQ(wiaSetting("Video_VerticalResolution"), QStringLiteral("480"));
    EXPECT_EQ(wiaSetting("Video_Brightness"), QStringLiteral("0"));
    EXPECT_EQ(wiaSetting("Video_Contrast"), QStringLiteral("0"));
    EXPECT_EQ(wiaSetting("Video_DeviceIndex"), QStringLiteral("0"));
    EXPECT_EQ(wiaSetting("VideoAcquisitionSettings"), QStringLiteral("1"));
}

TEST_F(VideoCapture, WithoutTheUsersWaitThePictureIsTakenOnTheFirstTickOfThePreview)
{
    useGeneratedDevices();
    kforms::frmVideoCapSettings dlg;
    whenModal(QStringLiteral("frmVideoCapSettings"), [&](QWidget &w) {
        // With false as its second argument, CaptureImage does not wait for the user, and the box
        // that switches video acquisition off is locked.
        EXPECT_FALSE(w.findChild<QWidget *>(QStringLiteral("chkVideoAcquisitionSettings"))->isEnabled());
        shortenTick(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), kftest::kShowLimitMs);
    });
    const std::optional<QImage> shot = dlg.CaptureImage(nullptr, false);
    ASSERT_TRUE(shot.has_value());
    // Nothing was stored before, so the frames were asked for at the default 640 by 480.
    EXPECT_EQ(shot->size(), QSize(640, 480));
    // Row 400 lies well below the moving bar, which covers only rows 0 to 9, so the frame that
    // happened to be taken does not matter.
    EXPECT_EQ(shot->pixel(5, 400), kGround);
    // The still is on the clipboard too.
    EXPECT_EQ(QApplication::clipboard()->image().pixel(5, 400), kGround);
    // Nothing was changed: nothing stored.
    EXPECT_EQ(wiaSetting("Video_HorizontalResolution"), QStringLiteral("<none>"));
}

TEST_F(VideoCapture, TheUserSeesThePreviewMoveAndTakesTheBrightenedPicture)
{
    useGeneratedDevices();
    kforms::frmVideoCapSettings dlg;
    whenModal(QStringLiteral("frmVideoCapSettings"), [&](QWidget &w) {
        shortenTick(w);
        QWidget *preview = nullptr;
        // The preview appears some time after the window opens. The condition assigns the pointer
        // as it polls, so preview is set when the wait ends.
        QTRY_VERIFY_WITH_TIMEOUT((preview = w.findChild<QWidget *>(QStringLiteral("VideoPreview"))), 5000);
        QImage first;
        // The first picture is kept only once its centre is no longer black. Otherwise the change
        // from an empty preview to the first frame would pass for movement in the next check.
        QTRY_VERIFY_WITH_TIMEOUT(!(first = preview->grab().toImage()).isNull() &&
                                     first.pixelColor(first.width() / 2, first.height() / 2) != Qt::black,
                                 5000);
        QTRY_VERIFY_WITH_TIMEOUT(preview->grab().toImage() != first, 5000);
        ui::testing::saveWindowArtifact(&w, QStringLiteral("video_capture_preview.png"));
        // Waiting for the user: no tick takes the picture by itself.
        letTicksPass(w, 3);
        ASSERT_TRUE(w.isVisible());
        // The brightness is changed just before the shot, so the expected colours also show that
        // the value in the field, not a stored one, is applied to the picture.
        field(w, "txtBrightness")->setText(QStringLiteral("20"));
        shoot(w);
    });
    const std::optional<QImage> shot = dlg.CaptureImage(nullptr, true);
    ASSERT_TRUE(shot.has_value());
    // 20 of 100 lifts each channel by 51: (100, 150, 200) becomes (151, 201, 251),
    // on the clipboard as well: the picture taken, as the device would give it.
    EXPECT_EQ(QColor(shot->pixel(5, 400)), QColor(151, 201, 251));
    EXPECT_EQ(QColor(QApplication::clipboard()->image().pixel(5, 400)), QColor(151, 201, 251));
    EXPECT_EQ(wiaSetting("Video_Brightness"), QStringLiteral("20"));
    EXPECT_EQ(wiaSetting("Video_DeviceIndex"), QStringLiteral("0"));
}

TEST_F(VideoCapture, AResolutionThatIsNotANumberIsRefusedAndNamed)
{
    useGeneratedDevices();
    imagingtest::storeWia("Video_HorizontalResolution", QStringLiteral("320"));
    imagingtest::storeWia("Video_VerticalResolution", QStringLiteral("24O"));       // a letter O: no preview starts
    kforms::frmVideoCapSettings dlg;
    whenModal(QStringLiteral("frmVideoCapSettings"), [&](QWidget &w) {
        EXPECT_EQ(w.findChild<QWidget *>(QStringLiteral("VideoPreview")), nullptr);
        field(w, "txtHRes")->setText(QStringLiteral("abc"));
        shoot(w);
        // A refused click must leave the window open. The focus then shows which field was
        // refused.
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), field(w, "txtVRes"));   // both wrong: the vertical
        field(w, "txtVRes")->setText(QStringLiteral("240"));
        shoot(w);
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), field(w, "txtHRes"));
        field(w, "txtHRes")->setText(QStringLiteral("320"));
        shoot(w);
    });
    // Stored, without a picture: the preview never ran.
    EXPECT_EQ(dlg.CaptureImage(nullptr, true), std::nullopt);
    // Two clicks were refused, and each gave one message, although both fields were wrong at the
    // first.
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, QStringLiteral("Devi specificare un valore numerico"));
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbOKOnly);
    EXPECT_EQ(wiaSetting("Video_VerticalResolution"), QStringLiteral("240"));
    EXPECT_EQ(wiaSetting("Video_HorizontalResolution"), QStringLiteral("320"));
}

TEST_F(VideoCapture, TheStoredDeviceIsChosenWhenItIsStillThere)
{
    useGeneratedDevices();
    // With two devices the valid positions are 0 and 1. A position past the end, a negative one
    // and a text that is no number all fall back to the first device.
    const struct {
        const char *stored;
        int expected;
    } cases[] = {{"1", 1}, {"2", 0}, {"-1", 0}, {"x", 0}};
    for (const auto &c : cases) {
        imagingtest::storeWia("Video_DeviceIndex", QString::fromUtf8(c.stored));
        kforms::frmVideoCapSettings dlg;
        // A combo box gives -1 when nothing is selected, so -2 can only remain if the steps for
        // the window never ran.
        int chosen = -2;
        whenModal(QStringLiteral("frmVideoCapSettings"), [&](QWidget &w) {
            chosen = w.findChild<QComboBox *>(QStringLiteral("lstDevices"))->currentIndex();
            w.close();
        });
        dlg.ChangeOptions(nullptr);
        EXPECT_EQ(chosen, c.expected) << c.stored;
    }
}

TEST_F(VideoCapture, ARefusingDeviceShowsNoPreviewAndGivesNoPicture)
{
    useGeneratedDevices();
    imagingtest::storeWia("Video_DeviceIndex", QStringLiteral("1"));
    kforms::frmVideoCapSettings dlg;
    whenModal(QStringLiteral("frmVideoCapSettings"), [&](QWidget &w) {
        shortenTick(w);
        // Without the user's wait the first tick of a running preview would take the picture and
        // close the window. Three ticks without that show that a refused start is not treated as a
        // preview.
        letTicksPass(w, 3);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.findChild<QWidget *>(QStringLiteral("VideoPreview")), nullptr);
        shoot(w);
    });
    EXPECT_EQ(dlg.CaptureImage(nullptr, false), std::nullopt);
    // The refused device stays the stored choice; the window does not switch to the one that
    // works.
    EXPECT_EQ(wiaSetting("Video_DeviceIndex"), QStringLiteral("1"));
}

TEST_F(VideoCapture, TheCloseBoxStoresNothingAndGivesNoPicture)
{
    useGeneratedDevices();
    kforms::frmVideoCapSettings dlg;
    whenModal(QStringLiteral("frmVideoCapSettings"), [&](QWidget &w) {
        // The preview must be running before the window is closed, so that the CaptureOpen check
        // at the end shows that a live capture was shut down.
        QTRY_VERIFY_WITH_TIMEOUT(w.findChild<QWidget *>(QStringLiteral("VideoPreview")), 5000);
        field(w, "txtHRes")->setText(QStringLiteral("800"));
        w.close();
    });
    EXPECT_EQ(dlg.CaptureImage(nullptr, true), std::nullopt);
    EXPECT_EQ(wiaSetting("Video_HorizontalResolution"), QStringLiteral("<none>"));
    EXPECT_FALSE(modVideoCapture::CaptureOpen());
}

TEST_F(VideoCapture, DefaultsComeBackOnlyWhenConfirmed)
{
    useGeneratedDevices();
    imagingtest::storeWia("Video_HorizontalResolution", QStringLiteral("1024"));
    imagingtest::storeWia("Video_Contrast", QStringLiteral("15"));
    imagingtest::storeWia("Video_DeviceIndex", QStringLiteral("1"));
    imagingtest::storeWia("VideoAcquisitionSettings", QStringLiteral("0"));
    // The answers are used in order: the first click on the defaults button gets No and leaves
    // 1024 in place, the second gets Yes and brings back 640.
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbYes);
    kforms::frmVideoCapSettings dlg;
    whenModal(QStringLiteral("frmVideoCapSettings"), [&](QWidget &w) {
        // The stored "0" opens the window with video acquisition unticked, which disables the
        // resolution field.
        EXPECT_FALSE(field(w, "txtHRes")->isEnabled());
        auto *defaults = w.findChild<QWidget *>(QStringLiteral("cmdDefault"));
        ui::testing::personClicks(defaults, defaults->rect().center());
        EXPECT_EQ(field(w, "txtHRes")->text(), QStringLiteral("1024"));
        ui::testing::personClicks(defaults, defaults->rect().center());
        EXPECT_EQ(field(w, "txtHRes")->text(), QStringLiteral("640"));
        EXPECT_EQ(field(w, "txtContrast")->text(), QStringLiteral("0"));
        EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("lstDevices"))->currentIndex(), 0);
        // The box came back ticked: the window reacts as to a click.
        EXPECT_TRUE(field(w, "txtHRes")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(w.findChild<QWidget *>(QStringLiteral("VideoPreview")), 5000);
        w.close();
    });
    dlg.ChangeOptions(nullptr);
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, QStringLiteral("Tornare alle impostazioni predefinite ?"));
    // The second button, No, is the default, so pressing Enter by habit keeps the settings.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    // Deleted by the defaults, not stored again by the close box.
    EXPECT_EQ(wiaSetting("Video_HorizontalResolution"), QStringLiteral("<none>"));
    EXPECT_EQ(wiaSetting("VideoAcquisitionSettings"), QStringLiteral("<none>"));
}

TEST_F(VideoCapture, UntickedTheFormatButtonOpensTheScannerPreferences)
{
    useGeneratedDevices();
    // This object has to live until the window has closed, because the format button looks for
    // scanners while the window is open.
    imagingtest::SaneTestDevices noScanners({}, false);
    kforms::frmVideoCapSettings dlg;
    whenModal(QStringLiteral("frmVideoCapSettings"), [&](QWidget &w) {
        // Waiting for the preview first gives the check after the click its meaning: the preview
        // was there and unticking the box removed it.
        QTRY_VERIFY_WITH_TIMEOUT(w.findChild<QWidget *>(QStringLiteral("VideoPreview")), 5000);
        auto *box = w.findChild<QWidget *>(QStringLiteral("chkVideoAcquisitionSettings"));
        // The click lands near the left edge, where the tick mark is, rather than in the middle of
        // the control.
        ui::testing::personClicks(box, QPoint(8, box->height() / 2));
        EXPECT_EQ(w.findChild<QWidget *>(QStringLiteral("VideoPreview")), nullptr);
        EXPECT_FALSE(field(w, "txtHRes")->isEnabled());
        auto *format = w.findChild<QWidget *>(QStringLiteral("cmdImageSettings"));
        ui::testing::personClicks(format, format->rect().center());
        shoot(w);
    });
    dlg.ChangeOptions(nullptr);
    // The single message is the scanner road's complaint that no device is connected, which shows
    // where the format button led.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, QStringLiteral("Nessun dispositivo di acquisizione immagini risulta connesso."));
    // The last click stores the unticked box as "0", the value with which UseVideoCapture answers
    // false.
    EXPECT_EQ(wiaSetting("VideoAcquisitionSettings"), QStringLiteral("0"));
}
