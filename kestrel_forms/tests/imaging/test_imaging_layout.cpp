// Where the image manager puts a picture: the five sizes, the centring, the
// scroll bars and their 16-bit limit, and the fitted print, worked out in
// twips by hand.

#include "kestrel_forms/devices/imaging/ImagingLayout.h"

#include <gtest/gtest.h>

using namespace kforms::imaging;

namespace {

// A view of 6000 by 4000 twips in a window without a frame, bars 255 thick.
const ViewRoom kRoom{.width = 6000, .height = 4000, .frame = 0, .barWidth = 255, .barHeight = 255};

} // namespace

TEST(ImagingLayout, EachZoomModeSizesThePicture)
{
    const struct {
        const char *what;
        QSizeF natural;
        bool zoom;
        ZoomMode mode;
        QSizeF size;
    } cases[] = {
        // Wider than the area: reduced to its width less the bar's, 5745;
        // 3000 x 5745 / 9000 = 1915.
        {"automatic, wide", {9000, 3000}, true, ZoomMode::Auto, {5745, 1915}},
        // Narrower: its own size.
        {"automatic, narrow", {3000, 6000}, true, ZoomMode::Auto, {3000, 6000}},
        // 9000 x 4000 / 3000 = 12000 > 6000: the width; 3000 x 6000 / 9000 = 2000.
        {"area, wide", {9000, 3000}, true, ZoomMode::Area, {6000, 2000}},
        // 1000 x 4000 / 2000 = 2000 fits: the height, enlarged.
        {"area, small", {1000, 2000}, true, ZoomMode::Area, {2000, 4000}},
        {"75 %", {1001, 2000}, true, ZoomMode::Percent75, {751, 1500}},   // 750.75 to whole twips
        {"50 %", {1001, 2000}, true, ZoomMode::Percent50, {500, 1000}},   // 500.5: the even 500
        {"zoom off", {9000, 3000}, false, ZoomMode::Area, {9000, 3000}},
    };
    for (const auto &c : cases) EXPECT_EQ(placePicture(c.natural, c.zoom, c.mode, kRoom).size, c.size) << c.what;
}

TEST(ImagingLayout, APictureIsCentredUntilItNeedsABar)
{
    PicturePlace at = placePicture({1000, 2000}, false, ZoomMode::Auto, kRoom);
    EXPECT_EQ(at.left, 2500);
    EXPECT_EQ(at.top, 1000);
    EXPECT_FALSE(at.horizontalBar || at.verticalBar);

    // Taller than the view: the vertical bar over 5000 - 4000 + 255, the
    // picture centred in the width less the bar, (5745 - 1000) / 2.
    at = placePicture({1000, 5000}, false, ZoomMode::Auto, kRoom);
    EXPECT_TRUE(at.verticalBar);
    EXPECT_EQ(at.verticalRange, 1255);
    EXPECT_EQ(at.left, 2372);   // 2372.5 to the even neighbour
    EXPECT_EQ(at.top, 0);

    // Wider: the horizontal bar over 9000 - 6000 + 255, at the left edge.
    at = placePicture({9000, 3000}, false, ZoomMode::Auto, kRoom);
    EXPECT_TRUE(at.horizontalBar);
    EXPECT_FALSE(at.verticalBar);
    EXPECT_EQ(at.horizontalRange, 3255);
    EXPECT_EQ(at.left, 0);
    EXPECT_EQ(at.top, 500);
}

TEST(ImagingLayout, ARangePastTheBarsLimitIsScaled)
{
    EXPECT_EQ(scrollMax(32767).max, 32767);
    EXPECT_EQ(scrollMax(32767).ratio, 1);
    // A picture 40000 twips wide in the room: 40000 - 6000 + 255 = 34255.
    const double range = placePicture({40000, 3000}, false, ZoomMode::Auto, kRoom).horizontalRange;
    const ScrollRange limited = scrollMax(range);
    EXPECT_EQ(limited.max, 32767);
    EXPECT_DOUBLE_EQ(limited.ratio, 34255.0 / 32767.0);
    // The bar's end shows the picture's right edge.
    EXPECT_DOUBLE_EQ(limited.max * limited.ratio, range);
}

TEST(ImagingLayout, APrintIsFittedToThePageOrKeptAsShown)
{
    const QSizeF page(11000, 15000);
    // Smaller than the page: as shown.
    EXPECT_EQ(fittedPrintSize({3000, 2000}, page), QSizeF(3000, 2000));
    // Wider: the page's width, 2000 x 11000 / 22000 = 1000.
    EXPECT_EQ(fittedPrintSize({22000, 2000}, page), QSizeF(11000, 1000));
    // Tall: 60000 x 11000 / 4000 = 165000 past the height, so the height,
    // and 4000 x 15000 / 60000 = 1000.
    EXPECT_EQ(fittedPrintSize({4000, 60000}, page), QSizeF(1000, 15000));
}
