// "Conferma": an empty note accepted as cancelled or refused, the note
// archived (a new destination offered as the customer's shipping address,
// the causale and document type remembered), the imported orders and
// returned notes linked so that their fulfilment follows, further open
// notes and orders associated by hand, printed, committed, copied to the
// backup archive, and another note offered. The header's whole row in the
// library's data form ("GESTIONE DATI").

#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/ui/documents/ConfirmationWrites.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/reports/modCustomReport.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "ui/data/DataGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QLabel>

#include <optional>

namespace quorvik {

using namespace salesform;

namespace {

const QString kSection = QStringLiteral("TrasportiClienti");
const QString kOrdersLink = QStringLiteral("TrasportiAssociati");
const QString kReturnsLink = QStringLiteral("TrasportiResi");

QString trimmedRight(const QString &text)
{
    QString out = text;
    while (!out.isEmpty() && out.back() == u' ') out.chop(1);
    return out;
}

} // namespace

void frmTrasportiClienti::cmdConfirm_Click()
{
    if (!m_objTrasporti) return;
    const ConfigurationValues &options = program().options;
    bool firstConfirmation = false;
    std::shared_ptr<clsDataSource> kept;
    std::optional<HeaderShownMeanwhile> shown;
    const documentform::ConfirmationStart start(*program().connection, *m_objTrasporti);
    try {
        const bool empty = (!m_objDettagli || m_objDettagli->RowCount(false) == 0)
                           && (!m_objDettagliAltri || m_objDettagliAltri->RowCount(false) == 0);
        if (empty) {
            if (ui::MsgBox(QStringLiteral("OPERAZIONE INCOMPLETA.") + CR + CR
                               + QStringLiteral("Si tratta di documento annullato ?"),
                           ui::vbExclamation | ui::vbYesNo | ui::vbDefaultButton2)
                != ui::vbYes) {
                Set_FocusArticolo();
                return;
            }
            if (m_objTrasporti->ColValueStr(QStringLiteral("Note")).isEmpty())
                m_objTrasporti->setColValue(QStringLiteral("Note"), QStringLiteral("ANNULLATO"));
        }
        modZentoFormUtility::CommitBoundControls(this);

        firstConfirmation = !m_objTrasporti->ColValueBool(QStringLiteral("Archiviato"));
        bool newShippingAddress = false;
        if (firstConfirmation) {
            if (ui::MsgBox(QStringLiteral("Confermi l'archiviazione ?"), ui::vbQuestion | ui::vbYesNo) != ui::vbYes)
                return;
            newShippingAddress = askShippingAddress();
        }

        // The orders and returned notes are held before anything is written:
        // one another workstation fulfilled meanwhile refuses the
        // confirmation here, and the note stays as it was, to be changed.
        const auto held = documentform::HoldSources(*m_objTrasporti, {{m_colDettagliOrdini.get(), kOrdersLink},
                                                                      {m_colDettagliResi.get(), kReturnsLink}});
        {
            documentform::ConfirmationWrites writes(*program().connection, *m_objTrasporti,
                                                    {m_colDettagliOrdini.get(), m_colDettagliResi.get()});
            if (newShippingAddress) writeShippingAddress();
            if (firstConfirmation) writes.archive();
            else m_objTrasporti->UpdateRow(false);
            linkSources(m_colDettagliOrdini.get(),
                        QStringLiteral("Aggiornamento delle quantità evase per gli elementi importati..."), kOrdersLink);
            linkSources(m_colDettagliResi.get(),
                        QStringLiteral("Aggiornamento delle quantità evase per gli elementi di reso importati ..."),
                        kReturnsLink);
            writes.commit();
        }
        // What the archive took is the note now: a later cancel keeps it.
        m_before = {};

        if (firstConfirmation) {
            const SettingsSection defaults(kProductName, kSection);
            if (!modGlobal::MatchTipoOperazione(*m_objTrasporti->GetReference(QStringLiteral("Causale")),
                                                modGlobal::kCustomerSide))
                defaults.write(QStringLiteral("CausaleDefault"),
                               m_objTrasporti->ColReferenceOID(QStringLiteral("Causale")).toString());
            const int32_t typeKind = m_objTrasporti->GetReference(QStringLiteral("TipoTrasporto"))
                                         ->ColValueNum(QStringLiteral("TipoOperazione"))
                                         .toLong();
            if (typeKind != 3 && typeKind != 1)
                defaults.write(QStringLiteral("TipoDocDefault"),
                               m_objTrasporti->ColReferenceOID(QStringLiteral("TipoTrasporto")).toString());
            m_vntData = m_objTrasporti->ColValue(QStringLiteral("Data"));

            const int32_t kind = m_objTrasporti->ColValueNum(QStringLiteral("Causale.TipoOperazione")).toLong();
            if (kind == 3 || kind == 1) associateOpen(true);
            if (options.Use_Ordini && options.Notify_AssociazioneDocs) associateOpen(false);
        }

        shown.emplace(*this);
        kept = printAndCommit();
    } catch (const com::ComError &e) {
        confirmationFailed(e, start);
        return;
    }

    if (!firstConfirmation) {
        shown.reset();
        Unload();
        return;
    }
    const bool another = anotherAfterConfirmation();
    shown.reset();
    if (!another) {
        Unload();
        return;
    }
    if (!addTrasporto(kept, nullptr, 0)) Unload();
}

bool frmTrasportiClienti::askShippingAddress()
{
    if (!optDest_Altro->Value()) return false;
    clsDataSource &header = *m_objTrasporti;
    const QString address = trimmedRight(header.ColValueStr(QStringLiteral("IndirizzoDestinazione")));
    if (trimmedRight(header.ColValueStr(QStringLiteral("Destinazione"))).isEmpty() || address.isEmpty()) return false;
    auto customer = header.GetReference(QStringLiteral("Cliente"));
    QString question = QStringLiteral("< ALTRO INDIRIZZO SPEDIZIONE >");
    if (!trimmedRight(customer->ColValueStr(QStringLiteral("IndirizzoSpedizione"))).isEmpty())
        question += QString(CR) + CR + QStringLiteral("PRECEDENTE:") + CR + QStringLiteral("    ")
                    + customer->ColValueStr(QStringLiteral("IndirizzoSpedizione")) + CR + QStringLiteral("    ")
                    + customer->ColValueStr(QStringLiteral("CittàSpedizione"));
    question += QString(CR) + CR + QStringLiteral("NUOVO:") + CR + QStringLiteral("    ")
                + header.ColValueStr(QStringLiteral("IndirizzoDestinazione")) + CR + QStringLiteral("    ")
                + header.ColValueStr(QStringLiteral("CittàDestinazione")) + CR + CR
                + QStringLiteral("Vuoi utilizzare lo stesso indirizzo di spedizione per tutte le successive operazioni ?");
    return ui::MsgBox(question, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) == ui::vbYes;
}

void frmTrasportiClienti::writeShippingAddress()
{
    clsDataSource &header = *m_objTrasporti;
    auto customer = header.GetReference(QStringLiteral("Cliente"));
    customer->UnbindAll();
    customer->setColValue(QStringLiteral("IndirizzoSpedizione"), header.ColValue(QStringLiteral("IndirizzoDestinazione")));
    customer->SetReference(QStringLiteral("CittàSpedizione"), header.ColReferenceOID(QStringLiteral("CittàDestinazione")));
    customer->UpdateRow(false);
}

void frmTrasportiClienti::linkSources(const SourceDocuments *sources, const QString &text, const QString &reference)
{
    if (!sources || sources->empty()) return;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    message.ShowMsg(text, this);
    message.StartProgress(int32_t(sources->size()), true);
    // The stop button does not stop the links: each source is linked.
    for (const auto &[key, source] : *sources) {
        message.Progress();
        source->setConfirmAllHierarchyModify(true);
        source->SetReference(reference, m_objTrasporti->RowOID());
        source->UpdateRow(false);
    }
    message.Unload();
}

void frmTrasportiClienti::associateOpen(bool returns)
{
    const QString table = returns ? QStringLiteral("TrasportiClienti") : QStringLiteral("OrdiniClienti");
    const QString reference = returns ? QStringLiteral("TrasportiResi") : QStringLiteral("TrasportiAssociati");
    QString question =
        returns ? QStringLiteral("Sono presenti D.D.T. non completamente evasi relativi a questo Cliente...") + CR + CR
                      + QStringLiteral("Vuoi selezionare quelli da associare per aggiornare le quantità rese ?")
                : QStringLiteral("Sono presenti Ordini/Preventivi non completamente evasi relativi a questo Cliente...")
                      + CR + CR + QStringLiteral("Vuoi selezionare quello da associare per aggiornare le quantità evase ?");
    const auto openWhere = [this, returns](clsDataSource &open) {
        QString where = documentform::OpenForAssociation(open, *m_objTrasporti, QStringLiteral("Cliente"));
        if (returns) where += QStringLiteral(" AND Causale.TipoOperazione=") + QString::number(2);
        return where;
    };
    // What the note took its rows from it fulfils already.
    documentform::FulfilledDocuments linked;
    {
        auto open = m_objTrasporti->GetDataSource(table, oqoMissingParam);
        linked = documentform::FulfilledAlready(returns ? m_colDettagliResi.get() : m_colDettagliOrdini.get(), *open,
                                                openWhere(*open));
    }
    for (;;) {
        auto open = m_objTrasporti->GetDataSource(table, oqoMissingParam);
        open->setConfirmAllHierarchyModify(true);
        if (!open->FindRow(openWhere(*open) + linked.clause(), true, false)) return;
        if (ui::MsgBox(question, ui::vbQuestion | ui::vbYesNo) != ui::vbYes) return;
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(open->ThisDS())->ShowRows(
            -1, -1, true, {}, QStringLiteral("Numero"), false, false, true);
        const QString kind = returns ? QString() : open->ColConstMatchValue(QStringLiteral("Tipologia"));
        if (chosen.isNullish()) {
            ui::MsgBox(QStringLiteral("< INFORMAZIONI >") + CR + CR
                           + (returns ? QStringLiteral("Puoi associare manualmente il Reso con il Trasporto/Bolla anche "
                                                       "in un momento successivo mediante le apposite procedure, "
                                                       "altrimenti è possibile evitare ulteriori segnalazioni forzando "
                                                       "manualmente lo stato di Evasione...")
                                      : QStringLiteral("Puoi associare manualmente il Trasporto / Bolla con "
                                                       "l'operazione di  ")
                                            + kind
                                            + QStringLiteral(" anche in un momento successivo mediante le apposite "
                                                             "procedure, altrimenti è possibile evitare ulteriori "
                                                             "segnalazioni forzando manualmente lo stato di "
                                                             "Evasione...")),
                       ui::vbInformation);
        } else if (!documentform::AssociateByHand(*program().connection, *open, reference, *m_objTrasporti)) {
            // Not associated: the note stands confirmed, and the list is offered again.
        } else {
            linked.add(chosen.toString());
            QString text = QStringLiteral("Associazione effettuata.") + CR + CR;
            if (open->ColValueBool(QStringLiteral("Evaso")))
                text += returns ? QStringLiteral("Adesso il Trasporto/Bolla risulta evaso...")
                                : QStringLiteral("Adesso la richiesta di ") + kind + QStringLiteral(" risulta evasa...");
            else
                text += QStringLiteral("NOTA:") + CR
                        + (returns ? QStringLiteral("Ancora il Trasporto/Bolla non risulta evaso...")
                                   : QStringLiteral("Ancora la richiesta di ") + kind
                                         + QStringLiteral(" non risulta evasa..."));
            ui::MsgBox(text, ui::vbInformation);
        }
        question = QStringLiteral("Vuoi effettuare un'altra associazione ?");
    }
}

void frmTrasportiClienti::cmdCompleteData_Click()
{
    if (!m_objTrasporti) return;
    try {
        kforms::clsKestrelForm::Implicit()->GetDataForm(m_objTrasporti, this)->EditRow(true, {}, false);
        Refresh_Form();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

} // namespace quorvik
