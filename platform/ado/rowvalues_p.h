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
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ado::detail {

/// Memory for the rows of one store, the values of the rows it read and
/// the first values of the rows added to it: taken in chunks and given out
/// in order, never reused, so that a row costs no allocation of its own.
/// Each piece take() gives out holds the arena, as its maker does: the
/// chunks go with the last holder (a row may outlive its store while a
/// recordset still points at it).
class RowArena {
public:
    /// A new arena, held by its maker.
    static RowArena *make() { return new RowArena; }
    /// `bytes` aligned for any value; the piece holds the arena until given back.
    void *take(size_t bytes);
    /// `bytes` aligned to eight for the values of a row read, from chunks of
    /// their own, which go back to the heap with the arena or its rewind,
    /// never to the chunks kept for the next arenas (a hundred thousand rows
    /// read would otherwise stay with the process). The piece holds nothing:
    /// it lasts as long as the arena.
    void *takeRead(size_t bytes);
    /// Drops one holder; the last frees the chunks and the arena.
    void give() noexcept
    {
        if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    /// Drops its maker's hold, with the holds it counted ahead for pieces
    /// it gave out no more.
    void giveMaker() noexcept
    {
        const size_t held = 1 + m_ahead;
        m_ahead = 0;
        if (m_holders.fetch_sub(held, std::memory_order_acq_rel) == held) delete this;
    }
    /// Gives the arena back to its first state, when its maker alone holds
    /// it (every piece was given back); false, leaving it as it is, else.
    bool rewind() noexcept;

private:
    RowArena() = default;
    ~RowArena();
    void release() noexcept;
    /// Counts the hold of a piece given out, from holds counted ahead in
    /// one atomic operation for many pieces: a row made takes no atomic
    /// operation of its own.
    void hold()
    {
        if (!m_ahead) {
            m_holders.fetch_add(kHoldsAhead, std::memory_order_relaxed);
            m_ahead = kHoldsAhead;
        }
        --m_ahead;
    }
    static constexpr size_t kHoldsAhead = 1024;
    RowArena(const RowArena &) = delete;
    RowArena &operator=(const RowArena &) = delete;

    /// The maker, the pieces given out and m_ahead.
    std::atomic<size_t> m_holders{1};
    /// Holds counted in m_holders for pieces not given out yet; the maker's
    /// alone, as the pieces are.
    size_t m_ahead = 0;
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

class RowBuilder;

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

    /// Collects a row's values as a reader gets them (see RowBuilder).
    using Builder = RowBuilder;
    friend class RowBuilder;
private:
    /// Makes the block from `count` values, `at(i)` giving each; from
    /// `arena` when given.
    template <class At>
    void build(size_t count, At at, RowArena *arena = nullptr);
    void release() noexcept;
    const uint8_t *kinds() const noexcept;
    const uint64_t *cells() const noexcept;
    const char16_t *texts() const noexcept;

    /// A block of the read rows of a store (RowArena::takeRead) is marked
    /// in the pointer's lowest bit (blocks are aligned to eight bytes). It
    /// holds no Variant of its own and does not hold its arena: it lives as
    /// long as the arena, which the store and each of its rows hold, and a
    /// read row's values stay in their row (or go there straight from the
    /// reading). Letting it go touches none of its memory.
    static constexpr uintptr_t kStoreRead = 1;
    bool storeRead() const noexcept { return reinterpret_cast<uintptr_t>(m_block) & kStoreRead; }
    const unsigned char *block() const noexcept
    {
        return reinterpret_cast<const unsigned char *>(reinterpret_cast<uintptr_t>(m_block) & ~kStoreRead);
    }

    unsigned char *m_block = nullptr;
};

/// Collects a row's values as a reader gets them, Variants or UTF-8
/// text, laid out as the block lays them out, and makes the block of
/// the exact size once; its room reused from row to row.
class RowBuilder final : public engine::RowWriter {
public:
    RowBuilder() = default;
    explicit RowBuilder(size_t columns) { prepare(columns); }
    RowBuilder(const RowBuilder &) = delete;
    RowBuilder &operator=(const RowBuilder &) = delete;
    ~RowBuilder() { dropRow(); }
    /// Ready for rows of `columns` values (a row left half collected goes).
    void prepare(size_t columns);
    /// The current row of a result, every column of it; its texts in
    /// UTF-8 are decoded as QString::fromUtf8 would.
    void addRow(const engine::ResultSet &rs)
    {
        if (!rs.readRowInto(*this)) rs.readRow(*this);
    }
    /// The first `n` columns of the current row, one by one; the
    /// result holds at least `n` columns.
    void addColumns(const engine::ResultSet &rs, size_t n) { rs.readColumns(n, *this); }
    /// The row collected, its block taken from `arena` when one is
    /// given (the store's that keeps the row), else a block of its own.
    RowValues take(RowArena *arena = nullptr);

    void putText(QByteArrayView utf8) override;
    void putValue(const com::Variant &value) override;
    void putNull() override { put(com::Variant::Kind::Null, 0); }
    void putInteger(int16_t value) override { put(com::Variant::Kind::Integer, uint64_t(int64_t(value))); }
    void putLong(int32_t value) override { put(com::Variant::Kind::Long, uint64_t(int64_t(value))); }
    void putDouble(double value) override { put(com::Variant::Kind::Double, std::bit_cast<uint64_t>(value)); }
    void putCurrency(com::Currency value) override { put(com::Variant::Kind::Currency, uint64_t(value.scaled)); }
    void putBoolean(bool value) override { put(com::Variant::Kind::Boolean, value ? 1 : 0); }
    void putDate(com::Date value) override { put(com::Variant::Kind::Date, std::bit_cast<uint64_t>(value.serial)); }

private:
    void put(com::Variant::Kind kind, uint64_t cell)
    {
        if (m_count == m_kinds.size()) grow();
        m_kinds[m_count] = uint8_t(kind);
        m_cells[m_count++] = cell;
    }
    void grow();
    /// Room for `units` more UTF-16 units of text; where they go.
    char16_t *textRoom(size_t units);
    void growTextRoom(size_t need);
    void dropRow() noexcept;

    // Sized to the widest row so far; the first m_count hold the row.
    std::vector<uint8_t> m_kinds;
    std::vector<uint64_t> m_cells;
    size_t m_count = 0;
    std::unique_ptr<char16_t[]> m_texts;
    size_t m_textRoom = 0;
    uint32_t m_used = 0;    // text units written
    size_t m_bound = 0;     // the units the texts may take, as the header counts them
    uint32_t m_owns = 0;    // kOwnsVariants when a cell holds a Variant of its own
};

} // namespace ado::detail
