// The web shop's lists browsed and rows deleted with what depends on them,
// and a web order turned into a customer order for a local customer, found
// by name or made from the web customer.

#include "quorvik/ui/shell/commands/WebShopCommands.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/documents/frmOrdiniClienti.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "database/clsDataLink.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

struct CatalogueList {
    const char *table, *fields, *order, *description, *code;
};

CatalogueList listOf(WebShopCommands::Catalogue what)
{
    switch (what) {
    case WebShopCommands::Catalogue::Departments: return {"Reparti", "*,Descrizione", "", "Descrizione", ""};
    case WebShopCommands::Catalogue::Sectors: return {"Settori", "*,Descrizione,Codice", "", "Descrizione", "Codice"};
    case WebShopCommands::Catalogue::Articles: return {"Articoli", "*,Codice,Descrizione", "", "Descrizione", "Codice"};
    case WebShopCommands::Catalogue::Orders: return {"Vendite", "*,DataVendita,Cliente", "DataVendita DESC", "Cliente", ""};
    }
    return {};
}

std::shared_ptr<clsDataSource> openList(clsDataLink &link, const CatalogueList &list)
{
    return link.GetDataSource(QString::fromUtf8(list.table), oqoComplete, false, {}, QString::fromUtf8(list.order), {},
                              0, QString::fromUtf8(list.fields), vybDefault, vybDefault, {}, true);
}

struct Deletion {
    const char *title, *before, *after, *caption, *progress;
};

Deletion deletionOf(WebShopCommands::Catalogue what)
{
    switch (what) {
    case WebShopCommands::Catalogue::Departments:
        return {"SELEZIONA IL REPARTO DA ELIMINARE", "Confermi l'eliminazione del Reparto [",
                "] e di tutti i settori e/o articoli correlati ?", "ELIMINAZIONE REPARTO E DATI CORRELATI",
                "Eliminazione del reparto in corso..."};
    case WebShopCommands::Catalogue::Sectors:
        return {"SELEZIONA IL SETTORE DA ELIMINARE", "Confermi l'eliminazione del Settore [",
                "] e di tutti gli articoli correlati ?", "ELIMINAZIONE SETTORE E DATI CORRELATI",
                "Eliminazione del settore in corso..."};
    default:
        return {"SELEZIONA L'ARTICOLO DA ELIMINARE", "Confermi l'eliminazione dell'Articolo [",
                "] e di tutte le movimentazioni correlate ?", "", "Eliminazione dell'articolo in corso..."};
    }
}

} // namespace

void WebShopCommands::browse(Catalogue what)
{
    runWebCommand(u"Accesso ai dati remoti..."_s, [&](std::shared_ptr<clsDataLink> &link) {
        const CatalogueList list = listOf(what);
        auto rows = openList(*link, list);
        QString keys;
        kforms::clsKestrelForm::Implicit()
            ->GetDataForm(rows, m_host.viewWindow(), keys)
            ->ShowRows(-1, -1, false, QString::fromUtf8(list.description), QString::fromUtf8(list.code), false, false,
                       false);
    });
}

void WebShopCommands::deleteOne(Catalogue what)
{
    runWebCommand(u"Accesso ai dati remoti..."_s, [&](std::shared_ptr<clsDataLink> &link) {
        const CatalogueList list = listOf(what);
        const Deletion texts = deletionOf(what);
        auto rows = openList(*link, list);
        QString keys;
        auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(rows, m_host.viewWindow(), keys);
        form->setShowRowsTitle(QString::fromUtf8(texts.title));
        const com::Variant chosen = form->ShowRows(-1, -1, true, QString::fromUtf8(list.description),
                                                   QString::fromUtf8(list.code), false, false, true);
        if (chosen.isNullish()) return;
        rows->MoveToRowOID(chosen);
        if (ui::MsgBox(QString::fromUtf8(texts.before) + rows->ColValueStr(u"Descrizione"_s)
                           + QString::fromUtf8(texts.after),
                       ui::vbExclamation | ui::vbYesNo | ui::vbDefaultButton2, QString::fromUtf8(texts.caption))
            != ui::vbYes)
            return;
        kforms::frmMessage::Default().ShowMsg(QString::fromUtf8(texts.progress), m_host.viewWindow());
        rows->DeleteRow(com::Variant::missing(), true, nullptr, true, true, false, false, false);
    });
}

void WebShopCommands::mnuImportWebOrder_Click()
{
    QWidget *window = m_host.viewWindow();
    runWebCommand(u"Accesso agli Ordini di Vendita su Web..."_s, [&](std::shared_ptr<clsDataLink> &link) {
        kforms::frmMessage &message = kforms::frmMessage::Default();
        auto orders = openList(*link, listOf(Catalogue::Orders));
        QString keys;
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()
                                        ->GetDataForm(orders, window, keys)
                                        ->ShowRows(-1, -1, true, u"Cliente"_s, {}, false, false, true);
        if (chosen.isNullish()) return;
        orders->MoveToRowOID(chosen);

        auto customers = modZentoFormUtility::GetTable(com::Variant(u"Clienti"_s))
                             ->GetDataSource(program().connection, oqoComplete);
        com::Variant customer = com::Variant::null();
        const QString webName = orders->ColValueStr(u"Cliente"_s);
        if (customers->FindQuery(customers->ColQueryString(u"RagioneSociale"_s, true, webName)) > 0) {
            customer = customers->RowOID();
        } else {
            com::Variant town = com::Variant();
            const QString townName = orders->ColValueStr(u"Città"_s);
            // A web order without a town leaves the customer's empty: no town without a name is made.
            if (orders->ColReferenceExist(u"Città"_s) && !townName.trimmed().isEmpty()) {
                auto towns = customers->GetDataSource(u"Comuni"_s, oqoComplete);
                if (towns->FindQuery(towns->ColQueryString(u"Descrizione"_s, true, townName)) <= 0) {
                    town = towns->AddRow({{u"Descrizione"_s, townName},
                                          {u"CAP"_s, orders->ColValue(u"CAP"_s)},
                                          {u"Provincia"_s, orders->ColValue(u"Provincia"_s)}});
                } else {
                    town = towns->RowOID();
                }
            }
            auto webCustomer = orders->GetReference(u"Cliente"_s);
            const auto web = [&](const char *column) { return webCustomer->ColValueStr(QString::fromUtf8(column)); };
            const int size = customers->ColField(u"Codice"_s)->DataSize();
            QString code = web("Codice");
            if (customers->FindQuery(customers->ColQueryString(u"Codice"_s, true, code)) > 0)
                code = code.left(std::max(0, size - 2)) + u"PX"_s;
            customers->NewRow({{u"Codice"_s, code},
                               {u"RagioneSociale"_s, web("Descrizione")},
                               {u"Indirizzo"_s, web("Indirizzo")},
                               {u"Città"_s, town},
                               {u"Telefono"_s, web("Telefono")},
                               {u"Cellulare"_s, web("Cellulare")},
                               {u"EMail"_s, web("EMail")},
                               {u"Fax"_s, web("Fax")},
                               {u"SitoInternet"_s, web("SitoInternet")},
                               {u"Note"_s, u"UTENTE WEB: "_s + web("Nome")}});
            // A blank code takes the web user's name, else the customer's; one already taken leaves none.
            const auto trimmedRight = [](QString s) {
                while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
                return s;
            };
            if (trimmedRight(customers->ColValueStr(u"Codice"_s)).isEmpty()) {
                const QString nameCode = web("Nome").trimmed().isEmpty() ? web("Descrizione") : web("Nome");
                customers->setColValue(u"Codice"_s, nameCode.left(size));
                if (customers->TestRowExistence(u"Codice"_s)) customers->setColValue(u"Codice"_s, com::Variant::null());
            }
            const QString company = customers->ColValueStr(u"RagioneSociale"_s);
            const auto editCustomer = [&](const QString &field) {
                QString none;
                return kforms::clsKestrelForm::Implicit()->GetDataForm(customers, window, none)->EditRow(true, field,
                                                                                                         false);
            };
            if (ui::MsgBox(u"< "_s + company + u" >\r"_s
                               + u"E' stato acquisito un nuovo Cliente, vuoi verificarne i dati per eventuali "
                                 u"modifiche ?"_s,
                           ui::vbQuestion | ui::vbYesNo)
                == ui::vbYes) {
                customer = editCustomer(QString());
            } else {
                QString column;
                const Kestrel_ErrorCode invalid = customers->ValidateRowValues(column, nullptr, {}, true);
                if (!column.isEmpty() || invalid != krxrNone) {
                    if (customers->RaiseConfirmation(oqmtGeneric,
                                                      u"Una o più informazioni del Cliente ["_s + company + u"]"_s
                                                          + u" risultano incomplete ("_s + column + u")...\r\r"_s
                                                          + u"Vuoi completarle ?\r\r"_s
                                                          + u"(Premere [No] per annullare l'importazione del Cliente)"_s,
                                                      false, true)) {
                        customer = editCustomer(column);
                    } else {
                        customers->CancelRow();
                    }
                } else {
                    customer = customers->UpdateRow();
                }
            }
        }
        customers->CloseData();
        message.Unload();

        if (m_host.selectSectionNode(u"OrdiniClienti"_s)) m_host.rebuildView(QString(), true);
        const com::Variant webOrder = orders->RowOID();
        frmOrdiniClienti::Add_Ordine(m_host.viewDataSource(), window, 0, customer, webOrder);
        orders->CloseData(false);
    });
}

} // namespace quorvik
