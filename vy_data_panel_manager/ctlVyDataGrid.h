#pragma once

// The data grid control: the rows of a data source in a bound grid, with a
// totals strip under it and a settings button over its top-left corner that
// opens the grid menu (every field, field sequences, totals on or off).
//
//     auto *grid = new vy::ctlVyDataGrid(form);
//     grid->setKeepDataOpen(true);                 // opens closed data itself
//     grid->setContextName(QStringLiteral("Main_"));
//     grid->ManageDataSource(ds);                  // bound when first shown
//     connect(grid, &vy::ctlVyDataGrid::OnTotalizeField, form, ..., Qt::DirectConnection);
//
// The grid follows its data source: a new recordset is shown again (closed
// data reopened only with KeepDataOpen), a filter, a deleted row or a
// written row restart a 750 ms countdown after which the totals are summed
// once. The extended grid shows every row's texts in a flex grid instead,
// loaded in one pass that Escape can stop. Column order and widths are kept per table and context in the forms
// library's configuration file (section "<table>_<context>"), the totals
// switch under "<context><table>".
//
// Events with arguments by reference are delivered by direct connection, in
// the order a host expects: OnHeadClick before the grid sorts (Managed
// stops it), OnTotalizeField for each totalled field (the host may correct
// the total, rename it and add elements with AddTotalElement).
//
// Errors: ManageDataSource raises what the binding raises (the old layout's
// save never fails it); the control's event handlers show their errors in
// message boxes; the forwarding members pass the grid's errors on.

#include "ui/runtime/UserControl.h"

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDataSource;
class itfProgress;

namespace kforms {
class clsGridSetting;
class itfKestrelForms;
}
namespace ui {
class Columns;
class DataGrid;
class MSFlexGrid;
class SelBookmarks;
}

namespace vy {

class ctlVyDataGrid : public ui::UserControl {
    Q_OBJECT
public:
    explicit ctlVyDataGrid(QWidget *parent = nullptr);
    ~ctlVyDataGrid() override;

    // ---- binding
    /// Saves the old layout when changed, then follows the data source (none
    /// unbinds); a shown control binds at once, else at its first showing.
    void ManageDataSource(std::shared_ptr<clsDataSource> &p_objDS);
    void ManageDataSourceEx(std::shared_ptr<clsDataSource> p_objDS);
    std::shared_ptr<clsDataSource> DataSource() const;
    /// The prefix of the per-table settings; a bound data source is bound again.
    QString ContextName() const;
    void setContextName(const QString &value);
    /// The layout of the bound table and context, made on first request;
    /// none while no data source is bound.
    std::shared_ptr<kforms::clsGridSetting> GridSetting();
    /// Replaces the layout; a shown control binds again with it.
    void setGridSetting(std::shared_ptr<kforms::clsGridSetting> value);
    /// The present layout object, none before the first binding.
    std::shared_ptr<kforms::clsGridSetting> GridSettings() const;
    /// Writes the layout when it changed (or always, forced).
    void SaveSettings(bool p_blnForce);
    /// Closed data are opened again when the data source reads its rows.
    bool KeepDataOpen() const;
    void setKeepDataOpen(bool value);

    // ---- the fields shown (nothing while no data source is bound)
    void ShowFieldsAll();
    void ShowFieldsReset();
    void ShowFieldsSelect();
    bool ShowSystemFields() const;
    void setShowSystemFields(bool value);
    bool ShowInhibitedFields() const;
    void setShowInhibitedFields(bool value);

    // ---- totals
    bool DisableTotalsView() const;
    void setDisableTotalsView(bool value);
    bool DisableTotalsMenu() const;
    void setDisableTotalsMenu(bool value);
    /// The rows shown as text in the extended grid, every row loaded at
    /// once; stored per table and context, off again at every binding.
    bool ShowExtendedGrid() const;
    void setShowExtendedGrid(bool value);
    /// The extended grid (row 0 headings, column 0 row marks, the OID last).
    ui::MSFlexGrid *ExtendedGrid() const;
    /// One more totals column after the totalled fields, until the next reset.
    void AddTotalElement(const QString &p_strName, const com::Variant &p_nValue, int16_t p_TotalType = krxdCurrency);
    // ---- related data of the current row, opened through the forms library
    /// The row list of the child table with that index (counted along the
    /// table's parents after its own).
    void ViewChildTable(int16_t nChildIndex);
    /// The rows that refer to the current row through that container reference.
    void ViewContainerRefTable(int16_t nContainerRefIndex);
    /// The row or rows the current row's reference with that index points to.
    void ViewReferencedTable(int16_t nReferenceIndex);
    /// Pops up the related-data menu at the mouse when it has entries.
    void PopUpMenuRowRelatedData();

    /// The totals strip (row 0 headings, row 1 values, column 0 the label).
    ui::MSFlexGrid *TotalsGrid() const;

    // ---- position, selection, current cell
    com::Variant SelectedOID() const;
    bool IsValidSelection() const;
    com::Variant Bookmark() const;
    void setBookmark(const com::Variant &value);
    ui::SelBookmarks &SelBookmarks() const;
    int SelStartCol() const;
    void setSelStartCol(int value);
    int SelEndCol() const;
    void setSelEndCol(int value);
    QString CurSelFieldName() const;
    QString CurSelFieldValue() const;
    qintptr hwndGridEditor() const;
    double RowHeight() const;
    int32_t ColCount() const;
    /// The field of column `p_nColIndex`, counted from 1.
    QString ColFieldName(int32_t p_nColIndex) const;
    ui::Columns &Columns() const;
    void SetFocusControl();

    // ---- behaviour and look
    bool Enabled() const;
    void setEnabled(bool value);
    bool DisableSelection() const;
    void setDisableSelection(bool value);
    bool ReadOnly() const;
    void setReadOnly(bool value);
    bool SelectionOnly() const;
    void setSelectionOnly(bool value);
    bool Border() const;
    void setBorder(bool value);
    bool AutoBoundManger() const;
    void setAutoBoundManger(bool value);
    QWidget *DataPanelManger() const;
    void setDataPanelManger(QWidget *manager);
    int32_t ForeColor() const;
    void setForeColor(int32_t value);
    int32_t BackColor() const;
    void setBackColor(int32_t value);
    QString FontNames() const;
    void setFontNames(const QString &value);
    QString CurFontName() const;
    float FontSizeSpin() const;
    void setFontSizeSpin(float value);
    /// The library's shared forms-library object (see KestrelForms.h).
    std::shared_ptr<kforms::itfKestrelForms> KestrelForms() const;
    void setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value);

    /// The progress sink of long operations: the stop button and the
    /// progress bar over the grid.
    std::shared_ptr<itfProgress> Progress();

    /// The bound grid inside the control.
    ui::DataGrid *DataGrid() const;
    ui::DataGrid *grid() const { return DataGrid(); }

    void ReadProperties(const ui::PropertyBag &bag) override;
    void WriteProperties(ui::PropertyBag &bag) const override;

signals:
    void Click();
    void DblClick();
    void KeyDown(int &KeyCode, int Shift);
    void KeyUp(int &KeyCode, int Shift);
    void KeyPress(int &KeyAscii);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void OnHeadClick(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strFieldName, bool &p_blnManaged);
    void OnTotalizeField(std::shared_ptr<clsDataSource> &p_objDS, QString &p_strFieldName,
                         com::Variant &p_nTotalValue);
    void OnSelChange();
    void OnRowColChange();
    void OnOrderChange();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

public:
    class Impl;

private:
    std::unique_ptr<Impl> d;
};

/// The panel manager of the form that holds `control`: the first of the
/// form's controls, in creation order, whose class name (without its
/// namespace) or name contains "VyDataPnlManager"; nullptr when none.
QWidget *FindDataPanelManager(const QWidget *control);

} // namespace vy
