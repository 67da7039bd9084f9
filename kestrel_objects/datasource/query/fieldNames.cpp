#include "datasource/query/fieldNames_p.h"

#include "datasource/rows/writtenColumns_p.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/definitions_p.h"
#include "table/clsTable.h"
#include "util/lib/hearing.h"

#include <algorithm>
#include <utility>

namespace datasource {

struct FieldNameCache::Names {
    struct Known {
        QString name;
        int index = -1;  // of the field; -1: the fields have none of the name, or it names none
        /// Held by its table, which the names do not keep alive.
        std::weak_ptr<clsDefColumn> column;
        /// The column's account (Entry's), as the declarations stood when
        /// the names were made: they serve while those stand.
        Entry facts;
    };
    uint64_t layout = 0;  // 0: fields of no statement, never shared
    const clsTable *table = nullptr;
    std::weak_ptr<const clsTable> owner;
    bool owned = false;  // not owned: kept by one data source alone
    uint64_t generation = 0;
    std::vector<Known> known;
    QHash<QString, int> positions;  // name as asked -> known
    /// What each field stands for, by its position, once asked (fieldColumnAt).
    struct Heard {
        bool found = false;
        bool firstOfName = false;
        /// Held by its table, which the names do not keep alive.
        std::weak_ptr<clsDefColumn> column;
    };
    std::vector<Heard> byIndex;
    /// Known names by where their text lies, as FieldNameCache's own slots:
    /// each new data source of the kind asks the same literals, and finds
    /// them here without hashing them, those the fields lack included.
    static constexpr size_t kSlots = 64;
    std::array<int, kSlots> byText;

    Names() { byText.fill(-1); }
    bool serves(uint64_t fields, const clsTable &t, uint64_t declarations) const
    {
        return layout == fields && table == &t && generation == declarations && !(owned && owner.expired());
    }
    static size_t slotOf(const QChar *text) { return textSlot(text, kSlots); }
    /// The known name asked, by its text or else by its hash; -1 for none.
    int indexOf(const QString &name) const
    {
        const int at = byText[slotOf(name.constData())];
        if (at >= 0 && sameText(known[size_t(at)].name, name)) return at;
        const auto it = positions.constFind(name);
        return it == positions.constEnd() ? -1 : *it;
    }
};

namespace {

/// The names of the layouts met lately, by layout and table. A layout's
/// number is never given again, so an entry whose statement went only ages.
std::shared_ptr<FieldNameCache::Names> namesFor(uint64_t layout, const clsTable &table)
{
    using Names = FieldNameCache::Names;
    const uint64_t generation = kestrel::definitionsGeneration();
    thread_local QHash<std::pair<quint64, const clsTable *>, std::shared_ptr<Names>> kept;
    const std::pair<quint64, const clsTable *> key{layout, &table};
    if (layout) {
        if (const auto it = kept.constFind(key); it != kept.constEnd() && (*it)->serves(layout, table, generation))
            return *it;
    }
    auto made = std::make_shared<Names>();
    made->layout = layout;
    made->table = &table;
    made->owner = table.weak_from_this();
    made->owned = !made->owner.expired();
    made->generation = generation;
    if (!layout || !made->owned) return made;
    if (kept.size() >= 512) kept.clear();
    kept.insert(key, made);
    return made;
}

} // namespace

FieldNameCache::FieldNameCache() { m_byText.fill(-1); }

bool FieldNameCache::resolvable(const QString &name)
{
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char('&') || c == QLatin1Char('.');
    });
}

void FieldNameCache::clear()
{
    m_names.reset();
    m_entries.clear();
    m_next = 0;
    m_keyAt = SIZE_MAX;
    m_byText.fill(-1);
}

void FieldNameCache::remember(size_t at)
{
    m_byText[textSlot(m_entries[at].name.constData())] = int(at);
}

size_t FieldNameCache::locate(const QString &name)
{
    // The entry keeps its text alive: no other can lie where it lies.
    const int known = m_byText[textSlot(name.constData())];
    if (known >= 0 && size_t(known) < m_entries.size() && sameText(m_entries[size_t(known)].name, name))
        return size_t(known);
    // The name after the last one read, else the last one again (a move
    // asks for the key more than once), else any name read before.
    size_t at = m_next;
    if (at >= m_entries.size() || m_entries[at].name != name) {
        const size_t last = m_next ? m_next - 1 : m_entries.size() - 1;
        if (last < m_entries.size() && m_entries[last].name == name) {
            at = last;
        } else if (m_names) {
            const int known = m_names->indexOf(name);
            at = known < 0 ? m_entries.size() : size_t(known);
        } else {
            at = m_entries.size();
        }
    }
    if (at < m_entries.size() && m_entries[at].field) remember(at);
    return at;
}

void FieldNameCache::declare(Entry &entry, uint64_t generation)
{
    const clsDefColumn *column = entry.column.get();
    entry.declared = generation;
    entry.custom = column && column->CustomField();
    entry.presented = column && (clsDefColumnLibrary::HasCustomDataFormatDB(*column) || column->DataTypeDB() == krxdBoolean);
    entry.required = column && column->Required() && (column->StringFieldType(false) || column->DataTypeDB() == krxdBlob);
    entry.numeric = column && column->NumericFieldType(false);
}

void FieldNameCache::takeFacts(Entry &entry, const Entry &facts)
{
    entry.declared = facts.declared;
    entry.custom = facts.custom;
    entry.presented = facts.presented;
    entry.required = facts.required;
    entry.numeric = facts.numeric;
}

const FieldNameCache::Entry *FieldNameCache::findElsewhere(ado::Recordset &record, clsTable &table,
                                                           const QString &name)
{
    const uint64_t generation = kestrel::definitionsGeneration();
    const Entry *found = findSlowly(record, table, name);
    if (found && found->declared != generation) declare(const_cast<Entry &>(*found), generation);
    return found;
}

const FieldNameCache::Entry *FieldNameCache::findSlowly(ado::Recordset &record, clsTable &table, const QString &name)
{
    if (m_record != &record || m_table != &table) {
        clear();
        m_record = &record;
        m_table = &table;
    }
    const size_t at = locate(name);
    if (at < m_entries.size() && m_entries[at].field) {
        if (m_entries[at].field->attached()) {
            m_next = at + 1 < m_entries.size() ? at + 1 : 0;
            return &m_entries[at];
        }
        // The recordset was opened again: its fields are others.
        clear();
    }
    return resolve(record, table, name);
}

const FieldNameCache::Entry *FieldNameCache::resolve(ado::Recordset &record, clsTable &table, const QString &name)
{
    if (!(record.State() & ado::adStateOpen)) return nullptr;
    const auto &fields = record.Fields();
    const uint64_t layout = fields->layout();
    if (!m_names || !m_names->serves(layout, table, kestrel::definitionsGeneration())) {
        // Entries found in other fields, or before the declarations moved, go.
        const auto next = namesFor(layout, table);
        if (next != m_names) {
            m_entries.clear();
            m_next = 0;
            m_keyAt = SIZE_MAX;
            m_byText.fill(-1);
            m_names = next;
        }
    }
    Names &names = *m_names;
    // A name is told once whether it can stand for a field at all.
    int found = names.indexOf(name);
    if (found < 0) {
        Names::Known known;
        known.name = name;
        if (const auto field = resolvable(name) ? fields->find(name) : nullptr) {
            known.index = field->index();
            std::shared_ptr<clsDefColumn> column;
            table.Columns()->ExistEx(name, false, column);
            known.column = column;
            known.facts.column = column;
            declare(known.facts, names.generation);
            known.facts.column.reset();
        }
        found = int(names.known.size());
        names.positions.insert(name, found);
        names.byText[Names::slotOf(known.name.constData())] = found;
        names.known.push_back(std::move(known));
    }
    const size_t at = size_t(found);
    const Names::Known &known = names.known[at];
    if (known.index < 0) return nullptr;
    if (m_entries.size() < names.known.size()) m_entries.resize(names.known.size());
    Entry &entry = m_entries[at];
    entry.name = known.name;
    entry.field = fields->Item(known.index);
    entry.column = known.column.lock();
    // The facts stand for the column while the declarations stay; they
    // are told again where the column went with its table.
    if (entry.column) takeFacts(entry, known.facts);
    else entry.declared = 0;
    m_next = at + 1 < m_entries.size() ? at + 1 : 0;
    remember(at);
    return &entry;
}

FieldColumnFacts fieldColumnAt(const ado::Fields &fields, const clsTable &table, const ado::FieldPtr &field)
{
    const auto find = [&] {
        std::shared_ptr<clsDefColumn> column;
        if (!table.Columns()->ExistEx(field->Name(), false, column)) column.reset();
        return FieldColumnFacts{std::move(column), fields.find(field->Name()) == field};
    };
    const int index = field->index();
    if (index < 0 || index >= fields.Count() || fields.Item(index) != field) return find();
    const auto names = namesFor(fields.layout(), table);
    if (names->byIndex.size() <= size_t(index)) names->byIndex.resize(size_t(fields.Count()));
    auto &heard = names->byIndex[size_t(index)];
    if (!heard.found) {
        FieldColumnFacts made = find();
        heard = {true, made.firstOfName, made.column};
        return made;
    }
    return {heard.column.lock(), heard.firstOfName};
}

const FieldNameCache::Entry *FieldNameCache::findKey(ado::Recordset &record, clsTable &table)
{
    const uint64_t generation = kestrel::definitionsGeneration();
    if (m_record == &record && m_table == &table && m_keyAt < m_entries.size() && m_keyGeneration == generation) {
        const auto &entry = m_entries[m_keyAt];
        if (entry.field && entry.declared == generation && entry.field->attached()) return &entry;
    }
    const auto *entry = find(record, table, table.OIDColumnName());
    if (entry) {
        m_keyAt = size_t(entry - m_entries.data());
        m_keyGeneration = generation;
    }
    return entry;
}

} // namespace datasource
