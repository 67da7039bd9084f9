#include "quorvik/tables/delivery/SupplierNoteRules_p.h"

#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/DocumentHeader.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <cmath>

namespace quorvik::tables {

namespace {

const QString kNumero = QStringLiteral("Numero");
const QString kData = QStringLiteral("Data");
const QString kAnno = QStringLiteral("AnnoRiferimento");
const QString kTipoTrasporto = QStringLiteral("TipoTrasporto");
const QString kFornitore = QStringLiteral("Fornitore");
const QString kEvaso = QStringLiteral("Evaso");
const QString kQuantita = QStringLiteral("QuantitàTrasporto");
const QString kCaricata = QStringLiteral("QuantitàCaricata");

void refer(clsDataSource &ds, const QString &reference, const com::Variant &oid)
{
    ds.SetReference(reference, oid.isNullish() ? com::Variant::null() : oid);
}

// The transported quantity does not balance the loaded one (the test a
// note's rows pass once they are fulfilled).
bool unbalanced(const clsDataSource &row)
{
    const double quantity = row.ColValueNum(kQuantita).toDouble();
    const double taken = row.ColValueNum(kCaricata).toDouble();
    return (quantity > 0) != (taken > 0) ? quantity != -taken : quantity != taken;
}

bool anyUnbalanced(clsDataSource &ds)
{
    for (const char *reference : {"Dettagli", "DettagliLiberi"}) {
        auto rows = ds.GetReference(QString::fromUtf8(reference));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            if (unbalanced(*rows)) return true;
    }
    return false;
}

} // namespace

void checkDuplicateSupplierNote(clsDataSource &ds)
{
    if (ds.ColValueStr(QStringLiteral("Documento")).isEmpty() || ds.ColValueNum(kAnno).toLong() <= 0
        || ds.ReferenceEmpty(kFornitore) || ds.ReferenceEmpty(kTipoTrasporto))
        return;
    QString criteria = ds.ColQueryString(QStringLiteral("Documento"), true) + QStringLiteral(" AND ")
                       + ds.ColQueryString(kAnno, true) + QStringLiteral(" AND ") + ds.ColRefQueryString(kFornitore, true)
                       + QStringLiteral(" AND ") + ds.ColRefQueryString(kTipoTrasporto, true);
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
    if (!supplier.ReferenceEmpty(QStringLiteral("IVAPredefinita")))
        ds.SetReference(QStringLiteral("IVAPredefinita"), supplier.ColReferenceOID(QStringLiteral("IVAPredefinita")));
    refer(ds, QStringLiteral("TipoPagamento"), supplier.ColReferenceOID(QStringLiteral("TipoPagamentoAbituale")));
    refer(ds, QStringLiteral("BancaDiAppoggio"), supplier.ColReferenceOID(QStringLiteral("BancaDiAppoggio")));
    ds.setColValue(QStringLiteral("Provenienza"), supplier.ColValueStr(QStringLiteral("RagioneSociale")));
    const bool shipping = !supplier.ColValueStr(QStringLiteral("IndirizzoSpedizione")).isEmpty();
    ds.setColValue(QStringLiteral("IndirizzoProvenienza"),
                   supplier.ColValueStr(shipping ? QStringLiteral("IndirizzoSpedizione") : QStringLiteral("Indirizzo")));
    refer(ds, QStringLiteral("CittàProvenienza"),
          supplier.ColReferenceOID(shipping ? QStringLiteral("CittàSpedizione") : QStringLiteral("Città")));
}

void fulfilmentByLink(clsDataSource &ds, clsDataSource &linked, bool returned, bool remove)
{
    if (modGlobal::anyHeld(ds, {modGlobal::locks::CalcOneriParziali})
        || modGlobal::anyHeld(linked, {modGlobal::locks::CalcOneriParziali}))
        return;
    modGlobal::CalculationLock lock(ds, returned ? QStringLiteral("TrasportiResi") : QStringLiteral("FornitureAssociate"));
    if (!lock) return;
    const bool freeRows = program().options.Use_NoMagazzino;
    bool done = false;
    if (returned) {
        done = modGlobal::Update_EvasioneDDT_DDT(ds, linked, remove, false);
        if (freeRows) done = modGlobal::Update_EvasioneDDT_DDT(ds, linked, remove, true) && done;
    } else {
        done = modGlobal::Update_EvasioneDDTFornitori_Forniture(ds, linked, remove);
        if (freeRows) done = modGlobal::Update_EvasioneDDTFornitori_FornitureLib(ds, linked, remove) && done;
    }
    if (ds.ColValueBool(kEvaso) != done) ds.setColValue(kEvaso, done);
}

void fulfilmentAfterRow(clsDataSource &ds, clsDataSource &row)
{
    const bool fulfilled =
        std::abs(row.ColValueNum(kQuantita).toDouble()) <= std::abs(row.ColValueNum(kCaricata).toDouble());
    if (fulfilled == ds.ColValueBool(kEvaso)) return;
    if (ds.ColValueBool(kEvaso)) ds.setColValue(kEvaso, false);
    else if (!anyUnbalanced(ds)) ds.setColValue(kEvaso, true);
}

void checkNoteNumberingOnSave(clsDataSource &ds)
{
    const QString same = ds.ColRefQueryString(kTipoTrasporto, true) + QStringLiteral(" AND ") + ds.ColQueryString(kAnno, true);
    struct Probe {
        Kestrel_MatchCriteria number;
        Kestrel_MatchCriteria date;
        const char *head;
        const char *dateText;
        const char *numberText;
    };
    const Probe probes[] = {
        {omcMatchLess, omcMatchGreater, "Il progressivo [", "con data successiva [", "] che ha un progressivo inferiore ["},
        {omcMatchGreater, omcMatchLess, "Il progressivo corrente [", "con data precedente [",
         "] che ha un progressivo maggiore ["}};
    for (const Probe &p : probes) {
        auto others = ds.GetDataSource(QString(), oqoSimple, false, QString(), kNumero);
        const QString criteria = same + QStringLiteral(" AND ")
                                 + ds.ColQueryString(kNumero, true, ds.ColValue(kNumero), p.number) + QStringLiteral(" AND ")
                                 + ds.ColQueryString(kData, true, ds.ColValue(kData), p.date);
        if (!others->FindRow(criteria, true)) continue;
        others->setConfirmAllRequestMessage(false);
        others->RaiseConfirmation(oqmtDataUpdate,
                                  QStringLiteral("<ATTENZIONE>\r") + QString::fromUtf8(p.head)
                                      + ds.FormattedColValue(kNumero)
                                      + QStringLiteral("] non è coerente perchè esiste un altro documento (")
                                      + ds.FormattedColValue(kTipoTrasporto) + QStringLiteral(") ")
                                      + QString::fromUtf8(p.dateText) + others->FormattedColValue(kData)
                                      + QString::fromUtf8(p.numberText) + others->FormattedColValue(kNumero)
                                      + QStringLiteral("], verificare le operazioni precedenti oppure variare la "
                                                       "data...\r\rContinuare ?"),
                                  true);
        return;
    }
}

} // namespace quorvik::tables
