#pragma once

// Private to platform/ado: the values of one row of a client cursor, held in
// one block of memory instead of a vector of Variants (32 bytes each, and a
// block of its own for every text). A recordset of a hundred thousand rows
// holds them all, so their size is what it holds.
//
// The block: a count, a kind byte per value, an eight-byte cell per value
// (the number itself; where a text starts and how long it is), then the
// texts, UTF-16 as QString holds them. Arrays and objects, rare in a row,
// keep a Variant of their own that the cell points to.

#include "com/Variant.h"
#include "engine/Engine.h"

#include <QByteArrayView>
#include <QStringView>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ado::detail {

/// Memory for the rows of one store, the values of the rows it read and
/// the first values of the rows added to it: taken in chunks and given out
/// in order, never reused, so that a row costs no allocation of its own.
/// Each piece given out holds the arena, as its maker does: the chunks go
/// with the last holder (a row may outlive its store while a recordset
/// still points at it).
class RowArena {
public:
    /// A new arena, held by its maker.
    static RowArena *make() { return new RowArena; }
    /// `bytes` aligned for any value; the piece holds the arena until given back.
    void *take(size_t bytes);
    /// The same for the values of a row read: from chunks of their own,
    /// which go back to the heap with the arena or its rewind, never to the
    /// chunks kept for the next arenas (a hundred thousand rows read would
    /// otherwise stay with the process).
    void *takeRead(size_t bytes);
    /// Drops one holder; the last frees the chunks and the arena.
    void give() noexcept
    {
        if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    /// Gives the arena back to its first state, when its maker alone holds
    /// it (every piece was given back); false, leaving it as it is, else.
    bool rewind() noexcept;

private:
    RowArena() = default;
    ~RowArena();
    void release() noexcept;
    RowArena(const RowArena &) = delete;
    RowArena &operator=(const RowArena &) = delete;

    std::atomic<size_t> m_holders{1};
    std::vector<unsigned char *> m_chunks;   // of the common size, given out in order
    std::vector<unsigned char *> m_large;    // one piece each
    std::vector<unsigned char *> m_readChunks;   // growing to the common size
    unsigned char *m_readNext = nullptr;
    unsigned char *m_readEnd = nullptr;
    /// The first pieces: a store of a row or two (a lookup by key) takes no
    /// chunk.
    alignas(16) unsigned char m_inline[512];
    unsigned char *m_next = m_inline;
    unsigned char *m_end = m_inline + sizeof(m_inline);
};

/// Gives the shared rows of a store their memory from its arena.
template <class T>
struct ArenaAllocator {
    using value_type = T;
    RowArena *arena;
    explicit ArenaAllocator(RowArena *a) noexcept : arena(a) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U> &o) noexcept : arena(o.arena) {}
    T *allocate(size_t n) { return static_cast<T *>(arena->take(n * sizeof(T))); }
    void deallocate(T *, size_t) noexcept { arena->give(); }
    template <class U>
    bool operator==(const ArenaAllocator<U> &o) const noexcept { return arena == o.arena; }
};

class RowValues {
public:
    RowValues() noexcept = default;
    explicit RowValues(std::span<const com::Variant> values);
    /// The same, its block taken from `arena` (a row added and written
    /// keeps its values for as long as the store keeps it).
    RowValues(std::span<const com::Variant> values, RowArena &arena);
    /// `count` Nulls.
    static RowValues nulls(size_t count);
    RowValues(const RowValues &o);
    RowValues(RowValues &&o) noexcept : m_block(o.m_block) { o.m_block = nullptr; }
    RowValues &operator=(const RowValues &o);
    RowValues &operator=(RowValues &&o) noexcept;
    ~RowValues();

    size_t size() const noexcept;
    /// The value as a Variant; a text is copied out of the block.
    com::Variant operator[](size_t i) const;
    com::Variant::Kind kind(size_t i) const noexcept;
    bool isNullish(size_t i) const noexcept { return kind(i) <= com::Variant::Kind::Missing; }
    /// A text value where it lies; the kind must be String.
    QStringView text(size_t i) const noexcept;
    /// Replaces one value; the block is made again.
    void set(size_t i, const com::Variant &v);
    std::vector<com::Variant> toVector() const;

    /// Collects a row's values as a reader gets them, Variants or UTF-8
    /// text, and makes the block once; reused from row to row.
    class Builder {
    public:
        Builder() = default;
        explicit Builder(size_t columns) { m_items.reserve(columns); }
        /// Ready for rows of `columns` values (a row left half collected goes).
        void prepare(size_t columns)
        {
            m_items.clear();
            m_items.reserve(columns);
        }
        /// The current row of a result, every column of it; its texts in
        /// UTF-8 are decoded as QString::fromUtf8 would, and must stay valid
        /// until take().
        void addRow(const engine::ResultSet &rs) { rs.readRow(m_items); }
        /// The first `n` columns of the current row, one by one; the
        /// result holds at least `n` columns.
        void addColumns(const engine::ResultSet &rs, size_t n) { rs.readColumns(n, m_items); }
        /// The row collected, its block taken from `arena` when one is
        /// given (the store's that keeps the row), else a block of its own.
        RowValues take(RowArena *arena = nullptr);

    private:
        std::vector<engine::RowItem> m_items;
    };

private:
    /// Makes the block from `count` values, `at(i)` giving the Variant or
    /// the UTF-8 text of each; from `arena` when given, as a row read when
    /// `read`.
    template <class At>
    void build(size_t count, At at, RowArena *arena = nullptr, bool read = false);
    void release() noexcept;
    const uint8_t *kinds() const noexcept;
    const uint64_t *cells() const noexcept;
    const char16_t *texts() const noexcept;

    unsigned char *m_block = nullptr;
};

} // namespace ado::detail
