/*
 * Turns a column, a value and a match kind into the text of one condition, for a database query or
 * for a filter on a local recordset, and picks the column by which a reference is searched.
 * GetColumnQueryString makes a CriterionBuilder for each call, settles closed ranges and null
 * literals first and then hands the less simple match kinds to the builder's methods. A condition
 * on a data path may add to the caller's joinFrom and joinWhere, so its text belongs together with
 * them. The original selection travels as one Variant holding three clause texts, packed and read
 * by the last two functions.
 */
#include "definitions/modGlobal_criteria.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReferences.h"
#include "definitions/modGlobal_joins.h"
#include "definitions/modGlobal_segments.h"
#include "table/clsTable.h"
#include "util/lib/blankTrim.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/modOSWinUtil.h"

#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QStringList>

namespace modGlobal {

namespace {

// Serves both as the operand written into recordset filters and as the text by which
// GetColumnQueryString recognises a null literal.
const QString kNull = QStringLiteral("NULL");

// In database queries, equality on these types is written with LIKE instead of "=".
bool isLongType(Kestrel_DataType type) { return type == krxdLargeText || type == krxdBlob; }

/// The pieces of one criterion: the column text, its types and the literal
/// writers of its DBMS.
class CriterionBuilder {
public:
    CriterionBuilder(const clsDefColumn &column, const QString &wildcard, bool completeName, bool forADOLocal,
                     Kestrel_DatabaseType dbType, const QString &userSchema, const QString &fieldPrefix,
                     QString &joinFrom, QString &joinWhere, const com::Variant &originalSel, bool segmentsInRecordset)
        : col(column), wildcard(wildcard), completeName(completeName), adoLocal(forADOLocal), dbType(dbType),
          userSchema(userSchema), fieldPrefix(fieldPrefix), joinFrom(joinFrom), joinWhere(joinWhere),
          originalSel(originalSel)
    {
        c = column.DefinitionForQueryEx(true, fieldPrefix, completeName, dbType, forADOLocal);
        t = column.DataTypeDB();
        // A recordset filter takes its literals in the Jet form, whatever database the rows came
        // from.
        literalDialect = forADOLocal ? krxtMSJet : dbType;
        // Decides whether conditions go through joinCriteria rather than the column text c. In a
        // recordset filter a custom column does so only when its segments are in the recordset.
        custom = column.CustomField() && !column.CustomQuerySelectionField() && (!forADOLocal || segmentsInRecordset);
    }

    const clsDefColumn &col;
    const QString wildcard;
    const bool completeName;
    const bool adoLocal;
    const Kestrel_DatabaseType dbType;
    const QString userSchema;
    const QString fieldPrefix;
    // These two are references to the caller's texts, so even the const methods of the builder can
    // change them.
    QString &joinFrom;
    QString &joinWhere;
    const com::Variant originalSel;

    QString c;
    Kestrel_DataType t;
    Kestrel_DatabaseType literalDialect;
    bool custom;

    bool textType() const { return IsTextFieldType(t, false); }
    bool numericType() const { return IsNumericFieldType(t, false); }

    QString lit(const com::Variant &v) const { return FormatValueForQuery(v, t, literalDialect); }

    /// A LIKE pattern with the wildcard around the value; the value's own
    /// wildcard characters are escaped and the DBMS told how.
    QString pattern(const com::Variant &v, bool before, bool after) const
    {
        // The escape clause has to follow the literal directly, as it belongs to the LIKE before
        // it. The literal is written for dbType and not for literalDialect.
        return FormatValueForQuery(v, t, dbType, before, after, wildcard) + GetLikeEscapeClause(dbType);
    }

    /// The value as a LIKE operand that matches it exactly: a long text
    /// compared through LIKE must not let its own "%" or "_" match anything.
    QString likeLiteral(const com::Variant &v) const
    {
        // A recordset filter and a column that is not text get the ordinary literal, without
        // escapes or an escape clause.
        if (adoLocal || !textType()) return lit(v);
        // Asking for a leading wildcard while handing over an empty one selects the escaped LIKE
        // form and adds no wildcard to it.
        return FormatValueForQuery(v, t, dbType, true, false, QString()) + GetLikeEscapeClause(dbType);
    }

    /// The join criterion of a custom column against a value.
    QString joinCriteria(const com::Variant &v, bool initial) const
    {
        return GetFieldJoinCriteria(col, nullptr, v, fieldPrefix, QString(), joinFrom, joinWhere,
                                    adoLocal ? krxtMSJet : dbType, userSchema, completeName, initial, originalSel);
    }

    QString nullCriterion(Kestrel_MatchCriteria criteria) const
    {
        // A null has no order, so the comparisons shrink to two questions. "<>", ">" and "<" ask
        // for rows holding a value; "=", ">=", "<=" and a range without an upper end fall to the
        // default and ask for rows holding none.
        switch (criteria) {
        case omcMatchNotEqual: case omcMatchGreater: case omcMatchLess:
        case omcStrNotMatchInitial: case omcStrNotMatchInternal:
            if (custom) return QStringLiteral("NOT (") + joinCriteria(com::Variant::null(), adoLocal) + QLatin1Char(')');
            return adoLocal ? c + QStringLiteral("<>") + kNull : c + QStringLiteral(" IS NOT NULL");
        case omcStrMatchInitial: case omcStrMatchInternal:
            if (custom) return joinCriteria(com::Variant::null(), true);
            if (adoLocal) return c + QStringLiteral(">=") + kNull;
            // Looking for a null at the beginning or inside keeps the rows of a text column that
            // hold a value, but the rows of a numeric column that hold none.
            return c + (col.NumericFieldType(false) ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
        default:
            if (custom) return joinCriteria(com::Variant::null(), false);
            return adoLocal ? c + QLatin1Char('=') + kNull : c + QStringLiteral(" IS NULL");
        }
    }

    /// The column a query column stands for when its definition is one
    /// data path and nothing else (a reference's column brought into the
    /// query): its expression, the joins it needs added; empty otherwise.
    QString lonePathExpression() const
    {
        if (!col.QueryField()) return {};
        const auto columns = col.Columns();
        const auto table = columns ? columns->Table() : nullptr;
        CustomSegment seg;
        // The definition qualifies only if it parses as a single segment with nothing behind it,
        // is no literal, is not cut from a later position and contains a point. Otherwise the
        // empty result tells equal to go on with its other forms.
        const QString definition = col.CustomDefinitionForParsing();
        if (!table || !ParseCustomFieldSegmentEx(*table, definition, seg) || !seg.rest.isEmpty()
            || IsLiteralSegment(seg.field) || seg.start > 1 || !definition.contains(QLatin1Char('.')))
            return {};
        Kestrel_DataPathNodeType nodeType = dpntUnknown;
        DataPathObject reached;
        // The path is resolved on copies. When it ends at something other than a column, the joins
        // gathered on the way are dropped and the caller's texts stay as they were.
        QString from = joinFrom, where = joinWhere;
        const QString expression =
            table->AdjustFieldForQueryEx1(definition, from, where, QString(), nullptr, true, false, fieldPrefix, false,
                                          dbType, userSchema, nodeType, reached, originalSel, true);
        if (nodeType != dpntColumn) return {};
        joinFrom = from;
        joinWhere = where;
        return expression;
    }

    QString equal(const com::Variant &value, const QString &l) const
    {
        if (adoLocal) return custom ? joinCriteria(value, true) : c + QLatin1Char('=') + l;
        // Equal is equal: the matcher would compare a value shorter than the
        // column as its beginning.
        if (custom && completeName) {
            if (const QString path = lonePathExpression(); !path.isEmpty()) return path + QLatin1Char('=') + l;
        }
        // A column that directly redefines another is left out here and is compared through c like
        // an ordinary one.
        if (col.CustomField() && !col.CustomQuerySelectionField() && !col.CustomDirectRedefinitionField())
            return joinCriteria(value, false);
        if (isLongType(t)) return c + QStringLiteral(" Like ") + likeLiteral(value);
        const QString plain = c + QLatin1Char('=') + l;
        const auto table = col.Columns() ? col.Columns()->Table() : nullptr;
        // With a filler character a shorter value may be stored as given or filled up, so both
        // forms are accepted. In a column of size 5, the value 12 is looked for as 12 and in its
        // filled form, while a value of five characters needs one comparison.
        if (table && !table->TextFillerChar().isEmpty() && col.StringFieldTypeDB(false)
            && value.toString().size() < col.DataSizeDB()) {
            const QString filled = lit(col.FormatValueFilled(value, false, true));
            return QLatin1Char('(') + plain + QStringLiteral(" OR ") + c + QLatin1Char('=') + filled + QLatin1Char(')');
        }
        return plain;
    }

    // Rows holding null are not added, unlike in the two not-match text searches: in SQL a plain
    // c<>x is not true for them.
    QString notEqual(const com::Variant &value, const QString &l) const
    {
        if (custom) return QStringLiteral("NOT (") + joinCriteria(value, adoLocal) + QLatin1Char(')');
        if (!adoLocal && isLongType(t)) return QStringLiteral("NOT (") + c + QStringLiteral(" Like ") + likeLiteral(value) + QLatin1Char(')');
        return c + QStringLiteral("<>") + l;
    }

    QString matchInitial(const com::Variant &value, const QString &l) const
    {
        const QString text = value.toString();
        // A beginning makes sense only for text that is not empty; for the rest the condition is a
        // lower bound, so 5 on a number column gives c>=5.
        if (!textType() || text.isEmpty()) return c + QStringLiteral(">=") + l;
        if (adoLocal) {
            if (custom) return joinCriteria(value, true);
            // The wildcard is joined to the value before formatting and no escape clause follows,
            // because the filter syntax of an ADO recordset has none.
            return c + QStringLiteral(" Like ") + FormatValueForQuery(com::Variant(text + wildcard), col.dataType(), dbType);
        }
        if (col.CustomField() && col.CustomQuerySelectionField()) {
            return c + QStringLiteral(" Like ")
                + FormatValueForQuery(value, col.dataType(), dbType, false, true, wildcard) + GetLikeEscapeClause(dbType);
        }
        // Ordinary columns come here too, not only custom ones: the matcher writes the condition
        // on the beginning for both.
        return joinCriteria(value, true);
    }

    QString matchInternal(const com::Variant &value, const com::Variant &valueTo, const QString &l) const
    {
        const QString text = value.toString();
        if (textType() && !text.isEmpty()) {
            if (adoLocal) {
                // Outer blanks are dropped unless the text is nothing but blanks, which is then
                // searched for as it stands.
                const QString core = kestrel::trimRightBlanks(text).isEmpty() ? text : kestrel::trimBlanks(text);
                return c + QStringLiteral(" Like ") + FormatValueForQuery(com::Variant(wildcard + core + wildcard), t, dbType);
            }
            // An upper value only acts as a switch here: its content is not used, but its presence
            // makes the text one phrase instead of separate words.
            if (!modOSWinUtil::IsNullOrEmpty(valueTo))
                return c + QStringLiteral(" Like ") + pattern(kestrel::trimBlanks(text), true, true);
            // Commas separate words as blanks do: "red,blue car" asks for three words, which must
            // all occur, in any order.
            return wordSearch(QString(text).replace(QLatin1Char(','), QLatin1Char(' ')), true);
        }
        if (!adoLocal && custom) return joinCriteria(value, true);
        if (isLongType(t)) return c + QStringLiteral(" Like ") + likeLiteral(value);
        if (numericType() || text.isEmpty()) {
            if (t == krxdDateTime && vb::IsDate(value)) {
                const com::DateParts p = com::splitDate(value.toDate());
                // A date without a time stands for its whole day, from midnight to 23:59:59
                // inclusive. A value with a time, such as 10:30, skips this and is compared for
                // equality.
                if (p.hour == 0 && p.minute == 0 && p.second == 0) {
                    const com::Variant endOfDay(com::makeDate(p.year, p.month, p.day, 23, 59, 59));
                    return QLatin1Char('(') + c + QStringLiteral(">=")
                        + FormatValueForQuery(value, krxdDateTime, literalDialect) + QStringLiteral(" AND ") + c
                        + QStringLiteral("<=") + FormatValueForQuery(endOfDay, krxdDateTime, literalDialect)
                        + QLatin1Char(')');
                }
            }
            return c + QLatin1Char('=') + l;
        }
        // Reached by a value that is not empty, on a column that is neither text, long nor
        // numeric.
        return c + QStringLiteral(" Like ") + pattern(kestrel::trimRightBlanks(text), true, true);
    }

    /// One LIKE per word of the text, joined by AND; negated words are not
    /// de-duplicated. Nothing for a text of blanks.
    QString wordSearch(const QString &text, bool match) const
    {
        QStringList words = text.split(QLatin1Char(' '));
        QString result;
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString word = kestrel::trimRightBlanks(words.at(i));
            if (word.isEmpty()) continue;
            if (!result.isEmpty()) result += QStringLiteral(" AND ");
            if (match) {
                result += c + QStringLiteral(" Like ") + pattern(word, true, true);
                // Later repeats are emptied, and the outer loop skips them: "ab cd ab" gives two
                // conditions, not three.
                for (qsizetype j = i + 1; j < words.size(); ++j) {
                    if (kestrel::trimRightBlanks(words.at(j)) == word) words[j].clear();
                }
            } else {
                result += QStringLiteral("NOT (") + c + QStringLiteral(" Like ") + pattern(word, true, true) + QLatin1Char(')');
            }
        }
        // The count includes empty and repeated pieces, so a single condition may get parentheses
        // as well. They keep the AND chain together when the caller combines it with other
        // conditions.
        if (words.size() >= 2 && !result.isEmpty()) result = QLatin1Char('(') + result + QLatin1Char(')');
        return result;
    }

    // In SQL a negated LIKE on a null is neither true nor false, so without this addition rows
    // holding null would be missing from a "does not contain" search. Recordset filters keep the
    // condition unchanged.
    QString orNull(const QString &r) const
    {
        if (adoLocal) return r;
        return QLatin1Char('(') + r + QStringLiteral(" OR ") + c + QStringLiteral(" IS NULL") + QLatin1Char(')');
    }

    QString otherwiseDifferent(const com::Variant &value, const QString &l) const
    {
        if (isLongType(t)) return QStringLiteral("NOT (") + c + QStringLiteral(" Like ") + likeLiteral(value) + QLatin1Char(')');
        return c + QStringLiteral("<>") + l;
    }

    QString notMatchInitial(const com::Variant &value, const QString &l) const
    {
        const QString text = value.toString();
        QString r;
        if (textType() && !text.isEmpty() && !adoLocal)
            r = QStringLiteral("NOT (") + c + QStringLiteral(" Like ") + pattern(value, false, true) + QLatin1Char(')');
        else
            r = otherwiseDifferent(value, l);
        return orNull(r);
    }

    QString notMatchInternal(const com::Variant &value, const com::Variant &valueTo, const QString &l) const
    {
        const QString text = value.toString();
        QString r;
        if (textType() && !text.isEmpty() && !adoLocal) {
            // Without an upper value each word is excluded by itself: "ab cd" refuses rows
            // containing either word. With one, only the whole phrase is refused.
            if (!modOSWinUtil::IsNullOrEmpty(valueTo)) r = c + QStringLiteral(" NOT Like ") + pattern(kestrel::trimBlanks(text), true, true);
            else r = wordSearch(text, false);
            // A text of blanks excludes nothing, as the matching search restricts nothing.
            if (r.isEmpty()) return r;
        } else {
            r = otherwiseDifferent(value, l);
        }
        return orNull(r);
    }
};

} // namespace

// The result can be empty, for a word search on nothing but blanks or an unknown criterion. It
// then restricts nothing, and a caller joining conditions must not put an AND before it.
QString GetColumnQueryString(const clsDefColumn &column, const com::Variant &value, Kestrel_MatchCriteria criteria,
                             const com::Variant &valueTo, const QString &wildcard, bool completeName,
                             bool forADOLocal, Kestrel_DatabaseType dbType, const QString &userSchema,
                             const QString &fieldPrefix, QString &joinFrom, QString &joinWhere,
                             const com::Variant &originalSelCriteria, bool segmentsInRecordset)
{
    const CriterionBuilder b(column, wildcard, completeName, forADOLocal, dbType, userSchema, fieldPrefix, joinFrom,
                             joinWhere, originalSelCriteria, segmentsInRecordset);

    // A range comes before the null test: a Null lower end still gives the range.
    if (criteria == omcMatchFromTo && !valueTo.isMissing() && !valueTo.isEmpty()) {
        // Both ends belong to the range: 10 to 20 gives (c>=10 AND c<=20).
        return QLatin1Char('(') + b.c + QStringLiteral(">=") + b.lit(value) + QStringLiteral(" AND ") + b.c
            + QStringLiteral("<=") + b.lit(valueTo) + QLatin1Char(')');
    }

    const QString l = b.lit(value);
    // The test looks at the finished literal and not at the Variant, so any value the formatter
    // writes as NULL is treated as null. Without it, "=" would be written against NULL, which
    // matches no row in SQL.
    if (l == kNull) return b.nullCriterion(criteria);

    switch (criteria) {
    case omcMatchEqual: return b.equal(value, l);
    case omcMatchNotEqual: return b.notEqual(value, l);
    case omcMatchGreaterOrEqual: return b.c + QStringLiteral(">=") + l;
    case omcMatchLessOrEqual: return b.c + QStringLiteral("<=") + l;
    case omcMatchGreater: return b.c + QLatin1Char('>') + l;
    case omcMatchLess: return b.c + QLatin1Char('<') + l;
    // Only a range whose upper end is missing or Empty gets this far; it stays open upwards.
    case omcMatchFromTo: return b.c + QStringLiteral(">=") + l;
    case omcStrMatchInitial: return b.matchInitial(value, l);
    case omcStrMatchInternal: return b.matchInternal(value, valueTo, l);
    case omcStrNotMatchInitial: return b.notMatchInitial(value, l);
    case omcStrNotMatchInternal: return b.notMatchInternal(value, valueTo, l);
    }
    return {};
}

namespace {

// Asks either for the type the column is stored in or for its declared type, as the two can
// differ; a null column counts as no string column.
bool isStringColumn(const std::shared_ptr<clsDefColumn> &column, bool inDatabase)
{
    return column && (inDatabase ? column->StringFieldTypeDB(false) : column->StringFieldType(false));
}

bool isNumericColumnDB(const std::shared_ptr<clsDefColumn> &column)
{
    return column && column->NumericFieldTypeDB(false);
}

/// The column a prefixed text names, with the text after the prefix; false
/// when the text has none of the prefixes.
bool prefixedColumn(const QString &text, const clsDefReference &reference, std::shared_ptr<clsDefColumn> &column,
                    QString &rest)
{
    enum class Target { Key, Link, Code, Description };
    struct Prefix {
        QLatin1String text;
        Target target;
    };
    static const Prefix kPrefixes[] = {{QLatin1String("OID:"), Target::Key},
                                       {QLatin1String("REFOID:"), Target::Link},
                                       {QLatin1String("CODE:"), Target::Code},
                                       {QLatin1String("DESCRIPTION:"), Target::Description}};
    // Prefixes are recognised in any letter case, while the rest is cut from the original text and
    // keeps its case: "code:Ab" searches for Ab.
    const QString upper = text.toUpper();
    for (const Prefix &prefix : kPrefixes) {
        // The match is at the start of the text, so "REFOID:7" is not taken for "OID:" and the
        // order of the table does not matter.
        if (!upper.startsWith(prefix.text)) continue;
        rest = text.mid(prefix.text.size());
        switch (prefix.target) {
        case Target::Key:
            // When the reference names a key of its own choice, the key column of the referenced
            // table is used; otherwise the link column serves for it.
            column = reference.CustomReferencedOIDName().isEmpty() ? reference.LinkedContainerOID()
                                                                   : reference.ReferencedTable()->OIDColumn();
            break;
        case Target::Link: column = reference.LinkedContainerOID(); break;
        case Target::Code: column = reference.CodeColumn(); break;
        case Target::Description: column = reference.DescriptionColumn(); break;
        }
        // True means that a prefix was found, not that a column was: column may be null when the
        // reference names no code or description.
        return true;
    }
    return false;
}

} // namespace

// Tries in turn an explicit prefix, the column fitting the value's type, and last the code or
// description column. The order matters, as the first column found ends the search.
std::shared_ptr<clsDefColumn> GetReferenceSearchColumn(const com::Variant &value, const clsDefReference &reference,
                                                       com::Variant &searchValue)
{
    std::shared_ptr<clsDefColumn> column;
    // Computed for text values too, because the last choice below depends on it.
    const bool numeric = modOSWinUtil::IsNumericValue(value);
    const auto link = reference.LinkedContainerOID();
    const bool customKey = !reference.CustomReferencedOIDName().isEmpty();

    QString rest;
    if (value.isString() && prefixedColumn(value.rawString(), reference, column, rest)) {
        searchValue = com::Variant(rest);
    } else if (value.isString()) {
        // Text prefers a link column that is itself text. Failing that, a custom key leads to the
        // referenced table's key column, and without one the code column is tried before the
        // description.
        if (isStringColumn(link, false)) {
            column = link;
        } else if (!customKey) {
            // CodeColumn and DescriptionColumn are null when the reference names none.
            if (const auto code = reference.CodeColumn(); isStringColumn(code, true))
                column = code;
            else if (const auto description = reference.DescriptionColumn(); isStringColumn(description, true))
                column = description;
        } else {
            const auto key = reference.ReferencedTable()->OIDColumn();
            if (isStringColumn(key, false)) column = key;
        }
        searchValue = value;
    } else {
        // A numeric link accepts only a numeric value and rules out the referenced table's key;
        // any other value is left to the code and description columns.
        if (isNumericColumnDB(link)) {
            if (numeric) column = link;
        } else {
            const auto key = reference.ReferencedTable()->OIDColumn();
            if (isNumericColumnDB(key) && numeric) column = key;
        }
        searchValue = value;
    }
    if (column) return column;

    // Nothing fits the value's form: the code or the description column,
    // whichever is numeric exactly when the value is.
    if (const auto code = reference.CodeColumn(); code && isNumericColumnDB(code) == numeric)
        column = code;
    else if (const auto description = reference.DescriptionColumn(); description && isNumericColumnDB(description) == numeric)
        column = description;
    searchValue = value;
    // Still null when neither column fits, so the caller has to test the result.
    return column;
}

com::Variant MakeOriginalSelCriteria(const QString &where, const QString &groupBy, const QString &having)
{
    // The positions are fixed: 0 for where, 1 for group by, 2 for having. GetOriginalSelCriteria
    // reads by these numbers, so both must change together.
    return com::Variant(com::SafeArray::fromList({com::Variant(where), com::Variant(groupBy), com::Variant(having)}));
}

QString GetOriginalSelCriteria(const com::Variant &criteria, Kestrel_QueryElements element)
{
    if (!criteria.isArray()) return {};
    const com::SafeArray &array = criteria.array();
    // Anything but a one-dimensional array ending at index 2 counts as no criteria and gives an
    // empty text instead of an error.
    if (array.dims() != 1 || array.ubound() != 2) return {};
    switch (element) {
    case oqeSelWhere: return array.get(0).toString();
    case oqeSelGroupBy: return array.get(1).toString();
    case oqeSelHaving: return array.get(2).toString();
    default: return {};
    }
}

} // namespace modGlobal
