// The real targets: the printer (a PDF file of the test printers, read
// back with poppler's pdftotext and pdfinfo), the preview window's pages
// and the spreadsheet file.

#include "PrintingFixture.h"

#include "printing/frmCustomReportPreview.h"

#include "testing/PdfWords.h"
#include "testing/XlsxCells.h"
#include "testing/ScopedEnvironment.h"
#include "ui/data/MaskEdBox.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>


using printtest::Layout;
using printtest::PrintingTest;

namespace {

using Word = quorviktest::PdfWord;
using quorviktest::pdfWords;

class ReportTargets : public PrintingTest {};

// Six modules on a two by two page must give one PDF page of four words and one of two, and each
// word's position shows where its module was laid.
TEST_F(ReportTargets, APrinterPrintsTextWhereTheModulesAndPagesSay)
{
    Layout l;
    l.height = 100;
    l.width = 90;
    l.columns = 2;
    l.rowsTop = 20;
    l.rowsBottom = 90;
    auto prn = onDevice(QStringLiteral("Ufficio"), l);

    for (int module = 0; module < 6; ++module) {   // 2 across, 2 down per A4 page (100 + 100 < 297 <= 300)
        // The vertical offset comes first: 12 is added to the page's y and 3 to its x.
        prn->TxtOut(12, 3, QStringLiteral("M%1").arg(module));
        prn->NextReportModule();
    }
    // The job is counted and read back only after the report has been ended.
    prn->EndReports();

    ASSERT_EQ(printers->jobs().size(), 1);
    const auto pages = pdfWords(printers->jobs().front());
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 4u);
    ASSERT_EQ(pages[1].size(), 2u);
    // Modules fill a row before going down. Module 2 opens the second row, at x 5 + 3 = 8 and y 10
    // + 100 + 12 = 122 mm.
    const double x[] = {5 + 3, 95 + 3, 5 + 3, 95 + 3};
    const double y[] = {10 + 12, 10 + 12, 110 + 12, 110 + 12};
    for (size_t i = 0; i < 6; ++i) {
        // Four modules fill a page, so i = 5 is the second word of the second page, expected at
        // 98, 22.
        const Word &w = pages[i / 4][i % 4];
        SCOPED_TRACE(w.text.toStdString());
        EXPECT_EQ(w.text, QStringLiteral("M%1").arg(i));
        EXPECT_NEAR(w.xMin, x[i % 4], 0.3);
        EXPECT_NEAR(w.yMin, y[i % 4], 0.3);
    }
}

TEST_F(ReportTargets, PreviewPagesAreKeptByThePreviewWindow)
{
    auto preview = std::make_shared<printing::frmCustomReportPreview>();
    Layout l;
    l.height = 100;
    l.width = 190;
    l.columns = 1;
    auto prn = std::make_shared<printing::clsCustomReport>();
    prn->SetParameter(com::Variant(com::DispatchPtr(preview)), l.height, l.width, l.top, l.left, l.columns, l.rowDim,
                      l.rowsTop, l.rowsBottom, QString(), 0, QString(), false, QString(), QString(),
                      QStringLiteral("Arial"));
    EXPECT_TRUE(prn->Preview());

    // The preview page holds one module row (its height is the module's
    // and the top margin): each module commits a page.
    // From the 17th the pages wait in bitmap files of the default data folder.
    const quorviktest::ScopedUserFolders folders;
    const auto pageFiles = [&] {
        return QDir(folders.dataFolder()).entryList({QStringLiteral("TmpPreview_*.bmp")}, QDir::Files).size();
    };
    // Counted beforehand, so that bitmaps already in the folder do not disturb the differences
    // checked below.
    const qsizetype filesBefore = pageFiles();
    for (int i = 0; i < 18; ++i) {
        // Each page has its box 5 mm further right, 4 mm wide and 20 mm tall, so a pixel tells
        // which page it belongs to: the 18th box (i = 17) starts at 85 mm.
        prn->BoxOut(0, 5 * i, 20, 4, true, false);
        prn->NextReportModule();
    }
    // The 18th NextReportModule has already begun another page, which must go or it would be
    // counted too.
    preview->CancelAddingPage();
    prn->EndReports();

    EXPECT_EQ(preview->PageCount(), 18);
    EXPECT_EQ(pageFiles() - filesBefore, 2);
    // Truncates to the pixel that contains the point: 7 mm is 26.46, so pixel 26.
    const auto px = [](double mm) { return int(mm / 25.4 * 96); };
    const QImage first = preview->page(1), last = preview->page(18);
    // 195 x 110 mm at 96 dpi.
    EXPECT_EQ(first.width(), int(std::lround(195 / 25.4 * 96)));
    // Left margin 5 and width 190 make 195; top margin 10 and height 100 make 110. The size is
    // rounded, not truncated: 110 mm is 415.7, so 416 pixels.
    EXPECT_EQ(first.height(), int(std::lround(110 / 25.4 * 96)));
    EXPECT_EQ(first.pixelColor(px(5 + 2), px(10 + 10)), QColor(Qt::black));   // inside the first box
    EXPECT_EQ(first.pixelColor(px(5 + 40), px(10 + 10)), QColor(Qt::white));
    ASSERT_FALSE(last.isNull());
    EXPECT_EQ(last.pixelColor(px(5 + 85 + 2), px(10 + 10)), QColor(Qt::black)) << "the 18th box, read back from its file";
    // Box 1 belongs to the first page only; black here would mean that pages share their drawing.
    EXPECT_EQ(last.pixelColor(px(5 + 2), px(10 + 10)), QColor(Qt::white));

    preview->PageClear();
    EXPECT_EQ(preview->PageCount(), 0);
    EXPECT_EQ(pageFiles(), filesBefore) << "the files go with the pages";
}

TEST_F(ReportTargets, ThePreviewWindowPagesThroughItsPagesAndIsKeptAsAPicture)
{
    auto preview = std::make_shared<printing::frmCustomReportPreview>();
    auto prn = std::make_shared<printing::clsCustomReport>();
    // Twelve rows of 5 mm take 60 of the 100 mm between 20 and 120, so the two pages come from
    // NextReportModule alone.
    prn->SetParameter(com::Variant(com::DispatchPtr(preview)), 140, 190, 10, 10, 1, 5, 20, 120, QString(), 0,
                      QString(), false, QString(), QString(), QStringLiteral("Arial"));
    for (const char *title : {"Listino articoli", "Seconda pagina"}) {
        prn->SetFont(14, true, false, QStringLiteral("Arial"), false);
        prn->TxtOut(0, 0, QString::fromLatin1(title));
        prn->SetFont(10, false, false, QString(), false);
        // While row printing is on, offset 0 means the current row, which NewReportRow moves down.
        // It is turned off again so that the rule at 18 is measured from the module's top, just
        // above the rows.
        prn->setRowPrinting(true);
        for (int row = 1; row <= 12; ++row) {
            prn->NewReportRow();
            prn->TxtOut(0, 0, QStringLiteral("ART%1").arg(row, 6, 10, QLatin1Char('0')));
            prn->TxtOutR(0, 190, QStringLiteral("%1,50").arg(row * 3));
        }
        prn->setRowPrinting(false);
        prn->LineOut(18, 0, 18, 190);
        prn->NextReportModule();
    }
    preview->CancelAddingPage();   // the empty page begun last, as the runner drops it
    prn->EndReports();
    QStringList seen;
    // ShowPreview blocks in its own event loop, so the steps that drive the window must be queued
    // before it is called.
    QTimer::singleShot(0, [&] {
        QWidget *window = nullptr;
        QTest::qWaitFor([&] {
            window = QApplication::activeModalWidget();
            return window && window->objectName() == QStringLiteral("frmCustomReportPreview");
        });
        if (!window) return;
        ui::testing::settle();
        const auto total = [&] { return window->findChild<QLabel *>(QStringLiteral("lblTotPage"))->text(); };
        const auto shown = [&] { return window->findChild<ui::MaskEdBox *>(QStringLiteral("txtPage"))->Text().trimmed(); };
        seen << total() + QStringLiteral(" ") + shown();
        ui::testing::saveWindowArtifact(window, QStringLiteral("report-preview.png"));
        QTest::keyClick(window, Qt::Key_PageDown);
        seen << shown();
        // Escape closes the window, which lets the blocked ShowPreview call return.
        QTest::keyClick(window, Qt::Key_Escape);
    });

    EXPECT_TRUE(preview->ShowPreview(nullptr, false, {}, {}).isEmpty()) << "closed without choosing a printer";

    EXPECT_EQ(seen, (QStringList{QStringLiteral("di 2 1"), QStringLiteral("2")}));
    EXPECT_EQ(preview->PageCount(), 0) << "the pages shown are dropped";
}

TEST_F(ReportTargets, TheSpreadsheetTypesItsCells)
{
    struct Case {
        const char *kind;
        // The letter before the colon is the cell's type: s text, n number, d date. A date is held
        // as its day number, 45657 here.
        QString date;   // how 31/12/2024 is written
    };
    // Calc takes numbers and texts only.
    const Case cases[] = {{"[ Microsoft Excel ]", QStringLiteral("d:45657")}, {"[ Open Office Calc ]", QStringLiteral("s:31/12/2024")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Layout l;
        // With no margins the offsets are the cell's row and column, counted from 1: (1, 2) is B1.
        l.top = 0;
        l.left = 0;
        auto prn = onDevice(QStringLiteral("\\ ") + QString::fromLatin1(c.kind), l);
        EXPECT_EQ(prn->ExternalAppType(), QString::fromLatin1(c.kind));

        prn->TxtOut(1, 1, QStringLiteral("Codice"));
        prn->TxtOut(1, 2, QStringLiteral("12,5"));
        prn->TxtOut(1, 3, QStringLiteral("31/12/2024"));
        // Stays text in both kinds, unlike the day/month/year form above.
        prn->TxtOut(1, 4, QStringLiteral("2024-12-31"));
        prn->TxtOut(2, 1, QStringLiteral("uno\r\ndue"));
        // The refusal does not spoil the report: the cells written before it are still expected in
        // the file.
        EXPECT_THROW(prn->BoxOut(0, 0, 1, 1, false, false), com::ComError);   // a sheet has no drawing
        prn->EndReports();

        // Ending the report hands the finished file to the desktop, and the recorded call gives
        // its path.
        ASSERT_EQ(desktop->calls().size(), 1u);
        const auto cells = kftest::xlsxCells(desktop->calls().front().target);
        EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("s:Codice"));
        EXPECT_EQ(cells.value(QStringLiteral("B1")), QStringLiteral("n:12.5"));
        EXPECT_EQ(cells.value(QStringLiteral("C1")), c.date);
        EXPECT_EQ(cells.value(QStringLiteral("D1")), QStringLiteral("s:2024-12-31"));
        EXPECT_EQ(cells.value(QStringLiteral("A2")), QStringLiteral("s:uno due")) << "line breaks become blanks";
        QFile::remove(desktop->calls().front().target);
        // A new recorder for the next kind, since each pass expects exactly one call. The file is
        // removed first because its path is taken from the old recorder.
        desktop = std::make_shared<ui::RecordingDesktop>();
        ui::setDesktop(desktop);
    }
}

} // namespace
