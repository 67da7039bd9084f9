/*
 * Checks the conversion between stored colour numbers and QColor both ways, then the numbers that
 * stand for system colours. A plain number carries its colour in its three low bytes, while a
 * system colour is looked up in a palette. A number that names no known system colour has no
 * translation.
 */
#include "ui/runtime/Colors.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

using namespace ui;

struct RgbCase { OleColor value; int r, g, b; };
// One table serves both directions: 0xC0E0FF has 0xFF = 255 red in the low byte, 0xE0 = 224 green,
// then 0xC0 = 192 blue.
constexpr RgbCase kRgb[] = {
    {0x000000, 0, 0, 0},
    {0xFFFFFF, 255, 255, 255},
    {0x0000FF, 255, 0, 0},          // red is the low byte
    {0x00FF00, 0, 255, 0},
    {0xFF0000, 0, 0, 255},
    {0x00FFFF, 255, 255, 0},        // yellow
    {0xC0E0FF, 255, 224, 192},      // light orange
    {0x02C0E0FF, 255, 224, 192},    // a palette-relative value keeps its RGB part
};

TEST(Colors, OldValuesBecomeColoursAndBack)
{
    for (const auto &c : kRgb) {
        const QColor q = colorFromOle(c.value);
        EXPECT_EQ(q, QColor(c.r, c.g, c.b)) << std::hex << c.value;
        // The way back yields the RGB part alone, so 0x02C0E0FF returns as 0xC0E0FF and the
        // expected value is masked to match.
        EXPECT_EQ(oleFromColor(q), c.value & 0xFFFFFF) << std::hex << c.value;
    }
    EXPECT_EQ(RGB(255, 224, 192), 0xC0E0FFu);
    // A component past 255 wraps: 257 counts as 1.
    EXPECT_EQ(RGB(256 + 1, 2, 3), RGB(1, 2, 3));
    EXPECT_EQ(oleFromColor(QColor(10, 20, 30, 0)), RGB(10, 20, 30)); // alpha dropped
}

TEST(Colors, SystemColoursComeFromThePalette)
{
    // Four unlike colours, so that a mixed-up role or group shows; the gray text comes from the
    // Disabled group, the others from Active.
    QPalette pal;
    pal.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    pal.setColor(QPalette::Active, QPalette::Highlight, QColor(4, 5, 6));
    pal.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(7, 8, 9));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(10, 11, 12));

    struct SysCase { OleColor value; QColor expected; };
    const SysCase cases[] = {
        {vbButtonFace, QColor(1, 2, 3)},
        {vbHighlight, QColor(4, 5, 6)},
        {vbInfoBackground, QColor(7, 8, 9)},
        {vbGrayText, QColor(10, 11, 12)},
    };
    for (const auto &c : cases) EXPECT_EQ(translateColor(c.value, pal), c.expected) << std::hex << c.value;

    EXPECT_EQ(colorFromOle(vbButtonFace), QApplication::palette().color(QPalette::Button));
}

TEST(Colors, UnknownSystemColoursNameNoColour)
{
    // translateColor reports the unknown number by an empty result, colorFromOle by black; a
    // caller that must tell it from real black needs the first.
    for (OleColor bad : {0x80000019u, 0x800000FFu, 0x80010005u}) {
        EXPECT_FALSE(translateColor(bad).has_value()) << std::hex << bad;
        EXPECT_EQ(colorFromOle(bad), QColor(Qt::black)) << std::hex << bad;
    }
}

} // namespace
