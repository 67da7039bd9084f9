#pragma once

// The rows a print run is given: a grid's selected bookmarks
// ("SelBookmarks", from 0) or a collection of row identifiers (from 1),
// reached late-bound.

#include "datasource/clsDataSource.h"

#include "com/Dispatch.h"
#include "com/Variant.h"

namespace kforms::selection {

/// No selection: missing, empty or Nothing.
inline bool isNothing(const com::Variant *v)
{
    return !v || v->isMissing() || v->isEmpty() || (v->isObject() && !v->toObject());
}

inline int32_t count(const com::Variant &selection)
{
    return com::invoke(selection.toObject(), QStringLiteral("Count"), com::DispKind::Get, {}).toLong();
}

inline com::Variant item(const com::Variant &selection, int32_t index)
{
    com::Variant at(index);
    return com::invoke(selection.toObject(), QStringLiteral("Item"), com::DispKind::Get,
                       std::span<com::Variant>(&at, 1));
}

/// Puts the data source on element `element` (from 0) of the selection.
inline void positionOn(clsDataSource &ds, const com::Variant &selection, int32_t element)
{
    if (selection.toObject()->typeName() == QLatin1String("SelBookmarks")) ds.setBookmark(item(selection, element));
    else ds.MoveToRowOID(item(selection, element + 1));
}

} // namespace kforms::selection
