/*
 * Offers SANE devices through a WIA-like model of devices, items and named properties, and
 * acquires or converts pictures with it. An acquisition runs from SelectDevice to the device's
 * single item, applies the saved preferences when that item is a scanner's, transfers the picture
 * and writes it with WiaImageFile::SaveFile. The default device and the preferences live in the
 * user's settings, all in one section, and are shared by selection, preference editing and
 * acquisition. Failures are raised as com::ComError, while a cancelled dialog comes back as false
 * or an empty result.
 */
#include "kestrel_forms/devices/imaging/modWIAScripting.h"

#include "kestrel_forms/devices/imaging/SaneDevices.h"
#include "kestrel_forms/devices/imaging/WiaDialogs.h"
#include "kestrel_forms/common/modForm.h"

#include "os/UserSettings.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <vector>

namespace modWIAScripting {

using kforms::imaging::SaneDevice;
using kforms::imaging::SaneSession;

namespace {

const QString kSection = QStringLiteral("WiaAutomation");

QString app() { return QString::fromLatin1(modForm::kProductName); }
QString setting(const QString &key, const QString &def = {}) { return GetWiaSetting(key, def); }
void store(const QString &key, const QString &value) { SaveWiaSetting(key, value); }

[[noreturn]] void fail(const QString &text, int32_t code = 1)
{
    // The sum is made unsigned and then cast, as the result has the top bit set: code 1 gives
    // 0x80040001, a negative int32_t. Since fail never returns, functions with a result may end in
    // it.
    throw com::ComError(int32_t(0x80040000u + uint32_t(code)), QString::fromLatin1(modForm::kProductName), text);
}

int32_t typeOf(const QString &saneType)
{
    // Video is tested before camera, so a type holding both words is a video device. Whatever
    // matches neither word counts as a scanner.
    if (saneType.contains(QLatin1String("video"), Qt::CaseInsensitive)) return VideoDeviceType;
    if (saneType.contains(QLatin1String("camera"), Qt::CaseInsensitive)) return CameraDeviceType;
    return ScannerDeviceType;
}

// The device of the identifier among those listed, connected; nothing when
// it is not there or refuses the connection.
std::unique_ptr<WiaDevice> connectDevice(const std::shared_ptr<SaneSession> &session,
                                         const std::vector<kforms::imaging::SaneDeviceInfo> &devices,
                                         const QString &id)
{
    if (id.isEmpty()) return nullptr;
    for (const auto &info : devices) {
        if (info.name != id) continue;
        // A component error while opening becomes an empty result, which lets SelectDevice go on
        // to its dialog when the stored default device refuses.
        try {
            return std::make_unique<WiaDevice>(session, session->open(id), typeOf(info.type));
        } catch (const com::ComError &) {
            return nullptr;
        }
    }
    return nullptr;
}

QByteArray writerFormat(const QString &formatId)
{
    if (formatId == kFormatJpeg) return "jpeg";
    if (formatId == kFormatPng) return "png";
    if (formatId == kFormatTiff) return "tiff";
    // An identifier that is none of the three above is written as BMP, including the raw names
    // formatIdOfReader passes through.
    return "bmp";
}

QString formatIdOfReader(const QByteArray &format)
{
    if (format == "jpeg" || format == "jpg") return kFormatJpeg;
    if (format == "png") return kFormatPng;
    if (format == "tiff" || format == "tif") return kFormatTiff;
    if (format == "bmp") return kFormatBmp;
    return QString::fromLatin1(format);
}

// The conversion both the transfer and the file conversion make.
void convert(WiaImageFile &file, const QString &formatId, int16_t quality)
{
    // Only the label changes here; the pixels are encoded later, in SaveFile. An empty identifier
    // means that the present format is kept, and when the formats already agree the quality stays
    // as it was too.
    if (formatId.isEmpty() || formatId == file.formatId) return;
    file.formatId = formatId;
    if (formatId == kFormatJpeg) file.quality = quality;
}

// Data Type: 0 black and white, 1 dithered, 2 grey, 3 colour, as the settings keep it;
// the devices' modes carry those names in their own words.
QString dataTypeOf(SaneDevice &dev)
{
    const QString mode = dev.option(QStringLiteral("mode"));
    if (mode.contains(QLatin1String("Color"), Qt::CaseInsensitive)) return QStringLiteral("3");
    if (mode.contains(QLatin1String("Lineart"), Qt::CaseInsensitive)) return QStringLiteral("0");
    // A grey mode one bit deep is black and white in effect: "Gray" with depth 1 gives 0, with
    // depth 8 it gives 2. Dithered is never reported, so a 1 written through setDataType on such a
    // device reads back as 0.
    if (dev.hasOption(QStringLiteral("depth")) && dev.option(QStringLiteral("depth")) == QLatin1String("1"))
        return QStringLiteral("0");
    return QStringLiteral("2");
}

void setDataType(SaneDevice &dev, const QString &value)
{
    bool ok = false;
    const int type = value.trimmed().toInt(&ok);
    if (!ok || type < 0 || type > 3) fail(QStringLiteral("Valore non valido per la proprietà \"Data Type\""));
    QStringList modes;
    // A device without a "mode" option leaves the list empty, so no word is found and each type
    // ends in the error below.
    for (const auto &o : dev.options())
        if (o.name == QLatin1String("mode")) modes = o.choices;
    // Returns the device's own spelling, which is what setOption must be given: "Color" finds a
    // mode called "24bit Color".
    auto pick = [&](const char *word) {
        for (const QString &m : modes)
            if (m.contains(QLatin1String(word), Qt::CaseInsensitive)) return m;
        return QString();
    };
    const QString colour = pick("Color"), grey = pick("Gray"), lineart = pick("Lineart");
    const bool hasDepth = dev.hasOption(QStringLiteral("depth"));
    if (type == 3 && !colour.isEmpty()) {
        // The mode is set before the depth, because in SANE setting one option may change which
        // others are active or what they hold.
        dev.setOption(QStringLiteral("mode"), colour);
    } else if (type == 0 && !lineart.isEmpty()) {
        dev.setOption(QStringLiteral("mode"), lineart);
    } else if ((type == 0 || type == 1) && !grey.isEmpty() && hasDepth) {
        // A device without a line-art mode scans one bit deep in grey.
        dev.setOption(QStringLiteral("mode"), grey);
        dev.setOption(QStringLiteral("depth"), QStringLiteral("1"));
        return;
    } else if (type == 2 && !grey.isEmpty()) {
        dev.setOption(QStringLiteral("mode"), grey);
    } else {
        fail(QStringLiteral("Valore non valido per la proprietà \"Data Type\""));
    }
    // Colour and grey go back to eight bits, since an earlier one-bit scan may have left the depth
    // at 1. Line art keeps whatever depth the device has.
    if (hasDepth && type != 0) dev.setOption(QStringLiteral("depth"), QStringLiteral("8"));
}

// The resolutions of a device that has one for both directions.
QString resolutionOption(SaneDevice &dev, const char *axis)
{
    // For the axis "x" this tries "x-resolution" and falls back to "resolution". With the shared
    // option both directions write the same value, so the one set last stays.
    const QString own = QLatin1String(axis) + QStringLiteral("-resolution");
    return dev.hasOption(own) ? own : QStringLiteral("resolution");
}

} // namespace

QString GetWiaSetting(const QString &key, const QString &def) { return vb::GetSetting(app(), kSection, key, def); }

void SaveWiaSetting(const QString &key, const QString &value) { vb::SaveSetting(app(), kSection, key, value); }

void DeleteWiaSetting(const QString &key)
{
    // Every failure is swallowed, so removing a key that was never stored is no error to the
    // caller.
    try {
        vb::DeleteSetting(app(), kSection, key);
    } catch (...) {
    }
}

QString FormatIdOfCode(int32_t code)
{
    // Fax pages share the TIFF identifier and unknown codes fall back to JPEG, in step with the
    // ".tif" and ".jpg" that GetFormatExtension gives them.
    switch (code) {
    case 2: return kFormatBmp;
    case 3:
    case 5: return kFormatTiff;
    case 4: return kFormatPng;
    default: return kFormatJpeg;
    }
}

void WiaImageFile::SaveFile(const QString &path) const
{
    // Whole or not at all: a picture that fails half-way must not stay in
    // the folder, where the list would show it and the numbering skip it.
    QSaveFile out(path);
    QImageWriter writer(&out, writerFormat(formatId));
    // The quality is passed on for JPEG alone; the other formats keep the writer's own default.
    if (formatId == kFormatJpeg) writer.setQuality(quality);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Impossibile salvare il file %1: %2").arg(path, out.errorString()));
    if (!writer.write(image))
        fail(QStringLiteral("Impossibile salvare il file %1: %2").arg(path, writer.errorString()));
    // The data sits in a temporary file until commit puts it in place. An error raised earlier
    // discards it and leaves any existing file at the path as it was.
    if (!out.commit()) fail(QStringLiteral("Impossibile salvare il file %1: %2").arg(path, out.errorString()));
}

QString WiaItem::Property(const QString &name) const
{
    // Values are read from the device at each call and not cached, so they show what the device
    // holds after a setting. A name outside these five raises.
    SaneDevice &dev = m_device->sane();
    if (name == QLatin1String("Data Type")) return dataTypeOf(dev);
    if (name == QLatin1String("Horizontal Resolution")) return dev.option(resolutionOption(dev, "x"));
    if (name == QLatin1String("Vertical Resolution")) return dev.option(resolutionOption(dev, "y"));
    if (name == QLatin1String("Brightness")) return dev.option(QStringLiteral("brightness"));
    if (name == QLatin1String("Contrast")) return dev.option(QStringLiteral("contrast"));
    fail(QStringLiteral("Proprietà \"%1\" non presente").arg(name));
}

void WiaItem::setProperty(const QString &name, const QString &value)
{
    SaneDevice &dev = m_device->sane();
    // Data Type has no single option behind it and goes through setDataType, which may set both
    // mode and depth. The others pass their text to one option unchanged.
    if (name == QLatin1String("Data Type")) return setDataType(dev, value);
    if (name == QLatin1String("Horizontal Resolution")) return dev.setOption(resolutionOption(dev, "x"), value);
    if (name == QLatin1String("Vertical Resolution")) return dev.setOption(resolutionOption(dev, "y"), value);
    if (name == QLatin1String("Brightness")) return dev.setOption(QStringLiteral("brightness"), value);
    if (name == QLatin1String("Contrast")) return dev.setOption(QStringLiteral("contrast"), value);
    fail(QStringLiteral("Proprietà \"%1\" non presente").arg(name));
}

bool WiaItem::HasProperty(const QString &name) const
{
    // A property is present when it can be read: any component error from Property, an unknown
    // name's included, gives false. Other exceptions pass through.
    try {
        Property(name);
        return true;
    } catch (const com::ComError &) {
        return false;
    }
}

bool WiaItem::HasSeparateResolutions() const
{
    // Both options must exist. A device with just one of them still works through
    // resolutionOption, which decides for each axis alone.
    return m_device->sane().hasOption(QStringLiteral("x-resolution")) &&
           m_device->sane().hasOption(QStringLiteral("y-resolution"));
}

WiaDevice::WiaDevice(std::shared_ptr<SaneSession> session, std::unique_ptr<SaneDevice> dev, int32_t type)
    : m_session(std::move(session)), m_dev(std::move(dev)), m_type(type)
{
}

// The device goes before the session that holds the library open.
WiaDevice::~WiaDevice() { m_dev.reset(); }

QString WiaDevice::DeviceId() const { return m_dev->name(); }

WiaItem WiaDevice::Item(int32_t index)
{
    // Items are numbered from 1 and there is just the one. The item works through this device for
    // its reads and writes, so it must not outlive it.
    if (index != 1) fail(QStringLiteral("Elemento %1 non presente").arg(index));
    return WiaItem(*this);
}

void WiaDevice::RemoveItem(int32_t)
{
    // The index is not looked at: removal raises for any item.
    fail(QStringLiteral("Il dispositivo non consente di eliminare le immagini acquisite"));
}

std::optional<WiaItem> WiaDevice::ExecuteCommand(const QString &command)
{
    // No command is carried out, so the optional result is never filled and callers get the error
    // instead.
    fail(QStringLiteral("Comando non supportato dal dispositivo: %1").arg(command));
}

bool WiaDevicesAvailable()
{
    // Any failure, such as a scanner library that cannot be loaded, counts as no device. Each call
    // makes a full listing of its own, so it is no cheap test to repeat.
    try {
        SaneSession session;
        return !session.devices().empty();
    } catch (...) {
        return false;
    }
}

std::unique_ptr<WiaDevice> SelectDevice(bool forceDialog)
{
    // One listing serves the choice and the connection: each one has the
    // backends search their ports and the network again.
    auto session = std::make_shared<SaneSession>();
    const std::vector<kforms::imaging::SaneDeviceInfo> devices = session->devices();
    if (devices.empty()) {
        ui::MsgBox(QStringLiteral("Nessun dispositivo di acquisizione immagini risulta connesso."), ui::vbInformation);
        return nullptr;
    }
    // The stored default is tried first; if it connects and the dialog is not forced, the user is
    // asked nothing.
    std::unique_ptr<WiaDevice> device = connectDevice(session, devices, setting(QStringLiteral("DefaultDeviceId")));
    if (!device || forceDialog) {
        std::vector<kforms::imaging::DeviceChoice> choices;
        for (const auto &d : devices)
            choices.push_back({d.name, (d.vendor + QLatin1Char(' ') + d.model).trimmed(), typeOf(d.type)});
        const std::optional<QString> chosen = kforms::imaging::ShowSelectDevice(choices);
        // Cancelling gives no device even when the default one was connected; that connection
        // closes on return and the stored default stays.
        if (!chosen) return nullptr;
        // The chosen device may be the very one already open, and a SANE device may refuse a
        // second opening, so the first is released before connecting.
        device.reset();
        device = connectDevice(session, devices, *chosen);
        if (!device) fail(QStringLiteral("Il dispositivo %1 non è più connesso").arg(*chosen));
        // The choice is remembered after the connection succeeded, so a device that refuses does
        // not replace the old default.
        store(QStringLiteral("DefaultDeviceId"), device->DeviceId());
    }
    return device;
}

bool DefaultDeviceIsCamera()
{
    SaneSession session;
    const auto devices = session.devices();
    if (devices.empty()) return false;
    const QString id = setting(QStringLiteral("DefaultDeviceId"));
    // A default that is unset or no longer listed matches nothing and gives false. Both camera and
    // video types count as a camera here.
    for (const auto &d : devices)
        if (!id.isEmpty() && d.name == id) return typeOf(d.type) != ScannerDeviceType;
    return false;
}

bool ApplyPreferences(WiaItem &item)
{
    try {
        const QString dataType = setting(QStringLiteral("DataType"));
        // Data Type is the sign that preferences were ever saved; without it the device is left as
        // it is and the answer is false.
        if (dataType.isEmpty()) return false;
        item.setProperty(QStringLiteral("Data Type"), dataType);
        // Without a stored horizontal resolution none of these four is touched. With one, a
        // missing vertical resolution becomes 150, and a missing brightness or contrast 0.
        if (!setting(QStringLiteral("HorizontalResolution")).isEmpty()) {
            item.setProperty(QStringLiteral("Horizontal Resolution"),
                             setting(QStringLiteral("HorizontalResolution"), QStringLiteral("150")));
            item.setProperty(QStringLiteral("Vertical Resolution"),
                             setting(QStringLiteral("VerticalResolution"), QStringLiteral("150")));
            item.setProperty(QStringLiteral("Brightness"), setting(QStringLiteral("Brightness"), QStringLiteral("0")));
            item.setProperty(QStringLiteral("Contrast"), setting(QStringLiteral("Contrast"), QStringLiteral("0")));
        }
        return true;
    } catch (...) {
        // The first failure ends the work, but the properties set before it stay set on the
        // device. False therefore does not mean that nothing changed.
        return false;
    }
}

void EditPreferences()
{
    std::unique_ptr<WiaDevice> device = SelectDevice(false);
    if (!device) return;
    if (device->ItemCount() == 0) {
        ui::MsgBox(QStringLiteral("Nessun elemento da acquisire."));
        return;
    }
    WiaItem item = device->Item(1);
    // The saved values go to the device before the dialog opens, so that the item it is given
    // carries them. A false result is ignored and the dialog opens with the device's present
    // values.
    ApplyPreferences(item);
    if (!kforms::imaging::ShowItemProperties(item)) return;
    static const std::pair<const char *, const char *> kKeys[] = {
        {"DataType", "Data Type"},
        {"HorizontalResolution", "Horizontal Resolution"},
        {"VerticalResolution", "Vertical Resolution"},
        {"Brightness", "Brightness"},
        {"Contrast", "Contrast"},
    };
    for (const auto &[key, property] : kKeys) {
        // Each property has its own try, so one the device cannot read keeps its old stored value
        // and the rest are still saved.
        try {
            store(QLatin1String(key), item.Property(QLatin1String(property)));
        } catch (const com::ComError &) {
        }
    }
}

std::optional<WiaImageFile> TransferItem(WiaItem &item, const QString &formatId, int16_t quality)
{
    std::optional<QImage> picture = kforms::imaging::ShowTransfer(item);
    // No picture from the transfer is passed on as an empty result, which AcquireImage turns into
    // false without writing a file.
    if (!picture) return std::nullopt;
    WiaImageFile file{*picture};
    convert(file, formatId, quality);
    return file;
}

bool AcquireImage(const QString &formatId, const QString &filePath, bool selectItems, int16_t quality,
                  [[maybe_unused]] bool clearCache)
{
    std::unique_ptr<WiaDevice> device = SelectDevice(false);
    if (!device) return false;
    // The cache to clear is the pictures a device keeps; a SANE device keeps
    // none (its one item is its bed, or a camera's frame of the moment), so
    // clearCache finds nothing to remove on any of them.
    std::optional<WiaItem> item;
    // In this branch the dialog decides whether there is an item at all, and the saved preferences
    // are not applied afterwards. Declining leaves item empty and ends in false.
    if (selectItems) {
        if (kforms::imaging::ShowSelectItems(*device)) item = device->Item(1);
    } else {
        // A device without items is asked to take a picture, which raises through ExecuteCommand;
        // otherwise the last item is used.
        if (device->ItemCount() == 0) item = device->ExecuteCommand(kCommandTakePicture);
        else item = device->Item(device->ItemCount());
        if (device->Type() == ScannerDeviceType) {
            if (!item) {
                ui::MsgBox(QStringLiteral("Immagine non acquisita. La configurazione dei dispositivi potrebbe non "
                                          "essere valida, riavviare l'applicazione (o il computer) e riprovare..."));
                return false;
            }
            // Preferences are applied to scanners only, before the transfer that uses them. The
            // result is ignored: a preference the device refuses does not stop the scan.
            ApplyPreferences(*item);
        }
    }
    if (!item) return false;
    std::optional<WiaImageFile> image = TransferItem(*item, formatId, quality);
    if (!image) return false;
    // The path is used as given; its extension is not matched to formatId, so the caller must have
    // them agree.
    image->SaveFile(filePath);
    return true;
}

void ConvertImageFile(const QString &sourcePath, const QString &destPath, const QString &formatId, int16_t quality)
{
    QImageReader reader(sourcePath);
    // The format is asked for before read, because QImageReader reports it reliably only until the
    // image has been read.
    const QByteArray format = reader.format();
    WiaImageFile file{reader.read()};
    // An unreadable or missing source shows up as a null image and raises before anything is
    // written to destPath.
    if (file.image.isNull())
        fail(QStringLiteral("Impossibile leggere l'immagine %1: %2").arg(sourcePath, reader.errorString()));
    file.formatId = formatIdOfReader(format);
    // An empty formatId keeps the source's format, yet the picture is still decoded and encoded
    // anew by SaveFile, not copied. A BMP source with kFormatJpeg takes the new identifier and the
    // given quality.
    convert(file, formatId, quality);
    file.SaveFile(destPath);
}

} // namespace modWIAScripting
