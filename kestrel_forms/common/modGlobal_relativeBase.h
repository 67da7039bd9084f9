#pragma once

// The forms library's own lookup of the base folder of relative file paths:
// the object library's rules (a cache, then the configuration file, the parts
// of a compound key tried last first), over a cache of the forms library's
// own and traced through the object library's trace.
//
//     const QString base = kforms::modGlobal::GetRelativeBaseFilePath(ds->GetConnectionAppID(), true);

#include <QString>

namespace kforms::modGlobal {

/// The base folder kept for a connection key ("application|connection"),
/// empty when none is known. Errors of reading the configuration file are
/// raised.
QString GetRelativeBaseFilePath(const QString &key, bool tryAlternatives);

} // namespace kforms::modGlobal
