#include "quorvik/documents/flows/modGlobal_rowAmounts.h"

#include "quorvik/documents/arith/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/ChangeChain.h"
#include "quorvik/documents/flows/rowValues_p.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

namespace quorvik::modGlobal {

namespace {

using rows::amount;
using rows::number;

const QString kImportoListino = QStringLiteral("ImportoListino");
const QString kImporto = QStringLiteral("Importo");
const QString kPercentualeSconto = QStringLiteral("PercentualeSconto");
const QString kCodiciIva = QStringLiteral("CodiciIva");
const QString kCodice = QStringLiteral("Codice");
const QString kPercentuale = QStringLiteral("Percentuale");

bool fractionalUnit(const clsDataSource &row) { return row.ColValueBool(QStringLiteral("UnitaMisura.Decimali")); }

QString defaultVatCode() { return program().options.Default_CodiceIVA; }

QString codeCriterion(const clsDataSource &codes, const QString &code)
{
    return codes.ColQueryString(kCodice, true, code, omcMatchEqual, com::Variant::missing(), QStringLiteral("%"));
}

// The default VAT code is missing from CodiciIva: the first code above 0%,
// once the user accepts it for the rest of the run.
void offerSubstituteVatCode(clsDataSource &codes, const QString &missingCode)
{
    const QString missing = QStringLiteral("E' necessario impostare l'IVA predefinita nei parametri generali (attuale '")
                            + missingCode + QStringLiteral("')");
    codes.setSelWhere(QString());
    codes.Refresh(false, true);
    if (!codes.FindRow(QStringLiteral("Percentuale>0"))) codes.RaiseException(missing);
    const QString substitute = codes.ColValueStr(kCodice);
    codes.RaiseConfirmation(oqmtGeneric,
                            missing + QStringLiteral("...\r\rContinuare con il codice IVA [") + substitute
                                + QStringLiteral("] ?"),
                            true);
    program().options.Default_CodiceIVA = substitute;
}

// The rate of the default VAT code. A document's charges and totals ask it
// again and again: a rate found serves while nothing may have written the
// codes' table (ChangeChain::lastingRead); a code missing is read and
// offered a substitute each time, as ever.
double defaultCodeRate(clsDataSource &document)
{
    const QString code = defaultVatCode();
    std::shared_ptr<clsDataSource> codes;
    const auto open = [&] {
        codes = document.GetDataSource(kCodiciIva, oqoSimple);
        codes->setSelWhere(codeCriterion(*codes, code));
        // The rate is read from the code's row next: read it at once rather
        // than probe the selection for a row first.
        return !codes->DataEmptyEx(true);
    };
    const auto cn = document.Connection();
    const auto database = document.Database();
    const auto table = cn && database ? database->Tables()->Item(com::Variant(kCodiciIva)) : nullptr;
    if (table) {
        const QString key = QStringLiteral("defaultrate|%1|%2").arg(quintptr(cn.get())).arg(code);
        const auto kept = ChangeChain::lastingRead(*cn, *table, key, [&]() -> std::optional<double> {
            if (!open()) return std::nullopt;
            return number(*codes, kPercentuale);
        });
        if (kept) return *kept;
    }
    const bool found = codes ? !codes->DataEmptyEx(true) : open();
    if (!found && !document.RowCanceling()) offerSubstituteVatCode(*codes, code);
    return number(*codes, kPercentuale);
}

VatRateSources vatRateSources(clsDataSource &row)
{
    VatRateSources sources;
    const QString rowRate = QStringLiteral("AliquotaIVA");
    if (row.ColExist(rowRate)) sources.rowRate = number(row, rowRate);
    sources.codeRate = rows::referencedRate(row, QStringLiteral("IVA"));
    sources.documentRate = rows::documentRate(row);
    sources.exempt = row.ColValueBool(QStringLiteral("IVAEsente"));
    return sources;
}

// The price with VAT a selling row priced with VAT sells at, from the rate
// sources read once: its VAT and the split of its final amount must be at
// one rate, the document's code over the row's (rows::splitRate).
std::optional<Currency> saleGrossPrice(clsDataSource &row, const VatRateSources &sources, double rate,
                                       Currency netUnitPrice)
{
    if (!sellsAtPriceWithVat(sources)) return std::nullopt;
    return vatInclusivePrice(netUnitPrice, rate, CurrencyRounding::of(row));
}

} // namespace

bool pricedWithVat(const clsDataSource &row)
{
    return row.ColExist(kPrezzoUnitarioIvaCompresa) && row.ColValueBool(kPrezzoUnitarioIvaCompresa);
}

bool soldAtPriceWithVat(clsDataSource &row) { return pricedWithVat(row) && sellsAtPriceWithVat(vatRateSources(row)); }

void Calculate_ImportoVendita(clsDataSource &row, const QString &quantityColumn)
{
    if (anyHeld(row, {locks::VerifyRound_ImportoFinale, locks::Refresh_PercSc_PrzUnit_DettVendita})) return;
    CalculationLock lock(row, locks::Calculate_ImportoVendita);
    if (!lock) return;
    const com::Variant quantity = row.ColValue(quantityColumn);
    if (quantity.isNullish()) return;
    const Currency price = amount(row, QStringLiteral("PrezzoUnitario"));
    const Currency list = listAmount(quantity.toDouble(), price);
    row.setColValue(kImportoListino, list);
    const double discount = number(row, kPercentualeSconto);
    row.setColValue(QStringLiteral("PrezzoUnitarioFinale"), Currency{});
    std::optional<Currency> grossPrice;
    if (pricedWithVat(row)) {
        const VatRateSources sources = vatRateSources(row);
        grossPrice = saleGrossPrice(row, sources, rowVatRate(sources), price);
    }
    if (grossPrice) {
        // Sold at a price with VAT: the gross is the quantity at that price,
        // and the final amount's split works out net amount and VAT from it,
        // by the row's rounding rule, as for a final amount typed.
        row.setColValue(QStringLiteral("ImportoFinale"), grossAmount(quantity.toDouble(), *grossPrice, discount));
        if (discount == 0) row.setColValue(kImportoListino, amount(row, kImporto));
        return;
    }
    row.setColValue(kImporto, netAmount(list, discount));
}

void Calculate_ImportoAcquisto(clsDataSource &row, const QString &quantityColumn)
{
    CalculationLock lock(row, locks::Calculate_ImportoAcquisto);
    if (!lock) return;
    Currency unitPrice = amount(row, QStringLiteral("PrezzoListino"));
    const com::Variant quantity = row.ColValue(quantityColumn);
    if (!quantity.isNullish()) {
        const Currency list = listAmount(quantity.toDouble(), unitPrice);
        row.setColValue(kImportoListino, list);
        const Currency net = netAmount(list, number(row, kPercentualeSconto));
        row.setColValue(kImporto, net);
        unitPrice = purchaseUnitPrice(net, quantity.toDouble(), unitPrice);
    }
    row.setColValue(QStringLiteral("PrezzoUnitario"), unitPrice);
}

void Calculate_IVA(clsDataSource &row, bool purchaseRow, const QString &quantityColumn)
{
    CalculationLock lock(row, locks::Calculate_IVA);
    if (!lock) return;
    const Currency net = amount(row, kImporto);
    const bool exempt = row.ColValueBool(QStringLiteral("IVAEsente"));
    Currency vat{};
    if (net != Currency{} && !exempt) {
        const CurrencyRounding rounding = CurrencyRounding::of(row);
        const VatRateSources sources = vatRateSources(row);
        const double rate = rowVatRate(sources);
        vat = rowVat(rate, net, rounding);
        // A selling row priced with VAT whose net amount came in on its own
        // (copied from the note or order it comes from) keeps the gross its
        // price gives: the VAT is what that gross leaves after the net.
        const auto grossPrice = purchaseRow || !pricedWithVat(row)
                                    ? std::nullopt
                                    : saleGrossPrice(row, sources, rate, amount(row, QStringLiteral("PrezzoUnitario")));
        if (grossPrice) {
            const Currency gross = grossAmount(number(row, quantityColumn), *grossPrice, number(row, kPercentualeSconto));
            if (const auto fromGross = vatOfGross(net, gross, rate, rounding)) vat = *fromGross;
        }
    }
    row.setColValue(QStringLiteral("ImportoIVA"), vat);
}

double CalcImportoIVA(double amountValue, clsDataSource &document)
{
    double rate = 0;
    if (const auto documentRate = rows::referencedRate(document, QStringLiteral("IVAPredefinita"))) {
        rate = *documentRate;
    } else {
        rate = defaultCodeRate(document);
    }
    const Currency vat = asCurrency(amountValue * rate / 100);
    return CurrencyRounding::of(document).toStep0001(vat).toDouble();
}

std::shared_ptr<clsDataSource> GetDefaultCodiceIVA()
{
    const auto codes = modZentoFormUtility::GetTable(com::Variant(kCodiciIva))->GetDataSource(program().connection);
    codes->SelWhereAnd(codeCriterion(*codes, defaultVatCode()));
    return codes;
}

double CalcQuantitaFromImporto(Currency amountValue, clsDataSource &row)
{
    return saleQuantityForAmount(amountValue, amount(row, QStringLiteral("PrezzoUnitario")), fractionalUnit(row));
}

double CalcQuantitaFromImportoAcquisto(Currency amountValue, clsDataSource &row)
{
    return purchaseQuantityForAmount(amountValue, amount(row, QStringLiteral("PrezzoAcquisto")), fractionalUnit(row));
}

} // namespace quorvik::modGlobal
