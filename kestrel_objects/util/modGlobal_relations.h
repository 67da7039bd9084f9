#pragma once

// The statements that give a relation its foreign key in each DBMS: the key
// itself, its removal, and the deletion of the container rows the key would
// refuse. Names arrive schema-qualified where the caller wants them so.

#include "util/KestrelTypes.h"

#include <QString>

namespace modGlobal {

/// "ALTER TABLE container ADD CONSTRAINT name FOREIGN KEY (column) REFERENCES
/// related", followed by "(relatedColumn)" when `withRelatedColumn` or the
/// DBMS always names it.
QString GetAddForeignKeySQL(const QString &container, const QString &constraintName, const QString &column,
                            const QString &related, const QString &relatedColumn, bool withRelatedColumn,
                            Kestrel_DatabaseType dbType);
/// The ALTER TABLE that drops the named foreign key.
QString GetDropForeignKeySQL(const QString &container, const QString &constraintName, Kestrel_DatabaseType dbType);
/// The count of the container rows whose link value is set and points at no
/// row of the related table.
QString GetOrphanRowsCountSQL(const QString &container, const QString &column, const QString &related,
                              const QString &relatedColumn);
/// The DELETE of the container rows (found by their column OID) whose link
/// value is set and points at no row of the related table.
QString GetOrphanRowsDeleteSQL(const QString &container, const QString &column, const QString &related,
                               const QString &relatedColumn, Kestrel_DatabaseType dbType);
/// The DBMS takes a foreign key only when a table is created; the catalog
/// adds and drops keys by rebuilding the table.
bool ForeignKeysByRebuild(Kestrel_DatabaseType dbType);

} // namespace modGlobal
