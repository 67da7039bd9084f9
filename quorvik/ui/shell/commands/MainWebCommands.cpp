// The web menu's commands: the on-line service run on the rows shown, and
// the services' settings.

#include "quorvik/ui/shell/commands/MainViewCommands.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modServiziInLinea.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/web/frmOnLineServiceSetting.h"

#include "ui/runtime/Prompts.h"

namespace quorvik {

using namespace Qt::StringLiterals;

void MainViewCommands::connectWebCommands()
{
    m_frame.setCommand(u"mnuConfigWebDataExchange"_s, [this] {
        frmOnLineServiceSetting::instance().EditSetting(m_window, program().database, program().connection, QString());
    });
    m_frame.setCommand(u"mnuOnLineServiceStart"_s, [this] {
        if (!m_view.m_objCurDataSource) {
            ui::MsgBox(u"Selezionare prima i dati da elaborare con il Servizio in Line..."_s, ui::vbInformation);
            return;
        }
        const std::shared_ptr<clsDataSource> shown = m_view.m_objCurDataSource;
        QString serviceName;
        if (modServiziInLinea::RunOnLineService(m_window, *shown, nullptr, serviceName, QString(),
                                                com::Variant::missing(), false, nullptr, com::Variant::missing(),
                                                nullptr, 60, 5)) {
            ui::MsgBox(u"OPERAZIONE COMPLETATA.\r\rServizio: "_s + serviceName, ui::vbOKOnly);
        } else if (!serviceName.isEmpty()) {
            ui::MsgBox(u"OPERAZIONE ANNULLATA.\r\rServizio: "_s + serviceName
                           + u"\r\rNOTA: in caso di problemi verificare che il servizio o la connessione siano "
                             u"disponibili..."_s,
                       ui::vbOKOnly);
        }
    });
}

} // namespace quorvik
