#pragma once

// The objects that scripts create by programmatic identifier.

#include "com/Dispatch.h"

namespace script::detail {

com::DispatchPtr newDictionary();
com::DispatchPtr newFileSystemObject();
com::DispatchPtr newRegExp();

/// A member's straight road: the arguments in source order, the result
/// into `result`.
using DirectMember = void (*)(com::IDispatchable &self, const com::Variant *const *args, com::Variant &result);
/// The straight road of member `id` (as idOfName gave it) of `o`, reached
/// as `kind` with exactly `n` arguments, where o is one of the objects above
/// and its member has one; null otherwise. The same routine serves every
/// object of o's dynamic type, so a call site may keep it keyed by that
/// type. It does what o.invoke(id, kind, {copies of the arguments}) does,
/// errors included, and promises more: it changes no argument (nothing to
/// write back), raises no wrong count of arguments, and neither runs code
/// of the caller's nor lets go of anything, so the caller need not hold the
/// object for the call.
DirectMember directMember(const com::IDispatchable &o, com::DispId id, com::DispKind kind, size_t n);

} // namespace script::detail
