/*
 * Defines the table of supplier delivery notes and answers its data source's events, with the same
 * before-and-after handling of rows and fulfilment links as a stock of paired helper calls. What
 * sets it apart is the check for a supplier note entered twice, made when the document, year,
 * supplier or transport type changes, and the spreading of charges when an archived note is saved
 * again. Field changes that matter on saving put the note's row in edit, and OnUpdateRow then does
 * the numbering, the charges and the final check. The view of the free rows and the listings
 * searched on deletion depend on program options.
 */
#include "quorvik/tables/delivery/TrasportiFornitori.h"

#include "quorvik/documents/charges/modGlobal_charges.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/modGlobal_purchases.h"
#include "quorvik/documents/flows/modGlobal_taxes.h"
#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/DocumentsInEntry.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/delivery/NoteRules_p.h"
#include "quorvik/tables/delivery/SupplierNoteRules_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

// The thresholds in OnUpdatedTableStruct are 3.0 and 3.5, so a table at this version needs no
// conversion.
const IdentityDesign kIdentity = {.Version = 3.7, .Description = "Trasporti/Bolle Fornitori", .ParentTable = "TrasportiBase"};

const ColumnDesign kColumns[] = {
    {"Documento", krxdText, 32, {.Info = "Numero o riferimento al documento del Fornitore"}},
    {"Provenienza", krxdText, 64,
     {.Info = "Ragione Sociale o Denominazione della provenienza (per i carichi) o della destinazione (per i resi)",
      .Group = "Dest./Prov.",
      .ItalianName = "Dest./Prov."}},
    {"IndirizzoProvenienza", krxdText, 127,
     {.Info = "Indirizzo di provenienza (per i carichi) o di destinazione (per i resi)",
      .Group = "Dest./Prov.",
      .ItalianName = "Indirizzo"}},
    {"DistribuisciCostoOneri", krxdBoolean, 0,
     {.Info = "Distribuisce proporzionalmente gli oneri nei prezzi di vendita per rientrare nei costi", .Group = "Oneri"}},
    // The supplier's nation, read through the supplier's town.
    {"Nazione", krxdUserDefined, 0, {.Group = "Info", .Edit = krulUserNone, .Definition = "Fornitore.Città.Nazione"}},
};

// Used for both kinds of rows. The handled quantity is QuantitàCaricata here, the column that
// OnUpdateReference also passes on for fulfilment.
constexpr const char *kRowColumns = "Descrizione,QuantitàTrasporto,QuantitàCaricata,Importo,ImportoIVA";

const ReferenceDesign kSupplier = {"Fornitore", "Fornitori", {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale"}};
const ReferenceDesign kRows = {
    "Dettagli", "DettagliDDTFornitori",
    {.Multiple = true, .Owner = true, .CodeColumn = "Codice", .DescriptionColumns = kRowColumns, .Group = "Dettagli"}};
// Separate from the other references because DefineStructure has to set its View from a program
// option before declaring it.
const ReferenceDesign kFreeRows = {
    "DettagliLiberi", "DettagliDDTFornitoriLib",
    {.Multiple = true, .Owner = true, .DescriptionColumns = kRowColumns, .Group = "Dettagli"}};
// A supplier's documents are recognised by the number the supplier gave them, so both lists use
// Documento as their code. TrasportiResi points back to this table.
const ReferenceDesign kLastReferences[] = {
    {"CittàProvenienza", "Comuni",
     {.DescriptionColumns = "Descrizione,CAP,Provincia",
      .Info = "Città di provenienza (per i carichi) o di destinazione (per i resi)",
      .Group = "Dest./Prov."}},
    {"FornitureAssociate", "Forniture",
     {.Multiple = true,
      .CodeColumn = "Documento",
      .DescriptionColumns = "TipoDocumento,ImportoTotale,Data",
      .Info = "Fatture / Vendite associate a questa operazione",
      .Group = "Dett.Evasione",
      .IndirectChanges = vybTrue}},
    {"TrasportiResi", "TrasportiFornitori",
     {.Multiple = true,
      .CodeColumn = "Documento",
      .DescriptionColumns = "TipoTrasporto,Causale,ImportoTotale,Data",
      .Info = "Trasporti Resi associati a questa operazione",
      .Group = "Dett.Evasione",
      .IndirectChanges = vybTrue}},
};

const IndexDesign kIndexes[] = {{"Fornitore,Documento", false, "InxDDTFornitori"}};

const QString kDettagli = QStringLiteral("Dettagli");
const QString kDettagliLiberi = QStringLiteral("DettagliLiberi");
// The names compared or written in several handlers are constants, so a changed spelling cannot
// leave one handler comparing with the old name.
const QString kIVAEsente = QStringLiteral("IVAEsente");
const QString kEvaso = QStringLiteral("Evaso");
const QString kQuantita = QStringLiteral("QuantitàTrasporto");

// Both kinds of rows enter the totals in the same way, and this test keeps the handlers before and
// after a change in agreement on which references those are.
bool rowsReference(const QString &reference) { return reference == kDettagli || reference == kDettagliLiberi; }

// False for null as well as for an invalid row. The link handlers dereference the row, so they
// must ask this first.
bool isRow(const std::shared_ptr<clsDataSource> &row) { return row && !row->RowInvalid(); }

// Fixes the supplier side for the numbering, so no handler here can draw a number from the
// customers' sequence by mistake.
void number(clsDataSource &ds) { modGlobal::AssignNumeroTrasporto(ds, modGlobal::kSupplierSide); }

} // namespace

void TrasportiFornitori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TrasportiFornitori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kSupplier);
    declare(ref, kRows);
    // Works on a copy because the design is constant. Without a warehouse the free rows are what
    // the user works with and get the default view; otherwise they are a system reference, yet
    // still declared, so the structure is the same under both settings.
    ReferenceDesign freeRows = kFreeRows;
    freeRows.Props.View = program().options.Use_NoMagazzino ? krulUserDefault : krulUserSystem;
    declare(ref, freeRows);
    declare(ref, kLastReferences);
    declare(inx, kIndexes);
    inx.setPresentationSequence(
        QStringLiteral("Fornitore,Dettagli,DettagliLiberi,Provenienza,IndirizzoProvenienza,CittàProvenienza"));
}

void TrasportiFornitori::OnNewRow(clsDataSource &ds)
{
    for (const char *c : {"Documento", "Provenienza", "IndirizzoProvenienza"}) ds.setColValue(QString::fromUtf8(c), QString());
    // A new note starts with the spreading of charges into sale prices switched on; the user has
    // to clear it for a note that should not do so.
    ds.setColValue(QStringLiteral("DistribuisciCostoOneri"), true);
    ds.SetReference(QStringLiteral("CittàProvenienza"), QString());
}

void TrasportiFornitori::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    // The notice comes before the new value is written, while the note still shows its earlier
    // fulfilment.
    if (column == kEvaso) noticeManualFulfilment(ds, QStringLiteral("FornitureAssociate"), QStringLiteral("TrasportiResi"));
}

void TrasportiFornitori::OnUpdateField(clsDataSource &ds, QString &column)
{
    // The library asks this class about a write only when the note's own
    // row is in edit: a change of the base's columns that the write checks
    // (numbering, charges, confirmation) puts it there.
    if (!ds.RowAdding() && !ds.RowEditing(true)
        && (column == u"Numero" || column == u"Data" || column == u"Archiviato" || column == u"ImportoTotale"
            || column == u"ImportoTotaleOneri"))
        ds.EditRow();
    if (column == u"AnnoRiferimento") number(ds);
    // Follows the numbering above, so after a change of year the note already has its new number
    // when duplicates are looked for. A new document reference is checked in the same way but
    // leaves the number alone.
    if (column == u"Documento" || column == u"AnnoRiferimento") checkDuplicateSupplierNote(ds);
    if (column == kIVAEsente) {
        // Rows before charges: the charges are applied to totals that the new exemption has
        // already changed.
        rowsFollowExemption(ds);
        modGlobal::ApplyChargesToTotals(ds, false);
    }
    // Evaso and DataEvasione move together. Setting the flag writes the current time, even if it
    // was set before, and clearing it empties the date.
    if (column == kEvaso)
        ds.setColValue(QStringLiteral("DataEvasione"), ds.ColValueBool(kEvaso) ? com::Variant(clock::now()) : com::Variant::null());
}

void TrasportiFornitori::OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                                 QString &reference, bool &, bool &)
{
    // First half of a change: the row is taken out as it was, and OnUpdateReference brings it in
    // as it has become. Linked purchases and returned notes are split the same way, with true as
    // last argument here and false there; the argument before it is true only for returned notes.
    if (rowsReference(reference)) rowOutOfTotals(ds, referenced.get(), kQuantita);
    else if (reference == u"FornitureAssociate" && isRow(referenced)) supplierFulfilmentByLink(ds, *referenced, false, true);
    else if (reference == u"TrasportiResi" && isRow(referenced)) supplierFulfilmentByLink(ds, *referenced, true, true);
}

void TrasportiFornitori::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                           QString &reference, bool &, bool &)
{
    const bool row = isRow(referenced);
    if (reference == u"Causale" || reference == u"TipoTrasporto") number(ds);
    // A note's identity for this check includes its supplier and type, so changing either can
    // create a duplicate even when the document reference stays the same. It runs after the
    // numbering, and also when the reference was cleared.
    if (reference == u"Fornitore" || reference == u"TipoTrasporto") checkDuplicateSupplierNote(ds);
    if (rowsReference(reference)) {
        // The helper gets null in place of an invalid row. The branches below then part: a usable
        // row updates fulfilment from its own loaded quantity, while without one the note's
        // fulfilment is worked out again from its linked purchases.
        rowIntoTotals(ds, row ? referenced.get() : nullptr, reference, kQuantita);
        if (row) {
            fulfilmentAfterRow(ds, *referenced, QStringLiteral("QuantitàCaricata"));
            warnPositiveQuantityOfReturn(ds, *referenced, kQuantita, modGlobal::kSupplierSide);
        } else {
            modGlobal::Update_EvasoDDTFornitori_Forniture(ds);
        }
    }
    // Only a supplier that is really there gives defaults; clearing the reference leaves what the
    // note already has.
    if (reference == u"Fornitore" && row) takeSuppliersDefaults(ds, *referenced);
    if (reference == u"FornitureAssociate" && row) supplierFulfilmentByLink(ds, *referenced, false, false);
    if (reference == u"TrasportiResi" && row) supplierFulfilmentByLink(ds, *referenced, true, false);
    if (rowsReference(reference) && row) modGlobal::NotifyArticleStatus(referenced.get());
}

void TrasportiFornitori::OnUpdateRow(clsDataSource &ds)
{
    FollowDocumentInEntry(ds);
    // The branches exclude each other. A new note is only numbered, and a note being deleted is
    // left alone. Charges are spread for an existing note that is archived and has charges to
    // spread. This is why OnUpdateField puts the row in edit for Archiviato and the two amounts,
    // though it has no other step for them: the edit leads to this save.
    if (ds.RowAdding()) number(ds);
    else if (!ds.RowDeleting() && ds.ColValueBool(QStringLiteral("Archiviato")) && chargesToSpread(ds))
        modGlobal::CalcOneriParziali(ds);
    // Last, so that it judges the number assigned above to a new note.
    checkNoteNumberingOnSave(ds, modGlobal::kSupplierSide);
}

void TrasportiFornitori::OnDeleteRow(clsDataSource &ds)
{
    // An unsaved note cannot be listed by other documents, so there are no links to remove.
    if (ds.RowAdding()) return;
    std::vector<Listing> listings = {{"TrasportiFornitori.TrasportiResi", " Trasporto/i", true}};
    if (program().options.Use_Ordini) listings.push_back({"OrdiniFornitori.TrasportiAssociati", " Ordine/i", true});
    unlinkFromListings(ds, listings);
}

void TrasportiFornitori::OnSelect(clsDataSource &ds)
{
    // Widens the selection only for complete rows and only when the caller named no fields, so a
    // narrower query stays narrow.
    if (ds.CompleteInfo() == oqoComplete && ds.SelFields().isEmpty()) ds.setSelFields(QStringLiteral("*,Numero,Fornitore"));
}

void TrasportiFornitori::OnSelectReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference)
{
    if (!referenced) return;
    // The condition is added to the query of the list offered: types must be enabled and have an
    // Ambito other than 1. The reasons are narrowed too, to TipoCausale 0 or 1 on the supplier
    // side, with the note's TipoTrasporto taken into account. Other references are offered without
    // a filter from here.
    if (reference == u"TipoTrasporto") referenced->SelWhereAnd(QStringLiteral("Abilitato AND Ambito<>1"));
    if (reference == u"Causale")
        offerReasonsOfSide(ds, *referenced, QStringLiteral("TipoTrasporto"), "(TipoCausale=0 OR TipoCausale=1)",
                           modGlobal::kSupplierSide);
}

void TrasportiFornitori::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A table just created has no older rows to convert, whatever its old version says.
    if (created) return;
    if (oldVersion < 3.0 && ds.RowCount(false) > 0) raiseNewDatabaseRequired(ds);
    // Tested apart from the step above, so an empty table older than 3.0 reaches it as well.
    if (oldVersion < 3.5) recountQuantitiesSince2005(ds, kQuantita);
}

} // namespace quorvik
