// Barcodes: the Code 128 B check character and symbol width, the EAN
// modules, their errors, and symbols that a barcode reader decodes.

#include "RecordingSurface.h"

#include "printing/PainterSurface.h"
#include "printing/modBarcodeGenerator.h"

#include "com/ComError.h"

#include <gtest/gtest.h>

#include <zbar.h>

#include <cmath>

namespace {

using printtest::RecordingSurface;

// The check value is 104 plus each character's value times its position, modulo 103. A character's
// value is its code less 32, so a remainder of 1 is written as "!" and 90 as "z".
TEST(Barcodes, Code128BAppendsTheCheckCharacterOfTheKeptCharacters)
{
    // `modules` is 11 for the start, for each kept character and for the check, plus 13 for the
    // stop. "ABC" takes 5 x 11 + 13 = 68 modules, which is 17 wide at 0.25 a module.
    struct Case {
        QString text, coded;
        int modules;
    };
    const Case cases[] = {
        {QStringLiteral("ABC"), QStringLiteral("ABC!"), 11 * 5 + 13},    // 104 + 33 + 2 x 34 + 3 x 35 = 310, mod 103 = 1
        {QStringLiteral("12345"), QStringLiteral("12345z"), 11 * 7 + 13},  // 399 mod 103 = 90
        {QString(), QStringLiteral("!"), 35},                              // start, check, stop
        {QStringLiteral("\u00e9B"), QStringLiteral("BC"), 11 * 3 + 13},     // é is not in set B: 104 + 34 = 138 -> 35
        {QString(25, QLatin1Char('~')), QString(25, QLatin1Char('~')) + QLatin1Char('_'), 11 * 27 + 13},  // 30654 mod 103 = 63
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(modBarcodeGenerator::AppendCode128BCheck(c.text), c.coded);
        RecordingSurface surface;
        // The top comes before the left edge in the arguments: 10 is the top, 20 the left edge
        // checked below, and 8 the height.
        const float width = modBarcodeGenerator::DrawBarcode128B(surface, c.text, 10, 20, 8, 0.25f);
        EXPECT_FLOAT_EQ(width, 0.25f * float(c.modules));
        // Bars and spaces are both drawn as boxes, so their widths must add up to the returned
        // width. The tolerance absorbs the float steps.
        EXPECT_NEAR(surface.barcodeWidth(), width, 1e-4);
        ASSERT_FALSE(surface.boxes.empty());
        EXPECT_EQ(surface.boxes.front().rgb, 0u);   // every symbol starts with a bar
        EXPECT_DOUBLE_EQ(surface.boxes.front().x1, 20);
        EXPECT_DOUBLE_EQ(surface.boxes.front().y2 - surface.boxes.front().y1, 8);
    }
}

// The weighted sum has to fit a signed 16-bit integer. 26 tildes of value 94 give 104 + 94 x 351 =
// 33098, above 32767, while the 25 of the test above give 30654 and still fit.
TEST(Barcodes, Code128BOverflowsItsSixteenBitSumBeforeDrawing)
{
    RecordingSurface surface;
    try {
        modBarcodeGenerator::DrawBarcode128B(surface, QString(26, QLatin1Char('~')), 0, 0, 10, 0.25f);
        ADD_FAILURE() << "26 tildes pass 32767";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), com::vbErrOverflow);
    }
    // The sum is worked out before the first box, so a refused text leaves no half-drawn symbol.
    EXPECT_TRUE(surface.boxes.empty());
}

TEST(Barcodes, EanModulesFollowTheParityOfTheFirstDigit)
{
    // The blanks around the code are dropped before its length is checked, otherwise these 16
    // characters would be refused.
    const QString modules = modBarcodeGenerator::BG_EANToBin(QStringLiteral("  4006381333931 "));
    // 95 modules of EAN-13 plus three light ones at each end. EAN-8 has 67, which with the same
    // margins gives the 73 below.
    ASSERT_EQ(modules.size(), 101);
    // Start guard, then "0" of set A, "0" of set B, "6" of set A ... (parity 010011).
    EXPECT_TRUE(modules.startsWith(QStringLiteral("000101") + "0001101" + "0100111" + "0101111"));
    EXPECT_TRUE(modules.endsWith(QStringLiteral("1100110") + "101000"));   // the last 1 in set C
    EXPECT_EQ(modBarcodeGenerator::BG_EANToBin(QStringLiteral("96385074")).size(), 73);

    RecordingSurface surface;
    EXPECT_NEAR(modBarcodeGenerator::DrawBarcodeEAN(surface, QStringLiteral("4006381333931"), 0, 0, 10, 0.3f),
                101 * 0.3, 1e-4);
    // One box a module, light ones included; equal neighbours are not merged into one wider bar.
    EXPECT_EQ(surface.boxes.size(), 101u);
}

TEST(Barcodes, EanCodesOfAWrongLengthOrWithLettersAreRefused)
{
    struct Case {
        QString code, description;
    };
    // The first code has only 12 digits. The second has the right 13 characters, so it passes the
    // length check and fails on its letter.
    const Case cases[] = {
        {QStringLiteral("400638133393"), QStringLiteral("Codice EAN non valido, deve essere di 8 o 13 caratteri")},
        {QStringLiteral("40063813X3931"), QStringLiteral("Carattere [X] non valido per un codice EAN")},
    };
    for (const Case &c : cases) {
        RecordingSurface surface;
        try {
            modBarcodeGenerator::DrawBarcodeEAN(surface, c.code, 0, 0, 10, 0.3f);
            ADD_FAILURE() << c.code.toStdString();
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), 5);
            EXPECT_EQ(e.source(), QStringLiteral("BG_EANToBin"));
            EXPECT_EQ(e.description(), c.description);
        }
        EXPECT_TRUE(surface.boxes.empty());
    }
}

// What a barcode reader finds on a picture: "TYPE:data" per symbol.
QStringList decode(const QImage &picture)
{
    // The scanner is handed "Y800" data, which is one grey byte a pixel.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    // QImage pads each scan line to a multiple of 4 bytes, while the scanner expects rows without
    // gaps. Copying `width` bytes a row drops the padding; a single copy of the whole buffer would
    // slant the picture whenever the width is not a multiple of 4.
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    zbar::ImageScanner scanner;
    // ZBAR_NONE applies the setting to all symbologies, so a symbol read as the wrong type would
    // also show up.
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    // The image refers to the bytes in `pixels` without copying them, so `pixels` must outlive the
    // scan.
    zbar::Image image(unsigned(grey.width()), unsigned(grey.height()), "Y800", pixels.constData(),
                      static_cast<unsigned long>(pixels.size()));
    scanner.scan(image);
    QStringList found;
    for (auto s = image.symbol_begin(); s != image.symbol_end(); ++s)
        found << QString::fromStdString(s->get_type_name() + ":" + s->get_data());
    return found;
}

// Draws real pixels and reads them back, so wrong patterns, guards or check characters show even
// where the module counts are right. EAN results include the check digit, Code 128 results leave
// the check character out.
TEST(Barcodes, DrawnSymbolsDecodeToTheirCodes)
{
    struct Case {
        bool ean;
        QString code, decoded;
    };
    // Check digits worked out by hand: weights 1 and 3 from the left for
    // EAN-13, 3 and 1 for EAN-8; the digit brings the sum to a multiple of 10.
    const Case cases[] = {
        {true, QStringLiteral("4006381333931"), QStringLiteral("EAN-13:4006381333931")},  // 89 + 1
        {true, QStringLiteral("8001234567897"), QStringLiteral("EAN-13:8001234567897")},  // 103 + 7
        {true, QStringLiteral("8711253001202"), QStringLiteral("EAN-13:8711253001202")},  // 58 + 2
        {true, QStringLiteral("5901234123457"), QStringLiteral("EAN-13:5901234123457")},  // 83 + 7
        {true, QStringLiteral(" 96385074 "), QStringLiteral("EAN-8:96385074")},           // 86 + 4
        {true, QStringLiteral("40170725"), QStringLiteral("EAN-8:40170725")},             // 35 + 5
        {false, QStringLiteral("ART-0042"), QStringLiteral("CODE-128:ART-0042")},
        {false, QStringLiteral("abc xyz"), QStringLiteral("CODE-128:abc xyz")},
        {false, QStringLiteral("Prezzo: 12,50 EUR"), QStringLiteral("CODE-128:Prezzo: 12,50 EUR")},
        {false, QStringLiteral("~{|}`^_"), QStringLiteral("CODE-128:~{|}`^_")},
        {false, QStringLiteral("citt\u00e0 2"), QStringLiteral("CODE-128:citt 2")},       // à is not in set B
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        printing::PictureSurface page(300);
        page.setPhysicalSize(100, 25);
        // The scale equals the physical size, so positions and module widths are in the surface's
        // physical units. The longest text, 17 characters, takes 19 x 11 + 13 = 222 modules or
        // about 73 of the 100, which leaves the blank margin a reader needs.
        page.setScale(100, 25);
        if (c.ean) modBarcodeGenerator::DrawBarcodeEAN(page, c.code, 5, 10, 15, 0.33f);
        else modBarcodeGenerator::DrawBarcode128B(page, c.code, 5, 5, 15, 0.33f);
        // Comparing whole lists also fails when the reader finds nothing or finds a second symbol.
        EXPECT_EQ(decode(page.image()), QStringList{c.decoded});
    }
}

} // namespace
