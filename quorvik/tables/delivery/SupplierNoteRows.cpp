/*
 * Keeps a supplier-note row and its article in agreement: stock, loads, charges, purchase price
 * and supplier data. A field change comes in two halves: the "before" function withdraws what the
 * row contributed with its old values, the "after" function adds what it contributes with the new
 * ones. Deletion withdraws the contribution for good. What counts is the residual quantity, the
 * part no supply has taken over yet, and the free kind follows a shorter path that moves stock but
 * keeps no purchase history.
 */
#include "quorvik/tables/delivery/SupplierNoteRows_p.h"

#include "quorvik/documents/arith/modGlobal_money.h"
#include "quorvik/documents/arith/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/modGlobal_purchases.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include <cmath>

namespace quorvik::tables {

// Columns common to both supplier row tables, in declaration order. They are split from the tail
// so that the warehouse table can place its charges column between the two; the fixed sizes must
// follow any added entry.
const ColumnDesign kNoteRowHead[9] = {
    {"QuantitàTrasporto", krxdDouble, 0},
    {"QuantitàCaricata", krxdDouble, 0,
     {.Info = "Quantità di carico effettiva (evasione), aggiornata automaticamente quando il documento viene evaso "
              "(Fattura, Ricevuta o Reso)",
      .Edit = krulUserSystem,
      .ItalianName = "Quantità Evasa"}},
    {"PrezzoListino", krxdCurrency, 0, {.Info = "Prezzo di acquisto di listino dell'articolo (IVA esclusa)"}},
    {"PercentualeSconto", krxdDouble, 0, {.Info = "Sconto applicato", .Edit = krulUserAdmin, .Format = "0.0"}},
    {"PrezzoUnitario", krxdCurrency, 0, {.Info = "Prezzo di vendita unitario dell'articolo (IVA esclusa)"}},
    {"ImportoListino", krxdCurrency, 0,
     {.Info = "Importo totale netto di Listino (necessario in caso di sconti o variazioni)"}},
    {"Importo", krxdCurrency, 0, {.Info = "Importo totale della riga (Prezzo Unitario * Quantità)"}},
    {"ImportoIVA", krxdCurrency, 0, {.Info = "Importo IVA relativo al totale della riga", .Edit = krulUserSystem}},
    {"ImportoFinale", krxdCurrency, 0, {.Info = "Importo finale della riga compreso IVA"}},
};

// The closing columns of both tables. Posizione has to stay here, as the tables' index, sort order
// and upgrade all use it.
const ColumnDesign kNoteRowTail[4] = {
    {"Riferimento", krxdText, 127, {.Info = "Riferimento aggiuntivo (D.d.T., note etc..)"}},
    {"IVAEsente", krxdBoolean, 0, {.Info = "Inibisce il calcolo dell'IVA per i casi di esenzione", .Edit = krulUserAdmin}},
    {"Posizione", krxdInteger, 0,
     {.Info = "Posizione progressiva del dettaglio (ordine di presentazione / stampa)", .Edit = krulUserAdmin}},
    {"MovimentaTotali", krxdInteger, 0,
     {.Required = false,
      .Info = "Esclude questa riga dai calcoli del documento e da eventuali movimentaioni del magazzino (se <> 0 ha "
              "precedenza sulla Tipologia dell'Articolo)",
      .Choices = "0|PREDEFINITO|1|SI|2|NO"}},
};

namespace {

using modGlobal::Currency;

const QString kQuantita = QStringLiteral("QuantitàTrasporto");
const QString kCaricata = QStringLiteral("QuantitàCaricata");
const QString kImporto = QStringLiteral("Importo");
const QString kPrezzoUnitario = QStringLiteral("PrezzoUnitario");
const QString kPrezzoListino = QStringLiteral("PrezzoListino");
const QString kSconto = QStringLiteral("PercentualeSconto");
const QString kOneriRiga = QStringLiteral("ImportoParzialeOneri");
const QString kOneriArticolo = QStringLiteral("ImportoTotaleOneri");
const QString kPrezzoAcquisto = QStringLiteral("PrezzoAcquisto");
const QString kIVAEsente = QStringLiteral("IVAEsente");
const QString kStock = QStringLiteral("Quantità");
const QString kLoads = QStringLiteral("QuantitàTotaleCarichi");
const QString kNoteTable = QStringLiteral("TrasportiFornitori");

// Value of the article's Tipologia for which the stock itself is moved.
constexpr int32_t kStockedArticle = 0;

double num(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toDouble(); }
Currency money(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toCurrency(); }

// True when the changed column ties the row to its article. Such a change moves the row from one
// article to another, so stock must leave the first and enter the second.
bool isParentLink(const clsDataSource &ds, const QString &column)
{
    return column == ds.Table()->ParentOIDColumnName();
}

// The transported quantity still not covered by the loaded one: with 10 transported and 4 loaded,
// 6.
double residual(const clsDataSource &ds) { return modGlobal::GetResidualQty(ds, kQuantita, kCaricata, false); }

// A row a supply has taken over (in part or whole): its charges belong to the supply.
bool loaded(const clsDataSource &ds) { return num(ds, kCaricata) != 0; }

// Tests whether a residual is left, on magnitudes so that negative rows work as well: -10 against
// -4 still has one.
bool moreThanLoaded(const clsDataSource &ds) { return std::abs(num(ds, kQuantita)) > std::abs(num(ds, kCaricata)); }

// The residual quantity into (sign 1) or out of (sign -1) the article's stock.
void moveStock(clsDataSource &ds, int sign)
{
    const double quantity = sign * residual(ds);
    // The stock moves for stocked articles alone, but the total of loads below moves for every
    // Tipologia. A residual of 6 with sign -1 takes 6 from both.
    if (ds.ColValueNum(QStringLiteral("Tipologia")).toLong() == kStockedArticle) ds.setColValueAdd(kStock, quantity);
    ds.setColValueAdd(kLoads, quantity);
}

// Fixes the note table for the supplier-data update. `accumulate` is turned off for a price, which
// is not a running total, and `drop` is turned on only when a row is deleted.
void supplierData(clsDataSource &ds, bool remove, double value, const char *column, bool accumulate = true,
                  bool drop = false)
{
    modGlobal::Update_DatiFornitore(ds, remove, value, QString::fromUtf8(column), accumulate, kNoteTable, drop);
}

void refuseAmountAboveMaximum(clsDataSource &ds)
{
    const Currency amount = money(ds, kImporto);
    const double maximum = program().options.ImportoMaxArticolo;
    // A maximum of 0 or less switches the check off; zero and negative amounts, and rows being
    // cancelled, are not checked either.
    if (amount <= Currency{} || maximum <= 0 || ds.RowCanceling()) return;
    // A row without a quantity yet is checked as one unit.
    const double quantity = num(ds, kQuantita);
    // The limit is per unit: with a maximum of 1000, an amount of 3000 is refused for 2 pieces
    // (1500 each) and accepted for 4 (750 each).
    const double perUnit = quantity != 0 ? amount.toDouble() / quantity : amount.toDouble();
    if (perUnit > maximum)
        ds.RaiseException(QStringLiteral("Importo Articolo superiore al massimo consentito (") + QString::number(maximum)
                          + QLatin1Char(')'));
}

void askWhenBelowLoaded(clsDataSource &ds)
{
    // Asked for 3 transported against 5 loaded, not for 5 against 5. Magnitudes are compared, so
    // the sign of the row plays no part.
    if (std::abs(num(ds, kQuantita)) >= std::abs(num(ds, kCaricata))) return;
    ds.RaiseConfirmation(oqmtGeneric,
                         QStringLiteral("La quantità di trasporto risulta inferiore di quella impostata nelle forniture "
                                        "corrispondenti. Continuare ?"),
                         true);
}

bool among(const QString &column, std::initializer_list<const char *> names)
{
    // The names are decoded as UTF-8 because one of them, QuantitàTrasporto, is not plain ASCII.
    for (const char *n : names)
        if (column == QString::fromUtf8(n)) return true;
    return false;
}

// Withdraws the old contribution while the row still holds its old values. Its conditions mirror
// those in afterWarehouseField; widening one side alone would leave the article's totals drifting
// at each edit. With 4 loaded, raising the quantity from 10 to 12 takes out 6 here and puts in 8
// afterwards, a net gain of 2.
void beforeWarehouseField(clsDataSource &ds, const QString &column)
{
    const bool quantity = column == kQuantita || column == kCaricata;
    // Once a supply has loaded part of the row, its charges no longer count for the note and are
    // not withdrawn or added.
    const bool charges = column == kOneriRiga && !loaded(ds);
    if (quantity) supplierData(ds, true, residual(ds), "QuantitàTotaleCarichi");
    else if (charges) supplierData(ds, true, num(ds, kOneriRiga), "ImportoTotaleOneri");

    // A change of article counts as well as a change of quantity: this removes the residual from
    // the article the row is about to leave.
    if (quantity || isParentLink(ds, column)) moveStock(ds, -1);
    else if (charges) modGlobal::AddToTotal(ds, kOneriArticolo, -money(ds, kOneriRiga));

    // With no residual left the row has no weight in the purchase price, so there is nothing to
    // withdraw.
    if ((quantity || column == kPrezzoUnitario) && moreThanLoaded(ds))
        modGlobal::UpdatePrezzoAcquisto(ds, true, residual(ds), kQuantita);

    // Two triggers for the unit cost of charges: a new quantity passes the quantity itself, new
    // charges pass 0. The after function repeats the same pair with the remove flag off.
    if (column == kQuantita && !loaded(ds) && num(ds, kQuantita) > 0)
        modGlobal::UpdateCostoOneriUnitario(ds, true, num(ds, kQuantita));
    else if (charges && num(ds, kOneriRiga) > 0)
        modGlobal::UpdateCostoOneriUnitario(ds, true, 0);
}

// Enters the new contribution and derives the dependent columns. A loaded quantity going from 0 to
// 4 on a row of 10 shows the pairing: 10 left the stock beforehand, 6 come back here, and the 4
// are left to the supply.
void afterWarehouseField(clsDataSource &ds, const QString &column)
{
    const bool quantity = column == kQuantita || column == kCaricata;
    const bool charges = column == kOneriRiga && !loaded(ds);
    if (quantity) supplierData(ds, false, residual(ds), "QuantitàTotaleCarichi");
    else if (column == kPrezzoUnitario) supplierData(ds, false, num(ds, kPrezzoUnitario), "PrezzoAcquisto", false);
    else if (charges) supplierData(ds, false, num(ds, kOneriRiga), "ImportoTotaleOneri");

    if (column == kImporto) refuseAmountAboveMaximum(ds);
    // The list price follows a purchase price changed from outside. While either lock is held the
    // price is being written by a running calculation, and following it would overwrite the list
    // price that calculation starts from.
    if (column == kPrezzoAcquisto
        && !modGlobal::anyHeld(ds, {modGlobal::locks::Updating_PrezzoAcquisto, modGlobal::locks::Calculate_ImportoAcquisto}))
        ds.setColValue(kPrezzoListino, modGlobal::GetPrezzoAcquistoFornitore(ds, kNoteTable));
    // Quantity, list price and discount are the inputs of the row's amount; a change in the unit
    // price instead leads back to the discount below.
    if (among(column, {"QuantitàTrasporto", "PrezzoListino", "PercentualeSconto"}))
        modGlobal::Calculate_ImportoAcquisto(ds, kQuantita);
    if (column == kPrezzoListino || column == kPrezzoUnitario) discountFromPurchasePrices(ds);
    // The question is put before the new quantity enters the stock.
    if (isParentLink(ds, column) || column == kQuantita) askWhenBelowLoaded(ds);

    if (quantity || isParentLink(ds, column)) moveStock(ds, 1);
    else if (charges) modGlobal::AddToTotal(ds, kOneriArticolo, money(ds, kOneriRiga));

    if (column == kIVAEsente || column == kImporto) {
        const Currency amount = money(ds, kImporto);
        // An amount typed on a row without a quantity yields the quantity through the purchase
        // price; with a price of 0 there is nothing to derive it from. It comes before the VAT
        // calculation, which is given the quantity column.
        if (num(ds, kQuantita) == 0 && amount != Currency{} && num(ds, kPrezzoAcquisto) != 0)
            ds.setColValue(kQuantita, modGlobal::CalcQuantitaFromImportoAcquisto(amount, ds));
        modGlobal::Calculate_IVA(ds, true, kQuantita);
    }
    if ((quantity || column == kPrezzoUnitario) && moreThanLoaded(ds))
        modGlobal::UpdatePrezzoAcquisto(ds, false, residual(ds), kQuantita);

    if (column == kQuantita && !loaded(ds) && num(ds, kQuantita) > 0)
        modGlobal::UpdateCostoOneriUnitario(ds, false, num(ds, kQuantita));
    else if (charges && num(ds, kOneriRiga) > 0)
        modGlobal::UpdateCostoOneriUnitario(ds, false, 0);

    // The purchase price becomes the price per unit of the amount just set: 100 for 8 pieces gives
    // 12.5. The test on the quantity also keeps the division away from zero.
    if (column == kImporto && num(ds, kQuantita) > 0 && money(ds, kImporto) > Currency{}) {
        const Currency last = modGlobal::asCurrency(money(ds, kImporto).toDouble() / num(ds, kQuantita));
        ds.setColValue(kPrezzoAcquisto, modGlobal::CurrencyRounding::of(ds).toStep0001(last));
    }
}

// The free row's second half: stock, amounts and VAT, with none of the supplier data, charges or
// average price updates of a warehouse row.
void afterFreeField(clsDataSource &ds, const QString &column)
{
    if (column == kImporto) refuseAmountAboveMaximum(ds);
    if (column == kPrezzoAcquisto
        && !modGlobal::anyHeld(ds, {modGlobal::locks::Updating_PrezzoAcquisto, modGlobal::locks::Calculate_ImportoAcquisto}))
        ds.setColValue(kPrezzoListino, num(ds, kPrezzoAcquisto));
    if (isParentLink(ds, column) || column == kQuantita) askWhenBelowLoaded(ds);
    // Mirrors the condition in beforeNoteRowField; the two must name the same columns or stock is
    // taken out without being returned, or the reverse.
    if (isParentLink(ds, column) || column == kQuantita || column == kCaricata) moveStock(ds, 1);
    if (among(column, {"QuantitàTrasporto", "PrezzoListino", "PercentualeSconto"}))
        modGlobal::Calculate_ImportoAcquisto(ds, kQuantita);
    if (column == kPrezzoListino || column == kPrezzoUnitario) discountFromPurchasePrices(ds);
    if (column == kIVAEsente || column == kImporto) modGlobal::Calculate_IVA(ds, true, kQuantita);
}

} // namespace

void presetNewNoteRow(clsDataSource &ds, NoteRowKind kind, RowPositions &positions)
{
    ds.setColValue(kSconto, 0.0);
    ds.setColValue(kCaricata, 0.0);
    ds.setColValue(QStringLiteral("Riferimento"), QString());
    if (ds.Connection()->State() == krcsCheckUpdating) {
        ds.setColValue(QStringLiteral("ImportoListino"), Currency{});
        ds.setColValue(QStringLiteral("ImportoFinale"), Currency{});
    }
    // The fallback for a row whose note cannot be asked or has no such column; the note's own
    // exemption replaces it below.
    ds.setColValue(kIVAEsente, false);
    // Free rows have no charges column, so the kind must be tested before writing to it.
    if (kind == NoteRowKind::Warehouse) ds.setColValue(kOneriRiga, Currency{});
    // With events disabled the container is not looked up, and the row keeps the plain default.
    const auto container = ds.Events()->DisableEvents() ? nullptr : ds.ContainerDataSource();
    if (container && container->ColExist(kIVAEsente)) ds.setColValue(kIVAEsente, container->ColValueBool(kIVAEsente));
    numberNewRow(ds, positions);
}

void beforeNoteRowField(clsDataSource &ds, const QString &column, NoteRowKind kind)
{
    if (kind == NoteRowKind::Warehouse) beforeWarehouseField(ds, column);
    else if (isParentLink(ds, column) || column == kQuantita || column == kCaricata) moveStock(ds, -1);
}

void afterNoteRowField(clsDataSource &ds, const QString &column, NoteRowKind kind)
{
    if (kind == NoteRowKind::Warehouse) afterWarehouseField(ds, column);
    else afterFreeField(ds, column);
    // Runs after the rules of the kind, so an amount change finds the VAT they have just
    // recalculated: 100 with VAT of 22 gives 122. A change of VAT alone arrives here too.
    if (column == u"ImportoIVA" || column == kImporto)
        ds.setColValue(QStringLiteral("ImportoFinale"), money(ds, kImporto) + money(ds, QStringLiteral("ImportoIVA")));
}

// Withdraws a deleted row's contribution from its article. With 10 transported and 4 loaded, 6
// leave the stock; the loaded 4 are not touched.
void takeBackNoteRow(clsDataSource &ds, NoteRowKind kind)
{
    const bool moves = num(ds, kQuantita) != 0 || num(ds, kCaricata) != 0;
    if (kind == NoteRowKind::Free) {
        // A free row with both quantities at 0 has moved nothing, so it is not even saved.
        if (!moves) return;
        moveStock(ds, -1);
        ds.UpdateRow();
        return;
    }
    if (num(ds, kOneriRiga) > 0 && !loaded(ds)) supplierData(ds, true, num(ds, kOneriRiga), "ImportoTotaleOneri");
    if (moves) {
        // The last argument is set here only, as the row is going away and not just changing.
        supplierData(ds, true, residual(ds), "QuantitàTotaleCarichi", true, true);
        moveStock(ds, -1);
    }
    // Nothing is loaded at this point, so the whole quantity is the residual, and the charges
    // still belong to the note and must be taken off the article.
    if (!loaded(ds)) {
        modGlobal::AddToTotal(ds, kOneriArticolo, -money(ds, kOneriRiga));
        modGlobal::UpdatePrezzoAcquisto(ds, true, num(ds, kQuantita), kQuantita);
        if (num(ds, kOneriRiga) > 0) modGlobal::UpdateCostoOneriUnitario(ds, true, num(ds, kQuantita));
    }
    // Writes the changed totals; the row carries its article's columns, so the adjustments above
    // were made on the same data source.
    ds.UpdateRow();
}

void afterNoteRowReference(clsDataSource &ds, const QString &reference)
{
    // An exempt row keeps its VAT as it is when the VAT code changes.
    if (reference == u"IVA" && !ds.ColValueBool(kIVAEsente)) modGlobal::Calculate_IVA(ds, true, kQuantita);
}

// Brings old rows up to date with direct UPDATE statements over the whole table, so the row
// handlers take no part. Each step has its own threshold and is independent of the others: a table
// older than all three runs them in this order, one past a threshold skips that step.
void upgradeNoteRows(clsDataSource &ds, double oldVersion, const UpgradeVersions &steps)
{
    clsConnection &cn = *ds.Connection();
    const QString update = QStringLiteral("UPDATE ") + ds.Table()->Name();
    if (oldVersion < steps.finalAmount) cn.ExecuteQueryDirect(update + QStringLiteral(" SET ImportoFinale=Importo+ImportoIVA"));
    if (oldVersion < steps.listAmount) cn.ExecuteQueryDirect(update + QStringLiteral(" SET ImportoListino=PrezzoUnitario"));
    // Only missing positions are filled, so rows already numbered keep their order.
    if (oldVersion < steps.position) cn.ExecuteQueryDirect(update + QStringLiteral(" SET Posizione=0 WHERE Posizione Is Null"));
}

} // namespace quorvik::tables
