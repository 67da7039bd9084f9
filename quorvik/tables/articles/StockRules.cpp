/*
 * Works out the quantity left once open orders are counted, and asks before a new service gets a
 * stock. Callers test a changed column with movesFinalQuantity and then call updateFinalQuantity,
 * which does not look at the orders option itself.
 */
#include "quorvik/tables/articles/StockRules.h"

#include "quorvik/services/ProgramState.h"

#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"

namespace quorvik::articles {

namespace {

const QString kQuantita = QStringLiteral("Quantità");
const QString kFinale = QStringLiteral("QuantitàFinale");
const QString kClienti = QStringLiteral("QuantitàInOrdineClienti");
const QString kFornitori = QStringLiteral("QuantitàInOrdineFornitori");

double number(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toDouble(); }

} // namespace

bool movesFinalQuantity(const QString &column)
{
    // QuantitàFinale is not among the inputs, so writing the result does not call for another
    // calculation. The three names must match finalQuantityInputs.
    return program().options.Use_Ordini && (column == kQuantita || column == kClienti || column == kFornitori);
}

QStringList finalQuantityInputs() { return {kQuantita, kClienti, kFornitori}; }

void updateFinalQuantity(clsDataSource &ds)
{
    // A stock of 10 with 4 ordered by customers and 6 on order from suppliers gives 12. An equal
    // value is not written again.
    const double finalQuantity = number(ds, kQuantita) - number(ds, kClienti) + number(ds, kFornitori);
    if (!ds.ColValueIsSame(kFinale, finalQuantity)) ds.setColValue(kFinale, finalQuantity);
}

void confirmStockOfService(clsDataSource &ds)
{
    if (ds.ColValueNum(QStringLiteral("Tipologia")).toInteger() != 1 || !ds.RowAdding() || number(ds, kQuantita) == 0
        || !ds.ColValueChanging(kQuantita))
        return;
    ds.setRemarkableFieldName(kQuantita);
    ds.RaiseConfirmation(oqmtDataUpdate,
                         QStringLiteral("Questo tipo di articolo non prevedere l'impostazione di una quantità per la "
                                        "giacenza, continuare ?"),
                         true);
}

} // namespace quorvik::articles
