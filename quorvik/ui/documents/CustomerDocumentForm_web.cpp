// Rows brought into the open document from other documents, inside its
// transaction: the row picker's answer and the progress shared by every
// import, and the import of an order of the web shop (its rows matched to
// the shop's articles by code; the others as free rows).

#include "quorvik/ui/documents/CustomerDocumentForm.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/WebOrderRows.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modGlobal_webShop.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "database/clsDataLink.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

namespace quorvik {

// Returns true once rows were handed to `import`, false when the picker gives another answer than
// 2 or 3. A kept answer of 0 means the question was not put yet. A caller that walks the rows
// twice passes the same `remembered` and `answerKept` both times: if the first pass stores answer
// 2 with two OIDs, the second finds 2, skips the picker and walks the same two rows.
bool CustomerDocumentForm::importChosenRows(std::shared_ptr<clsDataSource> &rows, const QString &title,
                                            const std::function<void(bool chosen)> &import,
                                            std::vector<com::Variant> *remembered, int32_t *answerKept)
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    std::vector<com::Variant> oids;
    int32_t answer = answerKept ? *answerKept : 0;
    if (answer == 0) {
        QWidget *parent = this;
        bool all = false;
        QString caption = title;
        answer = frmSelect_Righe::ShowQuestion(parent, rows, oids, all, caption);
        if (answerKept) *answerKept = answer;
        if (remembered) *remembered = oids;
    } else if (remembered) {
        oids = *remembered;
    }
    if (answer == 2) {
        // The bar's length is the number of `import` calls, so a callback has to step it once per
        // call, also for a row it then leaves out.
        message.StartProgress(int32_t(oids.size()), true);
        for (const com::Variant &oid : oids) {
            // The callback gets no row, only the flag: it reads the row `rows` stands on, so the
            // move has to come first.
            rows->MoveToRowOID(oid);
            import(true);
        }
        return true;
    }
    // Answer 3 takes every row, in the data source's own order. With no rows RowFirst gives false,
    // the loop does not run and the import still counts as answered.
    if (answer == 3) {
        message.StartProgress(rows->RowCount(true), true);
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) import(false);
        return true;
    }
    return false;
}

// Steps the bar by one. The callbacks return nothing that could stop importChosenRows, so a
// refused step leaves its loop by raising, up to the handler of the import that started it.
void CustomerDocumentForm::advanceImport(clsDataSource &rows)
{
    if (!kforms::frmMessage::Default().Progress()) rows.RaiseException(QStringLiteral("Operazione annullata"));
}

// Runs `importClass` once, or, with Use_NoMagazzino on, once for each row class. Started on
// warehouse rows it goes: import, toggle to free, import, toggle back, true. The loop ends because
// the second toggle brings m_liberoNoMagazzino back to `startedFree`. A false from the import ends
// it at once, with the class left as that pass had it.
bool CustomerDocumentForm::eachRowClass(const std::function<bool()> &importClass)
{
    const bool startedFree = m_liberoNoMagazzino;
    for (;;) {
        if (!importClass()) return false;
        if (!program().options.Use_NoMagazzino) return true;
        Toggle_ClassType();
        if (m_liberoNoMagazzino == startedFree) return true;
    }
}

// Without an OID the person picks the order from a list; with one the order is looked up directly.
// Both ways leave `order` standing on the row to import, and the rest is common to them.
void CustomerDocumentForm::LoadFromWeb_Ordine(const com::Variant &webOrderOID)
{
    if (!m_objDocumento) return;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    const QString quantityColumn = traits().quantityColumn;
    try {
        message.ShowMsg(QStringLiteral("Accesso agli Ordini di Vendita su Web..."), this);
        const std::shared_ptr<clsDataLink> link = modGlobal::OpenWebDataLink();
        if (!link) {
            message.Unload();
            return;
        }
        auto orders = link->GetDataSource(QStringLiteral("Vendite"), oqoMissingParam, false, {},
                                          QStringLiteral("DataVendita DESC"), {}, 0,
                                          QStringLiteral("*,DataVendita,Cliente"));
        // `order` may be a clone or `orders` itself, and may be null when none was chosen: the
        // test keeps the same data source from being closed twice.
        const auto closeAll = [&](const std::shared_ptr<clsDataSource> &order) {
            if (order && order != orders) order->CloseData();
            orders->CloseData();
            ui::Screen::setMousePointer(ui::vbDefault);
        };
        std::shared_ptr<clsDataSource> order;
        if (modOSWinUtil::IsMissingValue(webOrderOID) || webOrderOID.isNullish()) {
            QString keys = m_objDocumento->ColValueStr(QStringLiteral("Cliente.RagioneSociale"));
            const com::Variant chosen = kforms::clsKestrelForm::Implicit()
                                            ->GetDataForm(orders, this, keys)
                                            ->ShowRows(-1, -1, true, QStringLiteral("Cliente"), {}, false, false, true);
            if (chosen.isNullish()) {
                message.Unload();
                closeAll(nullptr);
                return;
            }
            // CloneCurrent takes the row the list stands on, so the move to the chosen one comes
            // before it.
            orders->MoveToRowOID(chosen);
            order = orders->CloneCurrent();
        } else {
            if (orders->FindQuery(orders->RowOIDQueryString(true, webOrderOID, omcMatchEqual)) <= 0) {
                message.Unload();
                ui::MsgBox(QStringLiteral("Ordine su Web con OID = [") + webOrderOID.toString()
                               + QStringLiteral("] non identificato!"),
                           ui::vbOKOnly);
                closeAll(nullptr);
                return;
            }
            order = orders;
        }
        // Kept apart from the data source because each pass below moves `order` back to this row.
        const com::Variant orderOID = order->RowOID();
        bool cancelled = false;
        if (!orderOID.isNullish()) {
            order->setConfirmAllHierarchyModify(true);
            const QString reference = QStringLiteral("Ord.Web Di [") + order->ColValueStr(QStringLiteral("Cliente"))
                                      + QStringLiteral("]") + QStringLiteral(" Del ")
                                      + order->FormattedColValue(QStringLiteral("DataVendita"));
            auto warehouse = m_objDettagli->GetDataSource(QStringLiteral("Articoli"), oqoMissingParam);

            // These outlive the lambda on purpose: the pass for the second row class finds the
            // first one's answer and chosen rows here, and the person is asked once.
            int32_t answer = 0;
            std::vector<com::Variant> oids;
            // The lambda gives false only for a picker left without an answer. An order with no
            // rows gives true, so it is not taken for a cancel and its reference still goes into
            // the note.
            cancelled = !eachRowClass([&] {
                auto rows = order->GetReference(QStringLiteral("Articoli"));
                if (rows && !rows->DataEmpty()) {
                    message.ShowMsg(QStringLiteral("Importazione dati da Ordine di Vendita Web..."), this);
                    // The progress bar lets the window's events through at every row: the
                    // rows grid, bound, would draw itself again for each row added. The
                    // import ends by binding the grids again.
                    dgDettagli->setDataSource(nullptr);
                    order->MoveToRowOID(orderOID);
                    m_objDettagli->setConfirmAllHierarchyModify(true);
                    rows->RowFirst();
                    // Read anew in each pass, since eachRowClass toggles the class between them.
                    const bool free = m_liberoNoMagazzino;
                    const auto importRow = [&](bool chosenRows) {
                        clsDataSource &web = *rows;
                        const double q = web.ColValueNum(QStringLiteral("Quantità")).toDouble();
                        advanceImport(web);
                        // Tested after the progress step, so that a row with a zero or negative
                        // quantity still counts on the bar.
                        if (q <= 0) return;
                        const bool found =
                            warehouse->FindQuery(warehouse->ColQueryString(QStringLiteral("Codice"), true,
                                                                           web.ColValue(QStringLiteral("Codice")),
                                                                           omcMatchEqual))
                            > 0;
                        // Each pass takes its own share of the same rows. With code A1 among the
                        // articles and Z9 not, the warehouse pass adds A1 and passes over Z9, and
                        // the free pass does the reverse, so no row goes in twice.
                        if (free && !found) {
                            documentform::AddWebFreeRow(this, *m_objDettagli, web, quantityColumn, q, reference,
                                                        chosenRows);
                        } else if (!free && found) {
                            // `warehouse` still stands on the article FindQuery has just found;
                            // its OID links the new row to it.
                            m_objDettagli->AddRow({{m_objDettagli->Table()->ParentReferenceName(), warehouse->RowOID()},
                                                   {quantityColumn, q},
                                                   {QStringLiteral("Riferimento"), reference}});
                        }
                    };
                    const bool answered = importChosenRows(
                        rows, QStringLiteral("Selezione Dettagli da Ordine di Vendita Web"), importRow, &oids, &answer);
                    message.Unload();
                    if (!answered) return false;
                }
                return true;
            });
            message.Unload();
            if (!cancelled) {
                try {
                    const QString note = m_objDocumento->ColValueStr(QStringLiteral("Note"));
                    // Importing the same order again finds its reference already there and leaves
                    // the note alone.
                    if (!note.contains(reference))
                        m_objDocumento->setColValue(QStringLiteral("Note"), note + QStringLiteral(" - ") + reference);
                } catch (const com::ComError &) {
                    // The rows are in; the note's reference is only a reminder.
                }
            }
        }
        // Reached after a cancel too: the rows grid may have been unbound by then and has to be
        // shown again.
        Refresh_Articoli();
        closeAll(order);
    } catch (const com::ComError &e) {
        // An error can come while the rows grid is unbound, so this path binds it again itself and
        // restores the focus and the pointer.
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile importare da Ordine di Vendita Web"), {});
        message.Unload();
        bindRowsGrid();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

} // namespace quorvik
