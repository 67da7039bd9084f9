// Scripting.Dictionary: keys in insertion order, compared as binary or text.
//
// Entries lie one after the other in insertion order, in fixed-size blocks
// that never move once made (growing adds a block, it copies nothing); an
// open-addressing table of their positions finds a key by its hash. A
// removed entry keeps its place, marked, until a rebuild closes the gaps.
//
// Keys that are whole numbers, each one above the one before (rows,
// positions, counters), are the common case of a script's dictionary: while
// every key so far is one, only the items and the kinds of their keys are
// kept, a key being its position past the first; the first other key, or a
// removal or a rename, spreads them into the entries and their table.

#include "ScriptObjects.h"

#include "ScriptErrors.h"

#include "com/Dispatchable.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <memory>
#include <new>
#include <vector>

namespace script::detail {

using com::Variant;

namespace {

constexpr int32_t kElementNotFound = 32811;

// Whole numbers up to here are exact in a double.
constexpr double kWholeLimit = 9.0e15;

// Room for blocks of `Size` bytes that a dictionary let go of, kept for the
// next one on this thread up to `kKeptBytes`: a script that fills a large
// dictionary again and again (a loop over records, a procedure called per
// row) would otherwise hand the pages back to the system at each end and
// fault every one of them in again.
template <size_t Size>
class BlockRoom {
public:
    static void *take()
    {
        if (!t_gone) {
            Kept &k = kept();
            if (!k.blocks.empty()) {
                void *p = k.blocks.back();
                k.blocks.pop_back();
                return p;
            }
        }
        return ::operator new(Size);
    }
    static void give(void *p) noexcept
    {
        // A dictionary that outlives the thread's room (one held by a static
        // object, ended after the thread's own objects) hands its blocks
        // straight back.
        if (!t_gone) {
            Kept &k = kept();
            if (k.blocks.size() < kKept) {
                try {
                    k.blocks.push_back(p);
                    return;
                } catch (const std::bad_alloc &) {
                    // No room to keep it: the block goes back to the system.
                }
            }
        }
        ::operator delete(p);
    }

private:
    static constexpr size_t kKeptBytes = size_t(2) << 20;
    static constexpr size_t kKept = kKeptBytes / Size;
    struct Kept {
        std::vector<void *> blocks;
        ~Kept()
        {
            for (void *p : blocks) ::operator delete(p);
            t_gone = true;
        }
    };
    static Kept &kept()
    {
        static thread_local Kept k;
        return k;
    }
    // Nothing to destroy: it can still be read once the room is gone.
    static inline thread_local bool t_gone = false;
};

// A sequence whose elements stay where they were made: it grows by blocks
// of room, each element made in place as it is added.
template <class T>
class BlockList {
public:
    BlockList() = default;
    BlockList(const BlockList &) = delete;
    BlockList &operator=(const BlockList &) = delete;
    ~BlockList() { truncate(0); }
    friend void swap(BlockList &a, BlockList &b) noexcept
    {
        std::swap(a.m_blocks, b.m_blocks);
        std::swap(a.m_size, b.m_size);
        std::swap(a.m_next, b.m_next);
        std::swap(a.m_end, b.m_end);
    }

    size_t size() const { return m_size; }
    // Whether the next element fits in the last block.
    bool hasRoom() const { return m_next != m_end; }
    T &operator[](size_t i) { return m_blocks[i >> kShift][i & kMask]; }
    const T &operator[](size_t i) const { return m_blocks[i >> kShift][i & kMask]; }
    template <class... A>
    void emplace_back(A &&...a)
    {
        if (m_next == m_end) [[unlikely]]
            grow();
        new (m_next) T{std::forward<A>(a)...};
        ++m_next;
        ++m_size;
    }
    // Ends the sequence after its first `n` elements.
    void truncate(size_t n)
    {
        while (m_size > n) (*this)[--m_size].~T();
        const size_t keep = (m_size + kMask) >> kShift;
        while (m_blocks.size() > keep) {
            Room::give(m_blocks.back());
            m_blocks.pop_back();
        }
        // A full last block (or none) makes the next element grow the list.
        const size_t inLast = m_size & kMask;
        m_next = inLast ? m_blocks.back() + inLast : nullptr;
        m_end = inLast ? m_blocks.back() + kBlock : nullptr;
    }

private:
    static constexpr size_t kShift = 10;
    static constexpr size_t kBlock = size_t(1) << kShift;
    static constexpr size_t kMask = kBlock - 1;
    using Room = BlockRoom<sizeof(T) * kBlock>;
    void grow()
    {
        // The slot first (the list grows geometrically), so that a failing
        // growth of the list loses no block.
        m_blocks.push_back(nullptr);
        try {
            m_blocks.back() = static_cast<T *>(Room::take());
        } catch (...) {
            m_blocks.pop_back();
            throw;
        }
        m_next = m_blocks.back();
        m_end = m_next + kBlock;
    }
    // Raw room for kBlock elements each: an element lives only from its
    // emplace_back to its truncate.
    std::vector<T *> m_blocks;
    size_t m_size = 0;
    // Where the next element goes, and the end of its block; equal when
    // the last block is full.
    T *m_next = nullptr;
    T *m_end = nullptr;
};

// The value of a number of any kind, as Variant::toDouble gives it.
double numberOf(const Variant &v)
{
    switch (v.kind()) {
    case Variant::Kind::Integer: return v.rawInteger();
    case Variant::Kind::Long: return v.rawLong();
    case Variant::Kind::Double: return v.rawDouble();
    case Variant::Kind::Byte: return v.rawByte();
    case Variant::Kind::Boolean: return v.rawBool() ? -1 : 0;
    default: return v.toDouble();
    }
}

// The whole number that the bits of double `bits` hold exactly (minus zero
// is no whole number here: it is a key of its own).
bool wholeOfBits(uint64_t bits, int64_t &out)
{
    const double d = std::bit_cast<double>(bits);
    if (!(d >= -kWholeLimit && d <= kWholeLimit)) return false;
    const auto v = int64_t(d);
    if (std::bit_cast<uint64_t>(double(v)) != bits) return false;
    out = v;
    return true;
}

// A key of a number kind whose value is a whole number that the kind and
// the number give back exactly.
[[gnu::always_inline]] inline bool wholeKeyOf(const Variant &k, int64_t &out)
{
    // The kinds a counter holds, first.
    if (k.kind() == Variant::Kind::Long) [[likely]] {
        out = k.rawLong();
        return true;
    }
    switch (k.kind()) {
    case Variant::Kind::Integer: out = k.rawInteger(); return true;
    case Variant::Kind::Long: out = k.rawLong(); return true;
    case Variant::Kind::Byte: out = k.rawByte(); return true;
    case Variant::Kind::Boolean: out = k.rawBool() ? -1 : 0; return true;
    case Variant::Kind::Double: return wholeOfBits(std::bit_cast<uint64_t>(k.rawDouble()), out);
    case Variant::Kind::Single: return wholeOfBits(std::bit_cast<uint64_t>(double(k.rawSingle())), out);
    case Variant::Kind::Currency: {
        const int64_t scaled = k.rawCurrency().scaled;
        if (scaled % com::Currency::kScale != 0) return false;
        out = scaled / com::Currency::kScale;
        return true;
    }
    default: return false;
    }
}

// The key of kind `kind` whose value is `v`, as wholeKeyOf read it.
Variant wholeKey(Variant::Kind kind, int64_t v)
{
    switch (kind) {
    case Variant::Kind::Integer: return Variant(int16_t(v));
    case Variant::Kind::Long: return Variant(int32_t(v));
    case Variant::Kind::Byte: return Variant(uint8_t(v));
    case Variant::Kind::Boolean: return Variant(v != 0);
    case Variant::Kind::Single: return Variant(float(v));
    case Variant::Kind::Currency: return Variant(com::Currency::fromScaled(v * com::Currency::kScale));
    default: return Variant(double(v));
    }
}

class Dictionary final : public com::Dispatchable<Dictionary> {
public:
    static const com::DispatchTable<Dictionary> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Dictionary>("Dictionary")
            .method("Add", &Dictionary::add)
            .method("Exists", &Dictionary::exists)
            .method("Items", &Dictionary::items)
            .method("Keys", &Dictionary::keys)
            .method("Remove", &Dictionary::remove)
            .method("RemoveAll", &Dictionary::removeAll)
            .property("Count", &Dictionary::count)
            .property("CompareMode", &Dictionary::compareMode, &Dictionary::setCompareMode)
            .raw("Item", uint8_t(com::DispKind::Get) | uint8_t(com::DispKind::Method) | uint8_t(com::DispKind::Let)
                     | uint8_t(com::DispKind::Set),
                 [](Dictionary &d, com::DispKind k, std::span<Variant> a) { return d.item(k, a); })
            .raw("Key", uint8_t(com::DispKind::Let), [](Dictionary &d, com::DispKind, std::span<Variant> a) {
                if (a.size() != 2) com::raiseError(com::vbErrWrongArgs);
                d.rename(a[0], a[1]);
                return Variant();
            })
            .defaultMember("Item")
            .enumerator([](Dictionary &d) { return std::make_unique<com::VectorEnum>(d.keyList()); });
        return t;
    }

    bool invokeItem(com::DispKind kind, const Variant &index, Variant *value, Variant &result) override
    {
        const bool assigning = kind == com::DispKind::Let || kind == com::DispKind::Set;
        if (assigning && !value) return false;
        // A key of the run, or the one that continues it, is found by its
        // value alone; any other goes the whole way.
        int64_t v;
        if (inRun() && wholeKeyOf(index, v)) [[likely]] {
            const size_t n = m_runItems.size();
            const auto at = size_t(v - m_first);
            if (at < n) {
                Variant &item = m_runItems[at];
                if (assigning) {
                    std::swap(result, item);
                    item = std::move(*value);
                } else {
                    result = item;
                }
                return true;
            }
            if (continuesRun(v)) {
                // The item moves in from where it is: a counter's store lands here.
                if (assigning) return appendToRun(index, v, *value);
                extendRun(index, v, Variant());
                return true;
            }
        }
        access(assigning, index, value, result);
        return true;
    }

    // Add and Item by name, a script's every store and read, go the way
    // obj(index) goes instead of through the table's converting handlers;
    // any other member, kind or count of arguments goes through the table,
    // which raises what a wrong call raises.
    Variant invoke(com::DispId id, com::DispKind kind, std::span<Variant> a) override
    {
        static const com::DispId addId = dispatchTable().idOfName(QStringLiteral("Add"));
        static const com::DispId itemId = dispatchTable().idOfName(QStringLiteral("Item"));
        if (id == addId && kind == com::DispKind::Method && a.size() == 2) {
            add(a[0], a[1]);
            return Variant();
        }
        if (id == itemId || id == com::kDispIdDefault) {
            const bool assigning = kind == com::DispKind::Let || kind == com::DispKind::Set;
            if (a.size() == (assigning ? 2u : 1u)) {
                // A replaced item goes here, inside the call, as it does on the table's road.
                Variant out;
                invokeItem(kind, a[0], assigning ? &a[1] : nullptr, out);
                return assigning ? Variant() : out;
            }
        }
        return Dispatchable::invoke(id, kind, a);
    }

    // Add, Item read and Exists on a call site's straight road: none of them
    // runs script code or lets go of an item, and each takes its arguments
    // as they lie.
    static DirectMember direct(com::DispId id, com::DispKind kind, size_t n)
    {
        if (kind != com::DispKind::Method && kind != com::DispKind::Get) return nullptr;
        const com::DispatchTable<Dictionary> &t = dispatchTable();
        static const com::DispId addId = t.idOfName(QStringLiteral("Add"));
        static const com::DispId itemId = t.idOfName(QStringLiteral("Item"));
        static const com::DispId existsId = t.idOfName(QStringLiteral("Exists"));
        if (id == addId && n == 2) {
            return [](com::IDispatchable &self, const Variant *const *a, Variant &r) {
                if (!r.isEmpty()) r = Variant();
                static_cast<Dictionary &>(self).add(*a[0], *a[1]);
            };
        }
        if (id == itemId && n == 1) {
            return [](com::IDispatchable &self, const Variant *const *a, Variant &r) {
                static_cast<Dictionary &>(self).read(*a[0], r);
            };
        }
        if (id == existsId && n == 1) {
            return [](com::IDispatchable &self, const Variant *const *a, Variant &r) {
                r = Variant(static_cast<Dictionary &>(self).exists(*a[0]));
            };
        }
        return nullptr;
    }

    // Item read into `r`: a counter's key of the run is found by its value
    // here; any other key goes the way obj(index) goes.
    [[gnu::always_inline]] void read(const Variant &index, Variant &r)
    {
        const Variant::Kind kind = index.kind();
        if (inRun() && (kind == Variant::Kind::Long || kind == Variant::Kind::Integer)) [[likely]] {
            const int64_t v = kind == Variant::Kind::Long ? index.rawLong() : index.rawInteger();
            const auto at = uint64_t(v - m_first);
            if (at < m_runItems.size()) [[likely]] {
                r = m_runItems[at];
                return;
            }
        }
        readAnyKey(index, r);
    }
    [[gnu::noinline]] void readAnyKey(const Variant &index, Variant &r) { invokeItem(com::DispKind::Get, index, nullptr, r); }

    // A counter's next key, of the kind of the one before it, is made in
    // its place here; any other key goes the whole way.
    [[gnu::always_inline]] void add(const Variant &key, const Variant &item)
    {
        const Variant::Kind kind = key.kind();
        if (inRun() && (kind == Variant::Kind::Long || kind == Variant::Kind::Integer)) [[likely]] {
            const int64_t v = kind == Variant::Kind::Long ? key.rawLong() : key.rawInteger();
            const size_t n = m_runItems.size();
            // An item that owns nothing, into a block with room: nothing here calls out.
            if (n != 0 && uint64_t(v - m_first) == n && m_runKinds.back().kind == uint8_t(kind)
                && item.kind() < Variant::Kind::String && m_runItems.hasRoom()) [[likely]] {
                m_runItems.emplace_back(item);
                ++m_live;
                return;
            }
        }
        addAnyKey(key, item);
    }
    [[gnu::noinline]] void addAnyKey(const Variant &key, const Variant &item)
    {
        // A key that continues the run is told by its value.
        int64_t v;
        if (inRun() && wholeKeyOf(key, v)) [[likely]] {
            const size_t n = m_runItems.size();
            const auto at = uint64_t(v - m_first);
            if (n != 0 && at < n) com::raiseError(com::vbErrKeyExists);
            if (n == 0 || at == n) {
                extendRun(key, v, Variant(item));
                return;
            }
        }
        const Key k(key, m_textMode);
        if (find(k) >= 0) com::raiseError(com::vbErrKeyExists);
        insert(k, key, Variant(item));
    }
    bool exists(const Variant &key) const { return find(Key(key, m_textMode)) >= 0; }
    Variant items() const
    {
        std::vector<Variant> v;
        v.reserve(m_live);
        forEach([&](const Variant &, const Variant &item) { v.push_back(item); });
        return com::SafeArray::fromList(std::move(v), 0);
    }
    Variant keys() const { return com::SafeArray::fromList(keyList(), 0); }
    std::vector<Variant> keyList() const
    {
        std::vector<Variant> v;
        v.reserve(m_live);
        forEach([&](const Variant &key, const Variant &) { v.push_back(key); });
        return v;
    }
    void remove(const Variant &key)
    {
        const Key k(key, m_textMode);
        spread();
        const int32_t slot = findSlot(k, hashOf(k));
        if (slot < 0) com::raiseError(kElementNotFound, runtimeErrorSource(), scriptErrorText(kElementNotFound));
        Entry &e = m_entries[size_t(m_slots[size_t(slot)])];
        m_slots[size_t(slot)] = kDeleted;
        --m_live;
        // The item and key go once the dictionary is whole again, as they
        // did when the entry was unlinked.
        const Variant item = std::move(e.item), oldKey = std::move(e.key);
        e.key = Variant::missing();
        if (m_entries.size() > 2 * m_live + 16) rebuild(m_live);
    }
    void removeAll()
    {
        // What the entries hold goes once the dictionary is empty.
        BlockList<Entry> entries;
        BlockList<Variant> runItems;
        swap(entries, m_entries);
        swap(runItems, m_runItems);
        m_hashes.clear();
        m_runKinds.clear();
        m_slots.clear();
        m_live = 0;
        m_used = 0;
    }
    int32_t count() const { return int32_t(m_live); }
    int32_t compareMode() const { return m_textMode ? 1 : 0; }
    void setCompareMode(int32_t mode)
    {
        if (m_live != 0) com::raiseError(com::vbErrInvalidCall);
        m_textMode = mode == 1;
    }

private:
    // A key as the dictionary compares it: numbers of any type by their
    // value (the bits of the double, so -0 and 0 stay apart as they always
    // have), dates apart from numbers, texts by their characters (folded in
    // text mode), objects by identity. A text is read where it lies; only
    // its folded form in text mode is made.
    struct Key {
        enum class Tag : uint8_t { Number, Date, Text, Empty, Null, Object } tag = Tag::Empty;
        uint64_t bits = 0;
        QStringView text;
        QString folded;

        Key(const Variant &k, bool textMode)
        {
            switch (k.kind()) {
            case Variant::Kind::String:
                tag = Tag::Text;
                if (textMode) {
                    folded = k.rawString().toLower();
                    text = folded;
                } else {
                    text = k.rawString();
                }
                break;
            case Variant::Kind::Empty: tag = Tag::Empty; break;
            case Variant::Kind::Null: tag = Tag::Null; break;
            case Variant::Kind::Object:
                tag = Tag::Object;
                bits = quintptr(k.rawObject().get());
                break;
            case Variant::Kind::Date:
                tag = Tag::Date;
                bits = std::bit_cast<uint64_t>(k.rawDate().serial);
                break;
            case Variant::Kind::Array: com::raiseError(com::vbErrTypeMismatch);
            default:
                // Missing fails here as a number would not convert.
                tag = Tag::Number;
                bits = std::bit_cast<uint64_t>(numberOf(k));
                break;
            }
        }
        Key(const Key &) = delete;
        Key &operator=(const Key &) = delete;
    };

    // A removed entry's key is Missing, which no key can be.
    struct Entry {
        Variant key;
        Variant item;
    };

    // Whether a stored key is the key looked for, compared as Key made it.
    bool matches(const Variant &stored, const Key &k) const
    {
        switch (k.tag) {
        case Key::Tag::Text:
            if (stored.kind() != Variant::Kind::String) return false;
            return m_textMode ? stored.rawString().toLower() == k.text : stored.rawString() == k.text;
        case Key::Tag::Empty: return stored.kind() == Variant::Kind::Empty;
        case Key::Tag::Null: return stored.kind() == Variant::Kind::Null;
        case Key::Tag::Object:
            return stored.kind() == Variant::Kind::Object && quintptr(stored.rawObject().get()) == k.bits;
        case Key::Tag::Date:
            return stored.kind() == Variant::Kind::Date && std::bit_cast<uint64_t>(stored.rawDate().serial) == k.bits;
        case Key::Tag::Number:
            switch (stored.kind()) {
            case Variant::Kind::String: case Variant::Kind::Empty: case Variant::Kind::Null: case Variant::Kind::Missing:
            case Variant::Kind::Object: case Variant::Kind::Date: case Variant::Kind::Array: return false;
            default: return std::bit_cast<uint64_t>(numberOf(stored)) == k.bits;
            }
        }
        return false;
    }

    static constexpr int32_t kEmpty = -1;
    static constexpr int32_t kDeleted = -2;

    static uint32_t hashOf(const Key &k)
    {
        // A whole number is its own hash, so that keys 1, 2, 3 ... take
        // neighbouring slots as their entries are neighbours; the probe
        // sequence below breaks up the runs other patterns would make.
        if (k.tag == Key::Tag::Number) {
            const double d = std::bit_cast<double>(k.bits);
            if (d >= -kWholeLimit && d <= kWholeLimit && d == double(int64_t(d))) return uint32_t(uint64_t(int64_t(d)));
        }
        uint64_t h = k.tag == Key::Tag::Text ? uint64_t(qHash(k.text)) : k.bits ^ uint64_t(k.tag);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        return uint32_t(h ^ (h >> 33));
    }

    // Slots tried for a hash: the hash's own slot, then a sequence that
    // feeds in the hash's higher bits.
    struct Probe {
        Probe(uint32_t h, size_t mask) : i(size_t(h) & mask), perturb(h), mask(mask) {}
        void next()
        {
            perturb >>= 5;
            i = (i * 5 + size_t(perturb) + 1) & mask;
        }
        size_t i;
        uint32_t perturb;
        size_t mask;
    };

    // ---- the run of whole-number keys

    // The run lasts until the entries' table is first made; emptying the
    // dictionary lets a new run begin.
    bool inRun() const { return m_slots.empty(); }
    // Whether whole key `v` is the one that comes next in the run.
    bool continuesRun(int64_t v) const
    {
        return m_runItems.size() == 0 || v == m_first + int64_t(m_runItems.size());
    }

    // The position of `k` in the run, or -1.
    int64_t findInRun(const Key &k) const
    {
        int64_t v;
        if (k.tag != Key::Tag::Number || !wholeOfBits(k.bits, v)) return -1;
        return findInRun(v);
    }
    int64_t findInRun(int64_t v) const
    {
        const int64_t at = v - m_first;
        return at >= 0 && at < int64_t(m_runItems.size()) ? at : -1;
    }
    // Adds the item of `key`, whose whole value `v` continues the run.
    void extendRun(const Variant &key, int64_t v, Variant &&item)
    {
        const auto kind = uint8_t(key.kind());
        const size_t n = m_runItems.size();
        if (n == 0) m_first = v;
        const bool newKind = n == 0 || m_runKinds.back().kind != kind;
        // Room first: nothing changes when there is none.
        if (newKind && m_runKinds.size() == m_runKinds.capacity()) m_runKinds.reserve(std::max<size_t>(4, 2 * m_runKinds.size()));
        m_runItems.emplace_back(std::move(item));
        if (newKind) m_runKinds.push_back({n, kind});
        ++m_live;
    }
    [[gnu::noinline]] bool appendToRun(const Variant &key, int64_t v, Variant &item)
    {
        extendRun(key, v, std::move(item));
        return true;
    }
    Variant runKey(size_t i) const
    {
        // The last stretch starting at or before i.
        auto at = std::upper_bound(m_runKinds.begin(), m_runKinds.end(), i,
                                   [](size_t i, const KindStretch &s) { return i < s.start; });
        return wholeKey(Variant::Kind((at - 1)->kind), m_first + int64_t(i));
    }
    // Ends the run: its keys and items become entries, in the same order.
    void spread()
    {
        if (!inRun()) return;
        for (size_t i = 0; i < m_runItems.size(); ++i) {
            m_entries.emplace_back(runKey(i), std::move(m_runItems[i]));
            m_hashes.push_back(uint32_t(uint64_t(m_first + int64_t(i))));
        }
        m_runItems.truncate(0);
        m_runKinds = std::vector<KindStretch>();
        rebuild(m_live);
    }

    // ---- the entries and their table

    // The slot holding `k`, or -1.
    int32_t findSlot(const Key &k, uint32_t h) const
    {
        if (m_slots.empty()) return -1;
        for (Probe p(h, m_slots.size() - 1);; p.next()) {
            const int32_t at = m_slots[p.i];
            if (at == kEmpty) return -1;
            if (at >= 0 && m_hashes[size_t(at)] == h && matches(m_entries[size_t(at)].key, k)) return int32_t(p.i);
        }
    }

    void place(size_t entry, uint32_t h)
    {
        Probe p(h, m_slots.size() - 1);
        while (m_slots[p.i] != kEmpty) p.next();
        m_slots[p.i] = int32_t(entry);
        ++m_used;
    }

    // Closes the gaps removed entries left, keeping the others' order.
    void dropRemoved()
    {
        size_t kept = 0;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            Entry &e = m_entries[i];
            if (e.key.isMissing()) continue;
            if (kept != i) {
                m_entries[kept] = std::move(e);
                m_hashes[kept] = m_hashes[i];
            }
            ++kept;
        }
        m_entries.truncate(kept);
        m_hashes.resize(kept);
    }

    // Drops removed entries and sizes the table for `live` entries plus
    // room to grow: at most half its slots in use.
    void rebuild(size_t live)
    {
        if (m_live != m_entries.size()) dropRemoved();
        size_t size = 16;
        while (size < 2 * (live + 1)) size *= 2;
        m_slots.assign(size, kEmpty);
        m_used = 0;
        for (size_t i = 0; i < m_entries.size(); ++i) place(i, m_hashes[i]);
    }

    // ---- both

    // The position of `k` (in the run or among the entries), or -1.
    int64_t find(const Key &k) const
    {
        if (inRun()) return findInRun(k);
        const int32_t slot = findSlot(k, hashOf(k));
        return slot < 0 ? -1 : m_slots[size_t(slot)];
    }
    Variant &itemAt(int64_t at) { return inRun() ? m_runItems[size_t(at)] : m_entries[size_t(at)].item; }

    void insert(const Key &k, const Variant &key, Variant &&item)
    {
        if (inRun()) {
            int64_t v;
            if (wholeKeyOf(key, v) && continuesRun(v)) {
                extendRun(key, v, std::move(item));
                return;
            }
            spread();
        }
        const uint32_t h = hashOf(k);
        // A full table doubles; one full of removal marks is cleaned.
        if (2 * (m_used + 1) > m_slots.size()) rebuild(m_live + 1);
        m_entries.emplace_back(key, std::move(item));
        m_hashes.push_back(h);
        ++m_live;
        place(m_entries.size() - 1, h);
    }

    // Every key and item in order.
    template <class F>
    void forEach(F f) const
    {
        if (inRun()) {
            for (size_t i = 0; i < m_runItems.size(); ++i) f(runKey(i), m_runItems[i]);
            return;
        }
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry &e = m_entries[i];
            if (!e.key.isMissing()) f(e.key, e.item);
        }
    }

    // obj(index) read into `out`, or assigned `*value` (taken) with the item
    // it replaces left in `out`; reading a missing key adds it with an
    // empty item.
    [[gnu::noinline]] void access(bool assigning, const Variant &index, Variant *value, Variant &out)
    {
        const Key k(index, m_textMode);
        const int64_t at = find(k);
        if (at < 0) {
            insert(k, index, assigning ? std::move(*value) : Variant());
            return;
        }
        Variant &item = itemAt(at);
        if (!assigning) {
            out = item;
            return;
        }
        std::swap(out, item);
        item = std::move(*value);
    }

    Variant item(com::DispKind kind, std::span<Variant> a)
    {
        const bool assigning = kind == com::DispKind::Let || kind == com::DispKind::Set;
        if (a.size() != (assigning ? 2u : 1u)) com::raiseError(com::vbErrWrongArgs);
        Variant out;
        access(assigning, a[0], assigning ? &a[1] : nullptr, out);
        return assigning ? Variant() : out;
    }

    void rename(const Variant &oldKey, const Variant &newKey)
    {
        const Key k(oldKey, m_textMode);
        spread();
        const int32_t slot = findSlot(k, hashOf(k));
        if (slot < 0) com::raiseError(kElementNotFound, runtimeErrorSource(), scriptErrorText(kElementNotFound));
        const Key nk(newKey, m_textMode);
        const uint32_t nh = hashOf(nk);
        if (findSlot(nk, nh) >= 0) com::raiseError(com::vbErrKeyExists);
        // The entry keeps its place in the order; only its slot moves.
        const size_t entry = size_t(m_slots[size_t(slot)]);
        m_slots[size_t(slot)] = kDeleted;
        m_entries[entry].key = newKey;
        m_hashes[entry] = nh;
        if (2 * (m_used + 1) > m_slots.size()) rebuild(m_live);
        else place(entry, nh);
    }

    bool m_textMode = false;
    size_t m_live = 0;              // keys held

    // While inRun(): the items in order and the kinds of their keys, the key
    // being m_first + its position. The kinds go by stretches of keys of one
    // kind (a counter's keys are Integers, then Longs).
    int64_t m_first = 0;
    BlockList<Variant> m_runItems;
    struct KindStretch {
        size_t start;   // the position of the stretch's first key
        uint8_t kind;
    };
    std::vector<KindStretch> m_runKinds;

    // Otherwise: the entries in order with their hashes, and the table.
    BlockList<Entry> m_entries;
    std::vector<uint32_t> m_hashes;
    std::vector<int32_t> m_slots;   // positions in m_entries; a power of two long
    size_t m_used = 0;              // slots not empty (entries and removed marks)
};

} // namespace

com::DispatchPtr newDictionary() { return std::make_shared<Dictionary>(); }

DirectMember directMember(const com::IDispatchable &o, com::DispId id, com::DispKind kind, size_t n)
{
    if (typeid(o) == typeid(Dictionary)) return Dictionary::direct(id, kind, n);
    return nullptr;
}

} // namespace script::detail
