// The main window's automatic printing of a month's sales documents: the
// parameters asked, each document printed or mailed through the print
// output support, the view refreshed.

#include "quorvik/ui/shell/MainFrame.h"

#include "forms_common/modForm_exportFiles.h"
#include "quorvik/ui/shell/tools/MainBatchTools.h"

#include "quorvik/ui/printing/frmParam_AutomaticPrint.h"
#include "quorvik/ui/rules/modGlobal_printPDF.h"
#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/shell/tools/BatchHostWindow.h"

#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/services/Clock.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"


namespace quorvik {

batch::DocumentOutput PrintOutputRoutines()
{
    batch::DocumentOutput out;
    out.print = [](std::shared_ptr<clsDataSource> &document, QString &printer, QString &profile) {
        bool currentOnly = true;
        int32_t printed = 0;
        return modGlobal::PrintDocumentReport(document, false, currentOnly, printer, nullptr, profile, 1, nullptr,
                                              printed);
    };
    out.mail = [](std::shared_ptr<clsDataSource> &document, QString &profile, bool doNotOpen, QString &pdfPath) {
        return modGlobal::PrintDocumentsToPDF(document, nullptr, true, profile, doNotOpen, pdfPath, false, {});
    };
    out.generatorName = [] { return modPDFPrint::GetPDFGeneratorName(modPDFPrint::GeneratorType()); };
    out.pdfFolder = [] { return modPDFPrint::DocumentFolder(); };
    out.openFolder = [](const QString &folder) { modForm::OpenFolder(folder); };
    out.closeGenerator = [] { modPDFPrint::ClosePDFGenerator(); };
    return out;
}

void MainBatchTools::connectPrintCommands()
{
    askAutomaticPrint = [this](batch::AutomaticPrintParameters &p) {
        return frmParam_AutomaticPrint::ShowSelections(m_window, p.date, p.customer, p.kind, p.showDocument);
    };
    documentOutput = PrintOutputRoutines();
    m_frame.setCommand(QStringLiteral("mnuTool_StampaAutomatica"), [this] { mnuTool_StampaAutomatica_Click(); });
}

void MainBatchTools::mnuTool_StampaAutomatica_Click()
{
    batch::AutomaticPrintParameters parameters;
    // The dialog proposes the last day of the current month.
    parameters.date = com::Variant(modOSWinUtil::LastDayOfMonth(com::Variant(clock::today())));
    if (!askAutomaticPrint(parameters)) return;
    BatchHostWindow host(m_window);
    batch::PrintAutomatically(parameters, host, documentOutput);
    m_view.RefreshDetailView({});
}

} // namespace quorvik
