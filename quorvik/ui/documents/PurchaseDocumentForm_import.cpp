// What the purchasing forms' imports from orders and delivery notes do
// alike: the header aligned with the source, the source's open rows chosen
// (or all) and copied with their open quantity, the charges and advance
// offered, and the source remembered for the confirmation to link.

#include "quorvik/ui/documents/PurchaseDocumentForm.h"

#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "quorvik/documents/flows/modGlobal_charges.h"
#include "quorvik/documents/fulfilment/modGlobal_openQuantities.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/OpenDocuments.h"

#include "kestrel_forms/common/frmMessage.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <cmath>

namespace quorvik {

namespace {

// Moves what a supply, order or note needs from a source document into the open one, through
// `m_objDocumento` for the header and `m_objDettagli` for the rows, so both must exist before
// these methods run. importRows picks the rows and hands each one, as the current row of its data
// source, to the `add` callback; addSourceRow builds the copy. The two share
// `m_liberoNoMagazzino`: importRows switches it between passes and addSourceRow reads it to decide
// which fields a row carries. None of these methods opens or commits a transaction, which stays
// with the caller.
const QString kTaken = QStringLiteral("QuantitàCaricata");

} // namespace

// Gives a bare condition, without WHERE, to be joined to a query in which `Fornitori` is
// reachable. The supplier is read from the open header at each call, so text kept from before a
// change of supplier selects the wrong documents.
QString PurchaseDocumentForm::supplierCondition() const
{
    return tables::openDocuments() + QStringLiteral(" AND Fornitori.Codice=")
           + m_objDocumento->GetReference(QStringLiteral("Fornitore"))->ColValueForQuery(QStringLiteral("Codice"));
}

void PurchaseDocumentForm::alignCausale(clsDataSource &source, const QString &ours)
{
    const com::Variant theirs = source.ColReferenceOID(QStringLiteral("Causale"));
    const com::Variant present = m_objDocumento->ColReferenceOID(QStringLiteral("Causale"));
    // A causale missing on either side ends it without a question; the user is asked only when
    // both are set and differ.
    if (theirs.isNullish() || present.isNullish() || clsKestrel::IsSameValue(theirs, present)) return;
    const QString sourceReason = source.GetReference(QStringLiteral("Causale"))->ColValueStr(QStringLiteral("Descrizione"));
    const QString ourReason =
        m_objDocumento->GetReference(QStringLiteral("Causale"))->ColValueStr(QStringLiteral("Descrizione"));
    if (ui::MsgBox(QStringLiteral("La causale (") + sourceReason + QStringLiteral(") non corrispnde a quella ") + ours
                       + QStringLiteral(" (") + ourReason + QStringLiteral("),") + QStringLiteral(" vuoi impostare la causale ")
                       + sourceReason + QStringLiteral(" ?"),
                   ui::vbYesNo | ui::vbQuestion)
        == ui::vbYes)
        m_objDocumento->SetReference(QStringLiteral("Causale"), QStringLiteral("OID:") + theirs.toString());
}

// Unlike the causale, the source's VAT is taken without a choice: the box only informs, and is
// skipped when the header had none to lose.
void PurchaseDocumentForm::alignVat(clsDataSource &source)
{
    const com::Variant sourceVat = source.ColReferenceOID(QStringLiteral("IVAPredefinita"));
    const com::Variant ourVat = m_objDocumento->ColReferenceOID(QStringLiteral("IVAPredefinita"));
    if (clsKestrel::IsSameValue(sourceVat, ourVat)) return;
    if (!m_objDocumento->ReferenceEmpty(QStringLiteral("IVAPredefinita")))
        ui::MsgBox(QStringLiteral("L'IVA predefinita del documento risulta differente da quella impostata..."),
                   ui::vbInformation);
    // A source without a default VAT clears the header's one rather than leaving it.
    m_objDocumento->SetReference(QStringLiteral("IVAPredefinita"),
                                 sourceVat.isNullish() ? com::Variant() : com::Variant(QStringLiteral("OID:") + sourceVat.toString()));
}

bool PurchaseDocumentForm::importRows(clsDataSource &source, const SourceKind &kind, bool everyRow,
                                      const AddSourceRow &add, modGlobal::OpenQuantitiesTaken *taken)
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    // The kind of rows on show at the start ends the loop: after each pass the kind is toggled,
    // and coming back to this one means both were walked. Starting on articles, the passes are
    // `Dettagli`, then `DettagliLiberi`, and the form ends on articles again.
    const bool shownFirst = m_liberoNoMagazzino;
    do {
        const QString child = m_liberoNoMagazzino ? QStringLiteral("DettagliLiberi") : QStringLiteral("Dettagli");
        source.setConfirmAllHierarchyModify(true);
        // The residual is compared with `<>0`, not `>0`, so rows whose open quantity is negative
        // are offered too; only those with nothing left drop out.
        auto rows = source.GetReference(child, {}, com::Variant::missing(), vybDefault, {}, oqoMissingParam, 0, false,
                                        false, modGlobal::BuildResidualQtyExpr(kind.quantity, kTaken, true)
                                                   + QStringLiteral("<>0"));
        if (!rows->DataEmpty()) {
            message.ShowMsg(kind.working, this);
            m_objDettagli->setConfirmAllHierarchyModify(true);
            // 3 takes all the rows, 2 only those in `chosen`, and any other answer cancels.
            // Starting from 3 lets `everyRow` skip the dialog.
            int32_t answer = 3;
            std::vector<com::Variant> chosen;
            if (!everyRow) {
                QWidget *parent = this;
                bool selectDefault = false;
                QString title = kind.rowsTitle;
                answer = frmSelect_Righe::ShowQuestion(parent, rows, chosen, selectDefault, title);
            }
            const auto step = [&] {
                // Stop is looked at before a row is touched, so it falls between two rows and
                // never leaves one half copied by this step.
                if (!message.Progress()) rows->RaiseException(QStringLiteral("Operazione annullata"));
                // The row as read here, before its copy writes anything.
                if (taken) taken->take(*rows);
                add(*rows);
            };
            if (answer == 2) {
                message.StartProgress(int32_t(chosen.size()), true);
                for (const com::Variant &oid : chosen) {
                    // `step` works on the current row, so the data source must stand on the chosen
                    // one first.
                    rows->MoveToRowOID(oid);
                    step();
                }
            } else if (answer == 3) {
                message.StartProgress(rows->RowCount(true), true);
                for (; !rows->EOF_(); rows->RowNext()) step();
            } else {
                // Cancelling the second pass does not take back what the first one added; the
                // caller learns of it only through the false.
                message.Unload();
                return false;
            }
            message.EndProgress();
            message.Unload();
        }
        // Without free rows in use there is no second kind, so the kind is not toggled.
        if (!program().options.Use_NoMagazzino) break;
        Toggle_ClassType();
    } while (m_liberoNoMagazzino != shownFirst);
    return true;
}

void PurchaseDocumentForm::takeChargesAndAdvance(clsDataSource &source, bool spreadsCharges)
{
    if (modGlobal::AcquireDocumentCharges(source, *m_objDocumento, false)) {
        // The flag is only ever switched on: a source without it leaves the header's value alone.
        if (spreadsCharges && source.ColValueBool(QStringLiteral("DistribuisciCostoOneri")))
            m_objDocumento->setColValue(QStringLiteral("DistribuisciCostoOneri"), true);
        // Showing the group is a convenience, so a panel that refuses it must not stop the import.
        // With both charges and advance taken, `Pagamento` is asked for last.
        try {
            DataPanel->SetActiveGroup(QStringLiteral("Oneri"));
        } catch (const com::ComError &) {
        }
    }
    if (modGlobal::AcquireDocumentAdvance(source, *m_objDocumento)) {
        try {
            DataPanel->SetActiveGroup(QStringLiteral("Pagamento"));
        } catch (const com::ComError &) {
        }
    }
}

void PurchaseDocumentForm::rememberSource(std::unique_ptr<SourceDocuments> &list, clsDataSource &source,
                                          const modGlobal::OpenQuantitiesTaken *taken)
{
    try {
        // A clone is kept, because the caller's data source may move to another row while the list
        // must go on standing on this document.
        auto copy = source.CloneCurrent();
        if (!list) list = std::make_unique<SourceDocuments>();
        // On a second import of the same document `emplace` inserts nothing, and `taken` is then
        // not recorded either, so the entry keeps the quantities of the first.
        if (list->emplace(copy->Table()->Name() + copy->RowOID().toString(), copy).second && taken)
            taken->rememberOn(*copy);
    } catch (const com::ComError &) {
    }
}

void PurchaseDocumentForm::addSourceRow(clsDataSource &row, const QString &sourceQuantity, double quantity,
                                        SourceAmounts amounts, const QString &reference, clsDataSource *destination,
                                        bool correlatedCode)
{
    clsDataSource &to = destination ? *destination : *m_objDettagli;
    const bool freeRow = m_liberoNoMagazzino;
    // With a stored -50 and a sign of -1, `magnitude` gives -50, while without it the result is
    // 50.
    const auto amount = [&](const char *column) {
        const double stored = row.ColValue(QString::fromUtf8(column)).toDouble();
        return com::Variant(amounts.sign * (amounts.magnitude ? std::abs(stored) : stored));
    };
    clsDataSource::FieldValues values{{QStringLiteral("MovimentaTotali"), row.ColValue(QStringLiteral("MovimentaTotali"))}};
    // An article row points to its article through the parent reference; a free row has none to
    // point to, so it carries its description and, below, its own VAT and unit of measure.
    if (freeRow) values.emplace_back(QStringLiteral("Descrizione"), row.ColValue(QStringLiteral("Descrizione")));
    else values.emplace_back(to.Table()->ParentReferenceName(), row.ParentRowOID());
    values.emplace_back(QStringLiteral("IVAEsente"), row.ColValueBool(QStringLiteral("IVAEsente")));
    values.emplace_back(QStringLiteral("PrezzoListino"), row.ColValueNum(QStringLiteral("PrezzoListino")));
    values.emplace_back(QStringLiteral("PercentualeSconto"), row.ColValue(QStringLiteral("PercentualeSconto")));
    values.emplace_back(QStringLiteral("PrezzoUnitario"), row.ColValue(QStringLiteral("PrezzoUnitario")));
    if (freeRow) {
        values.emplace_back(QStringLiteral("IVA"), row.ColReferenceOID(QStringLiteral("IVA")));
        values.emplace_back(QStringLiteral("UnitaMisura"), row.ColReferenceOID(QStringLiteral("UnitaMisura")));
    }
    values.emplace_back(traits().quantityColumn, quantity);
    // The source's amounts are worth its whole quantity: a row that takes
    // only what is left gets the amounts of that part from the row's rules.
    if (std::abs(quantity) == std::abs(row.ColValue(sourceQuantity).toDouble())) {
        values.emplace_back(QStringLiteral("Importo"), amount("Importo"));
        values.emplace_back(QStringLiteral("ImportoListino"), amount("ImportoListino"));
    }
    // Only a null string leaves the field out; an empty one that is not null is still written.
    if (!reference.isNull()) values.emplace_back(QStringLiteral("Riferimento"), reference);
    if (freeRow && correlatedCode)
        values.emplace_back(QStringLiteral("CodiceCorrelato"), row.ColValue(QStringLiteral("CodiceCorrelato")));
    to.AddRow(values);
}

} // namespace quorvik
