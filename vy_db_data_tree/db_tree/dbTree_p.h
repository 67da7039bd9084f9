#pragma once

// The tree control's state and the routines its files share: the face and
// persistence (VyDBTree.cpp), the table list and the tree's levels
// (dbTree_list.cpp), the resolution of data paths (dbTree_path.cpp) and the
// property grid (dbTree_grid.cpp).

#include "vy_db_data_tree/VyDBTree.h"

#include "ui/controls/TreeView.h"

#include <QString>

#include <memory>

class QLineEdit;
class clsDatabase;
class clsDefColumn;
class clsDefReference;
class clsTable;

namespace ui {
class ComboBox;
class CommandButton;
class ImageList;
class MenuItem;
class MSFlexGrid;
class OptionButton;
class PictureBox;
}

namespace vy {

/// The deliverable's name, the source of its errors.
QString dbTreeProductName();
/// The component error of a failed resolution: 80040000 hex + 500 from the
/// deliverable, with the detail as its description; nothing is asked.
[[noreturn]] void raiseTreeError(const QString &detail);
/// The description of a data type in the property grid; "(code)" for a
/// type it has none for.
QString GetDataTypeDescription(int32_t code);

class VyDBTree::Impl {
public:
    explicit Impl(VyDBTree *owner);

    // ---- VyDBTree.cpp: parts, layout, menu
    void createParts();
    void layOut();
    void RefreshMenuChecks();
    void viewModeMenu();
    void setupGridHeader();
    /// A table chosen in the list (by the user or by code).
    void cboTable_Click();

    // ---- dbTree_list.cpp: the table list and the tree's levels
    void FillTableList();
    void PopulateNode(const ui::NodePtr &node, const std::shared_ptr<clsTable> &table);
    void AddFieldNodes(const std::shared_ptr<clsTable> &table, const ui::NodePtr &node, bool systemMembers,
                       bool inherited, const QString &keyPrefix);
    void AddContainerAndChildNodes(const std::shared_ptr<clsTable> &table, const ui::NodePtr &node, bool inherited,
                                   const QString &keyPrefix);
    QString tableListText(const clsTable &table) const;
    void tvColumns_NodeClick(const ui::NodePtr &node);
    void tvColumns_DblClick();
    /// The table of the collection at a position from 1.
    std::shared_ptr<clsTable> tableAt(int position) const;

    // ---- dbTree_path.cpp
    void SelectDataPath(const QString &path);

    // ---- dbTree_grid.cpp
    void FillPropertyGrid();
    void AddPropertyRow(const QString &label, const QString &value);

    VyDBTree *q;

    ui::CommandButton *cmdViewMode = nullptr;
    ui::ComboBox *cboTable = nullptr;
    ui::TreeView *tvColumns = nullptr;
    ui::ImageList *imgTree = nullptr;
    ui::PictureBox *pnlPropertySelection = nullptr;
    QLineEdit *txtDataPath = nullptr;
    ui::OptionButton *optFieldProperties = nullptr;
    ui::OptionButton *optTableProperties = nullptr;
    ui::MSFlexGrid *grdProperties = nullptr;
    ui::MenuItem *mnuViewMode = nullptr;
    ui::MenuItem *mnuDescription = nullptr;
    ui::MenuItem *mnuPresentationName = nullptr;
    ui::MenuItem *mnuName = nullptr;
    ui::MenuItem *mnuHideSystemInfo = nullptr;
    ui::MenuItem *mnuHidePropriertiesInfo = nullptr;

    std::shared_ptr<clsDatabase> database;
    QString excludeTables;
    QString includeTables;
    int32_t infoType = itDescription;
    bool hideSystemInfo = false;
    bool hidePropertiesInfo = false;
    QString dataPath;
    std::shared_ptr<clsTable> rootTable;
    std::shared_ptr<clsTable> fieldTable;
    std::shared_ptr<clsDefReference> reference;
    std::shared_ptr<clsDefColumn> column;
    /// The header of the grid is set once, when the control is first shown.
    bool headerDone = false;
};

} // namespace vy
