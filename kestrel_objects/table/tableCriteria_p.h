#pragma once

// Private to kestrel_objects/table: the value pairs that the criteria
// builders share (clsTable_criteria.cpp, clsTable_indexCriteria.cpp).

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsDataSource;

namespace kestrel::criteria {

/// The pairs of names and values a builder works on: an array whose first
/// element is itself an array stands for that inner array; anything but a
/// one-dimensional array with elements is an empty array.
com::Variant normalizePairs(const com::Variant &pairs);
/// The value after the first even item equal to the name.
bool pairValue(const com::Variant &pairs, const QString &name, com::Variant &value);
bool hasPairs(const com::Variant &pairs);
/// The current row's value of a column of the data source; False when it has none.
bool dataSourceColumn(const clsDataSource &ds, const QString &name, com::Variant &value);
/// The DBMS of the data source's connection; Jet without a data source.
Kestrel_DatabaseType dataSourceKind(const std::shared_ptr<clsDataSource> &ds);

} // namespace kestrel::criteria
