#pragma once

// Still pictures from video devices: the devices listed, one capture at a
// time previewed over a picture box, the current frame copied as a picture
// (and onto the clipboard), the device's video formats offered, the capture
// stopped. The devices are the machine's cameras (Qt Multimedia); a frame
// source of any other kind can stand in their place, feeding the same sink
// a camera feeds.
//
//     if (modVideoCapture::StartCapture(0, picCapture, 640, 480, w, h)) {
//         ...
//         std::optional<QImage> still = modVideoCapture::CaptureFrame(20, 0);
//     }
//     modVideoCapture::StopCapture();

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QVideoSink;
class QWidget;

namespace ui {
class ComboBox;
}

namespace modVideoCapture {

/// What feeds a capture: started with the sink to push its frames into.
class FrameSource {
public:
    virtual ~FrameSource();
    /// False when the device refuses to start.
    virtual bool start(QVideoSink *sink, QSize size) = 0;
    virtual void stop() = 0;
    /// The frame sizes the device offers (the video format dialog's list).
    virtual QList<QSize> formats() const { return {}; }
    /// Switches a running capture to another frame size.
    virtual void setFormat(QSize) {}
};

/// The devices: their names, and a maker of the source of each (by index).
struct Devices {
    QStringList names;
    std::function<std::unique_ptr<FrameSource>(int index)> open;
};
/// Puts other devices in place of the machine's cameras (nullopt: the
/// cameras again).
void setDevices(std::optional<Devices> devices);

/// The device names into the list, the first selected.
void FillDeviceList(ui::ComboBox *list);
/// Opens the capture of the device over the picture box and starts its
/// preview; false when the device cannot be opened or refuses.
bool OpenCaptureWindow(int32_t deviceIndex, QWidget *pictureBox, int32_t width, int32_t height);
/// OpenCaptureWindow, then the image size the device reports.
bool StartCapture(int32_t deviceIndex, QWidget *pictureBox, int32_t width, int32_t height, int32_t &imageWidth,
                  int32_t &imageHeight);
/// The current frame with the brightness and contrast (-100 to 100, 0 as
/// the device gives it) applied, also put on the clipboard; nothing without
/// a running capture or before the first frame.
std::optional<QImage> CaptureFrame(int brightness = 0, int contrast = 0);
/// The device's video formats to choose from; nothing without a capture.
void ShowVideoFormatDialog();
void StopCapture();
/// True while a capture is open.
bool CaptureOpen();

} // namespace modVideoCapture
