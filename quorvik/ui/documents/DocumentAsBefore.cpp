#include "quorvik/ui/documents/DocumentAsBefore.h"

#include "quorvik/documents/flows/modGlobal_automaticProcessing.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "database/clsKestrel.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"

#include <algorithm>
#include <map>
#include <memory>

namespace quorvik::documentform {

namespace {

const QString kPagamento = QStringLiteral("Pagamento");

/// The values of the row `rows` stands on that a write gives it: its own
/// table's columns, the key, the library's own columns and those calculated
/// or read from elsewhere (an article's purchase price, which another
/// workstation may change meanwhile) aside; so is a row of its own behind a
/// single reference (a payment's cash-book movement), which its owner's
/// write keeps in step, unless there was none.
DocumentAsBefore::Values ownValues(clsDataSource &rows)
{
    DocumentAsBefore::Values values;
    const int16_t key = rows.ColIndexOID();
    for (int16_t i = 1; i <= rows.ColCount(); ++i) {
        if (i == key) continue;
        const QString name = rows.ColNameBase(com::Variant(i));
        if (name.isEmpty() || name.startsWith(QStringLiteral("vy_"), Qt::CaseInsensitive)) continue;
        const auto column = rows.ColField(com::Variant(name));
        if (column && (column->CustomCalculateField() || column->CustomQuerySelectionField())) continue;
        com::Variant value = rows.ColValue(name);
        std::shared_ptr<clsDefReference> reference;
        if (rows.ColReferenceExistEx(com::Variant(name), reference) && reference && reference->ReferencedOwner()
            && !reference->MultipleElements() && !value.isNullish())
            continue;
        values.emplace_back(name, std::move(value));
    }
    return values;
}

/// The row `ds` stands on given `values`: a value a table's rule changes
/// when another is given (a charge's total carried into the document's
/// totals) is given again, until every one stands as kept.
void giveBack(clsDataSource &ds, const DocumentAsBefore::Values &values)
{
    for (int pass = 0; pass < 3; ++pass) {
        bool given = false;
        for (const auto &[column, value] : values) {
            if (clsKestrel::IsSameValue(ds.ColValue(column), value)) continue;
            ds.setColValue(column, value);
            given = true;
        }
        if (!given) return;
    }
}

/// Whether `reference` is a single reference of `row` (a payment), not one of many rows.
bool singleReference(clsDataSource &row, const QString &reference)
{
    std::shared_ptr<clsDefReference> definition;
    return row.ColReferenceExistEx(com::Variant(reference), definition) && definition
           && !definition->MultipleElements();
}

} // namespace

std::shared_ptr<clsDataSource> LinkedRows(clsDataSource &row, const QString &reference)
{
    if (!singleReference(row, reference)) return row.GetReference(reference);
    const com::Variant linked = row.ColReferenceOID(reference);
    auto read = row.GetReference(reference)->Table()->GetDataSource(
        row.Connection(), oqoComplete, false,
        linked.isNullish() ? QStringLiteral("1=0") : QStringLiteral("OID=") + linked.toString());
    read->RowFirst();
    return read;
}

DocumentAsBefore::Rows DocumentAsBefore::keep(clsDataSource &row, const QString &reference, const QStringList &owned)
{
    Rows kept{reference, {}};
    auto rows = LinkedRows(row, reference);
    if (!rows) return kept;
    for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext()) {
        Row one{rows->RowOID(), ownValues(*rows), {}};
        for (const QString &inner : owned) one.owned.push_back(keep(*rows, inner, {}));
        kept.rows.push_back(std::move(one));
    }
    return kept;
}

DocumentAsBefore::DocumentAsBefore(clsDataSource &document, const QStringList &references)
{
    // A payment's instalments are its own rows: one paid meanwhile stays
    // when the payment's amount is given back.
    for (const QString &reference : references)
        m_kept.push_back(keep(document, reference, reference == kPagamento ? QStringList{QStringLiteral("Dettagli")}
                                                                           : QStringList{}));
    m_header = ownValues(document);
}

DocumentAsBefore DocumentAsBefore::ofConfirmed(clsDataSource &document)
{
    if (!document.ColValueBool(QStringLiteral("Archiviato"))) return {};
    QStringList references = {QStringLiteral("Dettagli"), QStringLiteral("DettagliLiberi")};
    if (singleReference(document, kPagamento)) references << kPagamento;
    return DocumentAsBefore(document, references);
}

void DocumentAsBefore::putBack(clsDataSource &row, const Rows &kept)
{
    auto rows = LinkedRows(row, kept.reference);
    if (!rows) return;
    std::map<QString, const Row *> wasThere;
    for (const Row &one : kept.rows) wasThere.emplace(one.oid.toString(), &one);
    std::vector<com::Variant> added;
    for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
        if (!wasThere.contains(rows->RowOID().toString())) added.push_back(rows->RowOID());
    // The rows added go first: what they took from stock comes back
    // before the rows deleted take it again.
    for (const com::Variant &oid : added) rows->DeleteRow(oid, true, nullptr, true, false, false, false, false);
    for (const Row &one : kept.rows) {
        if (!rows->FindRowOID(one.oid)) {
            // A single reference's row the edit replaced (a payment made
            // again) may still be stored: it is linked again, given its
            // values; one no longer stored is made anew with them.
            const bool single = singleReference(row, kept.reference);
            auto stored = single ? rows->Table()->GetDataSource(row.Connection(), oqoComplete, false,
                                                                QStringLiteral("OID=") + one.oid.toString())
                                 : nullptr;
            if (stored && stored->RowFirst()) {
                giveBack(*stored, one.values);
                if (stored->RowChanging()) stored->UpdateRow(false);
            } else {
                rows->AddRow(one.values);
                stored = rows;
            }
            if (single && !stored->RowInvalid() && !clsKestrel::IsSameOID(row.ColReferenceOID(kept.reference), stored->RowOID()))
                row.SetReference(kept.reference, stored->RowOID());
            continue;
        }
        giveBack(*rows, one.values);
        if (one.owned.empty()) {
            if (rows->RowChanging()) rows->UpdateRow(false);
            continue;
        }
        // Its own rows as they were, then its values again: what their
        // writes carried into it (a payment's amount still to pay) is undone.
        if (rows->RowChanging()) rows->UpdateRow(false);
        for (const Rows &inner : one.owned) putBack(*rows, inner);
        giveBack(*rows, one.values);
        if (rows->RowChanging()) rows->UpdateRow(false);
    }
}

void DocumentAsBefore::putBack(clsDataSource &document) const
{
    if (m_kept.empty() && m_header.empty()) return;
    // The person gave the edit up: the rules' questions (a settled payment
    // changed, whether it is settled) have their answer already.
    modGlobal::AutomaticProcessing unattended;
    // A payment made again since goes before the header's link to it is
    // given up with the rest of what the person changed in the header and
    // left unwritten (a date). Written with the header, it is the header's
    // own payment, which only the header's reference deletes (a delete
    // through a row read by itself leaves it stored); linked in the form
    // only, the row read by itself deletes it. The rows' and the payment's
    // writes below are then stored as they go, not held for the header's write.
    for (const Rows &kept : m_kept) {
        if (!singleReference(document, kept.reference)) continue;
        auto linked = LinkedRows(document, kept.reference);
        if (!linked || linked->DataEmpty() || linked->RowInvalid()) continue;
        const bool keptOne = std::any_of(kept.rows.begin(), kept.rows.end(), [&](const Row &one) {
            return clsKestrel::IsSameOID(one.oid, linked->RowOID());
        });
        if (keptOne) continue;
        auto own = document.GetReference(kept.reference);
        const bool held = !own->DataEmpty() && clsKestrel::IsSameOID(own->RowOID(), linked->RowOID());
        (held ? own : linked)->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
    }
    if (document.RowChanging()) document.CancelRow();
    for (const Rows &kept : m_kept) putBack(document, kept);
    // Last, once the rows and the payment no longer move them: the header's
    // charges and totals as they were.
    giveBack(document, m_header);
    if (document.RowChanging()) document.UpdateRow(false);
}

} // namespace quorvik::documentform
