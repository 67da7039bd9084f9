// The image manager's format codes, file names and wheel step, and the tests
// that choose the acquisition road.

#include "SaneTestDevices.h"

#include "kestrel_forms/devices/imaging/modImagingFormats.h"


#include <gtest/gtest.h>

using namespace modImagingFormats;

// Checks the format codes and the choice of acquisition road, mostly with tables of inputs and
// expected results. Codes and extensions are tested in both directions, then together in
// AlignFileExtension, which returns a new path only when the old extension names a different
// format. The tests of the roads derive from UserScope because UseVideoCapture reads a stored
// setting, while the others need no stored state.
TEST(ImagingFormats, TheFileNameNamesTheFormatByItsExtensionInAnyCase)
{
    const struct {
        const char *path;
        int32_t current, expected;
    } cases[] = {
        {"/img/IMG_1.jpeg", 2, 1}, {"/img/IMG_1.JPG", 2, 1}, {"/img/IMG_1.TiFf", 1, 3}, {"/img/IMG_1.tif", 1, 3},
        {"/img/IMG_1.awd", 1, 5},  {"/img/IMG_1.Fax", 1, 5}, {"/img/IMG_1.bmp", 1, 2}, {"/img/IMG_1.png", 1, 4},
        // Partial extensions are found within the lists, a bare dot too.
        {"/img/IMG_1.jp", 3, 1},   {"/img/IMG_1.fa", 1, 5},  {"/img/IMG_1.", 3, 1},
        // What names no format keeps the current code.
        {"/img/IMG_1", 4, 4},      {"/img.d/IMG_1", 2, 2},   {"/img/IMG_1.gif", 3, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetFormatFromFileName(QString::fromUtf8(c.path), c.current), c.expected) << c.path;
}

TEST(ImagingFormats, EachCodeHasItsExtensionInBothModes)
{
    // Only code 4 depends on the mode: .png in the first, .jpg in the second. Code 9 stands for an
    // unknown code and falls back to .jpg.
    const struct {
        int32_t code;
        const char *wia, *compatible;
    } cases[] = {
        {1, ".jpg", ".jpg"}, {2, ".bmp", ".bmp"}, {3, ".tif", ".tif"},
        {4, ".png", ".jpg"}, {5, ".tif", ".tif"}, {9, ".jpg", ".jpg"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetFormatExtension(c.code, true), QLatin1String(c.wia)) << c.code;
        EXPECT_EQ(GetFormatExtension(c.code, false), QLatin1String(c.compatible)) << c.code;
    }
}

TEST(ImagingFormats, TheFileNameIsAlignedToTheChosenFormatOnlyWhereItNamesAnother)
{
    EXPECT_EQ(AlignFileExtension(QStringLiteral("/img/IMG_*.bmp"), 1, true), QStringLiteral("/img/IMG_*.jpg"));
    EXPECT_EQ(AlignFileExtension(QStringLiteral("/img/IMG_3.jpg"), 4, true), QStringLiteral("/img/IMG_3.png"));
    EXPECT_EQ(AlignFileExtension(QStringLiteral("/img/IMG_3.jpeg"), 3, false), QStringLiteral("/img/IMG_3.tif"));
    // An empty result means the path can stay as it is: .JPEG already names code 1, and the two
    // paths below have no extension to replace, the dot in /img.d belonging to the folder.
    EXPECT_EQ(AlignFileExtension(QStringLiteral("/img/IMG_3.JPEG"), 1, true), std::nullopt);
    EXPECT_EQ(AlignFileExtension(QStringLiteral("/img/IMG_3"), 2, true), std::nullopt);
    EXPECT_EQ(AlignFileExtension(QStringLiteral("/img.d/IMG_3"), 2, true), std::nullopt);
}

TEST(ImagingFormats, TheWheelMovesTheImageByALargeStepWithinTheScrollBar)
{
    // The wheel delta sits in the upper 16 bits, hence the factor 65536. Away subtracts the large
    // step, 1200 - 500 = 700, and towards adds it; 2800 + 500 = 3300 is cut to the maximum of
    // 3000.
    const int32_t away = 120 * 65536, towards = -120 * 65536;
    EXPECT_EQ(WheelScrollValue(away, 1200, 500, 0, 3000), 700);
    EXPECT_EQ(WheelScrollValue(towards, 1200, 500, 0, 3000), 1700);
    EXPECT_EQ(WheelScrollValue(away, 0, 500, 0, 3000), 0);         // at the top it stays
    EXPECT_EQ(WheelScrollValue(towards, 2800, 500, 0, 3000), 3000); // at the bottom too
    EXPECT_EQ(WheelScrollValue(7, 1200, 500, 0, 3000), 700);        // a zero delta counts as away
}

class ImagingRoads : public kftest::UserScope {};

TEST_F(ImagingRoads, VideoCaptureIsUsedUnlessTurnedOff)
{
    EXPECT_TRUE(UseVideoCapture());
    const struct {
        const char *stored;
        bool expected;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {"Vero", true}};
    // The check before the loop covers the case with nothing stored, which counts as on. A stored
    // empty text is different: it counts as off, like "0".
    for (const auto &c : cases) {
        imagingtest::storeWia("VideoAcquisitionSettings", QString::fromUtf8(c.stored));
        EXPECT_EQ(UseVideoCapture(), c.expected) << c.stored;
    }
}

TEST_F(ImagingRoads, TheScannerLibraryLoadsEvenWithoutScanners)
{
    // The device list is empty, so a true result can only speak for the library, not for a
    // connected scanner.
    imagingtest::SaneTestDevices none({}, false);
    EXPECT_TRUE(IsWiaSupported());
}
