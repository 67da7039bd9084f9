#pragma once

// Private to the data source's files: the memos a program keeps with a
// data source.

#include "com/Variant.h"

#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

namespace datasource {

/// Working values kept under text keys, in the order they were stored; keys
/// compare in any case.
class Memos {
public:
    /// Stores a value under a key; one stored before under the same key goes.
    void set(const QString &key, const com::Variant &value);
    /// The value a key (any case) or a 1-based position names; `missing`
    /// when none. Never fails.
    com::Variant valueOr(const com::Variant &item, const com::Variant &missing) const;
    size_t count() const { return m_items.size(); }
    void clear() { m_items.clear(); }

private:
    using Items = std::vector<std::pair<QString, com::Variant>>;
    Items::const_iterator at(const com::Variant &item) const;

    Items m_items;
};

} // namespace datasource
