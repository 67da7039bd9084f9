// "Conferma" of a supplier note: an empty note accepted as cancelled or
// refused, the note archived (another origin offered as the supplier's
// shipping address, the causale and document type of goods received
// remembered), the imported orders and earlier notes linked so that their
// fulfilment follows, open notes and orders associated by hand, printed,
// committed, copied to the backup archive, and another note offered.

#include "quorvik/ui/documents/frmTrasportiFornitori.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/ConfirmationWrites.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "kestrel_forms/common/frmMessage.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QLabel>

#include <optional>

namespace quorvik {

using namespace salesform;

namespace {

// Both names serve twice in the confirmation, first to hold the source documents and then to link
// them, so the two steps stay on the same reference. The associations by hand further down spell
// the same names out as literals and have to be changed along with these.
const QString kOrdersLink = QStringLiteral("TrasportiAssociati");
const QString kReturnsLink = QStringLiteral("TrasportiResi");

} // namespace

// Works in a fixed order: the questions come first, then the sources are held, the note and its
// links are written, the defaults are remembered, open documents are associated, the note is
// printed, and only then does commitAndRelease end the work. An early return before the write
// block leaves the note open in the form.
void frmTrasportiFornitori::cmdConfirm_Click()
{
    if (!m_objTrasporti) return;
    const ConfigurationValues &options = program().options;
    bool firstConfirmation = false;
    std::shared_ptr<clsDataSource> kept;
    std::optional<HeaderShownMeanwhile> shown;
    // Built ahead of the try block because the catch block hands it to confirmationFailed, and a
    // local of the try block would already be gone there.
    const documentform::ConfirmationStart start(*program().connection, *m_objTrasporti);
    try {
        // A note counts as empty only when both row sets are missing or without rows. With 0 rows
        // in m_objDettagli and 2 in m_objDettagli1 it is not empty, and the question is skipped.
        const bool empty = (!m_objDettagli || m_objDettagli->RowCount(false) == 0)
                           && (!m_objDettagli1 || m_objDettagli1->RowCount(false) == 0);
        if (empty) {
            if (ui::MsgBox(QStringLiteral("OPERAZIONE INCOMPLETA.") + CR + CR
                               + QStringLiteral("Si tratta di documento annullato ?"),
                           ui::vbExclamation | ui::vbYesNo | ui::vbDefaultButton2)
                != ui::vbYes) {
                // "No" is the preselected answer, so a hasty Enter comes here: nothing has been
                // changed and the user is back at the article entry.
                Set_FocusArticolo();
                return;
            }
            // Only a blank note text is filled in; whatever the user wrote as the reason stays.
            if (m_objTrasporti->ColValueStr(QStringLiteral("Note")).isEmpty())
                m_objTrasporti->setColValue(QStringLiteral("Note"), QStringLiteral("ANNULLATO"));
        }
        // Stands ahead of the address question and the writes, which read the header's values from
        // the data source and not from the fields on screen.
        modZentoFormUtility::CommitBoundControls(this);

        // Read once, before the archiving, and used to the end of the method. A note already
        // archived gets no questions about archiving or address, no new defaults and no
        // associations; it is updated, linked, printed and the form closes.
        firstConfirmation = !m_objTrasporti->ColValueBool(QStringLiteral("Archiviato"));
        bool newOriginAddress = false;
        if (firstConfirmation) {
            if (ui::MsgBox(QStringLiteral("Confermi l'archiviazione ?"), ui::vbQuestion | ui::vbYesNo) != ui::vbYes)
                return;
            // Only the answer is taken here. The supplier is written later, inside the write
            // block, so a confirmation refused while the sources are being held leaves the
            // supplier's address alone.
            newOriginAddress = askOriginAddress();
        }

        // The orders and notes are held before anything is written: one
        // another workstation fulfilled meanwhile refuses the confirmation
        // here, and the note stays as it was, to be changed.
        const auto held = documentform::HoldSources(*m_objTrasporti, {{m_colDocumentiImportati.get(), kOrdersLink},
                                                                      {m_colDocumentiResi.get(), kReturnsLink}});
        {
            // The inner block ends the life of `writes` right after its commit, before
            // confirmationWritten runs. An exception inside the block destroys it with commit()
            // never reached. `held` is declared outside, so it lasts through the associations, the
            // printing and the final commit.
            documentform::ConfirmationWrites writes(*program().connection, *m_objTrasporti,
                                                    {m_colDocumentiImportati.get(), m_colDocumentiResi.get()});
            if (newOriginAddress) writeOriginAddress();
            if (firstConfirmation) writes.archive();
            else m_objTrasporti->UpdateRow(false);
            // Both links belong to the same write block as the note: an exception in the second
            // one skips commit() for the first one and for the note as well.
            linkSources(m_colDocumentiImportati.get(),
                        QStringLiteral("Aggiornamento delle quantità evase per gli elementi importati..."), kOrdersLink);
            linkSources(m_colDocumentiResi.get(),
                        QStringLiteral("Aggiornamento delle quantità evase per gli elementi di reso importati ..."),
                        kReturnsLink);
            writes.commit();
        }
        confirmationWritten();

        if (firstConfirmation) {
            // Only what receives goods becomes the next note's proposal.
            const SettingsSection defaults(kProductName, QStringLiteral("TrasportiFornitori"));
            if (!modGlobal::MatchTipoOperazione(*m_objTrasporti->GetReference(QStringLiteral("Causale")),
                                                modGlobal::kSupplierSide))
                defaults.write(QStringLiteral("CausaleDefault"),
                               m_objTrasporti->ColReferenceOID(QStringLiteral("Causale")).toString());
            // This kind comes from the document type, while the one read further down comes from
            // the causale, and the two may differ. With a type of kind 1 and a causale of kind 3,
            // the type is remembered as the default and the return association is still offered.
            const int32_t typeKind = m_objTrasporti->GetReference(QStringLiteral("TipoTrasporto"))
                                         ->ColValueNum(QStringLiteral("TipoOperazione"))
                                         .toLong();
            if (typeKind != 3 && typeKind != 2)
                defaults.write(QStringLiteral("TipoDocDefault"),
                               m_objTrasporti->ColReferenceOID(QStringLiteral("TipoTrasporto")).toString());

            const int32_t kind = m_objTrasporti->ColValueNum(QStringLiteral("Causale.TipoOperazione")).toLong();
            if (kind == 3 || kind == 2)
                associateOpen(
                    {.table = QStringLiteral("TrasportiFornitori"),
                     .reference = QStringLiteral("TrasportiResi"),
                     .question = QStringLiteral("Sono presenti D.D.T. non completamente evasi relativi a questo "
                                                "Fornitore...")
                                 + CR + CR
                                 + QStringLiteral("Vuoi selezionare quelli da associare per aggiornare le quantità rese ?"),
                     .extraWhere = QStringLiteral(" AND Causale.TipoOperazione=") + QString::number(1),
                     .codeColumn = QStringLiteral("Documento"),
                     .noneText = QStringLiteral("Puoi associare manualmente il Reso con il Trasporto/Bolla anche in un "
                                                "momento successivo mediante le apposite procedure, altrimenti è "
                                                "possibile evitare ulteriori segnalazioni forzando manualmente lo "
                                                "stato di Evasione..."),
                     .fulfilledText = QStringLiteral("Adesso il Trasporto/Bolla risulta evaso..."),
                     .openText = QStringLiteral("Ancora il Trasporto/Bolla non risulta evaso..."),
                     .sources = m_colDocumentiResi.get()});
            // Both options must be on. The step does not look at the operation kind, so a return
            // that has just been through the association with earlier notes is offered the open
            // orders too.
            if (options.Use_Ordini && options.Notify_AssociazioneDocs)
                associateOpen(
                    {.table = QStringLiteral("OrdiniFornitori"),
                     .reference = QStringLiteral("TrasportiAssociati"),
                     .question = QStringLiteral("Sono presenti Ordini non completamente evasi relativi a questo "
                                                "Fornitore...")
                                 + CR + CR
                                 + QStringLiteral("Vuoi selezionare quello da associare per aggiornare le quantità evase ?"),
                     .codeColumn = QStringLiteral("Numero"),
                     .noneText = QStringLiteral("Puoi associare manualmente il Trasporto / Bolla con l'operazione di  "
                                                "Ordine anche in un momento successivo mediante le apposite "
                                                "procedure, altrimenti è possibile evitare ulteriori segnalazioni "
                                                "forzando manualmente lo stato di Evasione..."),
                     .fulfilledText = QStringLiteral("Adesso l'Ordine risulta evaso..."),
                     .openText = QStringLiteral("Ancora l'Ordine non risulta evaso..."),
                     .sources = m_colDocumentiImportati.get()});
        }

        // Printing comes before the final commit and inside the try block, so a ComError that
        // leaves it takes the failure path and commitAndRelease is not reached.
        printDocument(lblPrinterMsg);
        m_colDocumentiResi.reset();
        // Created just before the form gives up its note and declared outside the try block, since
        // it has to last until the next note is offered. When the form closes instead, it is reset
        // before Unload.
        shown.emplace(*this);
        // The data source returned here is the one the next note is added to, so the caller's
        // list, if there was one, goes on being used.
        kept = commitAndRelease();
    } catch (const com::ComError &e) {
        // The note stays in the form as it was, its transaction open: a
        // second "Conferma" tries again.
        confirmationFailed(e, lblPrinterMsg, start);
        return;
    }
    if (!firstConfirmation) {
        shown.reset();
        Unload();
        return;
    }
    // `kept` is captured by value, which keeps the data source alive for as long as the offer
    // holds the function. The null parent tells addTrasporto not to show the form again, and 0
    // leaves the operation kind to the form.
    offerAnother([this, kept] { return addTrasporto(kept, nullptr, 0); }, shown);
}

// Answers true only when the "other" origin is selected, both its name and its address hold more
// than blanks, and the user says yes; "No" is the preselected button. Nothing is written here.
bool frmTrasportiFornitori::askOriginAddress()
{
    if (!optDest_Altro->Value()) return false;
    clsDataSource &header = *m_objTrasporti;
    const QString address = withoutTrailingBlanks(header.ColValueStr(QStringLiteral("IndirizzoProvenienza")));
    if (withoutTrailingBlanks(header.ColValueStr(QStringLiteral("Provenienza"))).isEmpty() || address.isEmpty())
        return false;
    auto supplier = header.GetReference(QStringLiteral("Fornitore"));
    QString question = QStringLiteral("< ALTRO INDIRIZZO >");
    // The previous address appears only if the supplier has one. Otherwise the question goes
    // straight from its title to the new address.
    if (!withoutTrailingBlanks(supplier->ColValueStr(QStringLiteral("IndirizzoSpedizione"))).isEmpty())
        question += QString(CR) + CR + QStringLiteral("PRECEDENTE:") + CR + QStringLiteral("    ")
                    + supplier->ColValueStr(QStringLiteral("IndirizzoSpedizione")) + CR + QStringLiteral("    ")
                    + supplier->ColValueStr(QStringLiteral("CittàSpedizione"));
    question += QString(CR) + CR + QStringLiteral("NUOVO:") + CR + QStringLiteral("    ")
                + header.ColValueStr(QStringLiteral("IndirizzoProvenienza")) + CR + QStringLiteral("    ")
                + header.ColValueStr(QStringLiteral("CittàProvenienza")) + CR + CR
                + QStringLiteral("Vuoi utilizzare lo stesso indirizzo per tutte le successive operazioni ?");
    return ui::MsgBox(question, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) == ui::vbYes;
}

// Copies the address and the city to the supplier. The origin's name, Provenienza, is needed for
// the question to be asked but is not carried over. It relies on askOriginAddress having returned
// true, and checks nothing again.
void frmTrasportiFornitori::writeOriginAddress()
{
    clsDataSource &header = *m_objTrasporti;
    auto supplier = header.GetReference(QStringLiteral("Fornitore"));
    supplier->UnbindAll();
    supplier->setColValue(QStringLiteral("IndirizzoSpedizione"), header.ColValue(QStringLiteral("IndirizzoProvenienza")));
    // The city is a reference to another row, so its identifier is copied, whereas the address
    // above is plain text.
    supplier->SetReference(QStringLiteral("CittàSpedizione"), header.ColReferenceOID(QStringLiteral("CittàProvenienza")));
    supplier->UpdateRow(false);
}

} // namespace quorvik
