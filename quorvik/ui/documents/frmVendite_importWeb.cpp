// A web shop's order copied into the open sale: its rows whose code is one
// of the shop's own articles as warehouse rows, the others as free rows
// with the web row's description, VAT and price. The web order is only
// read and is not recorded among the sale's sources: the note names it.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/WebOrderRows.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/modGlobal_webShop.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "database/clsDataLink.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

namespace quorvik {

using namespace salesform;

// Brings one web shop order into the open sale: the user chooses it from a list and picks its
// rows, and each row is added as one of the two row kinds. The chosen order is cloned out of the
// list, runRowKindPasses runs the import lambda for each row kind, and walkSourceRows calls the
// innermost lambda on the rows picked. The article list, the reference text and the picker's
// answer are set up before the passes and shared by them. The note is extended only after the
// passes, and an exception on the way skips that step.
void frmVendite::LoadFromWeb_Ordine()
{
    if (!m_objVendite) return;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    std::shared_ptr<clsDataSource> orders, order;
    // Closes the clone before the list it came from. Both are tested because an exit can come
    // before either is set.
    const auto closeOrders = [&] {
        if (order) order->CloseData();
        if (orders) orders->CloseData();
        ui::Screen::setMousePointer(ui::vbDefault);
    };
    try {
        message.ShowMsg(QStringLiteral("Accesso agli Ordini di Vendita su Web..."), this);
        const std::shared_ptr<clsDataLink> link = modGlobal::OpenWebDataLink();
        if (!link) {
            message.Unload();
            return;
        }
        orders = link->GetDataSource(QStringLiteral("Vendite"), oqoMissingParam, false, {},
                                     QStringLiteral("DataVendita DESC"), {}, 0, QStringLiteral("*,DataVendita,Cliente"));
        QString keys = m_objVendite->ColValueStr(QStringLiteral("Cliente.RagioneSociale"));
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()
                                        ->GetDataForm(orders, this, keys)
                                        ->ShowRows(-1, -1, true, QStringLiteral("Cliente"), {}, false, false, true);
        if (chosen.isNullish()) {
            message.Unload();
            closeOrders();
            return;
        }
        // The selection returns just an OID, so the list must stand on that row before
        // CloneCurrent copies the current one.
        orders->MoveToRowOID(chosen);
        order = orders->CloneCurrent();
        const com::Variant orderOID = order->RowOID();
        if (orderOID.isNullish()) {
            Refresh_Articoli();
            closeOrders();
            return;
        }
        order->setConfirmAllHierarchyModify(true);
        // Customer "Rossi" gives "Ord.Web Di [Rossi] Del " and the formatted date. The same text
        // goes on the rows and is searched for in the note below, so both uses must keep one
        // wording.
        const QString reference = QStringLiteral("Ord.Web Di [") + order->ColValueStr(QStringLiteral("Cliente"))
                                  + QStringLiteral("]") + QStringLiteral(" Del ")
                                  + order->FormattedColValue(QStringLiteral("DataVendita"));
        auto articles = m_objDettagliVendite->GetDataSource(QStringLiteral("Articoli"), oqoMissingParam);

        // The row picker is asked once, in the first pass that has rows; its
        // answer serves the other row kind's pass too (the web order has
        // one list of rows for both).
        int32_t answer = 0;
        // Kept outside the pass together with the answer: with answer 2 the second pass walks
        // these same OIDs.
        std::vector<com::Variant> picked;
        runRowKindPasses([&] {
            auto rows = order->GetReference(QStringLiteral("Articoli"));
            // An empty list is not a refusal: true lets the passes go on.
            if (!rows || rows->DataEmpty()) return true;
            message.ShowMsg(QStringLiteral("Importazione dati da Ordine di Vendita Web..."), this);
            order->MoveToRowOID(orderOID);
            m_objDettagliVendite->setConfirmAllHierarchyModify(true);
            rows->RowFirst();
            // Zero means not asked yet. An answer other than 2 or 3 makes walkSourceRows return
            // false and ends the passes, so a later pass finds a usable answer here.
            if (answer == 0) answer = pickSourceRows(rows, QStringLiteral("Selezione Dettagli da Ordine di Vendita Web"), picked);
            // Read once, so that the whole walk judges its rows by one kind.
            const bool free = m_liberoNoMagazzino;
            const bool taken = walkSourceRows(*rows, answer, picked, [&] {
                clsDataSource &web = *rows;
                const double q = web.ColValueNum(QStringLiteral("Quantità")).toDouble();
                if (q <= 0) return;
                // The search also places the article list on the match, whose RowOID the warehouse
                // row takes below.
                const bool found = articles->FindQuery(articles->ColQueryString(
                                       QStringLiteral("Codice"), true, web.ColValue(QStringLiteral("Codice")),
                                       omcMatchEqual, com::Variant::missing(), QStringLiteral("%")))
                                   > 0;
                // A code found among the articles is added in the warehouse pass and passed over
                // in the free one; a code not found, the other way round. If a single pass runs,
                // rows of the other kind are not added.
                if (free && !found)
                    documentform::AddWebFreeRow(this, *m_objDettagliVendite, web, QStringLiteral("QuantitàScarico"), q,
                                                reference, answer == 2);
                else if (!free && found)
                    m_objDettagliVendite->AddRow({{m_objDettagliVendite->Table()->ParentReferenceName(), articles->RowOID()},
                                                  {QStringLiteral("QuantitàScarico"), q},
                                                  {QStringLiteral("Riferimento"), reference}});
            });
            message.Unload();
            return taken;
        });
        message.Unload();
        // Even with no row taken the note names the order looked at.
        const QString note = txtNote->Text();
        // Importing the same order again leaves the note as it is, whatever the letter case.
        if (!note.contains(reference, Qt::CaseInsensitive))
            m_objVendite->setColValue(QStringLiteral("Note"), note + QStringLiteral(" - ") + reference);
        Refresh_Articoli();
        closeOrders();
    } catch (...) {
        modZentoFormUtility::ShowCaughtError(QStringLiteral("Impossibile importare da Ordine di Vendita Web"), {});
        message.Unload();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

} // namespace quorvik
