#pragma once

// The image manager's services that do not need its window: the format
// codes (1 JPEG, 2 BMP, 3 TIFF, 4 PNG, 5 fax) with their extensions and the
// format a file name implies, the file name aligned to a chosen format, the
// mouse wheel's step on the image's scroll bar, and the two tests that pick
// the acquisition road.
//
//     int code = modImagingFormats::GetFormatFromFileName(u"/img/IMG_1.TIFF"_s, 1);   // 3
//     modImagingFormats::GetFormatExtension(4, false);                               // ".jpg"

#include <QString>

#include <cstdint>
#include <optional>

namespace modImagingFormats {

/// The extension, with its dot, of the format code in the acquisition mode
/// (WIA mode: the scanner library works and the compatible mode is off).
QString GetFormatExtension(int32_t code, bool wiaMode);
/// The format the path's extension names; the current code when it names
/// none (or the path has no dot).
int32_t GetFormatFromFileName(const QString &path, int32_t currentCode);
/// The path with its extension replaced by the code's; nothing when the
/// path already names that format or has no dot.
std::optional<QString> AlignFileExtension(const QString &path, int32_t code, bool wiaMode);
/// The scroll bar's value after one wheel message (wParam as the window
/// system gives it): a large step up when turned away from the user, down
/// when towards, kept within min and max.
int16_t WheelScrollValue(int32_t wParam, int32_t value, int32_t largeChange, int32_t min, int32_t max);
/// True unless the user turned camera acquisition through video capture
/// off (setting "VideoAcquisitionSettings" of section "WiaAutomation").
bool UseVideoCapture();
/// True when the scanner library can be loaded.
bool IsWiaSupported();

} // namespace modImagingFormats
