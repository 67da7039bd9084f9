// "Conferma": the supply checked, its payment brought in line, marked
// confirmed, linked to the orders and delivery notes it fulfils, printed and
// committed. "Annulla": a never-confirmed supply deleted with its rows, and
// the transaction committed; it never rolls back.

#include "quorvik/ui/documents/frmForniture.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/documents/ConfirmationWrites.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/charges/modGlobal_activity.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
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

#include "ui/data/DataGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <optional>

namespace quorvik {

namespace {

constexpr char16_t CR = u'\r';
// The same section name as `settingsSection` in kTraits; the two texts have to stay equal for
// defaults written here to land in the form's own section.
const QString kSection = QStringLiteral("Forniture");
const QString kLink = QStringLiteral("FornitureAssociate");

} // namespace

// Runs in a fixed order: checks, payment, hold on the sources, the confirmation writes, defaults,
// further links, printing, final commit. Each check that fails returns early and leaves the supply
// open in the form. A database error at any step goes to the handler at the end.
void frmForniture::cmdConfirm_Click()
{
    if (!m_objForniture) return;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    const ConfigurationValues &options = program().options;
    // Declared outside the try block, so it is still alive while the error handler runs.
    std::optional<HeaderShownMeanwhile> shown;
    // Built before the try block because the handler passes it to confirmationFailed, and before
    // any change made by the confirmation.
    const documentform::ConfirmationStart start(*program().connection, *m_objForniture);
    try {
        // Values still sitting in an edited control are committed first, so the checks below read
        // what the user just typed.
        modZentoFormUtility::CommitBoundControls(this);
        // A grid that has no source counts as empty. One row in either the normal or the free rows
        // is enough to go on.
        if ((!m_objDettagli || m_objDettagli->RowCount(false) == 0)
            && (!m_objDettagli1 || m_objDettagli1->RowCount(false) == 0)) {
            ui::MsgBox(QStringLiteral("OPERAZIONE INCOMPLETA.") + CR + CR + QStringLiteral("Devi inserire almeno un elemento..."),
                       ui::vbExclamation);
            Set_FocusArticolo();
            return;
        }
        if (m_objForniture->ColValueStr(QStringLiteral("Documento")).isEmpty()) {
            ui::MsgBox(QStringLiteral("Devi specificare il numero di documento oppure un riferimento che identifica "
                                      "la fornitura..."),
                       ui::vbInformation);
            DataPanel->SetFocusControl(QStringLiteral("Documento"), true);
            return;
        }
        // The payment is settled before the sources are held or the supply archived, so a payment
        // form left without confirming stops here with the supply still unconfirmed.
        if (!Update_Pagamento()) return;

        // Read before the writes below, because the steps after them depend on whether the supply
        // was already archived when the command began.
        const bool firstConfirmation = !m_objForniture->ColValueBool(QStringLiteral("Archiviato"));
        // The orders and notes are held before anything more is written: one
        // another workstation fulfilled meanwhile refuses the confirmation
        // here, and the supply stays as it was, to be changed.
        const auto held = documentform::HoldSources(*m_objForniture, {{m_colDocumentiImportati.get(), kLink}});
        {
            // The inner block ends the life of `writes` right after its commit, before
            // confirmationWritten runs. The archiving and the links to the sources sit inside it
            // together, so an error in associateSources leaves the block before commit is reached.
            documentform::ConfirmationWrites writes(*program().connection, *m_objForniture,
                                                    {m_colDocumentiImportati.get()});
            if (firstConfirmation) {
                writes.archive();
            } else {
                message.ShowMsg(QStringLiteral("Archiviazione in corso..."), this);
                m_objForniture->UpdateRow(false);
                message.Unload();
            }
            associateSources();
            writes.commit();
        }
        confirmationWritten();
        // The defaults follow first confirmations only, so confirming an old supply again does not
        // change what the next new one starts with.
        if (firstConfirmation) {
            const SettingsSection defaults(kProductName, kSection);
            auto reason = m_objForniture->GetReference(QStringLiteral("Causale"));
            // The reason is remembered only if it does not match the supplier-side operation test.
            if (!modGlobal::MatchTipoOperazione(*reason, modGlobal::kSupplierSide))
                defaults.write(QStringLiteral("CausaleDefault"),
                               m_objForniture->ColReferenceOID(QStringLiteral("Causale")).toString());
            defaults.write(QStringLiteral("FornitoreDefault"),
                           m_objForniture->ColReferenceOID(QStringLiteral("Fornitore")).toString());
            const int32_t typeKind = m_objForniture->GetReference(QStringLiteral("TipoDocumento"))
                                         ->ColValueNum(QStringLiteral("TipoOperazione"))
                                         .toLong();
            // Document types of kinds 2 and 3 are not remembered: after a supply whose type has
            // kind 1 the default changes, after one of kind 2 the earlier default stays.
            if (typeKind != 3 && typeKind != 2)
                defaults.write(QStringLiteral("TipoDocDefault"),
                               m_objForniture->ColReferenceOID(QStringLiteral("TipoDocumento")).toString());
        }

        // Asked after the imported sources have been linked. Delivery notes come first, then
        // orders, and orders only when the program uses them.
        if (firstConfirmation && options.Notify_AssociazioneDocs) {
            associateFurther(QStringLiteral("TrasportiFornitori"));
            if (options.Use_Ordini) associateFurther(QStringLiteral("OrdiniFornitori"));
        }

        printDocument();

        // Set up before commitAndRelease lets go of the header, then either reset ahead of Unload
        // or handed to offerAnother.
        shown.emplace(*this);
        const std::shared_ptr<clsDataSource> kept = commitAndRelease();

        // A supply confirmed again, or one whose caller waits for the form to exit, closes the
        // form. Only a first confirmation without a waiting caller offers another supply, which
        // reuses the header source in `kept`.
        if (!firstConfirmation || m_blnWaitExit) {
            shown.reset();
            Unload();
            return;
        }
        offerAnother([&] { return addFornitura(kept, nullptr, 0); }, shown);
    } catch (const com::ComError &e) {
        // The supply stays in the form as it was, its transaction open: a
        // second "Conferma" tries again.
        confirmationFailed(e, nullptr, start);
    }
}

// Brings the supply's payment in line with its totals and shows it in the payment form. True lets
// the confirmation go on, which includes the user declining to update an existing payment; false
// comes only from a payment form that returns null.
bool frmForniture::Update_Pagamento()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    message.ShowMsg(QStringLiteral("Pagamento..."), this);
    // The message window goes on every way out, an error's included.
    struct Closer {
        kforms::frmMessage &m;
        ~Closer() { m.Unload(); }
    } closer{message};

    clsDataSource &header = *m_objForniture;
    // The payment covers the total plus its VAT: 1000 and 220 make 1220.
    const double amount = header.ColValueNum(QStringLiteral("ImportoTotale")).toDouble()
                          + header.ColValueNum(QStringLiteral("ImportoTotaleIVA")).toDouble();
    auto payment = header.GetReference(QStringLiteral("Pagamento"));
    if (payment->DataEmpty()) {
        payment->NewRow();
        // Bank and payment type come from the imported documents. Empty references are skipped and
        // later ones overwrite earlier ones, so with several sources the last one that has a value
        // decides.
        for (const auto &[key, source] : *m_colDocumentiImportati) {
            if (!source->ReferenceEmpty(QStringLiteral("BancaDiAppoggio")))
                payment->SetReference(QStringLiteral("BancaDiRiferimento"),
                                      source->ColReferenceOID(QStringLiteral("BancaDiAppoggio")));
            if (!source->ReferenceEmpty(QStringLiteral("TipoPagamento")))
                payment->SetReference(QStringLiteral("TipoPagamento"),
                                      source->ColReferenceOID(QStringLiteral("TipoPagamento")));
        }
    } else if (payment->ColValueNum(QStringLiteral("Importo")).toDouble() != 0) {
        const QString present = payment->FormattedColValue(QStringLiteral("Importo"));
        // The new amount is formatted like the stored one and the texts are compared, so a
        // difference too small to be displayed is not announced as a change.
        const QString next =
            payment->FormattedColValue(QStringLiteral("Importo"), false, false, com::Currency::fromDouble(amount));
        QString question;
        if (present != next)
            question = QStringLiteral("L'importo del pagamento è variato, da ") + present + QStringLiteral(" a ") + next
                       + CR + CR;
        question += QStringLiteral("Vuoi aggiornare i dati del pagamento ?");
        // Declining leaves the payment untouched and still returns true: the supply is confirmed
        // with the payment as it was.
        if (ui::MsgBox(question, ui::vbQuestion | ui::vbYesNo) != ui::vbYes) return true;
    }

    // Before the first confirmation, or for a payment just created, the supplier and document
    // details are copied from the header in full. For a supply already archived, only the document
    // number is looked at.
    if (!header.ColValueBool(QStringLiteral("Archiviato")) || payment->RowAdding()) {
        payment->SetReference(QStringLiteral("Fornitore"), header.ColReferenceOID(QStringLiteral("Fornitore")));
        payment->SetReference(QStringLiteral("TipoDocumento"), header.ColReferenceOID(QStringLiteral("TipoDocumento")));
        payment->setColValue(QStringLiteral("DataDocumento"), header.ColValue(QStringLiteral("Data")));
        payment->setColValue(QStringLiteral("Documento"), header.ColValueStr(QStringLiteral("Documento")));
    } else {
        const QString document = header.ColValueStr(QStringLiteral("Documento"));
        // The added spaces make this a whole-word search. With "112 13" in the payment, document
        // "12" is not found and replaces the text; with "12 13" it is found and the list of
        // numbers is kept.
        if (!(u' ' + payment->ColValueStr(QStringLiteral("Documento")) + u' ').contains(u' ' + document + u' '))
            payment->setColValue(QStringLiteral("Documento"), document);
    }
    payment->setColValue(QStringLiteral("Importo"), com::Currency::fromDouble(amount));
    payment->setColValue(QStringLiteral("ImportoAcconto"), header.ColValue(QStringLiteral("ImportoAcconto")));
    // In any other category the payment keeps the ImportoRitenute it already has.
    if (modGlobal::GetSysCategory() == 0)
        payment->setColValue(QStringLiteral("ImportoRitenute"), header.ColValue(QStringLiteral("ImportoRitenute")));
    // The form edits the same payment source filled in above, so the user sees the new values and
    // can still change or refuse them.
    const com::Variant confirmed =
        kforms::clsKestrelForm::Implicit()->GetDataForm(payment->ThisDS(), this)->EditRow(true, {}, false);
    return !confirmed.isNullish();
}

// ---- what the supply fulfils -----------------------------------------------------------

void frmForniture::associateSources()
{
    linkSources(m_colDocumentiImportati.get(),
                QStringLiteral("Aggiornamento delle quantità evase per gli elementi importati..."),
                kLink);
}

// Offers the supplier's other open documents for linking. Only the name "TrasportiFornitori"
// selects the delivery note texts; any other table gets the order wording and also passes
// "TrasportiAssociati" as `through`. The imported documents go along as `sources`.
void frmForniture::associateFurther(const QString &table)
{
    const bool notes = table == QStringLiteral("TrasportiFornitori");
    const QString what = notes ? QStringLiteral("il Trasporto/Bolla") : QStringLiteral("l'Ordine");
    associateOpen(
        {.table = table,
         .reference = kLink,
         .question = notes ? QStringLiteral("Sono presenti ulteriori TrasportiClienti/Bolle non completamente evasi "
                                            "relativi a questo Fornitore...")
                                 + CR + CR
                                 + QStringLiteral("Vuoi selezionare quelli da associare per aggiornare le quantità evase ?")
                           : QStringLiteral("Sono presenti ulteriori Ordini non completamente evasi relativi a questo "
                                            "Fornitore...")
                                 + CR + CR
                                 + QStringLiteral("Vuoi selezionare quello da associare per aggiornare le quantità evase ?"),
         .codeColumn = QStringLiteral("Numero"),
         .noneText = QStringLiteral("Puoi associare manualmente la Fornitura con ") + what
                     + QStringLiteral(" anche in un momento successivo mediante le apposite procedure, altrimenti è "
                                      "possibile evitare ulteriori segnalazioni forzando manualmente lo stato di "
                                      "Evasione..."),
         .fulfilledText = QStringLiteral("Adesso ") + what + QStringLiteral(" risulta evaso..."),
         .openText = QStringLiteral("Ancora ") + what + QStringLiteral(" non risulta evaso..."),
         .sources = m_colDocumentiImportati.get(),
         .through = notes ? QString() : QStringLiteral("TrasportiAssociati")});
}

// ---- cancellation -------------------------------------------------------------------

void frmForniture::cmdCancel_Click()
{
    // Copied before the cancellation so that the header source stays alive even if the form drops
    // its own pointer. The second callback captures the copy by value and opens the next supply on
    // it.
    const std::shared_ptr<clsDataSource> kept = m_objForniture;
    cancelCommand(QStringLiteral("Confermi l'annullamento della Fornitura ?"), [this] { return Cancel_Fornitura(); },
                  [this, kept] { return addFornitura(kept, nullptr, 0); });
}

// A confirmed supply keeps its header as the panel left it: nothing is undone.
bool frmForniture::Cancel_Fornitura() { return cancelOpenDocument(false); }

} // namespace quorvik
