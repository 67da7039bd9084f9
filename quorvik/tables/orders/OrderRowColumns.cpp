/*
 * Declares the columns of the four order row tables, as one array for each pairing of side and
 * kind, handed out by two functions that DefineStructure calls. Designs that several tables share
 * are written once at the top. The free tables are built from the warehouse arrays by index, with
 * some descriptions replaced, so the arrays depend on each other's order. The names are spelled
 * again as strings in OrderRows.cpp and in the upgrade steps, and a rename has to reach those too.
 */
#include "quorvik/tables/orders/OrderRows_p.h"

#include "quorvik/tables/cashbook/DocumentCodes.h"
#include "quorvik/tables/common/SaleRowAmounts.h"

namespace quorvik::tables {

namespace {

constexpr const char *kMovesTotalsInfo =
    "Esclude questa riga dai calcoli del documento e da eventuali movimentaioni del magazzino (se <> 0 ha "
    "precedenza sulla Tipologia dell'Articolo)";

// The one quantity the user orders; the handlers weigh the evaded quantity, the amounts and the
// quantity on order against it.
const ColumnDesign kOrdered = {"QuantitàOrdine", krxdDouble, 0};
const ColumnDesign kDiscount = {"PercentualeSconto", krxdDouble, 0,
                                {.Info = "Sconto applicato", .Edit = krulUserAdmin, .Format = "0.0"}};
const ColumnDesign kVat = {"ImportoIVA", krxdCurrency, 0,
                           {.Info = "Importo IVA relativo al totale della riga", .Edit = krulUserSystem}};
const ColumnDesign kExempt = {"IVAEsente", krxdBoolean, 0,
                              {.Info = "Inibisce il calcolo dell'IVA per i casi di esenzione", .Edit = krulUserAdmin}};
const ColumnDesign kPosition = {
    "Posizione", krxdInteger, 0,
    {.Info = "Posizione progressiva del dettaglio (ordine di presentazione / stampa)", .Edit = krulUserAdmin}};
// Choices alternates the stored value and its caption: 0 PREDEFINITO, 1 SI, 2 NO. By the
// description above, 0 leaves the decision to the article's Tipologia, and the other two override
// it.
const ColumnDesign kMovesTotals = {"MovimentaTotali", krxdInteger, 0,
                                   {.Required = false, .Info = kMovesTotalsInfo, .Choices = "0|PREDEFINITO|1|SI|2|NO"}};
const ColumnDesign kRelatedCode = {
    "CodiceCorrelato", krxdText, 32,
    {.Required = false,
     .Info = "Codice correlato con altro articolo (solitamente per il collegamento con relativa distinta base)"}};

// Customer rows: the warehouse table's columns, then the free table's.
const ColumnDesign kCustomerRows[] = {
    kOrdered,
    {"QuantitàScaricata", krxdDouble, 0,
     {.Info = "Quantità di scarico effettiva (evasione), aggiornata automaticamente quando il documento viene evaso "
              "(D.d.t., Fattura o Ricevuta)",
      .Edit = krulUserSystem,
      .ItalianName = "Quantità Evasa",
      .ItalianInfo = ""}},
    {"PrezzoUnitario", krxdCurrency, 0, {.Info = "Prezzo di vendita unitario dell'articolo (IVA esclusa)"}},
    kDiscount,
    {"PrezzoUnitarioFinale", krxdCurrency, 0,
     {.Info = "Prezzo di vendita unitario finale dell'articolo (IVA compresa)"}},
    {"ImportoListino", krxdCurrency, 0,
     {.Info = "Importo totale netto di Listino (necessario in caso di sconti o variazioni)", .Edit = krulUserSystem}},
    {"Importo", krxdCurrency, 0,
     {.Info = "Importo totale netto della riga (Prezzo Unitario * Quantità)", .Edit = krulUserSystem}},
    kVat,
    {"ImportoFinale", krxdCurrency, 0, {.Info = "Importo finale della riga compreso IVA", .Edit = krulUserAdmin}},
    {"TipoArrotondamento", krxdInteger, 0,
     {.Required = false,
      .Info = "Tipo di arrotondamento da applicare (vedi Parametri di Configurazione e/o decimali valuta per "
              "imponibile/imposta)",
      .Choices = kTipoArrotondamentoChoices}},
    {"Riferimento", krxdText, 127,
     {.Required = false,
      .Info = "Eventuale riferimento aggiuntivo per collegamenti e/o abbinamenti (utlizzabili per la "
              "personalizzazione dei report)"}},
    kExempt,
    kPosition,
    kMovesTotals,
    kPricedWithVat,
};

// Works on its own copy of the design, so the array element passed in keeps its description for
// the warehouse table.
ColumnDesign described(ColumnDesign column, const char *info)
{
    column.Props.Info = info;
    return column;
}

// Picks by position, so a column inserted in the middle of kCustomerRows shifts what follows
// without any compile error: one put before Importo would appear here under Importo's description,
// and the last one, MovimentaTotali at 13, would drop out. New shared columns are simplest to add
// after index 13, and must then be named here as well, as kPricedWithVat is. The array must also
// stay below kCustomerRows, since it copies elements already initialised.
const ColumnDesign kCustomerFreeRows[] = {
    kCustomerRows[0],
    kCustomerRows[1],
    described(kCustomerRows[2], "Prezzo di acquisto unitario dell'articolo eventualmente scontato (IVA esclusa)"),
    kCustomerRows[3],
    kCustomerRows[4],
    described(kCustomerRows[5], "Importo totale di Listino (necessario in caso di sconti o variazioni)"),
    described(kCustomerRows[6], "Importo totale della riga (Prezzo Unitario * QuantitàOrdine)"),
    kCustomerRows[7],
    kCustomerRows[8],
    kCustomerRows[9],
    kCustomerRows[10],
    kCustomerRows[11],
    kCustomerRows[12],
    kCustomerRows[13],
    kRelatedCode,
    {"DettagliOrdine", krxdText, 255,
     {.Required = false,
      .Info = "Eventuali dettagli aggiuntivi (varianti, produzione, ecc.) relativi all'articolo (solo per questo "
              "ordine)"}},
    kPricedWithVat,
};

// Supplier rows keep both the list price and the discounted unit price, and have no
// TipoArrotondamento, Riferimento or PrezzoUnitarioFinale. That is why OrderRows.cpp touches those
// three only when the side is Customer. ImportoFinale is editable by the system alone here, while
// on customer rows the administrator level may change it.
const ColumnDesign kSupplierRows[] = {
    kOrdered,
    {"QuantitàCaricata", krxdDouble, 0,
     {.Info = "Quantità di carico effettiva (evasione), aggiornata automaticamente quando il documento viene evaso "
              "(D.d.t. o Fornitura)",
      .Edit = krulUserSystem,
      .ItalianName = "Quantità Evasa",
      .ItalianInfo = ""}},
    {"PrezzoListino", krxdCurrency, 0, {.Info = "Prezzo di acquisto di listino dell'articolo (IVA esclusa)"}},
    kDiscount,
    {"PrezzoUnitario", krxdCurrency, 0,
     {.Info = "Prezzo di acquisto unitario dell'articolo eventualmente scontato (IVA esclusa)"}},
    {"ImportoListino", krxdCurrency, 0,
     {.Info = "Importo totale netto di Listino (necessario in caso di sconti o variazioni)", .Edit = krulUserSystem}},
    {"Importo", krxdCurrency, 0,
     {.Info = "Importo totale netto della riga (Prezzo Unitario * Quantità)", .Edit = krulUserSystem}},
    kVat,
    {"ImportoFinale", krxdCurrency, 0, {.Info = "Importo finale della riga compreso IVA", .Edit = krulUserSystem}},
    kExempt,
    kPosition,
    kMovesTotals,
};

// Takes all twelve supplier columns, 0 to 11, by index and adds CodiceCorrelato. Only Importo, at
// 6, gets another description. A column appended to kSupplierRows does not arrive here by itself.
const ColumnDesign kSupplierFreeRows[] = {
    kSupplierRows[0],
    kSupplierRows[1],
    kSupplierRows[2],
    kSupplierRows[3],
    kSupplierRows[4],
    kSupplierRows[5],
    described(kSupplierRows[6], "Importo totale della riga (Prezzo Unitario * QuantitàOrdine)"),
    kSupplierRows[7],
    kSupplierRows[8],
    kSupplierRows[9],
    kSupplierRows[10],
    kSupplierRows[11],
    kRelatedCode,
};

} // namespace

// The span points at an array that lives as long as the program, so callers may keep it without
// copying.
std::span<const ColumnDesign> customerOrderRowColumns(OrderRowKind kind)
{
    if (kind == OrderRowKind::Free) return kCustomerFreeRows;
    return kCustomerRows;
}

std::span<const ColumnDesign> supplierOrderRowColumns(OrderRowKind kind)
{
    if (kind == OrderRowKind::Free) return kSupplierFreeRows;
    return kSupplierRows;
}

} // namespace quorvik::tables
