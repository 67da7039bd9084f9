// Storage formats ("DB:" custom formats): the physical type and size a
// format implies, and the two conversions of a value between its logical
// form and the form the database holds (a date as digits, a Julian date, an
// amount in hundredths, a zero-padded number, a boolean as two codes).

#include "definitions/clsDefColumn.h"

#include "definitions/clsDefColumn_p.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

/// The type and size rules recognise a date pattern in either case.
bool isDatePatternAnyCase(const QString &format)
{
    // Folding the case also turns the minutes "mm" into the months "MM". That does no harm here,
    // since the question is just whether some token is present.
    const QString upper = format.toUpper();
    for (const char *token : {"DD", "YY", "MM", "HH", "SS"}) {
        if (upper.contains(QLatin1String(token))) return true;
    }
    return false;
}

/// The conversions read the tokens in their own case: upper case but the minutes.
bool isDatePatternExact(const QString &format)
{
    for (const char *token : {"SS", "mm", "HH", "MM", "DD", "YY"}) {
        if (format.contains(QLatin1String(token))) return true;
    }
    return false;
}

// The whole text has to be the word, so a "(N)" or "(T)" prefix must be stripped before asking.
bool isJulian(const QString &format) { return format.toUpper() == QLatin1String("JULIANDATE"); }

/// The number after the first "/" of a format.
double scaleOf(const QString &format)
{
    // "/100" gives 100 and "000/10" gives 10. Callers make sure that there is a slash, because
    // without one the whole format would be read as the number.
    return modOSWinUtil::ValInvariant(format.mid(format.indexOf(QLatin1Char('/')) + 1));
}

/// A number rounded to a 32-bit whole number, halves to the even one.
com::Variant roundToLong(double value) { return com::Variant(com::Variant(value).toLong()); }

double numberOf(const com::Variant &value)
{
    // Goes through the text of the value, so that a number and its written form are read by the
    // same rules.
    return modGlobal::GetTypeValueFromStr(value.toString(), krxdDouble).toDouble();
}

// 7 becomes "07". A longer number is not shortened, which is why the years are passed modulo 100.
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

/// A date written into a date pattern, each token replaced by its digits.
QString writeDatePattern(const QString &pattern, const com::Variant &value)
{
    const com::Variant date(value.toDate());
    QString text = pattern;
    const int year = vb::Year(date).toLong();
    // The long token must be tried first: replacing "YY" in "YYYY" would write the two digits
    // twice, 2024 as "2424".
    if (text.contains(QLatin1String("YYYY")))
        text.replace(QLatin1String("YYYY"), QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')));
    else
        text.replace(QLatin1String("YY"), twoDigits(year % 100));
    // Case tells months from minutes, as the replacements are case-sensitive. Since only digits
    // are put in, no step can create a token for a later one. 5 March 2024 in "YYYYMMDD" becomes
    // "20240305".
    text.replace(QLatin1String("MM"), twoDigits(vb::Month(date).toLong()));
    text.replace(QLatin1String("DD"), twoDigits(vb::Day(date).toLong()));
    text.replace(QLatin1String("HH"), twoDigits(vb::Hour(date).toLong()));
    text.replace(QLatin1String("mm"), twoDigits(vb::Minute(date).toLong()));
    text.replace(QLatin1String("SS"), twoDigits(vb::Second(date).toLong()));
    return text;
}

/// The digits of a token in a stored text; 0 when the pattern lacks the
/// token or its place lies beyond the end of the text.
int tokenValue(const QString &pattern, const QString &text, const char *token)
{
    // The place of the token in the pattern is its place in the text, so both need the same
    // layout: in "YYYYMMDD" the month is at position 4, which reads "03" from "20240305".
    const qsizetype at = pattern.indexOf(QLatin1String(token));
    if (at < 0 || at >= text.size()) return 0;
    const QString digits = text.mid(at, qsizetype(qstrlen(token)));
    bool ok = false;
    const int value = digits.toInt(&ok);
    // Anything but digits at the token's place is a type mismatch; CustomFormatEncode catches it
    // and reports the value and the format.
    if (!ok) com::raiseError(com::vbErrTypeMismatch);
    return value;
}

com::Variant readDatePattern(const QString &pattern, const com::Variant &value)
{
    // A date stored as a number has lost its leading zeros, which would shift each token. It is
    // padded to the width of the pattern: 50324 under "DDMMYY" becomes "050324".
    const QString text = value.isString()
                             ? value.rawString()
                             : QStringLiteral("%1").arg(value.toString(), int(pattern.size()), QLatin1Char('0'));
    // Two-digit years go to the date construction as they stand; it places
    // them in its window (00-29 in the 2000s).
    const int year =
        pattern.contains(QLatin1String("YYYY")) ? tokenValue(pattern, text, "YYYY") : tokenValue(pattern, text, "YY");
    const int month = tokenValue(pattern, text, "MM");
    const int day = tokenValue(pattern, text, "DD");
    const int hour = tokenValue(pattern, text, "HH");
    const int minute = tokenValue(pattern, text, "mm");
    const int second = tokenValue(pattern, text, "SS");
    const bool hasTime = hour || minute || second;
    // One part other than zero is enough to build a date. The time is a fraction of a day and is
    // added to the whole days of the date.
    if (year || month || day) {
        const double date = vb::DateSerial(com::Variant(year), com::Variant(month), com::Variant(day)).toDate().serial;
        const double time =
            hasTime ? vb::TimeSerial(com::Variant(hour), com::Variant(minute), com::Variant(second)).toDate().serial
                    : 0;
        return com::Variant(com::Date{date + time});
    }
    // A pattern or text with no date part yields a time alone.
    if (hasTime) return vb::TimeSerial(com::Variant(hour), com::Variant(minute), com::Variant(second));
    // With all parts zero the result is the number 0, neither a date nor null.
    return com::Variant(int16_t(0));
}

} // namespace

QString clsDefColumn::StripFormatTypePrefix(const QString &format)
{
    // The prefix is recognised in either case and takes three characters: "(N)YYYYMMDD" becomes
    // "YYYYMMDD". Other parentheses, such as those in "000(00)", stay.
    const QString head = format.left(3).toUpper();
    return head == QLatin1String("(N)") || head == QLatin1String("(T)") ? format.mid(3) : format;
}

// Derives the physical type from a storage format. The tests run from the most specific to the
// most general, and their order is part of the result; GetFormatDataSize follows the same order
// and must be kept in step.
Kestrel_DataType clsDefColumn::GetFormatDataType(const QString &format) const
{
    // No storage format means that the value is stored in its logical type.
    if (format.isEmpty()) return d->dataType;
    const QString bare = StripFormatTypePrefix(format);
    const bool numericPrefix = format.left(3).toUpper() == QLatin1String("(N)");
    if (isDatePatternAnyCase(bare)) {
        if (!numericPrefix) return krxdText;
        // The length is taken without the prefix: "(N)YYMMDD" has 6 characters and fits an
        // integer, "(N)YYYYMMDDHHmm" has 12 and needs a double.
        return bare.size() <= 10 ? krxdInteger : krxdDouble;
    }
    if (bare.contains(QLatin1String("JULIANDATE"), Qt::CaseInsensitive)) return numericPrefix ? krxdInteger : krxdText;
    // Has to come before the search for "0": "/100" contains zeros, but means a scaled whole
    // number and not a zero-padded text.
    if (format.startsWith(QLatin1Char('/'))) return krxdInteger;
    if (format.contains(QLatin1Char('0'))) return krxdText;
    if (format.contains(QLatin1Char('|'))) {
        const QStringList parts = format.split(QLatin1Char('|'));
        // Both codes must be numbers: "1|2" is stored as an integer, "Y|N" as text. value() gives
        // an empty string for a part that is not there.
        const bool numeric = modOSWinUtil::IsNumericValue(com::Variant(parts.value(0)))
                             && modOSWinUtil::IsNumericValue(com::Variant(parts.value(1)));
        return numeric ? krxdInteger : krxdText;
    }
    modGlobal::RaiseLibraryError(this, krxrInvalidProperty,
                                 QStringLiteral("Formato del campo DB non riconosciuto: ") + format);
    return krxdText;
}

int32_t clsDefColumn::GetFormatDataSize(const QString &format) const
{
    if (format.isEmpty()) return d->dataSize;
    const QString bare = StripFormatTypePrefix(format);
    // Each token is replaced by as many digits as it has letters, so the pattern is as long as the
    // stored text.
    if (isDatePatternAnyCase(bare)) return int32_t(bare.size());
    // One digit for the century, two for the year and three for the day of the year.
    if (bare.contains(QLatin1String("JULIANDATE"), Qt::CaseInsensitive)) return 6;
    if (format.startsWith(QLatin1Char('/'))) return d->dataSize;
    if (format.contains(QLatin1Char('0'))) {
        // The parentheses of a "(T)" prefix go too; its letter counts.
        QString digits = format;
        // The parentheses mark the decimals and are not stored: "000(00)" takes 5 characters.
        digits.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        return int32_t(digits.size());
    }
    if (format.contains(QLatin1Char('|'))) {
        const QStringList parts = format.split(QLatin1Char('|'));
        // The longer code sets the size: "Y|NO" needs 2.
        return int32_t(std::max(parts.value(0).size(), parts.value(1).size()));
    }
    modGlobal::RaiseLibraryError(this, krxrInvalidProperty,
                                 QStringLiteral("Formato del campo non riconosciuto: ") + format);
    return 0;
}

Kestrel_DataType clsDefColumn::CustomFormatType() const { return GetFormatDataType(d->customDataFormatDB); }

// Turns a logical value into the form the database holds; CustomFormatEncode goes the other way.
// The result is text for most formats, a whole number for a "/" format, and null for a missing
// value for which the table has no initial one.
com::Variant clsDefColumn::CustomFormatDecode(const com::Variant &value) const
{
    const QString format = StripFormatTypePrefix(d->customDataFormatDB);
    if (value.isNull() || value.isMissing() || value.isEmpty()) {
        // A column the table fills by default keeps its initial value.
        const auto t = table();
        if (t && NumericFieldType(false) && !modOSWinUtil::IsNullOrEmpty(t->InitialNumericFieldsValue()))
            return t->InitialNumericFieldsValue();
        if (t && TextFieldType(false) && !modOSWinUtil::IsNullOrEmpty(t->InitialTextFieldsValue()))
            return t->InitialTextFieldsValue();
        return com::Variant::null();
    }
    if (format.isEmpty()) return value;
    try {
        // Parentheses hold the decimals of a number stored without its decimal separator. Under
        // "000(00)" the pattern becomes "000.00", 12.5 is formatted as "012.50" and stored as
        // "01250". Comma and point are both removed because the separator written by Format
        // depends on the regional settings.
        if (format.contains(QLatin1Char('('))) {
            QString pattern = format;
            pattern.replace(QLatin1Char('('), QLatin1Char('.')).remove(QLatin1Char(')'));
            QString text = vb::Format(value, com::Variant(pattern)).toString();
            text.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
            return com::Variant(text);
        }
        if (format.startsWith(QLatin1Char('/'))) {
            if (!modOSWinUtil::IsNumericValue(value)) return com::Variant(int32_t(0));
            // "/100" stores an amount in hundredths: 12.34 becomes 1234. A value that is not
            // numeric is stored as 0.
            return roundToLong(numberOf(value) * scaleOf(format));
        }
        if (format.contains(QLatin1Char('|'))) {
            const QStringList parts = format.split(QLatin1Char('|'));
            // The first code stands for true and the second for false, the same order that
            // CustomFormatEncode relies on.
            return com::Variant(modOSWinUtil::TextToBoolean(value.toString()) ? parts.value(0) : parts.value(1));
        }
        QString pattern = format;
        com::Variant v = value;
        // A slash can be a date separator or introduce a scale. For a date, "DD/MM/YYYY" must stay
        // whole; for other values the part after the slash is the factor and the part before it
        // the pattern, so "00000/100" turns 12.34 into 1234 and then into "01234".
        const bool dateLike = v.kind() == com::Variant::Kind::Date || (v.isString() && vb::IsDate(v));
        if (format.contains(QLatin1Char('/')) && !dateLike) {
            v = modOSWinUtil::IsNumericValue(v) ? roundToLong(numberOf(v) * scaleOf(format)) : com::Variant(int32_t(0));
            pattern = format.left(format.indexOf(QLatin1Char('/')));
        }
        // On a date or time column, blank text and the number 0 mean that there is no date. They
        // become null here, before a pattern could turn them into a real-looking one.
        if (d->dataType == krxdDate || d->dataType == krxdTime || d->dataType == krxdDateTime) {
            if ((v.isString() && v.rawString().trimmed().isEmpty())
                || (modOSWinUtil::IsNumericValue(v) && numberOf(v) == 0))
                return com::Variant::null();
        }
        if (isJulian(pattern)) {
            try {
                const com::Variant date(v.toDate());
                const int year = vb::Year(date).toLong();
                // The difference between the serials counts from 0, hence the 1 added: 1 February
                // gives 31 + 1 = 32. The conversion to int drops the time of day.
                const int dayOfYear =
                    int(date.toDate().serial
                        - vb::DateSerial(com::Variant(year), com::Variant(1), com::Variant(1)).toDate().serial)
                    + 1;
                // Century counted from 1900, year and day of the year: 1 February 2024 gives "1",
                // "24" and "032", stored as "124032".
                return com::Variant(QString::number((year - 1900) / 100) + twoDigits(year % 100)
                                    + QStringLiteral("%1").arg(dayOfYear, 3, 10, QLatin1Char('0')));
            } catch (const com::ComError &) {
                // A Julian date never fails: it falls back to the zero date.
                return NumericFieldTypeDB(false) ? com::Variant(int32_t(0)) : com::Variant(QStringLiteral("000000"));
            }
        }
        if (isDatePatternExact(pattern)) return com::Variant(writeDatePattern(pattern, v));
        // What is left are number patterns: "00000" writes 42 as "00042".
        return vb::Format(v, com::Variant(pattern));
    } catch (const com::ComError &e) {
        modGlobal::RaiseLibraryError(CompleteObjectName(), krxrInvalidOperation,
                                     QStringLiteral("Conversione del valore [") + value.toString()
                                         + QStringLiteral("] nel formato [") + d->customDataFormatDB
                                         + QStringLiteral("] non riuscita, ") + e.description());
    }
    return {};
}

// Turns a stored value back into its logical form, undoing CustomFormatDecode. FormatValueEx uses
// it to display string columns that have a storage format.
com::Variant clsDefColumn::CustomFormatEncode(const com::Variant &value) const
{
    const QString format = StripFormatTypePrefix(d->customDataFormatDB);
    if (value.isNull()) return com::Variant::null();
    // Without a format, text just loses the spaces that fill a fixed-width column; other values
    // pass unchanged.
    if (format.isEmpty()) {
        if (!value.isString()) return value;
        QString text = value.rawString();
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        return com::Variant(text);
    }
    // Worked out before the try block, because the boolean test and the error message both use it.
    const QString shown = value.isNullish() ? QString() : value.toString();
    try {
        if (isDatePatternExact(format) || isJulian(format)) {
            if (value.isString()) {
                // A stored date made of zeros and spaces, such as "00000000", means no date. The
                // characters are removed from a copy, and the value itself is read further down.
                QString digits = value.rawString();
                digits.remove(QLatin1Char(' ')).remove(QLatin1Char('0'));
                if (digits.isEmpty()) return com::Variant::null();
            } else if (value.isNullish() || (modOSWinUtil::IsNumericValue(value) && numberOf(value) == 0)) {
                return com::Variant::null();
            }
            if (isJulian(format)) {
                // Restores the leading zeros that a numeric column drops: 24032 becomes "024032",
                // which is century 0, year 24, day 32, or 1 February 1924.
                const QString digits = QStringLiteral("%1").arg(value.toString().trimmed(), 6, QLatin1Char('0'));
                bool ok1 = false, ok2 = false, ok3 = false;
                const int century = digits.left(1).toInt(&ok1);
                const int year = digits.mid(1, 2).toInt(&ok2);
                const int day = digits.mid(3, 3).toInt(&ok3);
                if (!ok1 || !ok2 || !ok3) com::raiseError(com::vbErrTypeMismatch);
                const double first =
                    vb::DateSerial(com::Variant(1900 + 100 * century + year), com::Variant(1), com::Variant(1))
                        .toDate()
                        .serial;
                // January 1 is day 1, so one day is taken off: "124032" starts from 1 January 2024
                // and adds 31 days, giving 1 February 2024.
                return com::Variant(com::Date{first + day - 1});
            }
            return readDatePattern(format, value);
        }
        // Tested before the zeros, as in GetFormatDataType, because "/100" contains them. 1234
        // gives back 12.34.
        if (format.startsWith(QLatin1Char('/'))) {
            if (!modOSWinUtil::IsNumericValue(value)) return com::Variant::null();
            return com::Variant(numberOf(value) / scaleOf(format));
        }
        if (format.contains(QLatin1Char('0'))) {
            QString pattern = format;
            com::Variant v = value;
            const qsizetype slash = format.indexOf(QLatin1Char('/'));
            if (slash >= 0 && modOSWinUtil::IsNumericValue(v)) {
                v = com::Variant(numberOf(v) / scaleOf(format));
                pattern = format.left(slash);
            }
            if (v.isNullish() || (v.isString() && v.rawString().trimmed().isEmpty())) return com::Variant::null();
            // A pattern with a point stores the point as well, so the text can be read directly as
            // a number.
            if (pattern.contains(QLatin1Char('.'))) {
                if (!modOSWinUtil::IsNumericValue(v)) return com::Variant::null();
                return com::Variant(numberOf(v));
            }
            // The position of the parenthesis is the number of digits before the decimals. For
            // "000(00)" it is 3: "01250" becomes "012.50" and is read as 12.5. A text of three
            // characters or fewer gets no point.
            const qsizetype open = pattern.indexOf(QLatin1Char('('));
            if (open >= 0) {
                if (!v.isString()) return com::Variant(v.toDouble());
                QString text = v.rawString();
                if (text.size() > open) text.insert(open, QLatin1Char('.'));
                return com::Variant(numberOf(com::Variant(text)));
            }
            // A plain zero-padded number: "00042" gives 42.
            return com::Variant(v.toLong());
        }
        if (format.contains(QLatin1Char('|'))) {
            const QString first = format.section(QLatin1Char('|'), 0, 0);
            // Just the first code, in any case, means true. Under "Y|N", "y" is true, and "N" or
            // any other text is false.
            return com::Variant(shown.toUpper() == first.toUpper());
        }
    } catch (const com::ComError &e) {
        modGlobal::RaiseLibraryError(CompleteObjectName(), krxrInvalidOperation,
                                     QStringLiteral("Conversione del valore [") + shown
                                         + QStringLiteral("] dal formato [") + d->customDataFormatDB
                                         + QStringLiteral("] non riuscita, ") + e.description());
    }
    // Reached when no branch above recognises the format. It stands outside the try block, so this
    // error is not wrapped in the message about a failed conversion.
    modGlobal::RaiseLibraryError(CompleteObjectName(), krxrInvalidProperty,
                                 QStringLiteral("Formato del campo non riconosciuto: ") + format);
    return {};
}
