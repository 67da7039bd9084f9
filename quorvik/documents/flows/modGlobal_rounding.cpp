/*
 * Keeps a sale row's net amount, VAT, final amount, unit prices and discount consistent whichever
 * of them was changed. A new net amount or VAT is summed into the final amount, and a new final
 * unit price is multiplied out into it; both then go through the same check, which splits the
 * final amount again where the row's rule calls for it. The discount or unit price is worked back
 * last. Since writing a column can call these functions again through the row classes, named locks
 * on the row decide which of them runs and which stands aside.
 */
#include "quorvik/documents/flows/modGlobal_rounding.h"

#include "quorvik/documents/arith/modGlobal_rounding.h"
#include "quorvik/documents/arith/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/rowValues_p.h"
#include "quorvik/services/ProgramState.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"

namespace quorvik::modGlobal {

namespace {

using rows::amount;
using rows::number;

const QString kImporto = QStringLiteral("Importo");
const QString kImportoIVA = QStringLiteral("ImportoIVA");
const QString kImportoFinale = QStringLiteral("ImportoFinale");
const QString kPrezzoUnitario = QStringLiteral("PrezzoUnitario");
const QString kPrezzoUnitarioFinale = QStringLiteral("PrezzoUnitarioFinale");
const QString kPercentualeSconto = QStringLiteral("PercentualeSconto");

// The options are read on each call, so a changed setting counts from the next calculation.
PriceBands configuredPriceBands()
{
    const ConfigurationValues &options = program().options;
    return PriceBands{options.ValoreArrotondamento, options.ArrotondaInEccesso, roundingRanges()};
}

// The rule, rate and exemption the split of this row follows. The rate is
// the row's VAT code's (its own AliquotaIVA is not consulted here), or the
// document's code when it sets one.
FinalAmountRule finalAmountRule(clsDataSource &row)
{
    FinalAmountRule rule;
    rule.rule = row.ColValueNum(QStringLiteral("TipoArrotondamento")).toInteger();
    rule.vatRate = rows::splitRate(row);
    rule.exempt = row.ColValueBool(QStringLiteral("IVAEsente"));
    rule.acquisition = program().AcquisitionInProgress;
    return rule;
}

// The split and the rounding of the row's amounts by its rule, written in
// the order net, VAT, final.
void recomputeRow(clsDataSource &row, const RowAmounts &typed)
{
    const CurrencyRounding rounding = CurrencyRounding::of(row);
    const PriceBands bands = configuredPriceBands();
    // All three amounts are worked out before the first is written, so whatever a write sets off
    // in the row cannot feed into the other two.
    const StoredRowAmounts stored = recomputeFinalAmounts(typed, finalAmountRule(row), bands, rounding);
    row.setColValue(kImporto, stored.net);
    row.setColValue(kImportoIVA, stored.vat);
    row.setColValue(kImportoFinale, stored.final);
}

} // namespace

void Round_ImportoFinale(clsDataSource &row, const QString &quantityColumn)
{
    if (row.LockFunctionStarted(locks::VerifyRound_ImportoFinale)) return;
    {
        // The lock keeps the check from running inside this write. It must end with the block,
        // because VerifyRound_ImportoFinale returns at once while it is held.
        CalculationLock lock(row, locks::Round_ImportoFinale);
        if (lock) row.setColValue(kImportoFinale, amount(row, kImporto) + amount(row, kImportoIVA));
    }
    VerifyRound_ImportoFinale(row, quantityColumn);
}

bool VerifyRound_ImportoFinale(clsDataSource &row, const QString &quantityColumn)
{
    if (row.LockFunctionStarted(locks::Round_ImportoFinale)) return false;
    if (row.RowCanceling() || row.RowDeleting()) return true;
    {
        // While this is held, writing Importo or ImportoIVA cannot make Round_ImportoFinale sum
        // the final amount over again. It is released before the refresh below, which would
        // otherwise stand aside.
        CalculationLock lock(row, locks::VerifyRound_ImportoFinale);
        if (!lock) return false;
        const RowAmounts typed{number(row, kImporto), number(row, kImportoIVA), number(row, kImportoFinale)};
        const int16_t rule = row.ColValueNum(QStringLiteral("TipoArrotondamento")).toInteger();
        if (finalAmountsNeedRecompute(typed, rule, CurrencyRounding::of(row).decimals())) recomputeRow(row, typed);
        const double quantity = number(row, quantityColumn);
        // With quantity 0 there is nothing to divide by, and the final unit price stays as it was.
        if (quantity != 0) row.setColValue(kPrezzoUnitarioFinale, unitFinalPrice(amount(row, kImportoFinale), quantity));
    }
    Refresh_PercSc_PrzUnit_DettVendita(row, quantityColumn);
    return true;
}

void VerifyRound_PrezzoFinale(clsDataSource &row, const QString &quantityColumn)
{
    if (anyHeld(row, {locks::Round_ImportoFinale, locks::VerifyRound_ImportoFinale})) return;
    CalculationLock lock(row, locks::VerifyRound_PrezzoFinale);
    if (!lock) return;
    Currency finalAmount = amount(row, kPrezzoUnitarioFinale);
    const double quantity = number(row, quantityColumn);
    // 3 pieces at 12.20 give a final amount of 36.60; with quantity 0 the price itself is taken as
    // the amount.
    if (quantity != 0) finalAmount = asCurrency(quantity * finalAmount.toDouble());
    // Written with the lock still held: the refresh that follows the split recognises by it that
    // the final unit price was the value entered.
    row.setColValue(kImportoFinale, finalAmount);
}

void Refresh_PercSc_PrzUnit_DettVendita(clsDataSource &row, const QString &quantityColumn)
{
    if (anyHeld(row, {locks::Calculate_ImportoVendita, locks::Round_ImportoFinale, locks::VerifyRound_ImportoFinale}))
        return;
    if (row.ReferenceEmpty(QStringLiteral("IVA"))) return;
    // Calculate_ImportoVendita stands aside for this lock, so the price and discount written below
    // do not recompute the amounts they were derived from.
    CalculationLock lock(row, locks::Refresh_PercSc_PrzUnit_DettVendita);
    if (!lock) return;
    // A final unit price typed: the row is priced with VAT, its net price
    // worked from that price.
    if (row.LockFunctionStarted(locks::VerifyRound_PrezzoFinale) && amount(row, kPrezzoUnitarioFinale) != Currency{}
        && row.ColExist(kPrezzoUnitarioIvaCompresa) && !row.ColValueBool(kPrezzoUnitarioIvaCompresa))
        row.setColValue(kPrezzoUnitarioIvaCompresa, true);
    Currency unitPrice = amount(row, kPrezzoUnitario);
    double discount = 0;
    if (unitPrice != Currency{}) {
        double netUnit = number(row, kImporto);
        const double quantity = number(row, quantityColumn);
        if (quantity != 0) netUnit /= quantity;
        // With Importo 90, quantity 2 and unit price 50, the net unit is 45: a discounted row gets
        // its percentage from 45 against 50, a row without discount takes 45 as its price.
        if (number(row, kPercentualeSconto) > 0) discount = CalcPercentualeSconto(asCurrency(netUnit), unitPrice);
        else unitPrice = asCurrency(netUnit);
    }
    if (discount > 0) {
        row.setColValue(kPercentualeSconto, discount);
        return;
    }
    // A final unit price of 0 leaves PrezzoUnitario untouched.
    if (amount(row, kPrezzoUnitarioFinale) != Currency{}) row.setColValue(kPrezzoUnitario, unitPrice);
    row.setColValue(kPercentualeSconto, 0.0);
    row.setColValue(QStringLiteral("ImportoListino"), amount(row, kImporto));
}

Currency RoundPriceByBands(Currency amountValue)
{
    // No row is at hand here, so the currency comes from the program's database instead.
    return RoundPriceByBands(amountValue, configuredPriceBands(), CurrencyRounding::of(*program().database));
}

} // namespace quorvik::modGlobal
