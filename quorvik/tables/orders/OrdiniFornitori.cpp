/*
 * Defines the supplier order table and keeps its totals, number and evaded state current as
 * columns, rows and linked supplies or delivery notes change. The handlers work in pairs: the one
 * before a change takes the old amounts or quantities out, the one after it puts the new ones in,
 * and skipping either half leaves the order's figures wrong. The steps come mostly from the shared
 * order rules; what is particular to this side is the supplier's defaults, the links that evade
 * the order and the versions of the upgrades. There is no Tipologia here, so no step moves the
 * rows between order and quote.
 */
#include "quorvik/tables/orders/OrdiniFornitori.h"

#include "quorvik/documents/flows/modGlobal_banks.h"
#include "quorvik/documents/flows/modGlobal_taxes.h"
#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"
#include "quorvik/services/DocumentsInEntry.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/DocumentColumns.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/orders/OrderRules_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

// Version numbers run separately for each table: the limits in OnUpdatedTableStruct belong to this
// one and differ from those of the customer orders.
const IdentityDesign kIdentity = {.Version = 3.1, .Description = "Ordini (Fornitori)"};

constexpr ColumnProps inGroup(const char *group, const char *info) { return {.Info = info, .Group = group}; }
// Leaves editing to krulUserSystem, as the row and charge steps move these figures and a typed
// value would break their link with the rows.
constexpr ColumnProps total(const char *info) { return {.Info = info, .Group = "Totali", .Edit = krulUserSystem}; }

// The year is kept apart from Data because numbers restart with it, and it is not for the user to
// edit: it follows the date in OnUpdateField.
const ColumnDesign kHead[] = {
    {"Data", krxdDate, 0},
    {"AnnoRiferimento", krxdInteger, 0,
     {.Info = "Anno di riferimento per la numerazione progressiva", .Edit = krulUserSystem}},
    {"Numero", krxdInteger, 0, {.Info = "Numero progressivo dell'operazione (annuale)"}},
    {"ImportoTotale", krxdCurrency, 0, total("Importo totale dell'operazione")},
    {"ImportoTotaleIVA", krxdCurrency, 0, total("Importo IVA relativo al totale")},
    {"QuantitàTotale", krxdDouble, 0, total("Quantità totale degli articoli")},
};

// After the charges.
const ColumnDesign kMiddle[] = {
    {"DataEvasione", krxdDateTime, 0, {.Required = false, .Info = "Data / Ora di chiusura o evasione"}},
    {"Evaso", krxdBoolean, 0, {.Info = "Segnala che la richiesta è stata completamente evasa"}},
    {"IVAEsente", krxdBoolean, 0, {.Group = "Operazione", .Edit = krulUserAdmin}},
    {"Riferimento", krxdText, 127, {.Group = "Riferimenti"}},
    {"File", krxdImageFileEmbedded, 0, inGroup("Info", "Files o immagini associate al documento")},
    {"Note", krxdLargeText, 0, {.Group = "Note"}},
};

// After the closing flags: the supplier's nation, read through the supplier's town.
const ColumnDesign kNation = {
    "Nazione", krxdUserDefined, 0, {.Group = "Info", .Edit = krulUserNone, .Definition = "Fornitore.Città.Nazione"}};

// QuantitàCaricata is the supplier side's evaded quantity, the column evadedOf gives for
// OrderSide::Supplier. The list serves both kinds of row, so both row tables need these columns.
constexpr const char *kRowColumns = "Descrizione,QuantitàOrdine,QuantitàCaricata,Importo,ImportoIVA";

// Dettagli is the one reference here that the order owns; the others point to records that exist
// without it.
const ReferenceDesign kReferences[] = {
    {"Fornitore", "Fornitori", {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale"}},
    {"Causale", "Causali", {.DescriptionColumns = "Descrizione", .Group = "Operazione"}},
    {"TipoPagamento", "TipiPagamento",
     {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione", .Info = "Tipo di pagamento per l'Ordine", .Group = "Pagamento"}},
    {"BancaDiAppoggio", "Banche",
     {.CodeColumn = "NumeroConto",
      .DescriptionColumns = "Nome,Agenzia,ABI,CAB,CodiceSwift,CIN,CodiceIBAN",
      .Info = "Banca di appoggio",
      .Group = "Pagamento"}},
    {"IVAPredefinita", "CodiciIva",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione,Percentuale",
      .Info = "Imposta l'IVA predefinita per tutto il documento (altrimenti usa quella impostata nei singoli articoli)",
      .Group = "Operazione",
      .MinRequired = 0}},
    {"TipoPorto", "TipiPorto", {.DescriptionColumns = "Descrizione", .Info = "Definisce chi paga il trasporto", .Group = "Operazione"}},
    {"DocumentiRichiesti", "TipiAllegato", {.Multiple = true, .DescriptionColumns = "Descrizione", .Group = "Riferimenti"}},
    {"Dettagli", "DettagliOrdiniFornitori",
     {.Multiple = true, .Owner = true, .CodeColumn = "Codice", .DescriptionColumns = kRowColumns, .Group = "Dettagli"}},
};

// Separate from the array above because its View is known only when DefineStructure reads the
// program options.
const ReferenceDesign kFreeRows = {
    "DettagliLiberi", "DettagliOrdiniFornitoriLib",
    {.Multiple = true, .Owner = true, .DescriptionColumns = kRowColumns, .Group = "Dettagli"}};

// Supplies and delivery notes are linked without Owner, being documents of their own whose
// quantities evade the order.
const ReferenceDesign kLastReferences[] = {
    {"FornitureAssociate", "Forniture",
     {.Multiple = true,
      .CodeColumn = "Documento",
      .DescriptionColumns = "TipoDocumento,ImportoTotale,Data",
      .Info = "Forniture associate a questa operazione",
      .Group = "Dett.Evasione",
      .IndirectChanges = vybTrue}},
    {"TrasportiAssociati", "TrasportiFornitori", kLinkedDeliveryNotes},
    {"Operatore", "Operatori",
     {.DescriptionColumns = "Nome", .Info = "Operatore che ha eseguito l'operazione", .Group = "Info", .Edit = krulUserSystem}},
};

const IndexDesign kIndexes[] = {{"Riferimento,AnnoRiferimento", false, "Inx_RifOrdForn"}};

// A name that differs from its declaration, even by an accent, would match no column or reference.
const char *const kPresentation =
    "Data,AnnoRiferimento,Numero,Fornitore,Dettagli,DettagliLiberi,ImportoTotale,ImportoTotaleIVA,QuantitàTotale,"
    "ImportoSpeseTrasporto,ImportoSpeseImballaggio,ImportoSpeseBancarie,ImportoSpeseAssicurative,ImportoSpeseBolli,"
    "ImportoTotaleOneri,ImportoAcconto,Causale,TipoPagamento,BancaDiAppoggio,TipoPorto,FornitureAssociate,"
    "DataEvasione,Evaso,Riferimento,DocumentiRichiesti";

// Names the column that rowOutOfTotals and rowIntoTotals use for the quantity in the totals.
const QString kQuantita = QStringLiteral("QuantitàOrdine");
const QString kSupplies = QStringLiteral("FornitureAssociate");
const QString kNotes = QStringLiteral("TrasportiAssociati");

bool rowsReference(const QString &reference) { return reference == u"Dettagli" || reference == u"DettagliLiberi"; }

// False for a null pointer and for a data source without a valid row, so callers can read the
// record whenever this is true.
bool isRow(const std::shared_ptr<clsDataSource> &row) { return row && !row->RowInvalid(); }

// Turns whatever isNullish accepts into a plain null, so a missing default empties the reference.
void refer(clsDataSource &ds, const QString &reference, const com::Variant &oid)
{
    ds.SetReference(reference, oid.isNullish() ? com::Variant::null() : oid);
}

// The first rule of each link is for warehouse rows, the second for free rows; swapped, they would
// look for rows in the wrong table. The definition has to follow kSupplies and kNotes, whose
// values it copies at start-up.
const OrderLinks kLinks = {{
    {kSupplies, modGlobal::Update_EvasioneOrdiniFornitori_Forniture, modGlobal::Update_EvasioneOrdiniFornitori_FornitureLib},
    {kNotes, modGlobal::Update_EvasioneOrdiniFornitori_DDTFornitori, modGlobal::Update_EvasioneOrdiniFornitori_DDTFornitoriLib},
}};

// Copies the supplier's usual terms into the order, with two different rules for a supplier that
// has none. The VAT code is replaced only when the supplier has one, so the order's own choice
// survives; payment type and bank are always replaced, and a supplier without a bank leaves the
// order without one too.
void takeSuppliersOrderDefaults(clsDataSource &ds, clsDataSource &supplier)
{
    if (!supplier.ReferenceEmpty(QStringLiteral("IVAPredefinita")))
        ds.SetReference(QStringLiteral("IVAPredefinita"), supplier.ColReferenceOID(QStringLiteral("IVAPredefinita")));
    // The names differ on the two sides: the supplier's TipoPagamentoAbituale becomes the order's
    // TipoPagamento.
    refer(ds, QStringLiteral("TipoPagamento"), supplier.ColReferenceOID(QStringLiteral("TipoPagamentoAbituale")));
    refer(ds, QStringLiteral("BancaDiAppoggio"), supplier.ColReferenceOID(QStringLiteral("BancaDiAppoggio")));
}

} // namespace

void OrdiniFornitori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

// The order of the calls fixes the order of columns and references, with the arrays shared by
// other documents placed between the order's own.
void OrdiniFornitori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kHead);
    declare(col, kDocumentCharges);
    declare(col, kMiddle);
    declare(col, kDocumentClosingFlags);
    declare(col, kNation);
    declare(col, kArchiveIdentity);
    declare(ref, kReferences);
    // Works on a copy, as the constant cannot be changed. The option is read when the structure is
    // defined, so a later change of it shows only once the structure is defined again.
    ReferenceDesign freeRows = kFreeRows;
    freeRows.Props.View = program().options.Use_NoMagazzino ? krulUserDefault : krulUserSystem;
    declare(ref, freeRows);
    declare(ref, kLastReferences);

    // Archiviato is part of the key along with number and year, in line with numberOrder, which
    // numbers an archived order among the archived ones alone.
    inx.Add(QStringLiteral("Numero"), true, QStringLiteral("Inx_OrdiniFornitori"))
        ->AddCol(QStringLiteral("AnnoRiferimento"))
        ->AddCol(QStringLiteral("Archiviato"));
    declare(inx, kIndexes);
    inx.setPresentationSequence(QString::fromUtf8(kPresentation));
}

// Sets the shared zeros first and this side's defaults after them, so that a default is not
// overwritten.
void OrdiniFornitori::OnNewRow(clsDataSource &ds)
{
    FollowDocumentInEntry(ds);
    zeroNewOrder(ds);
    // zeroNewOrder does not touch IVAEsente, so it is set here, when the charges are already zero.
    ds.setColValue(QStringLiteral("IVAEsente"), false);
    ds.SetReference(QStringLiteral("Causale"), QStringLiteral("Vendita"));
    ds.SetReference(QStringLiteral("TipoPagamento"), QString());
    modGlobal::SetFirstBankReference(ds, QStringLiteral("BancaDiAppoggio"));
    ds.SetReference(QStringLiteral("TipoPorto"), QString());
    operatorOfNewDocument(ds);
}

// A stored order that is not archived moves to the next number of its
// year on every write; a new one was numbered when its date came.
void OrdiniFornitori::OnUpdateRow(clsDataSource &ds)
{
    FollowDocumentInEntry(ds);
    // An archived order keeps its number on a write; it gets another only when its year changes,
    // and then after the question in numberOrder.
    if (!ds.RowAdding() && !ds.ColValueBool(QStringLiteral("Archiviato"))) numberOrder(ds);
}

// Reads the values that are about to be replaced, so nothing here may be moved to OnUpdateField.
void OrdiniFornitori::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    orderFieldOutOfTotals(ds, column);
    if (column == u"Evaso") noticeManualFulfilment(ds, kSupplies, kNotes);
}

// Follows a new date through to the year and the number. Changing Data from December 2023 to
// January 2024 moves the order to 2024, and the change of AnnoRiferimento then asks for the next
// number of that year.
void OrdiniFornitori::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (column == u"Data") yearFollowsDate(ds);
    if (column == u"AnnoRiferimento") numberOrder(ds);
    if (column == u"Evaso") fulfilmentDate(ds);
    // The second half of the step begun in OnBeforeUpdateField; both need the same column name to
    // undo and redo the same amount.
    orderFieldIntoTotals(ds, column);
    // Last, so that the pattern is built from the number the steps above have settled.
    if (column == u"File" || column == u"Numero" || column == u"Data") setOrderFilePattern(ds);
}

// Rows and linked documents part ways here: a row's old amounts and quantity leave the totals,
// while a supply or delivery note gives back what it had evaded. Any other reference passes
// through without effect.
void OrdiniFornitori::OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                              QString &reference, bool &, bool &)
{
    if (rowsReference(reference)) rowOutOfTotals(ds, referenced.get(), kQuantita);
    else fulfilmentByOrderLink(ds, referenced, reference, kLinks, true);
}

// Puts back what OnBeforeUpdateReference took out, now with the new row or document. For a row
// with 8 ordered and 8 evaded, the totals regain its amounts first, then Evaso is checked and set
// if no other row is open.
void OrdiniFornitori::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                        QString &reference, bool &, bool &)
{
    const bool row = isRow(referenced);
    if (rowsReference(reference)) {
        // Called even without a row, with a null pointer in its place, so that the totals step
        // also learns of a removal.
        rowIntoTotals(ds, row ? referenced.get() : nullptr, reference, kQuantita);
        if (row) {
            orderFulfilmentAfterRow(ds, *referenced, OrderSide::Supplier);
        } else {
            // A removed row leaves nothing to compare, so the evaded state is worked out from
            // supplies and delivery notes.
            modGlobal::Update_EvasoOrdiniFornitori_Forniture(ds);
            modGlobal::Update_EvasoOrdiniFornitori_DDTFornitori(ds);
        }
    }
    fulfilmentByOrderLink(ds, referenced, reference, kLinks, false);
    // Needs a valid supplier to read from; emptying the reference leaves the terms already in the
    // order as they are.
    if (reference == u"Fornitore" && row) takeSuppliersOrderDefaults(ds, *referenced);
}

void OrdiniFornitori::OnSelect(clsDataSource &ds)
{
    // Adds number and supplier by name to the full selection, but only where the caller has chosen
    // no fields.
    if (ds.CompleteInfo() == oqoComplete && ds.SelFields().isEmpty()) ds.setSelFields(QStringLiteral("*,Numero,Fornitore"));
}

void OrdiniFornitori::OnSelectReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference)
{
    // Every step below works on this pointer, so the check has to stay first.
    if (!referenced) return;
    // Only documents of the order's own supplier are offered, since both kinds of link carry a
    // Fornitore reference.
    if (isOrderLink(reference, kLinks)) offerDocumentsOfSubject(ds, *referenced, QStringLiteral("Fornitore"));
    if (reference == u"Causale") offerOrderReasons(*referenced, 1);
    if (rowsReference(reference)) modGlobal::NotifyArticleStatus(referenced.get());
}

void OrdiniFornitori::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A table found at 1.2 runs all three steps, as the first limit includes its own version; one
    // found at 2.2 runs only the recount of quantities, and one at 2.5 or later none. A new table
    // has no rows to convert.
    if (!created) upgradeOrders(ds, oldVersion, {.archiveUpTo = 1.2, .fourCharges = 2.2, .quantities = 2.5});
}

} // namespace quorvik
