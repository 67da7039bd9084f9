#pragma once

// A count of the rows being created, for the rules that keep what they read
// while one creation runs.

#include <cstdint>

namespace datasource {

/// How many times NewRow began, on any data source. While a data source's
/// RowCreating() holds, the same count means the same creation: no other
/// began since.
uint64_t rowCreationsBegun();

} // namespace datasource
