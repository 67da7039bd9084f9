// The page object's text: line breaks, the wrapping search, centring, the
// height limit, the text height of a row, and centred and vertical text.
// The recording surface makes every character 2 mm wide and a line 4 mm
// tall; the module's origin is (CurX 5, CurY 10).

#include "PrintingFixture.h"

using printtest::Layout;
using printtest::PrintingTest;
using printtest::RecordingSurface;

namespace {

class TextOutput : public PrintingTest {};

struct WrapCase {
    const char *name;
    QString text;
    float wrapLen;
    bool keepBreaks;
    float maxHeight;
    bool center;
    QStringList lines;   // printed one under the other, 4 mm apart
    float result;
    double firstX = 5;
};

TEST_F(TextOutput, TxtOutWrapsAsTheSearchFindsTheLines)
{
    const WrapCase cases[] = {
        {"empty", QString(), 0, false, 0, false, {}, 0},
        {"one line past any edge", QStringLiteral("uno\r\ndue\rtre"), 0, false, 0, false, {"uno due tre"}, 22},
        {"own line ends", QStringLiteral("uno\r\ndue"), 0, true, 0, false, {"uno", "due"}, 6},
        {"an empty line collapses", QStringLiteral("uno\n\ndue"), 0, true, 0, false, {"uno", "due"}, 6},
        // "uno due " is taken at first; the blank ends the line, whose width
        // counts as the search's width less one blank.
        {"words", QStringLiteral("uno due tre quattro"), 15, false, 0, false, {"uno due", "tre", "quattro"}, 14},
        // Cut inside the word: no blank to take off the search's width.
        {"a word wider than the width", QStringLiteral("abcdefghij"), 7, false, 0, false,
         {"abc", "def", "ghi", "j"}, 8},
        {"height limit below two lines", QStringLiteral("uno due tre quattro"), 15, false, 7, false, {"uno due"}, 12},
        {"height limit of two lines", QStringLiteral("uno due tre quattro"), 15, false, 8, false, {"uno due", "tre"}, 12},
        {"centred", QStringLiteral("ab"), 10, false, 0, true, {"ab"}, 7, 8},
        {"own line ends wrapped", QStringLiteral("uno due tre\rx"), 15, true, 0, false, {"uno due", "tre", "x"}, 12},
        // Narrower than one character: a character a line, each 2 mm wide.
        {"narrower than a character", QStringLiteral("abc"), 1, false, 0, false, {"a", "b", "c"}, 2},
        // Blanks before the text's own line end make the piece narrower than
        // it measures: the search stays within the line, whose last blank
        // ends it, and takes nothing of the next line (18 less a blank: 16).
        {"blanks before a line end", QStringLiteral("ab") + QString(20, u' ') + QStringLiteral("\rc d"), 30, true, 0,
         false, {"ab", "c d"}, 16},
    };
    for (const WrapCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto surface = std::make_shared<RecordingSurface>();
        auto prn = onSurface(surface);

        const float result = prn->TxtOut(0, 0, c.text, c.wrapLen, c.keepBreaks, c.maxHeight, c.center);

        EXPECT_FLOAT_EQ(result, c.result);
        ASSERT_EQ(surface->texts.size(), size_t(c.lines.size()));
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(surface->texts[size_t(i)].text, c.lines[i]);
            EXPECT_DOUBLE_EQ(surface->texts[size_t(i)].y, 10 + 4.0 * double(i));
        }
        if (!c.lines.isEmpty()) {
            EXPECT_DOUBLE_EQ(surface->texts[0].x, c.firstX);
        }
    }
}

TEST_F(TextOutput, RowDimTextIsTheDepthOfTheLowestLineOfTheRow)
{
    auto surface = std::make_shared<RecordingSurface>();
    auto prn = onSurface(surface);
    prn->setRowPrinting(true);
    prn->NewReportRow();

    prn->TxtOut(1, 0, QStringLiteral("uno due tre quattro"), 15);

    EXPECT_FLOAT_EQ(prn->RowDimText(), 1 + 3 * 4);
    prn->NewReportRow();
    EXPECT_FLOAT_EQ(prn->RowDimText(), 0);
}

TEST_F(TextOutput, TxtOutCCentresInTheFirstColumnOnly)
{
    auto surface = std::make_shared<RecordingSurface>();
    auto prn = onSurface(surface);   // modules 70 mm wide

    EXPECT_FLOAT_EQ(prn->TxtOutC(0, QStringLiteral("abcde")), 40);   // 10 mm wide, 30 mm in
    EXPECT_DOUBLE_EQ(surface->texts.back().x, 5 + 30);

    prn->NextReportModule();   // second column: the default width is 0
    EXPECT_FLOAT_EQ(prn->TxtOutC(0, QStringLiteral("abcde")), 10);
    EXPECT_DOUBLE_EQ(surface->texts.back().x, 75);
}

TEST_F(TextOutput, TxtOutRAndTxtOutVPlaceTheirText)
{
    auto surface = std::make_shared<RecordingSurface>();
    auto prn = onSurface(surface);

    EXPECT_FLOAT_EQ(prn->TxtOutR(2, 60, QStringLiteral("1.234,50")), 16);
    EXPECT_DOUBLE_EQ(surface->texts.back().x, 5 + 60 - 16);
    EXPECT_DOUBLE_EQ(surface->texts.back().y, 12);

    // Turned, the text (12 wide, 4 tall) takes a box 4 wide and 12 tall; from
    // its base it rises by its width less its height.
    EXPECT_FLOAT_EQ(prn->TxtOutV(30, 20, QStringLiteral("Totale"), true, false), 12);
    EXPECT_FLOAT_EQ(prn->TxtOutV(30, 20, QStringLiteral("Totale"), false, true), 12);
    EXPECT_EQ(surface->calls.filter(QStringLiteral("turned")),
              (QStringList{"turned 25,40 4x12 Totale 1", "turned 25,32 4x12 Totale 0"}));
}

TEST_F(TextOutput, TheFirstOutputOfAModulePaintsItsBackground)
{
    QFile image(dir.filePath(QStringLiteral("carta.png")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("x");
    image.close();
    auto surface = std::make_shared<RecordingSurface>();
    auto prn = std::make_shared<printing::clsCustomReport>();
    prn->SetParameter(com::Variant(com::DispatchPtr(surface)), 37, 70, 10, 5, 3, 5, 5, 30, image.fileName(), 2,
                      QString(), false, QString(), QString(), QStringLiteral("Arial"));

    prn->TxtOut(0, 0, QStringLiteral("a"));
    prn->TxtOut(5, 0, QStringLiteral("b"));
    prn->NextReportModule();
    prn->NextReportModule();   // an empty module gets its background too

    const QStringList images = surface->calls.filter(QStringLiteral("image"));
    EXPECT_EQ(images, (QStringList{QStringLiteral("image %1 5,10 70x35").arg(image.fileName()),
                                   QStringLiteral("image %1 75,10 70x35").arg(image.fileName())}));
}

} // namespace

namespace {

class Drawing : public printtest::PrintingTest {};

TEST_F(Drawing, BoxesLinesAndImagesFollowTheirRules)
{
    auto surface = std::make_shared<RecordingSurface>();
    auto prn = onSurface(surface);   // origin (5, 10)

    prn->BoxOut(0, 0, 10, 1.5f, false, true);   // too narrow for a shadow: four edges
    EXPECT_EQ(surface->boxes.size(), 4u);
    surface->boxes.clear();
    prn->BoxOut(0, 0, -3, -3, true, true);       // negative sizes of 2 or more: a shadow, then the fill
    ASSERT_EQ(surface->boxes.size(), 3u);
    EXPECT_EQ(surface->boxes[0].rgb, 12632256u);
    EXPECT_TRUE(surface->boxes[2].filled);

    surface->boxes.clear();
    prn->LineOut(10, 10, 50, 10);                // vertical: a rectangle of no width
    prn->LineOut(10, 10, 50, 20);
    EXPECT_EQ(surface->boxes.size(), 1u);
    EXPECT_EQ(surface->calls.filter(QStringLiteral("line")), QStringList{QStringLiteral("line 15,20-25,60")});

    // A picture twice as wide as high, stretched to a width of 40.
    QFile picture(dir.filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("x");
    picture.close();
    prn->setDefaultImagesBasePath(dir.path() + QStringLiteral("\\\\"));
    EXPECT_EQ(prn->DefaultImagesBasePath(), dir.path() + QStringLiteral("\\")) << "one backslash taken off";
    prn->setDefaultImagesBasePath(dir.path());
    prn->ImageOut(QStringLiteral("logo.png"), 0, 0, 0, 40, true);
    EXPECT_TRUE(surface->calls.last().endsWith(QStringLiteral(" 5,10 40x20"))) << surface->calls.last().toStdString();

    // A missing picture: the message, and the report goes on.
    prn->ImageOut(QStringLiteral("manca.png"), 0, 0, 10, 10, true);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().front().prompt, QStringLiteral("Impossibile accedere al file dell'immagine:\rmanca.png"));

    // The old compatible drawing: the picture renders itself whole, in
    // device pixels, on a surface reduced by r.
    prn->setIISCompatibility(true);
    const float r = float(surface->scaleHeight() / surface->physicalHeight());
    const double stored = double(r) * 1440.0 / 25.4;   // the stored size taken as pixels of 0.1 mm
    struct ImageCase {
        float dimY, dimX;
        bool stretch;
        double w, h;
    };
    const ImageCase images[] = {
        {10, 30, true, 30, 10},
        {10, 30, false, 30 / double(r), 10 / double(r)},
        {0, 0, false, 20 * stored * 0.1, 10 * stored * 0.1},
    };
    for (const ImageCase &c : images) {
        prn->ImageOut(QStringLiteral("logo.png"), 0, 0, c.dimY, c.dimX, c.stretch);
        EXPECT_TRUE(surface->calls.last().endsWith(QStringLiteral(" 5,10 %1x%2").arg(c.w).arg(c.h)))
            << surface->calls.last().toStdString();
    }
    EXPECT_NE(r, 1.0f) << "the surface is reduced";
}

TEST_F(Drawing, BarcodesStartAtTheOriginOrTwiceTheOffsetTheOldWay)
{
    auto surface = std::make_shared<RecordingSurface>();
    auto prn = onSurface(surface);

    EXPECT_FLOAT_EQ(prn->BarcodeEANOut(2, 3, 10, 0.5f, QStringLiteral("96385074")), 73 * 0.5f);
    EXPECT_DOUBLE_EQ(surface->boxes.front().x1, 5 + 3);
    EXPECT_DOUBLE_EQ(surface->boxes.front().y1, 10 + 2);
    surface->boxes.clear();
    prn->Barcode128bOut(2, 3, 10, 0.5f, QStringLiteral("A"), true);
    EXPECT_DOUBLE_EQ(surface->boxes.front().x1, 5 + 6);
    EXPECT_DOUBLE_EQ(surface->boxes.front().y1, 10 + 4);
}

} // namespace
