// The menu "&Griglia" of the main window and its button over the grid: every
// field, the user's field sequence, and back to the table's own fields and
// widths. The data panel follows the grid after each.

#include "quorvik/ui/shell/commands/MainViewCommands.h"

#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/commands/viewCommands_p.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "forms_common/clsGridSetting.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "com/ComError.h"
#include "ui/controls/Menus.h"
#include "ui/runtime/Prompts.h"

#include <QCursor>
#include <QMenu>
#include <QToolButton>

namespace quorvik {

using namespace Qt::StringLiterals;

void MainViewCommands::connectGridCommands()
{
    m_frame.setCommand(u"mnuGridCancel"_s, [this] { mnuGridCancel_Click(); });
    m_frame.setCommand(u"mnuGridFldAll"_s, [this] { mnuGridFldAll_Click(); });
    m_frame.setCommand(u"mnuGridFldSequence"_s, [this] { mnuGridFldSequence_Click(); });
    if (QToolButton *button = m_frame.cmdGridSetting())
        QObject::connect(button, &QToolButton::clicked, m_window, [this] { cmdGridSetting_Click(); });
}

void MainViewCommands::rebindPanel()
{
    m_view.completeSection();
    if (!m_view.DataPanel->isHidden()) m_view.DataPanel->setDataSource(m_view.m_objCurDataSource);
}

void MainViewCommands::mnuGridCancel_Click()
{
    if (m_view.dgView->isHidden() || !m_view.m_objCurDataSource) return;
    try {
        m_view.dgView->ShowFieldsReset();
        m_view.RefreshDetailView({}, false);
        rebindPanel();
        m_frame.menus().setChecked(u"mnuGridFldSequence"_s, false);
    } catch (const com::ComError &e) {
        viewcommands::showPendingError(e);
    }
}

void MainViewCommands::mnuGridFldAll_Click()
{
    if (!m_view.m_objCurDataSource) return;
    try {
        m_view.dgView->ShowFieldsAll();
        rebindPanel();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
}

void MainViewCommands::mnuGridFldSequence_Click()
{
    if (m_view.dgView->isHidden() || !m_view.m_objCurDataSource) return;
    try {
        m_view.dgView->ShowFieldsSelect();
        rebindPanel();
        const auto setting = m_view.dgView->GridSetting();
        m_frame.menus().setChecked(u"mnuGridFldSequence"_s, setting && !setting->CustomSequence().isEmpty());
    } catch (const com::ComError &e) {
        viewcommands::showPendingError(e);
    }
}

void MainViewCommands::cmdGridSetting_Click()
{
    if (QMenu *menu = m_frame.menus().menu(u"mnuGridSetting"_s)) ui::popupPresenter().popup(menu, QCursor::pos());
}

} // namespace quorvik
