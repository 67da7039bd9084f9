// Ticket sheets: a grid of tickets on a preview surface that records what
// is drawn, and on a printer of PDF files read back with poppler.

#include "quorvik/ui/fiscal/clsScriptPrinter.h"

#include "printing/PainterSurface.h"
#include "printing/tests/RecordingSurface.h"

#include "quorvik/tests/support/RaisedError.h"

#include "com/ComError.h"
#include "testing/PdfWords.h"
#include "ui/controls/Printing.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace quorvik;
using printtest::RecordingSurface;

namespace {

// Three tickets of 65 x 70 mm across from 7.5 mm, four rows down from
// 8.5 mm: 202.5 x 288.5 mm of an A4 sheet; rows of 6 mm from 20 to 60 mm
// inside each ticket; the picture leaves the bottom 10 mm free.
struct Sheet {
    // Tests name just the members they change, as in Sheet{.rowsDim = 20}; designated initializers
    // must follow the order of declaration here.
    float height = 70, width = 65, top = 8.5, left = 7.5;
    int16_t columns = 3;
    float rowsDim = 6, rowsTop = 20, rowsBottom = 60;
    float border = 10;
};

// Gives each test its own folder, which holds both the picture and the PDF files of the two
// printers, so one test's jobs never reach another.
class TicketSheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The last test relies on "Ufficio" being the current printer before any sheet has chosen
        // one, so it stays first in the list.
        printers = std::make_shared<ui::PdfFilePrinters>(dir.path(), QStringList{"Ufficio", "Biglietti"});
        ui::setPrinterCatalog(printers);
        // Plain blue can be told apart from the red and green outlines of a preview and from white
        // paper.
        QImage blue(40, 40, QImage::Format_RGB32);
        blue.fill(QColor(0, 0, 255));
        ASSERT_TRUE(blue.save(picture));
    }
    // The catalog is set through a free function and would outlive the fixture, while its folder
    // goes away with it.
    void TearDown() override { ui::setPrinterCatalog(nullptr); }
    // The device is either a surface object, for a preview, or a printer's name. An empty image
    // means tickets without a picture.
    void setUp(clsScriptPrinter &sheet, const com::Variant &device, const Sheet &s = {}, const QString &image = {})
    {
        sheet.SetPrinter(device, s.height, s.width, s.top, s.left, s.columns, s.rowsDim, s.rowsTop, s.rowsBottom,
                         image, s.border);
    }

    QTemporaryDir dir;
    // Built from dir, so it has to be declared after it: members are initialised in order of
    // declaration.
    QString picture = dir.filePath(QStringLiteral("sfondo.png"));
    std::shared_ptr<ui::PdfFilePrinters> printers;
};

} // namespace

TEST_F(TicketSheets, APreviewShowsOneSheetWithEveryTicketAndRowsAreaOutlined)
{
    auto surface = std::make_shared<RecordingSurface>();
    clsScriptPrinter sheet;
    setUp(sheet, com::Variant(com::DispatchPtr(surface)), Sheet{}, picture);

    // The sheet is 202.5 mm wide and 78.5 mm high (one row of tickets and
    // the top): wider than high, so 0.85 of the screen's 1024 pixels at 96
    // dpi (270.93 mm) wide, and as high as the sheet's proportion says.
    EXPECT_NEAR(surface->physicalWidth(), 230.293, 0.001);
    // 230.293 x 78.5 / 202.5 is about 89.27 mm.
    EXPECT_NEAR(surface->physicalHeight(), 230.293 * 78.5 / 202.5, 0.001);
    // The scale is that of the sheet, so positions are given in its millimetres whatever size the
    // surface has on the screen.
    EXPECT_EQ(surface->scaleWidth(), 202.5);
    EXPECT_EQ(surface->scaleHeight(), 78.5);
    sheet.SetFont(10, true, false, QStringLiteral("Arial"));
    // About 11.37 for the 10 asked: 89.27 / 78.5 enlarges the sheet by 1.137, and the font with
    // it.
    EXPECT_NEAR(surface->fontSize(), 10 * surface->physicalHeight() / 78.5, 1e-9) << "the font keeps its proportion to the sheet";

    // Text goes on the even tickets alone, so that the six empty ones show that picture and
    // outlines don't depend on it. Twelve tickets also run past the single row the preview has
    // room for.
    for (int i = 0; i < 12; ++i) {
        if (i % 2 == 0) sheet.TxtOut(3, 2, QStringLiteral("T%1").arg(i));
        sheet.NextTicket();
    }

    EXPECT_EQ(sheet.TicketCount(), 12);
    ASSERT_EQ(surface->boxes.size(), 24u);
    ASSERT_EQ(surface->calls.size(), 12) << "the picture once per ticket, written or empty";
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // Tickets fill a row before going down. Ticket 10 is in column 1 of row 3: x = 7.5 + 65 =
        // 72.5, y = 8.5 + 210 = 218.5.
        const double x = 7.5 + 65 * (i % 3);
        const double y = 8.5 + 70 * (i / 3);
        // Each ticket leaves two boxes, its own outline first and then that of its rows area,
        // hence the pairs at 2i and 2i + 1.
        const RecordingSurface::Box &ticket = surface->boxes[size_t(2 * i)];
        const RecordingSurface::Box &rows = surface->boxes[size_t(2 * i + 1)];
        // Red is the low byte of these colours: 255 is pure red, and 65280, which is 255 x 256,
        // pure green.
        EXPECT_EQ(ticket.rgb, 255u);
        EXPECT_NEAR(ticket.x1, x + 1, 0.2);
        EXPECT_NEAR(ticket.y1, y + 1, 0.2);
        EXPECT_NEAR(ticket.x2, x + 64, 0.2);
        EXPECT_NEAR(ticket.y2, y + 69, 0.2);
        EXPECT_EQ(rows.rgb, 65280u);
        EXPECT_NEAR(rows.x1, x + 1, 0.2);
        // Both outlines are drawn 1 mm inside their area: the rows area runs from 20 to 60 mm, its
        // box from 21 to 59.
        EXPECT_NEAR(rows.y1, y + 21, 0.2);
        EXPECT_NEAR(rows.x2, x + 64, 0.2);
        EXPECT_NEAR(rows.y2, y + 59, 0.2);
        EXPECT_FALSE(ticket.filled || rows.filled);
        EXPECT_EQ(surface->calls[i], QStringLiteral("image %1 %2,%3 65x60").arg(picture).arg(x).arg(y));
    }
    ASSERT_EQ(surface->texts.size(), 6u);
    // The last text is T10. TxtOut takes the distance down first and the one across second, so (3,
    // 2) lands at x = 74.5, y = 221.5.
    EXPECT_NEAR(surface->texts[5].x, 7.5 + 65 * 1 + 2, 1e-4);
    EXPECT_NEAR(surface->texts[5].y, 8.5 + 70 * 3 + 3, 1e-4) << "a preview starts no page";
}

TEST_F(TicketSheets, APreviewPictureShowsTheOutlinesInTheirColours)
{
    // Hides the fixture's picture path; no image is given to this sheet, so its background stays
    // white.
    auto picture = std::make_shared<printing::PictureSurface>(96);
    clsScriptPrinter sheet;
    setUp(sheet, com::Variant(com::DispatchPtr(picture)));
    sheet.NextTicket();
    // Taken after NextTicket, since a ticket gets its outlines when it is left.
    const QImage image = picture->image();

    // Millimetres of the sheet to pixels of the picture: the sheet's 202.5
    // mm are shown on the surface's width, at 96 dpi.
    const double pixelsPerMm = picture->physicalWidth() / 202.5 * 96 / 25.4;
    // A line is a pixel wide: it is looked for one pixel either side.
    const auto lineAt = [&](double xMm, double yMm, const QColor &colour) {
        // At about 4.3 pixels per millimetre, one pixel either side is roughly a quarter of a
        // millimetre, far too little to meet a different edge.
        const int x = int(std::lround(xMm * pixelsPerMm)), y = int(std::lround(yMm * pixelsPerMm));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (image.pixelColor(x + dx, y + dy) == colour) return true;
        return false;
    };
    const auto at = [&](double xMm, double yMm) {
        return image.pixelColor(int(std::lround(xMm * pixelsPerMm)), int(std::lround(yMm * pixelsPerMm)));
    };
    EXPECT_TRUE(lineAt(7.5 + 30, 8.5 + 1, Qt::red)) << "the ticket's top edge";
    // Above the rows area: below it, the rows area's edge covers the ticket's.
    EXPECT_TRUE(lineAt(7.5 + 1, 8.5 + 10, Qt::red)) << "the ticket's left edge";
    EXPECT_TRUE(lineAt(7.5 + 1, 8.5 + 40, QColor(0, 255, 0))) << "the rows area's left edge";
    EXPECT_TRUE(lineAt(7.5 + 30, 8.5 + 21, QColor(0, 255, 0))) << "the rows area's top edge";
    EXPECT_TRUE(lineAt(7.5 + 30, 8.5 + 59, QColor(0, 255, 0))) << "the rows area's bottom edge";
    EXPECT_EQ(at(7.5 + 30, 8.5 + 40), QColor(Qt::white)) << "inside, nothing";
    EXPECT_EQ(at(7.5 + 65 + 30, 8.5 + 1), QColor(Qt::white)) << "the next ticket is not outlined yet";
}

TEST_F(TicketSheets, RowsGoDownTheRowsAreaAndTheLastOneMovesToTheNextTicket)
{
    auto surface = std::make_shared<RecordingSurface>();
    clsScriptPrinter sheet;
    setUp(sheet, com::Variant(com::DispatchPtr(surface)), Sheet{.rowsDim = 20});

    // The sum used below gives 20 + 0 + 2 x 20 = 60 for the first row, exactly the rows' bottom,
    // and the answer must still be false.
    EXPECT_FALSE(sheet.LastRow()) << "the first row is never the last";
    sheet.setRowPrinting(true);
    sheet.TxtOut(0, 1, QStringLiteral("prima"));
    sheet.NextTicketRow();
    // 20 + 20 + 2 x 20 = 80 reaches the rows' bottom at 60: the second row is the last.
    EXPECT_TRUE(sheet.LastRow());
    // The arguments are top, left, height and width: 1 mm down and 1 across within the second row,
    // 4 high and 30 wide.
    sheet.BoxOut(1, 1, 4, 30);
    // On the last row this moves on to the next ticket, which is why the count becomes 1 and x
    // goes one column right.
    sheet.NextTicketRow();

    EXPECT_EQ(sheet.TicketCount(), 1);
    EXPECT_FLOAT_EQ(sheet.CurX(), 7.5 + 65);
    EXPECT_FLOAT_EQ(sheet.CurY(), 8.5 + 20 + 20) << "the row offset stays after the move";
    // Switching row printing off and on again is what brings the position back to the first row.
    sheet.setRowPrinting(false);
    sheet.setRowPrinting(true);
    EXPECT_FLOAT_EQ(sheet.CurY(), 8.5 + 20);
    ASSERT_EQ(surface->texts.size(), 1u);
    EXPECT_NEAR(surface->texts[0].x, 8.5, 1e-4);
    EXPECT_NEAR(surface->texts[0].y, 28.5, 1e-4);
    // BoxOut ran before the ticket was left, so its box comes ahead of any outline.
    const RecordingSurface::Box &box = surface->boxes.front();
    EXPECT_NEAR(box.x1, 8.5, 1e-4);
    EXPECT_NEAR(box.y1, 8.5 + 20 + 20 + 1, 1e-4);
    EXPECT_NEAR(box.x2, 38.5, 1e-4);
    EXPECT_NEAR(box.y2, 8.5 + 20 + 20 + 5, 1e-4);
}

TEST_F(TicketSheets, APrinterPrintsTheGridWithItsPicturesAndStartsAPageWhenTheNextRowWouldNotFit)
{
    {
        // The inner block ends the sheet's life before its PDF file is read.
        clsScriptPrinter sheet;
        setUp(sheet, com::Variant(QStringLiteral("Biglietti")), Sheet{}, picture);
        EXPECT_EQ(ui::Printer().DeviceName, QStringLiteral("Biglietti"));
        sheet.SetFont(12, false, false, QStringLiteral("Arial"));
        // On paper the size stays as asked, with none of the preview's scaling.
        EXPECT_EQ(sheet.device()->fontSize(), 12);
        for (int i = 0; i < 12; ++i) {
            sheet.TxtOut(3, 2, QStringLiteral("T%1").arg(i));
            sheet.NextTicket();
        }
        // The twelfth NextTicket above has already gone to the second page, so T12 is alone there.
        // EndTickets closes a ticket that no NextTicket follows.
        sheet.TxtOut(3, 2, QStringLiteral("T12"));
        sheet.EndTickets();
    }

    ASSERT_EQ(printers->jobs().size(), 1);
    const QString pdf = printers->jobs().front();
    const auto pages = quorviktest::pdfWords(pdf);
    ASSERT_EQ(pages.size(), 2u) << "after the fourth row 280 + 70 passes the A4 page's 297 mm";
    ASSERT_EQ(pages[0].size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const quorviktest::PdfWord &w = pages[0][size_t(i)];
        SCOPED_TRACE(w.text.toStdString());
        EXPECT_EQ(w.text, QStringLiteral("T%1").arg(i));
        EXPECT_NEAR(w.xMin, 7.5 + 65 * (i % 3) + 2, 0.2);
        EXPECT_NEAR(w.yMin, 8.5 + 70 * (i / 3) + 3, 0.2);
    }
    ASSERT_EQ(pages[1].size(), 1u);
    EXPECT_NEAR(pages[1][0].yMin, 8.5 + 3, 0.2);

    // At 25.4 dpi a pixel is a millimetre: the picture covers each ticket
    // but for its bottom 10 mm, and a printer outlines nothing.
    QProcess render;
    // With -singlefile pdftoppm adds no page number to the name, so the result is page.png.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("25.4"), QStringLiteral("-f"),
                                              QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                              QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                              dir.filePath(QStringLiteral("page"))});
    // Also fails when pdftoppm can't be started.
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    const auto blue = [](const QColor &c) { return c.blue() > 240 && c.red() < 40 && c.green() < 40; };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // 40 mm across is clear of the text, which starts at 2 mm. For ticket 0 the column is x =
        // 47 and the rows looked at are 38, 9 and 73, the last within the free strip from 68.5 to
        // 78.5.
        const int x = int(7.5 + 65 * (i % 3) + 40);
        const int y = int(8.5 + 70 * (i / 3));
        EXPECT_TRUE(blue(page.pixelColor(x, y + 30)));
        EXPECT_TRUE(blue(page.pixelColor(x, y + 1))) << "no outline on paper";
        EXPECT_EQ(page.pixelColor(x, y + 65), QColor(Qt::white)) << "the bottom strip stays free";
    }
}

TEST_F(TicketSheets, SizesOfZeroComeFromThePageAndAMissingPictureStopsTheSetUp)
{
    clsScriptPrinter sheet;
    // Height 0 becomes what the page leaves below the top, 297 - 10 = 287 mm, and width 0 a third
    // of what it leaves right of the margin.
    setUp(sheet, com::Variant(QStringLiteral("nessuna")), Sheet{.height = 0, .width = 0, .top = 10, .left = 6});
    EXPECT_EQ(ui::Printer().DeviceName, QStringLiteral("Ufficio")) << "a name that matches no printer leaves the current one";
    sheet.NextTicket();
    sheet.NextTicket();
    EXPECT_FLOAT_EQ(sheet.CurX(), 6 + 2 * 68) << "(210 - 6) / 3 mm wide";
    sheet.NextTicket();
    // The third ticket ends the row. Another one below would need 10 + 2 x 287 mm, so y returns to
    // the top margin.
    EXPECT_FLOAT_EQ(sheet.CurY(), 10) << "a 287 mm ticket: the next row is on a new page";

    const com::ComError e = qvtest::raisedBy([&] {
        setUp(sheet, com::Variant(QStringLiteral("Ufficio")), Sheet{}, dir.filePath(QStringLiteral("manca.png")));
    });
    EXPECT_EQ(e.number(), com::vbErrFileNotFound);
    // The three tickets counted are those from before the failed call: the missing file is noticed
    // before the count is reset.
    EXPECT_EQ(sheet.TicketCount(), 3) << "nothing was started over";
}
