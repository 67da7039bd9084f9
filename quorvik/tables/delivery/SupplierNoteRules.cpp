/*
 * Warns when a supplier's note repeats another, copies a supplier's defaults into the note's
 * header and passes linked or unlinked documents on to the fulfilment code. The functions keep no
 * state between calls: each works on the data sources it is handed, and the caller picks the
 * moment. Only the fulfilment part looks at a lock, the one held while charges are being spread.
 */
#include "quorvik/tables/delivery/SupplierNoteRules_p.h"

#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/delivery/NoteRules_p.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"

#include "com/TextValues.h"

namespace quorvik::tables {

namespace {

const QString kData = QStringLiteral("Data");
const QString kAnno = QStringLiteral("AnnoRiferimento");
const QString kTipoTrasporto = QStringLiteral("TipoTrasporto");
const QString kFornitore = QStringLiteral("Fornitore");

// A nullish OID goes in as an explicit null, so a supplier without a value clears the note's
// reference instead of leaving the old one.
void refer(clsDataSource &ds, const QString &reference, const com::Variant &oid)
{
    ds.SetReference(reference, oid.isNullish() ? com::Variant::null() : oid);
}

} // namespace

void checkDuplicateSupplierNote(clsDataSource &ds)
{
    // Until all four keys are filled there is nothing to compare, and a year of zero or less
    // counts as unfilled.
    if (ds.ColValueStr(QStringLiteral("Documento")).isEmpty() || ds.ColValueNum(kAnno).toLong() <= 0
        || ds.ReferenceEmpty(kFornitore) || ds.ReferenceEmpty(kTipoTrasporto))
        return;
    QString criteria = ds.ColQueryString(QStringLiteral("Documento"), true) + QStringLiteral(" AND ")
                       + ds.ColQueryString(kAnno, true) + QStringLiteral(" AND ") + ds.ColRefQueryString(kFornitore, true)
                       + QStringLiteral(" AND ") + ds.ColRefQueryString(kTipoTrasporto, true);
    // A stored row would match its own criteria, so its OID is excluded; a new row has no OID yet
    // and needs no exclusion.
    if (!ds.RowOID().isNullish())
        criteria += QStringLiteral(" AND ") + ds.RowOIDQueryString(true, com::Variant::missing(), omcMatchNotEqual);
    auto others = ds.GetDataSource(QString(), oqoSimple, false, criteria);
    if (others->DataEmpty()) return;
    ds.RaiseConfirmation(oqmtGeneric,
                         QStringLiteral("Un documento con stessi dati è stato inserito in data ")
                             + others->FormattedColValue(kData) + QStringLiteral(", ignorare ?"),
                         true);
}

void takeSuppliersDefaults(clsDataSource &ds, clsDataSource &supplier)
{
    supplierPricesToRows(ds, QStringLiteral("TrasportiFornitori"));
    // Unlike the references below, a supplier without a default VAT code leaves the note's own
    // untouched.
    if (!supplier.ReferenceEmpty(QStringLiteral("IVAPredefinita")))
        ds.SetReference(QStringLiteral("IVAPredefinita"), supplier.ColReferenceOID(QStringLiteral("IVAPredefinita")));
    refer(ds, QStringLiteral("TipoPagamento"), supplier.ColReferenceOID(QStringLiteral("TipoPagamentoAbituale")));
    refer(ds, QStringLiteral("BancaDiAppoggio"), supplier.ColReferenceOID(QStringLiteral("BancaDiAppoggio")));
    ds.setColValue(QStringLiteral("Provenienza"), supplier.ColValueStr(QStringLiteral("RagioneSociale")));
    // One test picks both address and city, so they stay a pair: with IndirizzoSpedizione empty,
    // Città is used even if CittàSpedizione is filled.
    const bool shipping = !supplier.ColValueStr(QStringLiteral("IndirizzoSpedizione")).isEmpty();
    ds.setColValue(QStringLiteral("IndirizzoProvenienza"),
                   supplier.ColValueStr(shipping ? QStringLiteral("IndirizzoSpedizione") : QStringLiteral("Indirizzo")));
    refer(ds, QStringLiteral("CittàProvenienza"),
          supplier.ColReferenceOID(shipping ? QStringLiteral("CittàSpedizione") : QStringLiteral("Città")));
}

// The lock held on either data source stops the whole call, for linking and unlinking alike.
void supplierFulfilmentByLink(clsDataSource &ds, clsDataSource &linked, bool returned, bool remove)
{
    if (modGlobal::anyHeld(ds, {modGlobal::locks::CalcOneriParziali})
        || modGlobal::anyHeld(linked, {modGlobal::locks::CalcOneriParziali}))
        return;
    if (returned) fulfilmentByReturnedNote(ds, linked, remove);
    else
        fulfilmentByLink(ds, linked, QStringLiteral("FornitureAssociate"), modGlobal::Update_EvasioneDDTFornitori_Forniture,
                         modGlobal::Update_EvasioneDDTFornitori_FornitureLib, remove);
}

} // namespace quorvik::tables
