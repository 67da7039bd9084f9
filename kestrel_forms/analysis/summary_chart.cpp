// The summary's chart: the finished grid drawn in the grid's place, the
// chart-type list, the chart's picture copied to the clipboard and printed
// on one page.

#include "kestrel_forms/analysis/summary_p.h"

#include "kestrel_forms/analysis/SummaryChart.h"
#include "kestrel_forms/common/modForm.h"

#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "ui/controls/CommonDialog.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Printing.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

namespace kforms {

namespace {

constexpr int32_t kCancelError = 32755;
constexpr int32_t kPrintSetupFlags = 65;   // the print-setup form (64) with the selection option (1)

/// A cell's text as a number in the user's format; an empty cell is 0.
double cellNumber(const QString &text)
{
    if (text.trimmed().isEmpty()) return 0;
    try {
        return com::Variant(text.trimmed()).toDouble();
    } catch (const com::ComError &) {
        return 0;
    }
}

} // namespace

void frmBiDimGridAndGraph::Impl::drawChart()
{
    oleChart->setGeometry(ctlBidimData->geometry());
    SummaryChartData data;
    const int columns = ctlBidimData->GetGridValueCols();
    for (int i = 1; i <= columns; ++i) data.series << ctlBidimData->GetGridHeaderX(i, true);
    const int rows = ctlBidimData->GetGridValueRows();
    for (int j = 1; j <= rows; ++j) {
        data.categories << ctlBidimData->GetGridHeaderY(j, true);
        std::vector<double> values;
        for (int i = 1; i <= columns; ++i) values.push_back(cellNumber(ctlBidimData->GetGridValue(j, i)));
        data.values.push_back(std::move(values));
    }
    chart->draw(mnuGraphType->Item(m_nGraphType)->Tag().toInt(), data);
    if (auto *view = qobject_cast<QAbstractScrollArea *>(chart->view())) {
        chartSurface = view->viewport();
        chartSurface->installEventFilter(q);
    }
    oleChart->show();
    oleChart->raise();
    ctlBidimData->hide();
}

void frmBiDimGridAndGraph::Impl::SetGraphType(int16_t entry)
{
    if (entry == m_nGraphType) return;
    if (mnuGraphType->exists(m_nGraphType)) mnuGraphType->Item(m_nGraphType)->setChecked(false);
    mnuGraphType->Item(entry)->setChecked(true);
    m_nGraphType = entry;
    try {
        chart->setChartType(mnuGraphType->Item(entry)->Tag().toInt());
    } catch (const com::ComError &) {
        // No chart drawn yet: the next one takes the type.
    }
}

void frmBiDimGridAndGraph::Impl::chartTools()
{
    try {
        ui::PopupMenu(q, mnuGraphTools);
    } catch (const com::ComError &) {
        // A menu that cannot show offers nothing.
    }
}

void frmBiDimGridAndGraph::Impl::copyChart()
{
    try {
        QGuiApplication::clipboard()->setImage(chart->picture());
        ui::MsgBox(QStringLiteral("Il grafico è stato copiato negli appunti..."), ui::vbInformation | ui::vbOKOnly);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmBiDimGridAndGraph::Impl::printChart()
{
    try {
        ui::CommonDialog dialog;
        dialog.setDialogTitle(QStringLiteral("Printer Selection"));
        dialog.setFlags(kPrintSetupFlags);
        dialog.setCopies(1);
        dialog.setCancelError(true);
        // The chosen printer prints this page; no default printer changes.
        dialog.setPrinterDefault(false);
        dialog.ShowPrinter();

        QGuiApplication::clipboard()->setImage(chart->picture());
        QCoreApplication::processEvents();

        QPrinter printer(QPrinter::HighResolution);
        ui::printerCatalog().configure(printer, ui::Printer(), QStringLiteral("Grafico"));
        printer.setPageOrientation(QPageLayout::Landscape);
        QPainter page(&printer);
        page.drawText(QPointF(0, 0), QStringLiteral(" "));
        const QImage picture = QGuiApplication::clipboard()->image();
        // The picture's size on paper is its size on screen.
        const double scale = double(printer.resolution()) / ui::screenDpiX();
        const double w = picture.width() * scale, h = picture.height() * scale;
        const QRect printable = page.viewport();
        QRectF target(0, 0, w, h);
        if (printable.width() < w) target.setWidth(printable.width());
        else if (printable.height() < h) target.setHeight(printable.height());
        page.drawImage(target, picture);
        page.end();
    } catch (const com::ComError &e) {
        if (e.number() == kCancelError) return;
        modForm::ShowError(e);
    }
}

} // namespace kforms
