// The web menu's commands: the web shop's publishing, lists and order
// import, the on-line service run on the rows shown, and the services'
// settings.

#include "quorvik/ui/shell/commands/MainViewCommands.h"
#include "quorvik/ui/shell/commands/WebShopCommands.h"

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
    using Catalogue = WebShopCommands::Catalogue;
    const auto shop = [this](std::function<void(WebShopCommands &)> command) {
        return [this, command = std::move(command)] {
            WebShopCommands commands(*this);
            command(commands);
        };
    };
    m_frame.setCommand(u"mnuWebPub_Articoli"_s, shop([](WebShopCommands &c) { c.mnuWebPub_Articoli_Click(); }));
    m_frame.setCommand(u"mnuWebPub_Giacenze"_s, shop([](WebShopCommands &c) { c.mnuWebPub_Giacenze_Click(); }));
    const std::pair<const char16_t *, Catalogue> lists[] = {{u"Reparti", Catalogue::Departments},
                                                            {u"Settori", Catalogue::Sectors},
                                                            {u"Articoli", Catalogue::Articles}};
    for (const auto &[name, what] : lists) {
        m_frame.setCommand(u"mnuWebMan_"_s + QString::fromUtf16(name), shop([what](WebShopCommands &c) { c.browse(what); }));
    }
    m_frame.setCommand(u"mnuWebDel_Reparto"_s, shop([](WebShopCommands &c) { c.deleteOne(Catalogue::Departments); }));
    m_frame.setCommand(u"mnuWebDel_Settore"_s, shop([](WebShopCommands &c) { c.deleteOne(Catalogue::Sectors); }));
    m_frame.setCommand(u"mnuWebDel_Articolo"_s, shop([](WebShopCommands &c) { c.deleteOne(Catalogue::Articles); }));
    m_frame.setCommand(u"mnuWebPub_Ordini"_s, shop([](WebShopCommands &c) { c.browse(Catalogue::Orders); }));
    m_frame.setCommand(u"mnuImportWebOrder"_s, shop([](WebShopCommands &c) { c.mnuImportWebOrder_Click(); }));
    m_frame.setCommand(u"mnuWebImp_Ordine"_s, shop([](WebShopCommands &c) { c.mnuImportWebOrder_Click(); }));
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
