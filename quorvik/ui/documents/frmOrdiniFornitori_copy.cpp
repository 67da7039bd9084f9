// Rows copied into a supplier order: from any supplier order (what it still
// has to receive) or from a customer order not yet fulfilled (what is still
// to deliver to the customer), the rows chosen or all of them.

#include "quorvik/ui/documents/frmOrdiniFornitori.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/OpenDocuments.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <cmath>

namespace quorvik {

namespace {

// Fills the open supplier order with what another order still has outstanding. Both loaders let
// the user choose a source order, call alignVat on it and append rows to m_objDettagli through
// addCopy, with m_liberoNoMagazzino deciding between free rows and article rows. The supplier path
// leaves the loop to importRows and supplies a callback for a row; the customer path runs its own
// loop and switches the form between the two kinds. In both, a ComError ends in a handler that
// reports it, closes the message window and restores the mouse pointer.
const QString kOrdered = QStringLiteral("QuantitàOrdine");

double number(const clsDataSource &ds, const QString &column) { return ds.ColValue(column).toDouble(); }

// Returns the row chosen in the list; the callers take a null or empty result as nothing chosen.
com::Variant chooseSource(const std::shared_ptr<clsDataSource> &sources)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(sources)->ShowRows(-1, -1, true, {}, {}, false, false, true);
}

/// One copied row: the article (or the free row's description, VAT and
/// unit), the quantity still open and the source's price; its amount when
/// the whole of the source row is copied (a part takes the amount the row's
/// rules give it); with `extras` also the VAT exemption, discount and list
/// amount.
void addCopy(clsDataSource &to, clsDataSource &row, bool free, double quantity, bool extras)
{
    // With 10 ordered and nothing received the open quantity is 10, so the row is whole; with 4
    // received it is 6, a part. The exact comparison of doubles holds because subtracting zero
    // leaves the ordered quantity unchanged.
    const bool whole = std::abs(quantity) == std::abs(number(row, kOrdered));
    clsDataSource::FieldValues values{{QStringLiteral("MovimentaTotali"), row.ColValue(QStringLiteral("MovimentaTotali"))}};
    // A free row has no article behind it, so its description takes the place of the parent
    // reference. The reference's column name comes from the destination table, its value from the
    // source row.
    if (free) values.emplace_back(QStringLiteral("Descrizione"), row.ColValueStr(QStringLiteral("Descrizione")));
    else values.emplace_back(to.Table()->ParentReferenceName(), row.ParentRowOID());
    if (extras) {
        values.emplace_back(QStringLiteral("IVAEsente"), row.ColValueBool(QStringLiteral("IVAEsente")));
        values.emplace_back(QStringLiteral("PercentualeSconto"), row.ColValueNum(QStringLiteral("PercentualeSconto")));
    }
    if (free) {
        values.emplace_back(QStringLiteral("IVA"), row.ColReferenceOID(QStringLiteral("IVA")));
        values.emplace_back(QStringLiteral("UnitaMisura"), row.ColReferenceOID(QStringLiteral("UnitaMisura")));
    }
    values.emplace_back(kOrdered, quantity);
    values.emplace_back(QStringLiteral("PrezzoUnitario"), row.ColValueNum(QStringLiteral("PrezzoUnitario")));
    // The source amounts cover the full ordered quantity: 100 for 10 pieces would be too much on a
    // row of 6, so a part is added without them.
    if (whole) {
        values.emplace_back(QStringLiteral("Importo"), row.ColValueNum(QStringLiteral("Importo")));
        if (extras) values.emplace_back(QStringLiteral("ImportoListino"), row.ColValueNum(QStringLiteral("ImportoListino")));
    }
    to.AddRow(values);
}

} // namespace

// ---- from another supplier order ---------------------------------------------------------

void frmOrdiniFornitori::LoadFrom_Ordine()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        // Every supplier order is offered, this one included.
        auto orders = modZentoFormUtility::GetTable(QStringLiteral("OrdiniFornitori"))
                          ->GetDataSource(program().connection, oqoComplete, false, {}, QStringLiteral("Data DESC"));
        if (orders->DataEmpty()) {
            ui::MsgBox(QStringLiteral("Non sono presenti Ordini..."), ui::vbInformation);
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        // A cancelled choice skips the import but still reaches the refresh and the pointer reset
        // below.
        if (!chooseSource(orders).isNullish()) {
            alignVat(*orders);
            const SourceKind kind = {kOrdered, QStringLiteral("Importazione dati da Ordine..."),
                                     QStringLiteral("Selezione Dettagli da Ordine")};
            // The callback reads m_objDettagli and m_liberoNoMagazzino when it runs, not when it
            // is created, so a copied row follows the kind current at that moment. The last
            // argument leaves out exemption, discount and list amount.
            const bool copied = importRows(*orders, kind, false, [this](clsDataSource &row) {
                // Ordered 10 and received 4 gives a row of 6; received 10 or 12 gives 0 or -2, and
                // no row is added.
                const double left = number(row, kOrdered) - number(row, QStringLiteral("QuantitàCaricata"));
                if (left > 0) addCopy(*m_objDettagli, row, m_liberoNoMagazzino, left, false);
            });
            message.Unload();
            // Runs only when importRows reports success, after the rows are in.
            if (copied) takeChargesAndAdvance(*orders, false);
        }
        Refresh_Articoli();
        ui::Screen::setMousePointer(ui::vbDefault);
    } catch (const com::ComError &e) {
        // ShowError is not handed the exception, so the error is stored in com::Err() first. Rows
        // added before the failure are not taken back here.
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile importare da Ordine"), {});
        message.Unload();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

// ---- from a customer order ----------------------------------------------------------------

void frmOrdiniFornitori::LoadFrom_Cliente()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        auto orders = modZentoFormUtility::GetTable(QStringLiteral("OrdiniClienti"))
                          ->GetDataSource(program().connection, oqoComplete, false, tables::openDocuments(),
                                          QStringLiteral("Data DESC"));
        if (orders->DataEmpty()) {
            ui::MsgBox(QStringLiteral("Non sono presenti Ordini dei Clienti da evadere..."), ui::vbInformation);
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        // The OID is kept because the loop below uses it to put the data source on the chosen
        // order.
        const com::Variant chosen = chooseSource(orders);
        if (chosen.isNullish()) {
            Refresh_Articoli();
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        alignVat(*orders);
        // Remembers the kind of row shown on entry; the loop ends when the form is back on it.
        const bool shownFirst = m_liberoNoMagazzino;
        do {
            // The condition keeps only rows with something left to deliver: ordered 8 and unloaded
            // 3 is listed with 5 open, ordered 8 and unloaded 8 is not.
            auto rows = orders->GetReference(m_liberoNoMagazzino ? QStringLiteral("DettagliLiberi")
                                                                 : QStringLiteral("Dettagli"),
                                             {}, com::Variant::missing(), vybDefault, {}, oqoMissingParam, 0, false,
                                             false, QStringLiteral("QuantitàOrdine-QuantitàScaricata>0"));
            if (!rows->DataEmpty()) {
                QString kind = orders->ColConstMatchValue(QStringLiteral("Tipologia"));
                message.ShowMsg(QStringLiteral("Importazione dati da ") + kind + QStringLiteral("..."), this);
                orders->MoveToRowOID(chosen);
                kind = orders->ColConstMatchValue(QStringLiteral("Tipologia"));
                std::vector<com::Variant> picked;
                QWidget *parent = this;
                bool selectDefault = false;
                QString title = QStringLiteral("Selezione Dettagli da ") + kind;
                const int32_t answer = frmSelect_Righe::ShowQuestion(parent, rows, picked, selectDefault, title);
                // Works on the row that rows stands on, so the loops below must position it before
                // each call. When Progress returns false, the raised error ends the loop.
                const auto copy = [&](bool all) {
                    const double left = number(*rows, kOrdered) - number(*rows, QStringLiteral("QuantitàScaricata"));
                    if (!message.Progress()) rows->RaiseException(QStringLiteral("Operazione annullata"));
                    // Taken all at once, rows bring their exemption, discount and list amount.
                    if (left > 0) addCopy(*m_objDettagli, *rows, m_liberoNoMagazzino, left, all);
                };
                // Answer 2 copies the picked rows, found again by OID, and 3 copies all the listed
                // ones. Any other answer leaves the do loop, so the other kind of row is not
                // offered.
                if (answer == 2) {
                    message.StartProgress(int32_t(picked.size()), true);
                    for (const com::Variant &oid : picked) {
                        rows->MoveToRowOID(oid);
                        copy(false);
                    }
                } else if (answer == 3) {
                    message.StartProgress(rows->RowCount(true), true);
                    for (; !rows->EOF_(); rows->RowNext()) copy(true);
                } else {
                    break;
                }
                message.Unload();
            }
            // Without this option only the kind shown is copied. With it there are two passes:
            // starting from false, the first toggle gives true and the loop repeats, the second
            // gives false again and it stops.
            if (!program().options.Use_NoMagazzino) break;
            Toggle_ClassType();
        } while (m_liberoNoMagazzino != shownFirst);
        // Needed for the break after another answer, which skips the Unload inside the loop.
        message.Unload();
        Refresh_Articoli();
        ui::Screen::setMousePointer(ui::vbDefault);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile copiare da Ordine"), {});
        message.Unload();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

} // namespace quorvik
