// The data grid control's totals strip: the sums of the data source's
// summable columns over the rows its filter lets through (asked of the
// database while rows are still to be read), corrected and completed by the
// host, and the switches that show it.

#include "vy_data_panel_manager/data_grid/dataGrid_p.h"

#include "vy_data_panel_manager/data_grid/gridLayout.h"

#include "connection/modGlobal_catalog.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "ui/data/FlexGrid.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/Runtime.h"

#include <QAction>

#include <vector>

namespace vy {

void ctlVyDataGrid::Impl::ResetTotals()
{
    dgTotals->setRows(2);
    dgTotals->setCols(1);
    QString label;
    if (const auto db = ds ? ds->Database() : nullptr)
        label = db->LocaleLanguage() == ollItalian ? QStringLiteral("TOTALI") : QStringLiteral("TOTALS");
    dgTotals->setTextMatrix(1, 0, label);
    dgTotals->setTextMatrix(0, 0, {});
}

void ctlVyDataGrid::Impl::RefreshTotals()
{
    if (!ds) return;
    try {
        ResetTotals();
        if (!ds->Database()) return;   // the archive was closed under the grid
        if (ds->DataClosed() || ds->RowAdding()) return;
        if (!ds->RowInvalid() && ds->RowTransitionState(false)) return;
        const auto rs = ds->Recordset();
        std::vector<QString> fields;
        for (const QString &name : ds->GetCalculableSumFields().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            ado::FieldPtr field;
            if (!modGlobal::ExistRecordsetField(rs, name, field)) continue;
            fields.push_back(name);
            const int col = dgTotals->Cols();
            dgTotals->setCols(col + 1);
            const auto column = ds->ColField(com::Variant(name));
            dgTotals->setTextMatrix(0, col, gridlayout::TotalsHeading(column->PresentationName(true)));
            dgTotals->setColWidth(col, gridlayout::TotalsColumnWidth(dgTotals->ColWidth(0)));
        }
        if (fields.empty()) {
            disableTotalsView = true;
            ArrangeControls();
            return;
        }
        std::vector<double> sums(fields.size(), 0.0);
        if (rs->RowsPending()) {
            // Rows read as the grid is scrolled (a section of a large
            // table): the database sums them, the columns in one pass, and
            // the rows not shown stay unread. A walk to the end would read
            // and hold every one of them.
            const auto totals =
                ds->CalculateColValues(QStringList(fields.begin(), fields.end()), krxcSum);
            for (size_t k = 0; k < fields.size(); ++k)
                if (!::modOSWinUtil::IsNullOrEmpty(totals[k]) && ::modOSWinUtil::IsNumericValue(totals[k]))
                    sums[k] = totals[k].toDouble();
        } else {
            const auto clone = rs->Clone();
            clone->setFilter(rs->Filter());
            if (!clone->EOF_()) clone->MoveFirst();
            std::vector<ado::FieldPtr> columns;
            for (const QString &name : fields) columns.push_back(clone->Fields()->Item(name));
            while (!clone->EOF_()) {
                for (size_t k = 0; k < columns.size(); ++k) {
                    const com::Variant v = columns[k]->Value();
                    if (!::modOSWinUtil::IsNullOrEmpty(v)) sums[k] += v.toDouble();
                }
                clone->MoveNext();
            }
        }
        for (size_t k = 0; k < fields.size(); ++k) {
            const int col = int(k) + 1;
            QString name = fields[k];
            com::Variant total(sums[k]);
            auto source = ds;
            emit q->OnTotalizeField(source, name, total);
            if (name != fields[k]) dgTotals->setTextMatrix(0, col, name);
            const com::Variant rounded = vb::Round(total, com::Variant(int16_t(4)));
            const QString text = ds->FormattedColValue(com::Variant(fields[k]), false, false, rounded, false, false);
            dgTotals->setTextMatrix(1, col, vb::RTrim(com::Variant(text)).toString());
        }
        // Laid out again also when shown: the filled strip may now need its scroll bar.
        ArrangeControls();
    } catch (const com::ComError &e) {
        showPlainError(e);
    }
}

void ctlVyDataGrid::AddTotalElement(const QString &p_strName, const com::Variant &p_nValue, int16_t p_TotalType)
{
    if (!d->ds) return;
    try {
        const int col = d->dgTotals->Cols();
        d->dgTotals->setCols(col + 1);
        d->dgTotals->setTextMatrix(0, col, p_strName);
        d->dgTotals->setColWidth(col, gridlayout::TotalsColumnWidth(d->dgTotals->ColWidth(0)));
        d->dgTotals->setTextMatrix(
            1, col, d->ds->Database()->FormatValue(p_nValue, Kestrel_DataType(p_TotalType), false));
    } catch (const com::ComError &e) {
        showPlainError(e);
    }
}

bool ctlVyDataGrid::DisableTotalsView() const { return d->disableTotalsView; }

void ctlVyDataGrid::setDisableTotalsView(bool value)
{
    d->disableTotalsView = value;
    // Without a bound table there is no section to write to: the switch
    // then holds for this control only.
    if (d->ds) d->writeTableOption(QStringLiteral("DisableTotalsView"), value);
    if (!d->initialized) return;
    d->ArrangeControls();
    if (!value) d->RefreshTotals();
}

bool ctlVyDataGrid::DisableTotalsMenu() const { return !d->mnuViewTotals->isEnabled(); }
void ctlVyDataGrid::setDisableTotalsMenu(bool value) { d->mnuViewTotals->setEnabled(!value); }

} // namespace vy
