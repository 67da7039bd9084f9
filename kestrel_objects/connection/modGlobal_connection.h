#pragma once

// Utility routines that work through an open connection: the DBMS kind it
// reaches, the next free value of a column, and adding an auto-increment
// column to a table that exists.

#include "util/KestrelTypes.h"

#include <QString>
#include <QStringList>

class clsConnection;
class clsTable;

namespace modGlobal {

/// The DBMS kind named by the connection's data-layer connection string and
/// provider; the connection's ProviderType when they name none.
Kestrel_DatabaseType GetConnectionDBType(const clsConnection &connection);

/// The highest value of the column plus 1, or 1 for an empty table or a Null
/// maximum. A failing query, or a maximum that is no number, raises.
double GetNextMaxValue(clsConnection &connection, const QString &tableName, const QString &columnName);

/// Adds an auto-increment integer column to the table: by SQL on a server,
/// through the catalog objects on a local file. Other kinds raise
/// krxrUnsupportedDBMS. Statements already run stay done when a later one fails.
void CreateDBAutoincField(clsConnection &connection, const clsTable &table, const QString &fieldName);
/// The statements that add the column on a DBMS that does it by SQL, in
/// order; Oracle's sequence starts at `startWith`. Empty for other kinds.
QStringList GetAutoincFieldStatements(Kestrel_DatabaseType dbType, const QString &completeTableName,
                                      const QString &fieldName, const QString &completeSequenceName,
                                      double startWith);

} // namespace modGlobal
