// The data source's side of query composition: its selection handed to the
// table's composer, with the connection the composer writes the dialect of.

#include "datasource/queryComposer_p.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/database_p.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "table/table_p.h"

#include "com/ComError.h"

namespace datasource {

QString composeQuery(clsDataSource &ds, const kestrel::query::QueryCommand &command)
{
    // The composer writes row limits in the dialect of the connection it is
    // told of, and the program's OnBuildSQLCommand handlers see it; nobody
    // else's query may see it afterwards, also when composing fails.
    const auto table = ds.Table();
    const auto database = table->Database();
    struct QueryConnectionScope {
        std::shared_ptr<clsDatabase> db;
        ~QueryConnectionScope()
        {
            if (db) clsDatabaseLibrary::setQueryConnection(*db, nullptr);
        }
    } scope{database};
    if (database) clsDatabaseLibrary::setQueryConnection(*database, ds.Connection());
    return clsTableLibrary::ComposeQueryCommand(*table, command);
}

bool isAggregateSelection(const clsTable &, const QString &fields, QString &groupBy)
{
    return clsTableLibrary::IsAggregateSelection(fields, groupBy);
}

void translateJoins(const clsTable &table, const QString &expression, QString &from, Kestrel_DatabaseType dbType,
                    const QString &userSchema, bool joinChildTables)
{
    QString joinWhere;
    clsTableLibrary::TranslateQueryExpression(table, expression, from, joinWhere, true, joinChildTables, {}, false,
                                              dbType, userSchema, nullptr, oqeSelWhere, {}, com::Variant::missing(),
                                              0);
}

} // namespace datasource
