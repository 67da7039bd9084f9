/*
 * Pumps the Qt event queue and adapts late-bound collections to the lookup templates of the
 * header, which do the catching of com::ComError.
 */
#include "util/modGlobal_runtime.h"

#include <QCoreApplication>

namespace modGlobal {

namespace {

// Late-bound collections answer Item as their indexed property.
struct LateBoundValues {
    const com::DispatchPtr &object;
    com::Variant Item(const com::Variant &key) const { return com::getProperty(object, QStringLiteral("Item"), {key}); }
};
// The conversion to an object happens inside Item, so a ComError it raises is also caught by the
// template.
struct LateBoundObjects {
    const com::DispatchPtr &object;
    com::DispatchPtr Item(const com::Variant &key) const { return LateBoundValues{object}.Item(key).toObject(); }
};

} // namespace

void ProcessPendingMessages() { QCoreApplication::processEvents(); }

bool TryGetCollectionValue(const com::DispatchPtr &collection, const com::Variant &key, com::Variant &value)
{
    // The wrapper's type selects the template overload; passing the collection itself would call
    // this function again without end.
    LateBoundValues lateBound{collection};
    return TryGetCollectionValue(lateBound, key, value);
}

bool TryGetCollectionObject(const com::DispatchPtr &collection, const com::Variant &key, com::DispatchPtr &item,
                            bool clearError)
{
    LateBoundObjects lateBound{collection};
    return TryGetCollectionObject(lateBound, key, item, clearError);
}

} // namespace modGlobal
