#pragma once

// The keyed collection the library's declaration classes keep their items
// in: insertion order, read by 1-based position or by key, keys compared
// without regard to letter case, a second item under an existing key
// refused. Its failures are the runtime's collection errors, so callers that
// wrap them (a column lookup adds the table and the column name) keep their
// number and text. A key asked for is remembered as it was written, with
// where it led, until the items change: the rules ask for the same few
// names over and over, and a name's own hash and comparison cost far less
// than its folded ones.

#include "util/CaseFoldedKey.h"

#include "com/ComError.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrel {

template <class T>
class KeyedCollection {
public:
    using Ptr = std::shared_ptr<T>;

    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }

    /// Adds the item after the others; a key already present raises the
    /// runtime's duplicate-key error (457) and leaves the collection as it was.
    void Add(const QString &key, const Ptr &item)
    {
        const CaseFoldedKey folded = fold(key);
        if (m_index.contains(folded)) com::raiseError(com::vbErrKeyExists);
        m_index.insert(folded, m_items.size());
        m_items.push_back(Entry{key, item});
        // A key asked for before may find this item now.
        m_asked.clear();
    }
    /// The item at a position from 1; outside raises Subscript out of range (9).
    const Ptr &Item(int position) const
    {
        if (position < 1 || size_t(position) > m_items.size()) com::raiseError(com::vbErrSubscript);
        return m_items[size_t(position - 1)].item;
    }
    /// The item of a key; a missing key raises Invalid procedure call (5).
    const Ptr &Item(const QString &key) const
    {
        const size_t at = positionOf(key);
        if (at == kNone) com::raiseError(com::vbErrInvalidCall);
        return m_items[at].item;
    }
    /// The item of a key, or null.
    Ptr Find(const QString &key) const
    {
        const size_t at = positionOf(key);
        return at == kNone ? nullptr : m_items[at].item;
    }
    bool Exists(const QString &key) const { return positionOf(key) != kNone; }
    /// The key an item was added under, as it was written.
    const QString &KeyAt(int position) const
    {
        if (position < 1 || size_t(position) > m_items.size()) com::raiseError(com::vbErrSubscript);
        return m_items[size_t(position - 1)].key;
    }

    /// Removes the item at a position from 1; outside raises Subscript out of range (9).
    void Remove(int position)
    {
        if (position < 1 || size_t(position) > m_items.size()) com::raiseError(com::vbErrSubscript);
        m_items.erase(m_items.begin() + (position - 1));
        reindex();
    }
    /// Removes the item of a key; a missing key raises Invalid procedure call (5).
    void Remove(const QString &key)
    {
        const size_t at = positionOf(key);
        if (at == kNone) com::raiseError(com::vbErrInvalidCall);
        m_items.erase(m_items.begin() + qsizetype(at));
        reindex();
    }
    void Clear()
    {
        m_items.clear();
        m_index.clear();
        m_asked.clear();
    }

    /// Walks in insertion order; adding while walking is safe by position only.
    template <class F>
    void forEach(F &&f) const
    {
        for (const Entry &e : m_items) f(e.item);
    }
    std::vector<Ptr> items() const
    {
        std::vector<Ptr> all;
        all.reserve(m_items.size());
        for (const Entry &e : m_items) all.push_back(e.item);
        return all;
    }

private:
    struct Entry {
        QString key;
        Ptr item;
    };
    // The key as given: the index compares and hashes it folded, without a copy.
    static CaseFoldedKey fold(const QString &key) { return CaseFoldedKey{key}; }
    void reindex()
    {
        m_index.clear();
        m_asked.clear();
        for (size_t i = 0; i < m_items.size(); ++i) m_index.insert(fold(m_items[i].key), i);
    }

    static constexpr size_t kNone = SIZE_MAX;
    /// Keys asked for in more spellings than this are forgotten together.
    static constexpr qsizetype kAskedKept = 512;

    /// The position of a key's item, kNone for none.
    size_t positionOf(const QString &key) const
    {
        if (const auto asked = m_asked.constFind(key); asked != m_asked.constEnd()) return *asked;
        const auto found = m_index.constFind(fold(key));
        const size_t at = found == m_index.constEnd() ? kNone : *found;
        if (m_asked.size() >= kAskedKept) m_asked.clear();
        m_asked.insert(key, at);
        return at;
    }

    std::vector<Entry> m_items;
    QHash<CaseFoldedKey, size_t> m_index;
    /// Keys as they were asked for, and the positions they led to (kNone for
    /// none), while the items stay as they are.
    mutable QHash<QString, size_t> m_asked;
};

} // namespace kestrel
