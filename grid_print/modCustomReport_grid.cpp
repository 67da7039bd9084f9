#include "grid_print/modCustomReport_grid.h"
#include "grid_print/gridPrint_p.h"

#include "printing/clsCustomReport.h"
#include "printing/frmCustomReportPreview.h"

#include "ui/controls/CommonDialog.h"
#include "ui/data/FlexGrid.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"

#include <QApplication>

#include <memory>

namespace vy {

namespace {

constexpr int32_t kBlue = 0xFF0000;   // 0x00BBGGRR
constexpr int32_t kRed = 255;
constexpr int32_t kBlack = 0;
constexpr int32_t kPrintSetupFlags = 65;

int32_t outlineColor()
{
    return int32_t(ui::oleFromColor(ui::colorFromOle(ui::vbGrayText)));
}

bool isPicture(const com::DispatchPtr &object)
{
    const QString type = object ? object->typeName().toUpper() : QString();
    return type.contains(QLatin1String("PICTURE")) || type.contains(QLatin1String("IMAGE"));
}

// One print run on a target that is already chosen.
class GridLayout {
public:
    GridLayout(ui::FlexGrid &grid, const QString &title, bool totalsCol, bool totalsRow, const GridPrintSettings &s,
               bool singlePage)
        : g(grid), m_title(title), m_totalsCol(totalsCol), m_totalsRow(totalsRow), s(s), m_single(singlePage)
    {
    }

    void open(const com::Variant &target)
    {
        prn = std::make_shared<printing::clsCustomReport>();
        prn->SetParameter(target, 0, 0, s.topMargin, s.leftMargin, 0, s.rowsHeight,
                          s.gridTopMargin + s.colsHeaderHeight, 0, QString(), 0, QString(), false, QString(),
                          QString(), QStringLiteral("Arial"));
        prn->setFontName(QStringLiteral("Arial"));
        m_baseSize = prn->FontSize();
        if (prn->ReportWidth() < float(g.Cols()) * s.colsWidth - 2 + s.rowsHeaderWidth)
            prn->setHorizontalOrientation(true);
        prn->setReportRowsBottom(0);
        prn->setRowPrinting(false);
    }

    void layOut();
    const std::shared_ptr<printing::clsCustomReport> &report() const { return prn; }

private:
    enum class CellKind { Corner, ColumnTitle, RowTitle, Value };
    void drawCell(int row, int col, float y, float x, float height, float width, CellKind kind);
    void pageHeader();
    /// Ends the page; false when the layout stops there (single page).
    bool endPage();

    ui::FlexGrid &g;
    QString m_title;
    bool m_totalsCol, m_totalsRow;
    GridPrintSettings s;
    bool m_single;
    std::shared_ptr<printing::clsCustomReport> prn;
    int16_t m_baseSize = 0;
    int m_pagesEnded = 0;
};

void GridLayout::drawCell(int row, int col, float y, float x, float height, float width, CellKind kind)
{
    const int lastRow = g.Rows() - 1, lastCol = g.Cols() - 1;
    const bool inTotalsRow = m_totalsRow && row == lastRow, inTotalsCol = m_totalsCol && col == lastCol;
    int32_t color = kBlack;
    bool bold = false;
    switch (kind) {
    case CellKind::Corner: color = outlineColor(); break;
    case CellKind::ColumnTitle:
        color = inTotalsCol ? kBlack : kBlue;
        bold = !inTotalsCol;
        break;
    case CellKind::RowTitle:
        color = inTotalsRow ? kBlack : kBlue;
        bold = !inTotalsRow;
        break;
    case CellKind::Value:
        if (inTotalsRow || inTotalsCol) {
            bold = inTotalsRow && inTotalsCol;   // only the grand total
        } else {
            color = kRed;
            bold = true;
        }
        break;
    }
    prn->setColor(outlineColor());
    prn->BoxOut(y, x, height, width, false, false);
    if (s.gridBorder != 0) prn->BoxOut(y + s.gridBorder, x + s.gridBorder, height, width, false, false);
    prn->setColor(color);
    prn->setFontBold(bold);
    const bool centred = kind == CellKind::ColumnTitle || kind == CellKind::Value;
    prn->TxtOut(y + s.textMargin, x + s.textMargin, g.TextMatrix(row, col), width - s.textMargin, false,
                height - s.textMargin, centred);
}

void GridLayout::pageHeader()
{
    const float pageWidth = prn->ReportWidth();
    prn->setColor(kBlack);
    prn->BoxOut(3, 0, 8, pageWidth - 30, false, true);
    prn->setFontSize(int16_t(m_baseSize + 3));
    prn->setFontBold(true);
    QString heading = m_title.toUpper();
    if (m_title.isEmpty()) {
        const QString corner = g.TextMatrix(0, 0);
        heading = corner.trimmed().isEmpty() ? QStringLiteral("GRIGLIA DATI")
                                             : QStringLiteral("GRIGLIA: ") + corner.toUpper();
    }
    prn->TxtOut(5, s.textMargin + 1, heading);
    prn->setFontSize(m_baseSize);
    prn->TxtOut(5, pageWidth - 20, QStringLiteral("Pag. %1").arg(m_pagesEnded + 1));
}

bool GridLayout::endPage()
{
    prn->NextReportModule();
    ++m_pagesEnded;
    return !m_single;
}

void GridLayout::layOut()
{
    const int rows = g.Rows(), cols = g.Cols();
    // Without value rows nothing would ever advance the columns.
    if (rows < 2 || cols < 2) return;
    const float pageWidth = prn->ReportWidth();
    bool newPage = true;
    int nextCol = 1;
    float blockLeft = 0, blockTop = 0, rightLimit = 0, usedHeight = 0, firstRowY = 0;
    while (nextCol < cols) {
        const int firstCol = nextCol;
        bool blockOpen = false;
        for (int row = 1; row < rows; ++row) {
            if (!blockOpen) {
                if (newPage) {
                    pageHeader();
                    newPage = false;
                    blockLeft = blockTop = rightLimit = usedHeight = 0;
                }
                int col = firstCol;
                float x = blockLeft + s.rowsHeaderWidth;
                while (col < cols && x + s.colsWidth <= pageWidth - s.leftMargin) {
                    drawCell(0, col, blockTop + s.gridTopMargin, x, s.colsHeaderHeight, s.colsWidth,
                             CellKind::ColumnTitle);
                    ++col;
                    x += s.colsWidth;
                }
                // Settings with which no column fits beside the row titles
                // would never get on.
                if (col == firstCol) return;
                nextCol = col;
                rightLimit = x + s.colsWidth;
                usedHeight += s.colsHeaderHeight;
                prn->setRowPrinting(true);
                firstRowY = prn->CurY();
                blockOpen = true;
            }
            drawCell(row, 0, 0, blockLeft, s.rowsHeight, s.rowsHeaderWidth, CellKind::RowTitle);
            for (int col = firstCol; col < nextCol; ++col)
                drawCell(row, col, 0, blockLeft + s.rowsHeaderWidth + float(col - firstCol) * s.colsWidth,
                         s.rowsHeight, s.colsWidth, CellKind::Value);
            usedHeight += s.rowsHeight;
            const bool lastGridRow = row == rows - 1;
            if (prn->LastRow() || !prn->ValidateRowDimNext() || lastGridRow) {
                usedHeight += s.rowsHeight;
                prn->setRowPrinting(false);
                drawCell(0, 0, blockTop + s.gridTopMargin, blockLeft, s.colsHeaderHeight, s.rowsHeaderWidth,
                         CellKind::Corner);
                blockOpen = false;
                if (lastGridRow && usedHeight - blockTop <= prn->AvailableRowDim()) {
                    prn->setCurY(prn->CurY() + prn->RowDim() + s.colsHeaderHeight);
                    blockTop = usedHeight;
                } else if (rightLimit - blockLeft <= pageWidth - rightLimit - s.leftMargin && nextCol >= cols - 1) {
                    blockLeft = rightLimit;
                    prn->setRowPrinting(true);
                    prn->setCurY(firstRowY);
                    prn->setRowPrinting(false);
                    prn->setIgnoreNextNewRow(true);
                } else {
                    if (!endPage()) return;
                    blockLeft = blockTop = 0;
                    newPage = true;
                }
            }
            prn->NewRow();
        }
        if (nextCol >= cols - 1 && !prn->ReportModuleIsEmpty()) {
            if (!endPage()) return;
            blockLeft = blockTop = 0;
            newPage = true;
        }
    }
}

} // namespace

namespace modCustomReport {

void PrintFlexGrid(ui::FlexGrid &grid, const QString &title, const com::Variant &target, int16_t copies,
                   bool lastColIsTotal, bool lastRowIsTotal, const GridPrintSettings &settings)
{
    try {
        com::Variant device = target;
        if (device.isString() && device.toString().isEmpty()) device = com::Variant();
        const auto preview = printing::frmCustomReportPreview::instance();
        if (!device.isObject() && device.isEmpty()) {
            ui::CommonDialog &cdlg = preview->cdlg();
            cdlg.setDialogTitle(QStringLiteral("Selezione stampante"));
            cdlg.setFlags(kPrintSetupFlags);
            cdlg.setCopies(copies);
            cdlg.setPrinterDefault(true);
            cdlg.setCancelError(true);
            try {
                cdlg.ShowPrinter();
            } catch (const com::ComError &) {
                preview->Unload();
                return;
            }
            QString driver, port;
            device = com::Variant(modOSWinUtil::GetDefaultPrinterName(driver, port));
            preview->Unload();
        }
        while (true) {
            const bool single = device.isObject() && isPicture(device.toObject());
            GridLayout layout(grid, title, lastColIsTotal, lastRowIsTotal, settings, single);
            {
                const ui::BusyCursor busy;
                layout.open(device);
                layout.layOut();
            }
            const auto &prn = layout.report();
            const bool inPreview = device.isObject() && device.toObject() == com::DispatchPtr(preview);
            if (!inPreview) {
                prn->EndReports();
                return;
            }
            if (prn->ReportModuleIsEmpty()) preview->CancelAddingPage();
            prn->EndReports();
            if (preview->PageCount() == 0) return;
            const QString printer = preview->ShowPreview(QApplication::activeWindow(), false, {}, {});
            if (printer.isEmpty()) return;
            device = com::Variant(printer);
        }
    } catch (const com::ComError &e) {
        gridprint::showError(e);
    }
}

} // namespace modCustomReport

} // namespace vy
