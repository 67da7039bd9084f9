#pragma once

// Acquisition from scanners and cameras for the image manager: the default
// device (chosen once, remembered in section "WiaAutomation"), the user's
// acquisition preferences, the transfer of a picture into an image file in a
// requested format, and the conversion of an image file into another format.
// The devices are SANE's; the dialogs are the library's own over the
// devices' options.
//
//     if (modWIAScripting::WiaDevicesAvailable())
//         modWIAScripting::AcquireImage(modWIAScripting::kFormatJpeg, path, false, 85, false);

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace kforms::imaging {
class SaneDevice;
class SaneSession;
}

namespace modWIAScripting {

// The image formats, by the identifiers the settings and callers use.
inline const QString kFormatBmp = QStringLiteral("{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}");
inline const QString kFormatPng = QStringLiteral("{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}");
inline const QString kFormatJpeg = QStringLiteral("{B96B3CAE-0728-11D3-9D7B-0000F81EF32E}");
inline const QString kFormatTiff = QStringLiteral("{B96B3CB1-0728-11D3-9D7B-0000F81EF32E}");
// The device commands.
inline const QString kCommandDeleteAllItems = QStringLiteral("{E208C170-ACAD-11D2-A093-00C04F72DC3C}");
inline const QString kCommandTakePicture = QStringLiteral("{AF933CAC-ACAD-11D2-A093-00C04F72DC3C}");

/// Device types: 1 scanner, 2 camera, 3 video device.
enum WiaDeviceType : int32_t { ScannerDeviceType = 1, CameraDeviceType = 2, VideoDeviceType = 3 };

/// The acquisition settings, as text: section "WiaAutomation" of the forms
/// library's settings. Deleting an absent key is no error.
QString GetWiaSetting(const QString &key, const QString &def = {});
void SaveWiaSetting(const QString &key, const QString &value);
void DeleteWiaSetting(const QString &key);

/// The format identifier of the image manager's format code (1 JPEG, 2 BMP,
/// 3 and 5 TIFF, 4 PNG; any other JPEG).
QString FormatIdOfCode(int32_t code);

/// A picture with the format it is kept in.
struct WiaImageFile {
    QImage image;
    QString formatId = kFormatBmp;
    int16_t quality = 100;      // JPEG only
    /// Writes the file; throws when it cannot.
    void SaveFile(const QString &path) const;
};

class WiaDevice;

/// What a device can acquire (a scanner's bed), with its properties by the
/// names the settings use: "Data Type", "Horizontal Resolution",
/// "Vertical Resolution", "Brightness", "Contrast".
class WiaItem {
public:
    explicit WiaItem(WiaDevice &device) : m_device(&device) {}
    /// Throws when the item lacks the property.
    QString Property(const QString &name) const;
    /// Throws when the item lacks the property or refuses the value.
    void setProperty(const QString &name, const QString &value);
    bool HasProperty(const QString &name) const;
    /// False where one resolution serves both directions: setting either
    /// sets both.
    bool HasSeparateResolutions() const;
    WiaDevice &Device() const { return *m_device; }

private:
    WiaDevice *m_device;
};

/// A connected device.
class WiaDevice {
public:
    WiaDevice(std::shared_ptr<kforms::imaging::SaneSession> session, std::unique_ptr<kforms::imaging::SaneDevice> dev,
              int32_t type);
    ~WiaDevice();
    WiaDevice(const WiaDevice &) = delete;
    WiaDevice &operator=(const WiaDevice &) = delete;

    QString DeviceId() const;
    int32_t Type() const { return m_type; }
    /// The items (a scanner has its bed); 1-based.
    int32_t ItemCount() const { return 1; }
    WiaItem Item(int32_t index);
    /// A scanner keeps no pictures: removing one throws.
    void RemoveItem(int32_t index);
    /// Throws for a command the device does not know.
    std::optional<WiaItem> ExecuteCommand(const QString &command);
    kforms::imaging::SaneDevice &sane() { return *m_dev; }

private:
    std::shared_ptr<kforms::imaging::SaneSession> m_session;
    std::unique_ptr<kforms::imaging::SaneDevice> m_dev;
    int32_t m_type;
};

/// True when the scanner library works and at least one device is
/// connected; never shows anything, never throws.
bool WiaDevicesAvailable();
/// The default device, connected; the selection dialog when there is none
/// or when forceDialog. Nothing when no device is connected or the user
/// cancels.
std::unique_ptr<WiaDevice> SelectDevice(bool forceDialog);
/// True when the stored default device is a camera or a video device.
bool DefaultDeviceIsCamera();
/// The stored preferences onto the item; false when none are stored or the
/// item refused one (those set before it keep their values).
bool ApplyPreferences(WiaItem &item);
/// The item properties dialog of the default device, its values stored.
void EditPreferences();
/// The picture of the item, converted to formatId when it differs from the
/// device's; nothing when the user cancels the transfer.
std::optional<WiaImageFile> TransferItem(WiaItem &item, const QString &formatId, int16_t quality);
/// Acquires a picture into filePath; true when one was saved. clearCache
/// asks to clear the pictures the device keeps: a SANE device keeps none.
bool AcquireImage(const QString &formatId, const QString &filePath, bool selectItems, int16_t quality,
                  bool clearCache);
/// Writes the picture of sourcePath to destPath in formatId.
void ConvertImageFile(const QString &sourcePath, const QString &destPath, const QString &formatId, int16_t quality);

} // namespace modWIAScripting
