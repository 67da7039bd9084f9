// The output commands of the main window's view on its rows as a list:
// printed, previewed and exported through the fixed layouts or the users'
// report profiles, labels for the selected rows, the designers of report
// and label profiles, and the rows exported into a file.

#include "quorvik/ui/shell/commands/MainViewCommands.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/rules/modGlobal_printDataView.h"
#include "quorvik/ui/rules/modGlobal_printPDF.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/commands/viewCommands_p.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/labels/modLabelPrint.h"
#include "kestrel_forms/reports/frmCustomReportSetting.h"
#include "kestrel_forms/reports/modCustomReport.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"
#include "ui/runtime/Prompts.h"

namespace quorvik {

using namespace Qt::StringLiterals;

void MainViewCommands::connectListCommands()
{
    m_frame.setCommand(u"mnuPrint"_s, [this] { printList(modGlobal::kPrint); });
    m_frame.setCommand(u"mnuPreview"_s, [this] { printList(modGlobal::kPreview); });
    m_frame.setCommand(u"mnuPrintExport"_s, [this] { printList(modGlobal::kExport); });
    m_frame.setCommand(u"mnuCustomPrint"_s, [this] { customPrint(false); });
    m_frame.setCommand(u"mnuCustomPrintPreview"_s, [this] { customPrint(true); });
    m_frame.setCommand(u"mnuCustomPrintConfig"_s, [this] {
        if (viewDataSource()) queueDeferredFunction(u"mnuAssociateReport"_s);
    });
    m_frame.setCommand(u"mnuLabelPrint"_s, [this] { mnuLabelPrint_Click(); });
    m_frame.setCommand(u"mnuLabelSetting"_s, [this] {
        QString tables = m_view.GetEnabledLabelTables(), script;
        try {
            kforms::frmLabelPrintSetting().EditSetting(m_window, program().database, program().connection, tables,
                                                       script);
        } catch (const com::ComError &e) {
            viewcommands::showPendingError(e);
        }
    });
    m_frame.setCommand(u"mnuGenericPrintSetting"_s, [this] {
        QString tables, contexts;
        bool withReferences = true, notes = false;
        try {
            kforms::frmCustomReportSetting::instance().EditSetting(m_window, program().database, program().connection,
                                                                   tables, withReferences, notes, contexts);
        } catch (const com::ComError &e) {
            viewcommands::showPendingError(e);
        }
    });
    m_frame.setCommand(u"mnuSave"_s, [this] { mnuSave_Click(); });
    // The row browser's print and preview of the library print the same way,
    // chosen by the browser's table and the section shown here.
    m_view.reportRequest = [this](const std::shared_ptr<clsDataSource> &ds, int16_t function) {
        std::shared_ptr<clsDataSource> rows = ds;
        modGlobal::DetailViewInfo() = m_view.ViewCaption;
        modGlobal::PrintDataView(rows, function, selectedSectionKey());
    };
}

void MainViewCommands::printList(int16_t mode)
{
    if (!viewcommands::viewReady(*this)) {
        ui::Beep();
        return;
    }
    modGlobal::DetailViewInfo() = m_view.ViewCaption;
    modGlobal::PrintDataView(viewDataSource(), mode, selectedSectionKey());
}

void MainViewCommands::customPrint(bool preview)
{
    std::shared_ptr<clsDataSource> &ds = viewDataSource();
    if (!ds) {
        ui::Beep();
        return;
    }
    QString reportName, printer;
    modCustomReport::PrintCustomReport(m_window, ds, nullptr, {}, reportName, 0, preview, 0, {}, nullptr, {}, {},
                                       nullptr, false, printer, false);
}

void MainViewCommands::mnuLabelPrint_Click()
{
    if (!viewcommands::viewReady(*this)) {
        ui::Beep();
        return;
    }
    std::shared_ptr<clsDataSource> &ds = viewDataSource();
    ui::DataGrid *grid = viewGrid();
    try {
        if (ds->BOF() || ds->EOF_()) {
            ui::MsgBox(u"Devi selezionare i dati per i quali stampare le etichette."_s, ui::vbInformation);
            return;
        }
        ui::SelBookmarks &selected = grid->selBookmarks();
        if (ds->RowCount(false) > 0 && selected.Count() == 0) selected.Add(grid->Bookmark());
        bool confirmEach = true;
        if (selected.Count() >= 2)
            confirmEach = ui::MsgBox(u"Vuoi confermare ogni elemento ?"_s,
                                     ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                          == ui::vbYes;
        com::Variant rows = modGlobal::MakeBookmarkSelection(selected.items());
        const bool articles = ds->Table()->ObjectName().toUpper().contains(u"ARTICOLI"_s);
        const QString quantity = articles && ds->ColExist(u"Quantità"_s) ? u"Quantità"_s : QString();
        const QString description = articles ? u"Descrizione"_s : QString();
        QString printer;
        // -1: the labels of the sheet already used are asked, where the profile says so.
        modLabelPrint::PrintLabels(m_window, ds, &rows, true, {}, -1, true, nullptr, 1, quantity, confirmEach,
                                   description, printer, nullptr, {});
    } catch (const com::ComError &e) {
        viewcommands::showPendingError(e);
        kforms::frmMessage::Default().Unload();
    }
}

void MainViewCommands::mnuSave_Click()
{
    if (!viewcommands::viewReady(*this)) {
        ui::Beep();
        return;
    }
    auto &message = kforms::frmMessage::Default();
    try {
        message.ShowMsg(u"Esportazione in corso..."_s, m_window, -1, -1);
        auto progress = message.ProgressReceiver();
        kforms::clsKestrelForm::Implicit()->GetDataForm(viewDataSource())->SaveRecordset(&progress);
    } catch (const com::ComError &e) {
        message.Unload();
        viewcommands::showPendingError(e);
        return;
    }
    message.Unload();
}

} // namespace quorvik
