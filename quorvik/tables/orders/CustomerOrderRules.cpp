/*
 * Holds the rules a customer order follows when it is created, gets a customer or payment type,
 * changes its rounding or has its rows posted again. The functions work on the order's data source
 * handed to them and leave saving the order to the caller; only roundingToOrderRows saves rows
 * itself. Several of them write the order's bank, so the order in which they and their steps run
 * decides which bank remains.
 */
#include "quorvik/tables/orders/CustomerOrderRules_p.h"
#include "quorvik/documents/flows/modGlobal_automaticProcessing.h"

#include "quorvik/documents/flows/modGlobal_banks.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/orders/OrderRows_p.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"

#include <functional>

namespace quorvik::tables {

namespace {

const QString kBanca = QStringLiteral("BancaDiAppoggio");
const QString kCliente = QStringLiteral("Cliente");
const QString kIVAEsente = QStringLiteral("IVAEsente");
const QString kArrotondamento = QStringLiteral("TipoArrotondamento");
const QString kDettagli = QStringLiteral("Dettagli");
const QString kDettagliLiberi = QStringLiteral("DettagliLiberi");

// Each constant belongs to a different column: kRiBa to the payment type's Modalità, kImmediate to
// its Saldo, kQuote to the order's Tipologia. The last two are both 1 but cannot stand for each
// other.
constexpr int32_t kRiBa = 6;
constexpr int32_t kImmediate = 1;
constexpr int32_t kQuote = 1;

// A missing value is written as null rather than skipped, so an order that changes customer does
// not keep the previous customer's payment type or price list.
void refer(clsDataSource &ds, const QString &reference, const com::Variant &oid)
{
    ds.SetReference(reference, oid.isNullish() ? com::Variant::null() : oid);
}

// Visits no row when the reference is empty or RowFirst fails. The step gets the data source
// placed on the current row and must leave it there, because RowNext goes on from that position.
void eachRow(clsDataSource &ds, const QString &reference, const std::function<void(clsDataSource &)> &step)
{
    auto rows = ds.GetReference(reference);
    for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext()) step(*rows);
}

// The shop's first own bank, with the notice of several once per data
// source; false when the shop has none.
bool firstOwnBank(clsDataSource &ds)
{
    const auto own = modGlobal::OwnBanksToldOnce(ds);
    if (!own) return false;
    ds.SetReference(kBanca, own->RowOID());
    return true;
}

} // namespace

void presetNewCustomerOrder(clsDataSource &ds)
{
    // 0 differs from kQuote, so a new order counts as one that commits goods when repostOrderRows
    // reads its type.
    ds.setColValue(QStringLiteral("Tipologia"), int32_t(0));
    const QString ownExemption = ds.GetSysParamDetails(QStringLiteral("SYS_IVAFree"));
    if (!ownExemption.isEmpty()) ds.SetReference(QStringLiteral("EsenzioneIVAPropria"), ownExemption);
    else ds.setColValue(kIVAEsente, false);
    for (const char *c : {"Destinazione", "IndirizzoDestinazione"}) ds.setColValue(QString::fromUtf8(c), QString());
    ds.setColValue(kArrotondamento, int32_t(1));
    ds.SetReference(QStringLiteral("Causale"), QStringLiteral("Vendita"));
    ds.SetReference(QStringLiteral("TipoPagamento"), QString());
    // Stands after the payment type, whose own rules can also choose a bank, so this preset is the
    // one that remains.
    modGlobal::SetFirstBankReference(ds, kBanca);
    ds.SetReference(QStringLiteral("TipoPorto"), QString());
    operatorOfNewDocument(ds);
    ds.SetReference(QStringLiteral("CittàDestinazione"), QString());
}

void takeCustomersOrderDefaults(clsDataSource &ds, clsDataSource &customer)
{
    // The customer's VAT rate is taken only if there is one, otherwise the order keeps its own.
    // The payment type below is replaced in any case, with null if the customer has none.
    if (!customer.ReferenceEmpty(QStringLiteral("IVAPredefinita")))
        ds.SetReference(QStringLiteral("IVAPredefinita"), customer.ColReferenceOID(QStringLiteral("IVAPredefinita")));
    refer(ds, QStringLiteral("TipoPagamento"), customer.ColReferenceOID(QStringLiteral("TipoPagamentoAbituale")));
    const com::Variant list = customer.ColReferenceOID(QStringLiteral("ListinoPredefinito"));
    // Written only when the list differs, so choosing a customer with the same price list causes
    // no needless change.
    if (!clsKestrel::IsSameOID(ds.ColReferenceOID(QStringLiteral("Listino")), list))
        refer(ds, QStringLiteral("Listino"), list);

    // The customer's bank counts only if its record has a name. Otherwise the shop's first own
    // bank is used, and if there is none the order's bank stays as it was.
    const bool ownBank = !customer.ReferenceEmpty(kBanca)
                         && !customer.GetReference(kBanca)->ColValueStr(QStringLiteral("Nome")).isEmpty();
    if (ownBank) ds.SetReference(kBanca, customer.ColReferenceOID(kBanca));
    else firstOwnBank(ds);

    ds.setColValue(QStringLiteral("Destinazione"), customer.ColValueStr(QStringLiteral("RagioneSociale")));
    // The shipping address alone decides for both address and town, so the two never come from
    // different places. A customer with a shipping town but no shipping address gets Indirizzo and
    // Città.
    const bool shipping = !customer.ColValueStr(QStringLiteral("IndirizzoSpedizione")).isEmpty();
    ds.setColValue(QStringLiteral("IndirizzoDestinazione"),
                   customer.ColValueStr(shipping ? QStringLiteral("IndirizzoSpedizione") : QStringLiteral("Indirizzo")));
    refer(ds, QStringLiteral("CittàDestinazione"),
          customer.ColReferenceOID(shipping ? QStringLiteral("CittàSpedizione") : QStringLiteral("Città")));
    takeCustomersExemption(ds, customer);
}

void banksOfOrderPaymentType(clsDataSource &ds, clsDataSource &type)
{
    // The first matching case wins. A type with Modalità 6 and Saldo 1 takes the customer's bank,
    // even if that is empty, but on an order without a customer it falls to the second case. In
    // the last case firstOwnBank sets the bank while being tested, and the fallback applies only
    // if the shop has no own bank and the order has none either.
    if (type.ColValueNum(QStringLiteral("Modalità")).toLong() == kRiBa && !ds.ReferenceEmpty(kCliente))
        refer(ds, kBanca, ds.GetReference(kCliente)->ColReferenceOID(kBanca));
    else if (type.ColValueNum(QStringLiteral("Saldo")).toLong() == kImmediate)
        modGlobal::SetFirstBankReference(ds, kBanca);
    else if (!firstOwnBank(ds) && ds.ReferenceEmpty(kBanca))
        modGlobal::SetFirstBankReference(ds, kBanca);
    // An amount already on the order is kept: with 2.50 entered nothing changes, with 0 the type's
    // amount is taken.
    if (ds.ColValueNum(QStringLiteral("ImportoSpeseBancarie")).toDouble() == 0)
        ds.setColValue(QStringLiteral("ImportoSpeseBancarie"),
                       type.ColValueNum(QStringLiteral("ImportoSpeseBancarie")).toCurrency());
}

void roundingToOrderRows(clsDataSource &ds)
{
    // An unattended run leaves the rows' rounding as it is rather than ask.
    if (modGlobal::g_blnAutomaticProcessing || ds.ColValueNum(kArrotondamento).toLong() == 0) return;
    if (ds.ReferenceEmpty(kDettagli) && ds.ReferenceEmpty(kDettagliLiberi)) return;
    if (!ds.RaiseConfirmation(oqmtGeneric, QStringLiteral("Aggiornare il metodo di arrotondamento in tutti i dettagli ?"),
                              true, true))
        return;
    const com::Variant rounding = ds.ColValue(kArrotondamento);
    for (const QString &reference : {kDettagli, kDettagliLiberi}) {
        // Leaving the loop is enough because the free rows come last in the list; they are updated
        // only where the program works without a warehouse.
        if (reference == kDettagliLiberi && !program().options.Use_NoMagazzino) break;
        auto rows = ds.GetReference(reference);
        // Switched on for the row saves and off again after the loop. An early exit from the loop
        // would leave it on.
        rows->setConfirmAllRequestMessage(true);
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext()) {
            // Rows that already have this rounding are not saved again.
            if (clsKestrel::IsSameValue(rows->ColValue(kArrotondamento), rounding)) continue;
            rows->setColValue(kArrotondamento, rounding);
            rows->UpdateRow();
        }
        rows->setConfirmAllRequestMessage(false);
    }
}

void repostOrderRows(clsDataSource &ds, int sign)
{
    // Read once from the order's present type, so a call before a change of Tipologia and one
    // after it can differ. Rows of a quote are still visited, with commits false, and sign goes to
    // each row unchanged.
    const bool commits = ds.ColValueNum(QStringLiteral("Tipologia")).toLong() != kQuote;
    for (const QString &reference : {kDettagli, kDettagliLiberi})
        eachRow(ds, reference, [&](clsDataSource &row) { repostCommittedQuantity(row, commits, sign); });
}

} // namespace quorvik::tables
