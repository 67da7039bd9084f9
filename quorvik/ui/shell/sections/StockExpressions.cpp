/*
 * Builds, as text only, the query expressions for stock movements from a start date on, and asks
 * one question about negative stock. GetStockMovementExpressions first writes eight sums, a
 * quantity and a value for each of supplies, sales, supplier notes and customer notes, and then
 * combines them into net movement, opening stock and totals in and out. The program's database and
 * connection must be set before the call, because the date literal depends on the connection's
 * engine.
 */
#include "quorvik/ui/shell/sections/StockExpressions.h"

#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/TextValues.h"

namespace quorvik {

namespace {

// A sum over no rows is Null, and one Null would make the whole arithmetic Null, so it is replaced
// by 0. The sum's text appears twice in the result; spaced changes only its spelling and blanks,
// not the value.
QString orZero(const QString &sum, bool spaced)
{
    return spaced ? QStringLiteral("IIf(") + sum + QStringLiteral(" Is Null, 0, ") + sum + QLatin1Char(')')
                  : QStringLiteral("IIF(") + sum + QStringLiteral(" Is Null,0,") + sum + QLatin1Char(')');
}

} // namespace

StockMovementExpressions GetStockMovementExpressions(bool freeArticles, const com::Variant &startDate)
{
    const ProgramState &state = program();
    if (!state.database || !state.connection) com::raiseError(com::vbErrObjectNotSet);

    // The suffixes select the parallel names for free articles: DettagliForniture becomes
    // DettagliFornitureLib and Dettagli becomes DettagliLiberi.
    const QString r = freeArticles ? QStringLiteral("Lib") : QString();
    const QString q = freeArticles ? QStringLiteral("Liberi") : QString();
    // Without a start date the year 1000 stands in, so the date condition can stay in each sum and
    // still let ordinary documents through.
    const com::Variant from = startDate.isNull() || startDate.isEmpty() ? com::Variant(com::makeDate(1000, 1, 1))
                                                                         : startDate;
    const QString d = clsDatabase::FormatDateTimeForQueryEx(from, false, true, state.connection->ProviderType());

    // The rows of each movement table, tied to their document's date.
    const auto since = [&](const QString &rows, const QString &document) {
        // Second argument and closing bracket of _QueryValueCur, whose opening comes from sum. For
        // normal articles the supplies text is ",DettagliForniture.Forniture.Dettagli.Data>="
        // followed by the date and the bracket.
        return QLatin1Char(',') + rows + r + QLatin1Char('.') + document + QStringLiteral(".Dettagli") + q
            + QStringLiteral(".Data>=") + d + QLatin1Char(')');
    };
    const QString supplies = since(QStringLiteral("DettagliForniture"), QStringLiteral("Forniture"));
    const QString sales = since(QStringLiteral("DettagliVendite"), QStringLiteral("Vendite"));
    const QString supplierNotes = since(QStringLiteral("DettagliDDTFornitori"), QStringLiteral("TrasportiFornitori"));
    const QString customerNotes = since(QStringLiteral("DettagliDDTClienti"), QStringLiteral("TrasportiClienti"));
    const QString supplierOpen = modGlobal::BuildResidualQtyExpr(QStringLiteral("DettagliDDTFornitori") + r + QStringLiteral(".QuantitàTrasporto"),
                                                                 QStringLiteral("DettagliDDTFornitori") + r + QStringLiteral(".QuantitàCaricata"), false);
    const QString customerOpen = modGlobal::BuildResidualQtyExpr(QStringLiteral("DettagliDDTClienti") + r + QStringLiteral(".QuantitàTrasporto"),
                                                                 QStringLiteral("DettagliDDTClienti") + r + QStringLiteral(".QuantitàScaricata"), false);
    const QString sum = QStringLiteral("_QueryValueCur(SUM(");

    StockMovementExpressions e;
    e.LoadedBySupplies = sum + QStringLiteral("DettagliForniture") + r + QStringLiteral(".QuantitàCarico)") + supplies;
    e.UnloadedBySales = sum + QStringLiteral("DettagliVendite") + r + QStringLiteral(".QuantitàScarico)") + sales;
    e.LoadedBySupplierNotes = sum + supplierOpen + QLatin1Char(')') + supplierNotes;
    e.UnloadedByCustomerNotes = sum + customerOpen + QLatin1Char(')') + customerNotes;
    e.SuppliesValue = sum + QStringLiteral("DettagliForniture") + r + QStringLiteral(".Importo)") + supplies;
    e.SalesValue = sum + QStringLiteral("DettagliVendite") + r + QStringLiteral(".Importo)") + sales;
    // The inner brackets make the price apply to the whole residual: with 5 carried, 2 loaded and
    // a price of 3, (5-2)*3 is 9, while 5-2*3 would be -1.
    e.SupplierNotesValue = sum + QLatin1Char('(') + supplierOpen + QStringLiteral(")*DettagliDDTFornitori") + r
        + QStringLiteral(".PrezzoUnitario)") + supplierNotes;
    e.CustomerNotesValue = sum + QLatin1Char('(') + customerOpen + QStringLiteral(")*DettagliDDTClienti") + r
        + QStringLiteral(".PrezzoUnitario)") + customerNotes;

    const QString &q1 = e.LoadedBySupplies, &q2 = e.UnloadedBySales, &q3 = e.LoadedBySupplierNotes,
                  &q4 = e.UnloadedByCustomerNotes;
    // With supplies 10, sales 4, supplier notes 3 and customer notes 2 this is 10-4+3-2 = 7.
    e.NetMovement = QLatin1Char('(') + orZero(q1, true) + QLatin1Char('-') + orZero(q2, false) + QLatin1Char('+')
        + orZero(q3, true) + QLatin1Char('-') + orZero(q4, false) + QLatin1Char(')');
    // Works back from Quantità by reversing each sign: with Quantità 20 and the figures above,
    // 20-10+4-3+2 = 13, which is 20 minus the net movement.
    e.StockAtStart = QStringLiteral("(Quantità-") + orZero(q1, false) + QLatin1Char('+') + orZero(q2, false)
        + QLatin1Char('-') + orZero(q3, false) + QLatin1Char('+') + orZero(q4, false) + QLatin1Char(')');
    // This total and the next three carry no outer brackets, unlike the two above, so a caller
    // that subtracts or multiplies them must add its own.
    e.QuantityIn = orZero(q1, false) + QLatin1Char('+') + orZero(q3, false);
    e.QuantityOut = orZero(q2, false) + QLatin1Char('+') + orZero(q4, false);
    e.ValueIn = orZero(e.SuppliesValue, false) + QLatin1Char('+') + orZero(e.SupplierNotesValue, false);
    e.ValueOut = orZero(e.SalesValue, false) + QLatin1Char('+') + orZero(e.CustomerNotesValue, false);
    return e;
}

bool QueryMsg_GiacenzeNegative(const QString &p_strTitle)
{
    return ui::MsgBox(p_strTitle + QStringLiteral("\r\r") + QStringLiteral("Includere eventuali articoli con giacenze negative ?"),
                      ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2)
        == ui::vbYes;
}

} // namespace quorvik
