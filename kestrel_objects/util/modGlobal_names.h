#pragma once

// Physical names of the objects the library creates (reference columns,
// relations, indexes, sequences, cross-reference tables). Every pass that
// creates, inspects or renames them derives the same name from the same
// logical name, shortened deterministically past 30 characters.

#include "util/ObjectRef.h"

#include <QString>

namespace modGlobal {

/// "OID" for a reference named "OID", else "OID_" + name.
QString GetRefOIDColumnName(const QString &name);
/// The name without the first system prefix it begins with ("vyParent_",
/// "vy_xr_", "vy_", "OID"; case-sensitive, once), optionally accent-folded.
QString StripNamePrefix(const QString &name, bool foldAccents);
/// Accented vowels and "€" folded to plain letters.
QString ReplaceAccents(const QString &text);
/// The stripped, folded name's characters at odd positions (1, 3, 5 ...).
QString CompressName(const QString &name);
/// "rl_" + table + relation, compressed step by step past 30 characters.
QString GetRelationName(const QString &tableName, const QString &relationName);
/// "ix_" + table + index, compressed step by step past 30 characters.
QString GetIndexName(const QString &tableName, const QString &indexName);
/// The name of the sequence and trigger that fill an autoincrement column.
QString GetSequenceName(const QString &tableName, const QString &columnName);
/// "vy_xr_" + container table + reference; with `compress`, the table part
/// is compressed when the whole is longer than 30 characters.
QString GetCrossRefTableName(const QString &containerTableName, const QString &referenceName, bool compress);

/// The run-time class name of an application's table definition object.
template <class DefTable>
QString GetDefTableClassName(const DefTable &definition)
{
    return kestrel::classNameOf(definition);
}
/// The run-time class name of an application's database definition object.
template <class DefDatabase>
QString GetDefDatabaseClassName(const DefDatabase &definition)
{
    return kestrel::classNameOf(definition);
}

} // namespace modGlobal
