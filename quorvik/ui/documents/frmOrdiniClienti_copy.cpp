// Rows copied from another order, quote or pro-forma: the source chosen
// from all of them, its default VAT code taken, the rows of both kinds with
// a quantity left to fulfil picked and copied with that quantity, then its
// charges and advance offered. Everything is written inside the order's
// open transaction; the source is only read.

#include "quorvik/ui/documents/frmOrdiniClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "quorvik/documents/flows/modGlobal_charges.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

namespace quorvik {

namespace {

/// The pairs a copied row takes, warehouse or free, in the table's order.
clsDataSource::FieldValues copiedRow(clsDataSource &source, clsDataSource &target, bool free, double left)
{
    // Source and target rows share these column names, so one name both reads the value and labels
    // it for the new row.
    const auto same = [&source](const char *column) {
        const QString name = QString::fromUtf8(column);
        return clsDataSource::FieldValues::value_type{name, source.ColValue(name)};
    };
    clsDataSource::FieldValues values{same("MovimentaTotali")};
    // A free row carries its own description. A warehouse row is tied to the parent row the source
    // row points to, under the name the target's table gives that reference.
    if (free) values.push_back(same("Descrizione"));
    else values.emplace_back(target.Table()->ParentReferenceName(), source.ParentRowOID());
    values.push_back(same("IVAEsente"));
    values.push_back(same("PercentualeSconto"));
    // Free rows also bring their own VAT code and unit of measure, passed as the OIDs of the
    // referenced rows. For a warehouse row neither is copied here.
    if (free) {
        values.emplace_back(QStringLiteral("IVA"), source.ColReferenceOID(QStringLiteral("IVA")));
        values.emplace_back(QStringLiteral("UnitaMisura"), source.ColReferenceOID(QStringLiteral("UnitaMisura")));
    }
    values.push_back(same("TipoArrotondamento"));
    // The new row is ordered for the part still open, not for the quantity first ordered.
    values.emplace_back(QStringLiteral("QuantitàOrdine"), left);
    values.push_back(same("PrezzoUnitario"));
    values.emplace_back(modGlobal::kPrezzoUnitarioIvaCompresa, modGlobal::pricedWithVat(source));
    // The amounts of the quantity copied: the source's whole amounts would
    // price the part left at the price of the whole row.
    const double ordered = source.ColValueNum(QStringLiteral("QuantitàOrdine")).toDouble();
    // Ten pieces ordered for an Importo of 50 with four left give 50 / 10 * 4 = 20. When the whole
    // quantity is left the amount is taken as it stands, so no rounding creeps in from the
    // division, and an ordered quantity of zero or less never becomes the divisor.
    for (const char *column : {"Importo", "ImportoListino"}) {
        const QString name = QString::fromUtf8(column);
        const double whole = source.ColValueNum(name).toDouble();
        values.emplace_back(name, ordered > 0 && left != ordered ? whole / ordered * left : whole);
    }
    // The copy carries no reference text, neither the source row's nor another.
    values.emplace_back(QStringLiteral("Riferimento"), QString());
    if (free) values.push_back(same("CodiceCorrelato"));
    return values;
}

} // namespace

// Runs in steps: choose the source, align the default VAT code, copy the rows of one kind and then
// the other, offer charges and advance, reload the rows. A cancelled row selection skips the
// remaining kind and the charges, but the rows are still reloaded.
void frmOrdiniClienti::LoadFrom_Ordine()
{
    if (!m_objOrdini) return;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    ui::Screen::setMousePointer(ui::vbHourglass);
    try {
        // Newest documents come first, by descending date.
        auto sources = modZentoFormUtility::GetTable(QStringLiteral("OrdiniClienti"))
                           ->GetDataSource(program().connection, oqoComplete, false, {}, QStringLiteral("Data DESC"));
        if (sources->DataEmpty()) {
            ui::MsgBox(QStringLiteral("Non sono presenti altri Ordini..."), ui::vbInformation);
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()
                                        ->GetDataForm(sources, this)
                                        ->ShowRows(-1, -1, true, {}, {}, false, false, true);
        // The choice may be empty, or its row may no longer be reachable. Copying goes ahead only
        // when the source really stands on the chosen row.
        if (!chosen.isNullish()) sources->MoveToRowOID(chosen);
        if (!chosen.isNullish() && !sources->RowInvalid()) {
            const com::Variant vat = sources->ColReferenceOID(QStringLiteral("IVAPredefinita"));
            // An equal code is left alone. A different one is replaced in every case, but the user
            // is told only when the order already had one; an empty code is filled silently.
            if (!clsKestrel::IsSameValue(vat, m_objOrdini->ColReferenceOID(QStringLiteral("IVAPredefinita")))) {
                if (!m_objOrdini->ReferenceEmpty(QStringLiteral("IVAPredefinita")))
                    ui::MsgBox(QStringLiteral("L'IVA predefinita del documento risulta differente da quella impostata..."),
                               ui::vbInformation);
                m_objOrdini->SetReference(QStringLiteral("IVAPredefinita"), vat);
            }
            const QString kind = sources->ColConstMatchValue(QStringLiteral("Tipologia"));
            // Remembers the kind of row the form was showing, so that the loop can tell when both
            // kinds are done. Starting on warehouse rows, the first pass copies those and toggles
            // to free rows, the second copies the free rows and toggles back, and the condition
            // ends the loop with the form in its first mode.
            const bool startedFree = m_liberoNoMagazzino;
            bool cancelled = false;
            do {
                // The filter drops fulfilled rows in the query: 10 ordered and 6 fulfilled passes,
                // 10 and 10 does not. An empty result skips the selection window for this kind and
                // goes on to the other.
                auto rows = sources->GetReference(m_liberoNoMagazzino ? QStringLiteral("DettagliLiberi")
                                                                      : QStringLiteral("Dettagli"),
                                                  {}, com::Variant::missing(), vybDefault, {}, oqoMissingParam, 0,
                                                  false, false, QStringLiteral("QuantitàOrdine-QuantitàScaricata>0"));
                if (!rows->DataEmpty()) {
                    message.ShowMsg(QStringLiteral("Importazione dati da ") + kind + QStringLiteral("..."), this);
                    // The source is put back on the chosen document, because the charges and the
                    // advance are read from its current row after the loop.
                    sources->MoveToRowOID(chosen);
                    std::vector<com::Variant> picked;
                    bool single = false;
                    QString title = QStringLiteral("Selezione Dettagli da ") + kind;
                    QWidget *self = this;
                    const int32_t answer = frmSelect_Righe::ShowQuestion(self, rows, picked, single, title);
                    // Answer 2 copies just the rows listed in picked, answer 3 copies them all.
                    // Anything else counts as a cancel.
                    if (answer != 2 && answer != 3) {
                        cancelled = true;
                        break;
                    }
                    const auto copyCurrent = [&] {
                        // A false from Progress means the user stopped the copy. Raising an
                        // exception leaves both the row loop and the kind loop at once and ends in
                        // the handler below, which closes the progress window.
                        if (!message.Progress()) sources->RaiseException(QStringLiteral("Operazione annullata"));
                        const double left = rows->ColValueNum(QStringLiteral("QuantitàOrdine")).toDouble()
                                            - rows->ColValueNum(QStringLiteral("QuantitàScaricata")).toDouble();
                        // m_objDettagli has to hold the kind of row that m_liberoNoMagazzino says,
                        // since the flag decides which columns are written. Toggle_ClassType must
                        // therefore keep the two in step.
                        if (left > 0) m_objDettagli->AddRow(copiedRow(*rows, *m_objDettagli, m_liberoNoMagazzino, left));
                    };
                    if (answer == 2) {
                        message.StartProgress(int32_t(picked.size()), true);
                        for (const com::Variant &oid : picked) {
                            rows->MoveToRowOID(oid);
                            // A picked OID that can't be found among the rows is passed over
                            // without stopping the others.
                            if (!rows->RowInvalid()) copyCurrent();
                        }
                    } else {
                        message.StartProgress(int32_t(rows->RowCount(true)), true);
                        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) copyCurrent();
                    }
                    message.EndProgress();
                    message.Unload();
                }
                // Without free rows in the options there is one kind only, so the loop ends after
                // its first pass and the mode is not toggled.
                if (!program().options.Use_NoMagazzino) break;
                Toggle_ClassType();
            } while (m_liberoNoMagazzino != startedFree);
            message.Unload();
            if (!cancelled) {
                // Charges come before the advance. If both are taken over, the payment group is
                // opened last and is the one left showing.
                if (modGlobal::AcquireDocumentCharges(*sources, *m_objOrdini, false)) {
                    try {
                        DataPanel->SetActiveGroup(QStringLiteral("Oneri"));
                    } catch (const com::ComError &) {
                    }
                }
                if (modGlobal::AcquireDocumentAdvance(*sources, *m_objOrdini)) {
                    try {
                        DataPanel->SetActiveGroup(QStringLiteral("Pagamento"));
                    } catch (const com::ComError &) {
                    }
                }
            }
        }
        Refresh_Articoli();
    } catch (const com::ComError &e) {
        // ShowError is not handed the exception, so its details are stored in Err before the
        // progress window is closed.
        com::Err().set(e);
        message.EndProgress();
        message.Unload();
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile copiare da Ordine"), {});
        Set_FocusArticolo();
    }
    // Reached after success and after a handled error alike, so the hourglass doesn't stay on.
    ui::Screen::setMousePointer(ui::vbDefault);
}

} // namespace quorvik
