// The output commands of the main window's view on its documents: printed
// and previewed through the report profiles, printed into PDF files or
// mailed as PDF, and the PDF folder opened.

#include "quorvik/ui/shell/commands/MainViewCommands.h"

#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/ui/printing/frmPDFParameters.h"
#include "quorvik/ui/rules/modGlobal_printPDF.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/commands/viewCommands_p.h"

#include "datasource/clsDataSource.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"
#include "ui/runtime/Prompts.h"

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

std::vector<com::Variant> selectedBookmarks(ui::DataGrid *grid)
{
    return grid ? grid->selBookmarks().items() : std::vector<com::Variant>{};
}

/// The report runner on the current document, or on `rows` when there are some.
void printDocuments(std::shared_ptr<clsDataSource> &ds, const std::vector<com::Variant> &rows, bool preview)
{
    com::Variant selection = modGlobal::MakeBookmarkSelection(rows);
    bool currentOnly = preview;
    QString printer, report;
    int32_t printed = 0;
    modGlobal::PrintDocumentReport(ds, preview, currentOnly, printer, rows.empty() ? nullptr : &selection, report, 0,
                                   nullptr, printed);
}

} // namespace

void MainViewCommands::connectPrintCommands()
{
    m_frame.setCommand(u"mnuPrintDocument"_s, [this] { mnuPrintDocument_Click(); });
    m_frame.setCommand(u"mnuPrintDocPreview"_s, [this] { mnuPrintDocPreview_Click(); });
    m_frame.setCommand(u"mnuPDFPrint"_s, [this] { printToPdf(false); });
    m_frame.setCommand(u"mnuPDFeMail"_s, [this] { printToPdf(true); });
    m_frame.setCommand(u"mnuPDFFolder"_s, [this] { mnuPDFFolder_Click(); });
    m_frame.setCommand(u"mnuPDFPrintSettings"_s, [this] {
        frmPDFParameters dialog(m_window);
        dialog.Show(ui::vbModal, m_window);
    });
}

void MainViewCommands::mnuPrintDocument_Click()
{
    std::shared_ptr<clsDataSource> &ds = viewDataSource();
    try {
        if (!ds || ds->RowCount(false) == 0) return;
        ui::Beep();
        ui::DataGrid *grid = viewGrid();
        if (grid && grid->selBookmarks().Count() <= 1) {
            const auto answer =
                ui::MsgBox(u"Vuoi stampare solo l'elemento selezionato ?\r\r(Premi [No] per selezionarli tutti)"_s,
                           ui::vbYesNoCancel | ui::vbQuestion);
            if (answer == ui::vbCancel) return;
            if (answer == ui::vbNo) {
                ui::SelBookmarks &selected = grid->selBookmarks();
                while (selected.Count() > 0) selected.Remove(0);
                std::vector<com::Variant> all;
                auto walk = ds->Clone();
                for (bool more = walk->RowFirst(); more && !walk->EOF_(); more = walk->RowNext()) all.push_back(walk->Bookmark());
                selected.assign(all);
            }
        }
        const std::vector<com::Variant> rows = selectedBookmarks(grid);
        if (rows.size() > 1
            && ui::MsgBox(u"Confermi la stampa dei "_s + QString::number(rows.size()) + u" documenti ?"_s,
                          ui::vbYesNo | ui::vbQuestion)
                   == ui::vbNo)
            return;
        printDocuments(ds, rows, false);
    } catch (const com::ComError &e) {
        viewcommands::showPendingError(e);
    }
}

void MainViewCommands::mnuPrintDocPreview_Click()
{
    std::shared_ptr<clsDataSource> &ds = viewDataSource();
    try {
        if (!ds || ds->RowCount(false) == 0) return;
        printDocuments(ds, selectedBookmarks(viewGrid()), true);
    } catch (const com::ComError &e) {
        viewcommands::showPendingError(e);
    }
}

void MainViewCommands::printToPdf(bool eMail)
{
    try {
        const std::vector<com::Variant> rows = selectedBookmarks(viewGrid());
        com::Variant selection = modGlobal::MakeBookmarkSelection(rows);
        QString path;
        modGlobal::PrintDocumentsToPDF(viewDataSource(), rows.size() > 1 ? &selection : nullptr, eMail, {}, false, path,
                                       false, {});
        modPDFPrint::ClosePDFGenerator();
    } catch (const com::ComError &e) {
        viewcommands::showPendingError(e);
    }
}

void MainViewCommands::mnuPDFFolder_Click()
{
    const QString folder = modPDFPrint::DocumentFolder();
    if (!modOSWinUtil::CreateFileFolders(folder + u"/"_s, false, nullptr, nullptr)
        || !modOSWinUtil::ShellExecuteFile(folder))
        ui::MsgBox(u"Impossibile aprire la cartella ["_s + folder + u"]"_s, ui::vbOKOnly);
}

} // namespace quorvik
