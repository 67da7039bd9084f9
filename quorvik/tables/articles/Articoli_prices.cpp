// The price rules of an article: every change of a price, cost, markup, VAT
// code, sector, tax or supplier row brings the derived values back in
// line. A write raises the field event again, so each derived write is
// guarded by a difference test or a condition and the chain ends.
//
// Of the selling price and the final price, the one the shopkeeper typed is
// kept as typed and PrezzoIvaCompresa says which it was: the final price, the
// markup and the cost are worked from it under the locks below, and what is
// worked from a price is never worked back into it (a final price rounded to
// the cent, or a cost rounded to four decimals, would give back a price a
// few ten-thousandths away from the one typed).

#include "quorvik/tables/articles/Articoli.h"

#include "quorvik/documents/arith/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/ChangeChain.h"
#include "quorvik/documents/flows/SupplierRowsStatement.h"
#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/documents/flows/modGlobal_taxes.h"
#include "quorvik/tables/articles/Listini.h"
#include "quorvik/tables/articles/StockRules.h"
#include "quorvik/tables/articles/SupplierFigures.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "os/modOSWinUtil.h"
#include "table/clsTable.h"

#include "com/Runtime.h"

#include <QDir>

#include <optional>

namespace quorvik {

namespace {

using com::Currency;

const QString kCodice = QStringLiteral("Codice");
const QString kFile = QStringLiteral("File");
const QString kFileAnteprima = QStringLiteral("FileAnteprima");
const QString kPrezzoVendita = QStringLiteral("PrezzoVendita");
const QString kPrezzoFinale = QStringLiteral("PrezzoFinale");
const QString kPrezzoIvaCompresa = QStringLiteral("PrezzoIvaCompresa");
const QString kPrezzoVenditaListino = QStringLiteral("PrezzoVenditaListino");
const QString kPrezzoFinaleListino = QStringLiteral("PrezzoFinaleListino");
const QString kPrezzoAcquisto = QStringLiteral("PrezzoAcquisto");
const QString kPrezzoAcquistoMedio = QStringLiteral("PrezzoAcquistoMedio");
const QString kPercentualeRicarico = QStringLiteral("PercentualeRicarico");
const QString kCostoOneriUnitario = QStringLiteral("CostoOneriUnitario");
const QString kImportoTasseUnitario = QStringLiteral("ImportoTasseUnitario");
const QString kVariazione = QStringLiteral("VariazionePrezzoVendita");
const QString kQuantita = QStringLiteral("Quantità");
const QString kListiniPersonalizzati = QStringLiteral("ListiniPersonalizzati");
const QString kDatiFornitori = QStringLiteral("DatiFornitori");
const QString kTasseArticolo = QStringLiteral("TasseArticolo");
const QString kSettore = QStringLiteral("Settore");
const QString kIVA = QStringLiteral("IVA");

// Held while the final price is worked from the selling price: the final
// price's own rule gives no price back.
const QString kFinalFromPrice = QStringLiteral("Articoli.PrezzoFinaleDaPrezzo");
// Held while the selling price is worked from a final price typed: the
// price's rules leave the final price as typed.
const QString kPriceFromFinal = QStringLiteral("Articoli.PrezzoDaPrezzoFinale");
// Held while the price's markup and cost are worked from it: the cost and
// the markup give no price back.
const QString kWorkedFromPrice = QStringLiteral("Articoli.DaPrezzo");
// Held while a rule writes the selling price from the cost or the list
// price: no price was typed, and which one was stays as it was.
const QString kPriceByRule = QStringLiteral("Articoli.PrezzoDaRegola");

double number(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toDouble(); }
Currency amount(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toCurrency(); }

// Writes the value unless the column holds it already.
void writeIfDifferent(clsDataSource &ds, const QString &column, const com::Variant &value)
{
    if (!ds.ColValueIsSame(column, value)) ds.setColValue(column, value);
}

// ---- file patterns

// The article's files live in a folder named after its code and begin with
// the code; the previews carry "_s_" after it.
void setFilePattern(clsDataSource &ds, const QString &column, const QString &suffix)
{
    const QString code = ds.ColValueStr(kCodice);
    if (code.isEmpty() || ds.RowCanceling()) return;
    const QString folder = modOSWinUtil::RemoveInvalidFileChars(code);
    const QString pattern = folder + QDir::separator() + folder + suffix;
    if (!ds.ColValueIsSame(column, pattern)) tables::writeFilePattern(ds, column, pattern);
}
void setImagesPattern(clsDataSource &ds) { setFilePattern(ds, kFile, QStringLiteral("_*.*")); }
void setPreviewsPattern(clsDataSource &ds) { setFilePattern(ds, kFileAnteprima, QStringLiteral("_s_*.*")); }

// ---- selling price, final price and markup

void updateFinalPrice(clsDataSource &ds)
{
    if (ds.LockFunctionStarted(kPriceFromFinal)) return;
    const modGlobal::CalculationLock lock(ds, kFinalFromPrice);
    writeIfDifferent(ds, kPrezzoFinale, com::Variant(modGlobal::CalcPrezzoIvato(ds, 0)).toCurrency());
}

// The markup the price implies, unless the stored markup already yields
// the stored price.
void markupFromPrice(clsDataSource &ds)
{
    if (ds.ColValueIsNull(kPrezzoAcquistoMedio) || ds.ColValueIsNull(kPrezzoVendita)) return;
    const Currency priceWithoutCharges =
        amount(ds, kPrezzoVendita) - amount(ds, kCostoOneriUnitario) - amount(ds, kImportoTasseUnitario);
    const double implied = modGlobal::CalcPercentualeRicarico(amount(ds, kPrezzoAcquistoMedio), priceWithoutCharges);
    if (ds.ColValueIsSame(kPercentualeRicarico, implied)) return;
    const double markup = number(ds, kPercentualeRicarico);
    const Currency priceOfMarkup = com::Variant(modGlobal::CalcPrezzoVenditaFromRicarico(ds, markup)).toCurrency();
    if (ds.ColValueIsSame(kPrezzoVendita, priceOfMarkup)) return;
    ds.setColValue(kPercentualeRicarico, vb::Round(com::Variant(implied), com::Variant(int16_t(4))));
}

// A selling price above the list price raises it, when the article has one.
void raiseListPriceToPrice(clsDataSource &ds)
{
    const double price = number(ds, kPrezzoVendita);
    if (price > number(ds, kPrezzoVenditaListino)
        && (number(ds, kPrezzoVenditaListino) != 0 || number(ds, kPrezzoFinaleListino) != 0))
        ds.setColValue(kPrezzoVenditaListino, ds.ColValueNum(kPrezzoVendita));
}

// A list price below the selling price lowers it; the list's final price
// follows the list price (or the selling price when the list price is 0).
void followListPrice(clsDataSource &ds)
{
    const double list = number(ds, kPrezzoVenditaListino);
    if (number(ds, kPrezzoVendita) > list && list != 0) {
        const modGlobal::CalculationLock byRule(ds, kPriceByRule);
        ds.setColValue(kPrezzoVendita, ds.ColValueNum(kPrezzoVenditaListino));
    }
    writeIfDifferent(ds, kPrezzoFinaleListino, modGlobal::CalcPrezzoIvato(ds, list));
}

// Without a purchase price, the markup and the selling price give the cost;
// whether they gave one. The cost (and the average it makes) gives no price
// back: the price and the markup stay as they are.
bool costFromPriceAndMarkup(clsDataSource &ds)
{
    const double markup = number(ds, kPercentualeRicarico);
    if (number(ds, kPrezzoAcquisto) != 0 || markup == 0) return false;
    const com::Variant cost(modGlobal::CalcCostoFromPrezzoVendita(ds, markup));
    if (ds.ColValueIsSame(kPrezzoAcquisto, cost)) return false;
    const modGlobal::CalculationLock lock(ds, kWorkedFromPrice);
    ds.setColValue(kPrezzoAcquisto, cost);
    return true;
}

// A final price typed: the price it stands for, unless the final price was
// worked from the price itself.
void priceFromFinalPrice(clsDataSource &ds)
{
    if (ds.LockFunctionStarted(kFinalFromPrice)) return;
    writeIfDifferent(ds, kPrezzoIvaCompresa, true);
    const modGlobal::CalculationLock lock(ds, kPriceFromFinal);
    const Currency net = com::Variant(modGlobal::CalcPrezzoFromFinale(ds)).toCurrency();
    if (amount(ds, kPrezzoVendita) != net) ds.setColValue(kPrezzoVendita, net);
}

// A new cost or markup: in fixed-price mode (or with a markup of 1% or
// less) the markup follows the price, otherwise the price follows the cost.
void followCostOrMarkup(clsDataSource &ds)
{
    const int16_t mode = ds.ColValueNum(kVariazione).toInteger();
    const double markup = number(ds, kPercentualeRicarico);
    if (mode == spmPrezzoVenditaFisso || markup <= 1) {
        markupFromPrice(ds);
        return;
    }
    if (number(ds, kPrezzoAcquistoMedio) == 0 && number(ds, kCostoOneriUnitario) == 0
        && number(ds, kImportoTasseUnitario) == 0)
        return;
    if (mode != spmAcquistoMedioPiuRicarico || ds.LockFunctionStarted(kWorkedFromPrice)) return;
    const Currency price = com::Variant(modGlobal::CalcPrezzoVenditaFromRicarico(ds, markup)).toCurrency();
    const modGlobal::CalculationLock byRule(ds, kPriceByRule);
    writeIfDifferent(ds, kPrezzoVendita, price);
}

// The price the customised list rows start from: the selling price of an
// article without an average cost, else its full cost.
com::Variant referencePrice(const clsDataSource &ds)
{
    if (number(ds, kPrezzoAcquistoMedio) == 0) return ds.ColValueNum(kPrezzoVendita);
    return com::Variant(amount(ds, kPrezzoAcquistoMedio) + amount(ds, kCostoOneriUnitario)
                        + amount(ds, kImportoTasseUnitario));
}

// Each row of `lists`, changed by `change` and written with its rules.
template <class Change>
void writeEachRow(clsDataSource &lists, Change &&change)
{
    for (bool more = lists.RowFirst(); more; more = lists.RowNext()) {
        change(lists);
        lists.UpdateRow();
    }
}

template <class Change>
void forEachCustomisedList(clsDataSource &ds, Change &&change)
{
    writeEachRow(*ds.GetReference(kListiniPersonalizzati), std::forward<Change>(change));
}

// The customised list rows of the article; null where the stored article
// has none linked, which a statement tells for less than the rows' read.
// One change of a purchase row moves the selling price twice (the price,
// then the price its final price gives back): the second refresh takes what
// the first read while nothing may have written since. Kept only on the
// article's own data source: an heir reads them through its parent, which
// may change.
std::shared_ptr<clsDataSource> customisedLists(clsDataSource &ds)
{
    const auto read = [&] { return ds.GetReference(kListiniPersonalizzati); };
    const auto cn = ds.Connection();
    const auto reference = ds.ColReference(com::Variant(kListiniPersonalizzati));
    if (!cn || !reference || reference->ContainerObjectName() != ds.Table()->ObjectName() || ds.RowInvalid()
        || ds.RowAdding())
        return read();
    const QString key = QStringLiteral("lists|") + QString::number(quintptr(&ds)) + QLatin1Char('|')
        + ds.RowOID().toString();
    auto lists = modGlobal::ChangeChain::readDataSource(*cn, key, [&]() -> std::shared_ptr<clsDataSource> {
        if (modGlobal::supplierRows::anyLinked(ds, *reference) == false) return nullptr;
        return read();
    });
    if (!lists || lists->ContainerDataSource().get() == &ds) return lists;
    return read();
}

void refreshListReferencePrices(clsDataSource &ds)
{
    const com::Variant price = referencePrice(ds);
    if (const auto lists = customisedLists(ds))
        writeEachRow(*lists, [&](clsDataSource &list) { writeIfDifferent(list, QStringLiteral("PrezzoRiferimento"), price); });
}

// ---- quantities, average cost, verification

// Without an average, or without stock to weigh it, the purchase price is
// the average.
void averageFromPurchasePrice(clsDataSource &ds)
{
    if (ds.ColValueIsNull(kPrezzoAcquisto)) return;
    if (number(ds, kPrezzoAcquistoMedio) == 0 || number(ds, kQuantita) <= 0)
        writeIfDifferent(ds, kPrezzoAcquistoMedio, ds.ColValue(kPrezzoAcquisto));
}

bool isOneOf(const QString &column, std::initializer_list<const QString *> names)
{
    for (const QString *name : names)
        if (column == *name) return true;
    return false;
}

// ---- references

// A new VAT code recomputes the final price and goes to the customised
// list rows.
void followVatCode(clsDataSource &ds, const std::shared_ptr<clsDataSource> &vatCode)
{
    if (number(ds, kPrezzoVendita) != 0) updateFinalPrice(ds);
    if (!vatCode) return;
    const com::Variant oid = vatCode->RowOID();
    forEachCustomisedList(ds, [&](clsDataSource &list) { list.SetReference(kIVA, oid); });
}

// A new sector gives its default VAT code and list markups.
void followSector(clsDataSource &ds, const std::shared_ptr<clsDataSource> &sector)
{
    if (!sector) return;
    ds.SetReference(kIVA, sector->ColReferenceOID(QStringLiteral("IVAPredefinita")));
    forEachCustomisedList(ds, [](clsDataSource &list) { modGlobal::SetRicaricoListinoPersonalizzato(list); });
}

// The lowest selling price of the suppliers whose list counts lowers the
// article's list price.
void listPriceFromSuppliers(clsDataSource &ds, const std::shared_ptr<clsDataSource> &supplierRow)
{
    if (supplierRow) {
        // The row's own price first: the supplier's flag is a read of its own.
        if (supplierRow->ColValueIsNull(kPrezzoVendita)
            || !supplierRow->ColValueBool(QStringLiteral("Fornitore.ConsideraListino")))
            return;
        if (ds.ColValueIsNull(kPrezzoVenditaListino) || number(ds, kPrezzoVenditaListino) > number(*supplierRow, kPrezzoVendita))
            ds.setColValue(kPrezzoVenditaListino, supplierRow->ColValueNum(kPrezzoVendita));
        return;
    }
    const auto rows = ds.GetReference(kDatiFornitori);
    rows->SelWhereAnd(QStringLiteral("Fornitore.ConsideraListino"));
    rows->SelWhereAnd(rows->ColQueryString(kPrezzoVendita, true, com::Variant::null(), omcMatchNotEqual));
    rows->setSelOrderBy(kPrezzoVendita);
    if (!rows->RowFirst()) return;
    if (number(ds, kPrezzoVenditaListino) > number(*rows, kPrezzoVendita))
        ds.setColValue(kPrezzoVenditaListino, rows->ColValueNum(kPrezzoVendita));
}

// What the habitual suppliers and the others have, or will have, in stock.
// A supplier row being deleted (`leaving`, its OID) is counted no more: the
// count runs before the deletion and nothing counts after it. The flag of
// the written row's supplier comes with the sums when the row stands stored
// as it is; otherwise it is read from the row.
void supplierQuantities(clsDataSource &ds, const std::shared_ptr<clsDataSource> &supplierRow,
                        const com::Variant &leaving = com::Variant())
{
    const bool stored = supplierRow && !supplierRow->RowInvalid() && !supplierRow->RowChanging();
    const articles::SupplierFigures figures =
        articles::supplierFigures(ds, stored ? supplierRow->RowOID() : com::Variant(), leaving);
    const bool habitual = !supplierRow
        || (figures.writtenHabitual ? *figures.writtenHabitual
                                    : supplierRow->ColValueBool(QStringLiteral("Fornitore.FornitoreAbituale")));
    if (habitual) {
        ds.setColValue(QStringLiteral("QuantitàFornitore"), figures.habitual);
        ds.setColValue(QStringLiteral("QuantitàSedeFornitore"), figures.habitualAtSite);
        ds.setColValue(QStringLiteral("QuantitàArriviFornitore"), figures.habitualArriving);
    }
    if (!figures.anyOther) return;
    ds.setColValue(QStringLiteral("QuantitàAltriFornitori"), figures.othersArriving + figures.others);
}

} // namespace

void Articoli::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kFileAnteprima) setPreviewsPattern(ds);
    else if (column == kFile) setImagesPattern(ds);
    else if (column == kCodice) {
        setImagesPattern(ds);
        setPreviewsPattern(ds);
    }
    const bool price = column == kPrezzoVendita;
    // The price's markup, final price and cost are worked from it while the
    // lock stands.
    std::optional<modGlobal::CalculationLock> fromPrice;
    if (price) {
        // A price written by hand (or by another program), not by the rules
        // from the final price, the cost or the list price: the net one is
        // the price typed.
        if (!modGlobal::anyHeld(ds, {kPriceFromFinal, kPriceByRule})) writeIfDifferent(ds, kPrezzoIvaCompresa, false);
        fromPrice.emplace(ds, kWorkedFromPrice);
        markupFromPrice(ds);
        updateFinalPrice(ds);
        raiseListPriceToPrice(ds);
    }
    if (column == kPrezzoVenditaListino) followListPrice(ds);
    bool costFromPrice = false;
    if (column == kPercentualeRicarico || price) costFromPrice = costFromPriceAndMarkup(ds);
    if (column == kPrezzoFinale) priceFromFinalPrice(ds);
    // A cost just worked from the price and the markup moves neither.
    if (!costFromPrice
        && isOneOf(column, {&kCostoOneriUnitario, &kPrezzoAcquistoMedio, &kImportoTasseUnitario, &kPercentualeRicarico}))
        followCostOrMarkup(ds);
    if (column == kPrezzoVendita) refreshListReferencePrices(ds);
    if (articles::movesFinalQuantity(column)) articles::updateFinalQuantity(ds);
    if (column == kPrezzoAcquisto) averageFromPurchasePrice(ds);
    if (column == QStringLiteral("Stato")) ds.setColValue(QStringLiteral("DataUltimaVerifica"), vb::Now());
}

std::optional<QStringList> Articoli::HeardColumns(const clsTable &) const
{
    // Every name OnBeforeUpdateField (in Articoli_defaults.cpp) and
    // OnUpdateField compare a column with.
    return QStringList{kFileAnteprima,
                       kFile,
                       kCodice,
                       kPrezzoVendita,
                       kPrezzoVenditaListino,
                       kPercentualeRicarico,
                       kPrezzoFinale,
                       kCostoOneriUnitario,
                       kPrezzoAcquistoMedio,
                       kImportoTasseUnitario,
                       kPrezzoAcquisto,
                       QStringLiteral("Stato")}
           + articles::finalQuantityInputs();
}

void Articoli::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                 bool &, bool &)
{
    if (reference == kIVA) followVatCode(ds, referenced);
    if (reference == kSettore) followSector(ds, referenced);
    if (reference == kTasseArticolo || reference == kSettore) modGlobal::CalcImportoTasseUnitario(ds);
    if (reference == kDatiFornitori) {
        listPriceFromSuppliers(ds, referenced);
        supplierQuantities(ds, referenced);
    }
}

void Articoli::OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                       QString &reference, bool &deleting, bool &)
{
    if (!deleting) return;
    if (reference == kTasseArticolo && referenced) modGlobal::CalcImportoTasseUnitario(ds, referenced->RowOID());
    if (reference == kDatiFornitori) supplierQuantities(ds, nullptr, referenced ? referenced->RowOID() : com::Variant());
}

void Articoli::OnNewReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &listRow, QString &reference)
{
    if (reference != kListiniPersonalizzati || !listRow) return;
    listRow->SetReference(kIVA, ds.ColReferenceOID(kIVA));
    listRow->setColValue(QStringLiteral("PrezzoRiferimento"), referencePrice(ds));
    listRow->setColValue(QStringLiteral("TipoCalcolo"), 1);
}

void Articoli::OnSelectReference(clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &reference)
{
    if (reference == QStringLiteral("Listino") && referenced) leaveOutBasePriceList(*referenced);
}

} // namespace quorvik
