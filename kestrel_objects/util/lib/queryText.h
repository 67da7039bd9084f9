#pragma once

// Library-private, for every folder: the small text rules of query
// composition that need no table, only the dialect record: delimited names
// and aliases, joining a table into a FROM text, the row limit of each DBMS,
// and whether a selection is DISTINCT or aggregates its rows.

#include "util/KestrelTypes.h"

#include <QString>

#include <cstdint>

namespace kestrel::query {

/// Opens a nested FROM list in copies of the join texts (comma, backslash,
/// double quote, bar, double quote, backslash): only the text after the last
/// marker is the FROM list being written.
inline constexpr char16_t kSegmentMarker[] = u",\\\"|\"\\";
QString segmentMarker();

/// The join keywords.
inline constexpr char kInnerJoin[] = "INNER JOIN";
inline constexpr char kLeftJoin[] = "LEFT OUTER JOIN";
inline constexpr char kRightJoin[] = "RIGHT OUTER JOIN";

/// A name between the DBMS's name delimiters, unless it begins with the opening one.
QString delimitedName(const QString &name, Kestrel_DatabaseType dbType);
/// delimitedName written at the end of `text`; the caller reserves the room
/// (the name and two delimiters of one character cover every dialect).
void appendDelimitedName(QString &text, const QString &name, Kestrel_DatabaseType dbType);
/// A field with its alias: the DBMS's alias keyword and the name, delimited
/// where the DBMS delimits names.
QString withAlias(const QString &field, const QString &alias, Kestrel_DatabaseType dbType);

/// Joins `table` (its FROM text) into `joinFrom` on `criterion`. An empty
/// kind, or a FROM list written with commas, makes a direct join: the table
/// after a comma and the criterion in `joinWhere`. Once an outer join is in
/// the list, later joins are outer joins too. A table already in the list
/// adds nothing, its criterion included.
void appendJoin(QString &joinFrom, const QString &table, QString &joinWhere, const QString &criterion,
                const QString &kind, Kestrel_DatabaseType dbType);

/// Adds the row limit of the DBMS to one of the three texts: the prefix
/// after SELECT, the condition of the WHERE clause or the suffix of the
/// statement. With `distinctForOneRow` a limit of one row on a DBMS that
/// writes FIRST is DISTINCT instead. Nothing for 0 rows.
void addRowLimit(int32_t maxRows, Kestrel_DatabaseType dbType, QString &prefix, QString &condition, QString &suffix,
                 bool distinctForOneRow);

/// The field list begins with DISTINCT or DISTINCTROW (and a blank, or is
/// only the word); `keyword` receives it as written, its blank included.
bool isDistinctSelection(const QString &fieldList, QString &keyword);
/// The selection groups or aggregates its rows: a GROUP BY, a DISTINCT, or
/// an aggregate function outside sub-queries and _QueryValue calls.
bool isAggregateSelection(const QString &fieldList, const QString &groupBy);

} // namespace kestrel::query
