// The cross table handed to other programs, cell by cell as shown, headers
// and totals included: a web page opened in the browser, or a spreadsheet
// file for the desktop's spreadsheet program (the Excel and Calc entries),
// row by row under the busy state with its stop button and Escape.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"
#include "vy_data_panel_manager/support/controlPointer_p.h"

#include "forms_common/modForm_exportFiles.h"

#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/controls/KeyboardState.h"
#include "ui/data/FlexGrid.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "xlsx/XlsxSheet.h"

#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QFile>

namespace vy {

namespace {

constexpr int kActionExportRow = 1018;

bool readsAsNumber(const QString &text) { return !text.trimmed().isEmpty() && vb::IsNumeric(com::Variant(text)); }

} // namespace

void ctlVyBidimData::ExportGrid()
{
    const int answer = ui::MsgBox(QStringLiteral("Vuoi esportare i dati in Microsoft Excel ?\r\r(premi [No] per "
                                                 "esportare nel browser predefinito)"),
                                  ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton2);
    if (answer == ui::vbYes) d->ExportSheet(false);
    else if (answer == ui::vbNo) d->ExportHtml();
}

// Each grid row through `writeRow` until the stop button or Escape ends
// the loop; the rows written so far stay.
void ctlVyBidimData::Impl::ExportRows(const std::function<void(int)> &writeRow)
{
    const int rows = dgData->Rows();
    const auto progress = q->Progress();
    SetBusyUI(false, 0);
    for (int r = 0; r < rows; ++r) {
        if (!progress->OnProgress(Kestrel_ActionEvents(kActionExportRow), rows, r + 1, m_objBaseDS, nullptr)) break;
        if (ui::keyboardState().isDown(ui::vbKeyEscape)
            && ui::MsgBox(QStringLiteral("Vuoi interrompere ?"), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                   == ui::vbYes)
            break;
        writeRow(r);
    }
    SetBusyUI(true, 0);
}

void ctlVyBidimData::Impl::ExportHtml()
{
    const ControlPointer busy(q);
    QFile file;
    try {
        const QString path = ::modForm::TemporaryExportFile(QStringLiteral("BiDimData.htm"));
        QFile::remove(path);
        file.setFileName(path);
        if (!file.open(QIODevice::WriteOnly)) com::raiseError(com::vbErrPathNotFound, {}, path);
        const auto put = [&file](const QString &text) { file.write(vb::toAnsi(text)); };
        const QString crlf = QStringLiteral("\r\n");
        const ui::MSFlexGrid &g = *dgData;
        put(QStringLiteral("<HTML><HEAD>") + crlf
            + QStringLiteral("<LINK href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">") + crlf
            + QStringLiteral("</HEAD><BODY>") + crlf + QStringLiteral("<TABLE ID=\"")
            + m_objBaseDS->Table()->ObjectName() + QStringLiteral("_BiDim\" BORDER=1>") + crlf);
        int cellsWritten = 0;
        ExportRows([&](int r) {
            QString line = r % 2 == 0 ? QStringLiteral("<TR CLASS=\"DataRow\">") : QStringLiteral("<TR CLASS=\"AltDataRow\">");
            line += crlf;
            for (int c = 0; c < g.Cols(); ++c) {
                // The column classes alternate over every cell of the table, not per row.
                line += QStringLiteral("<TD CLASS=\"") + (cellsWritten++ % 2 == 0 ? QStringLiteral("DataCol") : QStringLiteral("AltDataCol"))
                        + QStringLiteral("\" ") + (c == 0 ? QString() : QStringLiteral("ALIGN=CENTER"))
                        + QLatin1Char('>');
                const QString text = g.TextMatrix(r, c);
                line += (text.isEmpty() ? QStringLiteral("&nbsp;") : text) + QStringLiteral("</TD>");
            }
            put(line + QStringLiteral("</TR>") + crlf);
        });
        put(QStringLiteral("</TABLE><BR>") + crlf + QStringLiteral("</BODY></HTML>") + crlf);
        file.close();
        ::modForm::OpenExportedFile(path);
    } catch (const com::ComError &e) {
        if (file.isOpen()) file.close();
        SetBusyUI(true, 0);
        showBidimError(e, QStringLiteral("Esportazione in HTML non riuscita..."));
    }
}

// Both spreadsheet entries write the same file: a text the user's locale
// reads as a number goes as a number, any other as a text.
void ctlVyBidimData::Impl::ExportSheet(bool calc)
{
    const ControlPointer busy(q);
    try {
        const QString path =
            ::modForm::TemporaryExportFile(m_objBaseDS->Table()->ObjectName() + QStringLiteral("_BiDim.xlsx"));
        kforms::XlsxSheet sheet(path);
        const ui::MSFlexGrid &g = *dgData;
        ExportRows([&](int r) {
            for (int c = 0; c < g.Cols(); ++c) {
                const QString text = g.TextMatrix(r, c);
                if (readsAsNumber(text)) sheet.setNumber(r, c, vb::CDbl(com::Variant(text)).toDouble());
                else sheet.setText(r, c, text);
            }
        });
        sheet.close();
        ::modForm::OpenExportedFile(path);
    } catch (const com::ComError &e) {
        SetBusyUI(true, 0);
        showBidimError(e, calc ? QStringLiteral("Esportazione in Open Office Calc non riuscita...")
                               : QStringLiteral("Esportazione in MS Excel non riuscita..."));
    }
}

} // namespace vy
