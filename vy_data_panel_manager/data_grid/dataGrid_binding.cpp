// The data grid control's columns: the binding of the grid to the data
// source's recordset in the stored sequence and widths, the empty view, the
// visibility of system and inhibited fields, and the field sequences the
// user chooses.

#include "vy_data_panel_manager/data_grid/dataGrid_p.h"

#include "vy_data_panel_manager/data_grid/gridLayout.h"

#include "forms_common/clsGridSetting.h"
#include "forms_common/frmFieldSelection.h"
#include "forms_common/modForm_grid.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Tag.h"
#include "ui/data/DataGrid.h"
#include "ui/data/FlexGrid.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QAction>
#include <QFont>

#include <cmath>

namespace vy {

namespace {

// Suffix that BindGrid appends to the grid's tag while it works. A tag that already ends with it
// makes a nested call return.
const QString kBinding = QString::fromLatin1(modForm::kBindingMark);

// Both callers detach the grid from its recordset first. With five columns, index 0 is removed
// four times and the last column survives; with none, one is added.
void leaveOneBlankColumn(ui::DataGrid &grid)
{
    // Each column removed would re-apply the others to the view: a section
    // of eighty columns closed would apply them some three thousand times.
    const ui::DataGrid::ColumnBatch batch(grid);
    while (grid.columns().Count() >= 2) grid.columns().Remove(0);
    if (grid.columns().Count() == 0) grid.columns().Add(0);
    grid.columns().Item(0).setCaption(QStringLiteral(" ... "));
}

} // namespace

// The order of the tests decides: a password column, or one the user may not view, follows
// showInhibitedFields alone, even when its name is also a system name.
bool ctlVyDataGrid::Impl::IsColumnVisible(const clsDefColumn &column) const
{
    if (column.dataType() == krxdPassword || !column.CanUserView()) return showInhibitedFields;
    if (modGlobal::IsSystemFieldName(column.Name(false))) return showSystemFields;
    return true;
}

// A numeric field is a position in the recordset, anything else a name. A position or name the
// recordset lacks is skipped silently, so a stored sequence may list fields the current data does
// not have. The force flag overrides the visibility test only.
void ctlVyDataGrid::Impl::AddFieldColumn(const com::Variant &field, bool force)
{
    try {
        const auto rs = ds->Recordset();
        ado::FieldPtr f;
        if (field.isNumericType()) {
            const int position = field.toLong();
            if (position < 0 || position >= rs->Fields()->Count()) return;
            f = rs->Fields()->Item(position);
        } else {
            if (!ds->ColExistRecordset(field.toString())) return;
            f = rs->Fields()->find(field.toString());
            if (!f) return;
        }
        const auto column = ds->ColField(com::Variant(f->Name()));
        if (!IsColumnVisible(*column) && !force) return;
        const QString caption = column->PresentationName(true);
        int32_t width = 0;
        // A stored width counts only when positive; zero falls through to the default below.
        if (gridSetting && gridSetting->ExistField(f->Name())) width = gridSetting->FieldGridWidth(column->Name(false));
        if (width <= 0) {
            width = gridlayout::ColumnWidthByType(column->dataType(), column->DataSize());
            // BindGrid has lent the control the grid's heading font by now, so the caption is
            // measured as it will be drawn. With a default of 900 twips, a caption of 1234.6 gives
            // 1235 and one of 700 leaves 900.
            const QFont font = q->font();
            const double captionWidth = modForm::CaptionTwips(&font, caption);
            if (captionWidth > width) width = int32_t(std::nearbyint(captionWidth));
        }
        modForm::AddGridColumn(*ds, *dgView, f->Name(), *column, caption, width);
    } catch (const com::ComError &e) {
        // Number and source stay the same; the field's name or position goes in front of the
        // description to show which column failed.
        throw com::ComError(e.number(), e.source(),
                            QLatin1Char('[') + field.toString() + QStringLiteral("], ") + e.description());
    }
}

// Ends in one of three ways: the grid is left as it is, reduced to a blank view, or rebuilt column
// by column. The grid's tag serves as the lock against re-entry.
void ctlVyDataGrid::Impl::BindGrid()
{
    QWidget *grid = showExtendedGrid ? static_cast<QWidget *>(dgViewEx) : dgView;
    const bool missing = !ds || ds->DataClosed();
    if (!missing) {
        // A deleted current row is left for the previous one before anything is bound, unless
        // there are no rows at all.
        if (ds->RowDeleted() && !ds->DataEmpty()) ds->RowPrevious();
        if (ds->NeedRefresh()) {
            // This detaching happens before the re-entry test, so it takes effect even when a
            // nested call returns there.
            if (!showExtendedGrid) dgView->setDataSource(nullptr);
        } else if (!showExtendedGrid && dgView->DataSource() && dgView->DataSource() == ds->Recordset()) {
            // The same recordset read again (a refresh closes and opens it):
            // its closing emptied the grid, and its opening tells nobody.
            if (dgView->RowsStale()) dgView->Refresh();
            return;
        }
    }
    // The tag without the mark, put back both on success and in the handler below. Were the mark
    // left in place, later calls would return at the next line and the grid would no longer be
    // bound.
    const QString kept = ui::Tag(grid);
    if (kept.endsWith(kBinding)) return;
    ui::setTag(grid, kept + kBinding);
    const QFont ownFont = q->font();
    try {
        if (!showExtendedGrid) dgView->setDataSource(nullptr);
        if (missing) {
            if (showExtendedGrid) {
                dgViewEx->setRows(1);
                dgViewEx->setCols(1);
                dgViewEx->setTextMatrix(0, 0, QStringLiteral(" ... "));
            } else {
                leaveOneBlankColumn(*dgView);
            }
        } else {
            ds->setReleaseRecordsetWithoutClose(true);
            grid->hide();
            // AddFieldColumn measures captions with the control's font, so the control borrows the
            // grid's font for the rebuild and gets its own back before the grid is shown.
            q->setFont(showExtendedGrid ? dgViewEx->font() : dgView->HeadFont());
            if (showExtendedGrid) {
                LoadExtendedGrid();
            } else {
                {
                    // Each property a column takes re-applies every column
                    // to the view: the grid takes them all once, at the end.
                    const ui::DataGrid::ColumnBatch batch(*dgView);
                    // Counts the columns of the previous binding, which are removed from the front
                    // once the new ones exist.
                    int n = dgView->columns().Count();
                    const auto rs = ds->Recordset();
                    if (gridSetting && !gridSetting->CustomSequence().isEmpty()) {
                        // Names from the stored sequence are not forced: a listed field that the
                        // visibility rules hide stays out.
                        for (const QString &name : gridSetting->CustomSequence().split(QLatin1Char(',')))
                            AddFieldColumn(com::Variant(name), false);
                    } else {
                        // Without a stored sequence the recordset's order applies, except that the
                        // OID field is passed over in the loop and added last, forced, so it
                        // appears whatever the visibility flags say.
                        const QString oidName = ds->Table()->OIDColumnName(false);
                        for (int i = 0; i < rs->Fields()->Count(); ++i)
                            if (rs->Fields()->Item(i)->Name() != oidName) AddFieldColumn(com::Variant(int32_t(i)), false);
                        if (ds->ColExistOID()) AddFieldColumn(com::Variant(oidName), true);
                    }
                    // With 3 old and 5 new columns, three removals leave the 5 new ones. With 3
                    // old and no new ones the loop stops after two, since it does not remove the
                    // last column.
                    while (dgView->columns().Count() >= 2 && n > 0) {
                        dgView->columns().Remove(0);
                        --n;
                    }
                }
                dgView->setLeftCol(0);
                dgView->HoldFields();
                dgView->setDataSource(ds->Recordset());
            }
            q->setFont(ownFont);
            grid->show();
        }
    } catch (const com::ComError &) {
        ui::setTag(grid, kept);
        throw;
    }
    ui::setTag(grid, kept);
    // The related data menu is built only when there are rows; the early returns above leave it
    // untouched.
    if (!ds || ds->DataClosed() || ds->DataEmpty()) ClearRelatedDataMenu();
    else BuildRelatedDataMenu();
}

// The binding leaves a grid alone while it shows the data source's rows:
// a change of the fields shown unbinds it first, or nothing would change.
void ctlVyDataGrid::Impl::Rebind()
{
    // The extended grid needs no detaching, because the shortcut for an unchanged recordset in
    // BindGrid applies to the plain grid alone.
    if (!showExtendedGrid) dgView->setDataSource(nullptr);
    BindGrid();
}

// Empties the plain grid and what depends on its rows; the data source itself is neither closed
// nor released here.
void ctlVyDataGrid::Impl::ClearGridView()
{
    dgView->setDataSource(nullptr);
    leaveOneBlankColumn(*dgView);
    ResetTotals();
    ClearRelatedDataMenu();
}

// ---- field sequences --------------------------------------------------------------------

bool ctlVyDataGrid::Impl::fieldsGuard() const { return dgView->isVisible() && ds && gridSetting; }

void ctlVyDataGrid::Impl::UpdateSequenceMenus()
{
    if (!gridSetting) {
        for (QAction *a : {mnuGridFldSequence, mnuGridFldSequenceTmp, mnuGridCancel}) a->setEnabled(false);
        return;
    }
    // The permanent item's mark mirrors the stored sequence. While the temporary item is checked,
    // the permanent and cancel items are disabled.
    mnuGridFldSequence->setChecked(!gridSetting->CustomSequence().isEmpty());
    const bool permanent = !mnuGridFldSequenceTmp->isChecked();
    mnuGridFldSequence->setEnabled(permanent);
    mnuGridCancel->setEnabled(permanent);
    mnuGridFldSequenceTmp->setEnabled(true);
}

// Returns true when a non-empty sequence was accepted. A failed guard, a cancelled dialog or an
// emptied sequence gives false, and the temporary menu item takes its mark from this.
bool ctlVyDataGrid::Impl::SelectFieldSequence(bool temporary)
{
    if (!fieldsGuard()) return false;
    bool result = false;
    try {
        QString sequence = gridSetting->CustomSequence();
        kforms::frmFieldSelection selection;
        if (!selection.ShowSelection(nullptr, ds, sequence, QStringLiteral("Sequenza di Visualizzazione Campi"), false))
            return false;
        const QString before = gridSetting->CustomSequence();
        // BindGrid reads the sequence from gridSetting, so even a temporary one must be set there
        // before Rebind. It is replaced by the former one afterwards and not saved.
        gridSetting->setCustomSequence(sequence);
        result = !sequence.isEmpty();
        Rebind();
        if (temporary) gridSetting->setCustomSequence(before);
        else gridSetting->SaveSetting();
        UpdateSequenceMenus();
    } catch (const com::ComError &e) {
        ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()), ui::vbOKOnly);
    }
    return result;
}

void ctlVyDataGrid::ShowFieldsReset()
{
    if (!d->fieldsGuard()) return;
    if (ui::MsgBox(QStringLiteral("Vuoi ripristinare le impostazioni predefinite per la griglia corrente?"),
                   ui::vbQuestion | ui::vbYesNo)
        != ui::vbYes)
        return;
    d->gridSetting->ResetSetting();
    d->gridSetting->SaveSetting();
    d->Rebind();
    // setChecked does not emit triggered, so clearing the marks does not run the menu handlers.
    d->mnuGridFldSequence->setChecked(false);
    d->mnuGridFldSequenceTmp->setChecked(false);
}

// Shows the fields in recordset order for one binding by emptying the stored sequence meanwhile.
// The visibility flags still apply, and nothing is saved.
void ctlVyDataGrid::ShowFieldsAll()
{
    if (!d->fieldsGuard()) return;
    const QString kept = d->gridSetting->CustomSequence();
    try {
        d->gridSetting->setCustomSequence({});
        d->Rebind();
        d->gridSetting->setCustomSequence(kept);
    } catch (const com::ComError &e) {
        // The sequence must come back on failure too, or the next SaveSetting would store an empty
        // one.
        d->gridSetting->setCustomSequence(kept);
        showCommonError(e, {});
    }
}

void ctlVyDataGrid::ShowFieldsSelect() { d->SelectFieldSequence(false); }

bool ctlVyDataGrid::ShowSystemFields() const { return d->showSystemFields; }
void ctlVyDataGrid::setShowSystemFields(bool value)
{
    if (value == d->showSystemFields) return;
    d->showSystemFields = value;
    // Without a data source only the flag changes, and the next binding reads it.
    if (d->ds) {
        d->Rebind();
    }
}

bool ctlVyDataGrid::ShowInhibitedFields() const { return d->showInhibitedFields; }
void ctlVyDataGrid::setShowInhibitedFields(bool value)
{
    // An equal value returns early and spares a full rebuild of the columns.
    if (value == d->showInhibitedFields) return;
    d->showInhibitedFields = value;
    if (d->ds) {
        d->Rebind();
    }
}

} // namespace vy
