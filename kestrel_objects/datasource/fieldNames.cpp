/*
 * Finds the recordset field and table column for a name, trying cheap guesses before the hash: the
 * address of the name's text, then the entry after the last one read. Columns read in the same
 * order row after row are thus found quickly. All entries belong to one recordset and table, and
 * are dropped when either changes or a found field is no longer attached.
 */
#include "datasource/fieldNames_p.h"

#include "datasource/writtenColumns_p.h"

#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "table/table_p.h"

#include <algorithm>

namespace datasource {

namespace {

size_t textSlot(const QChar *text, size_t count)
{
    // Address 4096 gives 512 xor 8, so 520, before the modulo. Two texts may share a slot; locate
    // checks the entry, so a clash only costs the shortcut.
    const auto address = quintptr(text);
    return size_t((address >> 3) ^ (address >> 9)) % count;
}

} // namespace

FieldNameCache::FieldNameCache() { m_byText.fill(-1); }

void FieldNameCache::clear()
{
    m_entries.clear();
    m_positions.clear();
    m_next = 0;
    m_keyAt = SIZE_MAX;
    m_byText.fill(-1);
}

void FieldNameCache::remember(size_t at)
{
    m_byText[textSlot(m_entries[at].name.constData(), kTextSlots)] = int(at);
}

size_t FieldNameCache::locate(const QString &name)
{
    // The entry keeps its text alive: no other can lie where it lies.
    const int known = m_byText[textSlot(name.constData(), kTextSlots)];
    if (known >= 0 && size_t(known) < m_entries.size() && sameText(m_entries[size_t(known)].name, name))
        return size_t(known);
    // The name after the last one read, else the last one again (a move
    // asks for the key more than once), else any name read before.
    size_t at = m_next;
    if (at >= m_entries.size() || m_entries[at].name != name) {
        // m_next is 0 after the final entry was read, so the last one is then at the end. With no
        // entries the subtraction wraps and the bound check below rejects it.
        const size_t last = m_next ? m_next - 1 : m_entries.size() - 1;
        if (last < m_entries.size() && m_entries[last].name == name) {
            at = last;
        } else {
            const auto it = m_positions.constFind(name);
            at = it == m_positions.constEnd() ? m_entries.size() : size_t(*it);
        }
    }
    if (at < m_entries.size()) remember(at);
    return at;
}

const FieldNameCache::Entry *FieldNameCache::find(ado::Recordset &record, clsTable &table, const QString &name)
{
    if (m_record != &record || m_table != &table) {
        clear();
        m_record = &record;
        m_table = &table;
    }
    const size_t at = locate(name);
    if (at < m_entries.size()) {
        if (m_entries[at].field->attached()) {
            m_next = at + 1 < m_entries.size() ? at + 1 : 0;
            return &m_entries[at];
        }
        clear();
    }
    // Such names get null before the recordset is asked, and so never enter the cache.
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) {
            return c.isDigit() || c == QLatin1Char('&') || c == QLatin1Char('.');
        }))
        return nullptr;
    if (!(record.State() & ado::adStateOpen)) return nullptr;
    Entry entry;
    entry.field = record.Fields()->find(name);
    if (!entry.field) return nullptr;
    table.Columns()->ExistEx(name, false, entry.column);
    entry.name = name;
    m_positions.insert(name, int(m_entries.size()));
    m_entries.push_back(std::move(entry));
    m_next = m_entries.size();
    remember(m_entries.size() - 1);
    // Points into m_entries: valid only until a later find adds an entry or clears them.
    return &m_entries.back();
}

const FieldNameCache::Entry *FieldNameCache::findKey(ado::Recordset &record, clsTable &table)
{
    if (m_record == &record && m_table == &table && m_keyAt < m_entries.size()) {
        const auto &entry = m_entries[m_keyAt];
        // The name is checked again in case the table's OID column is now another. This path
        // leaves m_next alone, so a key lookup does not disturb the column order.
        if (clsTableLibrary::NamesOIDColumn(table, entry.name) && entry.field->attached()) return &entry;
    }
    const auto *entry = find(record, table, table.OIDColumnName());
    if (entry) m_keyAt = size_t(entry - m_entries.data());
    return entry;
}

} // namespace datasource
