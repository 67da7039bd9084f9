#include "datasource/values/memos_p.h"

#include "com/ComError.h"

using datasource::Memos;

void Memos::set(const QString &key, const com::Variant &value)
{
    std::erase_if(m_items, [&](const auto &memo) { return memo.first.compare(key, Qt::CaseInsensitive) == 0; });
    m_items.emplace_back(key, value);
}

/// The entry a key (any case) or a 1-based position names; end() when none.
Memos::Items::const_iterator Memos::at(const com::Variant &item) const
{
    if (item.isString()) {
        const QString key = item.rawString();
        for (auto it = m_items.begin(); it != m_items.end(); ++it)
            if (it->first.compare(key, Qt::CaseInsensitive) == 0) return it;
        return m_items.end();
    }
    if (!item.isNumericType()) return m_items.end();
    const double position = item.toDouble();
    if (position < 1 || position > double(m_items.size())) return m_items.end();
    return m_items.begin() + (qsizetype(position) - 1);
}

com::Variant Memos::valueOr(const com::Variant &item, const com::Variant &missing) const
{
    try {
        const auto it = at(item);
        return it == m_items.end() ? missing : it->second;
    } catch (const com::ComError &) {
        return missing;
    }
}
