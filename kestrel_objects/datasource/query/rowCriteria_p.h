#pragma once

// Private to the data source's query road: what the criteria builders that
// read a data source's row share (clsTable_rowCriteria.cpp,
// clsTable_indexCriteria.cpp).

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsDataSource;

namespace kestrel::criteria {

/// The current row's value of a column of the data source; False when it has none.
bool dataSourceColumn(const clsDataSource &ds, const QString &name, com::Variant &value);
/// The DBMS of the data source's connection; Jet without a data source.
Kestrel_DatabaseType dataSourceKind(const std::shared_ptr<clsDataSource> &ds);

} // namespace kestrel::criteria
