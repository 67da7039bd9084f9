#pragma once

#include <QString>

#include <cstdint>

namespace kestrel {

/// The runtime's error number for a resource identifier without an entry.
constexpr int32_t kErrResourceNotFound = 326;

/// The entry of the library's message table for an error or action code:
/// the Italian text, "|", the English text. A code without an entry raises
/// kErrResourceNotFound.
QString messageTableEntry(int32_t id);

} // namespace kestrel
