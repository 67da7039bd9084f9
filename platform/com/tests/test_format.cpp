/*
 * Checks Format, FormatNumber, FormatCurrency, FormatPercent and FormatDateTime against tables of
 * value, pattern and expected text. The fixtures run the same functions under an Italian and an
 * English locale, since separators, names of days and months, currency and the words for true and
 * false depend on it. expectFormats walks the plain tables; calls with further arguments, or whose
 * result is Null, are checked one by one. Two fixed moments of the same day serve all the date
 * cases.
 */
#include "ComTestSupport.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vb;
using namespace comtest;

namespace {

// One row of a table. The expected text is kept as UTF-8 bytes and decoded on comparison, because
// it can hold characters such as € and ì.
struct FormatCase {
    Variant value;
    const char *format;
    const char *expected;
};

using FormatItalian = ItalianLocale;
using FormatEnglish = EnglishLocale;

// Takes the half-open range from begin to end, so tables of different length share one loop. A
// failed row is reported with its value and pattern, and the remaining rows still run.
void expectFormats(const FormatCase *begin, const FormatCase *end)
{
    for (const FormatCase *c = begin; c != end; ++c) {
        EXPECT_EQ(Format(c->value, Variant(c->format)), Variant(QString::fromUtf8(c->expected)))
            << ::testing::PrintToString(c->value) << " with \"" << c->format << "\"";
    }
}

// 17 December 2026 was a Thursday.
const Variant kMorning = com::makeDate(2026, 12, 17, 7, 5, 9);
// Twelve hours after kMorning on the same day, so that 12-hour and 24-hour patterns can be told
// apart. The one-digit minute and second, and the one-digit hour of kMorning, show whether a
// pattern pads with zeros.
const Variant kEvening = com::makeDate(2026, 12, 17, 19, 5, 9);

} // namespace

// In a pattern the comma groups and the point marks the decimals, whatever the locale; the output
// then uses the locale's own signs. 0 forces a digit and # leaves it out: 5 through "0000" is
// 0005, 0.5 through "#.##" is ",5". Surplus digits on the left are kept, and places fill from the
// right, so a seven-digit number leaves the brackets of "(###) ###-####" empty.
TEST_F(FormatItalian, NumberPatterns)
{
    // Rounding goes by the decimal digits shown: 2.675 gives 2,68 although the stored double lies
    // just below it. A comma after the last whole-number place divides by a thousand, so "0,,"
    // turns 1900000 into 1.9 and then 2. In scientific form a mantissa that rounds up to 10 moves
    // the exponent: 9.996 becomes 1,00E+01. "E-" writes a sign for negative exponents alone, "E+"
    // for both.
    const FormatCase cases[] = {
        {D(1234.5), "#,##0.00", "1.234,50"},
        {D(1234567.891), "#,##0.00", "1.234.567,89"},
        {D(-1234.5), "#,##0.00", "-1.234,50"},
        {L(0), "#,##0.00", "0,00"},
        {D(1234.5), "#,##0", "1.235"},
        {L(1234567), "###,###,###,###", "1.234.567"},
        {I(5), "0000", "0005"},
        {L(123456), "0000", "123456"},
        {I(7), "00", "07"},
        {L(1234), "00000000", "00001234"},
        {D(1.5), "0.0", "1,5"},
        {D(2.5), "00.00", "02,50"},
        {D(0.5), "0.0000", "0,5000"},
        {D(1234.5), "#,##0.0000", "1.234,5000"},
        {D(12.345), "#0.0###", "12,345"},
        {D(2.5), "#0.0###", "2,5"},
        {I(2), "#0.0###", "2,0"},
        {D(0.12345), "#0.0##", "0,123"},
        {D(0.5), "#.##", ",5"},
        // Format rounds half away from zero, on the digits the value shows.
        {D(2.5), "0", "3"},
        {D(-2.5), "0", "-3"},
        {D(0.125), "0.00", "0,13"},
        {D(2.675), "0.00", "2,68"},
        {D(1.005), "0.00", "1,01"},
        {C(1234.5), "#,##0.00", "1.234,50"},
        {S(1.1f), "0.000000", "1,100000"},
        {Variant(true), "0", "-1"},
        {T("1,5"), "0.00", "1,50"},
        // Scaling and percent.
        {L(1900000), "0,,", "2"},
        {L(1900000), "0,,.0", "1,9"},
        {L(1234567), "#,##0,", "1.235"},
        {D(0.256), "0%", "26%"},
        {D(0.256), "0.0%", "25,6%"},
        // Scientific.
        {D(1234.5), "0.00E+00", "1,23E+03"},
        {L(1000), "0.00E+00", "1,00E+03"},
        {D(0.001), "0.00E+00", "1,00E-03"},
        {D(0.000123), "0.0E-0", "1,2E-4"},
        {L(12345), "0.0E-00", "1,2E04"},
        {D(9.996), "0.00E+00", "1,00E+01"},
        {L(0), "0.00E+00", "0,00E+00"},
        // Literals, escapes and quoted text.
        {L(10), "$#", "$10"},
        {I(19), "\\####\\#", "#19#"},
        {D(1234.5), "\"Totale: \"#,##0.00", "Totale: 1.234,50"},
        {L(5551234), "(###) ###-####", "() 555-1234"},
        {L(123456), "##-##-##", "12-34-56"},
        {L(25), "0 \"pz\"", "25 pz"},
    };
    expectFormats(std::begin(cases), std::end(cases));
}

// Semicolons separate the forms for positive, negative, zero and Null, in that order. The negative
// form receives the number without its sign, so -5 through "0;(0)" is "(5)". When the second
// section is left empty the first one serves and the minus returns: "0;;\"zero\"" gives -5.
TEST_F(FormatItalian, NumberSections)
{
    const FormatCase cases[] = {
        {I(-5), "0;(0)", "(5)"},
        {I(5), "0;(0)", "5"},
        {I(0), "0;(0);\"zero\"", "zero"},
        {I(-5), "0;;\"zero\"", "-5"},
        {I(0), "$#,##0;;\\Z\\e\\r\\o", "Zero"},
        {D(-1234567.89), "#,0.00;(#,0.00);\"Zero\";\"NA\"", "(1.234.567,89)"},
        {D(1234567.89), "#,0.00;(#,0.00);\"Zero\";\"NA\"", "1.234.567,89"},
        {Null(), "#,0.00;(#,0.00);\"Zero\";\"NA\"", "NA"},
    };
    expectFormats(std::begin(cases), std::end(cases));
    // Without a fourth section Null stays Null and does not become text, which is why this case is
    // outside the table.
    EXPECT_EQ(Format(Null(), T("0.00")), Null());
}

TEST_F(FormatEnglish, NumberPatternsUseTheLocaleSeparators)
{
    // The patterns are written exactly as in the Italian tests; the separators of the result are
    // what changes.
    const FormatCase cases[] = {
        {D(1234.5), "#,##0.00", "1,234.50"},
        {D(0.256), "0.0%", "25.6%"},
        {D(1234.5), "0.00E+00", "1.23E+03"},
        {D(2.5), "00.00", "02.50"},
    };
    expectFormats(std::begin(cases), std::end(cases));
}

// An AM/PM marker anywhere in the pattern switches the hours to a 12-hour clock, so 19 becomes 07,
// and the marker is written in the case the pattern uses. "c" leaves out an absent part: a whole
// day shows no time, and 0.5 shows 12:00:00 without a date. Text that reads as a date is
// formatted; "abc" comes back unchanged.
TEST_F(FormatItalian, DatePatterns)
{
    // "w ww q y" gives weekday 5 (Thursday, counted from Sunday), week 51, quarter 4 and day 351
    // (334 days up to November plus 17). Numbers count days from 30 December 1899. In a negative
    // one the fraction still runs forward through the day: -1.25 is the day before, 29 December,
    // at 06:00.
    const FormatCase cases[] = {
        {kMorning, "yyyy-mm-dd", "2026-12-17"},
        {kMorning, "dd/mm/yyyy", "17/12/2026"},
        {kMorning, "yyyy-mm-dd Hh.Nn.Ss", "2026-12-17 07.05.09"},
        {kMorning, "Hh.Nn.Ss", "07.05.09"},
        {kMorning, "hh.mm.ss", "07.05.09"},             // m after h is minutes
        {kMorning, "mm:ss", "05:09"},                   // m before s is minutes
        {kMorning, "yyyymmdd", "20261217"},
        {kMorning, "mm/dd/yyyy", "12/17/2026"},
        {kMorning, "yyyy-mm-dd hh:mm:ss", "2026-12-17 07:05:09"},
        {kMorning, "yyyy-MM-dd hh_mm_ss", "2026-12-17 07_05_09"},
        {kMorning, "dd mmm yyyy", "17 dic 2026"},
        {kMorning, "mmmm yyyy", "dicembre 2026"},
        {kMorning, "mmm", "dic"},
        {kMorning, "mmmm", "dicembre"},
        {kMorning, "d/m/yy", "17/12/26"},
        {kMorning, "ddd dddd", "gio giovedì"},
        {kMorning, "ddddd", "17/12/2026"},
        {kMorning, "dddddd", "giovedì 17 dicembre 2026"},
        {kMorning, "w ww q y", "5 51 4 351"},
        {kMorning, "h:n:s", "7:5:9"},
        {kMorning, "hh:nn AM/PM", "07:05 AM"},
        {kEvening, "hh:nn AM/PM", "07:05 PM"},
        {kEvening, "h:nn am/pm", "7:05 pm"},
        {kEvening, "h:nn a/p", "7:05 p"},
        {kEvening, "h:nn A/P", "7:05 P"},
        {kEvening, "h AMPM", "7 PM"},
        {kEvening, "hh:nn", "19:05"},
        {kMorning, "ttttt", "07:05:09"},
        {kMorning, "c", "17/12/2026 07:05:09"},
        {Variant(com::makeDate(2026, 12, 17)), "c", "17/12/2026"},
        {Variant(com::Date{0.5}), "c", "12:00:00"},
        {kMorning, "yyyy-mm-dd\\Thh:nn:ss", "2026-12-17T07:05:09"},
        {kMorning, "dd \"di\" mmmm", "17 di dicembre"},
        {L(46373), "dd/mm/yyyy", "17/12/2026"},
        {T("2026-12-17"), "dd/mm/yyyy", "17/12/2026"},
        {T("17/12/2026 07:05"), "yyyymmdd hhnn", "20261217 0705"},
        {T("abc"), "dd/mm/yyyy", "abc"},
        {Variant(com::Date{-1.25}), "dd/mm/yyyy hh:nn", "29/12/1899 06:00"},
        {Variant(com::makeDate(100, 1, 1)), "yyyy", "100"},
    };
    expectFormats(std::begin(cases), std::end(cases));
    // Counting from Monday makes Thursday day 4 instead of 5; the week stays 51 under the four-day
    // rule.
    EXPECT_EQ(Format(kMorning, T("w ww"), I(vbMonday), I(vbFirstFourDays)), T("4 51"));
    // 07:05:09 is 25509 of 86400 seconds, about 0.2952 of a day, which rounds to ,30.
    EXPECT_EQ(Format(kMorning, T("0.00")), T("46373,30"));  // a date through a number pattern
}

TEST_F(FormatEnglish, DatePatternsUseTheLocaleNames)
{
    // The pattern sets the order of the parts and the locale supplies the names, so the day can
    // stand before the month in English too.
    const FormatCase cases[] = {
        {kMorning, "dddd d mmmm yyyy", "Thursday 17 December 2026"},
        {kMorning, "ddd, mmm d", "Thu, Dec 17"},
        {kMorning, "mm/dd/yyyy", "12/17/2026"},
        {kEvening, "hh:nn AMPM", "07:05 PM"},
    };
    expectFormats(std::begin(cases), std::end(cases));
}

TEST_F(FormatItalian, NamedFormats)
{
    // Names are matched without regard to case, as "short date" shows. Fixed does not group
    // thousands while Standard does. In the Yes/No, True/False and On/Off formats a number other
    // than zero counts as true, so 5 gives the word for yes. Text that is no date passes through
    // Short Date unchanged.
    const FormatCase cases[] = {
        {D(1234.5), "General Number", "1234,5"},
        {C(1234.5), "General Number", "1234,5"},
        {D(1234.5), "Currency", "1.234,50 €"},
        {D(-1234.5), "Currency", "-1.234,50 €"},
        {D(1234.567), "Fixed", "1234,57"},
        {D(0.5), "Fixed", "0,50"},
        {D(1234.567), "Standard", "1.234,57"},
        {D(0.1234), "Percent", "12,34%"},
        {D(1234.5), "Scientific", "1,23E+03"},
        {I(0), "Yes/No", "No"},
        {I(5), "Yes/No", "S\u00EC"},
        {Variant(true), "Yes/No", "S\u00EC"},
        {I(-1), "True/False", "Vero"},
        {I(0), "True/False", "Falso"},
        {I(0), "On/Off", "Disattivato"},
        {I(1), "On/Off", "Attivato"},
        {kMorning, "General Date", "17/12/2026 07:05:09"},
        {kMorning, "Long Date", "giovedì 17 dicembre 2026"},
        {kMorning, "Medium Date", "17-dic-26"},
        {kMorning, "Short Date", "17/12/2026"},
        {kMorning, "short date", "17/12/2026"},
        {kMorning, "Long Time", "07:05:09"},
        {kMorning, "Medium Time", "07:05 AM"},
        {kMorning, "Short Time", "07:05"},
        {kEvening, "Short Time", "19:05"},
        {T("17/12/2026"), "Short Date", "17/12/2026"},
        {T("abc"), "Short Date", "abc"},
    };
    expectFormats(std::begin(cases), std::end(cases));
    // Null has no text under a named format either and is handed back as Null.
    EXPECT_EQ(Format(Null(), T("Currency")), Null());
}

TEST_F(FormatEnglish, NamedFormatsFollowTheLocale)
{
    // The English locale puts negative currency in brackets where the Italian one writes a minus.
    // Long Time gains an AM or PM marker, while Short Time keeps the 24-hour clock in both.
    const FormatCase cases[] = {
        {D(1234.5), "Currency", "$1,234.50"},
        {D(-1234.5), "Currency", "($1,234.50)"},
        {D(1234.567), "Standard", "1,234.57"},
        {kMorning, "Long Date", "Thursday, December 17, 2026"},
        {kMorning, "Short Date", "12/17/2026"},
        {kMorning, "Long Time", "7:05:09 AM"},
        {kMorning, "General Date", "12/17/2026 7:05:09 AM"},
        {kEvening, "Short Time", "19:05"},
        {Variant(true), "Yes/No", "Yes"},
        {I(0), "True/False", "False"},
        {I(1), "On/Off", "On"},
    };
    expectFormats(std::begin(cases), std::end(cases));
}

// @ shows a space where no character is left, & shows nothing. Places fill from the right, so "ab"
// through "@@@@" gets its two spaces in front; a leading ! fills from the left and puts them
// behind. Characters beyond the places are kept: "abcdef" through "@@@" stays whole. A second
// section supplies the text for Null.
TEST_F(FormatItalian, TextPatterns)
{
    const FormatCase cases[] = {
        {T("abc"), ">", "ABC"},
        {T("ABC"), "<", "abc"},
        {T("ab"), "@@@@", "  ab"},
        {T("ab"), "!@@@@", "ab  "},
        {T("ab"), "&&&&", "ab"},
        {T("5551234567"), "(@@@) @@@-@@@@", "(555) 123-4567"},
        {T("abcdef"), "@@@", "abcdef"},
        {T("abcdef"), "!@@@", "abcdef"},
        {I(123), "@@@@@", "  123"},
        {T("abc"), "\"[\"@@@@\"]\"", "[ abc]"},
        {T(""), "@;\"vuoto\"", "vuoto"},
        {Null(), "@;\"vuoto\"", "vuoto"},
    };
    expectFormats(std::begin(cases), std::end(cases));
}

TEST_F(FormatItalian, WithoutAFormatValuesShowAsTheirText)
{
    EXPECT_EQ(Format(D(1234.5)), T("1234,5"));
    EXPECT_EQ(Format(D(1.5), T("")), T("1,5"));
    // Without a format a Boolean gives "True" even under the Italian locale; the named True/False
    // format is the one that gives "Vero".
    EXPECT_EQ(Format(Variant(true)), T("True"));
    EXPECT_EQ(Format(Variant()), T(""));
    EXPECT_EQ(Format(T("abc")), T("abc"));
    EXPECT_EQ(Format(kMorning), T("17/12/2026 07:05:09"));
    EXPECT_EQ(Format(Null()), Null());
}

TEST_F(FormatItalian, FormatNumberCurrencyPercentAndDateTime)
{
    // The call is wrapped in a function because the rows use different functions with different
    // numbers of arguments.
    struct Case { const char *what; std::function<Variant()> call; const char *expected; };
    // After the digits, FormatNumber takes three settings: leading zero, brackets for negatives,
    // grouping; vbUseDefault leaves one to the locale. Two decimals are the default. FormatPercent
    // multiplies before it rounds: 1234.5678 becomes 123456.78 and then 123.456,8%. FormatDateTime
    // without a format shows just the parts the value has.
    const Case cases[] = {
        {"FormatNumber", [] { return FormatNumber(D(1234.5)); }, "1.234,50"},
        {"FormatNumber 0 digits", [] { return FormatNumber(D(1234.5), I(0)); }, "1.235"},
        {"FormatNumber half away from zero", [] { return FormatNumber(D(2.675), I(2)); }, "2,68"},
        {"FormatNumber no leading zero", [] { return FormatNumber(D(0.5), I(2), I(vbFalse)); }, ",50"},
        {"FormatNumber parentheses", [] { return FormatNumber(D(-1234.5), I(2), I(vbTrue), I(vbTrue)); }, "(1.234,50)"},
        {"FormatNumber negative", [] { return FormatNumber(D(-1234.5)); }, "-1.234,50"},
        {"FormatNumber no grouping",
         [] { return FormatNumber(D(1234.5), I(2), I(vbUseDefault), I(vbUseDefault), I(vbFalse)); }, "1234,50"},
        {"FormatNumber of a text", [] { return FormatNumber(T("1,5"), I(1)); }, "1,5"},
        {"FormatCurrency", [] { return FormatCurrency(D(1234.5)); }, "1.234,50 €"},
        {"FormatCurrency negative", [] { return FormatCurrency(D(-1234.5)); }, "-1.234,50 €"},
        {"FormatCurrency 0 digits", [] { return FormatCurrency(D(1234.5), I(0)); }, "1.235 €"},
        {"FormatPercent", [] { return FormatPercent(D(0.1234)); }, "12,34%"},
        {"FormatPercent 0 digits", [] { return FormatPercent(D(0.5), I(0)); }, "50%"},
        {"FormatPercent grouped", [] { return FormatPercent(D(1234.5678), I(1)); }, "123.456,8%"},
        {"FormatDateTime", [] { return FormatDateTime(kMorning); }, "17/12/2026 07:05:09"},
        {"FormatDateTime of a day", [] { return FormatDateTime(Variant(com::makeDate(2026, 12, 17))); }, "17/12/2026"},
        {"FormatDateTime of a time", [] { return FormatDateTime(Variant(com::Date{0.5})); }, "12:00:00"},
        {"FormatDateTime long date", [] { return FormatDateTime(kMorning, I(vbLongDate)); }, "giovedì 17 dicembre 2026"},
        {"FormatDateTime short date", [] { return FormatDateTime(kMorning, I(vbShortDate)); }, "17/12/2026"},
        {"FormatDateTime long time", [] { return FormatDateTime(kMorning, I(vbLongTime)); }, "07:05:09"},
        {"FormatDateTime short time", [] { return FormatDateTime(kEvening, I(vbShortTime)); }, "19:05"},
    };
    for (const auto &c : cases) EXPECT_EQ(c.call(), Variant(QString::fromUtf8(c.expected))) << c.what;
}

TEST_F(FormatEnglish, FormatCurrencyUsesTheLocaleNegativeForm)
{
    EXPECT_EQ(FormatCurrency(D(1234.5)), T("$1,234.50"));
    EXPECT_EQ(FormatCurrency(D(-1234.5)), T("($1,234.50)"));
    // An explicit vbFalse for brackets overrides the locale, which would otherwise give
    // ($1,234.50), and the minus goes before the currency sign.
    EXPECT_EQ(FormatCurrency(D(-1234.5), I(2), I(vbUseDefault), I(vbFalse)), T("-$1,234.50"));
    // The bracketed form belongs to currency; a plain number keeps its minus in the same locale.
    EXPECT_EQ(FormatNumber(D(-0.5), I(1)), T("-0.5"));
}

TEST_F(FormatItalian, BadArgumentsRaiseTheLanguageErrors)
{
    // The functions are stricter than Format: Null raises vbErrInvalidNull in FormatNumber and
    // FormatDateTime, where Format without a pattern returns Null. Yes/No needs a number, so "abc"
    // is a type mismatch there, although date formats let it through. A number too large to be a
    // date, such as 1e10, overflows, and 8 is past the last weekday.
    const ErrorCase cases[] = {
        {"Format bad first day", [] { Format(I(1), T("w"), I(8)); }, com::vbErrInvalidCall},
        {"Format of an array", [] { Format(Split(T("a"))); }, com::vbErrTypeMismatch},
        {"Format date out of range", [] { Format(D(1e10), T("dd/mm/yyyy")); }, com::vbErrOverflow},
        {"Yes/No of no number", [] { Format(T("abc"), T("Yes/No")); }, com::vbErrTypeMismatch},
        {"FormatNumber of Null", [] { FormatNumber(Null()); }, com::vbErrInvalidNull},
        {"FormatNumber of no number", [] { FormatNumber(T("abc")); }, com::vbErrTypeMismatch},
        {"FormatNumber digits -2", [] { FormatNumber(I(1), I(-2)); }, com::vbErrInvalidCall},
        {"FormatNumber bad TriState", [] { FormatNumber(I(1), I(2), I(5)); }, com::vbErrInvalidCall},
        {"FormatDateTime bad format", [] { FormatDateTime(kMorning, I(5)); }, com::vbErrInvalidCall},
        {"FormatDateTime of Null", [] { FormatDateTime(Null()); }, com::vbErrInvalidNull},
        {"FormatDateTime of no date", [] { FormatDateTime(T("abc")); }, com::vbErrTypeMismatch},
    };
    for (const auto &c : cases) EXPECT_EQ(errorNumberOf(c.call), c.number) << c.what;
}
