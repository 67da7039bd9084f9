#include "quorvik/ui/shell/commands/MainViewCommands.h"

#include "quorvik/ui/documents/frmArticoli.h"
#include "quorvik/ui/documents/frmSearch_Articoli.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"
#include "quorvik/ui/shell/commands/viewCommands_p.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "ui/data/DataGrid.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"

namespace quorvik {

using namespace Qt::StringLiterals;

MainViewCommands::MainViewCommands(ui::Form *window, MainFrame &frame, DataView &view)
    : m_window(window), m_frame(frame), m_view(view)
{
    const auto rowCommand = [this](void (ViewRowCommands::*command)()) {
        return [this, command] {
            ViewRowCommands commands(*this);
            (commands.*command)();
        };
    };
    frame.setCommand(u"dgView_DblClick"_s, rowCommand(&ViewRowCommands::dgView_DblClick));
    frame.setCommand(u"ViewEditData"_s, rowCommand(&ViewRowCommands::dgView_DblClick));
    frame.setCommand(u"mnuFileProperties"_s, rowCommand(&ViewRowCommands::mnuFileProperties_Click));
    frame.setCommand(u"EditCurrent_FatturaElettronica"_s, rowCommand(&ViewRowCommands::EditCurrent_FatturaElettronica));
    frame.setCommand(u"mnuFileNew"_s, rowCommand(&ViewRowCommands::mnuFileNew_Click));
    frame.setCommand(u"mnuFileDelete"_s, rowCommand(&ViewRowCommands::mnuFileDelete_Click));
    frame.setCommand(u"mnuDeleteAll"_s, rowCommand(&ViewRowCommands::mnuDeleteAll_Click));
    for (const QString &name : ViewRowCommands::NewDocumentMenus())
        frame.setCommand(name, [this, name] { rows().NewDocumentMenu_Click(name); });
    // What the new-document items queue runs on the next tick of the view's timer.
    for (const QString &name : ViewRowCommands::DocumentFunctions())
        view.setDeferredFunction(name, [this, name] { rows().RunDocumentFunction(name); });
    frame.setCommand(u"mnuViewWebBrowser"_s, [this] {
        if (!viewcommands::viewReady(*this)) {
            ui::Beep();
            return;
        }
        modZentoFormUtility::ShowDataInBrowser(viewDataSource(), m_window, QString());
    });
    // The article tools: the search window stays open beside the window;
    // after the quick add the view shows what was added.
    frame.setCommand(u"mnuFind_Articolo"_s, [this] { frmSearch_Articoli::Open(m_frame, m_view); });
    frame.setCommand(u"mnuNewArticolo"_s, [this] {
        frmArticoli quickAdd(m_window);
        quickAdd.Show(ui::vbModal, m_window);
        m_view.RefreshDetailView();
    });
    if (view.dgView)
        QObject::connect(view.dgView, &vy::ctlVyDataGrid::DblClick, window, [this] { rows().dgView_DblClick(); });
    connectEvents();
    connectGridCommands();
    connectSettingsCommands();
    connectWebCommands();
    connectPrintCommands();
    connectListCommands();
}

MainViewCommands::~MainViewCommands() = default;

QWidget *MainViewCommands::viewWindow() { return m_window; }
std::shared_ptr<clsDataSource> &MainViewCommands::viewDataSource() { return m_view.m_objCurDataSource; }
ui::DataGrid *MainViewCommands::viewGrid() { return m_view.dgView ? m_view.dgView->grid() : nullptr; }
QString MainViewCommands::selectedSectionKey() { return m_frame.selectedKey(); }
bool MainViewCommands::selectSectionNode(const QString &key) { return m_frame.SelectTreeNode(key); }
void MainViewCommands::rebuildView(const QString &sortOrder, bool noRefresh) { m_view.RefreshDetailView(sortOrder, noRefresh); }

void MainViewCommands::queueDeferredFunction(const QString &name) { m_view.QueueDeferredFunction(name); }

std::shared_ptr<itfDataConflict> MainViewCommands::viewConflictHandler()
{
    return conflictHandler ? conflictHandler() : nullptr;
}

} // namespace quorvik
