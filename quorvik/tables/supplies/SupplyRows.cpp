/*
 * Keeps an article's stock, supplied amount, charges and purchase prices in step with the supply
 * rows that load it. A field change comes in two halves: beforeSupplyRowField takes the row's old
 * contribution out, afterSupplyRowField puts the new one in and works out the amounts that depend
 * on the column. For warehouse rows the change also gathers in a held supplier row, which
 * beforeWritingSupplyRow writes and supplyRowMoved drops on a cancel. takeBackSupplyRow withdraws
 * a whole row at once. The field, write and reference handlers open a ChangeChain before they
 * touch anything.
 */
#include "quorvik/tables/supplies/SupplyRows_p.h"

#include "quorvik/documents/arith/modGlobal_money.h"
#include "quorvik/documents/arith/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/ChangeChain.h"
#include "quorvik/documents/flows/modGlobal_purchases.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/tables/common/DocumentHeader.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

namespace quorvik::tables {

namespace {

using modGlobal::Currency;

const QString kQuantita = QStringLiteral("QuantitàCarico");
const QString kImporto = QStringLiteral("Importo");
const QString kImportoListino = QStringLiteral("ImportoListino");
const QString kPrezzoUnitario = QStringLiteral("PrezzoUnitario");
const QString kPrezzoListino = QStringLiteral("PrezzoListino");
const QString kSconto = QStringLiteral("PercentualeSconto");
const QString kOneriRiga = QStringLiteral("ImportoParzialeOneri");
const QString kPrezzoAcquisto = QStringLiteral("PrezzoAcquisto");
const QString kIVAEsente = QStringLiteral("IVAEsente");
const QString kStock = QStringLiteral("Quantità");
const QString kLoads = QStringLiteral("QuantitàTotaleCarichi");
const QString kSupplied = QStringLiteral("ImportoTotaleForniture");
const QString kCharges = QStringLiteral("ImportoTotaleOneri");
const QString kSupplyTable = QStringLiteral("Forniture");

// Compared with Tipologia in moveStock: other kinds of article count their loads but have no stock
// moved.
constexpr int32_t kStockedArticle = 0;

double num(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toDouble(); }
Currency money(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toCurrency(); }

bool isParentLink(const clsDataSource &ds, const QString &column)
{
    return column == ds.Table()->ParentOIDColumnName();
}

// A free article enters the stock counts only once it has a purchase price.
bool movesStock(const clsDataSource &ds, SupplyRowKind kind)
{
    return kind == SupplyRowKind::Warehouse || num(ds, kPrezzoAcquisto) > 0;
}

// Called with -1 while the row still holds its old quantity and with 1 once it holds the new one.
// Going from 5 to 8 first adds -5 and then 8, so the stock ends 3 higher.
void moveStock(clsDataSource &ds, int sign)
{
    const double quantity = sign * num(ds, kQuantita);
    if (ds.ColValueNum(QStringLiteral("Tipologia")).toLong() == kStockedArticle) ds.setColValueAdd(kStock, quantity);
    ds.setColValueAdd(kLoads, quantity);
}

// The supplier-data total a row column moves; none for the other columns.
const char *supplierTotalOf(const QString &column)
{
    if (column == kImporto) return "ImportoTotale";
    if (column == kOneriRiga) return "ImportoTotaleOneri";
    if (column == kQuantita) return "QuantitàTotaleCarichi";
    return nullptr;
}

// Passes the change on without holding it, for takeBackSupplyRow. Field changes go through
// heldSupplierData instead.
void supplierData(clsDataSource &ds, bool remove, double value, const char *column, bool accumulate = true,
                  bool drop = false)
{
    modGlobal::Update_DatiFornitore(ds, remove, value, QString::fromUtf8(column), accumulate, kSupplyTable, drop);
}

// A field's change of the row: the supplier row gathers it and is written
// with the row (see beforeWritingSupplyRow, supplyRowMoved).
void heldSupplierData(clsDataSource &ds, bool remove, double value, const char *column, bool accumulate = true)
{
    // A cancel puts the row's values back: the supplier row never had them.
    if (ds.RowCanceling()) return;
    modGlobal::Update_DatiFornitore(ds, remove, value, QString::fromUtf8(column), accumulate, kSupplyTable, false, true);
}

// The article's totals moved by the amount or the charges share of the row.
void moveArticleTotals(clsDataSource &ds, const QString &column, int sign)
{
    if (column == kImporto) modGlobal::AddToTotal(ds, kSupplied, sign > 0 ? money(ds, kImporto) : -money(ds, kImporto));
    else if (column == kOneriRiga)
        modGlobal::AddToTotal(ds, kCharges, sign > 0 ? money(ds, kOneriRiga) : -money(ds, kOneriRiga));
}

// Runs in both halves of a warehouse change. A new unit price or charges share passes a quantity
// of 0, while a new quantity passes the quantity itself; values of zero or below are skipped.
void averageAndUnitCharges(clsDataSource &ds, const QString &column, bool remove)
{
    if (column == kPrezzoUnitario && num(ds, kPrezzoUnitario) > 0)
        modGlobal::UpdatePrezzoAcquisto(ds, remove, 0, kQuantita);
    else if (column == kQuantita && num(ds, kQuantita) > 0)
        modGlobal::UpdatePrezzoAcquisto(ds, remove, num(ds, kQuantita), kQuantita);
    // A separate test, not a continuation of the one above: a change of quantity has to reach both
    // the purchase price and the unit charges.
    if (column == kOneriRiga && num(ds, kOneriRiga) > 0) modGlobal::UpdateCostoOneriUnitario(ds, remove, 0);
    else if (column == kQuantita && num(ds, kQuantita) > 0)
        modGlobal::UpdateCostoOneriUnitario(ds, remove, num(ds, kQuantita));
}

// Fills the quantity from a typed amount, but only while the quantity is still zero, so one
// already entered is never replaced. It also needs an amount and a purchase price that are not
// zero.
void quantityFromAmount(clsDataSource &ds)
{
    const Currency amount = money(ds, kImporto);
    if (num(ds, kQuantita) == 0 && amount != Currency{} && num(ds, kPrezzoAcquisto) != 0)
        ds.setColValue(kQuantita, modGlobal::CalcQuantitaFromImportoAcquisto(amount, ds));
}

// Derives the last purchase price from the list amount, before any discount: a list amount of
// 50.00 for 4 pieces gives 12.50. The first test also keeps the division away from a zero
// quantity.
void lastPriceFromAmount(clsDataSource &ds)
{
    if (num(ds, kQuantita) <= 0 || money(ds, kImportoListino) <= Currency{}) return;
    // Held while PrezzoAcquisto is set below. listPriceFollowsArticle tests the same lock, so the
    // price worked out from the row is not copied back over the row's list price.
    modGlobal::CalculationLock lock(ds, modGlobal::locks::Updating_PrezzoAcquisto);
    if (!lock) return;
    const Currency last = modGlobal::asCurrency(money(ds, kImportoListino).toDouble() / num(ds, kQuantita));
    ds.setColValue(kPrezzoAcquisto, modGlobal::CurrencyRounding::of(ds).toStep0001(last));
}

// True when the purchase price changed from outside the row's own calculations. While either lock
// is held the new price is itself a result, and taking it as the list price would feed the
// calculation its own output.
bool listPriceFollowsArticle(const clsDataSource &ds, const QString &column)
{
    return column == kPrezzoAcquisto
           && !modGlobal::anyHeld(ds, {modGlobal::locks::Updating_PrezzoAcquisto, modGlobal::locks::Calculate_ImportoAcquisto});
}

// A new row loading the article dates its last supply, never backwards.
void stampLastSupply(clsDataSource &ds)
{
    // Editing a saved row leaves the date alone, and so does a new row whose quantity is zero or
    // negative.
    if (num(ds, kQuantita) <= 0 || !ds.RowAdding()) return;
    const auto supply = ds.ContainerDataSource();
    if (!supply) return;
    const double day = supply->ColValueDateTime(QStringLiteral("Data")).toDouble();
    if (day > ds.ColValueDateTime(QStringLiteral("DataUltimaFornitura")).toDouble())
        ds.setColValue(QStringLiteral("DataUltimaFornitura"), supply->ColValue(QStringLiteral("Data")));
}

bool amountsInput(const QString &column)
{
    return column == kQuantita || column == kPrezzoListino || column == kSconto;
}

} // namespace

// Gives a new row its defaults inside one chain and numbers it last. Free rows do not get Importo,
// the quantity and the charges share set here, as those belong to the warehouse branch.
void presetNewSupplyRow(clsDataSource &ds, SupplyRowKind kind, RowPositions &positions)
{
    const modGlobal::ChangeChain chain(ds);
    ds.setColValue(kSconto, 0.0);
    if (kind == SupplyRowKind::Warehouse) {
        ds.setColValue(kImporto, Currency{});
        ds.setColValue(kQuantita, 0.0);
        ds.setColValue(kOneriRiga, Currency{});
    }
    ds.setColValue(QStringLiteral("Riferimento"), QString());
    if (ds.Connection()->State() == krcsCheckUpdating) {
        ds.setColValue(kImportoListino, Currency{});
        ds.setColValue(QStringLiteral("ImportoFinale"), Currency{});
    }
    ds.setColValue(kIVAEsente, false);
    numberNewRow(ds, positions);
}

// First half of a change: the columns still hold the old values, and what they contributed is
// taken out. It must be paired with afterSupplyRowField for the same column and kind, or the
// totals drift by the old value.
void beforeSupplyRowField(clsDataSource &ds, const QString &column, SupplyRowKind kind)
{
    const modGlobal::ChangeChain chain(ds);
    const bool warehouse = kind == SupplyRowKind::Warehouse;
    if (warehouse)
        if (const char *total = supplierTotalOf(column)) heldSupplierData(ds, true, num(ds, column), total);
    // A changed parent link moves the whole quantity, just as a changed quantity does: out here,
    // and in again after the change.
    if (isParentLink(ds, column) || column == kQuantita) {
        if (movesStock(ds, kind)) moveStock(ds, -1);
    } else if (warehouse || column == kImporto) {
        moveArticleTotals(ds, column, -1);
    }
    if (warehouse) averageAndUnitCharges(ds, column, true);
}

// Second half of a change: puts the new value's contribution in, then works out what depends on
// the column. Free rows are finished in the first block and return, so the code after it is for
// warehouse rows.
void afterSupplyRowField(clsDataSource &ds, const QString &column, SupplyRowKind kind)
{
    const modGlobal::ChangeChain chain(ds);
    if (kind == SupplyRowKind::Free) {
        if (isParentLink(ds, column) || column == kQuantita) {
            if (movesStock(ds, kind)) moveStock(ds, 1);
        } else if (column == kImporto) {
            moveArticleTotals(ds, column, 1);
        }
        if (amountsInput(column)) modGlobal::Calculate_ImportoAcquisto(ds, kQuantita);
        if (column == kPrezzoListino || column == kPrezzoUnitario) discountFromPurchasePrices(ds);
        // A free row takes the article's purchase price as it is; a warehouse row asks
        // GetPrezzoAcquistoFornitore for it instead.
        if (listPriceFollowsArticle(ds, column)) ds.setColValue(kPrezzoListino, num(ds, kPrezzoAcquisto));
        if (column == u"ImportoIVA" || column == kImporto)
            ds.setColValue(QStringLiteral("ImportoFinale"), money(ds, kImporto) + money(ds, QStringLiteral("ImportoIVA")));
        if (column == kIVAEsente || column == kImporto) modGlobal::Calculate_IVA(ds, true, kQuantita);
        return;
    }
    // The totals accumulate, so they had an old value to take out beforehand. The unit price is
    // passed with accumulate false, and so beforeSupplyRowField has no counterpart for it.
    if (const char *total = supplierTotalOf(column)) heldSupplierData(ds, false, num(ds, column), total);
    else if (column == kPrezzoUnitario) heldSupplierData(ds, false, num(ds, kPrezzoUnitario), "PrezzoAcquisto", false);
    if (listPriceFollowsArticle(ds, column))
        ds.setColValue(kPrezzoListino, modGlobal::GetPrezzoAcquistoFornitore(ds, kSupplyTable));
    if (amountsInput(column)) modGlobal::Calculate_ImportoAcquisto(ds, kQuantita);
    if (column == kPrezzoListino || column == kPrezzoUnitario) discountFromPurchasePrices(ds);
    if (isParentLink(ds, column) || column == kQuantita) moveStock(ds, 1);
    else moveArticleTotals(ds, column, 1);
    // The quantity comes first because lastPriceFromAmount does nothing while the quantity is
    // zero.
    if (column == kImporto) {
        quantityFromAmount(ds);
        lastPriceFromAmount(ds);
    }
    averageAndUnitCharges(ds, column, false);
    if (column == u"ImportoIVA" || column == kImporto)
        ds.setColValue(QStringLiteral("ImportoFinale"), money(ds, kImporto) + money(ds, QStringLiteral("ImportoIVA")));
    if (column == kIVAEsente || column == kImporto) {
        // Needed for a change of IVAEsente, which does not pass through the Importo step above.
        // After a change of Importo it finds the quantity already filled and leaves it.
        quantityFromAmount(ds);
        modGlobal::Calculate_IVA(ds, true, kQuantita);
    }
}

// A new branch on a column in either handler needs its name here as well. The parent link's name
// is asked of the table, since it is not a constant of this code.
QStringList supplyRowHeardColumns(const clsTable &table)
{
    // Every name beforeSupplyRowField and afterSupplyRowField, and the
    // rules they call with the column, compare it with.
    return {table.ParentOIDColumnName(),
            kQuantita,
            kImporto,
            kOneriRiga,
            kPrezzoUnitario,
            kPrezzoListino,
            kSconto,
            kPrezzoAcquisto,
            kIVAEsente,
            QStringLiteral("ImportoIVA")};
}

// Withdraws all that a row contributed, without going column by column through the field handlers.
// The supplier changes are not held here, and the final UpdateRow comes after every total has been
// moved.
void takeBackSupplyRow(clsDataSource &ds, SupplyRowKind kind)
{
    const modGlobal::ChangeChain chain(ds);
    if (kind == SupplyRowKind::Free) {
        if (!movesStock(ds, kind)) return;
        moveStock(ds, -1);
        modGlobal::AddToTotal(ds, kSupplied, -money(ds, kImporto));
        ds.UpdateRow();
        return;
    }
    if (num(ds, kImporto) > 0) supplierData(ds, true, num(ds, kImporto), "ImportoTotale");
    if (num(ds, kOneriRiga) > 0) supplierData(ds, true, num(ds, kOneriRiga), "ImportoTotaleOneri");
    // Tested against zero rather than for a positive value, so a negative quantity is taken back
    // too. This is the one call that sets drop.
    if (num(ds, kQuantita) != 0) supplierData(ds, true, num(ds, kQuantita), "QuantitàTotaleCarichi", true, true);
    moveStock(ds, -1);
    modGlobal::AddToTotal(ds, kSupplied, -money(ds, kImporto));
    modGlobal::AddToTotal(ds, kCharges, -money(ds, kOneriRiga));
    modGlobal::UpdatePrezzoAcquisto(ds, true, num(ds, kQuantita), kQuantita);
    modGlobal::UpdateCostoOneriUnitario(ds, true, num(ds, kQuantita));
    ds.UpdateRow();
}

// The order matters: position, announcement, date, then supplier rows. Free rows stop halfway,
// since they gather no supplier row and date no supply.
void beforeWritingSupplyRow(clsDataSource &ds, SupplyRowKind kind, RowPositions &positions)
{
    const modGlobal::ChangeChain chain(ds);
    if (ds.ColValueIsNull(QStringLiteral("Posizione"))) ds.setColValue(QStringLiteral("Posizione"), int32_t(0));
    // Announced before the supplier rows and the article are written: those
    // writes leave the rows' positions as they are, though they move the
    // mark of the rows' table (the article's columns are part of a row).
    rowAboutToBeWritten(ds, positions);
    if (kind != SupplyRowKind::Warehouse) return;
    // The date goes first: writing a new supplier row writes the article,
    // which then takes the date in the same write rather than in one more.
    stampLastSupply(ds);
    // A validation pass leaves the gathered rows held, so that they are still there for the real
    // write.
    if (!ds.RowValidating()) modGlobal::WriteHeldSupplierRows(ds);
}

// Does nothing unless the row is being cancelled. It completes the guard in heldSupplierData,
// which gathers nothing more while the old values are put back.
void supplyRowMoved(clsDataSource &ds)
{
    if (ds.RowCanceling()) modGlobal::DropHeldSupplierRows(ds);
}

QStringList supplyRowHeardReferences()
{
    // Every name afterSupplyRowReference compares a reference with.
    return {QStringLiteral("IVA"), QStringLiteral("DatiFornitori")};
}

void afterSupplyRowReference(clsDataSource &ds, const QString &reference, SupplyRowKind kind)
{
    const modGlobal::ChangeChain chain(ds);
    // An exempt row keeps its VAT untouched when the code changes. The DatiFornitori branch is
    // skipped while Update_DatiFornitore is held, so an update of the supplier data does not reset
    // the row's list price.
    if (reference == u"IVA" && !ds.ColValueBool(kIVAEsente)) modGlobal::Calculate_IVA(ds, true, kQuantita);
    else if (kind == SupplyRowKind::Warehouse && reference == u"DatiFornitori"
             && !modGlobal::anyHeld(ds, {modGlobal::locks::Update_DatiFornitore}))
        ds.setColValue(kPrezzoListino, modGlobal::GetPrezzoAcquistoFornitore(ds, kSupplyTable));
}

} // namespace quorvik::tables
