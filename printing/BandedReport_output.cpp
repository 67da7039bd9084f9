// The banded report's outputs: the printer (after the print dialog), the
// preview window, and the export into an HTML page or a text file.

#include "printing/BandedReport.h"

#include "printing/PainterSurface.h"
#include "printing/frmCustomReportPreview.h"

#include "com/ComError.h"
#include "ui/controls/CommonDialog.h"
#include "ui/controls/Printing.h"
#include "ui/runtime/UiErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace printing {

namespace {

// The preview's sheet: A4 in the report's orientation.
constexpr double kA4Short = 210, kA4Long = 297;
// About one average character of the list's 8 pt font, for the text export.
constexpr int kTwipsPerColumn = 90;

// Tells the user's Cancel from real errors: with setCancelError(true) the dialogs report Cancel as
// a ComError, and only the number uiErrCancel may be swallowed.
bool cancelled(const com::ComError &e) { return e.number() == ui::uiErrCancel; }

/// What the export writes of one control: its place and its text.
struct Cell {
    // Points into a section's controls, so a Cell is good only while Sections and its controls
    // stay unchanged; exportTo keeps cells for one placement at a time.
    const ReportControl *control;
    QString text;
};

} // namespace

void BandedReport::PrintReport(bool showDialog, int pages)
{
    (void)pages; // every page: the lists print whole
    // Without the dialog the method goes straight to the current printer. With it, Cancel leaves
    // the method before any surface exists, so no print job is started.
    if (showDialog) {
        ui::CommonDialog dialog;
        dialog.setCancelError(true);
        dialog.setPrinterDefault(false);
        try {
            dialog.ShowPrinter();
        } catch (const com::ComError &e) {
            if (cancelled(e)) return;
            throw;
        }
    }
    const ui::PrinterInfo printer = ui::Printer();
    // No current printer is an error only when the output really goes to a printer; printing to a
    // file goes on with an empty device name.
    if (printer.isNull() && !ui::printingToFile()) com::raiseError(482);
    printOn(printer.DeviceName);
}

void BandedReport::printOn(const QString &printerName)
{
    PrinterSurface surface(printerName);
    // The orientation has to be set before render is called: the sheet's width and height are read
    // from the surface as arguments, and they swap with the orientation.
    surface.setOrientation(Orientation);
    render(surface.physicalWidth(), surface.physicalHeight(), [&surface](int n) -> ReportSurface & {
        // The surface starts on its first page, so a break is asked for only from page 2 on. One
        // surface serves the whole job, and this relies on render asking for the pages in
        // ascending order, once each.
        if (n > 1) surface.newPage();
        return surface;
    });
    surface.endDoc();
}

void BandedReport::Show(QWidget *owner)
{
    // Orientation 2 gives 297 x 210 mm; any other value gives 210 x 297.
    const double w = Orientation == 2 ? kA4Long : kA4Short, h = Orientation == 2 ? kA4Short : kA4Long;
    const auto preview = frmCustomReportPreview::instance();
    preview->Unload();
    try {
        // The page number is ignored: each call adds a page to the preview, so the pages stand in
        // the order render asks for them. The size is set before the surface is handed out,
        // because setPhysicalSize throws away whatever was drawn.
        render(w, h, [&preview, w, h](int) -> ReportSurface & {
            const auto page = std::dynamic_pointer_cast<PictureSurface>(preview->PageAdd());
            page->setPhysicalSize(w, h);
            return *page;
        });
    } catch (...) {
        // A failure halfway through render would leave a preview with some of its pages; it is
        // unloaded before the error goes on to the caller.
        preview->Unload();
        throw;
    }
    const QString printer = preview->ShowPreview(owner, false, {}, {}, WindowState == 2);
    // A printer name coming back means the user chose to print. The report is then rendered afresh
    // for that printer's own sheet, not copied from the preview, so pages can break elsewhere when
    // the sheet is not A4.
    if (!printer.isEmpty()) printOn(printer);
}

void BandedReport::ExportReport()
{
    ui::CommonDialog dialog;
    dialog.setDialogTitle(QStringLiteral("Esporta ") + (Title.isEmpty() ? m_name : Title));
    dialog.setFilter(QStringLiteral("Pagina HTML (*.htm)|*.htm;*.html|Testo (*.txt)|*.txt"));
    dialog.setFlags(ui::cdlOFNOverwritePrompt | ui::cdlOFNHideReadOnly | ui::cdlOFNPathMustExist);
    dialog.setCancelError(true);
    try {
        dialog.ShowSave();
    } catch (const com::ComError &e) {
        if (cancelled(e)) return;
        throw;
    }
    QString file = dialog.FileName();
    const QString suffix = QFileInfo(file).suffix().toLower();
    ExportFormat format = ExportFormat::Html;
    // A known extension wins over the chosen filter: "lista.TXT" is written as text even with the
    // HTML filter selected. Any other ending counts as part of the name, so "lista.v2" with the
    // HTML filter becomes "lista.v2.htm".
    if (suffix == u"txt") format = ExportFormat::Text;
    else if (suffix != u"htm" && suffix != u"html") {
        format = dialog.FilterIndex() == 2 ? ExportFormat::Text : ExportFormat::Html;
        file += format == ExportFormat::Text ? QStringLiteral(".txt") : QStringLiteral(".htm");
    }
    exportTo(file, format);
}

void BandedReport::exportTo(const QString &file, ExportFormat format)
{
    // Comes before any controlText call, so that the texts of the totals are asked for only once
    // the sums and counts exist.
    computeTotals();
    // One continuous page: the report header, the headings once, every
    // row and the report footer; page footers belong to printed pages.
    std::vector<Placement> flow;
    int y = 0;
    const auto add = [&](BandKind kind) {
        for (int i = 0; i < int(Sections.size()); ++i) {
            const ReportSection &s = Sections[i];
            if (!s.visible || s.kind != kind) continue;
            if (kind == BandKind::Detail) {
                // Without rows the loop adds nothing, and the export still holds the headers and
                // the report footer.
                for (int r = 0; r < int(dataSource().rows.size()); ++r) {
                    flow.push_back({i, r, y});
                    y += s.height;
                }
            } else {
                flow.push_back({i, -1, y});
                y += s.height;
            }
        }
    };
    // The order of these calls fixes the order of the output, whatever the order in Sections;
    // within one kind, sections keep their order there.
    add(BandKind::ReportHeader);
    add(BandKind::PageHeader);
    add(BandKind::Detail);
    add(BandKind::ReportFooter);

    // The texts are taken as page 1 of 1, since the export is a single continuous page.
    const auto cellsOf = [this](const Placement &at) {
        std::vector<Cell> cells;
        const ReportSection &s = Sections[at.section];
        for (size_t ci = 0; ci < s.controls.size(); ++ci)
            if (s.controls[ci].visible) cells.push_back({&s.controls[ci], controlText(at, ci, 1, 1)});
        return cells;
    };

    QString out;
    if (format == ExportFormat::Html) {
        out += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + Title.toHtmlEscaped()
               + QStringLiteral("</title>\n<style>body{font-family:Arial,'Liberation Sans',sans-serif}"
                                ".s{position:relative}.s div{position:absolute;overflow:hidden;white-space:nowrap}"
                                "</style></head><body>\n");
    }
    for (const Placement &at : flow) {
        const ReportSection &s = Sections[at.section];
        const std::vector<Cell> cells = cellsOf(at);
        if (format == ExportFormat::Html) {
            // A CSS pixel is 1/96 inch and an inch has 1440 twips, hence 15 twips to the pixel.
            // The division drops the rest: a height of 200 twips gives 13px.
            out += QStringLiteral("<div class=\"s\" style=\"height:%1px\">").arg(s.height / 15);
            for (const Cell &cell : cells) {
                const ReportControl &c = *cell.control;
                // A control lower than 15 twips would come out 0px high, so it gets at least 1px.
                // Lines may stay at 0, because their top border is what shows.
                QString style = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;")
                                    .arg(c.left / 15)
                                    .arg(c.top / 15)
                                    .arg(c.width / 15)
                                    .arg(std::max(c.height / 15, c.kind == ControlKind::Line ? 0 : 1));
                if (c.kind == ControlKind::Line) style += QStringLiteral("border-top:1px solid #000;");
                else if (c.kind == ControlKind::Shape) style += QStringLiteral("border:1px solid #000;");
                // The colour is stored with red in the lowest byte while CSS wants red first, so
                // the bytes are taken from the low end up: 0xC0E0FF becomes #ffe0c0. Two digits
                // with a leading zero keep each byte in its place.
                if (c.backColor >= 0)
                    style += QStringLiteral("background:#%1%2%3;")
                                 .arg(c.backColor & 0xFF, 2, 16, QLatin1Char('0'))
                                 .arg((c.backColor >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                                 .arg((c.backColor >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
                if (c.align == TextAlign::Right) style += QStringLiteral("text-align:right;");
                if (c.align == TextAlign::Center) style += QStringLiteral("text-align:center;");
                style += QStringLiteral("font-size:%1pt;").arg(c.fontSize);
                if (c.bold) style += QStringLiteral("font-weight:bold;");
                if (c.italic) style += QStringLiteral("font-style:italic;");
                if (c.underline) style += QStringLiteral("text-decoration:underline;");
                out += QStringLiteral("<div style=\"") + style + QStringLiteral("\">") + cell.text.toHtmlEscaped()
                       + QStringLiteral("</div>");
            }
            out += QStringLiteral("</div>\n");
            continue;
        }
        // Text: the controls in lines by their tops, in columns by their places.
        std::vector<const Cell *> texts;
        // Empty texts are dropped, so lines, boxes and images leave no trace here, and a section
        // with no text at all adds no line to the file.
        for (const Cell &cell : cells)
            if (!cell.text.isEmpty()) texts.push_back(&cell);
        std::stable_sort(texts.begin(), texts.end(),
                         [](const Cell *a, const Cell *b) { return a->control->top < b->control->top; });
        size_t i = 0;
        while (i < texts.size()) {
            // The first control of a line sets its top, and the line takes in tops less than 120
            // twips below that one, not below its neighbour. With tops 0, 60, 119 and 130, the
            // first three share a line and 130 starts the next.
            const int lineTop = texts[i]->control->top;
            std::vector<const Cell *> line;
            while (i < texts.size() && texts[i]->control->top < lineTop + 120) line.push_back(texts[i++]);
            std::stable_sort(line.begin(), line.end(),
                             [](const Cell *a, const Cell *b) { return a->control->left < b->control->left; });
            QString text;
            for (const Cell *cell : line) {
                const ReportControl &c = *cell->control;
                // A left edge of 900 twips starts at column 10. Right-aligned text is set back
                // from its right edge: left 900, width 900 and 6 characters give 20 - 6 = 14. Text
                // wider than its box starts at the left edge instead.
                int column = c.left / kTwipsPerColumn;
                if (c.align == TextAlign::Right)
                    column = std::max(column, (c.left + c.width) / kTwipsPerColumn - int(cell->text.size()));
                // Keeps at least one space between neighbours: when the line is already 12
                // characters long, a text meant for column 10 starts at 13. Nothing is cut, so
                // long texts push the following ones to the right.
                if (!text.isEmpty()) column = std::max(column, int(text.size()) + 1);
                text = text.leftJustified(column, u' ') + cell->text;
            }
            out += text + QLatin1Char('\n');
        }
    }
    if (format == ExportFormat::Html) out += QStringLiteral("</body></html>\n");

    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an existing file as it was. An error in write() also makes commit() fail,
    // which is why its result is not looked at here.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) com::raiseError(75, m_name, QStringLiteral("Impossibile scrivere il file ") + file);
    f.write(out.toUtf8());
    if (!f.commit()) com::raiseError(75, m_name, QStringLiteral("Impossibile scrivere il file ") + file);
}

} // namespace printing
