#pragma once

// The data grid control: the rows of a data source in the forms runtime's
// bound grid, with the column layout kept per table and context.
//
//     auto *grid = new vy::ctlVyDataGrid(form);
//     grid->setKeepDataOpen(true);                 // opens closed data itself
//     grid->setContextName(QStringLiteral("Main_"));
//     grid->ManageDataSource(ds);                  // may hand back another object
//     connect(grid, &vy::ctlVyDataGrid::DblClick, form, [=] { ... });
//
// This is the first form of the control: binding, position, selection and
// the current cell work over the bound grid; the column layout and its grid
// setting come from the forms library, which registers its binding when it
// loads (the control library cannot link it). The totals area is not
// available yet: AddTotalElement raises error 113 of the control library.
//
// The grid follows the bound data source: when the data source reads its
// rows again the grid shows them again (opening closed data only with
// KeepDataOpen), and when it closes the grid shows no rows. The fields shown
// follow the setting's sequence; ShowFieldsAll, ShowFieldsReset and
// ShowFieldsSelect change them (the selection dialog is the forms
// library's).

#include "com/Variant.h"

#include <QFrame>
#include <QString>

#include <cstdint>
#include <memory>

class clsDataSource;

namespace kforms {
class clsGridSetting;
}
namespace ui {
class DataGrid;
class SelBookmarks;
}

namespace vy {

/// What the grid needs of the forms library: the grid settings of a table
/// and context, and the columns of a data source laid out by them.
class itfDataGridBinding {
public:
    virtual ~itfDataGridBinding() = default;
    /// The loaded setting of the data source's table under the context.
    virtual std::shared_ptr<kforms::clsGridSetting> NewGridSetting(clsDataSource &ds, const QString &context) = 0;
    /// Shows the data source's rows in the grid with the setting's layout;
    /// the object handed back is the one the grid then shows.
    virtual void BindGrid(std::shared_ptr<clsDataSource> &ds, ui::DataGrid *grid,
                          const std::shared_ptr<kforms::clsGridSetting> &setting) = 0;
    /// Stores the setting when it changed; never raises.
    virtual void SaveGridSetting(kforms::clsGridSetting &setting) = 0;
    /// As BindGrid, with every field whatever sequence the setting keeps.
    virtual void BindAllFields(std::shared_ptr<clsDataSource> &ds, ui::DataGrid *grid,
                               const std::shared_ptr<kforms::clsGridSetting> &setting) = 0;
    /// Forgets the setting's field sequence and widths, keeping the rest.
    virtual void ResetFields(kforms::clsGridSetting &setting) = 0;
    /// The field selection dialog over the data source's fields, from the
    /// setting's sequence; true when the user confirmed, the setting then
    /// holding the chosen sequence.
    virtual bool SelectFieldSequence(std::shared_ptr<clsDataSource> &ds, QWidget *parent,
                                     kforms::clsGridSetting &setting) = 0;
};
/// Made once by the forms library when it loads.
void setDataGridBinding(std::shared_ptr<itfDataGridBinding> binding);

class ctlVyDataGrid : public QFrame {
    Q_OBJECT
public:
    explicit ctlVyDataGrid(QWidget *parent = nullptr);
    ~ctlVyDataGrid() override;

    // ---- binding
    /// Stores the present grid setting when changed and drops it, then binds
    /// the grid to the data source and its events (none unbinds). A closed
    /// data source is opened only with KeepDataOpen. The object the binding
    /// hands back replaces the argument.
    void ManageDataSource(std::shared_ptr<clsDataSource> &p_objDS);
    std::shared_ptr<clsDataSource> DataSource() const;
    /// The context of the stored column layout (with the table's name); a
    /// bound data source is bound again under the new context.
    QString ContextName() const;
    void setContextName(const QString &value);
    /// The setting of the bound table and context, made on first request;
    /// none while no data source is bound.
    std::shared_ptr<kforms::clsGridSetting> GridSetting();
    /// The grid opens a closed data source itself when it reads its rows.
    bool KeepDataOpen() const;
    void setKeepDataOpen(bool value);
    /// Shows the bound data source's rows again.
    void Refresh();

    // ---- the fields shown (nothing while no data source is bound)
    /// Every field of the data source, whatever sequence the setting keeps
    /// (which stays for the next binding).
    void ShowFieldsAll();
    /// Forgets the setting's field sequence and column widths; the order,
    /// placement and split stay.
    void ShowFieldsReset();
    /// The field selection dialog; a confirmed choice becomes the setting's
    /// sequence and the grid shows it.
    void ShowFieldsSelect();

    // ---- position, selection, current cell
    /// The current row's bookmark; Null without rows.
    com::Variant Bookmark() const;
    void setBookmark(const com::Variant &value);
    ui::SelBookmarks &SelBookmarks() const;
    /// The first selected column; -1 without a column selection.
    int SelStartCol() const;
    /// The field of the current column; empty without one.
    QString CurSelFieldName() const;
    /// The current cell's text; empty without a current column.
    QString CurSelFieldValue() const;
    /// Non-zero while a cell is being edited.
    qintptr hwndGridEditor() const;
    /// Height of a row, the heading included, in twips.
    double RowHeight() const;

    /// The totals area: not available yet.
    void AddTotalElement(const QString &p_strName, const com::Variant &p_nValue, int16_t p_TotalType);

    /// The bound grid inside the control.
    ui::DataGrid *grid() const;

signals:
    void DblClick();
    void KeyDown(int &KeyCode, int Shift);
    void MouseDown(int Button, int Shift, double X, double Y);
    void OnHeadClick(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strFieldName, bool &p_blnManaged);
    void OnTotalizeField(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strFieldName,
                         com::Variant &p_nTotalValue);

protected:
    void focusInEvent(QFocusEvent *e) override;

private:
    /// Binds the grid to the data source's rows, with every field or the setting's.
    void bind(bool allFields);
    void rebind(bool allFields = false);
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vy
