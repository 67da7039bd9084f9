#include "quorvik/documents/flows/modGlobal_prices.h"

#include "quorvik/documents/arith/modGlobal_prices.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/ChangeChain.h"
#include "quorvik/documents/flows/SupplierRowsStatement.h"
#include "quorvik/documents/flows/keyText_p.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/rowValues_p.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include <algorithm>
#include <array>

namespace quorvik::modGlobal {

namespace {

using rows::amount;
using rows::number;

const QString kPercentualeRicarico = QStringLiteral("PercentualeRicarico");
const QString kListino = QStringLiteral("Listino");
const QString kPrezzoVendita = QStringLiteral("PrezzoVendita");
const QString kDefaultMarkup = QStringLiteral("PercentualeRicaricoPredefinito");
const QString kBaseList = QStringLiteral("< BASE >");

ArticleCosts costsOf(const clsDataSource &article)
{
    return ArticleCosts{amount(article, QStringLiteral("PrezzoAcquistoMedio")),
                        amount(article, QStringLiteral("PrezzoAcquisto")), amount(article, kPrezzoVendita),
                        amount(article, QStringLiteral("CostoOneriUnitario")),
                        amount(article, QStringLiteral("ImportoTasseUnitario"))};
}

double vatRateOf(clsDataSource &article) { return rows::referencedRate(article, QStringLiteral("IVA")).value_or(0); }

// The rate of the CodiciIva row of that OID, 0 when none has it.
double vatRateByOID(const com::Variant &oid)
{
    const auto codes = modZentoFormUtility::GetTable(com::Variant(QStringLiteral("CodiciIva")))
                           ->GetDataSource(program().connection, oqoSimple);
    return codes->FindRowOID(oid, true) ? number(*codes, QStringLiteral("Percentuale")) : 0;
}

CurrencyRounding programRounding() { return CurrencyRounding::of(*program().database); }

// The markup of `sector` for the list `listOID` (its ListiniPredefiniti
// row), else the list's default markup.
double sectorMarkupForList(clsDataSource &sector, const com::Variant &listOID, clsDataSource &list)
{
    const auto sectorLists = sector.GetReference(QStringLiteral("ListiniPredefiniti"));
    if (sectorLists->FindRow(sectorLists->ColRefQueryString(kListino, false, listOID)))
        return number(*sectorLists, kPercentualeRicarico);
    return number(list, kDefaultMarkup);
}

} // namespace

double CalcPrezzoVenditaFromRicarico(clsDataSource &article, double markupPercent)
{
    return sellingPriceFromMarkup(costsOf(article), markupPercent).toDouble();
}

double CalcCostoFromPrezzoVendita(clsDataSource &article, double markupPercent)
{
    return costFromSellingPrice(costsOf(article), markupPercent).toDouble();
}

double CalcPrezzoFromFinale(clsDataSource &article)
{
    const Currency gross = amount(article, QStringLiteral("PrezzoFinale"));
    if (gross == Currency{}) return 0;
    return netFromGross(gross, vatRateOf(article), CurrencyRounding::of(article)).toDouble();
}

double CalcPrezzoIvato(clsDataSource &article, double netPrice)
{
    Currency price = asCurrency(netPrice);
    if (price == Currency{}) price = amount(article, kPrezzoVendita);
    if (price == Currency{}) return 0;
    return grossFromNet(price, vatRateOf(article), CurrencyRounding::of(article)).toDouble();
}

double RemoveIVA(Currency gross, const com::Variant &vatCodeOID, bool rounded)
{
    if (gross == Currency{}) return 0;
    return removeVat(gross, vatRateByOID(vatCodeOID), rounded, programRounding()).toDouble();
}

double AddIVA(Currency net, const com::Variant &vatCodeOID, bool rounded)
{
    if (net == Currency{}) return 0;
    return addVat(net, vatRateByOID(vatCodeOID), rounded, programRounding()).toDouble();
}

void SetRicaricoListinoPersonalizzato(clsDataSource &row)
{
    const int16_t method = row.ColValueNum(QStringLiteral("TipoCalcolo")).toInteger();
    if ((method != 0 && method != 1) || row.ReferenceEmpty(kListino)) return;
    const auto list = row.GetReference(kListino);
    if (method == 0) {
        row.setColValue(kPercentualeRicarico, number(*list, kDefaultMarkup));
        return;
    }
    const auto article = row.ContainerDataSource();
    if (!article || article->RowInvalid() || article->ReferenceEmpty(QStringLiteral("Settore"))) return;
    const auto sector = article->GetReference(QStringLiteral("Settore"));
    row.setColValue(kPercentualeRicarico, sectorMarkupForList(*sector, list->RowOID(), *list));
}

namespace {

// What of the article a list price is made of, besides the row's lists,
// the sector and the document: one road of listPriceOf reads none of the
// article's prices, one its selling price, the sector's markup its costs.
enum class PriceInputs { None, SellingPrice, Costs };

// Whether the document's list is the base list. Every row of a document
// asks it, and no row's write touches the lists: an answer read for an
// earlier row serves while nothing may have written the lists' table.
bool isBaseList(clsDataSource &document, const com::Variant &listOID)
{
    const auto read = [&] { return document.GetReference(kListino)->ColValueStr(QStringLiteral("Descrizione")) == kBaseList; };
    const auto definition = document.ColReference(com::Variant(kListino));
    const auto cn = document.Connection();
    if (!definition || !cn) return read();
    const auto lists = definition->ReferencedTable();
    const QString key =
        (KeyText(QLatin1StringView("baselist")) << quintptr(cn.get()) << lists->Name() << listOID).take();
    const auto kept = ChangeChain::lastingRead(*cn, *lists, key, [&]() -> std::optional<double> { return read() ? 1 : 0; });
    return kept && *kept != 0;
}

// The price of the row's article in the list, as GetPrezzoListino gives it.
double listPriceOf(clsDataSource &row, clsDataSource &document, const com::Variant &listOID, PriceInputs &inputs)
{
    inputs = PriceInputs::None;
    const QString customisedLists = QStringLiteral("ListiniPersonalizzati");
    const auto definition = row.ColReference(com::Variant(customisedLists));
    // Where no article has a customised list row, none is looked for.
    if (!definition || supplierRows::linksAtAll(row, *definition) != false) {
        const auto customised = row.GetReference(customisedLists);
        if (customised->FindRow(customised->ColRefQueryString(kListino, false, listOID)))
            return number(*customised, kPrezzoVendita);
    }
    inputs = PriceInputs::SellingPrice;
    if (row.ColValueBool(QStringLiteral("IgnoraListiniPredefiniti"))) return number(row, kPrezzoVendita);

    if (isBaseList(document, listOID)) return number(row, kPrezzoVendita);
    inputs = PriceInputs::None;
    if (row.ReferenceEmpty(QStringLiteral("Settore"))) return 0;
    const auto sector = row.GetReference(QStringLiteral("Settore"));
    if (sector->DataEmpty()) return 0;
    inputs = PriceInputs::Costs;
    return CalcPrezzoVenditaFromRicarico(row, sectorMarkupForList(*sector, listOID, *document.GetReference(kListino)));
}

// What the road of a list price is chosen by: the row and its document, the
// list, the article, whether it ignores the lists, its sector.
QString listPriceRoadKey(clsDataSource &row, clsDataSource &document, const com::Variant &listOID)
{
    KeyText key(QLatin1StringView("price"));
    key << quintptr(&row) << quintptr(&document) << listOID << row.ColValue(row.Table()->ParentOIDColumnName())
        << QLatin1StringView(row.ColValueBool(QStringLiteral("IgnoraListiniPredefiniti")) ? "1" : "0");
    if (row.ReferenceEmpty(QStringLiteral("Settore"))) key << QLatin1StringView();
    else key << row.ColReferenceOID(QStringLiteral("Settore"));
    return key.take();
}

// The article's prices the roads read, the selling price first; a road
// reads the first of them: none, the selling price or all.
// Kept texts: a column is found by the very text it was read by before,
// and every ask of a price reads them.
const QString kArticlePrices[] = {kPrezzoVendita, QStringLiteral("PrezzoAcquistoMedio"),
                                  QStringLiteral("PrezzoAcquisto"), QStringLiteral("CostoOneriUnitario"),
                                  QStringLiteral("ImportoTasseUnitario")};

int pricesRead(PriceInputs inputs)
{
    return inputs == PriceInputs::None ? 0 : inputs == PriceInputs::SellingPrice ? 1 : int(std::size(kArticlePrices));
}

/// The first prices of kArticlePrices as a row holds them (scaled), read in that order.
struct ArticlePrices {
    std::array<int64_t, std::size(kArticlePrices)> scaled{};
    int count = 0;
};

ArticlePrices articlePrices(const clsDataSource &row, int count)
{
    ArticlePrices prices;
    for (; prices.count < count; ++prices.count)
        prices.scaled[size_t(prices.count)] = amount(row, kArticlePrices[prices.count]).scaled;
    return prices;
}

// The road's key and the prices that road reads.
QString listPriceKey(const QString &roadKey, PriceInputs inputs, const ArticlePrices &prices)
{
    KeyText key(roadKey, 24 + 20 * qsizetype(std::size(kArticlePrices)));
    key << int(inputs);
    const int read = std::min(pricesRead(inputs), prices.count);
    if (read == 0) key << QLatin1StringView();
    for (int i = 0; i < read; ++i) key << prices.scaled[size_t(i)];
    return key.take();
}

// GetPrezzoListino, with the road the price took.
double listPriceThroughChain(clsDataSource &row, const QString &documentTable, PriceInputs &inputs)
{
    inputs = PriceInputs::None;
    const auto document = row.GetContainer(com::Variant(documentTable));
    if (!document || document->DataEmpty() || document->ReferenceEmpty(kListino)) return 0;
    const com::Variant listOID = document->ColReferenceOID(kListino);
    const auto price = [&] { return listPriceOf(row, *document, listOID, inputs); };
    if (!ChangeChain::open() || row.Table()->ParentTableName() != u"Articoli") return price();
    // The road is kept, then the price under the prices that road reads: a
    // price kept already costs the reads of its own road only. A price
    // worked out anew is kept under the prices as they were before it.
    const QString roadKey = listPriceRoadKey(row, *document, listOID);
    ArticlePrices prices;
    double computed = 0;
    bool fresh = false;
    inputs = PriceInputs(int(ChangeChain::value(roadKey, [&] {
        prices = articlePrices(row, int(std::size(kArticlePrices)));
        computed = price();
        fresh = true;
        return double(int(inputs));
    })));
    if (fresh) return ChangeChain::value(listPriceKey(roadKey, inputs, prices), [&] { return computed; });
    return ChangeChain::value(listPriceKey(roadKey, inputs, articlePrices(row, pricesRead(inputs))), price);
}

} // namespace

double GetPrezzoListino(clsDataSource &row, const QString &documentTable, bool *articlesOwnPrice)
{
    PriceInputs inputs = PriceInputs::None;
    const double price = listPriceThroughChain(row, documentTable, inputs);
    if (articlesOwnPrice) *articlesOwnPrice = inputs == PriceInputs::SellingPrice;
    return price;
}

void SetRowPrice(clsDataSource &row, const com::Variant &price, const bool *withVat)
{
    const CalculationLock lock(row, locks::Set_PrezzoUnitario);
    if (withVat && row.ColExist(kPrezzoUnitarioIvaCompresa) && row.ColValueBool(kPrezzoUnitarioIvaCompresa) != *withVat)
        row.setColValue(kPrezzoUnitarioIvaCompresa, *withVat);
    row.setColValue(QStringLiteral("PrezzoUnitario"), price);
}

void SetRowListPrice(clsDataSource &row, const QString &documentTable)
{
    bool articlesOwnPrice = false;
    const double price = GetPrezzoListino(row, documentTable, &articlesOwnPrice);
    // The article's own price, typed with its VAT: the row sells at its
    // final price. A list's price, or a cost's markup, is a net price.
    const bool withVat = articlesOwnPrice && row.ColValueBool(QStringLiteral("PrezzoIvaCompresa"));
    SetRowPrice(row, price, &withVat);
}

} // namespace quorvik::modGlobal
