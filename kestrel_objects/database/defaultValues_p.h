#pragma once

// Private to the library: the rules shared by every holder of the
// database-wide fill values (the declaration list, the table collection, a
// table and its identity).

#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "com/Variant.h"

#include <QString>

namespace kestrel {

/// Raises krxrInvalidArgument for `source` when `filler` has more than one
/// character; the caller then keeps its old value.
inline void checkTextFillerChar(const ErrorSource &source, const QString &filler)
{
    if (filler.size() > 1) {
        modGlobal::RaiseLibraryError(source, krxrInvalidArgument,
                                     QStringLiteral("Il carattere predefinito di riempimento dei campi testo non è "
                                                    "valido (max 1 car.)"));
    }
}

/// The value an initial-value setting stores: Empty for a missing, Null or
/// Empty value, the value itself otherwise.
inline com::Variant storedInitialValue(const com::Variant &value)
{
    return modOSWinUtil::IsNullOrEmpty(value) ? com::Variant() : value;
}

} // namespace kestrel
