#pragma once

// Private to the SQLite catalog: what the schema rowsets report of a table
// this dialect has just made, worked out from the definition it wrote.

#include "SqliteDdl.h"

#include "ado/catalog_p.h"

#include <optional>

namespace ado::detail {

/// The table as `CatalogDialect::load` would read it now that `def` was
/// made under `name` and `indexes` on it; nothing where SQLite's reading
/// is not certain (constraints and clauses the dialect does not write,
/// defaults other than plain literals, keys that name no related column).
std::optional<TableSpec> reportedTable(const sqlite::TableDef &def, const QString &name,
                                       const std::vector<IndexSpec> &indexes, const std::vector<KeySpec> &keys);

} // namespace ado::detail
