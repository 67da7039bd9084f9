/*
 * Runs at most one live capture, held in g_capture, and turns its latest frame into a still on
 * request. A FrameSource pushes frames into the capture's sink; the sink's signal stores each one
 * as the last frame and hands it to the preview widget, and CaptureFrame converts and adjusts that
 * stored frame. The sources come from the machine's cameras unless setDevices has put others in
 * their place. Opening, replacing the devices and stopping all go through StopCapture, so an old
 * source is stopped before its sink and preview disappear.
 */
#include "kestrel_forms/devices/imaging/modVideoCapture.h"

#include "ui/plain/ListControls.h"

#include <QApplication>
#include <QCamera>
#include <QCameraDevice>
#include <QClipboard>
#include <QInputDialog>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cmath>

namespace modVideoCapture {

FrameSource::~FrameSource() = default;

namespace {

// A camera of the machine through Qt Multimedia: the frame size nearest to
// the one asked among those the camera offers.
class CameraSource final : public FrameSource {
public:
    explicit CameraSource(QCameraDevice device) : m_device(std::move(device)) {}
    bool start(QVideoSink *sink, QSize size) override
    {
        m_camera = std::make_unique<QCamera>(m_device);
        if (m_camera->error() != QCamera::NoError) return false;
        // setFormat does nothing without m_camera, so it comes after the camera is made, and
        // before start so that the camera begins in the chosen format.
        setFormat(size);
        m_session.setCamera(m_camera.get());
        m_session.setVideoSink(sink);
        m_camera->start();
        return m_camera->error() == QCamera::NoError;
    }
    void stop() override
    {
        if (m_camera) m_camera->stop();
        // The session is detached from the sink, which belongs to the capture, and from the camera
        // before the camera is destroyed.
        m_session.setVideoSink(nullptr);
        m_session.setCamera(nullptr);
        m_camera.reset();
    }
    QList<QSize> formats() const override
    {
        QList<QSize> sizes;
        // Cameras list one resolution several times, for different pixel formats and frame rates;
        // each size is kept once.
        for (const QCameraFormat &f : m_device.videoFormats())
            if (!sizes.contains(f.resolution())) sizes << f.resolution();
        return sizes;
    }
    void setFormat(QSize size) override
    {
        if (!m_camera) return;
        QCameraFormat best;
        qint64 bestDistance = -1;
        for (const QCameraFormat &f : m_device.videoFormats()) {
            // Nearness is the difference in pixel count, in 64 bits so the products cannot
            // overflow. Asked for 640 x 480 (307200), a camera offering 320 x 240 (76800) and 1280
            // x 720 (921600) gets 320 x 240, as 230400 is less than 614400. On a tie the first
            // listed stays.
            const qint64 d = qAbs(qint64(f.resolution().width()) * f.resolution().height() -
                                  qint64(size.width()) * size.height());
            if (bestDistance < 0 || d < bestDistance) best = f, bestDistance = d;
        }
        if (!best.isNull()) m_camera->setCameraFormat(best);
    }

private:
    QCameraDevice m_device;
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
};

Devices cameras()
{
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    Devices d;
    for (const QCameraDevice &c : inputs) d.names << c.description().trimmed();
    // The maker keeps its own copy of the list, so an index into names means the same camera even
    // if one is plugged in or removed meanwhile.
    d.open = [inputs](int index) -> std::unique_ptr<FrameSource> {
        if (index < 0 || index >= inputs.size()) return nullptr;
        return std::make_unique<CameraSource>(inputs[index]);
    };
    return d;
}

std::optional<Devices> &replacement()
{
    static std::optional<Devices> devices;
    return devices;
}

Devices currentDevices() { return replacement() ? *replacement() : cameras(); }

// The preview: the latest frame, drawn scaled into the picture box when the
// box repaints (frames that come faster than that are never drawn).
class PreviewView final : public QWidget {
public:
    // Qt does not clear the background of an opaque widget, so paintEvent must cover the whole
    // rectangle itself, even before the first frame.
    explicit PreviewView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    void setFrame(const QVideoFrame &frame)
    {
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_frame.isValid()) m_frame.paint(&p, rect(), {});
    }

private:
    QVideoFrame m_frame;
};

// The one capture that may be open. Frames are kept as the device gives
// them; only the one taken becomes a picture.
struct Capture {
    std::unique_ptr<FrameSource> source;
    QVideoSink sink;
    // The picture box owns the preview as its child and may destroy it first; the QPointer then
    // turns null instead of dangling.
    QPointer<PreviewView> view;
    QVideoFrame last;
};
std::unique_ptr<Capture> g_capture;

// Cameras here have no brightness or contrast of their own: they are
// applied to the still, each from -100 to 100 (0 leaves it as taken).
QImage adjusted(QImage img, int brightness, int contrast)
{
    brightness = std::clamp(brightness, -100, 100);
    contrast = std::clamp(contrast, -100, 100);
    if (brightness == 0 && contrast == 0) return img;
    uchar table[256];
    for (int v = 0; v < 256; ++v) {
        // Contrast stretches around the middle value 128, then brightness shifts by a share of
        // 255. With contrast 50, 64 becomes 32; with brightness 20, 200 becomes 251 and 220 would
        // reach 271, so it is held at 255.
        const double c = (v - 128.0) * (100.0 + contrast) / 100.0 + 128.0 + brightness * 255.0 / 100.0;
        table[v] = uchar(std::clamp(std::lround(c), 0L, 255L));
    }
    for (int y = 0; y < img.height(); ++y) {
        // Reading a line as QRgb needs a 32-bit image; CaptureFrame converts to RGB32 before
        // calling.
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = qRgb(table[qRed(line[x])], table[qGreen(line[x])], table[qBlue(line[x])]);
    }
    return img;
}

} // namespace

void setDevices(std::optional<Devices> devices)
{
    StopCapture();
    replacement() = std::move(devices);
}

void FillDeviceList(ui::ComboBox *list)
{
    list->Clear();
    for (const QString &name : currentDevices().names) list->AddItem(name);
    if (list->ListCount() > 0) list->setListIndex(0);
}

bool OpenCaptureWindow(int32_t deviceIndex, QWidget *pictureBox, int32_t width, int32_t height)
{
    // The earlier capture is closed before the new request is checked, so after a false result no
    // capture is open.
    if (g_capture) StopCapture();
    if (width <= 0 || height <= 0) return false;
    std::unique_ptr<FrameSource> source = currentDevices().open(deviceIndex);
    if (!source) return false;
    auto capture = std::make_unique<Capture>();
    capture->view = new PreviewView(pictureBox);
    capture->view->setObjectName(QStringLiteral("VideoPreview"));
    capture->view->setGeometry(pictureBox->contentsRect());
    capture->view->show();
    Capture *c = capture.get();
    // The raw pointer stays good when the unique_ptr moves into g_capture, since the object itself
    // does not move. The connection ends with the sink, which is a member of that object.
    QObject::connect(&c->sink, &QVideoSink::videoFrameChanged, &c->sink, [c](const QVideoFrame &frame) {
        c->last = frame;
        if (c->view) c->view->setFrame(frame);
    });
    capture->source = std::move(source);
    if (!capture->source->start(&capture->sink, QSize(width, height))) {
        // The preview belongs to the picture box, so dropping the capture alone would leave it on
        // screen.
        delete capture->view.data();
        return false;
    }
    g_capture = std::move(capture);
    return true;
}

bool StartCapture(int32_t deviceIndex, QWidget *pictureBox, int32_t width, int32_t height, int32_t &imageWidth,
                  int32_t &imageHeight)
{
    if (!OpenCaptureWindow(deviceIndex, pictureBox, width, height)) return false;
    // The sink may have no size until a frame arrives; the requested size is reported then.
    const QSize size = g_capture->sink.videoSize();
    imageWidth = size.isValid() ? size.width() : width;
    imageHeight = size.isValid() ? size.height() : height;
    return true;
}

std::optional<QImage> CaptureFrame(int brightness, int contrast)
{
    if (!g_capture || !g_capture->last.isValid()) return std::nullopt;
    QImage still = g_capture->last.toImage().convertToFormat(QImage::Format_RGB32);
    if (still.isNull()) return std::nullopt;
    still = adjusted(std::move(still), brightness, contrast);
    QApplication::clipboard()->setImage(still);
    return still;
}

void ShowVideoFormatDialog()
{
    if (!g_capture) return;
    const QList<QSize> sizes = g_capture->source->formats();
    if (sizes.isEmpty()) return;
    QStringList items;
    for (const QSize &s : sizes) items << QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
    bool ok = false;
    const QString chosen = QInputDialog::getItem(QApplication::activeWindow(), QStringLiteral("Formato Video"),
                                                 QStringLiteral("Risoluzione del dispositivo:"), items, 0, false, &ok);
    // The dialog runs its own event loop, during which the capture may be closed, hence the second
    // test. Items and sizes share one order, so the text's position finds the size.
    if (ok && g_capture) g_capture->source->setFormat(sizes.value(int(items.indexOf(chosen))));
}

void StopCapture()
{
    if (!g_capture) return;
    // Taking the capture out of g_capture first makes CaptureOpen false at once and a nested
    // StopCapture harmless. The source stops while the sink still exists; the sink goes when c
    // leaves scope.
    std::unique_ptr<Capture> c = std::move(g_capture);
    c->source->stop();
    delete c->view.data();
}

bool CaptureOpen() { return bool(g_capture); }

} // namespace modVideoCapture
