// The row browser's exports: to a file through the save dialog, to a
// spreadsheet file opened with the desktop's spreadsheet program, and to a
// page opened in the web browser.

#include "kestrel_forms/entry/frmDataGrid.h"

#include "xlsx/XlsxSheet.h"
#include "kestrel_forms/common/modForm.h"
#include "forms_common/clsGridSetting.h"
#include "forms_common/modForm_exportFiles.h"
#include "kestrel_forms/entry/dataGrid_p.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "com/ComError.h"
#include "com/TextValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kforms {

using datagrid::dataForm;
using datagrid::showException;

namespace {

constexpr int kActionExportRow = 1018;  // Kestrel_ActionEvents: exporting a row

// The hourglass of a long export, back to the normal pointer on every way out.
class PointerScope {
public:
    explicit PointerScope(int16_t pointer) { ui::Screen::setMousePointer(pointer); }
    ~PointerScope() { ui::Screen::setMousePointer(ui::vbDefault); }
};

// A text that reads as a number, as the spreadsheet program takes it.
bool readsAsNumber(const com::Variant &value, double &number)
{
    if (value.isNumericType() || value.kind() == com::Variant::Kind::Boolean) {
        number = value.toDouble();
        return true;
    }
    if (value.isString()) return com::parseNumberTextInvariant(value.toString().trimmed(), number);
    return false;
}

} // namespace

void frmDataGrid::mnuFileExport_Click()
{
    try {
        auto progress = ProgressReceiver();
        auto form = dataForm(m_objDS, this);
        form->SaveRecordset(&progress);
        m_objDS = form->DataSource();
        const bool stopped = m_blnStopRequested;
        EnableCommands(true);
        if (!stopped) focusGrid();
    } catch (const com::ComError &e) {
        showException(e);
        EnableCommands(true);
    }
}

// Both spreadsheet exports write a spreadsheet file of the grid's columns
// (captions first, then the rows) and open it with the desktop's program:
// for the first, values as they are; for the second, numbers as numbers and
// anything else as the column's formatted text, as each program took them.
void frmDataGrid::exportSpreadsheet(bool calc)
{
    if (!m_objDS) return;
    const QString failure = calc ? QStringLiteral("Esportazione in Open Office Calc non riuscita...")
                                 : QStringLiteral("Esportazione in MS Excel non riuscita...");
    PointerScope busy(ui::vbHourglass);
    try {
        const QString file = modForm::TemporaryExportFile(m_objDS->Table()->Name() + QStringLiteral("Tmp.xlsx"));
        XlsxSheet sheet(file);
        const int columns = dgView->columns().Count();
        for (int c = 0; c < columns; ++c) sheet.setText(0, c, dgView->columns().Item(c).Caption());
        const int32_t total = m_objDS->RowCount(true);
        if (total > 0) {
            auto copy = m_objDS->Clone(false);
            copy->Events()->setDisableEvents(true);
            EnableCommands(false);
            int32_t r = 1;
            try {
                for (bool more = copy->RowFirst(); more && !copy->EOF_(); more = copy->RowNext(), ++r) {
                    if (!OnProgress(Kestrel_ActionEvents(kActionExportRow), total, r, copy->ThisDS(), nullptr)) break;
                    for (int c = 0; c < columns; ++c) {
                        const QString field = dgView->columns().Item(c).DataField();
                        if (field.isEmpty()) continue;
                        const com::Variant value = copy->ColValue(com::Variant(field));
                        double number = 0;
                        if (calc) {
                            if (readsAsNumber(value, number)) sheet.setNumber(r, c, number);
                            else sheet.setText(r, c, copy->FormattedColValue(com::Variant(field), false, false));
                        } else if (::modOSWinUtil::IsMissingValue(value)) {
                            continue;
                        } else if (value.kind() == com::Variant::Kind::Boolean) {
                            sheet.setBoolean(r, c, value.toBool());
                        } else if (value.kind() == com::Variant::Kind::Date) {
                            sheet.setDate(r, c, value.toDouble());
                        } else if (value.isNumericType()) {
                            sheet.setNumber(r, c, value.toDouble());
                        } else {
                            sheet.setText(r, c, value.toString());
                        }
                    }
                }
            } catch (const com::ComError &) {
                EnableCommands(true);
                throw;
            }
            EnableCommands(true);
        }
        sheet.close();
        modForm::OpenExportedFile(file);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modForm::ShowError(failure);
        EnableCommands(true);
    }
}

void frmDataGrid::mnuBrowserExport_Click()
{
    if (!m_objDS) return;
    QString fields = m_objGridSetting ? m_objGridSetting->CustomSequence() : QString();
    try {
        if (ui::MsgBox(QStringLiteral("Vuoi modificare la sequenza dei campi per il browser ?"),
                       ui::vbYesNo | ui::vbQuestion)
            == ui::vbYes) {
            auto form = dataForm(m_objDS, this);
            const com::Variant answer =
                form->ShowFieldsSelection(fields, QStringLiteral("Esportazione HTML - Selezione Campi"));
            if (answer.isNullish() || !answer.toBool()) return;
        }
        PointerScope busy(ui::vbHourglass);
        const QString file = modForm::TemporaryExportFile(m_objDS->Table()->Name() + QStringLiteral("Tmp.htm"));
        if (QFile::exists(file)) QFile::remove(file);
        m_objDS->ExportData(krxxHtm, file, ProgressReceiver(), fields);
        if (!m_blnStopRequested) modForm::OpenExportedFile(file);
    } catch (const com::ComError &e) {
        ui::Screen::setMousePointer(ui::vbDefault);
        showException(e);
    }
    EnableCommands(true);
}

} // namespace kforms
