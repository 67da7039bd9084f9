#pragma once

// The keyed collections of the common controls (list images, nodes, buttons,
// button menus, panels, tabs) share one set of rules: elements by index from
// 1 or by key, keys unique and compared exactly, a numeric key refused since
// it could be taken for an index, and the old error numbers.

#include "ControlErrors.h"

#include "com/Variant.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace ui {

/// Elements of type T in order; T has `QString m_key` reachable by this
/// template (declare it a friend).
template <class T>
class KeyedItems {
public:
    using Ptr = std::shared_ptr<T>;

    explicit KeyedItems(QString source) : m_source(std::move(source)) {}

    int count() const { return int(m_items.size()); }
    const std::vector<Ptr> &items() const { return m_items; }
    const QString &source() const { return m_source; }

    /// The element named by an index from 1 or a key; null when none.
    Ptr find(const com::Variant &indexOrKey) const
    {
        if (indexOrKey.isString()) {
            const QString &key = indexOrKey.rawString();
            if (key.isEmpty()) return nullptr;
            auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Ptr &p) { return p->m_key == key; });
            return it == m_items.end() ? nullptr : *it;
        }
        if (indexOrKey.isNullish() || indexOrKey.isObject()) return nullptr;
        const int i = indexOrKey.toLong();
        return (i >= 1 && i <= count()) ? m_items[size_t(i - 1)] : nullptr;
    }

    /// As find, raising 35601 for a missing key and 35600 for a bad index.
    Ptr item(const com::Variant &indexOrKey) const
    {
        if (Ptr p = find(indexOrKey)) return p;
        raiseControlError(indexOrKey.isString() ? ctlErrElementNotFound : ctlErrIndexOutOfBounds, m_source);
    }

    /// Raises 35603 for a numeric key and 35602 for one already used; an
    /// empty key is always allowed.
    void checkNewKey(const QString &key) const
    {
        if (key.isEmpty()) return;
        if (!isValidCollectionKey(key)) raiseControlError(ctlErrInvalidKey, m_source);
        if (find(key)) raiseControlError(ctlErrKeyNotUnique, m_source);
    }

    /// Where an element added before `index` (from 1) goes: the end when the
    /// index is missing, 35600 past Count + 1.
    size_t positionFor(const com::Variant &index) const
    {
        if (index.isNullish()) return m_items.size();
        const int i = index.toLong();
        if (i < 1 || i > count() + 1) raiseControlError(ctlErrIndexOutOfBounds, m_source);
        return size_t(i - 1);
    }

    void insert(size_t position, Ptr p) { m_items.insert(m_items.begin() + std::ptrdiff_t(position), std::move(p)); }

    /// Position from 1 of `p`, 0 when it is not an element.
    int indexOf(const T *p) const
    {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].get() == p) return int(i) + 1;
        }
        return 0;
    }

    void remove(const T *p)
    {
        std::erase_if(m_items, [p](const Ptr &q) { return q.get() == p; });
    }

    std::vector<Ptr> takeAll() { return std::exchange(m_items, {}); }

private:
    QString m_source;
    std::vector<Ptr> m_items;
};

} // namespace ui
