#pragma once

// The objects that scripts create by programmatic identifier.

#include "com/Dispatch.h"

namespace script::detail {

com::DispatchPtr newDictionary();
com::DispatchPtr newFileSystemObject();
com::DispatchPtr newRegExp();

} // namespace script::detail
