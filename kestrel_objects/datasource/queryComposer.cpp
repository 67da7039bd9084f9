// The data source's side of query composition: its selection handed to the
// table's composer, with the connection the composer writes the dialect of.

#include "datasource/queryComposer_p.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDatabaseInternal_p.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "table/clsTableInternal_p.h"
#include "table/tableQuery_p.h"

#include "com/ComError.h"

namespace datasource {

QString composeQuery(clsDataSource &ds, const ComposeArgs &a)
{
    kestrel::query::QueryCommand command;
    command.selFields = a.fields;
    command.includeParents = a.parentLevels;
    command.completeInfo = Kestrel_QueryOptions(a.infoLevel);
    command.excludeAllSysFields = a.excludeSystemFields;
    command.excludeMultipleReferenceCountFields = a.excludeMultipleReferenceCountFields ? vybTrue : vybFalse;
    command.includeCurrencyConversionFields = a.includeCurrencyConversionFields;
    command.shapeHierarchy = a.shapeHierarchy;
    command.shapeTableList = a.shapeTableList;
    command.where = a.where;
    command.orderBy = a.orderBy;
    command.groupBy = a.groupBy;
    command.maxRows = a.maxRows;
    command.having = a.having;
    command.joinChildTableSupport = a.joinChildTables;
    // The selection is in the library's query-expression language.
    command.ignoreWhereAnalysis = false;
    command.disableDefaultOrderBy = a.disableDefaultOrder;
    command.includeFirstUniqueIndexRelateFields = a.uniqueIndexRelateFields;
    command.dbType = a.dbType;
    command.userSchema = a.userSchema;
    command.excludeExternalPathFields = a.excludeExternalPathFields;
    command.disableNestedQuery = a.disableNestedQuery;
    command.excludeInvisibleFields = a.excludeInvisibleFields;
    command.excludeSegmentedFields = a.excludeSegmentedFields;

    // The composer writes row limits in the dialect of the connection it is
    // told of; nobody else's query may see it afterwards.
    const auto table = ds.Table();
    const auto database = table->Database();
    struct QueryConnectionScope {
        std::shared_ptr<clsDatabase> db;
        ~QueryConnectionScope()
        {
            if (db) clsDatabaseInternal::setQueryConnection(*db, nullptr);
        }
    } scope{database};
    if (database) clsDatabaseInternal::setQueryConnection(*database, ds.Connection());
    return clsTableInternal::ComposeQueryCommand(*table, command);
}

bool isAggregateSelection(const clsTable &, const QString &fields, QString &groupBy)
{
    return clsTableInternal::IsAggregateSelection(fields, groupBy);
}

void translateJoins(const clsTable &table, const QString &expression, QString &from, Kestrel_DatabaseType dbType,
                    const QString &userSchema, bool joinChildTables)
{
    QString joinWhere;
    clsTableInternal::TranslateQueryExpression(table, expression, from, joinWhere, true, joinChildTables, {}, false,
                                               dbType, userSchema, nullptr, oqeSelWhere, {}, com::Variant::missing(),
                                               0);
}

} // namespace datasource
