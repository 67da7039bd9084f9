#include "quorvik/documents/flows/modGlobal_purchases.h"

#include "quorvik/documents/arith/modGlobal_purchases.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/ChangeChain.h"
#include "quorvik/documents/flows/SupplierRowsStatement.h"
#include "quorvik/documents/flows/rowValues_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include <QScopeGuard>

#include <memory>
#include <optional>
#include <vector>

namespace quorvik::modGlobal {

namespace {

using rows::amount;
using rows::number;

const QString kFornitore = QStringLiteral("Fornitore");
const QString kDatiFornitori = QStringLiteral("DatiFornitori");
const QString kPrezzoAcquisto = QStringLiteral("PrezzoAcquisto");

/// The row's document as stored. Within one chain the rows of one bound
/// document share the first row's answer: nothing in the chain writes the
/// document, whose own write follows its rules.
std::shared_ptr<clsDataSource> storedDocument(clsDataSource &row, const QString &documentTable)
{
    const auto bound = row.ContainerDataSource();
    if (!bound || bound->RowInvalid() || bound->RowAdding() || row.RowAdding())
        return row.GetContainer(com::Variant(documentTable));
    const QString key = QStringLiteral("document|%1|%2|%3")
                            .arg(quintptr(bound.get()))
                            .arg(bound->RowOID().toString(), documentTable);
    if (auto kept = ChangeChain::dataSource(key)) return kept;
    auto document = row.GetContainer(com::Variant(documentTable));
    ChangeChain::keepDataSource(key, document, true);
    return document;
}

/// A row being entered, bound to its document through the document's own
/// reference, stands in the document's data source: the container the
/// library gives it is that data source, as it is. Null for any other row
/// or binding, and for a document not in edit, which the library may read
/// again first.
std::shared_ptr<clsDataSource> documentEntered(clsDataSource &row, const QString &documentTable)
{
    if (!row.RowAdding()) return nullptr;
    auto bound = row.ContainerDataSource();
    if (!bound || !bound->RowChanging(false, false)) return nullptr;
    const auto through = row.ContainerReference();
    const auto own = row.ContainerReferenced(com::Variant(documentTable));
    if (!through || !own || own->Name() != through->Name()) return nullptr;
    return bound;
}

/// The supplier documentSupplier last found for a row being entered, and
/// the binding it was found through.
struct EnteredSupplier {
    const clsDataSource *row = nullptr;
    const clsDefReference *through = nullptr;
    std::weak_ptr<clsDataSource> document;
    QString documentTable;
    com::Variant supplier; ///< never blank
};

thread_local EnteredSupplier t_entered;

/// How many CalcOneriParziali passes are under way.
thread_local int t_spreadingCharges = 0;

/// Whether the reference answers whether it is empty by the key the row
/// holds alone, not by looking for the referenced row.
bool answersByKey(clsDataSource &document)
{
    const auto reference = document.ColReference(com::Variant(kFornitore));
    return reference && reference->CustomContainerOIDName().isEmpty() && !reference->DisableDBReferentialIntegrity();
}

/// The OID of the supplier of the row's document; Null without document or
/// supplier. The rules of a row being entered ask it a dozen times: while
/// the row stays bound as it was and the document's reference holds the
/// same key, the answer stands.
com::Variant documentSupplier(clsDataSource &row, const QString &documentTable)
{
    EnteredSupplier &kept = t_entered;
    if (row.RowAdding() && kept.row == &row && kept.documentTable == documentTable) {
        const auto bound = row.ContainerDataSource();
        if (bound && bound == kept.document.lock() && row.ContainerReference().get() == kept.through
            && bound->RowChanging(false, false) && !bound->RowInvalid()
            && bound->ColReferenceOID(kFornitore) == kept.supplier)
            return kept.supplier;
    }
    kept = {};
    const auto entered = documentEntered(row, documentTable);
    const auto document = entered ? entered : storedDocument(row, documentTable);
    if (!document || document->RowInvalid() || document->ReferenceEmpty(kFornitore)) return com::Variant::null();
    const com::Variant supplier = document->ColReferenceOID(kFornitore);
    if (entered && answersByKey(*document))
        kept = {&row, row.ContainerReference().get(), document, documentTable, supplier};
    return supplier;
}

/// Under which a purchase row's supplier row is kept and held: the row, its
/// article and the supplier, as text.
struct RowKey {
    const clsDataSource *row = nullptr;
    QString article, supplier;

    RowKey(clsDataSource &ds, const com::Variant &supplierOID)
        : row(&ds), article(ds.ColValue(ds.Table()->ParentOIDColumnName()).toString()), supplier(supplierOID.toString())
    {
    }
    bool sameRowOf(const RowKey &other) const { return article == other.article && supplier == other.supplier; }
    /// The key of the change chain's keep.
    QString chainKey() const
    {
        return QStringLiteral("supplierRow|") + QString::number(quintptr(row)) + QLatin1Char('|') + article
            + QLatin1Char('|') + supplier;
    }
};

/// A supplier row changed for a purchase row and not yet written: one per
/// purchase row's data source and key, until the row is written or its
/// change cancelled.
struct HeldSupplierRow {
    std::weak_ptr<clsDataSource> row;
    RowKey key;
    std::shared_ptr<clsDataSource> suppliers;
};

std::vector<HeldSupplierRow> &heldRows()
{
    static thread_local std::vector<HeldSupplierRow> held;
    return held;
}

bool heldFor(const HeldSupplierRow &held, const clsDataSource &row)
{
    const auto owner = held.row.lock();
    return owner && owner.get() == &row;
}

/// The supplier row held under the purchase row and key; null when none.
std::shared_ptr<clsDataSource> heldRow(clsDataSource &row, const RowKey &key)
{
    auto &held = heldRows();
    std::erase_if(held, [](const HeldSupplierRow &h) { return h.row.expired(); });
    for (const auto &h : held)
        if (h.key.sameRowOf(key) && heldFor(h, row)) return h.suppliers;
    return nullptr;
}

void forget(clsDataSource &row, const RowKey &key)
{
    std::erase_if(heldRows(), [&](const HeldSupplierRow &h) { return h.key.sameRowOf(key) && heldFor(h, row); });
}

void hold(clsDataSource &row, const RowKey &key, const std::shared_ptr<clsDataSource> &suppliers)
{
    if (heldRow(row, key) == suppliers) return;
    forget(row, key);
    heldRows().push_back({row.shared_from_this(), key, suppliers});
}

/// The supplier rows held for the purchase row, no longer held.
std::vector<std::shared_ptr<clsDataSource>> takeHeld(clsDataSource &row)
{
    std::vector<std::shared_ptr<clsDataSource>> taken;
    auto &held = heldRows();
    for (auto it = held.begin(); it != held.end();) {
        if (it->row.expired() || heldFor(*it, row)) {
            if (!it->row.expired()) taken.push_back(it->suppliers);
            it = held.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

constexpr int kStoredRowForm = 2;

/// Whether the article the purchase row stands on has a stored row of the
/// supplier, by one statement; nothing where only the library's own read
/// answers as the library would.
std::optional<bool> supplierRowStored(clsDataSource &row, const com::Variant &supplier)
{
    const QString parentColumn = row.Table()->ParentOIDColumnName();
    if (parentColumn.isEmpty() || row.ColValueIsNull(parentColumn)) return std::nullopt;
    const auto article = row.GetParent(true, vybDefault, oqoSimple, {}, row.ReadOnly());
    if (!article) return std::nullopt;
    const auto reference = supplierRows::readableReference(*article);
    // A reference the parent inherits from further up is read through that row.
    if (!reference || reference->ContainerObjectName() != article->Table()->ObjectName()) return std::nullopt;
    const QString &sql =
        supplierRows::statementText(*article, *reference, kStoredRowForm, [](const supplierRows::Layout &l) {
            return QStringLiteral("SELECT ") + l.name(QStringLiteral("r"), l.rowOID) + QStringLiteral(" FROM ") + l.rows
                + l.as + QStringLiteral("r INNER JOIN ") + l.links + l.as + QStringLiteral("x ON ")
                + l.name(QStringLiteral("x"), l.linkRow) + QLatin1Char('=') + l.name(QStringLiteral("r"), l.rowOID)
                + QStringLiteral(" WHERE ") + l.name(QStringLiteral("x"), l.linkArticle) + QStringLiteral("=? AND ")
                + l.name(QStringLiteral("r"), l.rowSupplier) + QStringLiteral("=?");
        });
    if (sql.isEmpty()) return std::nullopt;
    const auto cn = article->Connection();
    const auto rows = reference->ReferencedTable();
    const auto links = reference->CrossReferenceTable();
    const com::Variant oid = article->RowOID();
    const auto find = [&] { return !supplierRows::firstRow(*article, *reference, sql, {oid, supplier}, 1).empty(); };
    if (!cn || !rows || !links) return find();
    // Each change of the row asks again, with no write of the supplier rows
    // or their links between: the answer stands until one.
    const QString key = QStringLiteral("supplierRow|%1|%2|%3|%4")
                            .arg(quintptr(cn.get()))
                            .arg(rows->Name(), oid.toString(), supplier.toString());
    const auto stored = ChangeChain::lastingRead(*cn, *rows, *links, key,
                                                 [&]() -> std::optional<double> { return find() ? 1.0 : 0.0; });
    return *stored != 0;
}

/// Whether the supplier rows stand on the supplier's. Most articles have
/// one supplier row: the first row read, when it is the supplier's, is the
/// one a search from the first row finds, without the search.
bool firstOrFound(clsDataSource &suppliers, const com::Variant &supplier)
{
    if (!suppliers.RowFirst()) return false;
    if (::modGlobal::IsSameOID(suppliers.ColReferenceOID(kFornitore), supplier)) return true;
    return suppliers.FindRow(suppliers.ColRefQueryString(kFornitore, false, supplier));
}

/// The article's supplier rows, standing on the supplier's when it has one
/// (null when it has none). One change of a purchase row looks the row up
/// once: the rules write it through the data source found, and nothing else
/// writes it meanwhile.
std::shared_ptr<clsDataSource> supplierRow(clsDataSource &row, const RowKey &rowKey, const com::Variant &supplier,
                                           bool &found)
{
    if (auto held = heldRow(row, rowKey)) {
        found = true;
        return held;
    }
    const QString key = rowKey.chainKey();
    if (auto kept = ChangeChain::dataSource(key); kept && !kept->RowInvalid()) {
        found = true;
        return kept;
    }
    found = false;
    // While a document's charges are spread the quick existence check is
    // left out: the rows read below answer alone, found or not (a supplier
    // changed after the rows has none yet).
    if (t_spreadingCharges == 0 && supplierRowStored(row, supplier) == false) {
        ChangeChain::keepDataSource(key, nullptr);
        return nullptr;
    }
    // No rule reads the rows' informative columns, nor the article's code
    // they reach through the cross-reference, a sub-select per row.
    const auto suppliers = row.GetReference(kDatiFornitori, {}, com::Variant::missing(), vybDefault, {}, oqoSimple);
    suppliers->setExcludeExternalPathFields(true);
    found = firstOrFound(*suppliers, supplier);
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
    const auto suppliers = supplierRow(row, RowKey(row, supplier), supplier, found);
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
                          const QString &documentTable, bool dropWhenZero, bool holdWrite)
{
    // Taking 0 from a total changes nothing, whether the row exists or not.
    if (accumulate && remove && value == 0 && !dropWhenZero) return;
    const com::Variant supplier = documentSupplier(row, documentTable);
    if (supplier.isNull()) return;
    CalculationLock lock(row, locks::Update_DatiFornitore);
    if (!lock) return;
    const RowKey key(row, supplier);
    const bool wasHeld = heldRow(row, key) != nullptr;
    bool found = false;
    auto suppliers = supplierRow(row, key, supplier, found);
    if (!found) {
        if (remove) return;
        suppliers = row.NewReferenceRow(kDatiFornitori);
        // A numeric key is linked as it is: the link reads the supplier's
        // row and refuses one that is not there, where a text naming it was
        // looked up once more before.
        using K = com::Variant::Kind;
        const K kind = supplier.kind();
        if (kind == K::Integer || kind == K::Long || kind == K::Double) suppliers->SetReference(kFornitore, supplier);
        else suppliers->SetReference(kFornitore, QStringLiteral("OID:") + supplier.toString());
    }
    const double stored = number(*suppliers, column);
    const double updated = !accumulate ? value : remove ? stored - value : stored + value;
    // A row found holding the value already is not set again.
    if (!found || updated != stored || suppliers->ColValueIsNull(column)) suppliers->setColValue(column, updated);
    if (holdWrite) {
        if (suppliers->RowChanging()) hold(row, key, suppliers);
        return;
    }
    if (wasHeld) forget(row, key);
    if (suppliers->RowChanging()) suppliers->UpdateRow();
    if (!remove || !dropWhenZero) return;
    for (const char *total : {"QuantitàTotaleCarichi", "ImportoTotale", "ImportoTotaleOneri"})
        if (number(*suppliers, QString::fromUtf8(total)) != 0) return;
    ChangeChain::keepDataSource(key.chainKey(), nullptr);
    suppliers->DeleteRow();
}

void WriteHeldSupplierRows(clsDataSource &row)
{
    const auto held = takeHeld(row);
    if (held.empty()) return;
    CalculationLock lock(row, locks::Update_DatiFornitore);
    for (const auto &suppliers : held)
        if (!suppliers->RowInvalid() && suppliers->RowChanging()) suppliers->UpdateRow();
}

void DropHeldSupplierRows(clsDataSource &row)
{
    // Let go unwritten: cancelling the supplier row itself would tell its
    // container, the article's part of the purchase row, which the
    // purchase row's cancel puts back on its own.
    (void)takeHeld(row);
}

void CalcOneriParziali(clsDataSource &document)
{
    CalculationLock lock(document, locks::CalcOneriParziali);
    if (!lock) return;
    // One chain for the whole pass: the rows' rules read the VAT codes and
    // the stored document once, not once per row.
    const ChangeChain chain(document);
    ++t_spreadingCharges;
    const auto spreadEnds = qScopeGuard([] { --t_spreadingCharges; });
    const CurrencyRounding rounding = CurrencyRounding::of(document);
    const Currency total = amount(document, QStringLiteral("ImportoTotale"));
    const Currency charges = amount(document, QStringLiteral("ImportoTotaleOneri"));
    const bool spread = document.ColValueBool(QStringLiteral("DistribuisciCostoOneri"));
    const auto lines = document.GetReference(QStringLiteral("Dettagli"));
    const QString column = QStringLiteral("ImportoParzialeOneri");
    for (bool more = lines->RowFirst(); more; more = lines->RowNext()) {
        chain.nextRow();
        const Currency share = chargesShare(amount(*lines, QStringLiteral("Importo")), total, charges, spread, rounding);
        // A row whose share stands is not changed, nor written unless it waits to be.
        if (lines->ColValueIsNull(column) || amount(*lines, column) != share) lines->setColValue(column, share);
        if (lines->RowChanging()) lines->UpdateRow();
    }
}

} // namespace quorvik::modGlobal
