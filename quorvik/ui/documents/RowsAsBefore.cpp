#include "quorvik/ui/documents/RowsAsBefore.h"

#include "datasource/clsDataSource.h"

#include "database/clsKestrel.h"
#include "definitions/clsDefColumn.h"

#include <map>

namespace quorvik::documentform {

namespace {

/// The values of the row `rows` stands on that a write gives it: its own
/// table's columns, the key, the library's own columns and those calculated
/// or read from elsewhere (an article's purchase price, which another
/// workstation may change meanwhile) aside.
std::vector<std::pair<QString, com::Variant>> ownValues(clsDataSource &rows)
{
    std::vector<std::pair<QString, com::Variant>> values;
    const int16_t key = rows.ColIndexOID();
    for (int16_t i = 1; i <= rows.ColCount(); ++i) {
        if (i == key) continue;
        const QString name = rows.ColNameBase(com::Variant(i));
        if (name.isEmpty() || name.startsWith(QStringLiteral("vy_"), Qt::CaseInsensitive)) continue;
        const auto column = rows.ColField(com::Variant(name));
        if (column && (column->CustomCalculateField() || column->CustomQuerySelectionField())) continue;
        values.emplace_back(name, rows.ColValue(name));
    }
    return values;
}

} // namespace

RowsAsBefore::RowsAsBefore(clsDataSource &document, const QStringList &references)
{
    for (const QString &reference : references) {
        auto rows = document.GetReference(reference);
        if (!rows) continue;
        std::vector<Row> kept;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) kept.push_back({rows->RowOID(), ownValues(*rows)});
        m_kept.emplace_back(reference, std::move(kept));
    }
}

RowsAsBefore RowsAsBefore::ofConfirmed(clsDataSource &document)
{
    if (!document.ColValueBool(QStringLiteral("Archiviato"))) return {};
    return RowsAsBefore(document, {QStringLiteral("Dettagli"), QStringLiteral("DettagliLiberi")});
}

void RowsAsBefore::putBack(clsDataSource &document) const
{
    for (const auto &[reference, before] : m_kept) {
        auto rows = document.GetReference(reference);
        if (!rows) continue;
        std::map<QString, const Row *> wasThere;
        for (const Row &row : before) wasThere.emplace(row.oid.toString(), &row);
        std::vector<com::Variant> added;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            if (!wasThere.contains(rows->RowOID().toString())) added.push_back(rows->RowOID());
        // The rows added go first: what they took from stock comes back
        // before the rows deleted take it again.
        for (const com::Variant &oid : added)
            rows->DeleteRow(oid, true, nullptr, true, false, false, false, false);
        for (const Row &row : before) {
            if (!rows->FindRowOID(row.oid)) {
                rows->AddRow(row.values);
                continue;
            }
            for (const auto &[column, value] : row.values)
                if (!clsKestrel::IsSameValue(rows->ColValue(column), value)) rows->setColValue(column, value);
            if (rows->RowChanging()) rows->UpdateRow(false);
        }
    }
}

} // namespace quorvik::documentform
