#pragma once

#include <QColor>

#include <cstdint>
#include <optional>

class QPalette;

namespace ui {

/// A colour as the old runtime stores it: 0x00BBGGRR, or a system colour
/// when the top bit is set (its low byte is the system colour's index).
using OleColor = uint32_t;

/// The old runtime's system colour constants.
enum SystemColorConstants : uint32_t {
    vbScrollBars = 0x80000000,
    vbDesktop = 0x80000001,
    vbActiveTitleBar = 0x80000002,
    vbInactiveTitleBar = 0x80000003,
    vbMenuBar = 0x80000004,
    vbWindowBackground = 0x80000005,
    vbWindowFrame = 0x80000006,
    vbMenuText = 0x80000007,
    vbWindowText = 0x80000008,
    vbTitleBarText = 0x80000009,
    vbActiveBorder = 0x8000000A,
    vbInactiveBorder = 0x8000000B,
    vbApplicationWorkspace = 0x8000000C,
    vbHighlight = 0x8000000D,
    vbHighlightText = 0x8000000E,
    vbButtonFace = 0x8000000F,
    vbButtonShadow = 0x80000010,
    vbGrayText = 0x80000011,
    vbButtonText = 0x80000012,
    vbInactiveCaptionText = 0x80000013,
    vb3DHighlight = 0x80000014,
    vb3DDKShadow = 0x80000015,
    vb3DLight = 0x80000016,
    vbInfoText = 0x80000017,
    vbInfoBackground = 0x80000018,
};

/// The RGB function: 0x00BBGGRR from three components 0..255 (each taken
/// modulo 256, as the old runtime keeps only the low byte).
constexpr OleColor RGB(int red, int green, int blue)
{
    return OleColor(red & 0xFF) | (OleColor(green & 0xFF) << 8) | (OleColor(blue & 0xFF) << 16);
}

constexpr bool isSystemColor(OleColor c) { return (c & 0x80000000u) != 0; }

/// The colour a value stands for: an RGB value as it is, a system colour
/// from `palette` (the application's palette by default). Unknown system
/// colour indexes give no colour, as the platform's colour translation fails
/// for them.
std::optional<QColor> translateColor(OleColor value);
std::optional<QColor> translateColor(OleColor value, const QPalette &palette);

/// `translateColor`, with black for a value that names no colour.
QColor colorFromOle(OleColor value);

/// The 0x00BBGGRR value of a colour (alpha is dropped).
OleColor oleFromColor(const QColor &color);

} // namespace ui
