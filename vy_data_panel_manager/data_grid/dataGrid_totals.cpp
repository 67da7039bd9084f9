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

#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"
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

namespace {

/// The decimals a money column's cells show: those of a probe written as
/// the grid's column writes its values (or, for a column it does not show,
/// as the data source does).
int shownDecimals(clsDataSource &ds, ui::DataGrid *grid, const QString &field)
{
    const com::Variant probe(0.123456789);
    QString text;
    bool inGrid = false;
    if (grid) {
        const ui::Columns &columns = grid->columns();
        for (int i = 0; i < columns.Count() && !inGrid; ++i) {
            if (columns.Item(i).DataField().compare(field, Qt::CaseInsensitive) != 0) continue;
            text = columns.Item(i).textOf(probe);
            inGrid = true;
        }
    }
    if (!inGrid) text = ds.FormattedColValue(com::Variant(field), false, false, probe, false, false);
    // The probe's digits start with its first 1, after the decimal sign.
    const qsizetype first = text.indexOf(QLatin1Char('1'));
    if (first <= 0 || text.at(first - 1).isDigit()) return 0;
    int digits = 0;
    while (first + digits < text.size() && text.at(first + digits).isDigit()) ++digits;
    return digits;
}

} // namespace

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
        // A money column's total is the sum of the amounts its rows show,
        // each as rounded there: summed before rounding it could differ from
        // them by a cent.
        std::vector<int> moneyDecimals(fields.size(), -1);
        for (size_t k = 0; k < fields.size(); ++k)
            if (ds->ColField(com::Variant(fields[k]))->dataType() == krxdCurrency)
                moneyDecimals[k] = shownDecimals(*ds, dgView, fields[k]);
        std::vector<double> sums(fields.size(), 0.0);
        if (rs->RowsPending()) {
            // Rows read as the grid is scrolled (a section of a large
            // table): the database sums them, the columns in one pass, and
            // the rows not shown stay unread. A walk to the end would read
            // and hold every one of them.
            const auto totals = ds->CalculateColValues(QStringList(fields.begin(), fields.end()), krxcSum, moneyDecimals);
            for (size_t k = 0; k < fields.size(); ++k)
                if (!::modOSWinUtil::IsNullOrEmpty(totals[k]) && ::modOSWinUtil::IsNumericValue(totals[k]))
                    sums[k] = totals[k].toDouble();
        } else {
            std::vector<com::Currency> money(fields.size());
            const auto clone = rs->Clone();
            clone->setFilter(rs->Filter());
            if (!clone->EOF_()) clone->MoveFirst();
            std::vector<ado::FieldPtr> columns;
            for (const QString &name : fields) columns.push_back(clone->Fields()->Item(name));
            while (!clone->EOF_()) {
                for (size_t k = 0; k < columns.size(); ++k) {
                    const com::Variant v = columns[k]->Value();
                    if (::modOSWinUtil::IsNullOrEmpty(v)) continue;
                    if (moneyDecimals[k] >= 0) money[k] = money[k] + v.toCurrency().roundedTo(moneyDecimals[k]);
                    else sums[k] += v.toDouble();
                }
                clone->MoveNext();
            }
            for (size_t k = 0; k < fields.size(); ++k)
                if (moneyDecimals[k] >= 0) sums[k] = money[k].toDouble();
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
