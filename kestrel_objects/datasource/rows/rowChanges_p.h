#pragma once

// Private to the data source's files: what a data source knows of the rows
// changed since it read its rows.

#include "com/Variant.h"

#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace datasource {

/// OIDs of rows added or updated, in the order noted, keyed by their text.
/// A key that is the plain text of a whole number (the usual OID) is kept
/// as that number: a batch of added rows notes one per row, and making and
/// hashing its text would cost more than the rest of the bookkeeping.
class OIDList {
public:
    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    bool contains(const QString &key) const;
    void add(const com::Variant &oid);
    void remove(const QString &key);
    const std::deque<com::Variant> &items() const { return m_items; }
    /// Grows with every add and remove.
    uint64_t changes() const { return m_changes; }
    /// The key of an OID: its text.
    static QString keyOf(const com::Variant &oid);

private:
    bool hasNumber(qint64 number) const;
    bool addNumber(qint64 number);
    bool removeNumber(qint64 number);

    // A deque: a batch of added rows notes one per row, and a vector's
    // growth would move every OID noted before into fresh memory.
    std::deque<com::Variant> m_items;
    // Keys that are the plain text of a whole number: those noted in rising
    // order (the keys a table numbers its new rows with) in a sorted list,
    // which they join at its end, the others hashed.
    std::vector<qint64> m_rising;
    QSet<qint64> m_numbers;
    QSet<QString> m_keys;    // every other key
    uint64_t m_changes = 0;
};

/// The rows a data source changed since it read its rows, and the changes it
/// knows of without their rows: the OIDs of rows added and updated through
/// it, the new rows whose write waits in the program's batch, rows added,
/// updated or deleted (here or by another data source of the table) that no
/// list names, and the rows copied in. Any of these makes the rows read
/// possibly stale, so the next refresh reads again.
class RowChanges {
public:
    /// A change known without the row it touched.
    enum class Change { RowAdded, RowUpdated, RowDeleted, DataChanged };

    // ---- rows added and updated through the data source
    /// Null until a row is first noted (or forgotten).
    const std::shared_ptr<OIDList> &added() const { return m_added; }
    const std::shared_ptr<OIDList> &updated() const { return m_updated; }
    /// Makes the list of added (else updated) rows, empty, if there is none.
    void makeList(bool added);
    /// Notes (or forgets) a row with an OID as added, else as updated.
    void mark(bool added, bool set, const com::Variant &oid);
    /// Forgets the row of that key in both lists.
    void forget(const QString &key);

    // ---- changes without their rows
    void note(Change change) { m_noted[size_t(change)] = true; }
    bool noted(Change change) const { return m_noted[size_t(change)]; }
    /// Rows added, updated or deleted.
    bool rowsNoted() const { return noted(Change::RowAdded) || noted(Change::RowUpdated) || noted(Change::RowDeleted); }
    /// That, or the data changed.
    bool anyNoted() const { return rowsNoted() || noted(Change::DataChanged); }

    // ---- rows copied in since the last query
    int32_t copied() const { return m_copied; }
    int32_t addCopied(int32_t count) { return m_copied += count; }
    void resetCopied() { m_copied = 0; }

    // ---- new rows whose write waits in the program's batch
    void awaitBatch(const com::Variant &bookmark) { m_awaitingBatch.push_back(bookmark); }
    bool awaitingBatch() const { return !m_awaitingBatch.empty(); }
    std::vector<com::Variant> takeAwaitingBatch() { return std::exchange(m_awaitingBatch, {}); }

    /// The rows were read again: every record but the rows copied in goes.
    void clear();

    // ---- the row its own write read back
    // A row written is read back when its data source reads more than its
    // table's columns; the refresh that follows need not read it a third
    // time while nothing at all was noted since and the connections wrote
    // nothing that may have touched the table (see DSI::ReadBackHolds).
    /// The write's read-back brought the row's values, as stored, while
    /// the connection's write generation was `generation`.
    void rowReadBack(uint64_t generation)
    {
        m_readBack = {};
        m_readBackPending = true;
        m_readBackStamp = stamp();
        m_readBackGeneration = generation;
    }
    /// The write noted its row `oid` as updated just now: the read-back
    /// stands for the row if nothing was noted between the two.
    void writeNoted(const com::Variant &oid, bool nothingBetween)
    {
        const bool stands = m_readBackPending && nothingBetween;
        m_readBackPending = false;
        m_readBack = stands ? oid : com::Variant();
        m_readBackStamp = stamp();
    }
    /// Nothing was noted since rowReadBack().
    bool unchangedSinceReadBack() const { return m_readBackPending && stamp() == m_readBackStamp; }
    /// The row `oid` (any row when Missing) holds what its write read back,
    /// nothing noted since; `generation` then tells the connection's write
    /// generation since which nothing may have touched the table for it to
    /// hold.
    bool readBackStands(const com::Variant &oid, uint64_t *generation = nullptr) const;
    /// The write's transaction ended with nothing else written: the
    /// connection's write generation from now on.
    void readBackCommitted(uint64_t generation) { m_readBackGeneration = generation; }
    void forgetReadBack()
    {
        m_readBack = {};
        m_readBackPending = false;
    }

    /// What a data source that takes another's rows takes of its records:
    /// the lists themselves, shared, and the changes noted.
    struct Shared {
        std::shared_ptr<OIDList> added, updated;
        std::array<bool, 4> noted{};
    };
    Shared shared() const { return {m_added, m_updated, m_noted}; }
    void take(const Shared &shared);

    // What the other roads make of the row changes.

    /// The row read back after its own write was taken once: another
    /// workstation's later change is read by the next refresh.
    void readBackTaken() { forgetReadBack(); }

private:
    /// What was noted, as it stands (the lists may be shared with other data sources).
    struct Stamp {
        const OIDList *added = nullptr, *updated = nullptr;
        uint64_t addedChanges = 0, updatedChanges = 0;
        std::array<bool, 4> noted{};
        int32_t copied = 0;
        size_t awaiting = 0;
        bool operator==(const Stamp &) const = default;
    };
    Stamp stamp() const
    {
        return {m_added.get(), m_updated.get(), m_added ? m_added->changes() : 0, m_updated ? m_updated->changes() : 0,
                m_noted, m_copied, m_awaitingBatch.size()};
    }

    std::shared_ptr<OIDList> m_added, m_updated;
    std::vector<com::Variant> m_awaitingBatch;
    std::array<bool, 4> m_noted{};
    int32_t m_copied = 0;
    com::Variant m_readBack;
    bool m_readBackPending = false;
    Stamp m_readBackStamp;
    uint64_t m_readBackGeneration = 0;
};

} // namespace datasource
