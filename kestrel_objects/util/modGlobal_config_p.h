#pragma once

// The application log at a given moment, so that the day's file can be
// chosen by a clock other than the library's.

#include "com/Variant.h"

#include <QString>

namespace modGlobal {

void WriteApplicationLogAt(const QString &message, const QString &appName, bool ignoreErrors, com::Date when);

} // namespace modGlobal
