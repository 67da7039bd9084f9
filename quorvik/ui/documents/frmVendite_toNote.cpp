// The sale being entered turned into a delivery note to the same customer:
// a new note copied from the sale's header with the sale's rows of positive
// quantity, written inside the open transaction and opened in the delivery
// note form; the sale itself stays as it is.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/ui/documents/DocumentForms.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/DocumentColumns.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Screen.h"

#include "com/ComError.h"

namespace quorvik {

using namespace salesform;

// Settles the transport type first, then copies the header, adds the rows through
// runRowKindPasses, updates the note and hands it to the frmTrasportiClienti form. The order
// matters: giving up the choice of a type leaves before CopyRow, so there is no note row to undo.
// From the copy on, a com::ComError leads to the catch block, which reports it and cancels the
// note's row. The message window is unloaded on each way out.
void frmVendite::LoadTo_Trasporto()
{
    if (!m_objVendite) return;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    std::shared_ptr<clsDataSource> note;
    ui::Screen::setMousePointer(ui::vbDefault);
    try {
        message.ShowMsg(QStringLiteral("Conversione in documento di trasporto / bolla..."), this);
        note = modZentoFormUtility::GetTable(QStringLiteral("TrasportiClienti"))
                   ->GetDataSource(program().connection, oqoComplete, false);
        // The rows the note's TipoTrasporto can refer to. The stored default is looked up in this
        // selection and the user picks from it too, so both ways give a type from the same list.
        auto types = note->GetReferenceSelection(QStringLiteral("TipoTrasporto"), {}, vybDefault, {}, 0, oqoComplete);

        com::Variant type;
        const QString stored = SettingsSection(kProductName, QStringLiteral("TrasportiClienti")).text(QStringLiteral("TipoDocDefault"));
        bool isNumber = false;
        const int64_t storedOID = stored.toLongLong(&isNumber);
        // The setting is text. A number found among the types is used without asking; an empty
        // text, "abc" or the number of a type not in the list leaves type empty and brings up the
        // choice below.
        if (isNumber && types->FindRowOID(com::Variant(int32_t(storedOID)), false)) type = types->RowOID();
        if (type.isNullish()) {
            type = kforms::clsKestrelForm::Implicit()->GetDataForm(types)->ShowRows(-1, -1, true, {}, {}, false, false,
                                                                                    false);
            if (type.isNullish()) {
                message.Unload();
                return;
            }
        }

        // The sale's file path names the sale's own folder, which the note's
        // table refuses: the note makes its own. So is its identity between
        // the archive and its backups: two notes of one sale are two notes.
        m_objVendite->CopyRow(*note, true, false, nullptr, false, false, nullptr,
                              QStringLiteral("Numero,ImportoTotale,ImportoTotaleIVA,Archiviato,Dettagli,DettagliLiberi,File,")
                                  + QString::fromUtf8(tables::kArchiveIdentityName),
                              false, false, false, nullptr, true);
        // Set after CopyRow, so that the type settled above stands whatever the copy put in the
        // header.
        note->SetReference(QStringLiteral("TipoTrasporto"), type);

        // The body reads m_liberoNoMagazzino and m_objDettagliVendite afresh on each run. Fetching
        // noteRows outside it would tie both kinds of row to one container.
        runRowKindPasses([&] {
            auto noteRows =
                note->GetReference(m_liberoNoMagazzino ? QStringLiteral("DettagliLiberi") : QStringLiteral("Dettagli"));
            clsDataSource &saleRows = *m_objDettagliVendite;
            // A sale without rows of this kind is no failure, so the result is the same as after a
            // full copy.
            if (saleRows.DataEmpty()) return true;
            noteRows->setConfirmAllHierarchyModify(true);
            message.StartProgress(saleRows.RowCount(true), true);
            const QString parent = noteRows->Table()->ParentReferenceName();
            for (bool more = saleRows.RowFirst(); more && !saleRows.EOF_(); more = saleRows.RowNext()) {
                const double quantity = saleRows.ColValueNum(QStringLiteral("QuantitàScarico")).toDouble();
                // Stepped before the quantity test, so skipped rows count towards the total given
                // to StartProgress: 5 rows with 2 skipped still make 5 steps. A cancel is raised
                // as an error, so that no note is left with part of the rows.
                if (!message.Progress(0, false)) saleRows.RaiseException(QStringLiteral("Operazione annullata"));
                // A quantity of 3 is copied; 0 and -2 are not. The note's amount can therefore
                // differ from the sale's, which is why the totals are among the columns CopyRow
                // leaves out: rows of 50 and -10 make a sale of 40 but a note of 50.
                if (quantity <= 0) continue;
                // Pairs a column with its value in the current sale row, for columns named alike
                // in both tables. Where the names differ, as with QuantitàScarico and
                // QuantitàTrasporto, the pair is written out.
                const auto same = [&](const char *column) {
                    const QString name = QString::fromUtf8(column);
                    return std::pair<QString, com::Variant>(name, saleRows.ColValue(name));
                };
                clsDataSource::FieldValues v;
                v.push_back(same("MovimentaTotali"));
                // A free row carries its own description, while the other kind is tied to its
                // parent row by OID. VAT, unit and CodiceCorrelato are likewise passed on for free
                // rows alone.
                if (m_liberoNoMagazzino) v.push_back(same("Descrizione"));
                else v.emplace_back(parent, saleRows.ParentRowOID());
                v.push_back(same("IVAEsente"));
                v.push_back(same("PercentualeSconto"));
                if (m_liberoNoMagazzino) {
                    v.emplace_back(QStringLiteral("IVA"), saleRows.ColReferenceOID(QStringLiteral("IVA")));
                    v.emplace_back(QStringLiteral("UnitaMisura"), saleRows.ColReferenceOID(QStringLiteral("UnitaMisura")));
                }
                v.emplace_back(QStringLiteral("QuantitàTrasporto"), quantity);
                v.push_back(same("PrezzoUnitario"));
                v.emplace_back(modGlobal::kPrezzoUnitarioIvaCompresa, modGlobal::pricedWithVat(saleRows));
                v.push_back(same("Importo"));
                v.push_back(same("ImportoListino"));
                v.push_back(same("Riferimento"));
                if (m_liberoNoMagazzino) v.push_back(same("CodiceCorrelato"));
                noteRows->AddRow(v);
            }
            return true;
        });
        note->UpdateRow(false);
        message.Unload();
        // Set before the form opens, so the mark is already on the note when Edit_Trasporto
        // receives it.
        note->setMemoStrs(QStringLiteral("ConvertitoDaVendita"), QStringLiteral("Convertito"));
        frmTrasportiClienti::Edit_Trasporto(this, note, true);
        frmTrasportiClienti::SetFocus();
    } catch (const com::ComError &e) {
        // ShowError is given just a heading, so the error has to be in com::Err() before the call.
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile convertire in documento di trasporto / bolla"), {});
        try {
            // note is still null if opening its table failed, and has no valid row if the failure
            // came before the copy. In both cases there is nothing to cancel.
            if (note && !note->RowInvalid()) {
                message.ShowMsg(QStringLiteral("Annullamento documento di trasporto..."), this);
                note->CancelRow();
            }
        } catch (const com::ComError &) {
        }
        message.Unload();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

} // namespace quorvik
