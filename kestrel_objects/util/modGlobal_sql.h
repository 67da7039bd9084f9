#pragma once

// SQL literals of values per DBMS kind, the typed reading of values from
// text, the small dialect tokens of the SQL writers, and the value
// comparisons that decide whether a value has changed.

#include "util/KestrelTypes.h"
#include "util/ObjectRef.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>

namespace modGlobal {

/// The SQL literal of a value for a column of `dataType`: "NULL" for no value
/// or a value that does not fit the type, quoted and escaped text (with the
/// wildcard before or after it for a LIKE), numbers with "." and no trailing
/// zeros, the DBMS's date and boolean forms. Raises only for a text holding a
/// NUL character (RefuseNulCharacter).
QString FormatValueForQuery(const com::Variant &value, Kestrel_DataType dataType, Kestrel_DatabaseType dbType,
                            bool wildcardBefore = false, bool wildcardAfter = false,
                            const QString &wildcard = QStringLiteral("%"), bool noEscape = false);
/// "'" + text with every "'" doubled + "'". A text holding a NUL character
/// raises krxrInvalidArgument (RefuseNulCharacter).
QString QuoteSQLString(const QString &text);
/// Raises krxrInvalidArgument, with `source` as the error's source, when the
/// text holds a NUL character: no engine can take one inside a statement,
/// and SQLite compares texts only up to it, so such a text could be neither
/// written nor looked for as given.
void RefuseNulCharacter(const QString &text, const kestrel::ErrorSource &source);
/// A text as a literal of the DBMS: quotes doubled and the escapes the DBMS
/// reads inside every literal (MySQL's backslash), so that no value can close
/// the literal early or lose a character.
QString QuoteSQLText(const QString &text, Kestrel_DatabaseType dbType);
/// The number with up to 11 decimals, "." as decimal point, no trailing zeros.
QString FormatNumberForSQL(double number);
/// The date literal of the DBMS: date only (also when neither flag is set),
/// time only, or both.
QString FormatDateForSQL(com::Date value, bool includeTime, bool includeDate, Kestrel_DatabaseType dbType);
QString FormatBooleanForSQL(bool value, Kestrel_DatabaseType dbType);
/// A Time column's expression wrapped to compare with the time literals;
/// other types unchanged.
QString GetTimeFieldForQuery(const QString &fieldExpression, Kestrel_DataType dataType, Kestrel_DatabaseType dbType);
/// A Boolean column's expression made comparable with the DBMS's Boolean
/// literals (FormatBooleanForSQL); any other type's as it is.
QString GetBooleanFieldForQuery(const QString &fieldExpression, Kestrel_DataType dataType, Kestrel_DatabaseType dbType);
/// A number expression rounded half away from zero to `decimals` decimals
/// (at most `exactDecimals`), as a figure showing that many reads it: the
/// value taken first as exact to `exactDecimals` decimals (four for an
/// amount; a ratio of amounts has more), where the DBMS would round its
/// binary value.
QString GetRoundedForQuery(const QString &expression, int decimals, Kestrel_DatabaseType dbType, int exactDecimals = 4);
/// The expression for a recordset filter: unchanged for every type.
QString GetTimeFieldForFilter(const QString &fieldExpression, Kestrel_DataType dataType);
/// The literal of a query parameter; with `useSQLANSI` dates and booleans
/// take the plain ANSI forms; a real that is no number gives "0".
QString FormatQueryParameter(const com::Variant &value, Kestrel_DataType dataType, Kestrel_DatabaseType dbType,
                             bool useSQLANSI);
/// The value as plain parameter text, unquoted.
QString FormatParameter(const com::Variant &value, Kestrel_DataType dataType);
/// The value of `dataType` read from a text; Null when it cannot be read. A
/// number too large for an integer type raises the runtime's Overflow.
com::Variant GetTypeValueFromStr(const QString &text, Kestrel_DataType dataType);

/// The text between a column expression and its alias.
QString GetAliasKeyword(Kestrel_DatabaseType dbType);
/// The text concatenation operator.
QString GetConcatOperator(Kestrel_DatabaseType dbType);
/// What follows a LIKE pattern written by FormatValueForQuery with a
/// wildcard, so that its escaped wildcards match literally.
QString GetLikeEscapeClause(Kestrel_DatabaseType dbType);
/// The name delimiters of the DBMS; False (and empty texts) when it has none.
bool GetNameDelimiters(Kestrel_DatabaseType dbType, QString &opening, QString &closing);
/// The name between the delimiters, unless it already begins with the opening one.
QString DelimitName(const QString &name, const QString &opening, const QString &closing);
/// The name without enclosing "[...]" or double quotes.
QString RemoveNameDelimiters(const QString &name);

/// Missing and Empty count as Null; two Nulls are the same; otherwise equal
/// under the Variant comparison, texts with case, a number never equal to a text.
bool IsSameValue(const com::Variant &value1, const com::Variant &value2);
/// IsSameValue, but values of different types compare as texts and texts
/// without their trailing blanks.
bool IsSameOID(const com::Variant &value1, const com::Variant &value2);
/// True when the numbers differ only by floating-point noise; `decimals`
/// receives the place where both stop being exact when that decides.
bool IsSameNumber(double number1, double number2, int16_t &decimals);
/// Null, Empty, or a text of blanks only.
bool IsBlankValue(const com::Variant &value);

/// Begins with "vy_" (case-sensitive).
bool IsSystemTableName(const QString &name);
/// Begins with "OID" or "vy_" in any case, or with "@".
bool IsSystemFieldName(const QString &name);
/// prefix + "." + name; the name alone without a prefix.
QString JoinQualifiedName(const QString &prefix, const QString &name);
/// The index of `name` among the names of an array of alternating names and
/// values (even offsets from its lower bound), or -1.
int16_t FindFieldValuePair(const QString &name, const com::Variant &pairs);

} // namespace modGlobal
