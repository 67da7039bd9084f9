#pragma once

// What the commands on the main window's view need of the window: the view's
// data source and grid, the section tree's selected key, the rebuild of the
// view and the deferred-function timer. The main window implements it; the
// commands keep no state of their own between calls.
//
//     class frmMain : public ui::Form, public quorvik::ViewCommandsHost { ... };
//     quorvik::ViewRowCommands(*this).ViewEditData(false);

#include <QString>

#include <memory>

class QWidget;
class clsDataSource;
class itfDataConflict;

namespace ui {
class DataGrid;
}

namespace quorvik {

class ViewCommandsHost {
public:
    virtual ~ViewCommandsHost();

    /// The main window: the parent of the forms and messages the commands show.
    virtual QWidget *viewWindow() = 0;
    /// The view's data source (none while no section is shown). A command
    /// that gets another data source back from a form stores it here.
    virtual std::shared_ptr<clsDataSource> &viewDataSource() = 0;
    /// The view's grid, bound to the data source's rows; null while the
    /// window has none.
    virtual ui::DataGrid *viewGrid() = 0;
    /// The key of the section tree's selected node, empty for none.
    virtual QString selectedSectionKey() = 0;
    /// Selects the tree node of `key`; true when it was not selected before.
    virtual bool selectSectionNode(const QString &key) = 0;
    /// Rebuilds the view of the selected section.
    virtual void rebuildView(const QString &sortOrder, bool noRefresh) = 0;
    /// Queues one function by name for the next tick of the window's timer.
    virtual void queueDeferredFunction(const QString &name) = 0;
    /// The window's answer to a copy that meets a row already in the
    /// backup archive.
    virtual std::shared_ptr<itfDataConflict> viewConflictHandler() = 0;
};

} // namespace quorvik
