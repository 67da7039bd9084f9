/*
 * Runs one acquisition from choosing the device to writing the file, and converts pictures to the
 * colours of a page type. StartScan takes the default device, puts the stored preferences on its
 * first item, overrides the data type from the page and file type, optionally shows the pre-scan
 * window, transfers the picture and hands it to SaveAs. SaveAs reduces the colours through
 * ToPageType before writing, so the result has the right depth even when the scanner refused the
 * mode. A cancel ends in false without a file.
 */
#include "kestrel_forms/devices/imaging/ScanControl.h"

#include "kestrel_forms/devices/imaging/WiaDialogs.h"
#include "kestrel_forms/devices/imaging/modWIAScripting.h"
#include "kestrel_forms/common/modForm.h"

#include "com/ComError.h"


#include <cmath>

namespace kforms::imaging {

namespace {

// Gives failures in finding the device and in the transfer one error number, with the device's own
// text kept as the description.
[[noreturn]] void notReady(const QString &why)
{
    throw com::ComError(kScannerNotReady, QString::fromLatin1(modForm::kProductName), why);
}

// The sixteen colours of the old colour displays.
QList<QRgb> sixteenColours()
{
    static const QRgb kColours[] = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return {std::begin(kColours), std::end(kColours)};
}

// Sixteen evenly spaced greys, each pixel to the nearest.
QImage sixteenGreys(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QImage out(grey.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 16; ++i) table << qRgb(i * 17, i * 17, i * 17);
    out.setColorTable(table);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *in = grey.constScanLine(y);
        uchar *line = out.scanLine(y);
        // Rounds to the nearest of the sixteen table entries: a grey of 100 gives 100 / 17 = 5.88,
        // so index 6, which the table shows as 102. The highest, 255, gives 15 and stays inside
        // the table.
        for (int x = 0; x < grey.width(); ++x) line[x] = uchar(std::lround(in[x] / 17.0));
    }
    // The new image does not inherit the resolution of the source; without these two lines the
    // page would lose its physical size.
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    return out;
}

} // namespace

bool ScanControl::ScannerAvailable() const { return modWIAScripting::WiaDevicesAvailable(); }

void ScanControl::ShowSelectScanner() { modWIAScripting::SelectDevice(true); }

void ScanControl::ShowScanPreferences() { modWIAScripting::EditPreferences(); }

bool ScanControl::StartScan(const QString &path, int32_t fileType, int32_t pageType, bool showSetup)
{
    std::unique_ptr<modWIAScripting::WiaDevice> device;
    try {
        device = modWIAScripting::SelectDevice(false);
    } catch (const com::ComError &e) {
        notReady(e.description());
    }
    if (!device) return false;
    modWIAScripting::WiaItem item = device->Item(1);
    // The stored preferences go first, because the data type set below has to win over the one
    // they may hold.
    modWIAScripting::ApplyPreferences(item);
    // The page type asks the scanner for no more than it keeps: one bit for
    // black and white and fax pages, grey for the grey tones, else colour.
    const bool oneBit = pageType == kPageBlackWhite || fileType == kFileFax;
    const char *dataType = oneBit ? "0" : (pageType == kPageGray4 || pageType == kPageGray8) ? "2" : "3";
    try {
        item.setProperty(QStringLiteral("Data Type"), QLatin1String(dataType));
    } catch (const com::ComError &) {
        // A scanner without that mode scans in its own; the colours follow below.
    }
    if (showSetup && !ShowSelectItems(*device)) return false;
    std::optional<QImage> picture;
    try {
        picture = ShowTransfer(item);
    } catch (const com::ComError &e) {
        notReady(e.description());
    }
    if (!picture) return false;
    SaveAs(*picture, path, fileType, pageType);
    return true;
}

QImage ToPageType(const QImage &picture, int32_t pageType)
{
    switch (pageType) {
    case kPageBlackWhite: return picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    case kPageGray4: return sixteenGreys(picture);
    case kPageGray8: return picture.convertToFormat(QImage::Format_Grayscale8);
    case kPageColor8: return picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    case kPageTrueColor: return picture.convertToFormat(QImage::Format_RGB888);
    case kPageColor4: return picture.convertToFormat(QImage::Format_Indexed8, sixteenColours(), Qt::ThresholdDither);
    default: return picture;
    }
}

void SaveAs(const QImage &picture, const QString &path, int32_t fileType, int32_t pageType)
{
    // A fax file is one bit whatever the page type says, and a file type other than BMP or JPEG is
    // written as TIFF.
    const modWIAScripting::WiaImageFile page{
        ToPageType(picture, fileType == kFileFax ? int32_t(kPageBlackWhite) : pageType),
        fileType == kFileBmp    ? modWIAScripting::kFormatBmp
        : fileType == kFileJpeg ? modWIAScripting::kFormatJpeg
                                : modWIAScripting::kFormatTiff,
        85};
    page.SaveFile(path);
}

} // namespace kforms::imaging
