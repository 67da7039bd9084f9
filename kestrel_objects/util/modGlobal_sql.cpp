/*
 * Turns Variants into SQL literals or plain parameter text, reads typed values back from text, and
 * compares values to tell whether they differ. FormatValueForQuery is the centre: it picks a
 * formatter by data type, and FormatQueryParameter settles a few special cases before handing over
 * to it. What varies by DBMS comes from kestrel::sqlDialect, so the code here branches on dialect
 * fields, not on the DBMS kind. The functions keep no state between calls.
 */
#include "util/modGlobal_sql.h"

#include "util/lib/blankTrim.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Operators.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace modGlobal {

namespace {

// The bare SQL keyword, without quotes. FormatParameter returns the same four letters as its text
// for no value.
const QString kNull = QStringLiteral("NULL");

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString textOf(const com::Variant &v) { return v.toString(); }

/// A date parameter written as text may come with "#" and dots for slashes
/// (31.12.2024 10.30.00); it is turned into a text the date reader takes.
com::Variant cleanDateText(const com::Variant &value)
{
    // A value that is not a text needs no repair and passes through with its type.
    if (!value.isString()) return value;
    QString text = value.rawString();
    text.remove(QLatin1Char('#'));
    // Splitting at blanks confines the change to the date: "#31.12.2024 10.30.00#" becomes
    // "31/12/2024 10.30.00", its time still dotted. Even an empty text yields one part, so first()
    // is valid.
    QStringList parts = text.split(QLatin1Char(' '));
    const qsizetype dot = parts.first().indexOf(QLatin1Char('.'));
    if (dot < 0 || dot + 1 <= 5) {
        parts.first().replace(QLatin1Char('.'), QLatin1Char('/'));
        return parts.join(QLatin1Char(' '));
    }
    return value;
}

/// Format(value, "yyyy-mm-dd[ Hh.Nn.Ss]") with every "-" turned into "/".
QString slashedDate(const com::Variant &value, bool withTime)
{
    // The time part of the pattern has dots and no "-", so the replacement below touches the date
    // alone: 2024-01-31 14.05.09 becomes 2024/01/31 14.05.09.
    const com::Variant pattern = withTime ? QStringLiteral("yyyy-mm-dd Hh.Nn.Ss") : QStringLiteral("yyyy-mm-dd");
    return vb::Format(value, pattern).toString().replace(QLatin1Char('-'), QLatin1Char('/'));
}

/// Round(x, n) of the language: half to even on the digits the value shows.
double roundTo(double x, int decimals)
{
    int64_t scaled = 0;
    // The digits are rounded as a scaled integer and divided back: 1.25 at one decimal gives 12,
    // then 1.2, because the tie goes to the even digit.
    if (!com::scaleHalfEven(x, decimals, scaled)) return x;  // too large to have such decimals
    return double(scaled) / std::pow(10.0, decimals);
}

/// Blob, GUID, user-defined and unknown types: a number or a Boolean as it
/// reads, anything else a text literal escaped as the dialect's texts are.
QString otherTypeLiteral(const com::Variant &value, Kestrel_DatabaseType dbType)
{
    if (value.isNumericType()) return textOf(value);
    return QuoteSQLText(textOf(value), dbType);
}

double truncateTo(double x, int decimals) { return modOSWinUtil::TruncateDecimals(com::Variant(x), int16_t(decimals)); }

/// The dialect's pattern with {expr} standing for the expression; the
/// expression as it is where the dialect has no pattern.
QString wrapped(const char *pattern, const QString &fieldExpression)
{
    // A null pattern means that the dialect needs no wrapping, and it must be caught before the
    // pointer is read as text.
    if (!pattern) return fieldExpression;
    return QString(QLatin1String(pattern)).replace(QLatin1String("{expr}"), fieldExpression);
}

} // namespace

QString FormatValueForQuery(const com::Variant &value, Kestrel_DataType dataType, Kestrel_DatabaseType dbType,
                            bool wildcardBefore, bool wildcardAfter, const QString &wildcard, bool noEscape)
{
    // No value ends here for every data type, so the cases below deal with a value that is
    // present.
    if (modOSWinUtil::IsNullOrEmpty(value)) return kNull;
    const kestrel::SqlDialect &dialect = kestrel::sqlDialect(dbType);

    switch (dataType) {
    case krxdText: case krxdUnicodeText: case krxdTextFilePath: case krxdImageFilePath:
    case krxdTextFileEmbedded: case krxdImageFileEmbedded: case krxdTextURL: case krxdUCaseText:
    case krxdLargeText: case krxdPassword: {
        QString text = textOf(value);
        // With noEscape the dialect's escapes and its empty-text rule are both skipped, yet
        // QuoteSQLString below still doubles the quotes.
        if (!noEscape) {
            if (dialect.emptyTextIsNull && text.isEmpty()) return kNull;
            text = kestrel::applyEscapes(text, dialect.textEscapes);
            // Wildcard characters inside the value are escaped only when the literal serves as a
            // LIKE pattern; in a plain comparison the added escapes would become part of the text.
            if (wildcardBefore || wildcardAfter) text = kestrel::applyEscapes(text, dialect.wildcardEscapes);
        }
        // The caller's wildcard goes on after the escaping, otherwise it would be escaped too and
        // match itself literally. QuoteSQLString is used instead of QuoteSQLText because the text
        // escapes are already applied and would be doubled.
        if (wildcardBefore) text.prepend(wildcard);
        if (wildcardAfter) text.append(wildcard);
        return QuoteSQLString(text);
    }
    case krxdBigInt: case krxdInteger: case krxdSmallInt: case krxdTinyInt:
    case krxdSingle: case krxdDouble: case krxdCurrency: {
        // A value that is no number becomes NULL here, whereas FormatQueryParameter turns it into
        // 0 for the real types.
        if (!modOSWinUtil::IsNumericValue(value)) return kNull;
        const double number = value.isString() ? GetTypeValueFromStr(value.rawString(), krxdDouble).toDouble()
                                                : value.toDouble();
        return FormatNumberForSQL(number);
    }
    case krxdBoolean: {
        const bool truth = value.isString() ? modOSWinUtil::TextToBoolean(value.rawString()) : value.toBool();
        return FormatBooleanForSQL(truth, dbType);
    }
    case krxdDate: case krxdTime: case krxdDateTime: {
        if (!vb::IsDate(value)) return kNull;
        // Each flag is cleared by the one type that lacks that part, so krxdDateTime sets both.
        const bool time = dataType != krxdDate;
        const bool date = dataType != krxdTime;
        return FormatDateForSQL(value.toDate(), time, date, dbType);
    }
    default:
        return otherTypeLiteral(value, dbType);
    }
}

void RefuseNulCharacter(const QString &text, const kestrel::ErrorSource &source)
{
    if (!text.contains(QChar(u'\0'))) return;
    RaiseLibraryError(source, krxrInvalidArgument,
                      QStringLiteral("Il testo contiene il carattere NUL (codice 0), che non può essere scritto né "
                                     "cercato nei dati"));
}

QString QuoteSQLString(const QString &text)
{
    // The check sits here because QuoteSQLText and the text case of FormatValueForQuery both end
    // in this function.
    RefuseNulCharacter(text, QStringLiteral("QuoteSQLString"));
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added, so the enclosing pair stays
    // single: O'Brien becomes 'O''Brien'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString QuoteSQLText(const QString &text, Kestrel_DatabaseType dbType)
{
    // The dialect's escapes are applied to the bare text first; the enclosing quotes are added
    // afterwards and so are not subject to them.
    return QuoteSQLString(kestrel::applyEscapes(text, kestrel::sqlDialect(dbType).textEscapes));
}

QString FormatNumberForSQL(double number)
{
    // Keys and counts, most numbers written into a query, are whole: their
    // digits alone are what the format below leaves of them.
    if (number != 0 && std::trunc(number) == number && std::fabs(number) < 2147483648.0)
        return QString::number(int64_t(number));
    // Zero, fractions and whole numbers from 2147483648 up take this path, with exactly 11
    // decimals to begin with.
    QString text = vb::Format(com::Variant(number), QStringLiteral("0.00000000000")).toString();
    // Format may write a decimal comma, which in SQL would separate two values.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    // The loop stops once the decimal point itself is gone, so zeros of the whole part survive:
    // 3000000000.00000000000 ends as 3000000000, and 2.50000000000 as 2.5. A number that rounds to
    // nothing, such as 1e-12, ends as 0.
    const qsizetype point = text.lastIndexOf(QLatin1Char('.')) + 1;  // 1-based, 0 when none
    if (point >= 2) {
        while (text.size() >= point && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
            text.chop(1);
    }
    return text;
}

QString FormatDateForSQL(com::Date value, bool includeTime, bool includeDate, Kestrel_DatabaseType dbType)
{
    const kestrel::SqlDialect &dialect = kestrel::sqlDialect(dbType);
    // The last branch also takes the case where both flags are false, so a date literal is the
    // fallback.
    const char *pattern = includeTime && includeDate ? dialect.dateTimeLiteral
        : includeTime                               ? dialect.timeLiteral
                                                    : dialect.dateLiteral;
    const com::DateParts p = com::splitDate(value);
    QString text = QLatin1String(pattern);
    // Placeholders are case-sensitive, {M} being the month and {n} the minute. One that the
    // pattern lacks is simply not replaced, so the same steps serve all three patterns. Padding
    // keeps the widths fixed: 5 January 2024 fills {Y}-{M}-{D} as 2024-01-05.
    text.replace(QLatin1String("{Y}"), QStringLiteral("%1").arg(p.year, 4, 10, QLatin1Char('0')));
    text.replace(QLatin1String("{M}"), twoDigits(p.month));
    text.replace(QLatin1String("{D}"), twoDigits(p.day));
    text.replace(QLatin1String("{h}"), twoDigits(p.hour));
    text.replace(QLatin1String("{n}"), twoDigits(p.minute));
    text.replace(QLatin1String("{s}"), twoDigits(p.second));
    return text;
}

QString FormatBooleanForSQL(bool value, Kestrel_DatabaseType dbType)
{
    const kestrel::SqlDialect &dialect = kestrel::sqlDialect(dbType);
    return QLatin1String(value ? dialect.trueLiteral : dialect.falseLiteral);
}

QString GetTimeFieldForQuery(const QString &fieldExpression, Kestrel_DataType dataType, Kestrel_DatabaseType dbType)
{
    if (dataType != krxdTime) return fieldExpression;
    // The wrapped field is meant to stand opposite a time literal from FormatDateForSQL, so a
    // dialect's timeFieldForQuery and timeLiteral must be changed together.
    return wrapped(kestrel::sqlDialect(dbType).timeFieldForQuery, fieldExpression);
}

QString GetBooleanFieldForQuery(const QString &fieldExpression, Kestrel_DataType dataType, Kestrel_DatabaseType dbType)
{
    if (dataType != krxdBoolean) return fieldExpression;
    return wrapped(kestrel::sqlDialect(dbType).booleanFieldForQuery, fieldExpression);
}

QString GetRoundedForQuery(const QString &expression, int decimals, Kestrel_DatabaseType dbType, int exactDecimals)
{
    // exact is limited first because it is the upper bound for kept; this keeps exact - kept from
    // going negative, which power needs.
    const int exact = std::clamp(exactDecimals, 0, 15);
    const int kept = std::clamp(decimals, 0, exact);
    const auto power = [](int n) { return QLatin1Char('1') + QString(n, QLatin1Char('0')); };
    // The position in this array is the digit in the pattern. With 2 decimals and 4 exact ones,
    // {1} is 2, {2} is 100, {3} is 100 and {4} is 10000, while {0} is the expression. Reordering
    // the entries would change the meaning of every dialect's pattern.
    const QString filled[] = {expression, QString::number(kept), power(exact - kept), power(kept), power(exact)};
    // One pass: the expression itself may hold braces.
    const QString pattern = QString::fromLatin1(kestrel::sqlDialect(dbType).amountRounded);
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A placeholder is exactly one digit between braces. The length test keeps the look ahead
        // inside the pattern, and anything else, including a digit without an entry, is copied as
        // it stands.
        if (c == QLatin1Char('{') && i + 2 < pattern.size() && pattern[i + 2] == QLatin1Char('}')) {
            const int n = pattern[i + 1].digitValue();
            if (n >= 0 && n < int(std::size(filled))) {
                out += filled[n];
                // Together with the loop's own step this passes all three characters of the
                // placeholder.
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString GetTimeFieldForFilter(const QString &fieldExpression, Kestrel_DataType) { return fieldExpression; }

QString FormatQueryParameter(const com::Variant &value, Kestrel_DataType dataType, Kestrel_DatabaseType dbType,
                             bool useSQLANSI)
{
    if (modOSWinUtil::IsNullOrEmpty(value)) return kNull;
    switch (dataType) {
    case krxdUserDefined:
        return otherTypeLiteral(value, dbType);
    case krxdDate: case krxdDateTime: {
        const com::Variant cleaned = cleanDateText(value);
        // The ANSI form does not consult the dialect: a date with time comes out as '2024/01/31
        // 14:05:09', its dots turned into colons, and a date alone as '2024/01/31'.
        if (useSQLANSI) {
            QString text = slashedDate(cleaned, dataType == krxdDateTime);
            if (dataType == krxdDateTime) text.replace(QLatin1Char('.'), QLatin1Char(':'));
            return QLatin1Char('\'') + text + QLatin1Char('\'');
        }
        return FormatValueForQuery(cleaned, dataType, dbType);
    }
    case krxdBoolean:
        if (useSQLANSI) return modOSWinUtil::TextToBoolean(textOf(value)) ? QStringLiteral("1") : QStringLiteral("0");
        return FormatValueForQuery(value, dataType, dbType);
    case krxdSingle: case krxdDouble: case krxdCurrency: {
        if (!modOSWinUtil::IsNumericValue(value)) return QStringLiteral("0");
        // A numeric text is converted here, so FormatValueForQuery receives a number and does not
        // parse the text itself.
        const com::Variant number = value.isString() ? com::Variant(modOSWinUtil::ValInvariant(value.rawString())) : value;
        return FormatValueForQuery(number, dataType, dbType);
    }
    default:
        return FormatValueForQuery(value, dataType, dbType);
    }
}

// The result carries no quotes and no dialect escapes, so it suits a bound parameter and not the
// text of a statement. Real numbers that cannot be read give 0, as in FormatQueryParameter.
QString FormatParameter(const com::Variant &value, Kestrel_DataType dataType)
{
    if (modOSWinUtil::IsNullOrEmpty(value)) return kNull;
    switch (dataType) {
    case krxdUserDefined: case krxdText: case krxdUnicodeText: case krxdTextFilePath: case krxdImageFilePath:
    case krxdTextFileEmbedded: case krxdImageFileEmbedded: case krxdTextURL: case krxdUCaseText:
    case krxdLargeText: case krxdPassword:
        return textOf(value);
    case krxdBoolean:
        // Texts go through TextToBoolean, which reads words; other values count as true when they
        // are numeric and not zero, and anything left over is 0.
        if (value.isString()) return modOSWinUtil::TextToBoolean(value.rawString()) ? QStringLiteral("1") : QStringLiteral("0");
        if (vb::IsNumeric(value)) return value.toDouble() != 0 ? QStringLiteral("1") : QStringLiteral("0");
        return QStringLiteral("0");
    case krxdSingle: case krxdDouble: case krxdCurrency:
        if (!vb::IsNumeric(value)) return QStringLiteral("0");
        return com::formatNumberText(modOSWinUtil::ValInvariant(textOf(value)));
    case krxdDate: case krxdDateTime:
        // The time keeps its dots: 2024/01/31 14.05.09.
        return slashedDate(cleanDateText(value), dataType == krxdDateTime);
    default:
        return textOf(value);
    }
}

com::Variant GetTypeValueFromStr(const QString &text, Kestrel_DataType dataType)
{
    const com::Variant nullValue = com::Variant::null();
    // The test runs once for all numeric types, while the lambda below postpones the conversion
    // until a case has found the text numeric.
    const bool numeric = vb::IsNumeric(com::Variant(text));
    auto number = [&] { return modOSWinUtil::ValInvariant(text); };
    auto readDate = [](const QString &t, com::Variant &out) {
        com::Date d;
        if (!com::parseDateText(t, d)) return false;
        out = com::Variant(d);
        return true;
    };

    switch (dataType) {
    case krxdText: case krxdUnicodeText: case krxdTextFilePath: case krxdImageFilePath:
    case krxdTextFileEmbedded: case krxdImageFileEmbedded: case krxdTextURL: case krxdUCaseText:
    case krxdLargeText: case krxdPassword: case krxdBlob:
        return text.isEmpty() ? nullValue : com::Variant(text);
    case krxdBigInt: case krxdInteger:
        // The inner Variant holds the double so that its conversion can be used; the outer one
        // gives the result the narrower type. krxdBigInt shares this conversion with krxdInteger.
        return numeric ? com::Variant(com::Variant(number()).toLong()) : nullValue;
    case krxdSmallInt: case krxdTinyInt:
        return numeric ? com::Variant(com::Variant(number()).toInteger()) : nullValue;
    case krxdBoolean:
        return text.isEmpty() ? nullValue : com::Variant(modOSWinUtil::TextToBoolean(text));
    case krxdSingle:
        return numeric ? com::Variant(com::Variant(number()).toSingle()) : nullValue;
    case krxdDouble:
        return numeric ? com::Variant(number()) : nullValue;
    case krxdCurrency:
        return numeric ? com::Variant(com::Currency::fromDouble(number())) : nullValue;
    case krxdDate: case krxdDateTime: {
        com::Variant out;
        // The text is tried unchanged first, so a form the reader already accepts is not altered.
        if (readDate(text, out)) return out;
        // A time written with dots, alone or after the date.
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        // Only what follows the first blank gets colons: "31/12/2024 10.30.00" is retried as
        // "31/12/2024 10:30:00". Without a blank the whole text is taken as a time, so "10.30" is
        // retried as "10:30".
        QString dotted = blank < 0 ? text : text.mid(blank + 1);
        dotted.replace(QLatin1Char('.'), QLatin1Char(':'));
        if (readDate(blank < 0 ? dotted : text.left(blank + 1) + dotted, out)) return out;
        return nullValue;
    }
    case krxdTime: {
        QString colons = text;
        colons.replace(QLatin1Char('.'), QLatin1Char(':')).replace(QLatin1Char(','), QLatin1Char(':'));
        com::Variant out;
        // The order is the reverse of the date case: the form with colons comes first, so that
        // "10.30.00" is read as a time before the reader sees its dots. The original text is the
        // second attempt.
        if (readDate(colons, out) || readDate(text, out)) return out;
        return nullValue;
    }
    default:
        return com::Variant(text);
    }
}

QString GetAliasKeyword(Kestrel_DatabaseType dbType) { return QLatin1String(kestrel::sqlDialect(dbType).aliasKeyword); }

QString GetConcatOperator(Kestrel_DatabaseType dbType)
{
    return QLatin1String(kestrel::sqlDialect(dbType).concatOperator);
}

QString GetLikeEscapeClause(Kestrel_DatabaseType dbType)
{
    return QLatin1String(kestrel::sqlDialect(dbType).likeEscapeClause);
}

bool GetNameDelimiters(Kestrel_DatabaseType dbType, QString &opening, QString &closing)
{
    const kestrel::SqlDialect &dialect = kestrel::sqlDialect(dbType);
    opening = QLatin1String(dialect.nameOpen);
    closing = QLatin1String(dialect.nameClose);
    // The opening delimiter decides alone whether the DBMS has delimiters.
    return !opening.isEmpty();
}

QString DelimitName(const QString &name, const QString &opening, const QString &closing)
{
    // Just the first character is examined, so a name that is already delimited is not wrapped
    // twice. The closing delimiter is not checked.
    if (!opening.isEmpty() && name.startsWith(opening.at(0))) return name;
    return opening + name + closing;
}

QString RemoveNameDelimiters(const QString &name)
{
    // A single quote mark would otherwise count as both its own opening and closing delimiter. One
    // pair is removed, and a pair that does not match leaves the name unchanged.
    if (name.size() < 2) return name;
    const bool brackets = name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'));
    const bool quotes = name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'));
    return brackets || quotes ? name.mid(1, name.size() - 2) : name;
}

bool IsSameValue(const com::Variant &value1, const com::Variant &value2)
{
    const bool none1 = value1.isNullish();
    const bool none2 = value2.isNullish();
    // Once either side has no value the answer is settled here, and the comparison below sees two
    // real values.
    if (none1 || none2) return none1 && none2;
    try {
        return com::compare(value1, value2, com::CompareMethod::Binary) == com::CmpResult::Equal;
    } catch (const com::ComError &) {
        return false;  // values that cannot be compared are not the same
    }
}

bool IsSameOID(const com::Variant &value1, const com::Variant &value2)
{
    if (value1.isNullish() || value2.isNullish()) return IsSameValue(value1, value2);
    // The same key may arrive as a number from one source and as a text from another: 12 and "12"
    // count as the same here, though IsSameValue tells them apart.
    if (value1.varType() != value2.varType()) {
        try {
            return value1.toString() == value2.toString();
        } catch (const com::ComError &) {
            return false;
        }
    }
    // Trailing blanks, such as those of a fixed-width column, are ignored between two texts: "A1
    // " equals "A1". Leading blanks and case still count.
    if (value1.isString()) return IsSameValue(kestrel::trimRightBlanks(value1.rawString()), kestrel::trimRightBlanks(value2.rawString()));
    return IsSameValue(value1, value2);
}

bool IsSameNumber(double number1, double number2, int16_t &decimals)
{
    const double a = number1;
    const double b = number2;
    // Rounding and truncation are both tried because noise can push two close numbers to different
    // sides of a boundary in one of them. The last test accepts a difference that vanishes at 10
    // decimals, so 0.1 + 0.2 equals 0.3.
    if (a == b || roundTo(a, 11) == roundTo(b, 11) || truncateTo(a, 11) == truncateTo(b, 11)
        || roundTo(a - b, 10) == 0)
        return true;
    // Down to half of the 11 decimals a value read back may have lost.
    for (int n = 11; n >= 6; --n) {
        const double ta = truncateTo(a, n);
        const double tb = truncateTo(b, n);
        // When both numbers have digits beyond this place, neither is a shortened copy of the
        // other, and the place is reported. On the other ways out decimals keeps the caller's
        // value, so it must be set before the call.
        if (a != ta && b != tb) {
            decimals = int16_t(n);
            return false;
        }
        // Here at least one number is exact at n decimals, and the other may be the same figure
        // with noise: 1.5 and 1.5000001 match by the time n is 6. Their printed texts are compared
        // as well.
        if (ta == tb || roundTo(a, n) == roundTo(b, n) || com::formatNumberText(ta) == com::formatNumberText(tb))
            return true;
    }
    return false;
}

bool IsBlankValue(const com::Variant &value)
{
    // Zero and False are values, not blanks, and give false.
    if (value.isNull() || value.isEmpty()) return true;
    return value.isString() && kestrel::trimRightBlanks(value.rawString()).isEmpty();
}

bool IsSystemTableName(const QString &name) { return name.startsWith(QLatin1String("vy_")); }

bool IsSystemFieldName(const QString &name)
{
    // These are prefix tests, so a longer name such as oidParent also counts as a system field.
    return name.startsWith(QLatin1String("OID"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("vy_"), Qt::CaseInsensitive) || name.startsWith(QLatin1Char('@'));
}

QString JoinQualifiedName(const QString &prefix, const QString &name)
{
    return prefix.isEmpty() ? name : prefix + QLatin1Char('.') + name;
}

int16_t FindFieldValuePair(const QString &name, const com::Variant &pairs)
{
    if (!pairs.isArray()) return -1;
    const com::SafeArray &array = pairs.array();
    if (array.dims() != 1) return -1;
    // Names sit two apart, with the value at the index after the name. Stopping at ubound - 1
    // passes over a last name without a value: with bounds 0 to 2, index 2 is not examined.
    for (int32_t i = array.lbound(); i <= array.ubound() - 1; i += 2) {
        const com::Variant element = array.get(i);
        // Elements that are not texts are skipped, and names must match in case. The index is in
        // the array's own numbering, so with a lower bound of 1 the first pair gives 1.
        if (element.isString() && element.rawString() == name) return int16_t(i);
    }
    return -1;
}

} // namespace modGlobal
