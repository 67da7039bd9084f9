#pragma once

// Private to the data source's files: what the data source knows of the
// row it is creating, copying, validating or writing.

#include "datasource/DataSourceCore.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace datasource {

struct WrittenName;

/// The state of the row editor: the row's own transaction, the copy, the
/// validation and the multi-row operation under way, the new row being
/// created and placed with the values it was given, the row stood on before
/// it, the update sections open and the column being changed.
class RowEditor {
public:
    using FieldValues = DataSourceCore::FieldValues;

    // ---- the row's transaction and what is under way
    /// The data source began the transaction its row is written in.
    bool rowTransStarted() const { return m_rowTransStarted; }
    void setRowTransStarted(bool started) { m_rowTransStarted = started; }
    /// CopyNewRow is building its new row.
    bool copying() const { return m_copying; }
    void setCopying(bool copying) { m_copying = copying; }
    bool validating() const { return m_validating; }
    void setValidating(bool validating) { m_validating = validating; }
    /// A program's operation on many rows is under way.
    bool multipleOperation() const { return m_multipleOperation; }
    void setMultipleOperation(bool multiple) { m_multipleOperation = multiple; }

    // ---- the new row
    /// NewRow is creating its row, until the row is written.
    bool creating() const { return m_creating; }
    void setCreating(bool creating) { m_creating = creating; }
    /// NewRow's AddNew is placing the new row: its move is the one to it.
    bool placing() const { return m_placing; }
    void setPlacing(bool placing) { m_placing = placing; }
    /// The values NewRow was given, while its row is being built (none
    /// outside: they are the caller's).
    const FieldValues *pendingValues() const { return m_pendingValues; }
    void setPendingValues(const FieldValues *values) { m_pendingValues = values; }
    /// The values given to a new row that waits unplaced, in the order
    /// given: they are written when it is placed.
    FieldValues &waitingValues() { return m_waitingValues; }
    /// The row a waiting row is inserted as, built while its values are
    /// given: a value for each field of the own rows as the field takes it
    /// first in a new row and whether it was given (a Null over the Null
    /// placed is no write), and the names written in their order with
    /// whether each made a write. A field given a value after one it took
    /// (or a value without its field) sends the row the whole road. Its
    /// room is kept from row to row, so that a run of new rows allocates it
    /// once.
    class InsertedRow {
    public:
        std::vector<com::Variant> values;
        std::vector<uint8_t> given;
        std::vector<std::pair<const WrittenName *, bool>> written;
        /// Whether the row can go in without being placed, as far as its values tell.
        bool plain() const { return !m_unplain; }
        /// A new row begins to wait: none of its values given, no name
        /// written. The values of the last row stay until fit(): a value
        /// given goes over its own, the others are made Null there.
        void begin()
        {
            given.assign(given.size(), 0);
            written.clear();
            m_unplain = false;
            m_reach = 0;
        }
        /// The value of a name written in the waiting row, for its field
        /// (-1: none), as the field takes it.
        void put(const WrittenName *entry, int field, com::Variant &&value, bool made)
        {
            written.emplace_back(entry, made);
            if (field < 0 || !entry) {
                m_unplain = true;
                return;
            }
            const size_t at = size_t(field);
            m_reach = std::max(m_reach, at + 1);
            if (at >= values.size()) {
                values.resize(at + 1, com::Variant::null());
                given.resize(at + 1, 0);
            }
            if (given[at]) m_unplain = true;
            else if (made) {
                values[at] = std::move(value);
                given[at] = 1;
            }
        }
        /// Room for `n` fields, those not given Null (the key the last
        /// insert put included); false where a name was written for a field
        /// beyond them.
        bool fit(size_t n)
        {
            if (m_reach > n) return false;
            values.resize(n, com::Variant::null());
            given.resize(n, 0);
            for (size_t i = 0; i < n; ++i) {
                if (!given[i] && !values[i].isNull()) values[i] = com::Variant::null();
            }
            return true;
        }

    private:
        bool m_unplain = false;
        size_t m_reach = 0;
    };
    InsertedRow &insertedRow() { return m_insertedRow; }
    /// The waiting values are gone: placed, or dropped with the row.
    void waitingValuesTaken() { m_waitingValues.clear(); }
    /// The insert of a waiting row failed before the row was placed: the
    /// write of the row, placed since, meets that failure in its stead
    /// rather than send the same row again (a server's counter would move
    /// on twice).
    void insertFailedUnplaced(const com::ComError &failure) { m_insertFailure = failure; }
    std::optional<com::ComError> takeInsertFailure() { return std::exchange(m_insertFailure, std::nullopt); }
    /// The row stood on when NewRow began, gone back to on a cancel.
    const com::Variant &newRowPreviousOid() const { return m_newRowPreviousOid; }
    void setNewRowPreviousOid(const com::Variant &oid) { m_newRowPreviousOid = oid; }

    // ---- the update sections
    int16_t updateSections() const { return m_updateSections; }
    /// One more section open: the new count (the caller keeps it below
    /// INT16_MAX).
    int16_t openUpdateSection() { return ++m_updateSections; }
    /// One section closed, never below none: the new count.
    int16_t closeUpdateSection()
    {
        if (--m_updateSections < 0) m_updateSections = 0;
        return m_updateSections;
    }
    void resetUpdateSections() { m_updateSections = 0; }

    // ---- the row just written
    /// The write whose after-events run stored the row as a new one.
    bool writtenAsNew() const { return m_writtenAsNew; }
    void setWrittenAsNew(bool value) { m_writtenAsNew = value; }
    /// That write stored it under the key the server's counter gave it then.
    bool numberedNow() const { return m_numberedNow; }
    void setNumberedNow(bool value) { m_numberedNow = value; }

    // ---- the column being changed
    const QString &remarkableField() const { return m_remarkableField; }
    void setRemarkableField(const QString &name) { m_remarkableField = name; }

    // What the other roads make of the row editor.

    /// The field a change of the row names as remarkable, or none.
    void remarkableFieldIs(const QString &name) { setRemarkableField(name); }
    void remarkableFieldForgotten() { setRemarkableField({}); }
    /// The row's transaction began at the provider.
    void rowTransactionBegun() { setRowTransStarted(true); }
    /// The named number locks (schema, table.column) the row took inside the
    /// program's transaction: let go once the row is written or cancelled.
    /// False when the row holds that lock already.
    bool numberLockTaken(const QString &schema, const QString &name)
    {
        const auto same = [&](const std::pair<QString, QString> &held) {
            return held.first.compare(schema, Qt::CaseInsensitive) == 0
                   && held.second.compare(name, Qt::CaseInsensitive) == 0;
        };
        if (std::any_of(m_rowNumberLocks.begin(), m_rowNumberLocks.end(), same)) return false;
        m_rowNumberLocks.emplace_back(schema, name);
        return true;
    }
    std::vector<std::pair<QString, QString>> takeRowNumberLocks() { return std::exchange(m_rowNumberLocks, {}); }

private:
    bool m_rowTransStarted = false, m_copying = false, m_validating = false, m_multipleOperation = false;
    bool m_creating = false;
    bool m_placing = false;
    bool m_writtenAsNew = false;
    bool m_numberedNow = false;
    const FieldValues *m_pendingValues = nullptr;
    FieldValues m_waitingValues;
    InsertedRow m_insertedRow;
    std::optional<com::ComError> m_insertFailure;
    com::Variant m_newRowPreviousOid;
    int16_t m_updateSections = 0;
    QString m_remarkableField;
    std::vector<std::pair<QString, QString>> m_rowNumberLocks;
};

} // namespace datasource
