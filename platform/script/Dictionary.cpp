// Scripting.Dictionary: keys in insertion order, compared as binary or text.
// Entries lie one after the other in insertion order, in fixed-size blocks
// that never move once made (growing adds a block, it copies nothing); an
// open-addressing table of their positions finds a key by its hash.

#include "ScriptObjects.h"

#include "ScriptErrors.h"

#include "com/Dispatchable.h"

#include <QHash>

#include <bit>
#include <memory>
#include <vector>

namespace script::detail {

using com::Variant;

namespace {

constexpr int32_t kElementNotFound = 32811;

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

    void add(const Variant &key, const Variant &item)
    {
        const Key k = keyOf(key);
        const uint64_t h = hashOf(k);
        if (find(k, h) >= 0) com::raiseError(com::vbErrKeyExists);
        insert(h, key, item);
    }
    bool exists(const Variant &key) const
    {
        const Key k = keyOf(key);
        return find(k, hashOf(k)) >= 0;
    }
    Variant items() const
    {
        std::vector<Variant> v;
        v.reserve(m_live);
        m_entries.forEachLive([&](const Entry &e) { v.push_back(e.item); });
        return com::SafeArray::fromList(std::move(v), 0);
    }
    Variant keys() const { return com::SafeArray::fromList(keyList(), 0); }
    std::vector<Variant> keyList() const
    {
        std::vector<Variant> v;
        v.reserve(m_live);
        m_entries.forEachLive([&](const Entry &e) { v.push_back(e.key); });
        return v;
    }
    void remove(const Variant &key)
    {
        const Key k = keyOf(key);
        const int32_t slot = findSlot(k, hashOf(k));
        if (slot < 0) com::raiseError(kElementNotFound, runtimeErrorSource(), scriptErrorText(kElementNotFound));
        Entry &e = m_entries[size_t(m_slots[size_t(slot)])];
        m_slots[size_t(slot)] = kDeleted;
        e.live = false;
        --m_live;
        // The item and key go now, as they did when the entry was unlinked.
        const Variant item = std::move(e.item), oldKey = std::move(e.key);
        if (m_entries.size() > 2 * m_live + 16) rebuild(m_live);
    }
    void removeAll()
    {
        EntryStore old;
        std::swap(old, m_entries);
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
    // text mode), objects by identity.
    struct Key {
        enum class Tag : uint8_t { Number, Date, Text, Empty, Null, Object } tag = Tag::Empty;
        uint64_t bits = 0;
        QString text;
    };

    struct Entry {
        Variant key;
        Variant item;
        uint64_t hash = 0;
        bool live = true;
    };

    // Entries in blocks that stay where they were made, so that growing
    // neither copies the entries nor asks for one ever larger piece of memory.
    class EntryStore {
    public:
        size_t size() const { return m_size; }
        Entry &operator[](size_t i) { return m_blocks[i >> kShift][i & kMask]; }
        const Entry &operator[](size_t i) const { return m_blocks[i >> kShift][i & kMask]; }
        void push_back(Entry &&e)
        {
            if ((m_size >> kShift) == m_blocks.size()) m_blocks.push_back(std::make_unique<Entry[]>(kBlock));
            (*this)[m_size++] = std::move(e);
        }
        void clear()
        {
            m_blocks.clear();
            m_size = 0;
        }
        // Closes the gaps removed entries left, keeping the others' order.
        void dropRemoved()
        {
            size_t kept = 0;
            for (size_t i = 0; i < m_size; ++i) {
                Entry &e = (*this)[i];
                if (!e.live) continue;
                if (kept != i) (*this)[kept] = std::move(e);
                ++kept;
            }
            for (size_t i = kept; i < m_size; ++i) (*this)[i] = Entry();
            m_size = kept;
            m_blocks.resize((m_size + kMask) >> kShift);
        }
        template <class F> void forEachLive(F f) const
        {
            for (size_t i = 0; i < m_size; ++i) {
                const Entry &e = (*this)[i];
                if (e.live) f(e);
            }
        }

    private:
        static constexpr size_t kShift = 8;
        static constexpr size_t kBlock = size_t(1) << kShift;
        static constexpr size_t kMask = kBlock - 1;
        std::vector<std::unique_ptr<Entry[]>> m_blocks;
        size_t m_size = 0;
    };

    // Whether a stored key is the key looked for, compared as keyOf made it.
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
            case Variant::Kind::String: case Variant::Kind::Empty: case Variant::Kind::Null:
            case Variant::Kind::Object: case Variant::Kind::Date: case Variant::Kind::Array: return false;
            default: return std::bit_cast<uint64_t>(stored.toDouble()) == k.bits;
            }
        }
        return false;
    }

    static constexpr int32_t kEmpty = -1;
    static constexpr int32_t kDeleted = -2;

    static uint64_t hashOf(const Key &k)
    {
        // A whole number is its own hash, so that keys 1, 2, 3 ... take
        // neighbouring slots as their entries are neighbours; the probe
        // sequence below breaks up the runs other patterns would make.
        if (k.tag == Key::Tag::Number) {
            const double d = std::bit_cast<double>(k.bits);
            if (d >= -9.0e15 && d <= 9.0e15 && d == double(int64_t(d))) return uint64_t(int64_t(d));
        }
        uint64_t h = k.tag == Key::Tag::Text ? uint64_t(qHash(k.text)) : k.bits ^ uint64_t(k.tag);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        return h ^ (h >> 33);
    }

    // Slots tried for a hash: the hash's own slot, then a sequence that
    // feeds in the hash's higher bits.
    struct Probe {
        Probe(uint64_t h, size_t mask) : i(size_t(h) & mask), perturb(h), mask(mask) {}
        void next()
        {
            perturb >>= 5;
            i = (i * 5 + size_t(perturb) + 1) & mask;
        }
        size_t i;
        uint64_t perturb;
        size_t mask;
    };

    // The slot holding `k`, or -1.
    int32_t findSlot(const Key &k, uint64_t h) const
    {
        if (m_slots.empty()) return -1;
        for (Probe p(h, m_slots.size() - 1);; p.next()) {
            const int32_t at = m_slots[p.i];
            if (at == kEmpty) return -1;
            if (at >= 0) {
                const Entry &e = m_entries[size_t(at)];
                if (e.hash == h && matches(e.key, k)) return int32_t(p.i);
            }
        }
    }
    // The entry holding `k`, or -1.
    int32_t find(const Key &k, uint64_t h) const
    {
        const int32_t slot = findSlot(k, h);
        return slot < 0 ? -1 : m_slots[size_t(slot)];
    }

    void place(size_t entry)
    {
        Probe p(m_entries[entry].hash, m_slots.size() - 1);
        while (m_slots[p.i] != kEmpty) p.next();
        m_slots[p.i] = int32_t(entry);
        ++m_used;
    }

    // Drops removed entries and sizes the table for `live` entries plus room to grow.
    void rebuild(size_t live)
    {
        m_entries.dropRemoved();
        size_t size = 16;
        while (size < 2 * (live + 1)) size *= 2;
        m_slots.assign(size, kEmpty);
        m_used = 0;
        for (size_t i = 0; i < m_entries.size(); ++i) place(i);
    }

    void insert(uint64_t h, const Variant &key, const Variant &item)
    {
        if (key.isArray()) com::raiseError(com::vbErrTypeMismatch);
        if (2 * (m_used + 1) > m_slots.size()) rebuild(m_live + 1 > m_live * 2 ? m_live + 1 : m_live * 2);
        m_entries.push_back(Entry{key, item, h, true});
        ++m_live;
        place(m_entries.size() - 1);
    }

    Variant item(com::DispKind kind, std::span<Variant> a)
    {
        const bool assigning = kind == com::DispKind::Let || kind == com::DispKind::Set;
        if (a.size() != (assigning ? 2u : 1u)) com::raiseError(com::vbErrWrongArgs);
        const Key k = keyOf(a[0]);
        const uint64_t h = hashOf(k);
        const int32_t at = find(k, h);
        if (assigning) {
            if (at < 0) insert(h, a[0], a[1]);
            else m_entries[size_t(at)].item = a[1];
            return Variant();
        }
        // Reading a missing key adds it with an empty item.
        if (at < 0) {
            insert(h, a[0], Variant());
            return Variant();
        }
        return m_entries[size_t(at)].item;
    }

    void rename(const Variant &oldKey, const Variant &newKey)
    {
        const Key k = keyOf(oldKey);
        const int32_t slot = findSlot(k, hashOf(k));
        if (slot < 0) com::raiseError(kElementNotFound, runtimeErrorSource(), scriptErrorText(kElementNotFound));
        const Key nk = keyOf(newKey);
        const uint64_t nh = hashOf(nk);
        if (find(nk, nh) >= 0) com::raiseError(com::vbErrKeyExists);
        // The entry keeps its place in the order; only its slot moves.
        const size_t entry = size_t(m_slots[size_t(slot)]);
        m_slots[size_t(slot)] = kDeleted;
        Entry &e = m_entries[entry];
        e.key = newKey;
        e.hash = nh;
        if (2 * (m_used + 1) > m_slots.size()) rebuild(m_live);
        else place(entry);
    }

    Key keyOf(const Variant &k) const
    {
        Key key;
        switch (k.kind()) {
        case Variant::Kind::String:
            key.tag = Key::Tag::Text;
            key.text = m_textMode ? k.rawString().toLower() : k.rawString();
            break;
        case Variant::Kind::Empty: key.tag = Key::Tag::Empty; break;
        case Variant::Kind::Null: key.tag = Key::Tag::Null; break;
        case Variant::Kind::Object:
            key.tag = Key::Tag::Object;
            key.bits = quintptr(k.rawObject().get());
            break;
        case Variant::Kind::Date:
            key.tag = Key::Tag::Date;
            key.bits = std::bit_cast<uint64_t>(k.rawDate().serial);
            break;
        case Variant::Kind::Array: com::raiseError(com::vbErrTypeMismatch);
        default:
            key.tag = Key::Tag::Number;
            key.bits = std::bit_cast<uint64_t>(k.toDouble());
            break;
        }
        return key;
    }

    EntryStore m_entries;
    std::vector<int32_t> m_slots;   // positions in m_entries; a power of two long
    size_t m_live = 0;              // entries not removed
    size_t m_used = 0;              // slots not empty (entries and removed marks)
    bool m_textMode = false;
};

} // namespace

com::DispatchPtr newDictionary() { return std::make_shared<Dictionary>(); }

} // namespace script::detail
