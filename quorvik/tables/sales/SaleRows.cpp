/*
 * Holds the rules that free and warehouse sale rows share, with SaleRowKind choosing where they
 * differ. Each edit runs as a pair: beforeSaleRowField takes the row's old quantity or amount out
 * of the article's totals, and afterSaleRowField puts the new one in before the row amounts are
 * recomputed. A new row is filled with the amount rules locked and computed once at the end.
 * Deleting a row gives its quantity and amount back, and writing one settles its position and, for
 * warehouse rows, the article's date of last sale.
 */
#include "quorvik/tables/sales/SaleRows_p.h"

#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/ChangeChain.h"
#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/modGlobal_taxes.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/RowPositions.h"
#include "quorvik/tables/common/SaleRowAmounts.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

namespace quorvik::tables {

namespace {

const QString kQuantita = QStringLiteral("QuantitàScarico");
const QString kImporto = QStringLiteral("Importo");
const QString kPrezzoUnitario = QStringLiteral("PrezzoUnitario");
const QString kPosizione = QStringLiteral("Posizione");
const QString kArrotondamento = QStringLiteral("TipoArrotondamento");
const QString kIVAEsente = QStringLiteral("IVAEsente");
const QString kRiferimento = QStringLiteral("Riferimento");
const QString kStock = QStringLiteral("Quantità");
const QString kUnloaded = QStringLiteral("QuantitàTotaleScarichi");
const QString kSales = QStringLiteral("ImportoTotaleVendite");
const QString kTipologia = QStringLiteral("Tipologia");
const QString kPrezzoVendita = QStringLiteral("PrezzoVendita");
const QString kIgnoraListini = QStringLiteral("IgnoraListiniPredefiniti");
const QString kTipoRegolaPrezzo = QStringLiteral("TipoRegolaPrezzo");

constexpr int32_t kStockedArticle = 0;

// A change of the parent link means another article. The before handler still sees the old one and
// the after handler the new, so the quantity moves from one to the other.
bool isParentLink(const clsDataSource &ds, const QString &column)
{
    return column == ds.Table()->ParentOIDColumnName();
}

bool stocked(const clsDataSource &ds) { return ds.ColValueNum(kTipologia).toLong() == kStockedArticle; }

// The article's stock and unloaded quantity, without (sign -1) or with
// (sign 1) this row's quantity.
void moveStock(clsDataSource &ds, int sign)
{
    const double quantity = ds.ColValueNum(kQuantita).toDouble();
    // Raising the quantity from 3 to 5 runs this twice: first stock +3 and unloaded -3, then stock
    // -5 and unloaded +5. Articles whose Tipologia is not 0 have no stock to move, but their
    // unloaded quantity is still counted.
    if (stocked(ds)) ds.setColValueAdd(kStock, -sign * quantity);
    ds.setColValueAdd(kUnloaded, sign * quantity);
}

void listPrice(clsDataSource &ds, SaleRowKind kind)
{
    // A free row carries its own sale price; a warehouse row looks its price up in the price
    // lists.
    if (kind == SaleRowKind::Free) modGlobal::SetRowPrice(ds, ds.ColValueNum(kPrezzoVendita).toDouble());
    else modGlobal::SetRowListPrice(ds, QStringLiteral("Vendite"));
}

void refusePriceAboveMaximum(clsDataSource &ds)
{
    const double price = ds.ColValueNum(kPrezzoUnitario).toDouble();
    const double maximum = program().options.ImportoMaxArticolo;
    // A maximum of 0 means no limit, and negative prices pass.
    if (price > 0 && maximum > 0 && price > maximum)
        ds.RaiseException(QStringLiteral("Importo Articolo superiore al massimo consentito (")
                          + QString::number(maximum) + QLatin1Char(')'));
}

// The amount rules held while a new row takes its preset values: each
// value would set off the whole chain of amounts again.
class HeldAmounts {
public:
    // The three locks last as long as the object, so the caller must end its scope before it wants
    // the amounts computed.
    explicit HeldAmounts(clsDataSource &ds)
        : m_amount(ds, modGlobal::locks::Calculate_ImportoVendita), m_vat(ds, modGlobal::locks::Calculate_IVA),
          m_final(ds, modGlobal::locks::Round_ImportoFinale)
    {
    }

private:
    modGlobal::CalculationLock m_amount;
    modGlobal::CalculationLock m_vat;
    modGlobal::CalculationLock m_final;
};

void presetValues(clsDataSource &ds, SaleRowKind kind)
{
    // A free row keeps the amount and quantity it already has; a warehouse row starts from one
    // piece.
    if (kind == SaleRowKind::Warehouse) {
        ds.setColValue(kImporto, com::Currency{});
        ds.setColValue(kQuantita, 1.0);
    }
    ds.setColValue(kRiferimento, QString());
    ds.setColValue(QStringLiteral("PercentualeSconto"), 0.0);
    ds.setColValue(kIVAEsente, false);
    if (ds.ColValueIsNull(QStringLiteral("PrezzoUnitarioFinale")))
        ds.setColValue(QStringLiteral("PrezzoUnitarioFinale"), com::Currency{});
    ds.setColValue(modGlobal::kPrezzoUnitarioIvaCompresa, false);
    if (ds.Connection()->State() == krcsCheckUpdating) {
        ds.setColValue(QStringLiteral("ImportoListino"), com::Currency{});
        ds.setColValue(QStringLiteral("ImportoFinale"), com::Currency{});
    }
    const bool checking = ds.Database()->State() == krxsCheckUpdating;
    // With the events off the document is not looked up at all. During a check update only free
    // rows still copy from it.
    const auto container = ds.Events()->DisableEvents() ? nullptr : ds.ContainerDataSource();
    const bool takesFromDocument = container && (kind == SaleRowKind::Free || !checking);
    if (takesFromDocument) {
        // The document's exemption replaces the false set above, if the document has such a
        // column.
        if (container->ColExist(kIVAEsente)) ds.setColValue(kIVAEsente, container->ColValueBool(kIVAEsente));
        ds.setColValue(kArrotondamento, int32_t(container->ColValueNum(kArrotondamento).toLong()));
    }
    // Reached with null when no document gave a rounding type.
    if (ds.ColValueIsNull(kArrotondamento)) ds.setColValue(kArrotondamento, int32_t(1));
}

} // namespace

void presetNewSaleRow(clsDataSource &ds, SaleRowKind kind, RowPositions &positions)
{
    const modGlobal::ChangeChain chain(ds);
    {
        // The inner block ends the locks before the two calls below; inside it they would find the
        // calculations held.
        HeldAmounts held(ds);
        presetValues(ds, kind);
    }
    // The amounts follow the preset values once, as the last two of them
    // compute them: the exemption the VAT, the rounding type the rest. With
    // the events off their field events would not have run either.
    if (!ds.Events()->DisableEvents()) {
        const bool warehouse = kind == SaleRowKind::Warehouse;
        saleAmountsAfterField(ds, kIVAEsente, kQuantita, warehouse);
        saleAmountsAfterField(ds, kArrotondamento, kQuantita, warehouse);
    }
    // Numbering comes last, after the row has its values and amounts.
    numberNewRow(ds, positions);
}

void beforeSaleRowField(clsDataSource &ds, const QString &column)
{
    const modGlobal::ChangeChain chain(ds);
    if (isParentLink(ds, column) || column == kQuantita) moveStock(ds, -1);
    else if (column == kImporto) modGlobal::AddToTotal(ds, kSales, -ds.ColValueNum(kImporto).toCurrency());
}

void afterSaleRowField(clsDataSource &ds, const QString &column, SaleRowKind kind)
{
    const modGlobal::ChangeChain chain(ds);
    const bool warehouse = kind == SaleRowKind::Warehouse;
    // The limit is checked first, so a refused price stops here before any total or amount below
    // is changed.
    if (warehouse && column == kPrezzoUnitario) refusePriceAboveMaximum(ds);

    const bool newRow = ds.RowAdding() || ds.RowAdded();
    // A change of rounding type brings the list price back only on a new row with an empty
    // Riferimento; on a stored row the price agreed is kept.
    if (column == kPrezzoVendita || (warehouse && column == kIgnoraListini)
        || (column == kArrotondamento && ds.ColValueStr(kRiferimento).isEmpty() && newRow))
        listPrice(ds, kind);

    // Counterpart of beforeSaleRowField with the same tests in the same order. An amount going
    // from 30 to 45 leaves the article's sales 15 higher, after -30 and +45.
    if (isParentLink(ds, column) || column == kQuantita) moveStock(ds, 1);
    else if (column == kImporto) modGlobal::AddToTotal(ds, kSales, ds.ColValueNum(kImporto).toCurrency());

    saleAmountsAfterField(ds, column, kQuantita, warehouse);
    if (column == kTipoRegolaPrezzo) modGlobal::ApplyRegoleFascePrezzo(ds);
}

QStringList saleRowHeardColumns(const clsTable &table)
{
    // Every name beforeSaleRowField, afterSaleRowField and
    // saleAmountsAfterField compare a column with.
    return {table.ParentOIDColumnName(),
            kQuantita,
            kImporto,
            kPrezzoUnitario,
            kPrezzoVendita,
            kIgnoraListini,
            kArrotondamento,
            kTipoRegolaPrezzo,
            kIVAEsente,
            QStringLiteral("PercentualeSconto"),
            QStringLiteral("ImportoIVA"),
            QStringLiteral("ImportoFinale"),
            QStringLiteral("PrezzoUnitarioFinale"),
            modGlobal::kPrezzoUnitarioIvaCompresa};
}

void takeBackSaleRow(clsDataSource &ds)
{
    const modGlobal::ChangeChain chain(ds);
    const double quantity = ds.ColValueNum(kQuantita).toDouble();
    // A row without quantity has moved no stock, so nothing is given back and no write is made.
    if (quantity == 0) return;
    if (stocked(ds)) ds.setColValueAdd(kStock, quantity);
    ds.setColValueSub(kUnloaded, quantity);
    modGlobal::AddToTotal(ds, kSales, -ds.ColValueNum(kImporto).toCurrency());
    // The corrections above are only values in the row until this call writes them.
    ds.UpdateRow();
}

void beforeWritingSaleRow(clsDataSource &ds, SaleRowKind kind, RowPositions &positions)
{
    const modGlobal::ChangeChain chain(ds);
    // The position must be a number before the numbering rule sees the row, so null becomes 0.
    if (ds.ColValueIsNull(kPosizione)) ds.setColValue(kPosizione, int32_t(0));
    rowAboutToBeWritten(ds, positions);
    // Only a new warehouse row with a positive quantity counts as a sale; returns and later edits
    // leave the date of last sale alone.
    if (kind != SaleRowKind::Warehouse || !ds.RowAdding() || ds.ColValueNum(kQuantita).toDouble() <= 0) return;
    const auto document = ds.ContainerDataSource();
    if (!document || document->ColValueIsNull(QStringLiteral("Data"))) return;
    const double saleDay = document->ColValue(QStringLiteral("Data")).toDate().serial;
    com::Variant last;
    try {
        last = ds.ColValue(QStringLiteral("DataUltimaVendita"));
    } catch (const com::ComError &) {
        // The article's part of the row is gone when another workstation
        // deleted the article: say so rather than the reading error.
        const com::Variant article = ds.ParentRowOID(QStringLiteral("Articoli"));
        // The clear message is raised only if the article is really missing from its table; for
        // other causes the first error goes on unchanged.
        if (!article.isNullish()
            && ds.GetDataSource(QStringLiteral("Articoli"), oqoSimple, false, QStringLiteral("OID=") + article.toString())
                   ->DataEmpty())
            ds.RaiseException(QStringLiteral("L'articolo di questa riga non risulta più in archivio (eliminato da "
                                             "un'altra postazione?): la riga non può essere registrata."));
        throw;
    }
    // A null date counts as 0, so a first sale sets it. A document dated earlier than the last
    // sale, or on the same day, changes nothing.
    if (saleDay > (last.isNullish() ? 0 : last.toDate().serial))
        ds.setColValue(QStringLiteral("DataUltimaVendita"), document->ColValue(QStringLiteral("Data")));
}

void afterSaleRowReference(clsDataSource &ds, const QString &reference, SaleRowKind kind)
{
    const modGlobal::ChangeChain chain(ds);
    if (kind == SaleRowKind::Warehouse && (reference == u"ListiniPersonalizzati" || reference == u"Settore")) {
        // These two references can change which list price applies, so the price is looked up
        // again.
        listPrice(ds, kind);
    } else if (reference == u"IVA" && !ds.ColValueBool(kIVAEsente)
               && (kind == SaleRowKind::Free || !ds.ColValueIsNull(kImporto))) {
        // Exempt rows are skipped, and so are warehouse rows whose amount is still null, as there
        // is nothing to tax yet.
        modGlobal::Calculate_IVA(ds, false, kQuantita);
    }
}

QStringList saleRowHeardReferences()
{
    // Every name afterSaleRowReference compares a reference with.
    return {QStringLiteral("ListiniPersonalizzati"), QStringLiteral("Settore"), QStringLiteral("IVA")};
}

void selectSaleRows(clsDataSource &ds, const QString &tableName)
{
    // A grouped selection is left as it is, since the extra date field and the sort by single rows
    // would not fit its groups.
    if (!ds.SelGroupBy().isEmpty()) return;
    modGlobal::AddContainerDateField(ds);
    // OID comes last to give rows with the same reference and position a fixed order. The table
    // name keeps the columns apart from columns of the same name in joined tables.
    ds.setSelOrderBy(tableName + QStringLiteral(".Riferimento,") + tableName + QStringLiteral(".Posizione,") + tableName
                     + QStringLiteral(".OID"));
}

} // namespace quorvik::tables
