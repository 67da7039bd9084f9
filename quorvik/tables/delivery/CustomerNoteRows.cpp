/*
 * Keeps a delivery note row, its article's stock and its sale amounts in step while fields change.
 * A change passes through two hooks: the one before gives the old residual quantity back to the
 * article, the one after checks and prices the row, takes the new residual out and then has the
 * amounts worked out. The hooks must run as a pair around the same change, or stock is counted
 * twice or lost. A row being taken back only gives back, and the kind decides where the price
 * comes from.
 */
#include "quorvik/tables/delivery/CustomerNoteRows_p.h"
#include "quorvik/documents/flows/modGlobal_automaticProcessing.h"

#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/cashbook/DocumentCodes.h"
#include "quorvik/tables/common/SaleRowAmounts.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include <cmath>

namespace quorvik::tables {

namespace {

const QString kQuantita = QStringLiteral("QuantitàTrasporto");
const QString kScaricata = QStringLiteral("QuantitàScaricata");
const QString kImporto = QStringLiteral("Importo");
const QString kArrotondamento = QStringLiteral("TipoArrotondamento");
const QString kIVAEsente = QStringLiteral("IVAEsente");
const QString kRiferimento = QStringLiteral("Riferimento");
const QString kStock = QStringLiteral("Quantità");
const QString kUnloaded = QStringLiteral("QuantitàTotaleScarichi");
const QString kNoteTable = QStringLiteral("TrasportiClienti");

// The value of Tipologia for which the article's Quantità is moved.
constexpr int32_t kStockedArticle = 0;

double num(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toDouble(); }

bool isParentLink(const clsDataSource &ds, const QString &column) { return column == ds.Table()->ParentOIDColumnName(); }

// Both hooks use this one test, so what is given back before a change is matched by what is taken
// out after it. A column added here takes part in both.
bool movesStock(const clsDataSource &ds, const QString &column)
{
    return isParentLink(ds, column) || column == kQuantita || column == kScaricata;
}

// The residual quantity out of the article's stock (sign 1) or back into it (sign -1).
void moveStock(clsDataSource &ds, int sign)
{
    // The sign turns one routine into both movements. For a residual of 6, sign 1 adds -6 to
    // Quantità and 6 to QuantitàTotaleScarichi; sign -1 adds 6 and -6, undoing it exactly as long
    // as the residual has not changed in between.
    const double quantity = sign * modGlobal::GetResidualQty(ds, kQuantita, kScaricata, false);
    // Articles of another Tipologia have no stock to lower, yet their unloaded total below is
    // still kept.
    if (ds.ColValueNum(QStringLiteral("Tipologia")).toLong() == kStockedArticle) ds.setColValueAdd(kStock, -quantity);
    ds.setColValueAdd(kUnloaded, quantity);
}

void refuseAmountAboveMaximum(clsDataSource &ds)
{
    const double amount = num(ds, kImporto);
    const double maximum = program().options.ImportoMaxArticolo;
    // A maximum of zero or less turns the check off. Zero and negative amounts pass, and a row
    // being cancelled is not checked, so the cancel is not stopped.
    if (amount <= 0 || maximum <= 0 || ds.RowCanceling()) return;
    // A row without a quantity yet is checked as one unit.
    const double quantity = num(ds, kQuantita);
    // The limit is on the price of one unit: with a maximum of 100, an amount of 500 for 4 units
    // gives 125 and is refused, while 400 gives exactly 100 and passes.
    if ((quantity != 0 ? amount / quantity : amount) > maximum)
        ds.RaiseException(QStringLiteral("Importo Articolo superiore al massimo consentito (") + QString::number(maximum)
                          + QLatin1Char(')'));
}

void askWhenBelowInvoiced(clsDataSource &ds)
{
    // Absolute values let rows with negative quantities follow the same rule: -2 against -5 asks,
    // -5 against -5 does not. Automatic processing runs without the question.
    if (modGlobal::g_blnAutomaticProcessing || std::abs(num(ds, kQuantita)) >= std::abs(num(ds, kScaricata))) return;
    ds.RaiseConfirmation(oqmtGeneric,
                         QStringLiteral("La quantità di trasporto risulta inferiore di quella impostata nelle "
                                        "fatture/ricevute corrispondenti. Continuare ?"),
                         true);
}

void listPrice(clsDataSource &ds, CustomerRowKind kind)
{
    // A free row takes the sale price of its own article; a warehouse row has its price looked up
    // for the note table named here.
    if (kind == CustomerRowKind::Free) modGlobal::SetRowPrice(ds, num(ds, QStringLiteral("PrezzoVendita")));
    else modGlobal::SetRowListPrice(ds, kNoteTable);
}

} // namespace

void declareCustomerNoteRowColumns(clsDefColumns &col, CustomerRowKind kind)
{
    // The kind changes only two help texts. Names, types and order are the same for both tables,
    // which lets the hooks below serve either one.
    const bool free = kind == CustomerRowKind::Free;
    const ColumnDesign columns[] = {
        {"QuantitàTrasporto", krxdDouble, 0},
        {"QuantitàScaricata", krxdDouble, 0,
         {.Info = "Quantità di scarico effettiva (evasione), aggiornata automaticamente quando il documento viene "
                  "evaso (Fattura, Ricevuta o Reso)",
          .Edit = krulUserSystem,
          .ItalianName = "Quantità Evasa"}},
        {"PrezzoUnitario", krxdCurrency, 0, {.Info = "Prezzo di vendita unitario dell'articolo (IVA esclusa)"}},
        {"PercentualeSconto", krxdDouble, 0, {.Info = "Sconto applicato", .Edit = krulUserAdmin, .Format = "0.0"}},
        {"PrezzoUnitarioFinale", krxdCurrency, 0,
         {.Info = "Prezzo di vendita unitario finale dell'articolo (IVA compresa)"}},
        {"ImportoListino", krxdCurrency, 0,
         {.Info = free ? "Importo totale di Listino (necessario in caso di sconti o variazioni)"
                       : "Importo totale netto di Listino (necessario in caso di sconti o variazioni)",
          .Edit = krulUserSystem}},
        {"Importo", krxdCurrency, 0,
         {.Info = free ? "Importo totale della riga (Prezzo Unitario * Quantità)"
                       : "Importo totale netto della riga (Prezzo Unitario * Quantità)",
          .Edit = krulUserSystem}},
        {"ImportoIVA", krxdCurrency, 0, {.Info = "Importo IVA relativo al totale della riga", .Edit = krulUserSystem}},
        {"ImportoFinale", krxdCurrency, 0, {.Info = "Importo finale della riga compreso IVA", .Edit = krulUserAdmin}},
        {"TipoArrotondamento", krxdInteger, 0,
         {.Required = false,
          .Info = "Tipo di arrotondamento da applicare (vedi Parametri di Configurazione e/o decimali valuta per "
                  "imponibile/imposta)",
          .Choices = kTipoArrotondamentoChoices}},
        {"Riferimento", krxdText, 127, {.Info = "Riferimento aggiuntivo (da Ordine, note etc..)"}},
        {"IVAEsente", krxdBoolean, 0,
         {.Info = "Inibisce il calcolo dell'IVA per i casi di esenzione", .Edit = krulUserAdmin}},
        {"Posizione", krxdInteger, 0,
         {.Info = "Posizione progressiva del dettaglio (ordine di presentazione / stampa)", .Edit = krulUserAdmin}},
        {"MovimentaTotali", krxdInteger, 0,
         {.Required = false,
          .Info = "Esclude questa riga dai calcoli del documento e da eventuali movimentaioni del magazzino (se <> 0 "
                  "ha precedenza sulla Tipologia dell'Articolo)",
          .Choices = "0|PREDEFINITO|1|SI|2|NO"}},
        kPricedWithVat,
    };
    // The array is local, but its texts are literals, so the address-keyed text cache behind
    // declare stays valid after it is gone.
    declare(col, columns);
}

// Fills a new row with plain defaults first and then with what its note says, so the order of the
// two parts matters. The position is given last.
void presetNewCustomerNoteRow(clsDataSource &ds, RowPositions &positions)
{
    ds.setColValue(kScaricata, 0.0);
    ds.setColValue(QStringLiteral("PercentualeSconto"), 0.0);
    ds.setColValue(kIVAEsente, false);
    // Written only when Null, so a final price already given to the new row is kept.
    if (ds.ColValueIsNull(QStringLiteral("PrezzoUnitarioFinale")))
        ds.setColValue(QStringLiteral("PrezzoUnitarioFinale"), com::Currency{});
    ds.setColValue(modGlobal::kPrezzoUnitarioIvaCompresa, false);
    // These two amounts get an explicit zero only while the connection is in its update-checking
    // state.
    if (ds.Connection()->State() == krcsCheckUpdating) {
        ds.setColValue(QStringLiteral("ImportoListino"), com::Currency{});
        ds.setColValue(QStringLiteral("ImportoFinale"), com::Currency{});
    }
    ds.setColValue(kRiferimento, QString());
    // With events disabled the note is not consulted, and the row keeps the plain defaults.
    const auto container = ds.Events()->DisableEvents() ? nullptr : ds.ContainerDataSource();
    if (container) {
        // Replaces the false set above with the note's exemption; a container without that column
        // leaves the row not exempt.
        if (container->ColExist(kIVAEsente)) ds.setColValue(kIVAEsente, container->ColValueBool(kIVAEsente));
        ds.setColValue(kArrotondamento, int32_t(container->ColValueNum(kArrotondamento).toLong()));
    }
    // Reached with a Null when no container supplied the rounding; a value already present is left
    // alone.
    if (ds.ColValueIsNull(kArrotondamento)) ds.setColValue(kArrotondamento, int32_t(1));
    numberNewRow(ds, positions);
}

void beforeCustomerNoteRowField(clsDataSource &ds, const QString &column)
{
    // The column still has its old value here, so exactly what was taken out earlier goes back. A
    // residual going from 10 to 12 returns 10 now and takes 12 afterwards, lowering stock by 2.
    // When the parent link changes, the old article gets its quantity back and the new one gives
    // it.
    if (movesStock(ds, column)) moveStock(ds, -1);
}

void afterCustomerNoteRowField(clsDataSource &ds, const QString &column, CustomerRowKind kind)
{
    const bool warehouse = kind == CustomerRowKind::Warehouse;
    if (column == kImporto) refuseAmountAboveMaximum(ds);
    // Warehouse rows are asked before any new price is set; the free rows' question comes further
    // down.
    if (warehouse && column == kQuantita) askWhenBelowInvoiced(ds);

    const bool newRow = ds.RowAdding() || ds.RowAdded();
    // The list price is taken again when the article's sale price changes or, on warehouse rows,
    // when the choice to ignore the predefined lists does. A rounding change does so only on a new
    // row with an empty Riferimento, so a row that carries a reference text keeps its price.
    if (column == u"PrezzoVendita" || (warehouse && column == u"IgnoraListiniPredefiniti")
        || (column == kArrotondamento && newRow && ds.ColValueStr(kRiferimento).isEmpty()))
        listPrice(ds, kind);
    // The free rows ask after their price, and also when their free article changes.
    if (!warehouse && (column == kQuantita || isParentLink(ds, column))) askWhenBelowInvoiced(ds);

    // Takes the new residual out, completing the give-back made before the change; it must use the
    // same columns as that hook.
    if (movesStock(ds, column)) moveStock(ds, 1);

    // Comes last because the amounts build on the price that the list lookup above may just have
    // replaced.
    saleAmountsAfterField(ds, column, kQuantita, warehouse);
}

void takeBackCustomerNoteRow(clsDataSource &ds)
{
    // With both quantities at zero nothing was taken out, so the row is neither moved nor updated.
    if (num(ds, kQuantita) == 0 && num(ds, kScaricata) == 0) return;
    moveStock(ds, -1);
    ds.UpdateRow();
}

void afterCustomerNoteRowReference(clsDataSource &ds, const QString &reference, CustomerRowKind kind)
{
    if (reference == u"IVA") {
        // An exempt row keeps its VAT untouched when the rate reference changes.
        if (!ds.ColValueBool(kIVAEsente)) modGlobal::Calculate_IVA(ds, false, kQuantita);
    } else if (kind == CustomerRowKind::Warehouse && (reference == u"ListiniPersonalizzati" || reference == u"Settore")) {
        // Only warehouse rows are priced through lists, so a different list or Settore means a new
        // price for them and nothing for free rows.
        listPrice(ds, kind);
    }
}

void upgradeCustomerNoteRows(clsDataSource &ds, double oldVersion, const CustomerRowUpgrades &steps)
{
    clsConnection &cn = *ds.Connection();
    const QString update = QStringLiteral("UPDATE ") + ds.Table()->Name();
    // This step must stay ahead of the next, which divides the ImportoFinale filled here: 100 plus
    // 22 of VAT gives 122, and 4 units then give a final unit price of 30.5. The comparison is
    // strict, so a table already at a step's version skips it.
    if (oldVersion < steps.finalAmount) cn.ExecuteQueryDirect(update + QStringLiteral(" SET ImportoFinale=Importo+ImportoIVA"));
    // Rows with a zero quantity are left out because the price is a division by it; Abs keeps the
    // price positive on rows whose amount and quantity differ in sign.
    if (oldVersion < steps.finalUnitPrice)
        cn.ExecuteQueryDirect(update
                              + QStringLiteral(" SET PrezzoUnitarioFinale=Abs(ImportoFinale/QuantitàTrasporto) WHERE "
                                               "QuantitàTrasporto<>0"));
    // Only empty positions become 0; rows already numbered keep their order.
    if (oldVersion < steps.position) cn.ExecuteQueryDirect(update + QStringLiteral(" SET Posizione=0 WHERE Posizione Is Null"));
}

} // namespace quorvik::tables
