/*
 * Keeps order rows consistent while they are entered, changed and deleted: prices, amounts, VAT,
 * the evaded quantity, and the article's total on order. The table classes call in with an
 * OrderRowTable, whose side and kind select columns and calculations. The total on order is kept
 * by difference: the row's outstanding quantity is subtracted before a relevant column changes and
 * added again afterwards. The lock kBoundingEvaded suspends that bookkeeping during a correction
 * made in between. Header changes and version upgrades have their own entry points at the end.
 */
#include "quorvik/tables/orders/OrderRows_p.h"

#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/documents/flows/modGlobal_purchases.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/common/SaleRowAmounts.h"
#include "quorvik/tables/common/TableRules.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include <algorithm>

namespace quorvik::tables {

namespace {

const QString kOrdered = QStringLiteral("QuantitàOrdine");
const QString kImporto = QStringLiteral("Importo");
const QString kPrezzoUnitario = QStringLiteral("PrezzoUnitario");
const QString kPrezzoListino = QStringLiteral("PrezzoListino");
const QString kPrezzoAcquisto = QStringLiteral("PrezzoAcquisto");
const QString kArrotondamento = QStringLiteral("TipoArrotondamento");
const QString kIVAEsente = QStringLiteral("IVAEsente");
const QString kRiferimento = QStringLiteral("Riferimento");
const QString kTipologia = QStringLiteral("Tipologia");
// Held while the evaded quantity is brought back within the ordered one:
// the row's contribution to the quantity on order is out at that moment.
const QString kBoundingEvaded = QStringLiteral("BoundingEvadedQuantity");

// Both are values of a column called Tipologia, but on different rows: this one is compared with
// the order row's, kQuote with the order header's.
constexpr int32_t kStockedArticle = 0;
constexpr int32_t kQuote = 1;

double num(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toDouble(); }

// Customer rows are evaded by unloading stock, supplier rows by loading it, hence two column names
// for one role.
const QString &evadedColumn(OrderSide side)
{
    static const QString customer = QStringLiteral("QuantitàScaricata");
    static const QString supplier = QStringLiteral("QuantitàCaricata");
    return side == OrderSide::Customer ? customer : supplier;
}

const QString &onOrderColumn(OrderSide side)
{
    static const QString customer = QStringLiteral("QuantitàInOrdineClienti");
    static const QString supplier = QStringLiteral("QuantitàInOrdineFornitori");
    return side == OrderSide::Customer ? customer : supplier;
}

QString orderTable(OrderSide side)
{
    return side == OrderSide::Customer ? QStringLiteral("OrdiniClienti") : QStringLiteral("OrdiniFornitori");
}

// The names are decoded as UTF-8 because some, like QuantitàOrdine, are not plain ASCII.
bool among(const QString &column, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return column == QString::fromUtf8(n); });
}

bool isParentLink(const clsDataSource &ds, const QString &column)
{
    return column == ds.Table()->ParentOIDColumnName();
}

// The columns on which the row's share of the total depends. The parent link is one of them
// because changing the article must take the quantity off the old article and put it on the new
// one. The before and after handlers both ask this function, which keeps their subtractions and
// additions matched.
bool movesOnOrder(const clsDataSource &ds, const QString &column, OrderSide side)
{
    return isParentLink(ds, column) || column == kOrdered || column == evadedColumn(side);
}

// The customer order the row belongs to: the one it is entered in, else
// the one the archive holds it in. A row deleted with its order, or read
// on its own, is bound to none, and its quantity on order still goes.
std::shared_ptr<clsDataSource> customerOrderOf(clsDataSource &ds)
{
    if (auto bound = ds.ContainerDataSource()) return bound;
    // A row still being added has no stored order to look up, so without a bound one it counts
    // nowhere.
    if (ds.RowAdding() || ds.RowInvalid()) return nullptr;
    auto stored = ds.GetContainer(com::Variant(orderTable(OrderSide::Customer)));
    return stored && !stored->DataEmpty() ? stored : nullptr;
}

// A customer row counts only inside an order or pro-forma document (a quote
// commits nothing); a supplier row always; both only for stocked articles.
bool counts(clsDataSource &ds, OrderSide side)
{
    if (ds.ColValueNum(kTipologia).toLong() != kStockedArticle) return false;
    if (side == OrderSide::Supplier) return true;
    const auto order = customerOrderOf(ds);
    return order && order->ColValueNum(kTipologia).toLong() != kQuote;
}

// What is still to be delivered: 10 ordered with 4 evaded leaves 6.
double outstanding(const clsDataSource &ds, OrderSide side) { return num(ds, kOrdered) - num(ds, evadedColumn(side)); }

// Called with -1 while the row holds the old values and with 1 once it holds the new ones. Raising
// the ordered quantity from 10 to 12 with 4 evaded takes off 6 and adds 8, so the article's total
// grows by 2.
void moveOnOrder(clsDataSource &ds, OrderSide side, int sign)
{
    if (ds.LockFunctionStarted(kBoundingEvaded) || !counts(ds, side)) return;
    ds.setColValueAdd(onOrderColumn(side), sign * outstanding(ds, side));
}

void refuseAmountAboveMaximum(clsDataSource &ds)
{
    const double maximum = program().options.ImportoMaxArticolo;
    const double amount = num(ds, kImporto);
    // A maximum of zero or less switches the check off, and negative or zero amounts pass.
    if (maximum <= 0 || amount <= 0) return;
    // A row without a quantity yet (its quantity comes from the amount) is
    // checked as one unit.
    const double quantity = num(ds, kOrdered);
    // The limit applies to the unit, not to the row: 500 for 10 pieces is checked as 50.
    if ((quantity != 0 ? amount / quantity : amount) > maximum)
        ds.RaiseException(QStringLiteral("Importo Articolo superiore al massimo consentito (") + QString::number(maximum)
                          + QLatin1Char(')'));
}

// Brings the evaded quantity into the range from zero to the ordered one. With 10 ordered and 4
// evaded, lowering the order to 3 sets evaded to 3. The before handler has already taken off 6, so
// the correction must not post anything itself; the caller then adds the new outstanding quantity,
// here 0.
void boundEvaded(clsDataSource &ds, OrderSide side)
{
    const QString &evaded = evadedColumn(side);
    const double ordered = num(ds, kOrdered);
    const double taken = num(ds, evaded);
    if (taken <= ordered && taken >= 0) return;
    modGlobal::CalculationLock lock(ds, kBoundingEvaded);
    ds.setColValue(evaded, taken > ordered ? ordered : 0.0);
}

// The order of steps counts. An excessive amount is refused before anything is derived from it,
// and the evaded quantity is bounded before the outstanding one is posted. Amounts come last, so
// they start from the price just set.
void afterCustomerField(clsDataSource &ds, const QString &column, OrderRowKind kind)
{
    const bool warehouse = kind == OrderRowKind::Warehouse;
    if (warehouse && column == kImporto) refuseAmountAboveMaximum(ds);
    if (column == kOrdered) boundEvaded(ds, OrderSide::Customer);
    if (movesOnOrder(ds, column, OrderSide::Customer)) moveOnOrder(ds, OrderSide::Customer, 1);

    const bool newRows = ds.RowAdding() || ds.RowAdded();
    // A changed rounding sets the price again only on rows being added or just added; older rows
    // keep the price they have.
    const bool priced = column == u"PrezzoVendita" || (column == kArrotondamento && newRows)
                        || (warehouse && (column == kPrezzoAcquisto || column == u"IgnoraListiniPredefiniti"));
    if (priced && warehouse) modGlobal::SetRowListPrice(ds, orderTable(OrderSide::Customer));
    else if (priced) modGlobal::SetRowPrice(ds, num(ds, QStringLiteral("PrezzoVendita")));

    saleAmountsAfterField(ds, column, kOrdered, warehouse);
}

// Runs from price to amount to VAT to final amount, each step reading what the one before left in
// the row. As on the customer side, the evaded quantity is bounded before the outstanding one is
// posted.
void afterSupplierField(clsDataSource &ds, const QString &column, OrderRowKind kind)
{
    const bool warehouse = kind == OrderRowKind::Warehouse;
    if (warehouse && column == kImporto) refuseAmountAboveMaximum(ds);
    // While either lock is held, PrezzoAcquisto is being changed from within a calculation, and
    // PrezzoListino is left alone.
    if (column == kPrezzoAcquisto
        && !modGlobal::anyHeld(ds, {modGlobal::locks::Updating_PrezzoAcquisto, modGlobal::locks::Calculate_ImportoAcquisto}))
        ds.setColValue(kPrezzoListino, warehouse ? modGlobal::GetPrezzoAcquistoFornitore(ds, orderTable(OrderSide::Supplier))
                                                 : num(ds, kPrezzoAcquisto));
    if (among(column, {"QuantitàOrdine", "PrezzoListino", "PercentualeSconto"}))
        modGlobal::Calculate_ImportoAcquisto(ds, kOrdered);
    if (column == kPrezzoUnitario || column == kPrezzoListino) discountFromPurchasePrices(ds);
    if (column == kIVAEsente || column == kImporto) {
        const com::Currency amount = ds.ColValueNum(kImporto).toCurrency();
        // An amount entered on a warehouse row without a quantity yields the quantity, which needs
        // a purchase price other than zero. It comes before Calculate_IVA, which is given the
        // quantity column.
        if (warehouse && num(ds, kOrdered) == 0 && amount.scaled != 0 && num(ds, kPrezzoAcquisto) != 0)
            ds.setColValue(kOrdered, modGlobal::CalcQuantitaFromImportoAcquisto(amount, ds));
        modGlobal::Calculate_IVA(ds, true, kOrdered);
    }
    if (column == kOrdered) boundEvaded(ds, OrderSide::Supplier);
    if (movesOnOrder(ds, column, OrderSide::Supplier)) moveOnOrder(ds, OrderSide::Supplier, 1);
    if (column == kImporto || column == u"ImportoIVA")
        ds.setColValue(QStringLiteral("ImportoFinale"),
                       ds.ColValueNum(kImporto).toCurrency() + ds.ColValueNum(QStringLiteral("ImportoIVA")).toCurrency());
}

} // namespace

// Fills a new row's starting values. The fixed defaults go in first, so that those of the order
// can replace them, and the position is assigned last.
void presetNewOrderRow(clsDataSource &ds, const OrderRowTable &table, RowPositions &positions)
{
    const bool customer = table.side == OrderSide::Customer;
    ds.setColValue(evadedColumn(table.side), 0.0);
    ds.setColValue(QStringLiteral("PercentualeSconto"), 0.0);
    if (customer) {
        ds.setColValue(kIVAEsente, false);
        if (ds.ColValueIsNull(QStringLiteral("PrezzoUnitarioFinale")))
            ds.setColValue(QStringLiteral("PrezzoUnitarioFinale"), com::Currency{});
        ds.setColValue(modGlobal::kPrezzoUnitarioIvaCompresa, false);
    }
    if (ds.Connection()->State() == krcsCheckUpdating) {
        ds.setColValue(QStringLiteral("ImportoListino"), com::Currency{});
        ds.setColValue(QStringLiteral("ImportoFinale"), com::Currency{});
    }
    if (customer) {
        // A customer row takes its order's exemption and rounding; a
        // supplier row starts taxed whatever its order says.
        const auto order = ds.Events()->DisableEvents() ? nullptr : ds.ContainerDataSource();
        if (order) {
            if (order->ColExist(kIVAEsente)) ds.setColValue(kIVAEsente, order->ColValueBool(kIVAEsente));
            ds.setColValue(kArrotondamento, int32_t(order->ColValueNum(kArrotondamento).toLong()));
        }
        // Reached with a null rounding when there is no order to copy from or events are disabled.
        if (ds.ColValueIsNull(kArrotondamento)) ds.setColValue(kArrotondamento, int32_t(1));
    } else {
        ds.setColValue(kIVAEsente, false);
    }
    numberNewRow(ds, positions);
}

// Must run while the row still holds the old value, because the quantity taken off is calculated
// from it.
void beforeOrderRowField(clsDataSource &ds, const QString &column, const OrderRowTable &table)
{
    if (movesOnOrder(ds, column, table.side)) moveOnOrder(ds, table.side, -1);
}

void afterOrderRowField(clsDataSource &ds, const QString &column, const OrderRowTable &table)
{
    if (table.side == OrderSide::Customer) afterCustomerField(ds, column, table.kind);
    else afterSupplierField(ds, column, table.kind);
}

// Removes the deleted row's whole outstanding quantity from the article. Rows that never counted,
// such as those of a quote, are left alone, as there is nothing to take back.
void takeBackOrderRow(clsDataSource &ds, const OrderRowTable &table)
{
    if (!counts(ds, table.side)) return;
    ds.setColValueSub(onOrderColumn(table.side), outstanding(ds, table.side));
    // The change is saved here at once; the field handlers, by contrast, leave saving to the edit
    // in progress.
    ds.UpdateRow();
}

void afterOrderRowReference(clsDataSource &ds, const QString &reference, const OrderRowTable &table)
{
    const bool customer = table.side == OrderSide::Customer;
    // Either reference can change which list price applies, but only warehouse customer rows are
    // priced from the lists.
    if (customer && table.kind == OrderRowKind::Warehouse && (reference == u"ListiniPersonalizzati" || reference == u"Settore"))
        modGlobal::SetRowListPrice(ds, orderTable(OrderSide::Customer));
    if (reference == u"IVA" && !ds.ColValueBool(kIVAEsente)) modGlobal::Calculate_IVA(ds, !customer, kOrdered);
}

void linkOrderRowToArticle(clsDataSource &ds, const OrderRowTable &table)
{
    // A reference already on the row is kept. The article's preset is copied as it is, and only
    // one that is blank throughout is passed over.
    if (table.side == OrderSide::Customer && ds.ColValueStr(kRiferimento).isEmpty()) {
        const QString preset = ds.ColValueStr(QStringLiteral("RiferimentoPredefinito"));
        if (!trimmedEnd(preset).isEmpty()) ds.setColValue(kRiferimento, preset);
    }
    if (table.kind == OrderRowKind::Warehouse) ds.setRemarkableFieldName(kOrdered);
}

void selectOrderRows(clsDataSource &ds, const OrderRowTable &table)
{
    // A grouped query is left untouched, since a date field or an ordering by single rows would
    // not fit its groups.
    if (!ds.SelGroupBy().isEmpty()) return;
    modGlobal::AddContainerDateField(ds);
    const QString name = QString::fromUtf8(table.name);
    // OID settles ties, which occur because rows without a position are given 0.
    ds.setSelOrderBy(name + QStringLiteral(".Posizione,") + name + QStringLiteral(".OID"));
}

void leaveNoPositionEmpty(clsDataSource &ds)
{
    if (ds.ColValueIsNull(QStringLiteral("Posizione"))) ds.setColValue(QStringLiteral("Posizione"), int32_t(0));
}

// The caller says whether the order commits stock, because this runs around a change of the
// document's kind, when reading the order would not tell the two moments apart. With 8 ordered and
// 3 evaded, a pro-forma turned into a quote posts -5 under the old kind and nothing under the new.
void repostCommittedQuantity(clsDataSource &row, bool orderCommits, int sign)
{
    if (!orderCommits || row.ColValueNum(kTipologia).toLong() != kStockedArticle) return;
    const double quantity = outstanding(row, OrderSide::Customer);
    if (quantity == 0) return;
    row.setColValueAdd(onOrderColumn(OrderSide::Customer), sign * quantity);
    row.UpdateRow();
}

// Steps run in the order given, so one may build on the results of another. Each text goes
// straight after SET and may carry its own WHERE; without one it changes every row. The statements
// go to the database directly and not through a row, so dependent columns need steps of their own.
void upgradeOrderRows(clsDataSource &ds, double oldVersion, std::span<const RowUpgrade> steps)
{
    clsConnection &cn = *ds.Connection();
    const QString update = QStringLiteral("UPDATE ") + ds.Table()->Name() + QStringLiteral(" SET ");
    for (const RowUpgrade &step : steps)
        if (oldVersion < step.version || (step.orBelow && oldVersion == step.version))
            cn.ExecuteQueryDirect(update + QString::fromUtf8(step.set));
}

} // namespace quorvik::tables
