#pragma once

// The commands on the rows of the main window's view, put on the window's
// menus, toolbar buttons and keys (through the frame's command names) and on
// the grid's double click. The window keeps the object while it lives.
//
//     m_commands = std::make_unique<quorvik::MainViewCommands>(this, *m_frame, *m_view);

#include "quorvik/ui/shell/commands/ViewCommandsHost.h"
#include "quorvik/ui/shell/commands/ViewRowCommands.h"

#include <QString>

namespace ui {
class Form;
}

namespace quorvik {

class DataView;
class MainFrame;

class MainViewCommands final : public ViewCommandsHost {
public:
    MainViewCommands(ui::Form *window, MainFrame &frame, DataView &view);
    ~MainViewCommands() override;

    ViewRowCommands rows() { return ViewRowCommands(*this); }

    // ViewCommandsHost
    QWidget *viewWindow() override;
    std::shared_ptr<clsDataSource> &viewDataSource() override;
    ui::DataGrid *viewGrid() override;
    QString selectedSectionKey() override;
    bool selectSectionNode(const QString &key) override;
    void rebuildView(const QString &sortOrder, bool noRefresh) override;
    void queueDeferredFunction(const QString &name) override;

private:
    ui::Form *m_window;
    MainFrame &m_frame;
    DataView &m_view;
};

} // namespace quorvik
