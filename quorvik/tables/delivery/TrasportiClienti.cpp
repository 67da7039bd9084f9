/*
 * Defines the table of customer delivery notes and reacts to the events its data source raises
 * while a note is written, saved, deleted or selected. A change of a linked row passes through two
 * handlers: OnBeforeUpdateReference calls the helpers that take the row out, OnUpdateReference
 * those that bring it back in, so the two must stay in step. The note's number is assigned again
 * when its year, reason or transport type changes, and once more when a new note is saved outside
 * a batch. DefineStructure and OnDeleteRow also depend on program options, and two handlers on the
 * batch flag.
 */
#include "quorvik/tables/delivery/TrasportiClienti.h"

#include "quorvik/documents/charges/modGlobal_charges.h"
#include "quorvik/documents/flows/modGlobal_taxes.h"
#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/DocumentsInEntry.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/cashbook/DocumentCodes.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/delivery/CustomerNoteRules_p.h"
#include "quorvik/tables/delivery/NoteRules_p.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

// OnUpdatedTableStruct compares the older version with 3.0, 3.3 and 3.7, so a table already at
// this version meets none of its conversion steps.
const IdentityDesign kIdentity = {.Version = 3.8, .Description = "Trasporti/Bolle Clienti", .ParentTable = "TrasportiBase"};

const ColumnDesign kColumns[] = {
    {"Documento", krxdText, 32, {.Info = "Numero o riferimento al documento del Cliente (D.d.t di Reso, etc..)"}},
    {"Destinazione", krxdText, 64,
     {.Info = "Ragione Sociale o Denominazione della destinazione se differente dalla Sede", .Group = "Destinazione"}},
    {"IndirizzoDestinazione", krxdText, 127,
     {.Info = "Indirizzo per la spedizione della merce", .Group = "Destinazione"}},
    {"TipoArrotondamento", krxdInteger, 0,
     {.Required = false,
      .Info = "Tipo di arrotondamento da applicare ai dettagli (vedi Parametri di Configurazione e/o decimali valuta "
              "per imponibile/imposta)",
      .Group = "Pagamento",
      .Choices = kTipoArrotondamentoChoices}},
    // The customer's nation, read through the customer's town.
    {"Nazione", krxdUserDefined, 0, {.Group = "Info", .Edit = krulUserNone, .Definition = "Cliente.Città.Nazione"}},
};

// Shared by the warehouse rows and the free rows, so both lists show the same columns; a name
// added here must exist in both row tables.
constexpr const char *kRowColumns = "Descrizione,QuantitàTrasporto,QuantitàScaricata,Importo,ImportoIVA,Riferimento";

const ReferenceDesign kReferences[] = {
    {"Cliente", "Clienti", {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale,Stato"}},
    {"Listino", "Listini",
     {.DescriptionColumns = "Descrizione,PercentualeRicaricoPredefinito",
      .Info = "Listino usato per l'impostazione dei prezzi di vendita"}},
    {"EsenzioneIVACliente", "EsenzioniIva",
     {.DescriptionColumns = "Causale,Esenzione,NaturaSDI",
      .Info = "Eventuale esenzione IVA relativa al cliente",
      .Group = "IVA",
      .MinRequired = 0}},
    {"EsenzioneIVAPropria", "EsenzioniIva",
     {.DescriptionColumns = "Causale,Esenzione,NaturaSDI",
      .Info = "Eventuale esenzione IVA relativa alla propria attività (regime fiscale)",
      .Group = "IVA",
      .MinRequired = 0}},
    {"Dettagli", "DettagliDDTClienti",
     {.Multiple = true, .Owner = true, .CodeColumn = "Codice", .DescriptionColumns = kRowColumns, .Group = "Dettagli"}},
};
// Kept out of kReferences because its View depends on a program option and is filled in by
// DefineStructure on a copy. The references after it have their own array, so that the free rows
// are still declared right after Dettagli.
const ReferenceDesign kFreeRows = {
    "DettagliLiberi", "DettagliDDTClientiLib",
    {.Multiple = true, .Owner = true, .DescriptionColumns = kRowColumns, .Group = "Dettagli"}};
// VenditeAssociate and TrasportiResi are the two links that fulfil a note. The second one points
// back to this same table, a returned note being a customer note too.
const ReferenceDesign kLastReferences[] = {
    {"CittàDestinazione", "Comuni",
     {.DescriptionColumns = "Descrizione,CAP,Provincia", .Info = "Città di destinazione della merce", .Group = "Destinazione"}},
    {"VenditeAssociate", "Vendite",
     {.Multiple = true,
      .CodeColumn = "Numero",
      .DescriptionColumns = "TipoDocumento,ImportoTotale,Data",
      .Info = "Fatture / Vendite associate a questa operazione",
      .Group = "Dett.Evasione",
      .IndirectChanges = vybTrue}},
    {"TrasportiResi", "TrasportiClienti",
     {.Multiple = true,
      .CodeColumn = "Numero",
      .DescriptionColumns = "TipoTrasporto,Causale,ImportoTotale,Data",
      .Info = "Trasporti Resi associati a questa operazione",
      .Group = "Dett.Evasione",
      .IndirectChanges = vybTrue}},
};

const QString kEvaso = QStringLiteral("Evaso");
const QString kQuantita = QStringLiteral("QuantitàTrasporto");
const QString kScaricata = QStringLiteral("QuantitàScaricata");
// One constant for the two calls that take it, roundingToRows when the rounding changes and
// takeRoundingOfType when the transport type does, so that both name the same key.
const QString kChangeTipoTrasporto = QStringLiteral("Change_TipoTrasporto");

// True for the two references whose rows count in the note's totals. Every handler that treats
// rows asks here, so warehouse and free rows take the same path.
bool rowsReference(const QString &reference) { return reference == u"Dettagli" || reference == u"DettagliLiberi"; }

// The null test comes first, so an absent row is never dereferenced. Handlers use this before they
// pass *referenced on, since a reference can also change without a usable row behind it.
bool isRow(const std::shared_ptr<clsDataSource> &row) { return row && !row->RowInvalid(); }

void number(clsDataSource &ds) { modGlobal::AssignNumeroTrasporto(ds, modGlobal::kCustomerSide); }

} // namespace

void TrasportiClienti::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TrasportiClienti::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    // The constant cannot be changed, so a copy takes the view: user default when the program
    // works without a warehouse, system otherwise. The reference is declared in both cases, and
    // only its visibility differs.
    ReferenceDesign freeRows = kFreeRows;
    freeRows.Props.View = program().options.Use_NoMagazzino ? krulUserDefault : krulUserSystem;
    declare(ref, freeRows);
    declare(ref, kLastReferences);
    inx.Add(QStringLiteral("Cliente"), true, QStringLiteral("InxDDTClienti"))->AddParent();
    inx.Add(QStringLiteral("Documento"), false, QStringLiteral("Inx_DocTrasportiCli"));
    inx.setPresentationSequence(
        QStringLiteral("Cliente,Listino,Dettagli,DettagliLiberi,Destinazione,IndirizzoDestinazione,CittàDestinazione"));
}

void TrasportiClienti::OnNewRow(clsDataSource &ds)
{
    for (const char *c : {"Documento", "Destinazione", "IndirizzoDestinazione"}) ds.setColValue(QString::fromUtf8(c), QString());
    ds.SetReference(QStringLiteral("CittàDestinazione"), QString());
    // An exemption set for the whole shop goes in as a reference, and OnUpdateReference then
    // derives the exemption from it. Without one, the flag itself is set to false, so a new note
    // starts as taxable.
    const QString ownExemption = ds.GetSysParamDetails(QStringLiteral("SYS_IVAFree"));
    if (!ownExemption.isEmpty()) ds.SetReference(QStringLiteral("EsenzioneIVAPropria"), ownExemption);
    else ds.setColValue(QStringLiteral("IVAEsente"), false);
}

void TrasportiClienti::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    // Asked before the flag is written, and left out during a batch, where fulfilment is not a
    // manual choice of the user.
    if (column == kEvaso && !program().BatchOperationInProgress) noticeManualFulfilment(ds, QStringLiteral("VenditeAssociate"), QStringLiteral("TrasportiResi"));
}

void TrasportiClienti::OnUpdateField(clsDataSource &ds, QString &column)
{
    // The library asks this class about a write only when the note's own
    // row is in edit: a change of the base's columns that the write checks
    // (numbering) puts it there.
    if (!ds.RowAdding() && !ds.RowEditing(true) && (column == u"Numero" || column == u"Data")) ds.EditRow();
    // Numbers run within a year, so a note moved to another year needs a number from that year's
    // sequence.
    if (column == u"AnnoRiferimento") number(ds);
    if (column == u"IVAEsente") {
        // The rows follow the new exemption first and the charges are applied to the totals
        // afterwards, so that the charges meet totals that already reflect the changed rows.
        rowsFollowExemption(ds);
        modGlobal::ApplyChargesToTotals(ds, false);
    }
    // The fulfilment date follows the flag both ways: setting Evaso stamps the current time,
    // clearing it writes null, so an open note keeps no old date.
    if (column == kEvaso)
        ds.setColValue(QStringLiteral("DataEvasione"), ds.ColValueBool(kEvaso) ? com::Variant(clock::now()) : com::Variant::null());
    if (column == u"TipoArrotondamento") roundingToRows(ds, kChangeTipoTrasporto);
}

void TrasportiClienti::OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                               QString &reference, bool &, bool &)
{
    // Runs while the row still has its earlier state; OnUpdateReference adds it back after the
    // change. The last two arguments of customerFulfilmentByLink tell the four calls apart: the
    // first is true for a returned note and false for a sale, the second is true here, before the
    // change, and false after it.
    if (rowsReference(reference)) rowOutOfTotals(ds, referenced.get(), kQuantita);
    else if (reference == u"VenditeAssociate" && isRow(referenced)) customerFulfilmentByLink(ds, *referenced, false, true);
    else if (reference == u"TrasportiResi" && isRow(referenced)) customerFulfilmentByLink(ds, *referenced, true, true);
}

void TrasportiClienti::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                         bool &, bool &)
{
    const bool row = isRow(referenced);
    if (reference == u"Causale" || reference == u"TipoTrasporto") number(ds);
    if (rowsReference(reference)) {
        // A row that is absent or invalid is handed over as null, so the helper never gets an
        // unusable row. In that case fulfilment is worked out from the linked sales for the whole
        // note; with a valid row it follows that row, unless the row is excluded from the totals.
        rowIntoTotals(ds, row ? referenced.get() : nullptr, reference, kQuantita);
        if (!row) modGlobal::Update_EvasoDDTClienti_Vendite(ds);
        else if (!modGlobal::IsExcludedFromTotals(*referenced)) fulfilmentAfterRow(ds, *referenced, kScaricata);
        if (row) warnPositiveQuantityOfReturn(ds, *referenced, kQuantita, modGlobal::kCustomerSide);
    }
    if (reference == u"Cliente" && row) takeCustomersNoteDefaults(ds, *referenced);
    // Needs no valid row, unlike the customer's defaults above: removing the customer or an
    // exemption must also bring the note's exemption up to date. It stands after the defaults so
    // that it sees what they have set.
    if (reference == u"EsenzioneIVAPropria" || reference == u"EsenzioneIVACliente" || reference == u"Cliente")
        exemptionFromReferences(ds);
    if (reference == u"TipoPagamento" && row) bankOfPaymentType(ds, *referenced);
    if (reference == u"VenditeAssociate" && row) customerFulfilmentByLink(ds, *referenced, false, false);
    if (reference == u"TrasportiResi" && row) customerFulfilmentByLink(ds, *referenced, true, false);
    if (reference == u"Listino") priceListToRows(ds);
    if (reference == u"TipoTrasporto" && row) takeRoundingOfType(ds, *referenced, kChangeTipoTrasporto);
    // Comes last, when totals, quantities and fulfilment of the row have been dealt with.
    if (rowsReference(reference) && row) modGlobal::NotifyArticleStatus(referenced.get());
}

void TrasportiClienti::OnUpdateRow(clsDataSource &ds)
{
    FollowDocumentInEntry(ds);
    // Notes generated in a batch keep the numbers the batch gave them: it
    // numbers them in its own order, from a start the user confirmed.
    if (ds.RowAdding() && !program().BatchOperationInProgress) number(ds);
    // Stands after the numbering, so that a new note is checked with the number it has just
    // received. It also runs for edited notes and in a batch, where no number is assigned here.
    checkNoteNumberingOnSave(ds, modGlobal::kCustomerSide);
}

void TrasportiClienti::OnDeleteRow(clsDataSource &ds)
{
    // A note still being added was never saved, so no other document can list it yet and there is
    // nothing to unlink.
    if (ds.RowAdding()) return;
    std::vector<Listing> listings = {{"TrasportiClienti.TrasportiResi", " Trasporto/i", true}};
    // Each listing names a table and its reference as "Table.Reference". Orders are searched only
    // where the program uses them.
    if (program().options.Use_Ordini) listings.push_back({"OrdiniClienti.TrasportiAssociati", " Ordine/i", true});
    unlinkFromListings(ds, listings);
}

void TrasportiClienti::OnSelect(clsDataSource &ds)
{
    // Applies only when complete rows are asked for and the caller chose no fields; a caller's own
    // selection stays as it is.
    if (ds.CompleteInfo() == oqoComplete && ds.SelFields().isEmpty()) ds.setSelFields(QStringLiteral("*,Numero,Cliente"));
}

void TrasportiClienti::OnSelectReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference)
{
    if (referenced) offerCustomersDocuments(ds, *referenced, reference);
}

void TrasportiClienti::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) return;
    // An old table without rows passes this test and goes on to the steps below. These are
    // separate tests, not alternatives, so each step newer than the old version runs in turn: from
    // 3.5 only the rounding is filled in, from 3.1 the recount comes first.
    if (oldVersion < 3.0 && ds.RowCount(false) > 0) raiseNewDatabaseRequired(ds);
    if (oldVersion < 3.3) recountQuantitiesSince2005(ds, kQuantita);
    // Only rows without a rounding get the value 1; a rounding already chosen is kept, so running
    // the statement twice changes nothing more.
    if (oldVersion < 3.7)
        ds.Connection()->ExecuteQueryDirect(QStringLiteral("UPDATE TrasportiClienti SET TipoArrotondamento=") + QString::number(1)
                                            + QStringLiteral(" WHERE TipoArrotondamento Is NULL"));
}

} // namespace quorvik
