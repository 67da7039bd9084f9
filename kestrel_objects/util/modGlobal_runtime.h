#pragma once

// Small runtime services of the library: yielding to the host while an
// operation waits, and keyed lookups that answer False instead of failing.

#include "com/ComError.h"
#include "com/Dispatch.h"
#include "com/Variant.h"

#include <memory>

namespace modGlobal {

/// Lets the host process the events pending for this thread, then returns.
/// Host handlers run on the caller's stack, so a waiting operation may be
/// re-entered.
void ProcessPendingMessages();

/// Reads collection.Item(key) into `value`; False, with the failure
/// discarded, when the collection has no such item.
template <class Collection>
bool TryGetCollectionValue(Collection &collection, const com::Variant &key, com::Variant &value)
{
    try {
        value = collection.Item(key);
        return true;
    } catch (const com::ComError &) {
        return false;
    }
}
/// The same through the late-bound Item member of a collection object.
bool TryGetCollectionValue(const com::DispatchPtr &collection, const com::Variant &key, com::Variant &value);

/// Reads the object item of `key` into `item`. On failure answers False and
/// discards the failure, or with clearError False leaves it pending in com::Err().
template <class Collection, class Item>
bool TryGetCollectionObject(Collection &collection, const com::Variant &key, std::shared_ptr<Item> &item,
                            bool clearError = true)
{
    try {
        item = collection.Item(key);
        return true;
    } catch (const com::ComError &e) {
        if (!clearError) com::Err().set(e);
        return false;
    }
}
bool TryGetCollectionObject(const com::DispatchPtr &collection, const com::Variant &key, com::DispatchPtr &item,
                            bool clearError = true);

} // namespace modGlobal
