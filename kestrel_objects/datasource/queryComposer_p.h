#pragma once

// Private to the data source: the one place where a selection becomes the
// query text of the table's composer.

#include "util/KestrelTypes.h"

#include <QString>

#include <cstdint>

class clsDataSource;
class clsTable;

namespace datasource {

/// The composer's arguments, in its order.
struct ComposeArgs {
    QString fields;
    int32_t parentLevels = -1;
    int32_t infoLevel = 0;
    Kestrel_OptionBoolean excludeSystemFields = vybDefault;
    bool excludeMultipleReferenceCountFields = false;
    bool includeCurrencyConversionFields = false;
    bool shapeHierarchy = false;
    QString shapeTableList;
    QString where;
    QString orderBy;
    QString groupBy;
    int32_t maxRows = 0;
    QString having;
    QString containerTables;
    bool joinChildTables = false;
    bool disableDefaultOrder = false;
    bool uniqueIndexRelateFields = false;
    Kestrel_DatabaseType dbType = krxtMSJet;
    QString userSchema;
    bool excludeExternalPathFields = false;
    bool disableNestedQuery = false;
    bool excludeInvisibleFields = true;
    bool excludeSegmentedFields = false;
};

/// The query text of the data source's table for the arguments.
QString composeQuery(clsDataSource &ds, const ComposeArgs &args);
/// The selection groups or aggregates its rows.
bool isAggregateSelection(const clsTable &table, const QString &fields, QString &groupBy);
/// Appends to `from` the joins that the data paths of an expression need.
void translateJoins(const clsTable &table, const QString &expression, QString &from, Kestrel_DatabaseType dbType,
                    const QString &userSchema, bool joinChildTables);

} // namespace datasource
