#include "quorvik/exchange/migration/KeyedItems.h"

#include "com/ComError.h"

namespace quorvik::migration {

const com::DispatchTable<KeyedItems> &KeyedItems::dispatchTable()
{
    static const auto t = com::DispatchTable<KeyedItems>(QStringLiteral("Collection"))
                              .property(QStringLiteral("Count"), &KeyedItems::Count)
                              .method(QStringLiteral("Item"), &KeyedItems::Item)
                              .defaultMember(QStringLiteral("Item"))
                              .enumerator([](KeyedItems &c) { return std::make_unique<com::VectorEnum>(c.m_items); });
    return t;
}

bool KeyedItems::add(const QString &key, com::Variant item)
{
    for (const QString &k : m_keys)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return false;
    m_keys.push_back(key);
    m_items.push_back(std::move(item));
    return true;
}

com::Variant KeyedItems::Item(const com::Variant &keyOrIndex) const
{
    if (keyOrIndex.varType() == com::vbString) {
        const QString key = keyOrIndex.toString();
        for (size_t i = 0; i < m_keys.size(); ++i)
            if (m_keys[i].compare(key, Qt::CaseInsensitive) == 0) return m_items[i];
    } else if (keyOrIndex.isNumericType()) {
        const int32_t i = keyOrIndex.toLong();
        if (i >= 1 && i <= Count()) return m_items[size_t(i - 1)];
    }
    com::raiseError(com::vbErrInvalidCall);
}

com::Variant KeyedItems::first() const { return m_items.empty() ? com::Variant::nothing() : m_items.front(); }

} // namespace quorvik::migration
