/*
 * Carries values from a customer, a payment type or a linked document into a note's header, and
 * narrows what the header's references offer. The functions hold no state of their own: they read
 * the record they are handed and write to `ds`. Reference columns go mostly through `refer`, so an
 * absent source clears the note's reference instead of leaving the old one.
 */
#include "quorvik/tables/delivery/CustomerNoteRules_p.h"

#include "quorvik/documents/flows/modGlobal_banks.h"
#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/delivery/NoteRules_p.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"

namespace quorvik::tables {

namespace {

const QString kCliente = QStringLiteral("Cliente");
const QString kBanca = QStringLiteral("BancaDiAppoggio");

// Compared with the payment type's Saldo; the three constants below are compared with its
// Modalità, a different column.
constexpr int32_t kImmediate = 1;
constexpr int32_t kTransfer = 5;
constexpr int32_t kBankReceipt = 6;
constexpr int32_t kBankInstitute = 7;

void refer(clsDataSource &ds, const QString &reference, const com::Variant &oid)
{
    // A nullish OID is turned into an explicit null, so the reference is emptied when the source
    // has none.
    ds.SetReference(reference, oid.isNullish() ? com::Variant::null() : oid);
}

} // namespace

void takeCustomersNoteDefaults(clsDataSource &ds, clsDataSource &customer)
{
    // Unlike the payment type below, the VAT code is left as it stands when the customer has none.
    if (!customer.ReferenceEmpty(QStringLiteral("IVAPredefinita")))
        ds.SetReference(QStringLiteral("IVAPredefinita"), customer.ColReferenceOID(QStringLiteral("IVAPredefinita")));
    refer(ds, QStringLiteral("TipoPagamento"), customer.ColReferenceOID(QStringLiteral("TipoPagamentoAbituale")));
    ds.setColValue(QStringLiteral("Destinazione"), customer.ColValueStr(QStringLiteral("RagioneSociale")));
    // One flag picks both address and town, so a shipping street is not paired with the main
    // address's town. A customer with a shipping town but no shipping street gets the main pair.
    const bool shipping = !customer.ColValueStr(QStringLiteral("IndirizzoSpedizione")).isEmpty();
    ds.setColValue(QStringLiteral("IndirizzoDestinazione"),
                   customer.ColValueStr(shipping ? QStringLiteral("IndirizzoSpedizione") : QStringLiteral("Indirizzo")));
    refer(ds, QStringLiteral("CittàDestinazione"),
          customer.ColReferenceOID(shipping ? QStringLiteral("CittàSpedizione") : QStringLiteral("Città")));
    const com::Variant list = customer.ColReferenceOID(QStringLiteral("ListinoPredefinito"));
    // The price list is assigned when it differs from the note's; a customer without one clears
    // it.
    if (!clsKestrel::IsSameOID(list, ds.ColReferenceOID(QStringLiteral("Listino")))) refer(ds, QStringLiteral("Listino"), list);
    takeCustomersExemption(ds, customer);
}

void bankOfPaymentType(clsDataSource &ds, clsDataSource &type)
{
    const int32_t method = int32_t(type.ColValueNum(QStringLiteral("Modalità")).toLong());
    // A bank receipt without a customer on the note falls through to the next test and, being
    // neither 5 nor 7, gets the first bank.
    if (method == kBankReceipt && !ds.ReferenceEmpty(kCliente)) {
        refer(ds, kBanca, ds.GetReference(kCliente)->ColReferenceOID(kBanca));
        return;
    }
    // Modalità 5 with Saldo 1 takes the first bank; Modalità 5 with another Saldo goes on to the
    // shop's own bank.
    if (type.ColValueNum(QStringLiteral("Saldo")).toLong() == kImmediate || (method != kTransfer && method != kBankInstitute)) {
        modGlobal::SetFirstBankReference(ds, kBanca);
        return;
    }
    // Paid through the shop's own bank.
    const auto own = modGlobal::OwnBanksToldOnce(ds);
    if (!own) {
        // With no own bank to propose, a bank already on the note is kept and only an empty
        // reference is filled.
        if (ds.ReferenceEmpty(kBanca)) modGlobal::SetFirstBankReference(ds, kBanca);
        return;
    }
    ds.SetReference(kBanca, own->RowOID());
}

void customerFulfilmentByLink(clsDataSource &ds, clsDataSource &linked, bool returned, bool remove)
{
    if (returned) fulfilmentByReturnedNote(ds, linked, remove);
    else
        fulfilmentByLink(ds, linked, QStringLiteral("VenditeAssociate"), modGlobal::Update_EvasioneDDTClienti_Vendite,
                         modGlobal::Update_EvasioneDDTClienti_VenditeLib, remove);
}

void offerCustomersDocuments(clsDataSource &ds, clsDataSource &referenced, const QString &reference)
{
    if (reference == u"TipoTrasporto") {
        referenced.SelWhereAnd(QStringLiteral("Abilitato AND Ambito<>2"));
    } else if (reference == u"Causale") {
        offerReasonsOfSide(ds, referenced, QStringLiteral("TipoTrasporto"), "(TipoCausale=0 OR TipoCausale=1)",
                           modGlobal::kCustomerSide);
    } else if (reference == u"VenditeAssociate" || reference == u"TrasportiResi") {
        // Both lists are held to the note's own customer; references not named in this function
        // stay unfiltered.
        QString filter = referenced.ColRefQueryString(kCliente, true, ds.ColReferenceOID(kCliente));
        // Returned notes are those the customer sends back or loads.
        if (reference == u"TrasportiResi")
            filter += QStringLiteral(" AND (Causale.TipoOperazione = 3 OR Causale.TipoOperazione = 1)");
        referenced.SelWhereAnd(filter);
    }
}

} // namespace quorvik::tables
