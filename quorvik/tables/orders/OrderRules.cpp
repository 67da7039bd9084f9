/*
 * Keeps an order's number, file pattern, evaded state and totals in step with its columns, rows
 * and linked documents, for both sides. The functions keep no state between calls: they work on
 * the data source they are given, and what differs by side comes in as an OrderSide, a set of
 * links or a set of versions. A change to the totals is split in two, orderFieldOutOfTotals while
 * the column still holds its old value and orderFieldIntoTotals once it holds the new one, so a
 * caller has to pair them. Evaso follows the rows through orderFulfilmentAfterRow, while
 * fulfilmentByOrderLink brings in the quantities of linked documents.
 */
#include "quorvik/tables/orders/OrderRules_p.h"
#include "quorvik/documents/flows/modGlobal_automaticProcessing.h"

#include "quorvik/documents/charges/modGlobal_charges.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/common/TableRules.h"

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <QDateTime>

#include <algorithm>

namespace quorvik::tables {

namespace {

const QString kNumero = QStringLiteral("Numero");
const QString kAnno = QStringLiteral("AnnoRiferimento");
const QString kArchiviato = QStringLiteral("Archiviato");
const QString kEvaso = QStringLiteral("Evaso");
const QString kIVAEsente = QStringLiteral("IVAEsente");
const QString kOrdered = QStringLiteral("QuantitàOrdine");
const QString kDettagli = QStringLiteral("Dettagli");
const QString kDettagliLiberi = QStringLiteral("DettagliLiberi");

// The ordered quantity has one column name on both sides; only the evaded one differs, so
// comparisons of the two go through here.
QString evadedOf(OrderSide side)
{
    return side == OrderSide::Customer ? QStringLiteral("QuantitàScaricata") : QStringLiteral("QuantitàCaricata");
}

// Some row of either kind still differs from what has been evaded of it.
bool anyRowOpen(clsDataSource &ds, OrderSide side)
{
    // Compares two columns of the same row inside the query, so no row has to be read to find an
    // open one.
    const QString open = kOrdered + QStringLiteral("<>") + evadedOf(side);
    // Stops at the first kind with an open row; the free rows are queried only when no warehouse
    // row is open.
    for (const QString &reference : {kDettagli, kDettagliLiberi}) {
        auto rows = ds.GetReference(reference, {}, com::Variant::missing(), vybDefault, {}, oqoMissingParam, 0, false,
                                    false, open);
        if (!rows->DataEmpty()) return true;
    }
    return false;
}

} // namespace

void zeroNewOrder(clsDataSource &ds)
{
    for (const char *c : {"ImportoTotale", "ImportoTotaleIVA"}) ds.setColValue(QString::fromUtf8(c), com::Currency{});
    ds.setColValue(QStringLiteral("QuantitàTotale"), 0.0);
    for (const char *c : {"Note", "Riferimento", "File"}) ds.setColValue(QString::fromUtf8(c), QString());
    ds.setColValue(QStringLiteral("Data"), clock::now());
    ds.setColValue(kEvaso, false);
    for (const char *c : {"ImportoSpeseTrasporto", "ImportoSpeseImballaggio", "ImportoSpeseBancarie",
                          "ImportoSpeseAssicurative", "ImportoSpeseBolli", "ImportoTotaleOneri", "ImportoAcconto"})
        ds.setColValue(QString::fromUtf8(c), com::Currency{});
    // A new order starts unarchived, which decides the branch numberOrder takes for it.
    for (const char *c : {"Archiviato", "CopiatoBackup", "SpostatoBackup"}) ds.setColValue(QString::fromUtf8(c), false);
}

// Builds the filter that says which orders count for the next number and leaves the counting to
// SetNextProgressive. An archived order of 2024 gives "AnnoRiferimento=2024 AND Archiviato", an
// unarchived one that already has a number just "AnnoRiferimento=2024". The year's text goes
// straight into the filter, so AnnoRiferimento has to be set before the call.
void numberOrder(clsDataSource &ds)
{
    if (ds.RowCanceling()) return;
    QString among;
    if (ds.ColValueBool(kArchiviato)) {
        // Automatic processing skips the question, as no user is there to answer it.
        if (!modGlobal::g_blnAutomaticProcessing)
            ds.RaiseConfirmation(oqmtDataUpdate,
                                 QStringLiteral("Questa operazione può comportare la variazione del progressivo ordine [")
                                     + ds.FormattedColValue(kNumero) + QStringLiteral("], ")
                                     + QStringLiteral("proseguire solo se si è sicuri..."),
                                 true);
        among = QStringLiteral(" AND Archiviato");
    } else if (ds.ColValueIsNull(kNumero)) {
        // An order without a number yet is compared with the numbered ones only, so rows whose
        // Numero is null stay out of the search.
        among = QStringLiteral(" AND ") + ds.ColQueryString(kNumero, true, com::Variant::null(), omcMatchNotEqual);
    }
    modZentoFormUtility::SetNextProgressive(ds.ThisDS(), kNumero, 0,
                                            QStringLiteral("AnnoRiferimento=") + ds.ColValueStr(kAnno) + among, false);
}

// Names the attached files by day and number: order 12 handled on 5 March 2024 gets
// "20240305_12_*.*". The day is the one on which the step runs, not the order's Data. Without a
// number there is no pattern yet and File stays as it is.
void setOrderFilePattern(clsDataSource &ds)
{
    if (ds.ColValueStr(kNumero).isEmpty() || ds.RowCanceling()) return;
    const QString name = com::toQDateTime(clock::now()).toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_')
                         + ds.ColValueStr(kNumero);
    // The suffix is added after the cleaning because the asterisk is itself a character Windows
    // forbids in file names.
    const QString pattern = modOSWinUtil::RemoveInvalidFileChars(name) + QStringLiteral("_*.*");
    // A change of File also leads here, so an equal pattern is left alone rather than written
    // again.
    if (!clsKestrel::IsSameValue(ds.ColValue(QStringLiteral("File")), pattern))
        writeFilePattern(ds, QStringLiteral("File"), pattern);
}

// Reopening an order clears the date, so the moment of an earlier fulfilment is not kept.
void fulfilmentDate(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("DataEvasione"), ds.ColValueBool(kEvaso) ? com::Variant(clock::now()) : com::Variant::null());
}

// Has to run before the column changes, as it reads the amount to take out from the column itself.
// With charges going from 10 to 15, this step removes 10 and orderFieldIntoTotals adds 15.
void orderFieldOutOfTotals(clsDataSource &ds, const QString &column)
{
    // The exemption bears on the tax of the charges, so they leave the totals under the old
    // setting and return under the new one.
    if (column == u"ImportoTotaleOneri") modGlobal::ApplyChargeToTotals(ds, ds.ColValueNum(column).toCurrency(), true);
    else if (column == kIVAEsente) modGlobal::ApplyChargesToTotals(ds, true);
}

void orderFieldIntoTotals(clsDataSource &ds, const QString &column)
{
    // A single charge goes through chargesIntoTotal; the order's totals move on ImportoTotaleOneri
    // below.
    if (isChargeColumn(column)) chargesIntoTotal(ds);
    if (column == u"ImportoTotaleOneri") {
        modGlobal::ApplyChargeToTotals(ds, ds.ColValueNum(column).toCurrency(), false);
    } else if (column == kIVAEsente) {
        // The rows take the new exemption before the charges come back in.
        rowsFollowExemption(ds);
        modGlobal::ApplyChargesToTotals(ds, false);
    }
}

// Changes Evaso only when this row disagrees with it, which spares the query in the usual case.
// Ordered 10 and evaded 4 reopens an evaded order at once, since one open row is enough; ordered
// 10 and evaded 10 closes an open order only if anyRowOpen finds nothing in either kind.
void orderFulfilmentAfterRow(clsDataSource &ds, clsDataSource &row, OrderSide side)
{
    if (modGlobal::IsExcludedFromTotals(row)) return;
    const bool fulfilled = row.ColValueNum(kOrdered).toDouble() <= row.ColValueNum(evadedOf(side)).toDouble();
    if (fulfilled == ds.ColValueBool(kEvaso)) return;
    if (ds.ColValueBool(kEvaso)) ds.setColValue(kEvaso, false);
    else if (!anyRowOpen(ds, side)) ds.setColValue(kEvaso, true);
}

bool isOrderLink(const QString &reference, const OrderLinks &links)
{
    return std::any_of(links.begin(), links.end(), [&](const OrderLink &l) { return l.reference == reference; });
}

// Callers use it as a pair, with `remove` true before the link changes and false after. A null or
// invalid `linked`, or a reference that is not one of the links, does nothing.
void fulfilmentByOrderLink(clsDataSource &ds, const std::shared_ptr<clsDataSource> &linked, const QString &reference,
                           const OrderLinks &links, bool remove)
{
    if (!linked || linked->RowInvalid()) return;
    for (const OrderLink &link : links)
        if (link.reference == reference) fulfilmentByLink(ds, *linked, link.reference, link.warehouse, link.free, remove);
}

void offerDocumentsOfSubject(clsDataSource &ds, clsDataSource &list, const QString &subject)
{
    list.SelWhereAnd(list.ColRefQueryString(subject, true, ds.ColReferenceOID(subject)));
}

// Excludes one side instead of asking for the other, so reasons meant for both stay in: with 2, a
// reason of Ambito 0 or 1 is offered. A null Ambito fails the comparison in SQL and drops out.
void offerOrderReasons(clsDataSource &reasons, int otherSide)
{
    reasons.SelWhereAnd(QStringLiteral("Abilitato AND Ambito<>") + QString::number(otherSide)
                        + QStringLiteral(" AND (TipoCausale=0 OR TipoCausale=2)"));
}

void upgradeOrders(clsDataSource &ds, double oldVersion, const OrderUpgrades &steps)
{
    // The first limit includes its own version, the other two do not. With limits 1.7, 2.6 and
    // 2.9, a table found at 1.7 runs all three steps and one found at 2.6 only the last. The
    // statements have no WHERE, so they touch every row.
    clsConnection &cn = *ds.Connection();
    const QString update = QStringLiteral("UPDATE ") + ds.Table()->Name() + QStringLiteral(" SET ");
    // The literal for true depends on the database, hence the provider type.
    if (oldVersion <= steps.archiveUpTo)
        cn.ExecuteQueryDirect(update + QStringLiteral("Archiviato=")
                              + clsKestrel::FormatValueForQuery(true, krxdBoolean, cn.ProviderType()));
    if (oldVersion < steps.fourCharges)
        cn.ExecuteQueryDirect(update + QStringLiteral("ImportoTotaleOneri=ImportoSpeseTrasporto+ImportoSpeseImballaggio+"
                                                      "ImportoSpeseAssicurative+ImportoSpeseBancarie"));
    if (oldVersion < steps.quantities) recountQuantitiesSince2005(ds, kOrdered);
}

} // namespace quorvik::tables
