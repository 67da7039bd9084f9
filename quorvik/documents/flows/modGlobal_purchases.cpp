#include "quorvik/documents/flows/modGlobal_purchases.h"

#include "quorvik/documents/arith/modGlobal_purchases.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/ChangeChain.h"
#include "quorvik/documents/flows/rowValues_p.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

namespace quorvik::modGlobal {

namespace {

using rows::amount;
using rows::number;

const QString kFornitore = QStringLiteral("Fornitore");
const QString kDatiFornitori = QStringLiteral("DatiFornitori");
const QString kPrezzoAcquisto = QStringLiteral("PrezzoAcquisto");

/// The OID of the supplier of the row's document; Null without document or supplier.
com::Variant documentSupplier(clsDataSource &row, const QString &documentTable)
{
    const auto document = row.GetContainer(com::Variant(documentTable));
    if (!document || document->RowInvalid() || document->ReferenceEmpty(kFornitore)) return com::Variant::null();
    return document->ColReferenceOID(kFornitore);
}

/// Under which a change chain keeps the supplier row found for a purchase
/// row: the row, its article and the supplier.
QString keptRowKey(clsDataSource &row, const com::Variant &supplier)
{
    return QStringLiteral("supplierRow|%1|%2|%3")
        .arg(quintptr(&row))
        .arg(row.ColValue(row.Table()->ParentOIDColumnName()).toString(), supplier.toString());
}

/// The article's supplier rows, standing on the supplier's when it has one.
/// One change of a purchase row looks the row up once: the rules write it
/// through the data source found, and nothing else writes it meanwhile.
std::shared_ptr<clsDataSource> supplierRow(clsDataSource &row, const com::Variant &supplier, bool &found)
{
    const QString key = keptRowKey(row, supplier);
    if (auto kept = ChangeChain::dataSource(key); kept && !kept->RowInvalid()) {
        found = true;
        return kept;
    }
    const auto suppliers = row.GetReference(kDatiFornitori);
    found = suppliers->FindRow(suppliers->ColRefQueryString(kFornitore, false, supplier));
    ChangeChain::keepDataSource(key, found ? suppliers : nullptr);
    return suppliers;
}

StockMove moveOf(clsDataSource &row, bool remove, double moved, double rowQuantity)
{
    return {.stockAfter = number(row, QStringLiteral("Quantità")),
            .moved = moved,
            .rowQuantity = rowQuantity,
            .unitPrice = amount(row, QStringLiteral("PrezzoUnitario")),
            .removing = remove};
}

} // namespace

double GetPrezzoAcquistoFornitore(clsDataSource &row, const QString &documentTable)
{
    const double own = number(row, kPrezzoAcquisto);
    const com::Variant supplier = documentSupplier(row, documentTable);
    if (supplier.isNull()) return own;
    bool found = false;
    const auto suppliers = supplierRow(row, supplier, found);
    if (found && number(*suppliers, kPrezzoAcquisto) > 0) return number(*suppliers, kPrezzoAcquisto);
    return own;
}

void UpdatePrezzoAcquisto(clsDataSource &row, bool remove, double moved, const QString &quantityColumn)
{
    const StockMove move = moveOf(row, remove, moved, number(row, quantityColumn));
    if (move.unitPrice <= Currency{} || move.rowQuantity <= 0) return;
    CalculationLock lock(row, locks::Updating_PrezzoAcquisto);
    if (!lock) return;
    const auto average = averageAfterMove(amount(row, QStringLiteral("PrezzoAcquistoMedio")), amount(row, kPrezzoAcquisto), move);
    if (!average) return;
    const CurrencyRounding rounding = CurrencyRounding::of(row);
    if (amount(row, kPrezzoAcquisto) == Currency{}) row.setColValue(kPrezzoAcquisto, rounding.toStep0001(move.unitPrice));
    row.setColValue(QStringLiteral("PrezzoAcquistoMedio"), rounding.toStep0001(*average));
}

void UpdateCostoOneriUnitario(clsDataSource &row, bool remove, double moved)
{
    const QString column = QStringLiteral("CostoOneriUnitario");
    const Currency charges = unitChargesAfterMove(amount(row, column), amount(row, QStringLiteral("ImportoParzialeOneri")),
                                                  moveOf(row, remove, moved, 0));
    row.setColValue(column, CurrencyRounding::of(row).toStep0001(charges));
}

void Update_DatiFornitore(clsDataSource &row, bool remove, double value, const QString &column, bool accumulate,
                          const QString &documentTable, bool dropWhenZero)
{
    // Taking 0 from a total changes nothing, whether the row exists or not.
    if (accumulate && remove && value == 0 && !dropWhenZero) return;
    const com::Variant supplier = documentSupplier(row, documentTable);
    if (supplier.isNull()) return;
    CalculationLock lock(row, locks::Update_DatiFornitore);
    if (!lock) return;
    bool found = false;
    auto suppliers = supplierRow(row, supplier, found);
    if (!found) {
        if (remove) return;
        suppliers = row.NewReferenceRow(kDatiFornitori);
        suppliers->SetReference(kFornitore, QStringLiteral("OID:") + supplier.toString());
    }
    const double stored = number(*suppliers, column);
    const double updated = !accumulate ? value : remove ? stored - value : stored + value;
    // A row found holding the value already is not written again.
    if (!found || updated != stored || suppliers->ColValueIsNull(column)) {
        suppliers->setColValue(column, updated);
        suppliers->UpdateRow();
    }
    if (!remove || !dropWhenZero) return;
    for (const char *total : {"QuantitàTotaleCarichi", "ImportoTotale", "ImportoTotaleOneri"})
        if (number(*suppliers, QString::fromUtf8(total)) != 0) return;
    ChangeChain::keepDataSource(keptRowKey(row, supplier), nullptr);
    suppliers->DeleteRow();
}

void CalcOneriParziali(clsDataSource &document)
{
    CalculationLock lock(document, locks::CalcOneriParziali);
    if (!lock) return;
    const CurrencyRounding rounding = CurrencyRounding::of(document);
    const Currency total = amount(document, QStringLiteral("ImportoTotale"));
    const Currency charges = amount(document, QStringLiteral("ImportoTotaleOneri"));
    const bool spread = document.ColValueBool(QStringLiteral("DistribuisciCostoOneri"));
    const auto lines = document.GetReference(QStringLiteral("Dettagli"));
    for (bool more = lines->RowFirst(); more; more = lines->RowNext()) {
        lines->setColValue(QStringLiteral("ImportoParzialeOneri"),
                           chargesShare(amount(*lines, QStringLiteral("Importo")), total, charges, spread, rounding));
        lines->UpdateRow();
    }
}

} // namespace quorvik::modGlobal
