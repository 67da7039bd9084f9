#pragma once

// Private to the data source: the one place where a selection becomes the
// query text of the table's composer.

#include "table/table_p.h"
#include "util/KestrelTypes.h"

#include <QString>

#include <cstdint>

class clsDataSource;
class clsTable;

namespace datasource {

/// The query text of the data source's table for the arguments.
QString composeQuery(clsDataSource &ds, const kestrel::query::QueryCommand &command);
/// The selection groups or aggregates its rows.
bool isAggregateSelection(const clsTable &table, const QString &fields, QString &groupBy);
/// Appends to `from` the joins that the data paths of an expression need.
void translateJoins(const clsTable &table, const QString &expression, QString &from, Kestrel_DatabaseType dbType,
                    const QString &userSchema, bool joinChildTables);

} // namespace datasource
