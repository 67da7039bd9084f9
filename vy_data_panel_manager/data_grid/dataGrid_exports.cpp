// The data grid control's exports: the shown rows in a spreadsheet file
// that the desktop's spreadsheet program opens (with the values as the one
// program or the other took them), or to a file or another archive through
// the forms library's data save dialog, under the control's busy state with
// its stop button.

#include "vy_data_panel_manager/data_grid/dataGrid_p.h"
#include "vy_data_panel_manager/support/controlPointer_p.h"

#include "vy_data_panel_manager/KestrelForms.h"

#include "forms_common/itfKestrelForms.h"
#include "forms_common/modForm_exportFiles.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "ui/controls/KeyboardState.h"
#include "ui/data/DataGrid.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "xlsx/XlsxSheet.h"

#include "com/ComError.h"

#include <QAction>
#include <QMenu>

namespace vy {

namespace {

constexpr int kActionExportTableData = 1018;

// One value of an export row into its cell. For the first program a text
// or a date goes as it is and a number as a number; for the second a text
// as a text and a number as a number. Anything else (no value, a Boolean,
// for the second a date) as the column shows it.
void writeCell(kforms::XlsxSheet &sheet, int row, int col, clsDataSource &source, const QString &field, bool calc)
{
    const com::Variant value = source.ColValue(com::Variant(field));
    using Kind = com::Variant::Kind;
    const bool number = value.isNumericType() && value.kind() != Kind::Boolean;
    if (value.isString()) sheet.setText(row, col, value.toString());
    else if (!calc && value.kind() == Kind::Date) sheet.setDate(row, col, value.toDouble());
    else if (number) sheet.setNumber(row, col, value.toDouble());
    else sheet.setText(row, col, source.FormattedColValue(com::Variant(field), false, false, com::Variant::missing(), false, false));
}

} // namespace

void ctlVyDataGrid::Impl::buildExportMenu()
{
    const auto add = [this](const char *name, const char *caption) {
        QAction *a = mnuGridSetting->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuExportGrid_EXCEL = add("mnuExportGrid_EXCEL", "Esporta MS Excel...");
    mnuExportGrid_OOCalc = add("mnuExportGrid_OOCalc", "Esporta Open Office Calc...");
    mnuExportGrid_File_DB = add("mnuExportGrid_File_DB", "Esporta File / Database...");
    mnuGridSetting->addSeparator();
    mnuPrint = add("mnuPrint", "Stampa...");
    mnuPrint->setEnabled(false);
    QObject::connect(mnuExportGrid_EXCEL, &QAction::triggered, q, [this] { exportSpreadsheet(false); });
    QObject::connect(mnuExportGrid_OOCalc, &QAction::triggered, q, [this] { exportSpreadsheet(true); });
    QObject::connect(mnuExportGrid_File_DB, &QAction::triggered, q, [this] { exportFileOrDatabase(); });
}

// The sheet's row 0 holds the grid's captions, every column in grid order;
// the rows of a clone follow, so that the grid, its totals and the other
// listeners hear nothing of the walk.
void ctlVyDataGrid::Impl::exportSpreadsheet(bool calc)
{
    if (!ds) return;
    const QString failure = calc ? QStringLiteral("Esportazione in Open Office Calc non riuscita...")
                                 : QStringLiteral("Esportazione in MS Excel non riuscita...");
    ControlPointer busy(q);
    try {
        const QString file = modForm::TemporaryExportFile(ds->Table()->ObjectName() + QStringLiteral("Tmp.xlsx"));
        kforms::XlsxSheet sheet(file);
        const int columns = dgView->columns().Count();
        for (int c = 0; c < columns; ++c) sheet.setText(0, c, dgView->columns().Item(c).Caption());
        const int32_t total = ds->RowCount(true);
        if (total > 0) {
            auto clone = ds->Clone(false);
            clone->Events()->setDisableEvents(true);
            SetBusy(false, 0);
            const auto progress = q->Progress();
            int32_t r = 1;
            for (clone->RowFirst(); !clone->EOF_(); clone->RowNext()) {
                if (!progress->OnProgress(Kestrel_ActionEvents(kActionExportTableData), total, r, clone->ThisDS(),
                                          nullptr))
                    break;
                if (ui::keyboardState().isDown(ui::vbKeyEscape)
                    && ui::MsgBox(QStringLiteral("Vuoi interrompere ?"),
                                  ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                           == ui::vbYes)
                    break;
                for (int c = 0; c < columns; ++c) {
                    const QString field = dgView->columns().Item(c).DataField();
                    if (!field.isEmpty()) writeCell(sheet, r, c, *clone, field, calc);
                }
                ++r;
            }
            SetBusy(true, 0);
            clone->Events()->setDisableEvents(false);
        }
        sheet.close();
        modForm::OpenExportedFile(file);
    } catch (const com::ComError &e) {
        showCommonError(e, failure);
        SetBusy(true, 0);
    }
}

void ctlVyDataGrid::Impl::exportFileOrDatabase()
{
    if (!ds) {
        ui::Beep();
        return;
    }
    ControlPointer busy(q);
    SetBusy(false, 0);
    progressStopped = false;
    try {
        RequireKestrelForms().ShowRecordsetExportEx(ds, nullptr, q->Progress(), false, false, false);
        // Read before the busy state ends, which clears the stop flag.
        const bool stopped = progressStopped || stopRequested;
        SetBusy(true, 0);
        if (!stopped) ui::MsgBox(QStringLiteral("ESPORTAZIONE COMPLETATA"), ui::vbInformation | ui::vbOKOnly);
    } catch (const com::ComError &e) {
        showCommonError(e, {});
        SetBusy(true, 0);
    }
}

} // namespace vy
