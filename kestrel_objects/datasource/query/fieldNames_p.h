#pragma once

// Private to the data source's files: what the names read from the data
// source's own rows stand for.

#include "util/lib/hearing.h"

#include "ado/Recordset.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class clsDefColumn;
class clsTable;

namespace datasource {

/// The slot among `count` of a name kept by where its characters lie: a
/// first guess, which the kept text's own address confirms.
inline size_t textSlotOf(const QChar *text, size_t count)
{
    const auto address = quintptr(text);
    return size_t((address >> 3) ^ (address >> 9)) % count;
}

/// What names stand for in the own recordset, found once while that
/// recordset and the table stay the same and the fields stay attached.
/// Where they were found (the position of the field, the table's column) is
/// shared by every recordset opened on the same statement's fields for the
/// same table while the declarations stay as they were: a new data source
/// of a kind met before asks its names of the same fields again.
class FieldNameCache {
public:
    FieldNameCache();
    struct Entry {
        QString name;
        ado::FieldPtr field;
        /// The table's column of the name; columns are never taken away.
        std::shared_ptr<clsDefColumn> column;
        /// What the column's declaration said when the definitions were at
        /// `declared` (find reads it again once they move): a custom
        /// column; one whose stored value always goes through presenting (a
        /// format of its own, a Boolean); a required text or binary column,
        /// whose Null does; a number, whose stored text does.
        uint64_t declared = 0;
        bool custom = false;
        bool presented = false;
        bool required = false;
        bool numeric = false;
        /// Whether presenting may change `value`, as stored.
        bool presents(const com::Variant &value) const
        {
            return presented || (required && value.isNull()) || (numeric && value.isString());
        }
    };
    /// The field of `record` a name finds (without regard to case) and the
    /// column of `table` it names; null while the record is not open or has
    /// no such field, and for names that hold a digit, an ampersand or a dot
    /// (positions, numbers and data paths).
    const Entry *find(ado::Recordset &record, clsTable &table, const QString &name)
    {
        // A name read before, given by the text its entry keeps (found where
        // that text lies, or as the name after the last one read): a walk
        // reads the same names row after row, and asks here for each value.
        if (m_record == &record && m_table == &table) {
            const uint64_t generation = kestrel::definitionsGeneration();
            const int slot = m_byText[textSlot(name.constData())];
            if (const Entry *entry = knownAt(slot >= 0 ? size_t(slot) : SIZE_MAX, name, generation)) return entry;
            if (const Entry *entry = knownAt(m_next, name, generation)) return entry;
        }
        return findElsewhere(record, table, name);
    }
    /// find of the table's OID column, whose entry is remembered: every move
    /// and every write asks for the row's key.
    const Entry *findKey(ado::Recordset &record, clsTable &table);
    /// Whether a name can stand for a field at all: not one that holds a
    /// digit, an ampersand or a dot (positions, numbers and data paths).
    static bool resolvable(const QString &name);

    /// The names asked of one layout of fields in one table.
    struct Names;

private:
    /// The slot of a name's characters among `count` (m_byText's by default).
    static size_t textSlot(const QChar *text, size_t count = kTextSlots) { return textSlotOf(text, count); }
    /// The entry at `at` when it is the name's, read before by its very text
    /// on the fields still attached and the declarations as they stand; the
    /// entry after it is then the next a walk asks for.
    const Entry *knownAt(size_t at, const QString &name, uint64_t generation)
    {
        if (at >= m_entries.size()) return nullptr;
        const Entry &entry = m_entries[at];
        if (!entry.field || entry.declared != generation || entry.name.constData() != name.constData()
            || entry.name.size() != name.size() || !entry.field->attached())
            return nullptr;
        m_next = at + 1 < m_entries.size() ? at + 1 : 0;
        return &entry;
    }
    /// find of a name not read before by its text, or on other fields.
    const Entry *findElsewhere(ado::Recordset &record, clsTable &table, const QString &name);
    void clear();
    /// The entry of a name read before, or none.
    size_t locate(const QString &name);
    void remember(size_t at);
    /// The entry's account of its column, as the declarations now stand.
    static void declare(Entry &entry, uint64_t generation);
    /// The account of a column `facts` holds, given to the entry.
    static void takeFacts(Entry &entry, const Entry &facts);
    const Entry *findSlowly(ado::Recordset &record, clsTable &table, const QString &name);
    const Entry *resolve(ado::Recordset &record, clsTable &table, const QString &name);

    const ado::Recordset *m_record = nullptr;
    const clsTable *m_table = nullptr;
    std::shared_ptr<Names> m_names;
    /// By the names' positions in m_names; an entry without a field is a
    /// name not read here yet, or one the fields lack.
    std::vector<Entry> m_entries;
    /// The entry a walk that reads the same names row after row asks for next.
    size_t m_next = 0;
    /// The entry of the key column, once read, and the definitions it was
    /// read under: the key is another column only once they move.
    size_t m_keyAt = SIZE_MAX;
    uint64_t m_keyGeneration = 0;
    /// Entries by where their own name's characters lie: a name given by
    /// the very text an entry keeps (a literal, a column's own name, a copy
    /// of either) is that entry's, found without hashing or comparing it.
    static constexpr size_t kTextSlots = 32;
    std::array<int, kTextSlots> m_byText;
};

/// The table's column of one of `fields` (null for none) and whether the
/// field is the one its name finds among them: shared, with the names, by
/// every data source reading fields of the same statement in the table
/// while the declarations stay as they were.
struct FieldColumnFacts {
    std::shared_ptr<clsDefColumn> column;
    bool firstOfName = false;
};
FieldColumnFacts fieldColumnAt(const ado::Fields &fields, const clsTable &table, const ado::FieldPtr &field);

} // namespace datasource
