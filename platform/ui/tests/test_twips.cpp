/*
 * Checks the conversions between twips, pixels, points and the other scale units, mostly by
 * running tables of worked cases through each function. Rounding is tested first because the
 * whole-pixel conversions depend on how exact halves are settled. Scale conversions are compared
 * within a tolerance, as they give fractions.
 */
#include "ui/runtime/Twips.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using namespace ui;

struct RoundCase { double in; int64_t out; };
// A tie goes to the even side, so 2.5 gives 2 but 3.5 gives 4. The values just beside a tie show
// that only an exact half is treated this way.
constexpr RoundCase kRound[] = {
    {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
    {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7.0, 7}, {0.0, 0},
};

TEST(TwipsRounding, HalvesGoToTheEvenNeighbour)
{
    for (const auto &c : kRound) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

struct PixelCase { double twips; double dpi; int pixels; };
// At 96 dpi a pixel is 15 twips, so 22.5 is 1.5 pixels and 37.5 is 2.5, and both become 2. At 120
// dpi a pixel is 12 twips, so 18 is again 1.5 and gives 2.
constexpr PixelCase kPixels[] = {
    {15, 96, 1}, {1440, 96, 96}, {7.5, 96, 0}, {22.5, 96, 2}, {37.5, 96, 2}, {52.5, 96, 4},
    {-22.5, 96, -2}, {1440, 120, 120}, {12, 120, 1}, {18, 120, 2}, {6, 120, 0},
};

TEST(TwipsPixels, TwipsBecomeWholePixelsAtTheScreensResolution)
{
    EXPECT_DOUBLE_EQ(twipsPerPixel(96), 15.0);
    EXPECT_DOUBLE_EQ(twipsPerPixel(120), 12.0);
    for (const auto &c : kPixels) EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
    EXPECT_DOUBLE_EQ(pixelsToTwips(104, 96), 1560.0);
}

TEST(TwipsPixels, PointsToPixels)
{
    // 9 pt at 96 dpi is exactly 12 px; 8.5 pt is 11.33 px; 7.5 pt is 10 px.
    EXPECT_EQ(pointsToPixels(9, 96), 12);
    EXPECT_EQ(pointsToPixels(8.5, 96), 11);
    EXPECT_EQ(pointsToPixels(7.5, 96), 10);
    EXPECT_DOUBLE_EQ(pixelsToPoints(12, 96), 9.0);
}

struct ScaleCase { double value; ScaleModeConstants from, to; Axis axis; double out; };
// The axis matters for characters, which are 120 twips wide and 240 high. User units pass through
// unchanged in both directions.
const ScaleCase kScale[] = {
    {1, vbInches, vbTwips, Axis::X, 1440},
    {1, vbPoints, vbTwips, Axis::Y, 20},
    {1, vbPixels, vbTwips, Axis::X, 15},
    {10, vbMillimeters, vbTwips, Axis::X, 566.9291338582677},
    {1, vbCentimeters, vbMillimeters, Axis::X, 10},
    {2540, vbHimetric, vbTwips, Axis::X, 1440},
    {2752, vbHimetric, vbPixels, Axis::X, 104.0},  // a 104 px bitmap reports 2752 HIMETRIC (rounded)
    {1, vbCharacters, vbTwips, Axis::X, 120},
    {1, vbCharacters, vbTwips, Axis::Y, 240},
    {1500, vbTwips, vbPixels, Axis::Y, 100},
    {42, vbUser, vbTwips, Axis::X, 42},
    {42, vbTwips, vbUser, Axis::X, 42},
};

TEST(TwipsScale, ConvertsBetweenEveryUnit)
{
    // The tolerance is set by the bitmap row: 2752 / 2540 * 96 is about 104.013, not 104.
    for (const auto &c : kScale)
        EXPECT_NEAR(convertScale(c.value, c.from, c.to, c.axis, 96), c.out, 0.02)
            << c.value << " from " << c.from << " to " << c.to;
    // Goes through the modes by number and takes 123 to twips and back. The tight tolerance would
    // catch any rounding to whole units on the way.
    for (int m = vbTwips; m <= vbHimetric; ++m) {
        const auto mode = ScaleModeConstants(m);
        EXPECT_NEAR(convertScale(convertScale(123.0, mode, vbTwips, Axis::X, 96), vbTwips, mode, Axis::X, 96), 123.0,
                    1e-9)
            << m;
    }
}

} // namespace
