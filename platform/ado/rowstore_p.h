#pragma once

// Private to platform/ado: the rows of a client cursor, shared by a
// recordset and its clones.

#include "AdoEnums.h"
#include "rowvalues_p.h"

#include "com/Variant.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace ado::detail {

class RecordsetCore;
struct WriteTarget;
struct KeyIndex;
struct PendingRead;

struct FieldDef {
    QString name;
    int type = adVarWChar;
    int64_t definedSize = 0;
    uint8_t precision = 0;
    uint8_t scale = 0;
    int32_t attributes = 0;     // FieldAttributeEnum bits
    QString baseTable;
    QString baseColumn;
    QString baseSchema;
    bool keyColumn = false;
    bool autoIncrement = false;
    bool writable = true;       // maps to a column of its base table

    bool nullable() const
    {
        return attributes == adFldUnspecified || (attributes & (adFldIsNullable | adFldMayBeNull)) || type == adVariant;
    }
};

/// The fields of a row store, shared by the openings of a statement whose
/// columns stay the same (a lookup run again and again describes its
/// columns once). The fields are read-only once made; what is worked out
/// from them alone is kept with them, made when first asked (on the
/// recordsets' thread).
class FieldList {
public:
    FieldList() : m_shared(none()) {}
    FieldList(std::vector<FieldDef> defs) : m_shared(std::make_shared<const Shared>(std::move(defs), nextSerial())) {}
    /// Fields whose names and order are those of every list given `serial`.
    FieldList(std::vector<FieldDef> defs, uint64_t serial)
        : m_shared(std::make_shared<const Shared>(std::move(defs), serial ? serial : nextSerial()))
    {
    }

    size_t size() const { return m_shared->defs.size(); }
    bool empty() const { return m_shared->defs.empty(); }
    const FieldDef &operator[](size_t i) const { return m_shared->defs[i]; }
    auto begin() const { return m_shared->defs.begin(); }
    auto end() const { return m_shared->defs.end(); }
    operator const std::vector<FieldDef> &() const { return m_shared->defs; }

    /// The first field of that name, spelt alike or else alike in lower
    /// case; -1 for none.
    int indexOf(const QString &name) const;
    /// A number shared by the copies of the list (every recordset opened on
    /// one statement's fields) and by lists of the same names in the same
    /// order made for the same statement; never given to other fields.
    uint64_t serial() const { return m_shared->serial; }

    /// The write target made of these fields alone for a "Unique Table"
    /// (and schema), as far as one was kept.
    std::shared_ptr<const WriteTarget> keptTarget(const QString &table, const QString &schema) const;
    void keepTarget(const QString &table, const QString &schema, std::shared_ptr<const WriteTarget> t) const;

private:
    struct Shared {
        Shared(std::vector<FieldDef> d, uint64_t s) : defs(std::move(d)), serial(s) {}
        const std::vector<FieldDef> defs;
        const uint64_t serial;
        mutable bool namesIndexed = false;
        mutable uint32_t walks = 0;  // exact names looked for before byName was made
        mutable bool lowerIndexed = false;
        mutable QHash<QString, int> byName;    // as spelt -> first index
        mutable QHash<QString, int> byLower;   // lower case -> first index
        mutable QString targetTable, targetSchema;
        mutable std::shared_ptr<const WriteTarget> target;
    };
    static uint64_t nextSerial();
    static const std::shared_ptr<const Shared> &none()
    {
        static const auto nothing = std::make_shared<const Shared>(std::vector<FieldDef>(), nextSerial());
        return nothing;
    }
    std::shared_ptr<const Shared> m_shared;
};

struct Row {
    enum Flag : uint16_t {
        PendingInsert = 0x1,    // added, not sent
        PendingUpdate = 0x2,    // changed, not sent
        PendingDelete = 0x4,    // deleted, not sent
        Deleted = 0x8,          // deleted here (sent or pending); moves skip it
        DBDeleted = 0x10,       // found gone from the database
        Removed = 0x20,         // no longer part of the rows at all
        Affected = 0x40,        // touched by the last batch operation
        Conflict = 0x80,        // refused by the last batch update
    };

    RowValues values;
    /// The values as the database has them; null when they equal `values`.
    std::unique_ptr<RowValues> original;
    /// The values the database was last found to hold, when a Resync of
    /// underlying values found them other than `original`; null otherwise.
    /// Writes find the row by them.
    std::unique_ptr<RowValues> underlying;
    uint64_t id = 0;
    uint16_t flags = 0;

    bool has(Flag f) const { return flags & f; }
    bool pending() const { return flags & (PendingInsert | PendingUpdate | PendingDelete); }
    const RowValues &originalValues() const { return original ? *original : values; }
    const RowValues &underlyingValues() const { return underlying ? *underlying : originalValues(); }
    /// After a write or a full Resync: the values are the database's.
    void settle()
    {
        original.reset();
        underlying.reset();
    }
    /// Keeps the database values aside before the first local change.
    void keepOriginal()
    {
        if (!original) original = std::make_unique<RowValues>(values);
    }
    int32_t status() const;
};
using RowPtr = std::shared_ptr<Row>;

/// What a row store holds besides the memory of its rows.
struct RowStoreContents {
    FieldList fields;
    std::vector<RowPtr> rows;
    uint64_t nextId = 1;
    uint64_t version = 0;         // grows when rows are added or removed
    size_t hiddenCount = 0;       // rows flagged Deleted or DBDeleted
    uint64_t hiddenEpoch = 0;     // grows when a row is hidden or shown again
    /// The rows flagged Affected: a batch operation clears the flags of the
    /// last one without walking every row.
    std::vector<RowPtr> affected;
    void markAffected(const RowPtr &row)
    {
        if (row->has(Row::Affected)) return;
        row->flags |= Row::Affected;
        affected.push_back(row);
    }
    /// INSERT statements by the columns they assign; the last one used is
    /// kept apart, as rows added one after another assign the same columns.
    struct InsertShape {
        /// The write target and the fields given values it was made for:
        /// the next row is matched against them as they come.
        uint64_t target = 0;
        std::vector<uint8_t> given;
        std::vector<uint8_t> assigned;   // given, and written to a column
        QString sql;
        std::vector<int> identity;   // autoincrement fields the database fills
        int first = 0;               // the assigned fields, when next to each other
        int count = 0;
        bool contiguous = false;
    };
    std::vector<InsertShape> insertShapes;
    size_t lastInsertShape = 0;
    /// The open recordsets over these rows, the original and its clones,
    /// in the order they came: the field and record events of one are
    /// raised in the others too.
    std::vector<RecordsetCore *> users;
    std::vector<std::shared_ptr<KeyIndex>> keyIndexes;
    /// The rest of the query that filled the store, for a recordset that
    /// reads its rows as they are asked for (see PendingRead); null once
    /// every row was read.
    std::shared_ptr<PendingRead> pending;
    std::vector<int> keyFieldsAsked;
};

/// Rows in the order they were read or added; ids grow with that order, so
/// a row is found by binary search on its id. Clones share one store.
struct RowStore : RowStoreContents {
    RowStore() = default;
    ~RowStore() { arena->giveMaker(); }
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    /// The rows' memory (see RowArena).
    RowArena *const arena = RowArena::make();
    /// Empties the store into what a new one is, for the next rows of the
    /// recordset that let it go; false when a row of it is still held
    /// elsewhere (its memory cannot be given out again), the store then
    /// left empty all the same.
    bool makeNew() noexcept
    {
        // The list of a few rows keeps its room: the next rows of a lookup
        // by key are as many. So does the list of its users, emptied as
        // the store is.
        std::vector<RowPtr> room;
        if (rows.capacity() <= 64) room = std::move(rows);
        room.clear();
        std::vector<RecordsetCore *> userRoom = std::move(users);
        userRoom.clear();
        static_cast<RowStoreContents &>(*this) = RowStoreContents();
        rows = std::move(room);
        users = std::move(userRoom);
        return arena->rewind();
    }

    void reindex(const Row &row);
    /// Takes the row at `pos` out, the indexes kept with the rows.
    void removeIndexed(size_t pos);

    /// Positions in `rows`, ascending, of the rows whose `field` holds a
    /// value of `key` (see keyIndex_p.h); null when the rows are to be
    /// looked at one by one (the field asked for the first time, or holding
    /// values an index does not follow).
    const std::vector<uint32_t> *rowsKeyed(int field, const QString &key);
    /// To be called whenever the values of a stored row change, so that
    /// the indexes follow.
    void valuesChanged(const Row &row)
    {
        if (!keyIndexes.empty()) reindex(row);
    }

    int fieldIndex(const QString &name) const { return fields.indexOf(name); }
    /// The row made of `values`, as the store now holds it (a caller that
    /// keeps it copies it: the list may move as rows are added).
    const RowPtr &append(RowValues values);
    void remove(const RowPtr &row);
    /// Position of a row in `rows`, or -1.
    int64_t find(uint64_t id) const;
    /// Sets or clears Deleted or DBDeleted, keeping hiddenCount right.
    void setFlag(Row &row, Row::Flag flag, bool on);
    static bool hidden(const Row &row) { return row.flags & (Row::Deleted | Row::DBDeleted); }
};

} // namespace ado::detail
