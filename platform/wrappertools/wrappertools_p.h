/*
 * Wraps a list of values, fixed when it is made, as an object whose size and items callers read by
 * member name.
 */
#pragma once

// The collection object the component hands out.

#include "com/Dispatchable.h"

#include <vector>

namespace wrappertools {

class Collection final : public com::Dispatchable<Collection> {
public:
    static const com::DispatchTable<Collection> &dispatchTable();

    explicit Collection(std::vector<com::Variant> items) : m_items(std::move(items)) {}
    int32_t Count() const { return int32_t(m_items.size()); }
    com::Variant Item(int32_t index) const;

private:
    std::vector<com::Variant> m_items;
};

} // namespace wrappertools
