/*
 * Translates between numeric format codes and file extensions, and answers a few small questions
 * for the image manager without keeping state. AlignFileExtension joins the two directions: it
 * asks GetFormatFromFileName what the path means now and takes a new ending from
 * GetFormatExtension only when the codes differ. The last two functions look outside, to the
 * stored settings and the scanner library.
 */
#include "kestrel_forms/devices/imaging/modImagingFormats.h"

#include "kestrel_forms/devices/imaging/SaneDevices.h"
#include "kestrel_forms/devices/imaging/modWIAScripting.h"

#include <algorithm>

namespace modImagingFormats {

QString GetFormatExtension(int32_t code, bool wiaMode)
{
    switch (code) {
    case 2: return QStringLiteral(".bmp");
    case 3: return QStringLiteral(".tif");
    case 4: return wiaMode ? QStringLiteral(".png") : QStringLiteral(".jpg");
    // No program here writes the fax format of old: a fax page is a one-bit
    // TIFF in either mode.
    case 5: return QStringLiteral(".tif");
    default: return QStringLiteral(".jpg");
    }
}

namespace {

// The last dot of the path's file name: a dot of a folder is no extension.
qsizetype extensionDot(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return dot > separator ? dot : -1;
}

} // namespace

int32_t GetFormatFromFileName(const QString &path, int32_t currentCode)
{
    const qsizetype dot = extensionDot(path);
    if (dot < 0) return currentCode;
    const QString ext = path.mid(dot).toUpper();
    static const std::pair<const char *, int32_t> kLists[] = {
        {".JPG.JPEG", 1}, {".BMP", 2}, {".TIF.TIFF", 3}, {".PNG", 4}, {".FAX.AWD", 5},
    };
    // The upper-cased extension is searched inside each joined list: ".tiff" becomes ".TIFF", is
    // found in ".TIF.TIFF" and gives 3.
    for (const auto &[list, code] : kLists)
        if (QLatin1String(list).contains(ext)) return code;
    return currentCode;
}

std::optional<QString> AlignFileExtension(const QString &path, int32_t code, bool wiaMode)
{
    // With code as the fallback, an unknown extension counts as already right: "scan.xyz" is left
    // alone.
    if (GetFormatFromFileName(path, code) == code) return std::nullopt;
    const qsizetype dot = extensionDot(path);
    if (dot < 0) return std::nullopt;
    return path.left(dot) + GetFormatExtension(code, wiaMode);
}

int16_t WheelScrollValue(int32_t wParam, int32_t value, int32_t largeChange, int32_t min, int32_t max)
{
    // The high half holds the signed turn: 7864320 gives 120, so value 50 with largeChange 20
    // becomes 30.
    const int32_t delta = wParam / 65536;
    int32_t next = delta >= 0 ? value - largeChange : value + largeChange;
    if (next < min) next = min;
    else if (next > max) next = max;
    // The limits are 32-bit, so the result is clamped again before it is narrowed.
    return int16_t(std::clamp<int32_t>(next, INT16_MIN, INT16_MAX));
}

bool UseVideoCapture()
{
    const QString stored =
        modWIAScripting::GetWiaSetting(QStringLiteral("VideoAcquisitionSettings"), QStringLiteral("1"));
    return QString::compare(stored, QStringLiteral("0"), Qt::CaseSensitive) > 0;
}

bool IsWiaSupported() { return kforms::imaging::SaneSession::available(); }

} // namespace modImagingFormats
