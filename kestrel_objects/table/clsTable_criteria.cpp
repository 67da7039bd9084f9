// Field criteria by one field and one value, or by the row's key, and the
// value pairs the criteria builders share. Values become literals of the
// DBMS through the library's literal writers, which escape them; nothing a
// caller gives is spliced into the text as it stands.

#include "table/clsTable.h"

#include "definitions/clsDefColumn.h"
#include "table/table_p.h"
#include "definitions/modGlobal_criteria.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"


namespace kestrel::criteria {

// Brings a caller's pairs to one flat, one-dimensional array. Anything else, such as a plain
// value, an empty array or one with more dimensions, becomes an empty array, so callers need no
// separate case for it.
com::Variant normalizePairs(const com::Variant &pairs)
{
    if (!pairs.isArray()) return com::Variant(com::SafeArray::fromList({}));
    const com::SafeArray &array = pairs.array();
    if (array.dims() != 1 || array.ubound() < array.lbound()) return com::Variant(com::SafeArray::fromList({}));
    const com::Variant first = array.get(array.lbound());
    // An argument list passed on whole arrives nested one level deeper: (("A", 1, "B", 2)) is
    // unwrapped to ("A", 1, "B", 2). Only the first element is looked at and only one level is
    // removed.
    if (first.isArray()) {
        const com::SafeArray &inner = first.array();
        if (inner.dims() != 1 || inner.ubound() < inner.lbound()) return com::Variant(com::SafeArray::fromList({}));
        return first;
    }
    return pairs;
}

// Names and values alternate, so the value sits just after its name. In ("A", 1, "B", 2), counted
// from 0, "B" is found at 2 and its value read at 3. A name must therefore not be the last
// element. When the name is not found, value keeps what it held.
bool pairValue(const com::Variant &pairs, const QString &name, com::Variant &value)
{
    const int16_t at = modGlobal::FindFieldValuePair(name, pairs);
    if (at < 0) return false;
    value = pairs.array().get(at + 1);
    return true;
}

bool hasPairs(const com::Variant &pairs)
{
    // The array is touched only after isArray has passed; an empty one has its upper bound below
    // its lower bound.
    return pairs.isArray() && pairs.array().ubound() >= pairs.array().lbound();
}

} // namespace kestrel::criteria

namespace {

// An omitted argument counts as blank too, so ColQueryString does not try to fill it.
bool blank(const com::Variant &value) { return modGlobal::IsBlankValue(value) || value.isMissing(); }

} // namespace

QString clsTable::GetFieldQueryCriteriaEx(const QString &p_strFieldName, const com::Variant &p_vntValue,
                                          bool p_bUseCompleteName, Kestrel_MatchCriteria p_Criteria,
                                          const com::Variant &p_vntValueTo, const QString &p_strWillCard,
                                          bool p_blnForADOLocal, Kestrel_DatabaseType p_DBType) const
{
    QString returnPath;
    const auto column = ColFieldEx(p_strFieldName, returnPath, false);
    // The column is dereferenced below, so this relies on the raise leaving the method.
    if (!column)
        modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                     QStringLiteral("Il campo [") + p_strFieldName + QStringLiteral("] della tabella [")
                                         + ObjectName() + QStringLiteral("] non è stato identificato"));
    bool complete = p_bUseCompleteName;
    // For a dotted name the path found by ColFieldEx qualifies the column. With the path P the
    // criterion gets "P." in front, and complete is turned off so that the name is not qualified
    // twice. In the other cases the path is dropped.
    if (p_bUseCompleteName && p_strFieldName.contains(QLatin1Char('.'))) {
        if (!returnPath.isEmpty()) returnPath += QLatin1Char('.');
        complete = false;
    } else {
        returnPath.clear();
    }
    // GetColumnQueryString needs somewhere to put join text; this method returns the criterion
    // alone, while ColQueryString hands such text to its caller.
    QString joinFrom, joinWhere;
    return returnPath
        + modGlobal::GetColumnQueryString(*column, p_vntValue, p_Criteria, p_vntValueTo, p_strWillCard, complete,
                                          p_blnForADOLocal, p_DBType, {}, {}, joinFrom, joinWhere,
                                          com::Variant::missing(), false);
}

QString clsTable::GetFieldQueryCriteria(const QString &p_strFieldName, const com::Variant &p_vntValue,
                                        bool p_bUseCompleteName, Kestrel_MatchCriteria p_Criteria,
                                        const com::Variant &p_vntValueTo, const QString &p_strWillCard,
                                        bool p_blnForADOLocal) const
{
    return GetFieldQueryCriteriaEx(p_strFieldName, p_vntValue, p_bUseCompleteName, p_Criteria, p_vntValueTo,
                                   p_strWillCard, p_blnForADOLocal, krxtMSJet);
}

QString clsTable::GetOIDQueryCriteriaEx(const com::Variant &p_vntRowOID, bool p_bUseCompleteName,
                                        Kestrel_MatchCriteria p_Criteria, bool p_blnForADOLocal,
                                        Kestrel_DatabaseType p_DBType) const
{
    // The key is treated as an ordinary field, with no upper value and "%" as the wildcard.
    return GetFieldQueryCriteriaEx(OIDColumnName(), p_vntRowOID, p_bUseCompleteName, p_Criteria,
                                   com::Variant::missing(), QStringLiteral("%"), p_blnForADOLocal, p_DBType);
}

QString clsTable::GetOIDQueryCriteria(const com::Variant &p_vntRowOID, bool p_bUseCompleteName,
                                      Kestrel_MatchCriteria p_Criteria, bool p_blnForADOLocal) const
{
    return GetOIDQueryCriteriaEx(p_vntRowOID, p_bUseCompleteName, p_Criteria, p_blnForADOLocal, krxtMSJet);
}

QString clsTable::ColQueryString(const QString &p_strName, const com::Variant &p_vntValue,
                                 Kestrel_MatchCriteria p_Criteria, const com::Variant &p_vntValueDBTo,
                                 Kestrel_DatabaseType p_DBType, bool p_blnCompleteName, const QString &p_strUserSchema,
                                 QString &p_strJoinFrom, QString &p_strJoinWhere, bool p_blnForADOLocal,
                                 const QString &p_strWillCard) const
{
    QString returnPath;
    const auto column = ColFieldEx(p_strName, returnPath, false);
    if (!column)
        modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                     QStringLiteral("Il campo [") + p_strName + QStringLiteral("] della tabella [")
                                         + ObjectName() + QStringLiteral("] non è stato identificato"));
    // Here the path goes into GetColumnQueryString as an argument and is not put in front of the
    // result; the dot is added only when there is a path.
    if (!returnPath.isEmpty()) returnPath += QLatin1Char('.');
    com::Variant value = p_vntValue;
    const bool decode = !column->CustomDataFormatDB().isEmpty();
    // Decoding comes before filling, so the filler is applied to the decoded value.
    if (decode) value = column->CustomFormatDecode(value);
    // Only equality tests are filled, since filler added to a pattern or a range limit would
    // change what it matches. Blank values are left alone so that they still count as blank.
    if ((p_Criteria == omcMatchEqual || p_Criteria == omcMatchNotEqual) && !blank(value) && !TextFillerChar().isEmpty()
        && column->StringFieldTypeDB())
        value = column->FormatValueFilled(value, false, true);
    com::Variant to = p_vntValueDBTo;
    // A missing upper value stays missing and is not decoded, so a criterion with one value does
    // not gain a second.
    if (decode && !to.isMissing()) to = column->CustomFormatDecode(to);
    return modGlobal::GetColumnQueryString(*column->ThisCol(), value, p_Criteria, to, p_strWillCard, p_blnCompleteName,
                                           p_blnForADOLocal, p_DBType, p_strUserSchema, returnPath, p_strJoinFrom,
                                           p_strJoinWhere, com::Variant::missing(), false);
}
