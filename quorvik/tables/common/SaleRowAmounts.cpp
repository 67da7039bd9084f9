/*
 * Recalculates a sale row after one of its fields changes, choosing by column name which
 * calculation runs, and marks stored rows whose price was derived from one with VAT. The
 * calculations write fields of the same row and so can lead back here; the locks tell a value
 * written by a rule from one typed by the user.
 */
#include "quorvik/tables/common/SaleRowAmounts.h"

#include "quorvik/documents/arith/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/modGlobal_rounding.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/tables/common/TableRules.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/Variant.h"

namespace quorvik::tables {

// One change can pass through several steps, and their order matters. A new `TipoArrotondamento`
// first recalculates the amount and then rounds the final one, while a new discount only does the
// first. A change of `Importo` recalculates the VAT before the final amount is rounded.
void saleAmountsAfterField(clsDataSource &row, const QString &column, const QString &quantity, bool warehouse)
{
    // Every field event of a row comes here: the names are compared as
    // whole texts, without measuring a literal at each call.
    static const QString amount = QStringLiteral("Importo");
    static const QString unitPrice = QStringLiteral("PrezzoUnitario");
    static const QString discount = QStringLiteral("PercentualeSconto");
    static const QString rounding = QStringLiteral("TipoArrotondamento");
    static const QString exempt = QStringLiteral("IVAEsente");
    static const QString vat = QStringLiteral("ImportoIVA");
    static const QString finalAmount = QStringLiteral("ImportoFinale");
    static const QString finalPrice = QStringLiteral("PrezzoUnitarioFinale");
    const QString &withVat = modGlobal::kPrezzoUnitarioIvaCompresa;
    // A price a rule writes says itself whether the row is priced with VAT;
    // any other is a net price typed.
    const bool byRule = (column == unitPrice || column == withVat)
                        && modGlobal::anyHeld(row, {modGlobal::locks::Set_PrezzoUnitario,
                                                    modGlobal::locks::Refresh_PercSc_PrzUnit_DettVendita});
    if (column == unitPrice && !byRule && modGlobal::pricedWithVat(row)) {
        // Holding the lock makes the change of the mark count as written by a rule, so it starts
        // no calculation of its own. The lock ends with this block, and the typed price is then
        // calculated once below.
        const modGlobal::CalculationLock typedNet(row, modGlobal::locks::Set_PrezzoUnitario);
        row.setColValue(withVat, false);
    }
    if (column == quantity || column == unitPrice || column == discount || column == rounding
        || (column == withVat && !byRule)) {
        modGlobal::Calculate_ImportoVendita(row, quantity);
    } else if ((column == exempt || column == amount)
               && !modGlobal::anyHeld(row, {modGlobal::locks::VerifyRound_ImportoFinale,
                                            modGlobal::locks::Round_ImportoFinale})) {
        const com::Currency typed = row.ColValueNum(amount).toCurrency();
        // Only a warehouse row with quantity 0 and an amount other than 0 gets its quantity from
        // the amount; a quantity already entered is kept. This comes before the VAT calculation,
        // which is given the quantity column.
        if (warehouse && row.ColValueNum(quantity).toDouble() == 0 && typed.scaled != 0)
            row.setColValue(quantity, modGlobal::CalcQuantitaFromImporto(typed, row));
        modGlobal::Calculate_IVA(row, false, quantity);
    }

    // Separate from the chain above, so that `Importo` and `TipoArrotondamento` get both
    // treatments. `ImportoFinale` is only verified here, not rounded again as the others are.
    if (column == amount || column == vat || column == rounding)
        modGlobal::Round_ImportoFinale(row, quantity);
    else if (column == finalAmount)
        modGlobal::VerifyRound_ImportoFinale(row, quantity);
    if (column == finalPrice) modGlobal::VerifyRound_PrezzoFinale(row, quantity);
}

// `%2` stands for the parent table and also completes the name of the key column that leads to it.
// The inner joins leave out rows without a parent or whose parent has no VAT code; a price of 0
// and exempt rows are left out by the condition.
void markRowsPricedWithVat(clsDataSource &rows, const QString &parentTable)
{
    const QString table = rows.Table()->Name();
    const modGlobal::CurrencyRounding rounding = modGlobal::CurrencyRounding::of(rows);
    markRowsOfQuery(*rows.Connection(), table, modGlobal::kPrezzoUnitarioIvaCompresa,
                    QStringLiteral("SELECT r.OID, r.PrezzoUnitario, c.Percentuale FROM %1 r INNER JOIN %2 a ON a.OID = "
                                   "r.OID_vyParent_%2 INNER JOIN CodiciIva c ON c.OID = a.OID_IVA WHERE r.PrezzoUnitario "
                                   "<> 0 AND r.IVAEsente = 0")
                        .arg(table, parentTable),
                    [&](const UpgradeField &field) {
                        // The fields are read by their place in the SELECT, 1 for the price and 2
                        // for the percentage, so the order of its columns must stay as it is.
                        return modGlobal::givesBackAPriceWithVat(field(1).toCurrency(), field(2).toDouble(), rounding);
                    });
}

} // namespace quorvik::tables
