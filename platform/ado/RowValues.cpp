#include "rowvalues_p.h"

#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace ado::detail {

using com::Variant;
using Kind = Variant::Kind;

namespace {

struct Header {
    uint32_t count;
    uint32_t chars;
};

// A text that is null (QString()) rather than empty keeps that in its kind.
constexpr uint8_t kNullText = 0x80;
// A block of Nulls is shared by every row of that width until a row gets
// values of its own (a row just added holds nothing else): its header says
// so, and nobody frees or copies it (the texts of one row stay far below
// the 2^29 units the flags leave them).
constexpr uint32_t kSharedBlock = 0x80000000u;
// A block taken from a store's arena: the arena's address lies in the
// eight bytes before it, and releasing the block gives the arena back.
constexpr uint32_t kArenaBlock = 0x40000000u;
// A block holding a Variant of its own (an array or an object): only such
// a block is looked through value by value when copied or released.
constexpr uint32_t kOwnsVariants = 0x20000000u;
constexpr uint32_t kCharsMask = ~(kSharedBlock | kArenaBlock | kOwnsVariants);
constexpr size_t kSharedWidths = 256;
constexpr uint8_t kKindMask = 0x7f;
// The text room a row builder keeps from one row to the next, in units:
// the rows of most tables fit, and a recordset kept closed holds no more.
constexpr size_t kKeptTextRoom = 4 * 1024;

constexpr size_t roundUp8(size_t n) { return (n + 7) & ~size_t(7); }

size_t cellsOffset(size_t count) { return sizeof(Header) + roundUp8(count); }

bool ownsVariant(uint8_t kind) { return Kind(kind & kKindMask) == Kind::Object || Kind(kind & kKindMask) == Kind::Array; }

template <class T>
uint64_t bitsOf(T v)
{
    uint64_t out = 0;
    std::memcpy(&out, &v, sizeof v);
    return out;
}

template <class T>
T fromBits(uint64_t bits)
{
    T v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t eightBytes(const unsigned char *p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Eight ASCII bytes as eight UTF-16 units.
void widenEight(const unsigned char *p, char16_t *out)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
    for (int k = 0; k < 8; ++k) out[k] = char16_t(p[k]);
#endif
}

// UTF-8 into UTF-16 at `out`; the end of what was written. ASCII, the
// usual case, is widened eight bytes at a time, a text's last bytes with
// the eight that end it (again over some already written, with the same
// units); from the first byte beyond ASCII the decoder takes the rest, as
// QString::fromUtf8 would.
char16_t *decodeUtf8(QByteArrayView in, char16_t *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    const qsizetype n = in.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        if (eightBytes(p + i) & kHighBits) break;
        widenEight(p + i, out + i);
    }
    // Every byte before `i` is ASCII: when the last eight are too, so is
    // the whole text.
    if (i < n && n >= 8 && i + 8 > n && !(eightBytes(p + n - 8) & kHighBits)) {
        widenEight(p + n - 8, out + n - 8);
        return out + n;
    }
    for (; i < n && p[i] < 0x80; ++i) out[i] = char16_t(p[i]);
    if (i == n) return out + n;
    // A byte order mark in front is dropped, as QString::fromUtf8 drops it;
    // one further on stays a character. The decoders are the thread's, reached
    // only by a text beyond ASCII.
    thread_local QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    thread_local QStringDecoder rest(QStringDecoder::Utf8,
                                     QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    if (i == 0) return reinterpret_cast<char16_t *>(whole.appendToBuffer(reinterpret_cast<QChar *>(out), in));
    return reinterpret_cast<char16_t *>(rest.appendToBuffer(reinterpret_cast<QChar *>(out + i), in.sliced(i)));
}

// One value's kind and cell, its text (of `value.rawString().size()`
// units) written at `texts + used`, `used` moved past it; an array or an
// object becomes a Variant of its own, `owns` then telling so.
void encodeValue(const Variant &v, uint8_t &kindOut, uint64_t &cellOut, char16_t *texts, uint32_t &used, uint32_t &owns)
{
    uint8_t kind = uint8_t(v.kind());
    uint64_t cell = 0;
    switch (v.kind()) {
    case Kind::Empty:
    case Kind::Null:
    case Kind::Missing: break;
    case Kind::Integer: cell = uint64_t(int64_t(v.rawInteger())); break;
    case Kind::Long: cell = uint64_t(int64_t(v.rawLong())); break;
    case Kind::Single: cell = bitsOf(v.rawSingle()); break;
    case Kind::Double: cell = bitsOf(v.rawDouble()); break;
    case Kind::Currency: cell = uint64_t(v.rawCurrency().scaled); break;
    case Kind::Date: cell = bitsOf(v.rawDate().serial); break;
    case Kind::Boolean: cell = v.rawBool() ? 1 : 0; break;
    case Kind::Byte: cell = v.rawByte(); break;
    case Kind::String: {
        const QString &s = v.rawString();
        if (s.isNull()) kind |= kNullText;
        const auto length = uint32_t(s.size());
        if (length) std::memcpy(texts + used, s.utf16(), 2 * size_t(length));
        cell = (uint64_t(used) << 32) | length;
        used += length;
        break;
    }
    case Kind::Object:
    case Kind::Array:
        cell = reinterpret_cast<uint64_t>(new Variant(v));
        owns = kOwnsVariants;
        break;
    }
    kindOut = kind;
    cellOut = cell;
}

} // namespace

RowValues::RowValues(std::span<const Variant> values)
{
    build(values.size(), [&](size_t i) -> const Variant & { return values[i]; });
}

RowValues::RowValues(std::span<const Variant> values, RowArena &arena)
{
    build(values.size(), [&](size_t i) -> const Variant & { return values[i]; }, &arena);
}

namespace {

// Chunks of arenas that ended, kept for the next ones: their pages are
// already the process's, so that a store filled after another one ended
// does not fault them in again (a data source opened and closed over and
// over). A few megabytes at most; made once, never destroyed, as arenas
// may end while the program exits.
constexpr size_t kChunk = 64 * 1024;      // below the size malloc maps apart
constexpr size_t kPooledChunks = 128;
struct ChunkPool {
    std::mutex mutex;
    std::vector<unsigned char *> chunks;
};
ChunkPool &chunkPool()
{
    static auto *pool = new ChunkPool;
    return *pool;
}

} // namespace

RowArena::~RowArena() { release(); }

void RowArena::release() noexcept
{
    if (!m_chunks.empty()) {
        ChunkPool &pool = chunkPool();
        std::lock_guard<std::mutex> hold(pool.mutex);
        for (unsigned char *chunk : m_chunks) {
            if (pool.chunks.size() < kPooledChunks) pool.chunks.push_back(chunk);
            else std::free(chunk);
        }
    }
    for (unsigned char *piece : m_large) std::free(piece);
    for (unsigned char *chunk : m_readChunks) std::free(chunk);
}

bool RowArena::rewind() noexcept
{
    if (m_holders.load(std::memory_order_acquire) != 1 + m_ahead) return false;
    release();
    m_chunks.clear();
    m_large.clear();
    m_readChunks.clear();
    m_readNext = m_readEnd = nullptr;
    m_next = m_inline;
    m_end = m_inline + sizeof(m_inline);
    return true;
}

void *RowArena::take(size_t bytes)
{
    bytes = (bytes + 15) & ~size_t(15);
    void *out;
    if (bytes > kChunk / 4) {
        // A row of long texts: a piece of its own.
        out = std::malloc(bytes);
        if (!out) throw std::bad_alloc();
        m_large.push_back(static_cast<unsigned char *>(out));
    } else {
        if (size_t(m_end - m_next) < bytes) {
            unsigned char *chunk = nullptr;
            {
                ChunkPool &pool = chunkPool();
                std::lock_guard<std::mutex> hold(pool.mutex);
                if (!pool.chunks.empty()) {
                    chunk = pool.chunks.back();
                    pool.chunks.pop_back();
                }
            }
            if (!chunk) chunk = static_cast<unsigned char *>(std::malloc(kChunk));
            if (!chunk) throw std::bad_alloc();
            m_chunks.push_back(chunk);
            m_next = chunk;
            m_end = chunk + kChunk;
        }
        out = m_next;
        m_next += bytes;
    }
    hold();
    return out;
}

namespace {

// `bytes` of the heap, listed in `pieces` (which the arena frees).
unsigned char *listedPiece(std::vector<unsigned char *> &pieces, size_t bytes)
{
    auto *piece = static_cast<unsigned char *>(std::malloc(bytes));
    if (!piece) throw std::bad_alloc();
    try {
        pieces.push_back(piece);
    } catch (...) {
        std::free(piece);
        throw;
    }
    return piece;
}

} // namespace

void *RowArena::takeRead(size_t bytes)
{
    bytes = roundUp8(bytes);
    // A row of long texts: a piece of its own.
    if (bytes > kChunk / 4) return listedPiece(m_large, bytes);
    if (size_t(m_readEnd - m_readNext) < bytes) {
        // A few rows (a lookup by key) take a few kilobytes; a long result
        // the common size, which malloc keeps in its heap.
        const size_t grown = m_readChunks.empty() ? kChunk / 16 : std::min(kChunk, 2 * size_t(m_readEnd - m_readChunks.back()));
        const size_t size = std::max(grown, bytes);
        unsigned char *chunk = listedPiece(m_readChunks, size);
        m_readNext = chunk;
        m_readEnd = chunk + size;
    }
    void *out = m_readNext;
    m_readNext += bytes;
    return out;
}

RowValues RowValues::nulls(size_t count)
{
    RowValues out;
    const auto make = [&out, count] {
        out.build(count, [](size_t) -> const Variant & {
            static const Variant null = Variant::null();
            return null;
        });
    };
    if (count >= kSharedWidths) {
        make();
        return out;
    }
    // Kept for the life of the program: a few hundred bytes per width.
    static std::array<std::atomic<unsigned char *>, kSharedWidths> shared{};
    unsigned char *block = shared[count].load(std::memory_order_acquire);
    if (!block) {
        make();
        reinterpret_cast<Header *>(out.m_block)->chars |= kSharedBlock;
        unsigned char *expected = nullptr;
        if (shared[count].compare_exchange_strong(expected, out.m_block, std::memory_order_acq_rel)) return out;
        // Another thread made it first: its block is the one shared.
        reinterpret_cast<Header *>(out.m_block)->chars &= ~kSharedBlock;
        out.release();
        block = expected;
    }
    out.m_block = block;
    return out;
}

RowValues::RowValues(const RowValues &o)
{
    if (!o.m_block) return;
    if (!o.storeRead() && reinterpret_cast<const Header *>(o.m_block)->chars & kSharedBlock) {
        m_block = o.m_block;
        return;
    }
    const auto *h = reinterpret_cast<const Header *>(o.block());
    const size_t bytes = cellsOffset(h->count) + 8 * size_t(h->count) + 2 * size_t(h->chars & kCharsMask);
    m_block = static_cast<unsigned char *>(std::malloc(bytes));
    if (!m_block) throw std::bad_alloc();
    std::memcpy(m_block, o.block(), bytes);
    // The copy is a block of its own, whatever the original's memory.
    reinterpret_cast<Header *>(m_block)->chars &= ~(kSharedBlock | kArenaBlock);
    if (!(h->chars & kOwnsVariants)) return;
    auto *cells = reinterpret_cast<uint64_t *>(m_block + cellsOffset(h->count));
    for (size_t i = 0; i < h->count; ++i) {
        if (ownsVariant(o.kinds()[i])) cells[i] = reinterpret_cast<uint64_t>(new Variant(*reinterpret_cast<const Variant *>(cells[i])));
    }
}

RowValues &RowValues::operator=(const RowValues &o)
{
    if (this != &o) *this = RowValues(o);
    return *this;
}

RowValues &RowValues::operator=(RowValues &&o) noexcept
{
    if (this != &o) {
        release();
        m_block = o.m_block;
        o.m_block = nullptr;
    }
    return *this;
}

RowValues::~RowValues() { release(); }

void RowValues::release() noexcept
{
    // A block of the store's read rows, or one shared: nothing to let go
    // (the first without a look at its memory, which may be gone).
    if (!m_block || storeRead() || reinterpret_cast<const Header *>(m_block)->chars & kSharedBlock) {
        m_block = nullptr;
        return;
    }
    const uint32_t flags = reinterpret_cast<const Header *>(m_block)->chars;
    if (flags & kOwnsVariants) {
        const size_t n = size();
        for (size_t i = 0; i < n; ++i) {
            if (ownsVariant(kinds()[i])) delete reinterpret_cast<Variant *>(cells()[i]);
        }
    }
    if (flags & kArenaBlock) {
        RowArena *arena;
        std::memcpy(&arena, m_block - sizeof arena, sizeof arena);
        arena->give();
    } else {
        std::free(m_block);
    }
    m_block = nullptr;
}

namespace {

// A block of `bytes`: from `arena` when given, its address in the eight
// bytes before the block, else of its own.
unsigned char *newBlock(size_t bytes, RowArena *arena)
{
    if (!arena) {
        auto *block = static_cast<unsigned char *>(std::malloc(bytes));
        if (!block) throw std::bad_alloc();
        return block;
    }
    auto *piece = static_cast<unsigned char *>(arena->take(sizeof arena + bytes));
    std::memcpy(piece, &arena, sizeof arena);
    return piece + sizeof arena;
}

} // namespace

template <class At>
void RowValues::build(size_t count, At at, RowArena *arena)
{
    size_t chars = 0;
    for (size_t i = 0; i < count; ++i) {
        const Variant &value = at(i);
        if (value.isString()) chars += size_t(value.rawString().size());
    }
    // The header's flags take the length's top bits: a row's texts longer
    // than that are memory no row gets, as a failed allocation.
    if (chars > kCharsMask) throw std::bad_alloc();
    const size_t bytes = cellsOffset(count) + 8 * count + 2 * chars;
    unsigned char *block = newBlock(bytes, arena);
    auto *h = reinterpret_cast<Header *>(block);
    h->count = uint32_t(count);
    h->chars = uint32_t(chars);
    auto *kinds = block + sizeof(Header);
    auto *cells = reinterpret_cast<uint64_t *>(block + cellsOffset(count));
    auto *texts = reinterpret_cast<char16_t *>(cells + count);
    uint32_t used = 0, owns = 0;
    for (size_t i = 0; i < count; ++i) encodeValue(at(i), kinds[i], cells[i], texts, used, owns);
    h->chars = used | owns | (arena ? kArenaBlock : 0);
    release();
    m_block = block;
}

void RowValues::Builder::prepare(size_t columns)
{
    dropRow();
    if (m_kinds.size() < columns) {
        m_kinds.resize(columns);
        m_cells.resize(columns);
    }
}

void RowValues::Builder::grow()
{
    const size_t wider = std::max<size_t>(16, 2 * m_kinds.size());
    m_kinds.resize(wider);
    m_cells.resize(wider);
}

void RowValues::Builder::dropRow() noexcept
{
    if (m_owns) {
        for (size_t i = 0; i < m_count; ++i) {
            if (ownsVariant(m_kinds[i])) delete reinterpret_cast<Variant *>(m_cells[i]);
        }
    }
    m_count = 0;
    m_used = 0;
    m_bound = 0;
    m_owns = 0;
}

[[gnu::always_inline]] inline char16_t *RowValues::Builder::textRoom(size_t units)
{
    // The header's flags take the length's top bits: a row's texts longer
    // than that are memory no row gets, as a failed allocation.
    m_bound += units;
    if (m_bound > kCharsMask) throw std::bad_alloc();
    const size_t need = size_t(m_used) + units;
    if (need > m_textRoom) growTextRoom(need);
    return m_texts.get() + m_used;
}

void RowValues::Builder::growTextRoom(size_t need)
{
    const size_t room = std::max({need, 2 * m_textRoom, size_t(256)});
    auto grown = std::make_unique_for_overwrite<char16_t[]>(room);
    if (m_used) std::memcpy(grown.get(), m_texts.get(), 2 * size_t(m_used));
    m_texts = std::move(grown);
    m_textRoom = room;
}

void RowValues::Builder::putText(QByteArrayView utf8)
{
    // UTF-8 never gives more UTF-16 units than it has bytes.
    char16_t *at = textRoom(size_t(utf8.size()));
    const auto length = uint32_t(decodeUtf8(utf8, at) - at);
    put(Kind::String, (uint64_t(m_used) << 32) | length);
    m_used += length;
}

void RowValues::Builder::putValue(const Variant &value)
{
    if (value.isString()) textRoom(size_t(value.rawString().size()));
    if (m_count == m_kinds.size()) grow();
    encodeValue(value, m_kinds[m_count], m_cells[m_count], m_texts.get(), m_used, m_owns);
    ++m_count;
}

RowValues RowValues::Builder::take(RowArena *arena)
{
    const size_t count = m_count;
    const size_t bytes = cellsOffset(count) + 8 * count + 2 * size_t(m_used);
    // A row holding no Variant of its own goes to its store's blocks for
    // read rows, where letting it go is nothing (see kStoreRead); one that
    // holds some is a block of its own, looked through when let go.
    const bool stored = arena && !m_owns;
    auto *block = static_cast<unsigned char *>(stored ? arena->takeRead(bytes) : std::malloc(bytes));
    if (!block) throw std::bad_alloc();
    auto *h = reinterpret_cast<Header *>(block);
    h->count = uint32_t(count);
    h->chars = m_used | m_owns;
    if (count) {
        std::memcpy(block + sizeof(Header), m_kinds.data(), count);
        std::memcpy(block + cellsOffset(count), m_cells.data(), 8 * count);
    }
    if (m_used) std::memcpy(block + cellsOffset(count) + 8 * count, m_texts.get(), 2 * size_t(m_used));
    // The Variants of its own the row held are the block's now.
    m_owns = 0;
    dropRow();
    // The room a row of long texts needed goes with it: the builder lasts
    // as long as its recordset.
    if (m_textRoom > kKeptTextRoom) {
        m_texts.reset();
        m_textRoom = 0;
    }
    RowValues out;
    out.m_block = stored ? reinterpret_cast<unsigned char *>(reinterpret_cast<uintptr_t>(block) | RowValues::kStoreRead) : block;
    return out;
}

size_t RowValues::size() const noexcept { return m_block ? reinterpret_cast<const Header *>(block())->count : 0; }

const uint8_t *RowValues::kinds() const noexcept { return block() + sizeof(Header); }

const uint64_t *RowValues::cells() const noexcept
{
    return reinterpret_cast<const uint64_t *>(block() + cellsOffset(size()));
}

const char16_t *RowValues::texts() const noexcept { return reinterpret_cast<const char16_t *>(cells() + size()); }

Kind RowValues::kind(size_t i) const noexcept { return Kind(kinds()[i] & kKindMask); }

QStringView RowValues::text(size_t i) const noexcept
{
    const uint64_t cell = cells()[i];
    return QStringView(texts() + (cell >> 32), qsizetype(cell & 0xffffffffu));
}

Variant RowValues::operator[](size_t i) const
{
    // The block's layout worked out once for the value.
    const unsigned char *b = block();
    const size_t count = reinterpret_cast<const Header *>(b)->count;
    const uint8_t k = b[sizeof(Header) + i];
    const auto *cellsAt = reinterpret_cast<const uint64_t *>(b + cellsOffset(count));
    const uint64_t cell = cellsAt[i];
    switch (Kind(k & kKindMask)) {
    case Kind::Empty: return Variant();
    case Kind::Null: return Variant::null();
    case Kind::Missing: return Variant::missing();
    case Kind::Integer: return Variant(int16_t(int64_t(cell)));
    case Kind::Long: return Variant(int32_t(int64_t(cell)));
    case Kind::Single: return Variant(fromBits<float>(cell));
    case Kind::Double: return Variant(fromBits<double>(cell));
    case Kind::Currency: return Variant(com::Currency::fromScaled(int64_t(cell)));
    case Kind::Date: return Variant(com::Date{fromBits<double>(cell)});
    case Kind::Boolean: return Variant(cell != 0);
    case Kind::Byte: return Variant(uint8_t(cell));
    case Kind::String:
        if (k & kNullText) return Variant(QString());
        return Variant(QStringView(reinterpret_cast<const char16_t *>(cellsAt + count) + (cell >> 32),
                                   qsizetype(cell & 0xffffffffu))
                           .toString());
    case Kind::Object:
    case Kind::Array: return *reinterpret_cast<const Variant *>(cell);
    }
    return Variant();
}

void RowValues::set(size_t i, const Variant &v)
{
    std::vector<Variant> all = toVector();
    all[i] = v;
    *this = RowValues(all);
}

std::vector<Variant> RowValues::toVector() const
{
    std::vector<Variant> out;
    const size_t n = size();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back((*this)[i]);
    return out;
}

} // namespace ado::detail
