#pragma once

// The section tree of the main window: its nodes by the feature options and
// the operator's access level, and the rebuild of the tree view from them.
// A node with a key is a section (the key is its one identifier); a node
// without one is a group or a folder.
//
//     quorvik::SectionTreeOptions options = quorvik::SectionTreeOptionsOfSession();
//     quorvik::SetTreeViewNodes(*frame.tvTreeView(), options);

#include <QString>
#include <QVector>

#include <functional>

namespace ui {
class TreeView;
}

namespace quorvik {

struct SectionTreeOptions {
    bool Use_Ordini = true;
    bool Use_NoMagazzino = true;
    bool Use_Agenti = false;
    bool Use_Valuta = false;
    bool Use_Zone = false;
    bool EnableGenericLabel = false;
    bool Use_AdvancedMigrationExport = false;
    /// The operator's access level is exactly the administrator's.
    bool administrator = false;
    /// The physical names of the logged-users and parameters system tables.
    QString loggedUsersTable;
    QString parametersTable;
    /// The description of a table of the open database (a node's text).
    std::function<QString(const QString &table)> description;
};

struct SectionRow {
    QString key;     ///< empty: a group or folder
    QString text;
    QString image;   ///< a key of the tree's image list
    int parent = -1; ///< index of the parent row; -1 for a group
    /// The personal tables' folder goes first under this row.
    bool personalTables = false;
};

/// The tree's nodes in the order of addition.
QVector<SectionRow> SectionTreeRows(const SectionTreeOptions &options);

/// The options and access level of the open session (program state and
/// database); descriptions through the open database's tables.
SectionTreeOptions SectionTreeOptionsOfSession();

/// Rebuilds `tree` from the rows (the personal tables of the open database
/// under "TABELLE"), keeping the selection by position; the first group is
/// expanded. A failure while adding a node ends the rebuild and is raised.
void SetTreeViewNodes(ui::TreeView &tree, const SectionTreeOptions &options);

} // namespace quorvik
