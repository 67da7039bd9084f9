#include "ui/runtime/Colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <iterator>

namespace ui {

namespace {

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Indexed by the low byte of a system colour. The desktop's palette plays the
// part of the old platform's system colours: each index takes the role that
// paints the same thing (a button's face, a window's text, a tooltip's
// background).
constexpr SystemRole kSystemRoles[] = {
    {QPalette::Active, QPalette::Button},          // vbScrollBars
    {QPalette::Active, QPalette::Dark},            // vbDesktop
    {QPalette::Active, QPalette::Highlight},       // vbActiveTitleBar
    {QPalette::Inactive, QPalette::Mid},           // vbInactiveTitleBar
    {QPalette::Active, QPalette::Window},          // vbMenuBar
    {QPalette::Active, QPalette::Base},            // vbWindowBackground
    {QPalette::Active, QPalette::Shadow},          // vbWindowFrame
    {QPalette::Active, QPalette::WindowText},      // vbMenuText
    {QPalette::Active, QPalette::Text},            // vbWindowText
    {QPalette::Active, QPalette::HighlightedText}, // vbTitleBarText
    {QPalette::Active, QPalette::Button},          // vbActiveBorder
    {QPalette::Inactive, QPalette::Button},        // vbInactiveBorder
    {QPalette::Active, QPalette::Dark},            // vbApplicationWorkspace
    {QPalette::Active, QPalette::Highlight},       // vbHighlight
    {QPalette::Active, QPalette::HighlightedText}, // vbHighlightText
    {QPalette::Active, QPalette::Button},          // vbButtonFace
    {QPalette::Active, QPalette::Dark},            // vbButtonShadow
    {QPalette::Disabled, QPalette::Text},          // vbGrayText
    {QPalette::Active, QPalette::ButtonText},      // vbButtonText
    {QPalette::Disabled, QPalette::WindowText},    // vbInactiveCaptionText
    {QPalette::Active, QPalette::Light},           // vb3DHighlight
    {QPalette::Active, QPalette::Shadow},          // vb3DDKShadow
    {QPalette::Active, QPalette::Midlight},        // vb3DLight
    {QPalette::Active, QPalette::ToolTipText},     // vbInfoText
    {QPalette::Active, QPalette::ToolTipBase},     // vbInfoBackground
};
static_assert(std::size(kSystemRoles) == (vbInfoBackground & 0xFF) + 1);

} // namespace

std::optional<QColor> translateColor(OleColor value)
{
    return translateColor(value, QGuiApplication::palette());
}

std::optional<QColor> translateColor(OleColor value, const QPalette &palette)
{
    if (!isSystemColor(value)) return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    // Only the index byte may be set besides the top bit.
    if ((value & 0x7FFFFF00u) != 0) return std::nullopt;
    const uint32_t index = value & 0xFF;
    if (index >= std::size(kSystemRoles)) return std::nullopt;
    const SystemRole &r = kSystemRoles[index];
    return palette.color(r.group, r.role);
}

QColor colorFromOle(OleColor value) { return translateColor(value).value_or(QColor(Qt::black)); }

OleColor oleFromColor(const QColor &color)
{
    const QColor c = color.toRgb();
    return RGB(c.red(), c.green(), c.blue());
}

} // namespace ui
