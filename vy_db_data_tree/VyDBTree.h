#pragma once

// The database structure tree: a list of the database's tables and, for the
// table chosen, a tree of its columns, references, containers and children
// that the user walks level by level to choose a data path, with the chosen
// path in a box and the definition of the chosen field or table in a grid.
//
//     auto *tree = new vy::VyDBTree(form);          // or a design row of vy::kind::VyDBTree
//     tree->setInfoTypeSelection(vy::itInternalName);
//     tree->setHideSystemInfo(true);
//     connect(tree, &vy::VyDBTree::OnDblClick, form, [=](const QString &path) { use(path); });
//     tree->setDatabase(db);                         // fills the table list
//     tree->setDataPath(QStringLiteral("Vendite.Cliente.Città.Nazione"));
//     tree->SelectedColumn();                        // null: the path ends at a reference
//
// How a control is written; every control of the system copies this one:
// - The constituent controls are a design table (ui::buildControls) in the
//   control's .cpp, under their design names; the code reaches them as
//   members found by name.
// - The public members keep the names of the control's interface, in its
//   order; a property set in code tells the host through PropertyChanged
//   under its property-bag name. Events are signals; an argument the handler
//   may replace is a reference, delivered by direct connection.
// - State lives in a private Impl, split by topic over the files of the
//   control's folder (db_tree/); a layout the design gives in twips is a
//   pure function (VyDBTreeLayout.h) tested without widgets.
// - Its late-bound face (VyDBTreeObject.h) is what CreateObject makes.
// - Its tests place it on a form over a real archive on both engines, click
//   it as a person would and save a picture of it.
//
// Every level of the tree is built from the definition objects the first
// time a path passes through it, never before; a node's key is its data
// path ("Vendite.Cliente", a container step in two elements
// "Clienti.Documenti.Cliente"). The tree only reads the schema: it holds
// references to the library's objects and changes none.
//
// Errors: setDataPath raises the component error 80040000 hex + 500 from
// "VyDBDataTree" with "Errore in impostazione del percorso dati (" + the
// cause + ")" when the path names no table or the library fails on the way;
// a path element that has no node is a message, not an error, and leaves
// the selection as far as it got. setDatabase, setInfoTypeSelection and
// setHideSystemInfo pass on what rebuilding the table list raises. The
// control's own handlers (a click, a table chosen) show their errors.

#include "ui/runtime/UserControl.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDatabase;
class clsDefColumn;
class clsDefReference;
class clsTable;

namespace vy {

/// Which text names tables and members in the list and the tree. Any other
/// number is kept and read as the internal names (containers: descriptions).
enum InfoTypeEnum : int32_t {
    itDescription = 0,       ///< tables by description, members by presentation name
    itPresentatioName = 1,   ///< presentation names throughout
    itInternalName = 2,      ///< object names of tables, names of members
};

class VyDBTree final : public ui::UserControl {
    Q_OBJECT
public:
    explicit VyDBTree(QWidget *parent = nullptr);
    ~VyDBTree() override;

    /// Whether the table of that object name belongs in the table list: named
    /// in the include list (when not empty), else not named in the exclude
    /// list (when not empty), else viewable or system information shown.
    /// Lists are comma-separated and compared without regard to case, blanks
    /// included. With both lists empty an unknown name raises the table
    /// collection's error.
    bool TableIncluded(const QString &p_strTableName) const;
    /// The lists count from the next rebuild of the table list.
    QString ExcludeTables() const;
    void setExcludeTables(const QString &p_strNameList);
    QString IncludeTables() const;
    void setIncludeTables(const QString &p_strNameList);
    /// The path resolved last; a path past a column is cut at the column.
    QString DataPath() const;
    /// Resolves the path, choosing its table in the list and building the
    /// levels it passes, and selects its last node.
    void setDataPath(const QString &vNewValue);
    /// Object name of the table chosen in the list; empty when none is.
    QString TableName() const;
    /// Chooses the list entry of that table (letters' case ignored); another
    /// table than the chosen one empties the tree and raises OnClickTable and
    /// OnSelectTable; a name not listed changes nothing.
    void setTableName(const QString &vNewValue);
    std::shared_ptr<clsDatabase> Database() const;
    /// Rebuilds the table list (and resolves a path set before).
    void setDatabase(const std::shared_ptr<clsDatabase> &value);
    int32_t InfoTypeSelection() const;
    void setInfoTypeSelection(int32_t value);
    bool HideSystemInfo() const;
    void setHideSystemInfo(bool value);
    bool HidePropertiesInfo() const;
    void setHidePropertiesInfo(bool value);
    bool IsColumnSelected() const;
    /// A reference is selected and no column.
    bool IsReferenceSelected() const;
    std::shared_ptr<clsDefReference> SelectedReference() const;
    std::shared_ptr<clsDefColumn> SelectedColumn() const;
    /// The table owning the selected member, or the container or child table
    /// passed through last.
    std::shared_ptr<clsTable> SelectedFieldTable() const;
    /// The table of the path's first element.
    std::shared_ptr<clsTable> SelectedRootTable() const;

    void InitProperties() override;
    /// "DataPath", "IncludeTables", "ExcludeTables", "InfoTypeSelection"
    /// (default 1), "HideSystemInfo" and "HidePropertiesInfo" (True, Vero, 1
    /// ... read as true); stores them only.
    void ReadProperties(const ui::PropertyBag &bag) override;
    /// The six values, every time, the switches as 1 or 0.
    void WriteProperties(ui::PropertyBag &bag) const override;

signals:
    /// A node was clicked, before the click is handled.
    void OnClick(const QString &p_strDataPath);
    /// The tree was double-clicked on its selected node.
    void OnDblClick(const QString &p_strDataPath);
    /// A table was chosen in the list, before its tree is built.
    void OnClickTable(const QString &p_strTableName);
    /// The tree of the chosen table is built; the argument is the control's own.
    void OnSelectTable(std::shared_ptr<clsTable> &p_objRootTable);
    /// A node click was handled and the grid refreshed; the arguments are the
    /// control's own selection, which a handler may replace.
    void OnSelectField(std::shared_ptr<clsTable> &p_objRootTable, std::shared_ptr<clsTable> &p_objFieldTable,
                       std::shared_ptr<clsDefReference> &p_objReference, std::shared_ptr<clsDefColumn> &p_objField);

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

public:
    class Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace vy
