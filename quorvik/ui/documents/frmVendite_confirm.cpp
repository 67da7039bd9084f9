// "Conferma": the document checked, its payment reconciled, archived,
// linked to what it fulfils, printed, its receipt sent, committed, and the
// next sale proposed.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/documents/ConfirmationWrites.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/documents/salesForm_p.h"
#include "quorvik/ui/shell/fiscal/MainFiscalPrinter.h"

#include "quorvik/documents/flows/modGlobal_banks.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/reports/modCustomReport.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/CaughtError.h"
#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QLabel>

#include <cmath>
#include <optional>

namespace quorvik {

using namespace salesform;

namespace {

// The one name for the reference that ties an order or note to the sale: the hold on the sources,
// their update and the association by hand all use it, so a change here moves all three together.
const QString kSourcesLink = QStringLiteral("VenditeAssociate");

} // namespace


// Leaves in one of two ways when it can't finish: a plain return keeps the form open on the
// document so that the user can correct it, while an exception goes to confirmationFailed. The
// questions that may stop the confirmation are put before the archiving; printing and the receipt
// come after it, and their refusal is only reported, since the sale is by then registered.
void frmVendite::cmdConfirm_Click()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    // Until the archive took it: what a failure settles the sale against.
    std::optional<documentform::ConfirmationStart> start;
    try {
        // A list that isn't loaded counts as zero rows. Either list is enough: no article rows and
        // one other row passes, zero in both stops here.
        const int32_t rows = m_objDettagliVendite ? m_objDettagliVendite->RowCount(false) : 0;
        const int32_t others = m_objDettagliVenditeAltri ? m_objDettagliVenditeAltri->RowCount(false) : 0;
        if (rows == 0 && others == 0) {
            ui::MsgBox(QStringLiteral("OPERAZIONE INCOMPLETA.") + CR + CR + QStringLiteral("Devi inserire almeno un elemento..."),
                       ui::vbExclamation);
            Set_FocusArticolo();
            return;
        }
        // Must precede the checks and the snapshot below, because both read the document's columns
        // and not the controls the user typed in.
        modZentoFormUtility::CommitBoundControls(this);
        // Filled only from here on: an earlier failure hands a null start to confirmationFailed,
        // which then reports the error and leaves the document alone.
        start.emplace(*program().connection, *m_objVendite);

        const ConfigurationValues &options = program().options;
        auto type = m_objVendite->GetReference(QStringLiteral("TipoDocumento"));
        // Put only to a sale not yet archived: confirming an archived one again skips both the
        // question and the check of the amounts.
        if (!m_objVendite->ColValueBool(QStringLiteral("Archiviato"))
            && type->ColValueNum(QStringLiteral("Ambito")).toLong() == 3) {
            // An unticked box and a disabled printer lead to the same question. The second button
            // is the default, so pressing Enter answers No and the sale stays open.
            if (!isChecked(chkFiscalRecord) || !options.FiscalPrinterEnabled) {
                if (ui::MsgBox(QStringLiteral("Il Tipo di Documento selezionato prevede l'emissione dello scontrino ma "
                                              "non è stato attivato... ")
                                   + CR + CR + QStringLiteral("Confermi la vendita (")
                                   + type->ColValueStr(QStringLiteral("Descrizione"))
                                   + QStringLiteral(") senza stampare lo scontrino ?"),
                               ui::vbExclamation | ui::vbYesNo | ui::vbDefaultButton2)
                    != ui::vbYes)
                    return;
            }
            // Runs ahead of Update_Pagamento because it may rewrite ImportoFinale on the rows, and
            // the payment has to be reconciled with the amounts as they finally stand.
            if (isChecked(chkFiscalRecord) && !checkRegisterAmounts()) return;
        }

        if (!Update_Pagamento()) return;

        // Read before the archiving, after which the column could no longer tell a first
        // confirmation from a repeated one. The later choices (how to write, which date to keep,
        // whether to look for open orders, whether to propose another sale) all rest on this copy.
        const bool newlyConfirmed = !m_objVendite->ColValueBool(QStringLiteral("Archiviato"));
        // The question is asked here, before the sources are held and the writes begin, so that no
        // dialog waits on the user in the middle of them. Only the answer is carried forward.
        const bool newShippingAddress = newlyConfirmed && askShippingAddress();
        // The orders and notes are held before anything more is written: one
        // another workstation fulfilled meanwhile refuses the confirmation
        // here, and the sale stays as it was, to be changed.
        const auto held = documentform::HoldSources(*m_objVendite, {{m_colDocumentiOrigine.get(), kSourcesLink}});
        {
            // The block bounds the life of this object: the address, the sale and the links to its
            // sources are written between its construction and commit(), which has to stay the
            // last call. An exception in between leaves the block without commit() having run.
            documentform::ConfirmationWrites writes(*program().connection, *m_objVendite,
                                                    {m_colDocumentiOrigine.get()});
            if (newShippingAddress) writeShippingAddress();
            if (newlyConfirmed) {
                writes.archive();
            } else {
                // A document already archived is just updated with its changes; archive() is for
                // the first confirmation alone.
                message.ShowMsg(QStringLiteral("Archiviazione in corso..."), this);
                m_objVendite->UpdateRow(false);
                message.Unload();
            }
            // Follows the writing of the sale, since each source row is made to refer to the
            // sale's RowOID.
            Update_DocumentiOrigine();
            writes.commit();
        }
        // What the archive took is the sale now: a later cancel keeps it.
        m_before = {};
        // Remembers the date of a sale that wasn't made today. A sale dated yesterday leaves
        // yesterday in m_vntDataDocumento; one dated today leaves it empty. Both sides are cut
        // down to the day, so the hour plays no part.
        if (newlyConfirmed) {
            const com::Variant date = m_objVendite->ColValueDate(QStringLiteral("Data"));
            m_vntDataDocumento = com::toQDateTime(date.toDate()).date() == com::toQDateTime(clock::today()).date()
                                     ? com::Variant()
                                     : date;
            m_objVendite->setMemoStrs(QStringLiteral("_CtrlDay"), QString());
        }

        // Notes are offered before orders, and orders only where they are in use. All this happens
        // with start still set, so a failure here is settled like one during the archiving.
        if (newlyConfirmed && options.Notify_AssociazioneDocs) {
            Associa_DocumentiInevasi(QStringLiteral("TrasportiClienti"));
            if (options.Use_Ordini) Associa_DocumentiInevasi(QStringLiteral("OrdiniClienti"));
        }

        // Neither button may be pressed while the printer and the register work on this sale. They
        // are enabled again below or, after an exception, in confirmationFailed.
        cmdConfirm->setEnabled(false);
        cmdCancel->setEnabled(false);
        if (isChecked(chkPrint_Ricevute)) {
            lblPrinterMsg->show();
            message.ShowMsg(QStringLiteral("Stampa della ricevuta in corso...  (") + QString::number(options.TicketCopiesNum)
                                + QStringLiteral(" copie)"),
                            this);
            QString profile;
            QString printer;
            std::shared_ptr<clsDataSource> printed = documentform::DocumentForPrint(*m_objVendite);
            // A print that fails doesn't undo or stop anything: the user is told where to reprint,
            // and the receipt and the commit follow as usual.
            if (!modCustomReport::PrintCustomReport(this, printed, nullptr, {}, profile, 0, false,
                                                    options.TicketCopiesNum, QStringLiteral("Note"), nullptr, {}, {},
                                                    nullptr, false, printer, false))
                ui::MsgBox(QStringLiteral("Se vuoi ristampare questo documento puoi utilizzare le apposite funzioni "
                                          "nella maschera principale..."),
                           ui::vbInformation);
            message.Unload();
            lblPrinterMsg->hide();
        }

        bool receiptFailed = false;
        // With no main window printer the result is the same as a failed sending: the sale stays
        // registered, the user is pointed to the reprint function, and receiptFailed later closes
        // the form instead of proposing another sale.
        if (isChecked(chkFiscalRecord) && options.FiscalPrinterEnabled) {
            MainFiscalPrinter *register_ = MainFiscalPrinter::mainWindowPrinter();
            const bool printed = register_ ? register_->Send_Scontrino(m_objVendite, true) : false;
            if (!printed) {
                ui::MsgBox(QStringLiteral("La vendita e' stata registrata senza l'emissione dello scontrino...") + CR + CR
                               + QStringLiteral("N.B.: E' possibile usare l'apposita funzione di ristampa scontrino "
                                                "nella maschera principale"),
                           ui::vbInformation);
                receiptFailed = true;
            }
        }

        cmdConfirm->setEnabled(true);
        cmdCancel->setEnabled(true);
        // A second owner of the sale, needed because m_objVendite is reset below while the refresh
        // and the next sale still use the row.
        std::shared_ptr<clsDataSource> kept = m_objVendite;
        program().connection->CommitTrans(false);
        // From the commit on there is nothing left to settle. Were start still set, an error in
        // the backup copy or in opening the next sale would make confirmationFailed settle a sale
        // already committed.
        start.reset();

        // Comes after the commit, so a failing copy is reported without touching the confirmation.
        if (options.BkpCopyRowAuto && kept->RowChanged(false, false))
            modGlobal::CopyMoveRowToBackup(this, kept, true, true, nullptr, true, false);

        // Yes puts StatoInvio back to 0 and stores it with a write of its own, after the commit;
        // No leaves the 3 and goes on; Cancel stays on the form.
        if (m_objVendite && m_objVendite->ColValueNum(QStringLiteral("StatoInvio")).toLong() == 3) {
            const ui::VbMsgBoxResult answer = ui::MsgBox(
                QStringLiteral("<FATTURA INVIATA CON ERRORI>") + CR + CR
                    + QStringLiteral("Questa fattura è stata inviata con errori, verificare e confermare i dati per "
                                     "ritentare con un nuovo invio...")
                    + CR + CR + QStringLiteral("Cliente: ") + m_objVendite->ColValueStr(QStringLiteral("Cliente")) + CR
                    + QStringLiteral("N. ") + m_objVendite->FormattedColValue(QStringLiteral("Numero"))
                    + QStringLiteral(" del ") + m_objVendite->FormattedColValue(QStringLiteral("Data")) + CR
                    + QStringLiteral("Stato: ") + m_objVendite->ColConstMatchValue(QStringLiteral("StatoInvio"))
                    + CR + CR + QStringLiteral("Riattivare un nuovo invio ?") + CR + CR
                    + QStringLiteral("Premi [No] per rimanere in errore, [Annulla] per rivedere i dati"),
                ui::vbInformation | ui::vbYesNoCancel, QStringLiteral("FATTURAZIONE ELETTRONICA"));
            // The sale is already archived and committed at this point and the form still holds
            // it. Pressing the confirm button again therefore takes the path of an archived
            // document, with UpdateRow in place of archive().
            if (answer == ui::vbCancel) {
                DataPanel->SetFocusControl(QStringLiteral("StatoInvio"), true);
                return;
            }
            if (answer == ui::vbYes) {
                m_objVendite->setColValue(QStringLiteral("StatoInvio"), 0);
                m_objVendite->UpdateRow(false);
            }
        }

        // The form lets the document go.
        m_colDocumentiOrigine = std::make_unique<SourceDocuments>();
        // Has to happen before any Unload() below: Form_Unload runs Cancel_Vendita, which with no
        // sale held has nothing to delete or put back. Form_QueryUnload likewise lets the form
        // close when the sale is null.
        m_objVendite.reset();
        m_objDettagliVendite.reset();
        listenToHeader(nullptr);
        listenToRows(nullptr);
        dgDettagli->setDataSource(nullptr);
        dgDettagli1->setDataSource(nullptr);
        // The row may turn out invalid after being read again, which is why RowInvalid is tested
        // before its document type is passed to the next sale.
        kept->Refresh(true, false, false);

        // Another sale is proposed only if all three hold: this was a first confirmation, no
        // receipt failed, and the menu option is ticked. Otherwise the form closes without a
        // question.
        if (!newlyConfirmed || receiptFailed || !mnuSetDefault_NuovaVendita->isChecked()) {
            releaseHeaderControls();
            Unload();
            return;
        }
        // The question is put only when no ClienteDefault is set. With one set, the && stops at
        // its first operand, the answer counts as yes, and the next sale opens straight away.
        ui::Beep();
        // The header goes on showing the sale confirmed behind the question.
        const bool no =
            SettingsSection(kProductName, kSalesSection).text(QStringLiteral("ClienteDefault")).isEmpty()
            && ui::MsgBox(QStringLiteral("OPERAZIONE CONFERMATA.") + CR + CR + QStringLiteral("Vuoi effettuarne un'altra ?"),
                          ui::vbInformation | ui::vbYesNo)
                   == ui::vbNo;
        releaseHeaderControls();
        if (no) {
            Unload();
            return;
        }
        ui::Beep();
        // The next sale is of any kind, whichever road began this one; its
        // list stands on the type just sold.
        if (!addNextVendita(kept, kept->RowInvalid() ? com::Variant() : kept->ColReferenceOID(QStringLiteral("TipoDocumento"))))
            Unload();
    } catch (...) {
        // Any kind of exception is turned into a ComError first, so that a single routine handles
        // them all. The start passed is null before the snapshot is taken and again after the
        // commit.
        confirmationFailed(com::caughtError(QStringLiteral("frmVendite")), start ? &*start : nullptr);
    }
}

// Works in two steps: first the error is shown and the form made usable again, whatever the point
// of failure; then, if the confirmation had begun and wasn't committed, settle() says what has
// become of the sale and the form follows it.
void frmVendite::confirmationFailed(const com::ComError &e, const documentform::ConfirmationStart *start)
{
    com::Err().set(e);
    modZentoFormUtility::ShowError(QStringLiteral("Errore in conferma dati: ") + CR + CR + e.description(), {});
    ui::Screen::setMousePointer(ui::vbDefault);
    // The failure may have come while printing, with both buttons disabled and the printer label
    // showing; without these lines the user could neither retry nor cancel.
    cmdConfirm->setEnabled(true);
    cmdCancel->setEnabled(true);
    lblPrinterMsg->hide();
    kforms::frmMessage::Default().Unload();
    // Without a start the failure fell before the snapshot or after the commit. In both cases the
    // sale isn't settled and the form keeps whatever it holds.
    if (!start || !m_objVendite) return;
    switch (start->settle(*program().connection, *m_objVendite)) {
    case documentform::ConfirmationStart::Settled::Kept:
        // A second "Conferma" tries again, "Annulla" gives the sale up.
        return;
    case documentform::ConfirmationStart::Settled::ReadAgain:
        try {
            // An error here must not leave this routine: it is called from inside the catch of
            // cmdConfirm_Click, where nothing further would handle it.
            Refresh_Form();
        } catch (const com::ComError &) {
            // The form shows what it could read; a cancel removes the sale.
        }
        return;
    case documentform::ConfirmationStart::Settled::Gone:
        // Nothing of it is left to confirm or cancel.
        m_before = {};
        m_colDocumentiOrigine = std::make_unique<SourceDocuments>();
        // The listeners and grids are detached before the sources are dropped, and the sale is
        // reset before Unload(), so that the cancel run on unloading finds no document to work on.
        listenToHeader(nullptr);
        listenToRows(nullptr);
        dgDettagli->setDataSource(nullptr);
        dgDettagli1->setDataSource(nullptr);
        releaseHeaderControls();
        m_objVendite.reset();
        m_objDettagliVendite.reset();
        Unload();
        return;
    }
}

// Looks in both lists for final amounts with more decimals than the currency has, and offers to
// round them. False comes back only when the user cancels; No and Yes both return true, and so do
// rows that need no correction.
bool frmVendite::checkRegisterAmounts()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    message.ShowMsg(QStringLiteral("Verifica dati per scontrino..."), this);
    const int16_t d = modGlobal::GetCurrencyDecimals();
    const bool conversion = fiscalPrinterParam().CurrencyConversion;
    bool asked = false, correct = false;
    for (const std::shared_ptr<clsDataSource> &rows : {m_objDettagliVendite, m_objDettagliVenditeAltri}) {
        if (!rows || (rows == m_objDettagliVenditeAltri && rows == m_objDettagliVendite) || rows->DataEmpty()) continue;
        for (bool more = rows->RowFirst(); more && !rows->EOF_(); more = rows->RowNext()) {
            const double a = conversion ? rows->ConvertedColValue(QStringLiteral("ImportoFinale"), true).toDouble()
                                        : rows->ColValueNum(QStringLiteral("ImportoFinale")).toDouble();
            // The language's Round: a half goes to the even neighbour.
            const double r = vb::Round(com::Variant(a), com::Variant(int16_t(d))).toDouble();
            // The tolerance keeps the tiny error of binary fractions from passing for a surplus
            // decimal. With two decimals, 10.13 equals its rounding and is skipped, while 10.125
            // rounds to 10.12, differs by 0.005 and raises the question.
            if (std::abs(r - a) < 1e-9) continue;
            // Asked once per call, at the first amount that doesn't fit. The message names that
            // row alone, but the answer holds for the remaining rows of both lists.
            if (!asked) {
                asked = true;
                const ui::VbMsgBoxResult answer = ui::MsgBox(
                    QStringLiteral("< ATTENZIONE >") + CR + QStringLiteral("La valuta supportata dallo scontrino prevede (")
                        + QString::number(d) + QStringLiteral(") decimali") + QStringLiteral(" quindi l'importo [")
                        + com::Variant(a).toString() + QStringLiteral("] per l'articolo [")
                        + rows->ColValueStr(QStringLiteral("Descrizione"))
                        + QStringLiteral("] non può essere stampato correttamente, di conseguenza il totale dello "
                                         "scontrino potrebbe differire da quello previsto...")
                        + CR + CR + QStringLiteral("Vuoi correggere automaticamente il problema arrotondando tali importi ?")
                        + CR + CR + QStringLiteral("(Premere [No] per stampare senza correggere, [Annulla] per interrompere)"),
                    ui::vbExclamation | ui::vbYesNoCancel | ui::vbDefaultButton3);
                // No row has been changed yet when this is reached, since rounding starts only
                // after the answer; cancelling leaves the amounts as they were. It is also the
                // default button.
                if (answer == ui::vbCancel) {
                    message.Unload();
                    return false;
                }
                correct = answer == ui::vbYes;
            }
            // After a No the walk goes on to the end without writing anything or asking again.
            if (!correct) continue;
            rows->setColValue(QStringLiteral("ImportoFinale"), r);
            // Each rounded row is stored before the cursor moves on to the next one.
            rows->UpdateRow(false);
        }
    }
    message.Unload();
    return true;
}

// Only asks and writes nothing; writeShippingAddress acts on the answer later, among the writes of
// the confirmation.
bool frmVendite::askShippingAddress()
{
    // The question makes sense only for an accompanying document sent to another destination, with
    // both the name and the address filled in. If either is blank the answer is no, without a
    // dialog.
    if (m_objVendite->Table()->Name() != kAccompanyingTable || !optDest_Altro->Value()
        || withoutTrailingBlanks(m_objVendite->ColValueStr(QStringLiteral("Destinazione"))).isEmpty()
        || withoutTrailingBlanks(m_objVendite->ColValueStr(QStringLiteral("IndirizzoDestinazione"))).isEmpty())
        return false;
    auto customer = m_objVendite->GetReference(QStringLiteral("Cliente"));
    QString text = QStringLiteral("< ALTRO INDIRIZZO SPEDIZIONE >");
    // The previous address is shown only if the customer has one; otherwise the message goes
    // straight to the new one.
    if (!customer->ColValueStr(QStringLiteral("IndirizzoSpedizione")).trimmed().isEmpty())
        text += CR + QString(CR) + QStringLiteral("PRECEDENTE:") + CR + QStringLiteral("    ")
                + customer->ColValueStr(QStringLiteral("IndirizzoSpedizione")) + CR + QStringLiteral("    ")
                + customer->ColValueStr(QStringLiteral("CittàSpedizione"));
    text += CR + QString(CR) + QStringLiteral("NUOVO:") + CR + QStringLiteral("    ")
            + m_objVendite->ColValueStr(QStringLiteral("IndirizzoDestinazione")) + CR + QStringLiteral("    ")
            + m_objVendite->ColValueStr(QStringLiteral("CittàDestinazione")) + CR + CR
            + QStringLiteral("Vuoi utilizzare lo stesso indirizzo di spedizione per tutte le successive operazioni ?");
    // No is the default, so a hasty Enter leaves the customer's stored address unchanged.
    return ui::MsgBox(text, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) == ui::vbYes;
}

// Changes the customer's own record and not just this sale, so it must run only after
// askShippingAddress has returned true.
void frmVendite::writeShippingAddress()
{
    auto customer = m_objVendite->GetReference(QStringLiteral("Cliente"));
    customer->UnbindAll();
    customer->setColValue(QStringLiteral("IndirizzoSpedizione"), m_objVendite->ColValue(QStringLiteral("IndirizzoDestinazione")));
    // The city is a reference to another row and is copied by its OID, unlike the address above,
    // which is a plain value.
    customer->SetReference(QStringLiteral("CittàSpedizione"), m_objVendite->ColReferenceOID(QStringLiteral("CittàDestinazione")));
    customer->UpdateRow(false);
}

// ---- what the sale fulfils -----------------------------------------------------------

void frmVendite::Update_DocumentiOrigine()
{
    // A sale that took no rows from other documents has nothing to update, and shows no progress
    // message.
    if (!m_colDocumentiOrigine || m_colDocumentiOrigine->empty()) return;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    message.ShowMsg(QStringLiteral("Aggiornamento delle quantità evase per gli elementi importati..."), this);
    message.StartProgress(int32_t(m_colDocumentiOrigine->size()), true);
    for (auto &[key, source] : *m_colDocumentiOrigine) {
        message.Progress();
        source->setConfirmAllHierarchyModify(true);
        // The link is stored on the source and points to the sale, so every imported document is
        // updated in turn, one progress step each.
        source->SetReference(kSourcesLink, m_objVendite->RowOID());
        source->UpdateRow(false);
    }
    message.Unload();
}

// Offers the customer's open documents of one table, one at a time, until none is left or the user
// declines. It serves two tables: TrasportiClienti gets the wording for notes, any other name that
// for orders.
void frmVendite::Associa_DocumentiInevasi(const QString &tableName)
{
    const bool notes = tableName == QStringLiteral("TrasportiClienti");
    QString question =
        notes ? QStringLiteral("Sono presenti D.D.T. non completamente evasi relativi a questo Cliente...") + CR + CR
                    + QStringLiteral("Vuoi selezionare quelli da associare per aggiornare le quantità evase ?")
              : QStringLiteral("Sono presenti ORDINI / PREVENTIVI non completamente evasi relativi a questo Cliente...")
                    + CR + CR + QStringLiteral("Vuoi selezionare quello da associare per aggiornare le quantità evase ?");
    // The condition is built from the data source it is given, so it is made anew for each one
    // opened below.
    const auto openWhere = [this](clsDataSource &open) {
        return documentform::OpenForAssociation(open, *m_objVendite, QStringLiteral("Cliente"));
    };
    // What the sale took its rows from it fulfils already, and so the
    // orders of the notes it took them from.
    documentform::FulfilledDocuments linked;
    {
        auto open = m_objVendite->GetDataSource(tableName, oqoMissingParam);
        linked = documentform::FulfilledAlready(m_colDocumentiOrigine.get(), *open, openWhere(*open),
                                                notes ? QString() : QStringLiteral("TrasportiAssociati"));
    }
    // The source is opened again on each turn, so the search sees the effect of the association
    // just made. Closing the list without a choice doesn't end the loop: the user is informed and
    // then asked again.
    for (;;) {
        auto open = m_objVendite->GetDataSource(tableName, oqoMissingParam);
        open->setConfirmAllHierarchyModify(true);
        // Nothing found on the first turn means the user sees no question at all; on later turns
        // it ends the loop quietly.
        if (!open->FindRow(openWhere(*open) + linked.clause(), true, false)) return;
        if (ui::MsgBox(question, ui::vbQuestion | ui::vbYesNo) != ui::vbYes) return;
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(open)->ShowRows(
            -1, -1, true, {}, QStringLiteral("Numero"), false, false, true);
        // Read before the choice is examined because the texts of both outcomes name it. Notes
        // have no such wording and leave it empty.
        const QString kind = notes ? QString() : open->ColConstMatchValue(QStringLiteral("Tipologia"));
        if (chosen.isNullish()) {
            ui::MsgBox(notes ? QStringLiteral("< INFORMAZIONI >") + CR + CR
                                   + QStringLiteral("Puoi associare manualmente la Vendita con il Trasporto/Bolla anche in "
                                                    "un momento successivo mediante le apposite procedure, altrimenti è "
                                                    "possibile evitare ulteriori segnalazioni forzando manualmente lo "
                                                    "stato di Evasione...")
                             : QStringLiteral("< INFORMAZIONI >") + CR + CR
                                   + QStringLiteral("Puoi associare manualmente la Vendita con l'operazione di  ") + kind
                                   + QStringLiteral(" anche in un momento successivo mediante le apposite procedure, "
                                                    "altrimenti è possibile evitare ulteriori segnalazioni forzando "
                                                    "manualmente lo stato di Evasione..."),
                       ui::vbInformation);
        } else if (documentform::AssociateByHand(*program().connection, *open, kSourcesLink, *m_objVendite)) {
            // A document linked now may still be only partly fulfilled and would match the search
            // again; adding it to the excluded ones keeps it from being offered twice. When the
            // association returns false it isn't added, and can be chosen again.
            linked.add(chosen.toString());
            // Read after the association, so the message tells whether this sale completed the
            // document or something remains open.
            const bool fulfilled = open->ColValueBool(QStringLiteral("Evaso"));
            QString text = QStringLiteral("Associazione effettuata.") + CR + CR;
            if (notes)
                text += fulfilled ? QStringLiteral("Adesso il Trasporto/Bolla risulta evaso...")
                                  : QStringLiteral("NOTA:") + CR + QStringLiteral("Ancora il Trasporto/Bolla non risulta evaso...");
            else
                text += fulfilled ? QStringLiteral("Adesso la richiesta di ") + kind + QStringLiteral(" risulta evasa...")
                                  : QStringLiteral("NOTA:") + CR + QStringLiteral("Ancora la richiesta di ") + kind
                                        + QStringLiteral(" non risulta evasa...");
            ui::MsgBox(text, ui::vbInformation);
        }
        // Replaces the long introduction from the second turn on, whether or not the first one
        // ended in an association.
        question = QStringLiteral("Vuoi effettuare un'altra associazione ?");
    }
}

} // namespace quorvik
