// Goods already delivered billed in the open sale: one of the customer's
// open delivery notes picked from a list, or all of them up to the sale's
// date under its causale, their open quantities taken row by row.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/OpenDocuments.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <cmath>

namespace quorvik {

using namespace salesform;

// Bills delivery notes in the open sale by copying their still open quantities into its rows.
// LoadFrom_Trasporto finds the customer's open notes, lets the user pick one or confirm all, and
// passes each to takeDeliveryNote. That settles the causale, VAT and rounding on the sale, sends
// the rows of either kind through Add_RigaTrasporto, then takes the charges and records the note
// as a source. The ownFailurePath flag is shared by reference between the two, and tells the outer
// catch whether to show a failure or pass it on.
void frmVendite::LoadFrom_Trasporto(bool p_blnAll)
{
    if (!m_objVendite) return;
    // Several notes may be taken only into a sale with no rows, whether of the kind on show or of
    // the other kind.
    if (p_blnAll && ((m_objDettagliVendite && !m_objDettagliVendite->DataEmpty())
                     || (m_objDettagliVenditeAltri && !m_objDettagliVenditeAltri->DataEmpty()))) {
        ui::MsgBox(QStringLiteral("La vendita deve essere vuota per importare D.d.T. multipli..."), ui::vbInformation);
        return;
    }
    kforms::frmMessage &message = kforms::frmMessage::Default();
    ui::Screen::setMousePointer(ui::vbHourglass);
    // Up to the recording of the first note a failure ends the import with
    // its own message; after it, a later note's failure reaches the
    // deferred-function runner, except while a note's charges taken are
    // being recorded.
    bool ownFailurePath = true;
    try {
        auto notes = modZentoFormUtility::GetTable(QStringLiteral("TrasportiClienti"))
                         ->GetDataSource(program().connection, oqoComplete, false);
        QString where = tables::openDocuments() + QStringLiteral(" AND Clienti.Codice=")
                        + m_objVendite->GetReference(QStringLiteral("Cliente"))->ColValueForQuery(QStringLiteral("Codice"));
        // Taking all narrows the search to notes dated up to the sale's own date and carrying its
        // causale; a single pick shows the customer's open notes whatever their date or causale.
        if (p_blnAll)
            where += QStringLiteral(" AND ")
                     + notes->ColQueryString(QStringLiteral("Data"), true, m_objVendite->ColValue(QStringLiteral("Data")),
                                             omcMatchLessOrEqual, com::Variant::missing(), QStringLiteral("%"))
                     + QStringLiteral(" AND ") + m_objVendite->GetReference(QStringLiteral("Causale"))->RowOIDQueryString(true);
        // All notes are billed oldest first, while the pick list starts from the latest.
        notes->setSelOrderBy(p_blnAll ? QStringLiteral("Data") : QStringLiteral("Data DESC"));
        if (!notes->FindRow(where, true)) {
            ui::MsgBox(QStringLiteral("Non sono presenti documenti di Trasporto / Bolle da selezionare per questo cliente..."),
                       ui::vbInformation);
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        bool go = true;
        if (p_blnAll) {
            go = ui::MsgBox(QStringLiteral("Sono presenti ") + QString::number(notes->RowCount(true))
                                + QStringLiteral(" D.d.T. da caricare...") + CR + CR + QStringLiteral("Continuare ?"),
                            ui::vbQuestion | ui::vbYesNo)
                 == ui::vbYes;
            if (go) notes->RowFirst();
        } else {
            const com::Variant chosen =
                kforms::clsKestrelForm::Implicit()->GetDataForm(notes)->ShowRows(-1, -1, true, {}, {}, false, false, true);
            // A null OID means nothing was picked: the loop is skipped and the sale gets no rows.
            go = !chosen.isNullish();
            if (go) notes->MoveToRowOID(chosen);
        }
        while (go && !notes->EOF_()) {
            takeDeliveryNote(*notes, p_blnAll, ownFailurePath);
            // From here a failure in a later note is rethrown by the catch below, unless
            // takeDeliveryNote has raised the flag again.
            ownFailurePath = false;
            if (!p_blnAll) break;
            notes->RowNext();
        }
        Refresh_Articoli();
        ui::Screen::setMousePointer(ui::vbDefault);
    } catch (...) {
        if (!ownFailurePath) throw;
        modZentoFormUtility::ShowCaughtError(QStringLiteral("Impossibile importare da documento di trasporto / bolla"), {});
        message.Unload();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

void frmVendite::takeDeliveryNote(clsDataSource &notes, bool all, bool &ownFailurePath)
{
    notes.setConfirmAllHierarchyModify(true);
    auto type = notes.GetReference(QStringLiteral("TipoTrasporto"));
    const QString abbreviation = type->ColValueStr(QStringLiteral("Abbreviazione"));
    const QString reference = abbreviation + QStringLiteral(" N.") + modGlobal::PadText(notes.ColValueStr(QStringLiteral("Numero")), 6)
                              + QStringLiteral("  Del : ") + notes.FormattedColValue(QStringLiteral("Data"));

    const com::Variant theirs = notes.ColReferenceOID(QStringLiteral("Causale"));
    const com::Variant ours = m_objVendite->ColReferenceOID(QStringLiteral("Causale"));
    // The question comes up only when both sides have a causale and they differ. It has to be
    // settled before the rows are taken, because Add_RigaTrasporto reads the sale's causale to
    // choose the sign of quantities and amounts.
    if (!theirs.isNullish() && !ours.isNullish() && !clsKestrel::IsSameValue(theirs, ours)) {
        auto reason = notes.GetReference(QStringLiteral("Causale"));
        const QString d = reason->ColValueStr(QStringLiteral("Descrizione"));
        const QString v = m_objVendite->GetReference(QStringLiteral("Causale"))->ColValueStr(QStringLiteral("Descrizione"));
        // A load or a return proposes to keep the sale's own causale.
        const ui::VbMsgBoxStyle defaultButton =
            modGlobal::MatchTipoOperazione(*reason, modGlobal::kCustomerSide) ? ui::vbDefaultButton2 : ui::vbDefaultButton1;
        if (ui::MsgBox(QStringLiteral("La causale ") + abbreviation + QStringLiteral(" (") + d
                           + QStringLiteral(") non corrispnde a quella della Vendita (") + v + QStringLiteral("),")
                           + QStringLiteral(" vuoi impostare la causale ") + d + QStringLiteral(" ?"),
                       ui::vbQuestion | ui::vbYesNo | defaultButton)
            == ui::vbYes)
            m_objVendite->SetReference(QStringLiteral("Causale"), theirs);
    }
    takeDefaultVat(notes);
    // Each note overwrites the sale's rounding type, so after several notes the last one's stands.
    m_objVendite->setColValue(QStringLiteral("TipoArrotondamento"), notes.ColValue(QStringLiteral("TipoArrotondamento")));

    kforms::frmMessage &message = kforms::frmMessage::Default();
    // Rows with nothing left to bill are filtered out in the query, so a note billed in full
    // yields an empty source and counts as done.
    const QString open =
        modGlobal::BuildResidualQtyExpr(QStringLiteral("QuantitàTrasporto"), QStringLiteral("QuantitàScaricata"), true)
        + QStringLiteral("<>0");
    // The step reads m_liberoNoMagazzino each time it runs to choose free or warehouse rows, so
    // the flag, the target m_objDettagliVendite and the source must all be of the same kind during
    // a pass.
    const bool completed = runRowKindPasses([&] {
        auto rows = notes.GetReference(m_liberoNoMagazzino ? QStringLiteral("DettagliLiberi") : QStringLiteral("Dettagli"),
                                       {}, com::Variant::missing(), vybDefault, {}, oqoMissingParam, 0, false, false, open);
        if (rows->DataEmpty()) return true;
        message.ShowMsg(QStringLiteral("Importazione documento di trasporto / bolla..."), this);
        m_objDettagliVendite->setConfirmAllHierarchyModify(true);
        std::vector<com::Variant> picked;
        // Taking all uses answer 3 without asking, and picked then stays empty; otherwise the
        // user's choice fills both.
        const int32_t answer =
            all ? 3 : pickSourceRows(rows, QStringLiteral("Selezione Dettagli da Documento di Trasporto / Bolla"), picked);
        // The return value goes up to runRowKindPasses, and a false there ends in the early return
        // below.
        const bool taken = walkSourceRows(*rows, answer, picked, [&] {
            Add_RigaTrasporto(*rows, *m_objDettagliVendite, reference, m_liberoNoMagazzino);
        });
        message.Unload();
        return taken;
    });
    message.Unload();
    // An import broken off takes no charges and does not record the note as a source of the sale.
    if (!completed) return;
    // From the first charges taken to the note's recording a failure of a
    // later note is again the import's own.
    const bool wasOwn = ownFailurePath;
    // On a second note the flag comes in false, is raised when takeChargesAndAdvance calls this,
    // and is put back after the recording. An exception in between skips the putting back, so the
    // caller's catch sees true and shows the message itself.
    const auto show = [&] { ownFailurePath = true; };
    takeChargesAndAdvance(notes, false, show);
    recordSourceDocument(notes);
    ownFailurePath = wasOwn;
}

void frmVendite::Add_RigaTrasporto(clsDataSource &p_objRiga, clsDataSource &p_objDettagli, const QString &p_strRiferimento,
                                   bool p_blnLibero)
{
    const auto num = [&](const char *column) { return p_objRiga.ColValueNum(QString::fromUtf8(column)).toDouble(); };
    const double delivered = std::abs(num("QuantitàTrasporto"));
    // Both quantities are taken without sign, so a note row stored as negative counts the same.
    // With 10 delivered and 4 already billed, 6 remain and the share below is 0.6.
    double q = delivered - std::abs(num("QuantitàScaricata"));
    // The note row's amounts for the quantity still to bill: a row billed
    // in part is not billed whole again.
    const double share = delivered != 0 ? std::abs(q) / delivered : 1;
    // For a load or return causale on the sale the row is turned negative: the 6 still open become
    // -6, and the amounts take the same sign through s.
    double s = 1;
    if (modGlobal::MatchTipoOperazione(*m_objVendite->GetReference(QStringLiteral("Causale")), modGlobal::kCustomerSide)) {
        q = -q;
        s = -1;
    }
    // Nothing is left to bill, so no row is added; this also covers a row with neither a delivered
    // nor a billed quantity.
    if (q == 0) return;
    clsDataSource::FieldValues v;
    v.emplace_back(QStringLiteral("MovimentaTotali"), p_objRiga.ColValue(QStringLiteral("MovimentaTotali")));
    // A free row carries its own description, and further down its VAT code and unit of measure; a
    // warehouse row carries the reference to its article instead.
    if (p_blnLibero) v.emplace_back(QStringLiteral("Descrizione"), p_objRiga.ColValueStr(QStringLiteral("Descrizione")));
    else v.emplace_back(p_objRiga.Table()->ParentReferenceName(), p_objRiga.ParentRowOID());
    v.emplace_back(QStringLiteral("IVAEsente"), p_objRiga.ColValueBool(QStringLiteral("IVAEsente")));
    v.emplace_back(QStringLiteral("PercentualeSconto"), num("PercentualeSconto"));
    if (p_blnLibero) {
        v.emplace_back(QStringLiteral("IVA"), p_objRiga.ColReferenceOID(QStringLiteral("IVA")));
        v.emplace_back(QStringLiteral("UnitaMisura"), p_objRiga.ColReferenceOID(QStringLiteral("UnitaMisura")));
    }
    v.emplace_back(QStringLiteral("TipoArrotondamento"), num("TipoArrotondamento"));
    v.emplace_back(QStringLiteral("QuantitàScarico"), q);
    // The unit price is copied as it is, without share or sign, because only the row's totals
    // depend on the quantity.
    v.emplace_back(QStringLiteral("PrezzoUnitario"), num("PrezzoUnitario"));
    v.emplace_back(modGlobal::kPrezzoUnitarioIvaCompresa, modGlobal::pricedWithVat(p_objRiga));
    // The stored sign is dropped and s sets the new one. A note row of 100 with a share of 0.6
    // gives 60, or -60 on a return; the list amount below follows the same rule.
    v.emplace_back(QStringLiteral("Importo"), s * std::abs(num("Importo")) * share);
    v.emplace_back(QStringLiteral("ImportoListino"), s * std::abs(num("ImportoListino")) * share);
    // The same text, made from the note's type, number and date, goes on each row taken from it,
    // so a row of the sale can be traced back to its note.
    v.emplace_back(QStringLiteral("Riferimento"), p_strRiferimento);
    p_objDettagli.AddRow(v);
}

} // namespace quorvik
