#pragma once

// The one routine that turns a column, a value and a kind of match into a
// condition: of an SQL WHERE clause for a DBMS, or of a local recordset filter.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsDefColumn;
class clsDefReference;

namespace modGlobal {

/// The condition on `column` for `value` by `criteria`: null handling,
/// patterns with the wildcard text (the value's own wildcards escaped, so
/// they match literally), word splitting of free-text searches, whole-day
/// ranges, padded codes, and the join criteria of custom segmented columns.
/// `valueTo` is the end of a range, and for omcStrMatchInternal and
/// omcStrNotMatchInternal a flag that turns word splitting off. With
/// `forADOLocal` the condition is a filter of rows already read, written with
/// Jet literals. `joinFrom` and `joinWhere` collect the joins the custom
/// columns need. A kind outside the enumeration gives the empty text.
QString GetColumnQueryString(const clsDefColumn &column, const com::Variant &value, Kestrel_MatchCriteria criteria,
                             const com::Variant &valueTo, const QString &wildcard, bool completeName,
                             bool forADOLocal, Kestrel_DatabaseType dbType, const QString &userSchema,
                             const QString &fieldPrefix, QString &joinFrom, QString &joinWhere,
                             const com::Variant &originalSelCriteria, bool segmentsInRecordset);

/// The column of the referenced data that a value typed into a reference
/// field is compared with; `searchValue` receives what to compare it with.
/// A text may name the column by a prefix in any case ("OID:", "REFOID:",
/// "CODE:", "DESCRIPTION:") and then searches the text after it; otherwise
/// the value's type (text or number) picks the link, key, code or
/// description column of matching type. Null when none fits: the caller then
/// searches the reference's search column. Errors of the reference's members
/// reach the caller.
std::shared_ptr<clsDefColumn> GetReferenceSearchColumn(const com::Variant &value, const clsDefReference &reference,
                                                       com::Variant &searchValue);

/// An array of the three texts: 0 the WHERE, 1 the GROUP BY, 2 the HAVING text.
com::Variant MakeOriginalSelCriteria(const QString &where, const QString &groupBy, const QString &having);
/// The text of a clause from such an array; empty for any other clause, a
/// value that is not an array or an array whose upper bound is not 2.
QString GetOriginalSelCriteria(const com::Variant &criteria, Kestrel_QueryElements element);

} // namespace modGlobal
