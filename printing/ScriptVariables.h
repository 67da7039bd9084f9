#pragma once

// The named values a print script keeps from row to row or label to label
// (prn.Vars, prn.Nums, prn.Strs): keyed without regard to case, in the
// order of insertion; a key written again moves to the end, as removing
// and adding it did.

#include "com/Variant.h"

#include <QString>

#include <utility>
#include <vector>

namespace printing {

class ScriptVariables {
public:
    const com::Variant *find(const com::Variant &key) const
    {
        const int i = indexOf(key);
        return i < 0 ? nullptr : &m_items[size_t(i)].second;
    }
    void set(const com::Variant &key, const com::Variant &value)
    {
        const int i = indexOf(key);
        if (i >= 0) m_items.erase(m_items.begin() + i);
        m_items.emplace_back(key.toString(), value);
    }
    int count() const { return int(m_items.size()); }

private:
    int indexOf(const com::Variant &key) const
    {
        const QString name = key.toString();
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].first.compare(name, Qt::CaseInsensitive) == 0) return int(i);
        return -1;
    }
    std::vector<std::pair<QString, com::Variant>> m_items;
};

} // namespace printing
