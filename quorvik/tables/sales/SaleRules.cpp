/*
 * Keeps a sales document's header in step with its columns, rows and references, through functions
 * that work on the clsDataSource handed to them and hold no state of their own. Totals move in
 * pairs: the old amount goes out before a change, the new one comes in after it, and the VAT is
 * then settled by rate. A change that brings no usable row zeroes the totals and sums the rows
 * again. The other functions fill a new document, draw its number and file pattern, copy settings
 * from customer or type, check saves and deletions, and narrow the lookups.
 */
#include "quorvik/tables/sales/SaleRules_p.h"

#include "quorvik/documents/arith/modGlobal_money.h"
#include "quorvik/documents/charges/modGlobal_activity.h"
#include "quorvik/documents/charges/modGlobal_charges.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/modGlobal_taxes.h"
#include "quorvik/documents/flows/modGlobal_vatByRate.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/common/TableRules.h"

#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modLibTools.h"

#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <QDateTime>

namespace quorvik::tables {

namespace {

// Names of columns and references as the table declares them. They are matched as text, accents
// included, so a rename in the table's design has to be made here too.
const QString kTotale = QStringLiteral("ImportoTotale");
const QString kTotaleIVA = QStringLiteral("ImportoTotaleIVA");
const QString kQuantitaTotale = QStringLiteral("QuantitàTotale");
const QString kRitenute = QStringLiteral("ImportoRitenute");
const QString kContributi = QStringLiteral("ImportoContributi");
const QString kOneri = QStringLiteral("ImportoTotaleOneri");
const QString kIVAEsente = QStringLiteral("IVAEsente");
const QString kNumero = QStringLiteral("Numero");
const QString kData = QStringLiteral("Data");
const QString kAnno = QStringLiteral("AnnoRiferimento");
const QString kArchiviato = QStringLiteral("Archiviato");
const QString kTipoDocumento = QStringLiteral("TipoDocumento");
const QString kCausale = QStringLiteral("Causale");
const QString kCliente = QStringLiteral("Cliente");
const QString kDettagli = QStringLiteral("Dettagli");
const QString kStatoInvio = QStringLiteral("StatoInvio");

// These values belong to different scales although some are equal: kProfessional is compared with
// GetSysCategory, kService with a row's Tipologia, kReceiptsOnly with a document type's Ambito,
// and the last two with StatoInvio.
constexpr int32_t kProfessional = 1;
constexpr int32_t kService = 1;
constexpr int32_t kReceiptsOnly = 3;
constexpr int32_t kToSend = 0;
constexpr int32_t kIgnored = 9;

// For quantities and sign tests only; amounts go through money, which keeps them in fixed point
// instead of a double.
double num(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toDouble(); }

com::Currency money(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toCurrency(); }

// A service row's withholding or contribution, at a percentage of its amount.
com::Currency shareOf(const clsDataSource &ds, com::Currency amount, float percent)
{
    // 250.00 at 20 percent gives 250 * 20 / 100 = 50.00, then rounded by the header's own
    // rounding. Adding and removing a row both come through here, so the same amount, rate and
    // rounding give the same share and cancel out.
    return modGlobal::CurrencyRounding::of(ds).toCurrency(modGlobal::asCurrency(amount.toDouble() * percent / 100));
}

// A service row's withholding and contribution into the document's totals.
void addServiceShares(clsDataSource &ds, com::Currency amount)
{
    // A rate of zero or less means the share is not in use, and its total is not touched at all.
    if (modGlobal::GetSysTaxes() > 0) modGlobal::AddToTotal(ds, kRitenute, shareOf(ds, amount, modGlobal::GetSysTaxes()));
    if (modGlobal::GetSysContribution() > 0)
        modGlobal::AddToTotal(ds, kContributi, shareOf(ds, amount, modGlobal::GetSysContribution()));
}

bool professionalService(const clsDataSource &row)
{
    // Both must hold: the business is of the professional category and the row is a service. Goods
    // sold by a professional carry neither share.
    return modGlobal::GetSysCategory() == kProfessional && row.ColValueNum(QStringLiteral("Tipologia")).toLong() == kService;
}

} // namespace

// ---- new document, numbering, file name

void presetNewSale(clsDataSource &ds)
{
    // Zeros are written instead of leaving the columns empty, so the later additions and
    // subtractions start from a number.
    for (const QString &c : {kTotale, kTotaleIVA, kRitenute}) ds.setColValue(c, com::Currency{});
    ds.setColValue(kQuantitaTotale, 0.0);
    for (const char *c : {"Documento", "Riferimento", "File", "Note"}) ds.setColValue(QString::fromUtf8(c), QString());
    ds.setColValue(kData, clock::now());
    const QString ownExemption = ds.GetSysParamDetails(QStringLiteral("SYS_IVAFree"));
    // With an exemption configured only the reference is written here; the plain flag is set to
    // false just when there is none.
    if (!ownExemption.isEmpty()) ds.SetReference(QStringLiteral("EsenzioneIVAPropria"), ownExemption);
    else ds.setColValue(kIVAEsente, false);
    for (const char *c : {"ImportoSpeseTrasporto", "ImportoSpeseImballaggio", "ImportoSpeseBancarie",
                          "ImportoSpeseAssicurative", "ImportoSpeseBolli", "ImportoTotaleOneri", "ImportoAcconto",
                          "ImportoContributi"})
        ds.setColValue(QString::fromUtf8(c), com::Currency{});
    for (const char *c : {"Archiviato", "CopiatoBackup", "SpostatoBackup", "BollaDoganale"})
        ds.setColValue(QString::fromUtf8(c), false);
    ds.SetReference(kCausale, QStringLiteral("Vendita"));
    operatorOfNewDocument(ds);
    ds.setColValue(kStatoInvio, int32_t(kToSend));
}

void AssignNumero(clsDataSource &ds)
{
    // A row being cancelled must not draw a number. Otherwise the number is the next one for the
    // document's type.
    if (ds.RowCanceling()) return;
    modGlobal::AssignNextDocumentNumber(ds, kTipoDocumento, QStringLiteral("ATTENZIONE:\r\r"), false);
}

void AssignFileName(clsDataSource &ds)
{
    // The name needs a number and a type, so until both are there the column is left alone.
    // Customer 12, type 3 and number 45 give yyyyMMdd_12_3_45_*.*, where the day is the clock's
    // and not the document's Data.
    if (ds.ColValueStr(kNumero).isEmpty() || ds.ReferenceEmpty(kTipoDocumento) || ds.RowCanceling()) return;
    const QString name = com::toQDateTime(clock::now()).toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_')
                         + ds.ColValueStr(kCliente) + QLatin1Char('_') + ds.ColValueStr(kTipoDocumento)
                         + QLatin1Char('_') + ds.ColValueStr(kNumero);
    // The wildcard tail is added after the cleaning, because the asterisk is itself a character
    // not allowed in file names and would be lost.
    const QString pattern = modOSWinUtil::RemoveInvalidFileChars(name) + QStringLiteral("_*.*");
    // A change of File leads back to this function, so an equal pattern has to end here instead of
    // being written again.
    if (clsKestrel::IsSameValue(ds.ColValue(QStringLiteral("File")), pattern)) return;
    try {
        writeFilePattern(ds, QStringLiteral("File"), pattern);
    } catch (const com::ComError &e) {
        // The failure is shown and then cleared, so that trouble with the file pattern does not
        // stop the change of number or type that led here.
        ds.RaiseConfirmation(oqmtGeneric, e.description(), false, true);
        clsKestrel::ClearError();
    }
}

// ---- totals that follow the header's own columns

void removeFromTotalsBeforeField(clsDataSource &ds, const QString &column)
{
    // Runs while the column still holds its old value. When the charges go from 10 to 15, the 10
    // leaves the totals here and addToTotalsAfterField brings in the 15.
    if (column == kContributi || column == kOneri) {
        modGlobal::ApplyChargeToTotals(ds, money(ds, column), true);
    } else if (column == kIVAEsente) {
        // The exemption decides the VAT of the charges, so all of them leave under the old flag
        // and come back under the new one. The contribution is not among those charges and is
        // moved by a call of its own.
        modGlobal::ApplyChargesToTotals(ds, true);
        modGlobal::ApplyChargeToTotals(ds, money(ds, kContributi), true);
    }
}

void addToTotalsAfterField(clsDataSource &ds, const QString &column)
{
    // The columns tested here must stay the same as in removeFromTotalsBeforeField: one handled on
    // a single side would be counted twice or lost.
    if (column == kContributi || column == kOneri) {
        modGlobal::ApplyChargeToTotals(ds, money(ds, column), false);
        modGlobal::SettleTotalsByRate(ds);
    } else if (column == kIVAEsente) {
        modGlobal::ApplyChargesToTotals(ds, false);
        modGlobal::ApplyChargeToTotals(ds, money(ds, kContributi), false);
        // The rows take the new exemption before the settling, which would otherwise work the VAT
        // by rate from rows still under the old one.
        rowsFollowExemption(ds);
        modGlobal::SettleTotalsByRate(ds);
    }
}

// ---- totals that follow the rows

void removeRowFromTotals(clsDataSource &ds, clsDataSource *row)
{
    if (!row || row->RowInvalid()) {
        // No single row to take out, so the totals restart from zero and addRowAmountsToTotals
        // fills them from the rows. The contribution goes first because its own field rule moves
        // the totals: cleared after them, it would subtract its old amount from zero.
        for (const QString &c : {kContributi, kTotale, kTotaleIVA}) ds.setColValue(c, com::Currency{});
        ds.setColValue(kQuantitaTotale, 0.0);
        ds.setColValue(kRitenute, com::Currency{});
        return;
    }
    // A row that does not count never entered the totals, so nothing comes out.
    // addRowAmountsToTotals makes the same test, and the two must agree.
    if (modGlobal::IsExcludedFromTotals(*row)) return;
    if (professionalService(*row)) {
        const com::Currency amount = money(*row, QStringLiteral("Importo"));
        // A total already at zero is left there, as it has no share of this row to give back.
        if (modGlobal::GetSysTaxes() > 0 && num(ds, kRitenute) > 0)
            modGlobal::AddToTotal(ds, kRitenute, -(shareOf(ds, amount, modGlobal::GetSysTaxes())));
        if (modGlobal::GetSysContribution() > 0 && num(ds, kContributi) > 0)
            modGlobal::AddToTotal(ds, kContributi, -(shareOf(ds, amount, modGlobal::GetSysContribution())));
    }
    // The row still carries its old amounts here: a total of 500 with a row going from 100 to 120
    // drops to 400, then rises to 520 once the row is added again.
    modGlobal::AddToTotal(ds, kTotale, -money(*row, QStringLiteral("Importo")));
    modGlobal::AddToTotal(ds, kTotaleIVA, -money(*row, QStringLiteral("ImportoIVA")));
    ds.setColValueSub(kQuantitaTotale, num(*row, QStringLiteral("QuantitàScarico")));
}

namespace {

// The charges enter a rebuilt total once, with the warehouse rows: the
// field rules keep them there exactly once afterwards.
void addRowAmountsToTotals(clsDataSource &ds, clsDataSource *row, const QString &reference)
{
    // This branch adds onto the header, so it relies on removeRowFromTotals having zeroed the
    // totals just before.
    if (!row || row->RowInvalid()) {
        auto rows = ds.GetReference(reference);
        // Limits the sums to the rows that count, the set the single-row branch selects with
        // IsExcludedFromTotals.
        modGlobal::FilterMovimentaTotali(*rows, true);
        const auto sumOf = [&](const char *column) {
            return modGlobal::asCurrency(rows->CalculateColValueNum(QString::fromUtf8(column), krxcSum));
        };
        modGlobal::AddToTotal(ds, kTotale, sumOf("Importo"));
        modGlobal::AddToTotal(ds, kTotaleIVA, sumOf("ImportoIVA"));
        ds.setColValueAdd(kQuantitaTotale, rows->CalculateColValueNum(QStringLiteral("QuantitàScarico"), krxcSum));
        if (reference == kDettagli) modGlobal::ApplyChargeToTotals(ds, money(ds, kOneri), false);
        if (modGlobal::GetSysCategory() == kProfessional) {
            // The shares are taken from the services of the rows being rebuilt only, so those of
            // the other row table do not enter with them.
            const char *const rowsOf = reference == kDettagli ? "Dettagli" : "DettagliLiberi";
            if (modGlobal::GetSysTaxes() > 0)
                modGlobal::AddToTotal(ds, kRitenute, shareOfServices(ds, {rowsOf}, modGlobal::GetSysTaxes()));
            if (modGlobal::GetSysContribution() > 0)
                modGlobal::AddToTotal(ds, kContributi, shareOfServices(ds, {rowsOf}, modGlobal::GetSysContribution()));
        }
        return;
    }
    if (modGlobal::IsExcludedFromTotals(*row)) return;
    if (professionalService(*row)) addServiceShares(ds, money(*row, QStringLiteral("Importo")));
    modGlobal::AddToTotal(ds, kTotale, money(*row, QStringLiteral("Importo")));
    modGlobal::AddToTotal(ds, kTotaleIVA, money(*row, QStringLiteral("ImportoIVA")));
    ds.setColValueAdd(kQuantitaTotale, num(*row, QStringLiteral("QuantitàScarico")));
}

} // namespace

// The totals moved by the row are then the document's VAT by rate: each
// rate's taxable amount and VAT to the cent, as the invoice books, prints
// and sends them, where the rows' own four-decimal sums part from them by a
// cent.
void addRowToTotals(clsDataSource &ds, clsDataSource *row, const QString &reference)
{
    // The amounts are added in a function of its own so that its early returns cannot skip the
    // settling. Three rows of 0.33 at 22 percent carry 0.0726 of VAT each, 0.2178 together, where
    // the document shows 0.22.
    addRowAmountsToTotals(ds, row, reference);
    modGlobal::SettleTotalsByRate(ds);
}

// ---- customer, exemptions, bank charges, type and price list

void takeCustomersDefaults(clsDataSource &ds, clsDataSource &customer)
{
    // A customer without a default VAT leaves the document's as it is. The price list below
    // behaves differently: a customer without one empties the document's.
    if (!customer.ReferenceEmpty(QStringLiteral("IVAPredefinita")))
        ds.SetReference(QStringLiteral("IVAPredefinita"), customer.ColReferenceOID(QStringLiteral("IVAPredefinita")));
    const com::Variant list = customer.ColReferenceOID(QStringLiteral("ListinoPredefinito"));
    // Setting the list leads to applyPriceList and its question, so an equal list is not set
    // again.
    if (!clsKestrel::IsSameOID(list, ds.ColReferenceOID(QStringLiteral("Listino"))))
        ds.SetReference(QStringLiteral("Listino"), list.isNullish() ? com::Variant::null() : list);
    takeCustomersExemption(ds, customer);
    const int32_t state = int32_t(ds.ColValueNum(kStatoInvio).toLong());
    // Only a document still to send or ignored follows the customer: at 9, a customer with
    // electronic invoicing turns it to 0. Any other state stands, since the sending has already
    // moved on.
    if (state == kToSend || state == kIgnored)
        ds.setColValue(kStatoInvio,
                       int32_t(customer.ColValueBool(QStringLiteral("FatturazioneElettronca")) ? kToSend : kIgnored));
}

void bankChargesOfCustomer(clsDataSource &ds)
{
    // Runs for a change of customer or reason and waits until both are there, so the order in
    // which they are entered does not matter.
    if (ds.ReferenceEmpty(kCliente) || ds.ReferenceEmpty(kCausale)) return;
    auto customer = ds.GetReference(kCliente);
    if (customer->ReferenceEmpty(QStringLiteral("TipoPagamentoAbituale"))) return;
    com::Currency charges =
        customer->GetReference(QStringLiteral("TipoPagamentoAbituale"))->ColValueNum(QStringLiteral("ImportoSpeseBancarie")).toCurrency();
    // A reason matching kCustomerSide turns the sign, so 2.50 is entered as -2.50. A receipts-only
    // type then brings the amount to zero.
    if (modGlobal::MatchTipoOperazione(*ds.GetReference(kCausale), modGlobal::kCustomerSide)) charges = -charges;
    if (!ds.ReferenceEmpty(kTipoDocumento)
        && ds.GetReference(kTipoDocumento)->ColValueNum(QStringLiteral("Ambito")).toLong() == kReceiptsOnly)
        charges = com::Currency{};
    // Zero is not written, so an amount already in the document stays.
    if (charges.scaled != 0) ds.setColValue(QStringLiteral("ImportoSpeseBancarie"), charges);
}

void takeDocumentType(clsDataSource &ds, clsDataSource &type)
{
    // Without a year there is no series to number in; the number is then drawn when the year is
    // set. The file name comes last because it contains the type and the number.
    if (!ds.ColValueIsNull(kAnno)) AssignNumero(ds);
    takeRoundingOfType(ds, type, kChangeTipoDocumento);
    AssignFileName(ds);
}

void applyPriceList(clsDataSource &ds, clsDataSource &list)
{
    // A refused list is put back by the library as a change of its own:
    // the list kept is neither asked about nor applied again.
    if (ds.ReferenceEmpty(kDettagli) || ds.RowCanceling()) return;
    ds.RaiseConfirmation(oqmtGeneric,
                         QStringLiteral("< APPLICA LISTINO >\rLISTINO: ") + list.ColValueStr(QStringLiteral("Descrizione"))
                             + QStringLiteral("\r\rApplicare eventuali variazione dei prezzi in relazione al listino ?"),
                         true);
    // Reached only once the question is accepted, as no answer is tested here.
    priceListToRows(ds);
}

// ---- saving and deleting

void checkNumberingOnSave(clsDataSource &ds)
{
    // Only documents numbered by the business itself are checked, and telling them apart takes
    // both the reason and the type.
    if (ds.ReferenceEmpty(kCausale) || ds.ReferenceEmpty(kTipoDocumento)) return;
    if (!modGlobal::IsOwnNumberedDocument(*ds.GetReference(kCausale), modGlobal::kCustomerSide)) return;
    auto type = ds.GetReference(kTipoDocumento);
    // True for a type that is entered in the accounts and is not receipts-only; it is handed on to
    // the numbering question.
    const bool cancelFirst = type->ColValueNum(QStringLiteral("Ambito")).toLong() != kReceiptsOnly
                             && type->ColValueBool(QStringLiteral("Contabilizza"));
    askNumberingCoherence(ds, kNumero, kTipoDocumento, cancelFirst);
}

void paymentFollowsDocument(clsDataSource &ds)
{
    // Only an archived document has its payment brought along; while it is still open nothing is
    // written to the payment.
    if (!ds.ColValueBool(kArchiviato) || ds.ReferenceEmpty(QStringLiteral("Pagamento"))) return;
    auto payment = ds.GetReference(QStringLiteral("Pagamento"));
    if (payment->DataEmpty()) return;
    // A payment made again for the document's new data (its confirmation
    // does so before the document's write) is linked in the document's row
    // while its reference may still stand on the one it replaced: that one
    // goes, and written again here it would carry its cash-book movement
    // onto the new payment's.
    if (!clsKestrel::IsSameOID(payment->RowOID(), ds.ColReferenceOID(QStringLiteral("Pagamento")))) return;
    // The payment is written in the middle of the document's own save, so its questions and
    // messages are confirmed in advance.
    payment->setConfirmAllHierarchyModify(true);
    payment->setConfirmAllInformationMessage(true);
    payment->setConfirmAllRequestMessage(true);
    payment->SetValues({{kCliente, ds.ColReferenceOID(kCliente)},
                        {kTipoDocumento, ds.ColReferenceOID(kTipoDocumento)},
                        {QStringLiteral("DataDocumento"), ds.ColValue(kData)},
                        {QStringLiteral("Documento"), ds.ColValueStr(kNumero)}});
    payment->UpdateRow();
}

void refuseDeletingSentInvoice(clsDataSource &ds)
{
    // Raised as an exception, which stops the deletion. States 1 and 2 are refused, and the
    // message ends with the state's own wording.
    const int32_t state = int32_t(ds.ColValueNum(kStatoInvio).toLong());
    if (state == 1 || state == 2)
        ds.RaiseException(QStringLiteral("Non è possibile eliminare questo documento gestito per la Fattura "
                                         "Elettronica\r\rSTATO: ")
                          + ds.ColConstMatchValue(kStatoInvio));
}

void releaseTiedDocuments(clsDataSource &ds)
{
    // Each entry names a table and the reference in it that can list this sale, with the wording
    // for the count. Orders are looked at only where the program uses them.
    std::vector<Listing> ties = {{"TrasportiClienti.VenditeAssociate", " Trasporto/i", true}};
    if (program().options.Use_Ordini) ties.push_back({"OrdiniClienti.VenditeAssociate", " Ordine/i", false});
    ties.push_back({"Vendite.VenditeAssociate", " Vendite/N.Credito", false});
    unlinkFromListings(ds, ties);
}

void askAboutNumberingGap(clsDataSource &ds)
{
    // The search runs on a data source of its own, so the row being deleted stays current in ds.
    auto others = ds.GetDataSource(QString(), oqoSimple, false, QString(), kNumero);
    // Same type, same year, higher number: deleting 12 while 13 exists asks first, deleting the
    // last of the series does not.
    const QString later = ds.ColRefQueryString(kTipoDocumento, true) + QStringLiteral(" AND ")
                          + ds.ColQueryString(kAnno, true) + QStringLiteral(" AND ")
                          + ds.ColQueryString(kNumero, true, ds.ColValue(kNumero), omcMatchGreater);
    if (!others->FindRow(later, true)) return;
    others->RaiseConfirmation(oqmtDataUpdate,
                              QStringLiteral("< ATTENZIONE >\r\rLa cancellazione di questo documento [")
                                  + ds.FormattedColValue(kNumero)
                                  + QStringLiteral("] può causare incoerenze di numerazione e/o fiscali perchè esiste "
                                                   "un altro documento successivo [")
                                  + others->FormattedColValue(kNumero) + QLatin1Char(']'),
                              true);
}

// ---- what the lookups offer

void offerDocumentTypes(clsDataSource &types)
{
    types.SelWhereAnd(QStringLiteral("Abilitato AND Ambito<>2"));
}

void offerReasons(clsDataSource &ds, clsDataSource &reasons)
{
    // The alternatives stand in brackets, here and below, because AND binds tighter than OR and
    // more conditions are joined on.
    QString filter = QStringLiteral("Abilitato AND Ambito<>2 AND (TipoCausale=0 OR TipoCausale=2)");
    if (!ds.DataClosed() && !ds.ReferenceEmpty(kTipoDocumento)) {
        auto type = ds.GetReference(kTipoDocumento);
        if (!type->RowInvalid()) {
            const int32_t kind = int32_t(type->ColValueNum(QStringLiteral("TipoOperazione")).toLong());
            // A type of operation 1 or 3 offers the reasons of 1 and 3, type 2 offers those of
            // neither, and any other value adds no limit.
            if (kind == 1 || kind == 3) filter += QStringLiteral(" AND (TipoOperazione=1 OR TipoOperazione=3)");
            else if (kind == 2) filter += QStringLiteral(" AND (TipoOperazione<>1 AND TipoOperazione<>3)");
        }
    }
    reasons.SelWhereAnd(filter);
}

} // namespace quorvik::tables
