/*
 * Turns custom column definitions, such as MID(A,1,3) & B, into SQL for one DBMS, and rewrites
 * neutral function names in query text into that DBMS's forms. A definition is normalized, then
 * cut from the left: each piece is a literal or a column with a start and length, and the text
 * behind its separator feeds the next round. Pieces become a substring, a zero-padded number or a
 * plain column and are joined by concatenation. The function rewriting is a separate pass that
 * walks a text by 1-based position; both use kestrel::sqlDialect for DBMS wording.
 */
#include "definitions/modGlobal_segments.h"

#include "definitions/clsDefColumnInternal_p.h"
#include "table/clsTable.h"
#include "util/lib/blankTrim.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

#include <QStringList>

#include <cmath>

namespace modGlobal {

namespace {

/// A start or length argument: a number, or an arithmetic expression, to
/// the nearest whole number (0 when it reads as neither).
int32_t segmentNumber(const QString &argument)
{
    const QString text = argument.trimmed();
    if (text.isEmpty()) return 0;
    double value = 0;
    if (modOSWinUtil::IsNumericValue(com::Variant(text))) {
        value = com::Variant(text).toDouble();
    } else {
        QString ignored;
        EvalCustomArithmetic(text, value, ignored);
    }
    // In the default rounding mode nearbyint takes a half to the even neighbour, so 2.5 gives 2
    // and 3.5 gives 4.
    return int32_t(std::nearbyint(value));
}

// The neutral function tokens, in the order they are tried at a position,
// with the field of the dialect's forms that says how its DBMS writes each.
struct FunctionToken {
    const char *token;
    kestrel::FunctionForm kestrel::FunctionForms::*form;
};

using Forms = kestrel::FunctionForms;
// The opening parenthesis is part of each function token, so SUBSTR( cannot match the start of
// SUBSTRING( and no token is a prefix of another. A token with a new first letter must also be
// added to mayStartToken, or it is never tried.
constexpr FunctionToken kTokens[] = {
    {"MID(", &Forms::mid}, {"LEFT(", &Forms::left}, {"SUBSTR(", &Forms::substr}, {"SUBSTRING(", &Forms::substring},
    {"LENGTH(", &Forms::length}, {"LEN(", &Forms::len}, {"FORMAT(", &Forms::format}, {"TO_CHAR(", &Forms::toChar},
    {"TO_DATE(", &Forms::toDate}, {"UPPER(", &Forms::upper}, {"UCASE(", &Forms::ucase}, {"YEAR(", &Forms::year},
    {"MONTH(", &Forms::month}, {"DAY(", &Forms::day}, {"&", &Forms::ampersand}, {"||", &Forms::doublePipe},
    {"FIRST(", &Forms::first}, {"LAST(", &Forms::last},
};

/// The 0-based index of the first "," outside parentheses and quotes from `from`, or -1.
qsizetype firstTopLevelComma(const QString &text, qsizetype from)
{
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A doubled quote inside a literal toggles twice, which leaves the state as it was.
        if (c == QLatin1Char('\'')) quoted = !quoted;
        else if (quoted) continue;
        else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) {
            // A closing parenthesis at depth 0 ends the call whose arguments are being read, so a
            // comma behind it belongs to something else.
            if (depth == 0) return -1;
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) return i;
    }
    return -1;
}

/// A character that continues a name: NOW inside a longer name is not NOW.
bool continuesName(QChar c)
{
    // The dot and brackets count as well, so that t.NOW and [NOW] are read as column names and
    // left alone.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('[')
        || c == QLatin1Char(']');
}

/// Whether an ASCII character starts NOW or one of the tokens, in any letter case.
constexpr bool mayStartToken(char16_t c)
{
    // Setting bit 0x20 maps an ASCII capital to its small letter, so one case label covers both.
    switch (c | 0x20) {
    case u'm': case u'l': case u's': case u'f': case u't': case u'u': case u'y': case u'd': case u'n': return true;
    default: return c == u'&' || c == u'|';
    }
}

/// The length of Jet's NOW at the 1-based `position` (3, or 5 with its
/// empty parentheses), 0 when no whole word NOW stands there.
int32_t nowTokenLength(const QString &text, int32_t position)
{
    const qsizetype at = position - 1;
    if (!QStringView(text).mid(at).startsWith(QLatin1String("NOW"), Qt::CaseInsensitive)) return 0;
    if (at > 0 && continuesName(text.at(at - 1))) return 0;
    const qsizetype after = at + 3;
    if (after < text.size() && continuesName(text.at(after))) return 0;
    if (QStringView(text).mid(after).startsWith(QLatin1String("()"))) return 5;
    // NOW followed by a parenthesis that is not closed at once is a call with arguments, not the
    // token.
    if (after < text.size() && text.at(after) == QLatin1Char('(')) return 0;
    return 3;
}

} // namespace

QString NormalizeCustomDefinition(const QString &definition)
{
    QString text = kestrel::trimBlanks(definition);
    // The parser knows only MID( as the substring form, so definitions have to pass through here
    // before they are cut into pieces.
    text.replace(QLatin1String("SUBSTR("), QLatin1String("MID("), Qt::CaseInsensitive);
    text.replace(QLatin1String("SUBSTRING("), QLatin1String("MID("), Qt::CaseInsensitive);
    return text;
}

bool IsLiteralSegment(const QString &segment)
{
    // Only the first character or the numeric test decides. A literal is never looked up in the
    // table, and its segment keeps a null column, by which GetCustomFieldExpression knows to copy
    // it unchanged.
    return segment.startsWith(QLatin1Char('\'')) || modOSWinUtil::IsNumericValue(com::Variant(segment));
}

int32_t GetCustomFieldSize(const clsDefColumn &column)
{
    // A declared size wins over the width by type. The result is also the number of digits to
    // which a whole numeric column is padded, so changing a width changes the text built for it.
    if (column.DataSizeDB() != 0) return column.DataSizeDB();
    switch (column.DataTypeDB()) {
    case krxdBigInt: case krxdSingle: return 10;
    case krxdInteger: return 7;
    case krxdSmallInt: case krxdTinyInt: return 5;
    case krxdDouble: return 15;
    case krxdDate: return 10;      // yyyy-mm-dd
    case krxdTime: return 8;       // Hh.Nn.Ss
    case krxdDateTime: return 19;  // yyyy-mm-dd Hh.Nn.Ss
    // With 0 the length stays open, and GetCustomSegmentExpression then treats the piece as the
    // whole column.
    default: return 0;
    }
}

bool ParseCustomFieldSegmentEx(const clsTable &table, const QString &text, CustomSegment &segment)
{
    // Callers may reuse a segment, so values from an earlier piece must not survive into this one.
    segment = CustomSegment();

    // The separator: "&" anywhere first, then "||", then an arithmetic sign,
    // found by plain search (a separator inside a quoted literal splits it).
    qsizetype at = text.indexOf(QLatin1Char('&'));
    qsizetype opLength = 1;
    if (at < 0) {
        at = text.indexOf(QLatin1String("||"));
        opLength = 2;
    }
    // Signs are not searched behind MID( or FORMAT(, because there they can belong to an argument,
    // as in MID(A,2+1,3).
    if (at < 0 && !text.startsWith(QLatin1String("MID("), Qt::CaseInsensitive)
        && !text.startsWith(QLatin1String("FORMAT("), Qt::CaseInsensitive)) {
        // The order of this list decides, not the place in the text: a plus is taken before a
        // minus that stands further left.
        for (const QChar sign : {QLatin1Char('+'), QLatin1Char('/'), QLatin1Char('-'), QLatin1Char('*')}) {
            at = text.indexOf(sign);
            if (at >= 0) {
                opLength = 1;
                break;
            }
        }
    }
    QString piece = text;
    if (at >= 0) {
        // For "MID(A,1,3) & B" the piece is "MID(A,1,3)", the operator "&" and the rest "B". The
        // rest is shorter than the text by at least the separator, which is what ends the loop in
        // GetCustomFieldExpression.
        piece = kestrel::trimRightBlanks(text.left(at));
        segment.op = text.mid(at, opLength);
        segment.rest = kestrel::trimLeftBlanks(text.mid(at + opLength));
    }

    if (IsLiteralSegment(piece)) {
        segment.field = piece;
        // The length counts the quotes too: 'AB' gives 4.
        segment.length = int32_t(piece.size());
        return true;
    }

    const bool mid = piece.startsWith(QLatin1String("MID("), Qt::CaseInsensitive);
    const bool format = piece.startsWith(QLatin1String("FORMAT("), Qt::CaseInsensitive);
    if (mid || format) {
        const qsizetype open = mid ? 4 : 7;
        // 4 and 7 are the lengths of "MID(" and "FORMAT("; the last character is dropped as the
        // closing parenthesis. "MID(A,1,3)" has 10 characters, so 5 are taken from index 4:
        // "A,1,3".
        const QString inside = piece.mid(open, piece.size() - open - 1);
        const QStringList items = inside.split(QLatin1Char(','));
        if (items.size() < 2) {
            segment.field = piece;
            segment.error = QStringLiteral("Espressione [") + piece + QStringLiteral("] non valida o parametri mancanti");
            return false;
        }
        segment.field = items.at(0).trimmed();
        // FORMAT must have a second argument, but only its field name is kept; the length then
        // comes from the column's size below.
        if (mid) {
            segment.start = segmentNumber(items.at(1));
            if (items.size() > 2) segment.length = segmentNumber(items.at(2));
        }
    } else {
        segment.field = kestrel::trimRightBlanks(piece);
    }

    segment.column = table.ColFieldEx(segment.field, segment.path, false);
    if (!segment.column) {
        segment.error = QStringLiteral("Nome del Campo [") + segment.field + QStringLiteral("] non identificato");
        return false;
    }
    // A length of 0 means none was given, and a written 0 is treated the same way.
    if (segment.length == 0) segment.length = GetCustomFieldSize(*segment.column) - segment.start;
    return true;
}

bool ParseCustomFieldSegment(const clsTable &table, const QString &text, QString &field, int32_t &start,
                             int32_t &length, QString &rest, QString &op)
{
    CustomSegment segment;
    const bool ok = ParseCustomFieldSegmentEx(table, text, segment);
    field = segment.field;
    start = segment.start;
    length = segment.length;
    op = segment.op;
    // On failure `rest` carries the error message instead of the remaining text, so callers must
    // test the result before parsing on.
    rest = ok ? segment.rest : segment.error;
    return ok;
}

QString GetCustomFieldExpression(const QString &definition, const clsTable &table, Kestrel_DatabaseType dbType,
                                 bool forCompare, const QString &tablePrefix, bool completeName)
{
    // A blank definition skips the loop and gives an empty result.
    QString rest = NormalizeCustomDefinition(definition);
    int count = 0;
    QString result;
    while (!rest.isEmpty()) {
        CustomSegment segment;
        if (!ParseCustomFieldSegmentEx(table, rest, segment)) {
            // The message quotes the text from the failing piece onwards, since the pieces before
            // it are already cut off.
            RaiseLibraryError(table.ObjectName(), krxrInvalidArgument,
                              QStringLiteral("Errore in impostazione Campo personalizzato [") + rest
                                  + QStringLiteral("], ") + segment.error);
        }
        // The separator kept in segment.op is not consulted: whichever one was written, the pieces
        // are concatenated.
        if (!result.isEmpty()) result += GetConcatOperator(dbType);
        if (!segment.column) {
            result += segment.field;
        } else {
            // Also a segment written by its name alone: the query would read a
            // column that is not stored.
            ExpandingDefinition::refuseIfExpanding(*segment.column);
            QString pathPrefix = tablePrefix;
            // The caller's prefix takes precedence; the path from the column lookup is used only
            // when there is none.
            if (pathPrefix.isEmpty() && !segment.path.isEmpty()) pathPrefix = segment.path + QLatin1Char('.');
            // True only for a definition of one piece: nothing came before it and nothing follows.
            const bool single = count == 0 && segment.rest.isEmpty();
            // Among several pieces this is always false, so numbers are padded to a fixed width
            // and the following pieces keep their position. A lone column without a data format
            // stays unpadded, as does any lone column when the caller compares.
            const bool segmentForCompare = single && (segment.column->DataFormat().isEmpty() || forCompare);
            const QString text = GetCustomSegmentExpression(*segment.column, dbType, segment.start, segment.length,
                                                            segmentForCompare, pathPrefix, completeName,
                                                            segment.field);
            // An empty text is how GetCustomSegmentExpression reports a cut from a column that is
            // not text.
            if (text.isEmpty()) {
                RaiseLibraryError(table.ObjectName(), krxrInvalidArgument,
                                  QStringLiteral("La definizione personalizzata del Campo [") + rest
                                      + QStringLiteral("] contiene un segmento parziale") + QStringLiteral(" di [")
                                      + segment.field + QStringLiteral("] che non è supportata per il tipo di dato"));
            }
            result += text;
        }
        ++count;
        rest = segment.rest;
    }
    return result;
}

QString GetCustomSegmentExpression(const clsDefColumn &column, Kestrel_DatabaseType dbType, int32_t start,
                                   int32_t length, bool forCompare, const QString &pathPrefix, bool completeName,
                                   const QString &fieldText)
{
    const auto columnText = [&] { return column.DefinitionForQuery(forCompare, pathPrefix, completeName, dbType); };
    // A start or length of 0 or less means the whole column. A field written by name alone arrives
    // here with start 0 and its size as length, which then serves as the number of digits.
    if (start <= 0 || length <= 0) {
        if (column.NumericFieldTypeDB(false)) {
            QString text = columnText();
            const Kestrel_DataType type = column.DataTypeDB();
            // Dates and times are not padded with zeros, and neither is a number that is to be
            // compared as it stands.
            if (type != krxdDate && type != krxdTime && type != krxdDateTime && !forCompare) {
                int32_t digits = length;
                // If both sizes are 0 as well, GetZeroPaddedExpression returns the text unchanged.
                if (digits == 0) digits = column.DataSizeDB() != 0 ? column.DataSizeDB() : column.DataSize();
                text = GetZeroPaddedExpression(text, dbType, digits);
            }
            return text;
        }
        // The name as written in the definition goes first; neither the prefix nor `completeName`
        // is applied to it.
        if (!fieldText.isEmpty()) return fieldText;
        return completeName ? column.CompleteName() : column.Name();
    }
    if (column.StringFieldTypeDB(false))
        return GetSubstringExpression(columnText(), dbType, start, length);
    return {};
}

QString GetSubstringExpression(const QString &expression, Kestrel_DatabaseType dbType, int32_t start, int32_t length)
{
    if (start == 0 && length == 0) return expression;
    // The dialect's function text brings its own opening parenthesis; only the closing one is
    // added here.
    return QLatin1String(kestrel::sqlDialect(dbType).substringFunction) + expression + QLatin1Char(',')
        + QString::number(start) + QLatin1Char(',') + QString::number(length) + QLatin1Char(')');
}

QString GetZeroPaddedExpression(const QString &expression, Kestrel_DatabaseType dbType, int32_t length)
{
    // Without a width there is nothing to pad to. For a width of 3, {n} becomes 3 and {zeros}
    // becomes 000.
    if (length == 0) return expression;
    // The expression goes in last, so that no text of its own is read as a placeholder.
    return QString(QLatin1String(kestrel::sqlDialect(dbType).zeroPadded))
        .replace(QLatin1String("{n}"), QString::number(length))
        .replace(QLatin1String("{zeros}"), QString(length, QLatin1Char('0')))
        .replace(QLatin1String("{expr}"), expression);
}

QString TranslateSQLFunctions(const QString &text, Kestrel_DatabaseType dbType)
{
    QString result = text;
    int32_t position = 1;
    while (position < result.size()) {
        if (result.at(position - 1) == QLatin1Char('\'')) {
            // `position` is 1-based, so used as an index it already points behind the opening
            // quote. In 'a'&b the closing quote has index 2 and the scan resumes at position 4,
            // the "&". A doubled quote reads as two adjacent literals, both skipped.
            const qsizetype closing = result.indexOf(QLatin1Char('\''), position);
            // An unclosed literal leaves the remainder of the text untranslated.
            if (closing < 0) break;
            position = int32_t(closing) + 2;
            continue;
        }
        if (!TranslateSQLFunctionAt(result, position, dbType)) ++position;
    }
    return result;
}

// Returns true when a token stands at the 1-based `position`, even if it is kept as it is, and
// moves `position` behind the token as now written. On false, neither text nor position has
// changed.
bool TranslateSQLFunctionAt(QString &text, int32_t &position, Kestrel_DatabaseType dbType)
{
    if (position < 1) return false;
    // Every character of every query is tried against every token: the
    // comparison must not allocate, and an ASCII character that starts none
    // of them goes at once.
    if (position > text.size()) return false;
    if (const char16_t c = text.at(position - 1).unicode(); c < 0x80 && !mayStartToken(c)) return false;
    // This view points into `text` and is invalid once the text is edited, so every branch that
    // edits returns at once.
    const QStringView here = QStringView(text).mid(position - 1);
    const kestrel::FunctionForms &forms = kestrel::sqlDialect(dbType).functions;
    // NOW is tried apart from the table because it has no parenthesis to mark its end and needs
    // the whole-word test.
    if (const int32_t length = nowTokenLength(text, position); length > 0) {
        if (forms.now.kind != kestrel::FunctionForm::Kind::Replace) {
            position += length;
            return true;
        }
        const QString replacement = QLatin1String(forms.now.text);
        text.replace(position - 1, length, replacement);
        // Moving past the replacement keeps it from being matched and translated again.
        position += int32_t(replacement.size());
        return true;
    }
    for (const FunctionToken &row : kTokens) {
        const QLatin1String token(row.token);
        if (!here.startsWith(token, Qt::CaseInsensitive)) continue;
        const int32_t tokenLength = int32_t(token.size());

        const kestrel::FunctionForm &translation = forms.*row.form;
        const qsizetype at = position - 1;
        const qsizetype after = at + tokenLength;
        using Kind = kestrel::FunctionForm::Kind;
        switch (translation.kind) {
        case Kind::Keep:
            // Only the token is passed over, so functions nested in its arguments are still
            // translated by the calls that follow.
            position += tokenLength;
            return true;
        case Kind::Replace: {
            const QString replacement = QLatin1String(translation.text);
            text.replace(at, tokenLength, replacement);
            position += int32_t(replacement.size());
            return true;
        }
        case Kind::LeftAsSubstr: {
            // LEFT(a,n) takes the first n characters: SUBSTR(a,1,n).
            const QString replacement = QStringLiteral("SUBSTR(");
            const qsizetype comma = firstTopLevelComma(text, after);
            // The insertion comes before the token is replaced, because the comma's index counts
            // in the text with the old token. LEFT(a,3) becomes LEFT(a,1,3), then SUBSTR(a,1,3),
            // and the scan goes on at "a".
            if (comma >= 0) text.insert(comma + 1, QLatin1String("1,"));
            text.replace(at, tokenLength, replacement);
            position += int32_t(replacement.size());
            return true;
        }
        case Kind::DatePartToChar: {
            const qsizetype closing = text.indexOf(QLatin1Char(')'), after);
            // The format text becomes a second argument in front of the closing parenthesis;
            // working from the back keeps `at` valid for the replacement below.
            if (closing >= 0) text.insert(closing, QStringLiteral(",'") + QLatin1String(translation.text) + QLatin1Char('\''));
            const QString replacement = QStringLiteral("TO_CHAR(");
            text.replace(at, tokenLength, replacement);
            position += int32_t(replacement.size());
            return true;
        }
        case Kind::DatePartStrftime: {
            // strftime gives text; the cast makes the part a number as elsewhere.
            const qsizetype closing = text.indexOf(QLatin1Char(')'), after);
            QString replacement = QStringLiteral("strftime('") + QLatin1String(translation.text) + QStringLiteral("',");
            // CAST( is opened only if its end could be written too, so the parentheses stay
            // balanced. DAY(d) becomes CAST(strftime('...',d) AS INTEGER), with the dialect's text
            // between the quotes.
            if (closing >= 0) {
                text.insert(closing + 1, QLatin1String(" AS INTEGER)"));
                replacement.prepend(QLatin1String("CAST("));
            }
            text.replace(at, tokenLength, replacement);
            position += int32_t(replacement.size());
            return true;
        }
        }
    }
    return false;
}

bool MatchTokenAt(const QString &text, const QString &token, int32_t position, int32_t &tokenLength)
{
    // The length is set even when nothing matches, so only the return value tells whether the
    // token stands there. Letter case is ignored and word boundaries are not tested.
    tokenLength = int32_t(token.size());
    if (position < 1) return false;
    return QStringView(text).mid(position - 1).startsWith(token, Qt::CaseInsensitive);
}

} // namespace modGlobal
