/*
 * Recomputes the unit taxes of a sector's articles row by row, writing each one before moving to
 * the next. The user agrees first, with the list of articles on request; then a shared message
 * window shows the progress and takes the request to stop.
 */
#include "quorvik/ui/rules/modGlobal_sectorTaxes.h"

#include "quorvik/documents/flows/modGlobal_taxes.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"

#include "ui/runtime/Prompts.h"

namespace quorvik::modGlobal {

namespace {

/// Asks whether to go on, listing the articles first when the user wants
/// to see them; false to leave everything as it is.
bool confirmed(const std::shared_ptr<clsDataSource> &articles, const QString &sector, QWidget *form)
{
    const auto answer = ui::MsgBox(QStringLiteral("< AGGIORNAMENTO TASSE/CONTRIBUTI > \r\rSETTORE: ") + sector
                                       + QStringLiteral("\r\rVuoi visualizzare gli articoli che verranno aggiornati ?"),
                                   ui::vbYesNoCancel + ui::vbQuestion + ui::vbDefaultButton2);
    // Cancel gives up the update, while No only skips the list. No is also the default button, so
    // Enter alone starts the update.
    if (answer == ui::vbCancel) return false;
    if (answer == ui::vbNo) return true;
    kforms::clsKestrelForm::Implicit()->GetDataForm(articles, form)->ShowRows(
        -1, -1, false, QStringLiteral("Descrizione"), QStringLiteral("Codice"), false, false, true);
    return ui::MsgBox(QStringLiteral("Proseguire con l'aggiornamento degli articoli ?"), ui::vbYesNo + ui::vbQuestion)
        == ui::vbYes;
}

} // namespace

void UpdateSectorArticleTaxes(std::shared_ptr<clsDataSource> &sector, QWidget *&form)
{
    const QString description = sector->ColValue(QStringLiteral("Descrizione")).toString();
    // Fetched before the question, because the same rows serve for the list and for the update.
    const auto articles = sector->GetContainer(com::Variant(QStringLiteral("Articoli")), vybDefault, oqoComplete);
    if (!confirmed(articles, description, form)) return;

    auto &messages = kforms::frmMessage::Default();
    try {
        messages.ShowMsg(QStringLiteral("Aggiornamento Tasse/Contributi negli articoli del settore ") + description, form);
        messages.StartProgress(articles->RowCount(true), true);
        for (bool more = articles->RowFirst(); more; more = articles->RowNext()) {
            // Progress gives false once the user has stopped the run. RaiseCancel then leaves the
            // loop, with this row and those after it unchanged.
            if (!messages.Progress()) articles->RaiseCancel();
            CalcImportoTasseUnitario(*articles);
            articles->UpdateRow();
        }
        ui::MsgBox(QStringLiteral("OPERAZIONE COMPLETATA."), ui::vbOKOnly);
        messages.Unload();
    } catch (...) {
        // The window is shared and would stay on the screen after a failure, so it is closed
        // before the error goes on to the caller.
        messages.Unload();
        throw;
    }
}

} // namespace quorvik::modGlobal
