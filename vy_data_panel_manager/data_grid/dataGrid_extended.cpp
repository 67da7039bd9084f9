// The data grid control's extended grid: the display text of every shown
// column of every row of the data source in one flex grid, loaded in one
// pass under a progress bar that Escape can stop, rows that the full query
// loses marked after a second pass with the simple one.

#include "vy_data_panel_manager/data_grid/dataGrid_p.h"

#include "forms_common/clsGridSetting.h"
#include "forms_common/modForm_grid.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/ProgressBar.h"
#include "ui/data/FlexGrid.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace vy {

namespace {

// Loading fixes the columns first, sizes the grid to the row count the data source reports, then
// walks the source and writes each row as formatted text. The names held in extendedFields tie
// these steps together: headings and values line up because both follow that one list. Column 0
// holds no field and takes the mark for rows left unfilled, while the OID goes in the column after
// the last field. A first pass that fills fewer rows than were counted leads to a simpler query
// and a rewrite from the top.
const QString kIncomplete = QStringLiteral("#INCOMPLETO O DUPLICATO#");
constexpr int kMaxColumnCharacters = 40;
// How often a long load lets the window paint its bar and hear Escape.
constexpr qint64 kYieldEveryMs = 100;

} // namespace

bool ctlVyDataGrid::ShowExtendedGrid() const { return d->showExtendedGrid; }

void ctlVyDataGrid::setShowExtendedGrid(bool value)
{
    // Set before the early return, so a choice made before initialization is kept even though
    // nothing is laid out or bound yet.
    d->showExtendedGrid = value;
    // As for the totals switch: without a bound table there is no section.
    if (d->ds) d->writeTableOption(QStringLiteral("ShowExtendedGrid"), value);
    if (!d->initialized) return;
    d->ArrangeControls();
    d->BindGrid();
    if (!d->disableTotalsView) d->RefreshTotals();
}

// The names come in the order of the custom sequence when there is one, otherwise in recordset
// order. Hidden columns are dropped either way.
QStringList ctlVyDataGrid::Impl::extendedGridFields() const
{
    QStringList fields;
    const QString oidName = ds->Table()->OIDColumnName(false);
    const auto take = [&](const QString &name) {
        // The OID is left out whatever its case, because BuildExtendedGridColumns adds it itself
        // after the fields; taking it here would show it twice.
        if (name.compare(oidName, Qt::CaseInsensitive) == 0) return;
        if (IsColumnVisible(*ds->ColField(com::Variant(name)))) fields << name;
    };
    const QString sequence = gridSetting ? gridSetting->CustomSequence() : QString();
    if (!sequence.isEmpty()) {
        // A stored sequence may name columns that the current recordset lacks; these are skipped
        // before ColField is asked for them.
        for (const QString &name : sequence.split(QLatin1Char(',')))
            if (ds->ColExistRecordset(name)) take(name);
    } else {
        const auto rs = ds->Recordset();
        for (int i = 0; i < rs->Fields()->Count(); ++i) take(rs->Fields()->Item(i)->Name());
    }
    return fields;
}

// Only ever widens a column: a width that is already larger, from an earlier load for instance,
// stays.
void ctlVyDataGrid::Impl::SetExtendedGridColumn(const clsDefColumn &column, int c)
{
    if (c >= dgViewEx->Cols()) dgViewEx->setCols(c + 1);
    const QString heading = column.PresentationName(true) + QLatin1Char(' ');
    dgViewEx->setTextMatrix(0, c, heading);
    dgViewEx->setColAlignment(c, column.AlignRightDefault() ? ui::flexAlignRightCenter : ui::flexAlignLeftCenter);
    // One point below the grid's own size, not the cell's: a heading cell
    // keeps its style from one load to the next and would shrink each time.
    dgViewEx->setRow(0);
    // The cell font calls below act on the current cell, so row and column must both be set first.
    dgViewEx->setCol(c);
    dgViewEx->setCellFontItalic(true);
    dgViewEx->setCellFontSize(std::max(1.0, dgViewEx->font().pointSizeF() - 1));
    bool multiLine = false;
    // The width is counted in characters: 0.8 of the display length, raised to the heading's
    // length, then capped at 40. A length of 20 with a 12-character heading gives 16, a length of
    // 5 gives 12, and a length of 100 gives 80, cut to 40.
    double characters = std::nearbyint(0.8 * modForm::GetColumnDisplayLength(column, multiLine));
    if (heading.size() > characters) characters = double(heading.size());
    characters = std::min(characters, double(kMaxColumnCharacters));
    const double hash = ui::pixelsToTwipsX(QFontMetricsF(q->font()).horizontalAdvance(QLatin1Char('#')));
    const double wanted = std::nearbyint(characters * hash);
    if (dgViewEx->ColWidth(c) < wanted) dgViewEx->setColWidth(c, wanted);
}

void ctlVyDataGrid::Impl::BuildExtendedGridColumns()
{
    if (!gridSetting || gridSetting->CustomSequence().isEmpty()) {
        dgViewEx->setTextMatrix(0, 0, {});
        dgViewEx->setColWidth(0, ui::pixelsToTwipsX(cmdGridSetting->width()));
    }
    // Stored for WriteExtendedGridRow, which must write the values in this same order.
    extendedFields = extendedGridFields();
    int n = 0;
    for (const QString &name : extendedFields) SetExtendedGridColumn(*ds->ColField(com::Variant(name)), ++n);
    SetExtendedGridColumn(*ds->Table()->OIDColumn(), ++n);
    // Must come after SetExtendedGridColumn, which would widen a zero width again. The hidden
    // column still receives each row's OID.
    if (!showSystemFields) dgViewEx->setColWidth(n, 0);
}

// Row 0 is the heading, so 0 serves here as a request to append: with 5 rows in the grid, r
// becomes 5 and the grid grows to 6. A number past the end grows the grid as well, which covers a
// source that yields more rows than it counted.
void ctlVyDataGrid::Impl::WriteExtendedGridRow(int r)
{
    if (r == 0) r = dgViewEx->Rows();
    if (r >= dgViewEx->Rows()) {
        dgViewEx->setRows(r + 1);
        dgViewEx->setRow(r);
    }
    int n = 0;
    for (const QString &name : extendedFields)
        dgViewEx->setTextMatrix(r, ++n, ds->FormattedColValue(com::Variant(name)) + QLatin1Char(' '));
    dgViewEx->setTextMatrix(r, n + 1, ds->RowOID(false).toString());
}

// Returns the number of rows written, which is also the grid row of the last one, since data
// starts at row 1. The walk moves the data source's own current row.
int ctlVyDataGrid::Impl::readExtendedGridRows(bool escapeStops)
{
    int i = 0;
    QElapsedTimer sinceYield;
    sinceYield.start();
    for (ds->RowFirst(); !ds->EOF_(); ds->RowNext()) {
        if (escapeStops && sinceYield.elapsed() >= kYieldEveryMs) {
            // Without this the key press would wait in the queue while the loop runs, and the bar
            // would not be repainted.
            QCoreApplication::processEvents();
            sinceYield.restart();
        }
        if (escapeStops && ui::keyboardState().isDown(ui::vbKeyEscape)
            && ui::MsgBox(QStringLiteral("Interrompere l'operazione ?"), ui::vbYesNo | ui::vbDefaultButton2)
                   == ui::vbYes)
            ds->RaiseCancel();
        ++i;
        // Clamped because the source may yield more rows than the count the bar's maximum was set
        // from.
        pbLoading->setValue(std::min(i, pbLoading->Max()));
        WriteExtendedGridRow(i);
    }
    return i;
}

void ctlVyDataGrid::Impl::LoadExtendedGrid()
{
    const auto events = ds->Events();
    const bool eventsWereDisabled = events->DisableEvents();
    try {
        BuildExtendedGridColumns();
        // One row more than the count, for the heading. The comparison after the first pass relies
        // on it: 10 counted rows make 11, so a pass that ends with i = 8 gives 9 < 11 and is found
        // short.
        dgViewEx->setRows(ds->RowCount(true) + 1);
        if (dgViewEx->Rows() > 1) {
            pbLoading->hide();
            pbLoading->setMin(0);
            pbLoading->setMax(dgViewEx->Rows());
            // As high as the settings button on the grid's corner, which it covers.
            pbLoading->setGeometry(dgViewEx->x(), dgViewEx->y(), dgViewEx->width(), cmdGridSetting->height());
            pbLoading->setValue(0);
            pbLoading->show();
            pbLoading->raise();
            events->setDisableEvents(true);
            int i = readExtendedGridRows(true);
            if (i + 1 < dgViewEx->Rows()) {
                ds->RaiseMessage(QStringLiteral("Uno o più elementi presenti nelle selezioni contengono dati "
                                                "incompleti oppure non univoci, verificare anche la struttura della "
                                                "tabella [")
                                 + ds->Table()->ObjectName()
                                 + QStringLiteral("] e le relative Reference configurate (singole, obbligatorie)."));
                ds->setCompleteInfo(oqoSimple);
                ds->Refresh(false, false, false);
                // Starts again at row 1 and overwrites the text of the first pass. Escape is not
                // asked about this time.
                i = readExtendedGridRows(false);
                while (i + 1 < dgViewEx->Rows()) dgViewEx->setTextMatrix(++i, 0, kIncomplete);
            }
        }
    } catch (const com::ComError &e) {
        showCommonError(e, {});
    }
    // Reached after a caught error too, since the handler does not rethrow; the earlier setting
    // comes back rather than a plain false, in case the caller had already disabled events.
    events->setDisableEvents(eventsWereDisabled);
    pbLoading->hide();
}

} // namespace vy
