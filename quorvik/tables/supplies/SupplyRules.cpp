/*
 * Fills a new supply's header, checks it, and keeps its withheld amount and VAT exemption in line
 * with the supplier and the rows. The withholding rate comes from the supplier, counts for an
 * individual firm and applies to service rows; row changes move ImportoRitenute by differences,
 * while a change of supplier can set it afresh. The duplicate and document number checks raise
 * confirmations rather than change column values. upgradeSupplies stands apart and brings the
 * stored table up from an older version with SQL.
 */
#include "quorvik/tables/supplies/SupplyRules_p.h"

#include "quorvik/documents/arith/modGlobal_money.h"
#include "quorvik/documents/flows/ChangeChain.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/Clock.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/common/TableRules.h"

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <QDateTime>

namespace quorvik::tables {

namespace {

const QString kDocumento = QStringLiteral("Documento");
const QString kData = QStringLiteral("Data");
const QString kAnno = QStringLiteral("AnnoRiferimento");
const QString kFornitore = QStringLiteral("Fornitore");
const QString kTipoDocumento = QStringLiteral("TipoDocumento");
const QString kRitenute = QStringLiteral("ImportoRitenute");
const QString kPercentuale = QStringLiteral("PercentualeRitenute");

// The two values are compared with different columns: this one with Categoria of the supplier's
// category, the next with Tipologia of a row.
constexpr long kIndividualFirm = 1;
constexpr long kService = 1;

// Gives null both when no supplier is set and when the referenced row is invalid, so callers have
// to test the result before using it.
std::shared_ptr<clsDataSource> supplierOf(clsDataSource &ds)
{
    if (ds.ReferenceEmpty(kFornitore)) return nullptr;
    auto supplier = ds.GetReference(kFornitore);
    return supplier->RowInvalid() ? nullptr : supplier;
}

bool individualFirm(clsDataSource &supplier)
{
    if (supplier.ReferenceEmpty(QStringLiteral("Categoria"))) return false;
    return supplier.GetReference(QStringLiteral("Categoria"))->ColValueNum(QStringLiteral("Categoria")).toLong()
           == kIndividualFirm;
}

// The percentage the supplier withholds on services: 0 unless it is an individual firm.
double withholdingRate(clsDataSource &ds)
{
    const auto supplier = supplierOf(ds);
    if (!supplier || !individualFirm(*supplier)) return 0;
    // A negative percentage counts as 0, which callers treat as no withholding.
    return std::max(0.0, supplier->ColValueNum(kPercentuale).toDouble());
}

/// The withholding rate of the document's supplier, kept for the length of
/// a change chain under the connection and the supplier's key.
double keptWithholdingRate(clsDataSource &ds)
{
    // The supplier's key is part of the name, so a change of supplier within a chain asks for a
    // new rate instead of reusing the old one. The connection's address keeps two open archives
    // apart.
    const QString key = QStringLiteral("withholding|") + QString::number(quintptr(ds.Connection().get()))
        + QLatin1Char('|') + ds.ColReferenceOID(kFornitore).toString();
    return modGlobal::ChangeChain::value(key, [&] { return withholdingRate(ds); });
}

// The rate is a percentage: 20 on an amount of 250.00 gives 50.00, rounded by the rules of the
// data source.
modGlobal::Currency withheldOn(clsDataSource &ds, modGlobal::Currency amount, double rate)
{
    return modGlobal::CurrencyRounding::of(ds).toCurrency(modGlobal::asCurrency(rate / 100 * amount.toDouble()));
}

} // namespace

// Sets the amounts to zero, the texts to empty and the flags to false, except
// DistribuisciCostoOneri, which starts true. The date is the clock's current moment.
void presetNewSupply(clsDataSource &ds)
{
    for (const char *c : {"ImportoTotale", "ImportoTotaleIVA", "ImportoRitenute"})
        ds.setColValue(QString::fromUtf8(c), com::Currency{});
    ds.setColValue(QStringLiteral("QuantitàTotale"), 0.0);
    ds.setColValue(kData, clock::now());
    for (const char *c : {"File", "Riferimento", "Note"}) ds.setColValue(QString::fromUtf8(c), QString());
    ds.setColValue(QStringLiteral("IVAEsente"), false);
    for (const char *c : {"ImportoSpeseTrasporto", "ImportoSpeseImballaggio", "ImportoSpeseBancarie",
                          "ImportoSpeseAssicurative", "ImportoSpeseBolli", "ImportoTotaleOneri", "ImportoAcconto"})
        ds.setColValue(QString::fromUtf8(c), com::Currency{});
    ds.setColValue(QStringLiteral("DistribuisciCostoOneri"), true);
    for (const char *c : {"Archiviato", "CopiatoBackup", "SpostatoBackup"}) ds.setColValue(QString::fromUtf8(c), false);
    ds.SetReference(QStringLiteral("Causale"), QStringLiteral("Vendita"));
    operatorOfNewDocument(ds);
}

// Builds a pattern from today's date, supplier, document type and number, such as
// yyyyMMdd_12_3_45_*.* for supplier 12, type 3 and document 45. The day is the clock's, not the
// supply's own date. Without a number or a type, or during a cancel, the File column is left
// alone.
void setSupplyFilePattern(clsDataSource &ds)
{
    if (ds.ColValueStr(kDocumento).isEmpty() || ds.ReferenceEmpty(kTipoDocumento) || ds.RowCanceling()) return;
    const QString name = com::toQDateTime(clock::now()).toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_')
                         + ds.ColValueStr(kFornitore) + QLatin1Char('_') + ds.ColValueStr(kTipoDocumento)
                         + QLatin1Char('_') + ds.ColValueStr(kDocumento);
    // The wildcard ending is added after the cleaning, because asterisks are not valid in file
    // names and would be removed with the other characters.
    const QString pattern = modOSWinUtil::RemoveInvalidFileChars(name) + QStringLiteral("_*.*");
    // An unchanged pattern is not written again.
    if (!clsKestrel::IsSameValue(ds.ColValue(QStringLiteral("File")), pattern))
        writeFilePattern(ds, QStringLiteral("File"), pattern);
}

// Looks for another supply with the same document, year, supplier and type, and asks whether to go
// on. If one of the four is empty there is nothing to compare, and no question is raised.
void checkDuplicateSupply(clsDataSource &ds)
{
    if (ds.ColValueNum(kAnno).toLong() <= 0 || ds.ColValueStr(kDocumento).isEmpty() || ds.ReferenceEmpty(kFornitore)
        || ds.ReferenceEmpty(kTipoDocumento))
        return;
    QString criteria = ds.ColQueryString(kDocumento, true) + QStringLiteral(" AND ") + ds.ColQueryString(kAnno, true)
                       + QStringLiteral(" AND ") + ds.ColRefQueryString(kFornitore, true) + QStringLiteral(" AND ")
                       + ds.ColRefQueryString(kTipoDocumento, true);
    // A saved supply would match its own criteria, so its key is excluded. A new one has no key
    // yet and needs no exclusion.
    if (!ds.RowOID().isNullish())
        criteria += QStringLiteral(" AND ") + ds.RowOIDQueryString(true, com::Variant::missing(), omcMatchNotEqual);
    auto others = ds.GetDataSource(QString(), oqoSimple, false, criteria);
    if (others->DataEmpty()) return;
    ds.RaiseConfirmation(oqmtGeneric,
                         QStringLiteral("Uno stesso documento '") + ds.FormattedColValue(kDocumento)
                             + QStringLiteral("' è stato inserito in data ") + ds.FormattedColValue(kData)
                             + QStringLiteral(", continuare comunque ?"),
                         true);
}

// A changed service row calls for two runs: with remove set while it holds the old amount, and
// without it once it holds the new one. At 20 percent, going from 100.00 to 150.00 moves the total
// by -20.00 and then 30.00.
void rowWithholding(clsDataSource &ds, clsDataSource &row, bool remove)
{
    // Only services are withheld on. Outside a change chain the row's kind
    // is asked before the supplier is read; inside one the rate the chain
    // keeps answers first: a confirmation writes every row again within one
    // chain, and the kind of a row as stored is a read of its article.
    double rate = 0;
    if (modGlobal::ChangeChain::open()) {
        rate = keptWithholdingRate(ds);
        if (rate <= 0 || row.ColValueNum(QStringLiteral("Tipologia")).toLong() != kService) return;
    } else {
        if (row.ColValueNum(QStringLiteral("Tipologia")).toLong() != kService) return;
        rate = withholdingRate(ds);
        if (rate <= 0) return;
    }
    const modGlobal::Currency share = withheldOn(ds, row.ColValueNum(QStringLiteral("Importo")).toCurrency(), rate);
    modGlobal::AddToTotal(ds, kRitenute, remove ? -share : share);
}

// Adds to the total and does not replace it, so running it twice for the same reference counts its
// services twice.
void referenceWithholding(clsDataSource &ds, const char *reference)
{
    const double rate = withholdingRate(ds);
    if (rate > 0) modGlobal::AddToTotal(ds, kRitenute, shareOfServices(ds, {reference}, rate));
}

void takeSuppliersExemptionAndWithholding(clsDataSource &ds, clsDataSource &supplier)
{
    // Whether anything was withheld is read before the rows take the new
    // supplier's prices: their change moves the amount at the new rate,
    // which from nothing withheld would leave a difference (negative).
    const bool withheld = ds.ColValueNum(kRitenute).toDouble() != 0;
    supplierPricesToRows(ds, QStringLiteral("Forniture"));
    // Starts false, so a supplier without an exemption, or with one whose data is empty, clears
    // the flag that the previous supplier may have set.
    bool exempt = false;
    if (!supplier.ReferenceEmpty(QStringLiteral("EsenzioneIVA"))) {
        auto exemption = supplier.GetReference(QStringLiteral("EsenzioneIVA"));
        exempt = !exemption->DataEmpty() && exemption->ColValueBool(QStringLiteral("Esenzione"));
    }
    ds.setColValue(QStringLiteral("IVAEsente"), exempt);
    const double rate = supplier.ColValueNum(kPercentuale).toDouble();
    // Only a supplier that starts or stops withholding changes the amount.
    if (withheld == (rate != 0)) return;
    // Reached when withholding starts or stops. With 50.00 withheld and a new rate of 0 the amount
    // is cleared; with nothing withheld and a rate of 20 it is set to the share of the services in
    // both kinds of rows.
    if (rate <= 0) {
        ds.setColValue(kRitenute, com::Currency{});
    } else if (individualFirm(supplier)) {
        ds.setColValue(kRitenute, shareOfServices(ds, {"Dettagli", "DettagliLiberi"}, rate));
    }
}

// Asks only for an archived supply with no document number, and not while the row is being
// deleted. The field is marked before the confirmation is raised, so the mark is already in place
// when the question appears.
void askForSupplierDocument(clsDataSource &ds)
{
    if (!ds.ColValueStr(kDocumento).isEmpty() || !ds.ColValueBool(QStringLiteral("Archiviato")) || ds.RowDeleting()) return;
    ds.setRemarkableFieldName(kDocumento);
    ds.RaiseConfirmation(oqmtDataUpdate,
                         QStringLiteral("E' necessario specificare il numero o il riferimento al documento del fornitore"),
                         true);
}

// The coherence question concerns supplies whose Causale makes them numbered by the program itself
// on the supplier side. Without a Causale nothing is asked.
void checkSupplyNumberingOnSave(clsDataSource &ds)
{
    if (ds.ReferenceEmpty(QStringLiteral("Causale"))
        || !modGlobal::IsOwnNumberedDocument(*ds.GetReference(QStringLiteral("Causale")), modGlobal::kSupplierSide))
        return;
    askNumberingCoherence(ds, kDocumento, kTipoDocumento, false);
}

// The steps are cumulative and run from oldest to newest: a table at 3.0 skips the Archiviato step
// and takes all those from 3.4 on. A new step belongs at the end, with its own version test.
void upgradeSupplies(clsDataSource &ds, double oldVersion)
{
    clsConnection &cn = *ds.Connection();
    const QString table = ds.Table()->Name();
    // An empty table older than 2 passes, as it holds no rows to convert.
    if (oldVersion < 2 && ds.RowCount(false) > 0) raiseNewDatabaseRequired(ds);
    // This bound includes 2.3 itself, while the other steps exclude the version they name. It
    // marks every stored supply as archived.
    if (oldVersion <= 2.3)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Archiviato=")
                              + clsKestrel::FormatValueForQuery(true, krxdBoolean, cn.ProviderType()));
    if (oldVersion < 3.4)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table
                              + QStringLiteral(" SET ImportoTotaleOneri=ImportoSpeseTrasporto+ImportoSpeseImballaggio+"
                                               "ImportoSpeseAssicurative+ImportoSpeseBancarie"));
    // SQLite has no Year(): its own function gives the year of the date.
    if (oldVersion < 4.0)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET AnnoRiferimento=")
                              + (cn.ProviderType() == krxtSQLite ? QStringLiteral("CAST(strftime('%Y', Data) AS INTEGER)")
                                                                 : QStringLiteral("Year(Data)"))
                              + QStringLiteral(" WHERE AnnoRiferimento Is Null"));
    // SQLite names the index alone; a missing index is no fault either.
    if (oldVersion < 4.1) ignoringErrors([&] { cn.ExecuteQueryDirect(QStringLiteral("DROP INDEX Inx_Forniture ON ") + table); });
    if (oldVersion < 4.2) recountQuantitiesSince2005(ds, QStringLiteral("QuantitàCarico"));
}

} // namespace quorvik::tables
