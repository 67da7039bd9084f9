/*
 * Checks loading pictures from files, raw bytes and named resources, with images the tests make
 * themselves. Files are written to a temporary folder and read back through LoadPicture, which
 * goes by content; failures are compared by runtime error number. The remaining tests stay in
 * memory and cover the empty picture, masking, the byte round trip and the resource table.
 */
#include "ui/runtime/Picture.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ui;

using ui::testing::errorNumberOf;

// Gives each test its own folder, deleted with the fixture; SetUp stops the test if it could not
// be made.
class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(PictureFiles, LoadsBitmapsAndIconsByContent)
{
    QImage img(96, 48, QImage::Format_RGB32);
    img.fill(QColor(10, 20, 30));
    ASSERT_TRUE(img.save(path("a.bmp"), "BMP"));
    ASSERT_TRUE(img.save(path("png-named.bmp"), "PNG")); // the extension lies
    ASSERT_TRUE(img.save(path("b.ico"), "ICO"));

    const PicturePtr bmp = LoadPicture(path("a.bmp"));
    const PicturePtr png = LoadPicture(path("png-named.bmp"));
    const PicturePtr ico = LoadPicture(path("b.ico"));

    EXPECT_EQ(bmp->Type(), vbPicTypeBitmap);
    EXPECT_EQ(bmp->size(), QSize(96, 48));
    // Width and Height count hundredths of a millimetre, unlike size(), which is in pixels: 96
    // pixels are 25.4 mm, so 2540, and 48 give 1270.
    EXPECT_EQ(bmp->Width(), 2540); // one inch at 96 dpi
    EXPECT_EQ(bmp->Height(), 1270);
    EXPECT_NE(bmp->Handle(), 0);
    EXPECT_EQ(png->image().pixelColor(5, 5), QColor(10, 20, 30));
    EXPECT_EQ(ico->Type(), vbPicTypeIcon);
}

TEST_F(PictureFiles, MissingOrCorruptFilesRaiseTheRuntimesErrors)
{
    QFile bad(path("bad.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Begins like a bitmap but has no usable header, so recognising the first two bytes is not
    // enough.
    bad.write("BM this is not a bitmap");
    bad.close();
    QFile empty(path("empty.png"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    // 53 means there is no such file; 481 means the data was there but is no picture, as with the
    // empty file.
    EXPECT_EQ(errorNumberOf([&] { LoadPicture(path("nowhere.bmp")); }), 53);
    EXPECT_EQ(errorNumberOf([&] { LoadPicture(dir.path()); }), 53); // a folder is no file
    EXPECT_EQ(errorNumberOf([&] { LoadPicture(path("bad.bmp")); }), 481);
    EXPECT_EQ(errorNumberOf([&] { LoadPicture(path("empty.png")); }), 481);
    EXPECT_EQ(errorNumberOf([&] { pictureFromData("garbage"); }), 481);
}

TEST(Picture, AnEmptyPathGivesAnEmptyPicture)
{
    const PicturePtr p = LoadPicture(QString());

    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isEmpty());
    EXPECT_EQ(p->Handle(), 0);
    EXPECT_EQ(p->Type(), vbPicTypeNone);
    EXPECT_TRUE(pictureToData(*p).isEmpty());
}

TEST(Picture, MaskColourPixelsBecomeSeeThrough)
{
    QImage img(3, 1, QImage::Format_RGB32);
    img.setPixelColor(0, 0, QColor(255, 255, 255));
    img.setPixelColor(1, 0, QColor(254, 255, 255));
    img.setPixelColor(2, 0, QColor(0, 0, 255));
    const Picture pic(img);

    // masked() returns a new image and leaves the picture alone, so the second mask still finds
    // the white pixel opaque.
    const QImage white = pic.masked(RGB(255, 255, 255));
    const QImage blue = pic.masked(RGB(0, 0, 255));

    EXPECT_EQ(qAlpha(white.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(white.pixel(1, 0)), 255); // only the exact colour
    EXPECT_EQ(white.pixelColor(2, 0), QColor(0, 0, 255));
    EXPECT_EQ(qAlpha(blue.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(blue.pixel(2, 0)), 0);
}

TEST(Picture, BytesRoundTripThroughPng)
{
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(QColor(1, 2, 3));
    const Picture pic(img);

    const PicturePtr back = pictureFromData(pictureToData(pic));

    EXPECT_EQ(back->size(), QSize(4, 4));
    EXPECT_EQ(back->image().pixelColor(3, 3), QColor(1, 2, 3));
}

TEST(PictureResources, NamesAreFoundWithoutRegardToCaseAndMadeOnce)
{
    PictureResources res;
    int made = 0;
    // The function runs on demand and its result is kept: two loads in different case leave made
    // at 1.
    res.add(QStringLiteral("Big_Base_Off"), [&] {
        ++made;
        QImage img(104, 33, QImage::Format_RGB32);
        img.fill(Qt::blue);
        return img;
    });

    const PicturePtr a = res.load(QStringLiteral("BIG_BASE_OFF"));
    const PicturePtr b = res.load(QStringLiteral("big_base_off"));

    EXPECT_EQ(a->size(), QSize(104, 33));
    EXPECT_EQ(b->size(), QSize(104, 33));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(res.contains(QStringLiteral("big_BASE_off")));
    // The whole name has to match; a mere beginning of a stored name raises 326.
    EXPECT_EQ(errorNumberOf([&] { res.load(QStringLiteral("Big_Base")); }), 326);
}

} // namespace
