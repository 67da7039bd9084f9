/*
 * Loads the preset looks' pictures through commandResources(), by the off and on names that
 * presetBitmaps() gives for a look, and measures their pixels. Single probes tell square ends from
 * rounded ones and the bar from its shadow, while lightness averaged over bands of rows compares
 * the off picture with the on one. Facing columns set side by side show whether two combo bars
 * join. The tests share no state and can run in any order.
 */
#include "vy_command/VyCommandBitmaps.h"

#include "ui/testing/UiTestSupport.h"

#include <QColor>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace vy;

// The mask drops the alpha, so a see-through white pixel counts as white too; whether a corner is
// see-through is tested apart, with qAlpha.
bool isWhite(const QImage &img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; }
bool isBlue(const QImage &img, int x, int y)
{
    const QColor c = img.pixelColor(x, y);
    // The margins keep greys out: beside red and green of 200, blue would have to be above 240.
    return c.blue() > c.red() + 40 && c.blue() > c.green() + 20;
}
// Mean lightness of the bar's rows from y0 to y1 along the middle third.
double lightness(const QImage &img, int y0, int y1)
{
    // Rows y0 and y1 are both included, and y0 must not be greater than y1, or n stays 0. The
    // middle third keeps clear of the ends: at a width of 104 it is columns 34 to 68.
    double sum = 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = img.width() / 3; x < 2 * img.width() / 3; ++x, ++n) sum += img.pixelColor(x, y).lightnessF();
    return sum / n;
}

TEST(PresetBitmaps, EveryNameIsABlueBarOfItsSizeOnWhite)
{
    std::set<QString> names;
    QImage sheet(160, 24 * 40, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter p(&sheet);
    int row = 0;
    for (int type = ictBigBase; type < kDefaultCommandTypeCount; ++type) {
        const PresetBitmaps *b = presetBitmaps(type);
        for (bool on : {false, true}) {
            const QString name = QString::fromLatin1(on ? b->onName : b->offName);
            // A name met before, in whatever case, is skipped, so a picture shared by several
            // looks is checked and drawn once.
            if (!names.insert(name.toLower()).second) continue;
            const QImage img = commandResources().load(name)->image();
            p.drawImage(QPoint(2, 2 + 40 * row++), img);

            ASSERT_EQ(img.size(), b->size) << name.toStdString();
            const int w = img.width(), h = img.height(), mid = h / 2;
            EXPECT_TRUE(isBlue(img, w / 2, mid)) << name.toStdString();
            EXPECT_TRUE(isWhite(img, w / 2, h - 1)) << name.toStdString() << ": white below the shadow";
            // Rounded ends leave white corners, see-through; square ends
            // reach the edge.
            const bool squareLeft = b->shape == BarShape::ComboRight;
            const bool squareRight = b->shape == BarShape::ComboLeft;
            // Comparing two bools checks both ways: a rounded end must be white here and a square
            // one must not.
            EXPECT_EQ(isWhite(img, 1, 1), !squareLeft) << name.toStdString();
            EXPECT_EQ(qAlpha(img.pixel(0, 2)) == 255, squareLeft) << name.toStdString();
            EXPECT_EQ(isWhite(img, w - 4, 1), !squareRight) << name.toStdString();
            EXPECT_EQ(qAlpha(img.pixel(w - 1, 2)) == 255, squareRight) << name.toStdString();
            // Written as an implication: a rounded end passes without a look at the pixel.
            EXPECT_TRUE(!squareLeft || isBlue(img, 0, mid)) << name.toStdString();
            EXPECT_TRUE(!squareRight || isBlue(img, w - 1, mid)) << name.toStdString();
            EXPECT_EQ(qAlpha(img.pixel(1, 1)), squareLeft ? 255 : 0) << name.toStdString();
            // The soft shadow below the bar is grey, neither white nor blue.
            const QColor shadow = img.pixelColor(w / 2, h - 2);
            EXPECT_LT(shadow.lightnessF(), 0.97) << name.toStdString();
            EXPECT_FALSE(isBlue(img, w / 2, h - 2)) << name.toStdString();
        }
    }
    p.end();
    ui::testing::saveArtifact(sheet, QStringLiteral("vy_command_bitmaps.png"));
    EXPECT_EQ(names.size(), 18u);
}

TEST(PresetBitmaps, OffIsLighterWithTheShineOnTopAndOnDarkerWithTheShineBelow)
{
    for (int type = ictBigBase; type < kDefaultCommandTypeCount; ++type) {
        const PresetBitmaps *b = presetBitmaps(type);
        const QImage off = commandResources().load(QLatin1String(b->offName))->image();
        const QImage on = commandResources().load(QLatin1String(b->onName))->image();
        const int h = off.height() - 3; // the bar without its shadow
        // For a picture 33 high, h is 30 and third is 10: the top band is rows 2 to 10, the bottom
        // band rows 20 to 28. The on picture has the same size, so these rows serve for both.
        const int third = h / 3;

        EXPECT_GT(lightness(off, 1, h - 1), lightness(on, 1, h - 1)) << b->offName;
        EXPECT_GT(lightness(off, 2, third), lightness(off, h - third, h - 2)) << b->offName;
        EXPECT_GT(lightness(on, h - third, h - 2), lightness(on, 2, third)) << b->onName;
    }
}

TEST(PresetBitmaps, ALeftAndARightComboBarMeetAsOneBar)
{
    // Body, shine, outline and shadow run through the joint: the last column
    // of the left bar and the first of the right one match row by row.
    struct Pair { const char *left; const char *right; };
    const Pair pairs[] = {{"Big_Combo_Left_Off", "Big_Combo_Right_Off"}, {"Big_Combo_Left_On", "Big_Combo_Right_On"},
                          {"Small_Combo_Left_Off", "Small_Combo_Right_Off"},
                          {"Small_Combo_Left_On", "Small_Combo_Right_On"}};
    for (const auto &pr : pairs) {
        const QImage l = commandResources().load(QLatin1String(pr.left))->image();
        const QImage r = commandResources().load(QLatin1String(pr.right))->image();
        for (int y = 0; y < l.height(); ++y) {
            const QColor a = l.pixelColor(l.width() - 1, y);
            const QColor b = r.pixelColor(0, y);
            // Lightness and alpha run from 0 to 255, so a difference of 2 is rounding the eye does
            // not see as a step.
            EXPECT_LE(std::abs(a.lightness() - b.lightness()), 2) << pr.left << " row " << y;
            EXPECT_LE(std::abs(a.alpha() - b.alpha()), 2) << pr.left << " row " << y;
        }
    }
}

TEST(PresetBitmaps, TheToolboxPictureHasItsSize)
{
    EXPECT_EQ(toolboxPicture().size(), QSize(16, 15));
}

} // namespace
