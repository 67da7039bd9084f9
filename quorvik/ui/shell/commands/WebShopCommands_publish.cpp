// The web shop commands' frame and the two that write articles: the copy of
// the selected articles and the availability update.

#include "quorvik/ui/shell/commands/WebShopCommands.h"

#include "quorvik/services/modGlobal_webShop.h"
#include "quorvik/services/web/WebShopPublisher.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "database/clsDataLink.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/runtime/Prompts.h"

#include "com/CaughtError.h"
#include "com/ComError.h"

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

const QString kMultipleSelection =
    u"N.B.: per effettuare selezioni multiple cliccare sul bordo tenendo premuti i tasti CTRL (per elementi sparsi) "
    u"oppure SHIFT (da elemento a elemento)"_s;
const QString kInternetNeeded = u"NOTA: Durante questa operazione è necessaria una connessione ad Internet."_s;

bool askToContinue(const QString &scope)
{
    return ui::MsgBox(u"< INFORMAZIONI >\r\r"_s + scope + u"\r\r"_s + kInternetNeeded + u"\r\rCONTINUARE ?"_s,
                      ui::vbQuestion | ui::vbYesNo)
           == ui::vbYes;
}

// A new web operator's row, offered for editing in the data form.
std::function<void(std::shared_ptr<clsDataSource> &)> operatorEditor(QWidget *window)
{
    return [window](std::shared_ptr<clsDataSource> &operators) {
        kforms::clsKestrelForm::Implicit()->GetDataForm(operators, window)->EditRow(true, {}, false);
    };
}

QString articleLabel(clsDataSource &ds)
{
    return u"[ "_s + ds.ColValueStr(u"Codice"_s) + u" - "_s + ds.ColValueStr(u"Descrizione"_s) + u" ] ..."_s;
}

} // namespace

void WebShopCommands::runWebCommand(const QString &firstText,
                                    const std::function<void(std::shared_ptr<clsDataLink> &)> &steps)
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    message.ShowMsg(firstText, m_host.viewWindow());
    try {
        std::shared_ptr<clsDataLink> link = modGlobal::OpenWebDataLink();
        if (link) steps(link);
    } catch (...) {
        // A failure of the link's own machinery (not only the program's
        // errors) would otherwise leave the message window up and end the
        // program from the event loop.
        com::Err().set(com::caughtError(u"WebShopCommands"_s));
        modZentoFormUtility::ShowError(QString(), QString());
    }
    message.Unload();
}

int WebShopCommands::selectionCount()
{
    const std::shared_ptr<clsDataSource> &ds = m_host.viewDataSource();
    ui::DataGrid *grid = m_host.viewGrid();
    if (!ds || ds->DataClosed() || !grid || ds->Table()->Name() != u"Articoli"_s) return 0;
    if (grid->selBookmarks().Count() == 0) {
        try {
            grid->selBookmarks().Add(grid->Bookmark());
        } catch (const com::ComError &) {
            // No current row: nothing is selected.
        }
    }
    return grid->selBookmarks().Count();
}

void WebShopCommands::showArticles()
{
    if (m_host.selectSectionNode(u"Articoli"_s)) m_host.rebuildView(QString(), false);
}

QString WebShopCommands::presentationName()
{
    const std::shared_ptr<clsDataSource> &ds = m_host.viewDataSource();
    return ds ? ds->Table()->PresentationName(false) : QString();
}

void WebShopCommands::mnuWebPub_Articoli_Click()
{
    const int count = selectionCount();
    if (count == 0) {
        ui::MsgBox(u"Devi selezionare gli articoli da pubblicare...\r\r"_s + kMultipleSelection, ui::vbInformation);
        showArticles();
        return;
    }
    const QString name = presentationName();
    if (!askToContinue(u"Verranno pubblicati i dati dei "_s + QString::number(count) + u" "_s + name
                       + u" selezionati..."_s))
        return;
    runWebCommand(u"Identificazione dei dati da aggiornare..."_s, [&](std::shared_ptr<clsDataLink> &link) {
        kforms::frmMessage &message = kforms::frmMessage::Default();
        web::WebShopPublisher publisher(link);
        message.ShowMsg(u"Pubblicazione di "_s + QString::number(count) + u" "_s + name + u" in corso..."_s,
                        m_host.viewWindow());
        publisher.openCatalogue(operatorEditor(m_host.viewWindow()));
        const bool previewsOnly =
            ui::MsgBox(u"Vuoi pubblicare solo le immagini di anteprima ?\r\r"
                       u"(premere [No] per pubblicare anche le immagini principali)"_s,
                       ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
            == ui::vbYes;
        message.StartProgress(count, true);
        std::shared_ptr<clsDataSource> local = m_host.viewDataSource();
        const std::vector<com::Variant> selected = m_host.viewGrid()->selBookmarks().items();
        bool interrupted = false;
        for (const com::Variant &bookmark : selected) {
            if (!message.Progress()) {
                interrupted = true;
                break;
            }
            local->setBookmark(bookmark);
            message.ShowMsg(u"Pubblicazione di "_s + articleLabel(*local), m_host.viewWindow());
            publisher.publish(*local, previewsOnly);
        }
        ui::MsgBox(interrupted ? u"OPERAZIONE INTERROTTA."_s : u"OPERAZIONE COMPLETATA."_s, ui::vbInformation);
    });
}

void WebShopCommands::mnuWebPub_Giacenze_Click()
{
    int count = selectionCount();
    const bool all = count == 0;
    if (all) {
        showArticles();
        if (ui::MsgBox(u"Non sono stati selezionati articoli, vuoi aggiornarli tutti ?\r\r"_s + kMultipleSelection,
                       ui::vbQuestion | ui::vbYesNo, u"AGGIORNAMENTO GIACENZE SU WEB"_s)
            != ui::vbYes)
            return;
    }
    const QString name = presentationName();
    if (!askToContinue(all ? u"Verranno aggiornate le giacenze di tutti gli "_s + name + u"..."_s
                           : u"Verranno aggiornate le giacenze dei "_s + QString::number(count) + u" "_s + name
                                 + u" selezionati..."_s))
        return;
    runWebCommand(u"Identificazione dei dati da aggiornare..."_s, [&](std::shared_ptr<clsDataLink> &link) {
        kforms::frmMessage &message = kforms::frmMessage::Default();
        QWidget *window = m_host.viewWindow();
        web::WebShopPublisher publisher(link);
        std::shared_ptr<clsDataSource> &webArticles = publisher.webArticles();
        if (all) count = webArticles->RowCount(false);
        message.ShowMsg(u"Aggiornamento di "_s + QString::number(count) + u" "_s + name + u" in corso..."_s, window);
        publisher.openCatalogue(operatorEditor(window));
        message.StartProgress(count, true);
        std::shared_ptr<clsDataSource> local = m_host.viewDataSource();
        const ui::SelBookmarks &selected = m_host.viewGrid()->selBookmarks();
        if (all) webArticles->RowFirst();
        bool interrupted = false;
        int notUpdated = 0;
        const QString choices = u"\r\r(No per ignorare, Annulla per interrompere)"_s;
        for (int step = 0; step < count; ++step) {
            if (!message.Progress()) {
                interrupted = true;
                break;
            }
            bool found = false;
            if (all) {
                const QString code = webArticles->ColValueStr(u"Codice"_s);
                found = local->FindRow(local->ColQueryString(u"Codice"_s, true, code), true);
                if (!found) {
                    const auto answer = ui::MsgBox(u"L'articolo non è presente nell'archivio locale: \r\r["_s + code
                                                       + u"]\r"_s + webArticles->ColValueStr(u"Descrizione"_s)
                                                       + u"\r\rVuoi disabilitarlo su Web ?"_s + choices,
                                                   ui::vbQuestion | ui::vbYesNoCancel | ui::vbDefaultButton2,
                                                   u"ATTENZIONE"_s);
                    if (answer == ui::vbCancel) break;
                    if (answer == ui::vbYes) {
                        webArticles->setColValue(u"TipoAttivazione"_s, int32_t(9));
                        webArticles->UpdateRow();
                    }
                }
            } else {
                // The grid stays usable while the shop is reached: a row
                // clicked off meanwhile leaves fewer bookmarks than counted,
                // and the selection's own Item raises 9 past its end.
                local->setBookmark(selected.Item(step));
                found = publisher.findArticle(local->ColValueStr(u"Codice"_s));
                if (!found) {
                    const auto answer = ui::MsgBox(u"L'articolo non è presente nell'archivio remoto: \r\r["_s
                                                       + local->ColValueStr(u"Codice"_s) + u"]\r"_s
                                                       + local->ColValueStr(u"Descrizione"_s)
                                                       + u"\r\rVuoi copiarlo su Web ?"_s + choices,
                                                   ui::vbQuestion | ui::vbYesNoCancel | ui::vbDefaultButton2,
                                                   u"ATTENZIONE"_s);
                    if (answer == ui::vbCancel) break;
                    if (answer == ui::vbYes) {
                        message.ShowMsg(u"Copia di "_s + articleLabel(*local), window);
                        const com::Variant sector = publisher.webSectorFor(*local);
                        webArticles->NewRow();
                        publisher.FillWebArticle(*local, publisher.operatorOID(), sector, false);
                        found = true;
                    }
                }
            }
            if (found) {
                message.ShowMsg(u"Aggiornamento di "_s + articleLabel(*local), window);
                webArticles->setColValue(u"Disponibilità"_s, local->ColValueNum(u"Quantità"_s));
                webArticles->UpdateRow();
            } else {
                message.ShowMsg(u"Controlli in corso..."_s, window);
                ++notUpdated;
            }
            if (all) webArticles->RowNext();
        }
        QString said = interrupted ? u"OPERAZIONE INTERROTTA."_s : u"OPERAZIONE COMPLETATA."_s;
        if (!interrupted && notUpdated > 0)
            said += u"\r\rNOTA: "_s + QString::number(notUpdated) + u" "_s + local->ObjectName()
                    + u" non sono stati aggiornati..."_s;
        ui::MsgBox(said, ui::vbInformation);
    });
}

} // namespace quorvik
