#pragma once

// Private to platform/ado: what the readers and writers of the two formats
// of persisted recordsets share.

#include "recordset_p.h"

namespace ado::detail {

/// Refuses data that are not a persisted recordset that can be read.
[[noreturn]] void corruptPersisted(const QString &why);

/// The rowset XML format, and our binary format from its magic bytes on.
PersistedRows readXml(const QByteArray &data);
PersistedRows readBinary(const QByteArray &data);

} // namespace ado::detail
