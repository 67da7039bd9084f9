// The columns values are written under, each found once, and the signature
// column: what the data source keeps of them and renews when a column's
// declaration, the table's references or the record changed.

#include "datasource/rows/writtenColumns_p.h"

#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "datasource/query/fieldNames_p.h"
#include "datasource/rows/writtenNames_p.h"
#include "database/clsDatabase.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/definitions_p.h"
#include "table/clsTable.h"
#include "table/table_p.h"

#include <algorithm>
#include <array>

using datasource::WrittenColumns;
using datasource::WrittenName;

namespace {

/// A name DSI::ItemName gives back as it is: no digit, no ampersand.
bool plainItemName(const QString &name)
{
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.isDigit() || c == QLatin1Char('&'); });
}

/// Where the entry of a name written before lies (the one after the last
/// written first); the entries' count for any other name.
size_t entryAt(const std::vector<WrittenName> &names, size_t next, const QString &name)
{
    if (next < names.size() && datasource::sameText(names[next].name, name)) return next;
    const auto same = [&](const WrittenName &e) { return datasource::sameText(e.name, name); };
    return size_t(std::find_if(names.begin(), names.end(), same) - names.begin());
}

/// Whether a value of `kept`'s column may be written without the whole
/// road, as `decide` tells of the column; asked again only once the
/// column's declaration changed. A declaration changed moves the hearing
/// generation on too: while that stays, the column is not even looked at.
template <class Decide>
bool plainAsDecided(datasource::KeptColumnField &kept, Decide &&decide)
{
    const uint64_t now = kestrel::hearingGeneration();
    if (kept.decided && kept.decidedAt == now) return kept.plain;
    const uint32_t changes = clsDefColumnLibrary::ChangeCount(*kept.column);
    if (!kept.decided || kept.columnChanges != changes) {
        kept.plain = decide(*kept.column);
        kept.columnChanges = changes;
        kept.decided = true;
    }
    kept.decidedAt = now;
    return kept.plain;
}

/// What WrittenColumns::column finds of a name in a table, kept for the
/// table's next data sources: a row written by a data source of its own
/// writes the names the one before wrote.
struct TableName {
    QString name;
    /// Held by its table, which this does not keep alive.
    std::weak_ptr<clsDefColumn> column;
    bool found = false;
    bool parentLink = false;
    bool plainName = false;
};

/// The names of a table met lately, by where their text lies, as the
/// declarations of `definitions` had them.
struct TableNames {
    const clsTable *table = nullptr;
    std::weak_ptr<const clsTable> alive;
    uint64_t definitions = 0;
    std::array<TableName, 32> names{};
};
thread_local kestrel::KeptStore<TableNames, 8> t_tableNames;

TableName &keptName(const std::shared_ptr<clsTable> &table, const QString &name)
{
    const uint64_t now = kestrel::definitionsGeneration();
    const auto slot = [&](TableNames &kept) -> TableName & {
        if (kept.definitions != now) {
            kept.names = {};
            kept.definitions = now;
        }
        return kept.names[datasource::textSlotOf(name.constData(), kept.names.size())];
    };
    const auto same = [&](const TableNames &kept) { return kept.table == table.get() && !kept.alive.expired(); };
    if (TableNames *kept = t_tableNames.find(same)) return slot(*kept);
    t_tableNames.keep({table.get(), table, now, {}});
    return slot(*t_tableNames.find(same));
}

} // namespace

// ------------------------------------------------------------------ the names values were written under

const WrittenName *WrittenColumns::search(const clsTable *table, const QString &name) const
{
    if (m_table != table) return nullptr;
    const size_t at = entryAt(m_names, m_next, name);
    return at == m_names.size() ? nullptr : &m_names[at];
}

const WrittenName *WrittenColumns::lastWritten(const QString &name) const
{
    if (m_next == 0 || m_next > m_names.size()) return nullptr;
    const auto &entry = m_names[m_next - 1];
    return sameText(entry.name, name) ? &entry : nullptr;
}

bool WrittenColumns::column(const std::shared_ptr<clsTable> &table, const QString &name,
                            std::shared_ptr<clsDefColumn> &column)
{
    if (m_table != table.get() || m_names.size() > 64) {
        m_names.clear();
        m_next = 0;
        m_table = table.get();
    }
    const size_t at = entryAt(m_names, m_next, name);
    if (at == m_names.size()) {
        // Columns are never taken away: a column found stays the name's.
        // The table's data sources before found it, or that there is none.
        TableName &kept = keptName(table, name);
        std::shared_ptr<clsDefColumn> found;
        if (sameText(kept.name, name)) {
            if (!kept.found) return false;
            found = kept.column.lock();
        }
        if (!found) {
            if (!table->Columns()->ExistEx(name, false, found)) {
                kept = {name, {}, false, false, false};
                return false;
            }
            const QString parentColumn = table->ParentOIDColumnName();
            kept = {name, found, true,
                    !parentColumn.isEmpty() && name.compare(parentColumn, Qt::CaseInsensitive) == 0,
                    plainItemName(name)};
        }
        column = found;
        // Most data sources are new and write a handful of names.
        if (m_names.empty()) m_names.reserve(8);
        auto &entry = m_names.emplace_back();
        entry.name = name;
        entry.column = std::move(found);
        entry.parentLink = kept.parentLink;
        entry.plainName = kept.plainName;
    } else {
        column = m_names[at].column;
    }
    m_next = at + 1;
    return true;
}

const QString &WrittenColumns::referenceOf(const WrittenName &known, const clsTable &table)
{
    auto &entry = own(known);
    // References are only ever declared, each moving the hearing generation on.
    const uint64_t now = kestrel::hearingGeneration();
    if (entry.referenceAt == now) return entry.referenceName;
    const int count = clsTableLibrary::ReferenceCount(table);
    if (entry.referenceCount != count) {
        entry.referenceName = table.SearchRefNameFromOIDField(entry.name);
        entry.referenceCount = count;
    }
    entry.referenceAt = now;
    return entry.referenceName;
}

namespace {

/// The column's part of the facts decided again, the field's part kept.
void renewColumnFacts(datasource::FieldWriteFacts &facts, const clsDefColumn &column)
{
    const int fieldType = facts.fieldType;
    const double largest = facts.largest;
    facts = datasource::FieldWriteFacts::of(&column, fieldType);
    facts.largest = largest;
}

/// The field's part of the facts, read from the field found.
void renewFieldFacts(datasource::FieldWriteFacts &facts, const ado::Field &field)
{
    facts.fieldType = field.Type();
    facts.largest = datasource::fractionalFieldType(facts.fieldType) ? datasource::largestWithDecimals(field) : 0;
}

} // namespace

bool WrittenColumns::decidePlain(WrittenName &entry)
{
    return plainAsDecided(entry, [&](const clsDefColumn &column) {
        renewColumnFacts(entry.facts, column);
        entry.number = column.Progressive();
        return entry.plainName && !entry.parentLink && datasource::storedAsWritten(column)
               && clsDataSourceEventsInternal::FieldNotificationsPlain(column) && entry.number > 0;
    });
}

const ado::FieldPtr &WrittenColumns::findField(WrittenName &entry, const ado::RecordsetPtr &record)
{
    ado::FieldPtr field = record->Fields()->Item(entry.name);
    renewFieldFacts(entry.facts, *field);
    entry.field = std::move(field);
    entry.record = record;
    return entry.field;
}

// ------------------------------------------------------------------ the signature column

const datasource::SignatureColumn &WrittenColumns::signature(const clsTable &table, const QString &name)
{
    if (m_signature.table != &table) {
        m_signature = {};
        if (!table.Columns()->ExistEx(name, false, m_signature.column)) m_signature.column.reset();
        m_signature.database = table.Database();
        m_signature.table = &table;
    }
    return m_signature;
}

bool WrittenColumns::decideSignaturePlain()
{
    return plainAsDecided(m_signature, [&](const clsDefColumn &column) {
        renewColumnFacts(m_signature.facts, column);
        return datasource::storedAsWritten(column);
    });
}

const ado::FieldPtr &WrittenColumns::findSignatureField(const ado::RecordsetPtr &record, const QString &name)
{
    m_signature.field = record->Fields()->find(name);
    if (m_signature.field) renewFieldFacts(m_signature.facts, *m_signature.field);
    m_signature.record = record;
    return m_signature.field;
}
