#pragma once

// The main window's frame: the toolbar, the title strip, the section tree
// with its splitter, the place of the data view's controls (search bar, grid,
// data panel) with the grid/panel splitter, the section buttons and the
// status bar, all placed in twips by one layout. The main window owns one
// frame; the data view and the commands reach the controls through it.
//
//     auto *frame = new quorvik::MainFrame(window);  // with its own menu bar
//     frame->setDataControls(search, grid, panel);  // the data view's widgets
//     frame->onRefreshDetailView = [&](const QString &order, bool noRefresh) { ... };
//     frame->ArrangeMainWindow(3500, 0);
//
// Control names (objectName) are those the program's code uses: tbToolBar,
// picTitles, lblTitle (a control array: 0 and 1), cmdHideTree, cmdDateSel, tvTreeView,
// imgSplitter, picSplitter, cmdGridSetting, imgSplitterV, picSplitterV,
// sbStatusBar, acmdSectionItem1.. ; the data controls keep their own.

#include "ui/controls/TreeView.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace ui {
class Form;
class ImageList;
class StatusBar;
class Toolbar;
} // namespace ui

namespace quorvik {

class MainMenus;

class MainFrame final : public QObject {
    Q_OBJECT
public:
    /// Builds the frame's controls inside `window`, under a menu bar of its own.
    explicit MainFrame(ui::Form *window);
    ~MainFrame() override;

    ui::Form *window() const;

    // --- the controls ------------------------------------------------------------
    ui::Toolbar *tbToolBar() const;
    ui::StatusBar *sbStatusBar() const;
    ui::TreeView *tvTreeView() const;
    /// The tree's and the toolbar's pictures (keys as the tree nodes name them).
    ui::ImageList *imlTreeView() const;
    ui::ImageList *imlToolbarIcons() const;
    QWidget *picTitles() const;
    /// 0: " Sezione Dati:" over the tree; 1: the caption of the view.
    QLabel *lblTitle(int index) const;
    QPushButton *cmdHideTree() const;
    /// "3" while the tree is shown, "4" while it is hidden.
    QString hideTreeCaption() const;
    /// The period button (hidden until the data view shows it).
    QPushButton *cmdDateSel() const;
    QToolButton *cmdGridSetting() const;
    QWidget *imgSplitter() const;
    QWidget *picSplitter() const;
    /// Visible exactly while the section shown has a data panel.
    QWidget *imgSplitterV() const;
    QWidget *picSplitterV() const;
    /// The area right of the tree splitter, where the data view's controls
    /// and the section buttons sit (the parent to give them).
    QWidget *dataArea() const;
    /// The section buttons shown now (element 1 the title), in order.
    QList<QPushButton *> acmdSectionItem() const;
    /// The frame's menus (names, commands).
    MainMenus &menus() const;

    /// What a command of that name does from now on: a menu item's command
    /// (see MainMenus), or one the toolbar and keys call by name
    /// ("ToggleActiveSchedule", "RunElectronicEnvoiceCycle", "dgView_DblClick",
    /// "ViewEditData").
    void setCommand(const QString &name, std::function<void()> command);
    /// Runs it: false when there is none (or the menu item is disabled).
    bool runCommand(const QString &name);

    /// The data view's controls, placed by the layout: the search bar over
    /// the grid, the grid, the data panel below the grid. Any may be null
    /// (its step is skipped); they are reparented to the data area. The
    /// search bar counts as shown while visible, the panel is shown and
    /// hidden by the layout.
    void setDataControls(QWidget *shortSearch, QWidget *dgView, QWidget *dataPanel);
    QWidget *ShortSearch() const;
    QWidget *dgView() const;
    QWidget *DataPanel() const;

    // --- layout --------------------------------------------------------------------
    /// Lays the window out: `treePosition` 0 hides the tree, -1 shows it at
    /// the remembered place, another value is the tree splitter's left;
    /// `split` the top of the grid/panel splitter (0 or less closes the panel).
    void ArrangeMainWindow(double treePosition, double split);
    /// As on a resize: the splitters where they stand.
    void Rearrange();
    /// Shows or hides the toolbar / status bar and lays the window out.
    void setToolbarVisible(bool visible);
    void setStatusBarVisible(bool visible);
    /// The tree splitter's left and the grid/panel splitter's top, in twips.
    double treeSplitterLeft() const;
    /// Puts the tree splitter at `twips` for the next layout (the stored
    /// place at start).
    void setTreeSplitterLeft(double twips);
    double panelSplitterTop() const;
    /// Called with the grid/panel split when a splitter is dropped (the
    /// grid keeps it per table).
    std::function<void(double split)> onPanelSplitDropped;

    // --- the section tree ----------------------------------------------------------
    /// Asked for a new data view (sort order, no-refresh flag).
    std::function<void(const QString &sortOrder, bool noRefresh)> onRefreshDetailView;
    /// The tree's node click: selects `node` and asks for its data unless it
    /// is the node shown last.
    void NodeClick(const ui::NodePtr &node);
    /// The node whose data was asked for last (null at start).
    ui::NodePtr shownNode() const;
    /// The data view asked for the selected node's data: that node is the
    /// one shown, whichever road selected it.
    void NoteSelectedNodeShown();
    /// Selects the node of `key`: false when it was selected already or the
    /// tree has no such key.
    bool SelectTreeNode(const QString &key);
    /// The selected node's key; empty for a group or no selection.
    QString selectedKey() const;

    // --- the section buttons -------------------------------------------------------
    /// Rebuilds the buttons of the selected group (none for a section).
    void ShowSectionItems();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Controls;
    std::unique_ptr<Controls> d;
    void applyLayout(double treePosition, double split);
    void sectionItemClicked(QPushButton *button);
};

} // namespace quorvik
