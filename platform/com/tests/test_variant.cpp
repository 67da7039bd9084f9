/*
 * Checks the value layer end to end: how a Variant reports its kind, copies, converts, rounds and
 * raises, and how the text readers and writers beside it treat numbers, dates and amounts. Many
 * tests walk a local table of inputs and literal results and stream the input into the message, so
 * a failing row names itself. Text conversions follow the session locale, supplied by the Italian
 * or English fixture or by a ScopedUserLocale on the stack. Failures are compared by number:
 * errorNumberOf runs a callable and gives back the number it raised. Rounding is half to even
 * throughout, except in Currency::roundedTo.
 */
#include "ComTestSupport.h"
#include "com/ComError.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"
#include "com/Variant.h"

#include <gtest/gtest.h>

#include <string_view>

#include <cmath>
#include <functional>

using namespace com;
using namespace comtest;

namespace {

using VariantItalian = ItalianLocale;
using VariantEnglish = EnglishLocale;

} // namespace

// The type number and the type name are separate answers: a missing argument reports as an Error,
// Nothing has the object type but its own name, and an array combines the array flag with its
// element type, so its name is the element's name plus parentheses.
TEST(Variant, VarTypeAndTypeNameOfEveryKind)
{
    struct Case { Variant v; int varType; const char *name; };
    const Case cases[] = {
        {Variant(), vbEmpty, "Empty"},
        {Variant::null(), vbNull, "Null"},
        {Variant::missing(), vbError, "Error"},
        {Variant(int16_t(1)), vbInteger, "Integer"},
        {Variant(int32_t(1)), vbLong, "Long"},
        {Variant(1.0f), vbSingle, "Single"},
        {Variant(1.0), vbDouble, "Double"},
        {Variant(Currency{10000}), vbCurrency, "Currency"},
        {Variant(Date{1}), vbDate, "Date"},
        {Variant(true), vbBoolean, "Boolean"},
        {Variant(uint8_t(1)), vbByte, "Byte"},
        {Variant("x"), vbString, "String"},
        {Variant::nothing(), vbObject, "Nothing"},
        {Variant(SafeArray::create1D(0, 2)), vbArray | vbVariant, "Variant()"},
        {Variant(SafeArray::create1D(0, 2, vbString)), vbArray | vbString, "String()"},
    };
    // The array's size is deduced from its rows, so adding or dropping one stops the build until
    // this count is changed too.
    static_assert(std::size(cases) == 15);  // every kind, plus a typed array

    for (const auto &c : cases) {
        EXPECT_EQ(c.v.varType(), c.varType) << c.name;
        EXPECT_EQ(c.v.typeName(), QString::fromLatin1(c.name));
    }
}

// A moved-from Variant has a defined state here, Empty, where a standard library type would
// usually promise only some valid value. Reading a after the move is therefore deliberate.
TEST(Variant, CopiesAndMovesKeepValues)
{
    Variant a("testo");
    Variant b = a;
    Variant c = std::move(a);
    b = Variant(int32_t(7));
    c = c;  // self-assignment keeps the value

    EXPECT_EQ(c, Variant("testo"));
    EXPECT_EQ(b, Variant(int32_t(7)));
    EXPECT_TRUE(a.isEmpty());
}

TEST(Variant, ArraysCopyOnWrite)
{
    Variant a(SafeArray::create1D(1, 3));
    a.arrayForWrite().set(1, Variant("uno"));
    Variant b = a;

    // The write access must detach b from the storage it got by the copy before the store happens;
    // if it did not, element 1 of a would read "due" as well.
    b.arrayForWrite().set(1, Variant("due"));

    EXPECT_EQ(a.array().get(1), Variant("uno"));
    EXPECT_EQ(b.array().get(1), Variant("due"));
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is judged after
// rounding: 32767.4 becomes 32767 and -32768.5 ties to -32768, and both still fit sixteen bits.
TEST(Variant, IntegerConversionsRoundHalfToEven)
{
    struct Case { double in; int16_t out; };
    constexpr Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
                              {2.4999, 2}, {2.5001, 3}, {32767.4, 32767}, {-32768.5, -32768}};
    for (const auto &c : cases) {
        EXPECT_EQ(Variant(c.in).toInteger(), c.out) << c.in;
        EXPECT_EQ(Variant(c.in).toLong(), c.out) << c.in;
    }
}

TEST(Variant, ConversionErrorsCarryTheLanguageNumbers)
{
    // The rows sit just past each limit once rounded: 255.5 ties to 256, one too many for a byte,
    // and -32768.6 becomes -32769. The date 3000000 lies beyond 2958465, the serial of 31 December
    // 9999. Unreadable text is a type mismatch, while Null and Nothing each have an error number
    // of their own.
    const ErrorCase cases[] = {
        {"CInt(32768)", [] { Variant(32768.0).toInteger(); }, vbErrOverflow},
        {"CInt(-32768.6)", [] { Variant(-32768.6).toInteger(); }, vbErrOverflow},
        {"CLng(2^31)", [] { Variant(2147483648.0).toLong(); }, vbErrOverflow},
        {"CByte(-1)", [] { Variant(int16_t(-1)).toByte(); }, vbErrOverflow},
        {"CByte(255.5)", [] { Variant(255.5).toByte(); }, vbErrOverflow},
        {"CSng(1E39)", [] { Variant(1e39).toSingle(); }, vbErrOverflow},
        {"CCur(1E16)", [] { Variant(1e16).toCurrency(); }, vbErrOverflow},
        {"CDate(3000000)", [] { Variant(3000000.0).toDate(); }, vbErrOverflow},
        {"CInt(\"abc\")", [] { Variant("abc").toInteger(); }, vbErrTypeMismatch},
        {"CDbl(\"\")", [] { Variant("").toDouble(); }, vbErrTypeMismatch},
        {"CDate(\"abc\")", [] { Variant("abc").toDate(); }, vbErrTypeMismatch},
        {"CBool(\"forse\")", [] { Variant("forse").toBool(); }, vbErrTypeMismatch},
        {"CStr(Null)", [] { Variant::null().toString(); }, vbErrInvalidNull},
        {"CLng(Null)", [] { Variant::null().toLong(); }, vbErrInvalidNull},
        {"CBool(Null)", [] { Variant::null().toBool(); }, vbErrInvalidNull},
        {"CDate(Null)", [] { Variant::null().toDate(); }, vbErrInvalidNull},
        {"CDbl(array)", [] { Variant(SafeArray::create1D(0, 1)).toDouble(); }, vbErrTypeMismatch},
        {"CStr(Nothing)", [] { Variant::nothing().toString(); }, vbErrObjectNotSet},
    };
    for (const auto &c : cases) EXPECT_EQ(errorNumberOf(c.call), c.number) << c.what;
}

TEST(Variant, RuntimeErrorsCarryBilingualDescriptions)
{
    setErrorLanguage(ErrorLanguage::English);
    const QString english = ComError::runtime(vbErrTypeMismatch).description();
    // The language is a setting that later errors pick up, so the English text has to be fetched
    // before this switch, and the last expectation below counts on Italian still being selected.
    setErrorLanguage(ErrorLanguage::Italian);
    const QString italian = ComError::runtime(vbErrTypeMismatch).description();

    EXPECT_EQ(english, QStringLiteral("Type mismatch"));
    EXPECT_EQ(italian, QStringLiteral("Tipo non corrispondente"));
    EXPECT_EQ(ComError::runtime(vbErrInvalidNull).description(), QStringLiteral("Utilizzo non valido di Null"));
}

TEST_F(VariantItalian, TextToNumberUsesDecimalComma)
{
    // A minus may stand before or after the digits, and parentheses negate as well. Hexadecimal
    // text of four digits is taken as a signed sixteen-bit number, so &HFFFF is -1, while &H10000
    // needs more bits and stays 65536.
    struct Case { const char *in; double out; };
    const Case cases[] = {
        {"1,5", 1.5}, {"1.234,5", 1234.5}, {"  -12 ", -12}, {"12-", -12}, {"(3,25)", -3.25},
        {"€ 10,50", 10.5}, {"10,50 €", 10.5}, {"1E3", 1000}, {"2,5e-2", 0.025}, {"&HFF", 255},
        {"&HFFFF", -1}, {"&H10000", 65536}, {"&O17", 15}, {"1.5", 15},  // "." groups digits here
    };
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(Variant(c.in).toDouble(), c.out) << c.in;
}

// The mirror of the Italian table: here the comma only groups, wherever it stands, so "1,5" reads
// as 15. This is the lenient reading used by conversions; readNumberText refuses the same text.
TEST_F(VariantEnglish, TextToNumberUsesDecimalPoint)
{
    EXPECT_DOUBLE_EQ(Variant("1,234.5").toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(Variant("$3.25").toDouble(), 3.25);
    EXPECT_DOUBLE_EQ(Variant("1,5").toDouble(), 15);
}

TEST(Variant, InvariantNumberTextIgnoresLocale)
{
    // Italian is chosen because it would expose a reader that consults the locale: it would take
    // the point as grouping and make 12345 of the first text, and would accept the second.
    ScopedUserLocale it(kItalian);
    double d = 0;

    ASSERT_TRUE(parseNumberTextInvariant(QStringLiteral("1234.5"), d));
    EXPECT_DOUBLE_EQ(d, 1234.5);
    EXPECT_FALSE(parseNumberTextInvariant(QStringLiteral("1.234,5"), d));
}

// The plain forms files write and every other form, read alike.
TEST(Variant, InvariantNumberTextsOfEveryShape)
{
    struct Case {
        const char *text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"-12.25", true, -12.25}, {".5", true, 0.5},      {"5.", true, 5},          {"-0", true, -0.0},
        {"007", true, 7},         {" 7 ", true, 7},       {"+3", true, 3},          {"1e3", true, 1000},
        {"(2)", true, -2},        {"4-", true, -4},       {"1.2.3", false, 0},      {"--1", false, 0},
        {"-", false, 0},          {".", false, 0},        {"1-2", false, 0},        {"", false, 0},
        {"1e999", false, 0},      {"12345678901234567890123456789012345", true, 12345678901234567890123456789012345.0},
    };
    for (const Case &c : cases) {
        // No row expects 99, so a reader that reports success without storing a value is caught.
        // After a refusal nothing is asked of d.
        double d = 99;
        EXPECT_EQ(parseNumberTextInvariant(QString::fromLatin1(c.text), d), c.ok) << c.text;
        if (!c.ok) continue;
        // The comparison is exact, not within a few units in the last place: even the text of
        // thirty-five digits must give the same double as the compiler's literal.
        EXPECT_EQ(d, c.value) << c.text;
        // -0.0 compares equal to 0.0, so the sign needs its own check for the "-0" row.
        EXPECT_EQ(std::signbit(d), std::signbit(c.value)) << c.text;
    }
}

TEST_F(VariantItalian, NumberToTextFollowsTheLanguage)
{
    struct Case { Variant v; const char *out; };
    // A Double shows at most fifteen significant digits: 0.1 + 0.2 loses its binary tail and gives
    // "0,3", and the sixteen-digit whole number turns to an exponent with its last digits rounded.
    // A Single must be written from its own precision, since 1.1f widened to a double would show
    // further digits. Currency counts ten-thousandths, so 12345 is "1,2345". Booleans stay in
    // English in an Italian session.
    const Case cases[] = {
        {Variant(1.5), "1,5"},
        {Variant(0.1 + 0.2), "0,3"},
        {Variant(123456789012345.0), "123456789012345"},
        {Variant(1234567890123456.0), "1,23456789012346E+15"},
        {Variant(0.0001), "0,0001"},
        {Variant(0.00001), "1E-05"},
        {Variant(-0.5), "-0,5"},
        {Variant(1.1f), "1,1"},
        {Variant(Currency{12345}), "1,2345"},
        {Variant(Currency{-10000}), "-1"},
        {Variant(Currency{INT64_MAX}), "922337203685477,5807"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(int16_t(-7)), "-7"},
        {Variant(uint8_t(200)), "200"},
        {Variant(), ""},
    };
    for (const auto &c : cases) EXPECT_EQ(c.v.toString(), QString::fromUtf8(c.out));
}

// A time of midnight is left out and so is day zero, which leaves the time alone. When both are
// zero the time is what is shown, so 30/12/1899 at midnight reads "00:00:00" and not as a date.
TEST_F(VariantItalian, DatesToTextShowDateTimeOrBoth)
{
    EXPECT_EQ(Variant(makeDate(2026, 12, 17)).toString(), QStringLiteral("17/12/2026"));
    EXPECT_EQ(Variant(makeDate(2026, 12, 17, 7, 5, 9)).toString(), QStringLiteral("17/12/2026 07:05:09"));
    EXPECT_EQ(Variant(Date{0.5}).toString(), QStringLiteral("12:00:00"));
    EXPECT_EQ(Variant(Date{0}).toString(), QStringLiteral("00:00:00"));
}

// The English form also changes the clock: 13:30 becomes "1:30:00 PM" with no leading zero on the
// hour, where the Italian one pads 7 to "07".
TEST_F(VariantEnglish, DatesToTextUseTheEnglishOrder)
{
    EXPECT_EQ(Variant(makeDate(2026, 12, 17)).toString(), QStringLiteral("12/17/2026"));
    EXPECT_EQ(Variant(makeDate(2026, 12, 17, 13, 30, 0)).toString(), QStringLiteral("12/17/2026 1:30:00 PM"));
}

TEST(Variant, DateSerialsAroundTheEpoch)
{
    // A serial counts days from 30 December 1899, with the time as a fraction of a day. Below zero
    // the two parts are read apart: -1.25 is day -1 plus a quarter of a day, so 29 December at
    // 06:00. Serials before the epoch therefore do not grow with time within a day, as midnight of
    // that same day is -1.0.
    struct Case { int y, m, d, h, n; double serial; };
    constexpr Case cases[] = {
        {1899, 12, 30, 0, 0, 0.0},
        {1900, 1, 1, 0, 0, 2.0},
        {1899, 12, 29, 6, 0, -1.25},   // before the epoch the time keeps its magnitude
        {1899, 12, 28, 18, 0, -2.75},
        {2026, 12, 17, 12, 0, 46373.5},
        {100, 1, 1, 0, 0, -657434.0},
        {9999, 12, 31, 0, 0, 2958465.0},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(makeDate(c.y, c.m, c.d, c.h, c.n).serial, c.serial);
        // The way back must truncate toward zero to find the day; taking the floor of -1.25 would
        // land on day -2.
        DateParts p = splitDate(Date{c.serial});
        EXPECT_EQ(p.year, c.y);
        EXPECT_EQ(p.month, c.m);
        EXPECT_EQ(p.day, c.d);
        EXPECT_EQ(p.hour, c.h);
    }
    EXPECT_EQ(errorNumberOf([] { makeDate(10000, 1, 1); }), vbErrOverflow);
}

TEST_F(VariantItalian, TextToDateReadsTheLocaleOrder)
{
    struct Case { const char *in; int y, m, d, h, n, s; };
    // The locale's order is tried first and given up only when it yields no month. Two-digit years
    // fall in either century, 26 in 2026 and 45 in 1945, English month names are read in an
    // Italian session, and a time alone lands on day zero, 30 December 1899.
    const Case cases[] = {
        {"17/12/2026", 2026, 12, 17, 0, 0, 0},
        {"5/3/2026", 2026, 3, 5, 0, 0, 0},
        {"12/25/2026", 2026, 12, 25, 0, 0, 0},     // no 25th month: swapped
        {"17-12-26", 2026, 12, 17, 0, 0, 0},
        {"1/1/45", 1945, 1, 1, 0, 0, 0},
        {"2026-12-17", 2026, 12, 17, 0, 0, 0},
        {"2026-12-17 10:30:15", 2026, 12, 17, 10, 30, 15},
        {"17/12/2026 7:05", 2026, 12, 17, 7, 5, 0},
        {"17 dicembre 2026", 2026, 12, 17, 0, 0, 0},
        {"17 dic 2026", 2026, 12, 17, 0, 0, 0},
        {"December 17, 2026", 2026, 12, 17, 0, 0, 0},
        {"10:30 PM", 1899, 12, 30, 22, 30, 0},
    };
    for (const auto &c : cases) {
        Date d;
        ASSERT_TRUE(parseDateText(QString::fromUtf8(c.in), d)) << c.in;
        DateParts p = splitDate(d);
        EXPECT_EQ((std::array{p.year, p.month, p.day, p.hour, p.minute, p.second}),
                  (std::array{c.y, c.m, c.d, c.h, c.n, c.s}))
            << c.in;
    }
    // A day the month does not have is refused, not carried over: 31/2/2026 does not become a day
    // in March.
    for (const char *bad : {"31/2/2026", "abc", "12:61", "1/2/3/4", "", "25:00"}) {
        Date d;
        EXPECT_FALSE(parseDateText(QString::fromUtf8(bad), d)) << bad;
    }
}

// What a user types into a number or date: one reading, the session's,
// of the whole text; what it cannot read whole is no value, never a part of
// one or one regrouped.
TEST(Variant, TypedNumbersAreReadWholeInTheSessionLocale)
{
    struct Case { const char *in; bool italian; bool read; double out; };
    // Grouping has to be in threes with a leading group of one to three digits, which is why
    // "1234.567" and "12,34,567" fail. "1.5" in Italian is refused, although Variant's own
    // conversion reads it as 15.
    const Case cases[] = {
        {"1.234,567", true, true, 1234.567},  {"1,5", true, true, 1.5},
        {"1.000", true, true, 1000},          {"-1.234.567", true, true, -1234567},
        {"€ 12,50", true, true, 12.5},        {"1.5", true, false, 0},
        {"12.50", true, false, 0},            {"1234.567", true, false, 0},
        {"1.234.5", true, false, 0},          {"1,2,3", true, false, 0},
        {"12 euro", true, false, 0},          {"1e400", true, false, 0},
        {"1,234.5", false, true, 1234.5},     {"1.5", false, true, 1.5},
        {"1,5", false, false, 0},             {"12,34,567", false, false, 0},
    };
    for (const auto &c : cases) {
        // Declared inside the loop so that each row's locale ends with the row and cannot reach
        // the next one.
        ScopedUserLocale locale(c.italian ? kItalian : QLocale(QLocale::English, QLocale::UnitedStates));
        double d = -1;
        EXPECT_EQ(readNumberText(QString::fromUtf8(c.in), d), c.read) << c.in;
        if (c.read) {
            EXPECT_DOUBLE_EQ(d, c.out) << c.in;
        }
    }
}

TEST_F(VariantItalian, TypedDatesKeepTheSessionOrderAndTheCalendar)
{
    Date d;
    ASSERT_TRUE(readDateText(QStringLiteral("13/01/2026"), d));
    EXPECT_EQ(formatIsoDate(d), QStringLiteral("2026-01-13 00:00:00"));
    ASSERT_TRUE(readDateText(QStringLiteral("2026-01-13 10:30"), d));
    EXPECT_EQ(formatIsoDate(d), QStringLiteral("2026-01-13 10:30:00"));

    // The first text is the difference from parseDateText, which would swap day and month when the
    // month is impossible; here 01/13/2026 is refused, since the typed order is binding.
    for (const char *bad : {"01/13/2026", "31/02/2024", "29/02/2023", "1/1/99999", "0/1/2026", "12 euro"})
        EXPECT_FALSE(readDateText(QString::fromUtf8(bad), d)) << bad;
}

// What a field's editor takes of a typed text, whichever editor: the
// readings above, whole, and a time typed with dots as the editors type it.
TEST_F(VariantItalian, ATypedTextFitsItsKindOfFieldWholeOrNotAtAll)
{
    // An Amount takes up to the four decimals Currency can hold, so "12,3456" fits and "1,234567"
    // does not, though it does as a Real. "2.5" fails because its point would group a single
    // digit. A Day may carry a time, whose hour is still checked, so 25.30 is refused.
    const struct {
        TypedKind kind;
        const char *typed;
        bool fits;
    } cases[] = {
        {TypedKind::Amount, "1.234,567", true},   {TypedKind::Amount, "1,234567", false},
        {TypedKind::Amount, "12,3456", true},     {TypedKind::Amount, "2.5", false},
        {TypedKind::Whole, "12", true},           {TypedKind::Whole, "1,5", false},
        {TypedKind::Real, "1,234567", true},      {TypedKind::Real, "12 euro", false},
        {TypedKind::Day, "29/02/2024", true},     {TypedKind::Day, "31/02/2024", false},
        {TypedKind::Day, "01/13/2026", false},    {TypedKind::Day, "14/03/2026 10.30.15", true},
        {TypedKind::Day, "14/03/2026 25.30", false},
        {TypedKind::Time, "10.30", true},         {TypedKind::Time, "10:30", true},
    };
    for (const auto &c : cases) EXPECT_EQ(typedTextFits(c.kind, QString::fromUtf8(c.typed)), c.fits) << c.typed;
}

// The decimal keys as a person types them into a number's editor, then the
// reading of what they made: "." is the decimal comma while the text holds
// none, and a separator after a comma a "." made turns it into the
// thousands' point it was.
TEST_F(VariantItalian, TheDecimalKeysTypedMakeATextThatReadsAsMeant)
{
    // Typing "1.234,5" goes through "1," (the point made a comma) to "1,234"; the real comma then
    // turns the first one back into a point, giving "1.234,5". In "1.5,2" only one digit stands
    // between the separators, so the first comma stays and "1,5,2" does not read. In "1,2.3" the
    // comma was typed as such and is never turned back.
    const struct {
        const char *keys, *text;
        bool read;
        double value;
    } cases[] = {
        {"1.234,5", "1.234,5", true, 1234.5},     {"1.234,567", "1.234,567", true, 1234.567},
        {"1234,5", "1234,5", true, 1234.5},       {"1.5", "1,5", true, 1.5},
        {"1.234.567", "1.234.567", true, 1234567}, {"1.234.567,5", "1.234.567,5", true, 1234567.5},
        {"1,2.3", "1,2.3", false, 0},             {"1,2,3", "1,2,3", false, 0},
        {"1.2.3", "1,2.3", false, 0},             {"1.5,2", "1,5,2", false, 0},
        {"12.20", "12,20", true, 12.2},           {"-1.234,5", "-1.234,5", true, -1234.5},
    };
    for (const auto &c : cases) {
        QString text;
        // State carried from key to key: whether the comma now in the text came from a typed
        // point. Each separator's result must be handed to the next call, and digits leave it as
        // it is.
        bool fromPoint = false;
        for (const char k : std::string_view(c.keys)) {
            if (k != ',' && k != '.') {
                text += QLatin1Char(k);
                continue;
            }
            const DecimalKey d = decimalKeyTyped(text, QLatin1Char(k), fromPoint);
            // The index refers to the text as it stood before this key, and a negative one means
            // there is no comma to turn back.
            if (d.pointAt >= 0) text[d.pointAt] = QLatin1Char('.');
            text += d.typed;
            fromPoint = d.commaFromPoint;
        }
        double value = 0;
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.keys;
        EXPECT_EQ(readNumberText(text, value), c.read) << c.keys;
        if (c.read) EXPECT_DOUBLE_EQ(value, c.value) << c.keys;
        // The same text come whole (asked, pasted) reads as its keys typed.
        double whole = 0;
        // This takes the raw keys, so it has to apply the typing rule itself: "1.5" gives 1.5
        // here, while readNumberText refuses that text in Italian.
        EXPECT_EQ(readTypedNumberText(QString::fromLatin1(c.keys), whole), c.read) << c.keys;
        if (c.read) EXPECT_DOUBLE_EQ(whole, c.value) << c.keys;
    }
}

// The same text is 5 March in the Italian table, so only the locale decides between the two
// readings.
TEST_F(VariantEnglish, TextToDateReadsMonthFirst)
{
    Date d;
    ASSERT_TRUE(parseDateText(QStringLiteral("5/3/2026"), d));

    DateParts p = splitDate(d);
    EXPECT_EQ(p.month, 5);
    EXPECT_EQ(p.day, 3);
}

TEST(Variant, IsoDatesRoundTrip)
{
    Date d;
    // A moment before the epoch, where the serial is negative but its time fraction counts
    // forward; the last second of the day must survive the trip without spilling into the next
    // day.
    ASSERT_TRUE(parseIsoDate(QStringLiteral("1850-06-01 23:59:59"), d));

    EXPECT_EQ(formatIsoDate(d), QStringLiteral("1850-06-01 23:59:59"));
    EXPECT_FALSE(parseIsoDate(QStringLiteral("2026-13-01"), d));
    EXPECT_FALSE(parseIsoDate(QStringLiteral("2026-12-01x"), d));
}

TEST(Variant, IsoDateTextsOfEveryShape)
{
    struct Case {
        const char *text;
        int y, m, d, h, n, s;  // y 0: no date
    };
    // The date needs its full width and dashes, while the hour may be a single digit. The
    // separator is a "T" or a space, fractions of a second are dropped, outer spaces are ignored
    // and hour 24 is refused.
    const Case cases[] = {
        {"2024-01-31", 2024, 1, 31, 0, 0, 0},
        {"2024-01-31T08:30:15", 2024, 1, 31, 8, 30, 15},
        {"2024-01-31 08:30:15", 2024, 1, 31, 8, 30, 15},
        {"2024-01-31T08:30", 2024, 1, 31, 8, 30, 0},
        {"2024-01-31T08:30:15.250", 2024, 1, 31, 8, 30, 15},
        {" 2024-02-29 23:59:59 ", 2024, 2, 29, 23, 59, 59},
        {"2024-01-31T8:30", 2024, 1, 31, 8, 30, 0},
        {"0100-01-01", 100, 1, 1, 0, 0, 0},
        {"9999-12-31T23:59:59", 9999, 12, 31, 23, 59, 59},
        {"2023-02-29", 0, 0, 0, 0, 0, 0},
        {"2024-01-31T24:00:00", 0, 0, 0, 0, 0, 0},
        {"2024-01-31T08:60", 0, 0, 0, 0, 0, 0},
        {"2024-01-31X08:30:15", 0, 0, 0, 0, 0, 0},
        {"2024/01/31", 0, 0, 0, 0, 0, 0},
        {"2024-1-31", 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Date d;
        const bool ok = parseIsoDate(QString::fromLatin1(c.text), d);
        EXPECT_EQ(ok, c.y != 0) << c.text;
        if (!ok || !c.y) continue;
        EXPECT_EQ(d, makeDate(c.y, c.m, c.d, c.h, c.n, c.s)) << c.text;
        // Writing uses one form whatever was read: "2024-01-31T08:30" comes back with a space and
        // ":00" for the seconds.
        EXPECT_EQ(formatIsoDate(d), QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", c.y, c.m, c.d, c.h, c.n, c.s));
    }
}

TEST(Variant, CurrencyConversionIsExactToTheTenThousandth)
{
    ScopedUserLocale it(kItalian);

    // The value is scaled by 10000 and rounded on its decimal digits: 1.00005 gives 10000.5 and
    // goes to the even 10000, while 2.67495 gives 26749.5 and goes to 26750. In binary neither
    // input is exactly a half.
    EXPECT_EQ(Variant(1.00005).toCurrency().scaled, 10000);   // half to even on the shown digits
    EXPECT_EQ(Variant(0.00015).toCurrency().scaled, 2);
    EXPECT_EQ(Variant(2.67495).toCurrency().scaled, 26750);
    EXPECT_EQ(Variant(-0.00025).toCurrency().scaled, -2);
    // This result is far beyond 2^53 and no double holds it exactly, so a plain floating-point
    // multiplication by 10000 could not produce it.
    EXPECT_EQ(Variant(922337203685477.0).toCurrency().scaled, 9223372036854770000);
    EXPECT_EQ(Variant("19,99").toCurrency().scaled, 199900);
    EXPECT_EQ(Variant(Currency{25000}).toLong(), 2);           // 2.5 -> 2
    EXPECT_EQ(Variant(Currency{35000}).toLong(), 4);
}

// An amount as a figure of fewer decimals reads it: half away from zero,
// as the program's figures are rounded, not half to even.
TEST(Variant, CurrencyRoundedToFewerDecimalsGoesHalfAwayFromZero)
{
    // Both amounts are in ten-thousandths, so two decimals means a multiple of 100: 1250, that is
    // 0.1250, becomes 1300, where half to even would give 1200. Four decimals change nothing.
    const struct {
        int64_t scaled;
        int decimals;
        int64_t rounded;
    } cases[] = {
        {1250, 2, 1300},        {-1250, 2, -1300},    {1249, 2, 1200},   {753279, 2, 753300}, {102459, 2, 102500},
        {25000, 0, 30000},      {-25000, 0, -30000},  {24999, 0, 20000}, {12345, 3, 12350},   {12345, 4, 12345},
        {INT64_MAX - 9999, 2, INT64_MAX - 9999 - 8}, {0, 2, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency{c.scaled}.roundedTo(c.decimals).scaled, c.rounded) << c.scaled << " to " << c.decimals;
    EXPECT_THROW(Currency{INT64_MAX}.roundedTo(2), ComError);
}

namespace {

/// m / 10^shown rounded half to even at `decimals` (< shown) decimals, in
/// whole numbers: what the fifteen shown digits of such a value give.
int64_t decimalHalfEven(int64_t m, int shown, int decimals)
{
    // Becomes ten to the power of the digits to drop. For 2675 with three shown and two kept it is
    // 10, the quotient is 267 and the remainder 5.
    int64_t divisor = 1;
    for (int i = decimals; i < shown; ++i) divisor *= 10;
    const int64_t magnitude = m < 0 ? -m : m;
    int64_t n = magnitude / divisor;
    // Twice the remainder is compared with the divisor to find a tie without leaving whole
    // numbers. In the example 10 equals 10 and 267 is odd, so the result is 268.
    const int64_t twice = (magnitude % divisor) * 2;
    if (twice > divisor || (twice == divisor && (n & 1))) ++n;
    return m < 0 ? -n : n;
}

} // namespace

TEST(Variant, ScalingRoundsTheShownDigitsHalfToEvenNearAndFarFromHalves)
{
    // Values written with a few more decimals than kept: every half of the
    // shown digits lies a hair off in binary, on either side, and must still
    // go to the even neighbour; the rest to the nearest one.
    struct Range { int shown; int decimals; int64_t from; int64_t count; };
    const Range ranges[] = {
        {1, 0, -3000, 6000},                 // 2.5 -> 2, 3.5 -> 4
        {3, 2, -250000, 500000},             // 1.005 -> 1.00, 1.015 -> 1.02, 2.675 -> 2.68
        {5, 4, -300000, 600000},             // 2.67495 -> 2.6750, 0.00015 -> 0.0002
        {6, 4, 1234567000, 20000},           // 1234.567xxx
        {3, 2, 99999999995000, 10000},        // near the largest the shown digits keep exactly
        {6, 4, -987654321000000, 5000},
    };
    double powers[16] = {1};
    // Powers of ten up to 10^15 are exact in a double, so the single division further down gives
    // the double nearest to the decimal value, the same one a literal would give.
    for (int i = 1; i < 16; ++i) powers[i] = powers[i - 1] * 10;
    int wrong = 0;
    for (const Range &r : ranges) {
        for (int64_t m = r.from; m < r.from + r.count; ++m) {
            const double value = double(m) / powers[r.shown];
            int64_t scaled = 0;
            ASSERT_TRUE(scaleHalfEven(value, r.decimals, scaled)) << value;
            // Every mismatch is counted but only the first ten are printed, as over a million
            // values pass through here; the final check on the count still fails for the rest.
            if (scaled != decimalHalfEven(m, r.shown, r.decimals) && ++wrong <= 10)
                ADD_FAILURE() << m << "e-" << r.shown << " to " << r.decimals << " decimals gave " << scaled;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Variant, ScalingAValueBesideAHalfFollowsItsShownDigits)
{
    // A product a few units in the last place from a half: binary rounding
    // would take the nearer side, the shown digits see the half itself.
    int64_t scaled = 0;
    for (const double half : {0.5, 2.5, 12.5, 1234.5, 99999.5}) {
        // Moves up to three representable doubles below or above half / 100. For 2.5 all seven
        // values lie around 0.025 and must scale to 2, even those slightly above the half.
        for (int step = -3; step <= 3; ++step) {
            double value = half / 100;
            for (int i = 0; i < std::abs(step); ++i) value = std::nextafter(value, step < 0 ? 0.0 : 1e9);
            ASSERT_TRUE(scaleHalfEven(value, 2, scaled));
            const auto whole = int64_t(half);
            // The cast dropped the .5, so whole is the lower neighbour: it is the answer when
            // even, as 2 for 2.5, and otherwise the next one is, as 100000 for 99999.5.
            EXPECT_EQ(scaled, whole % 2 == 0 ? whole : whole + 1) << value;
        }
    }
    // Far from a half both roads agree with plain arithmetic.
    EXPECT_TRUE(scaleHalfEven(0.1 + 0.2, 4, scaled));
    EXPECT_EQ(scaled, 3000);
    EXPECT_TRUE(scaleHalfEven(-19.99 * 3, 4, scaled));
    EXPECT_EQ(scaled, -599700);
    // Past fifteen digits the product keeps the shown digits, not its own.
    EXPECT_TRUE(scaleHalfEven(12345678901234.56, 2, scaled));
    // The input has sixteen digits and shows as 12345678901234.6, so the hundredths come out as 60
    // and not 56.
    EXPECT_EQ(scaled, 1234567890123460);
    EXPECT_TRUE(scaleHalfEven(-98765432109.87654, 4, scaled));
    EXPECT_EQ(scaled, -987654321098765);
    // A value out of range and one that is not a number are reported through the return value, not
    // by raising.
    EXPECT_FALSE(scaleHalfEven(1e300, 4, scaled));
    EXPECT_FALSE(scaleHalfEven(std::nan(""), 4, scaled));
}

TEST(Variant, CurrencySumsAreExactAndOverflowRaises)
{
    const Currency max = Currency::fromScaled(INT64_MAX);

    EXPECT_EQ(Currency::fromScaled(1) + Currency::fromScaled(2), Currency::fromScaled(3));
    EXPECT_EQ(Currency::fromScaled(10) - Currency::fromScaled(25), Currency::fromScaled(-15));
    EXPECT_EQ(-Currency::fromScaled(7), Currency::fromScaled(-7));
    EXPECT_LT(Currency::fromScaled(-1), Currency{});
    EXPECT_EQ(errorNumberOf([&] { (void)(max + Currency::fromScaled(1)); }), vbErrOverflow);
    // -max is one above the smallest 64-bit number, so subtracting 1 would still fit and 2 is the
    // first amount that overflows.
    EXPECT_EQ(errorNumberOf([&] { (void)(-max - Currency::fromScaled(2)); }), vbErrOverflow);
}

// True is -1 as a number, also when it comes from text. Anything but zero is true, and the test is
// made on the unrounded value: 0.1 would be 0 if it were first made an integer.
TEST(Variant, BooleanConversions)
{
    EXPECT_TRUE(Variant("True").toBool());
    EXPECT_FALSE(Variant("0").toBool());
    EXPECT_TRUE(Variant(0.1).toBool());
    EXPECT_FALSE(Variant().toBool());
    EXPECT_EQ(Variant(true).toInteger(), -1);
    EXPECT_EQ(Variant("True").toLong(), -1);
}

TEST(Variant, ReDimPreserveKeepsElementsAndChecksDimensions)
{
    // Each pair is a lower bound and a number of elements, not an upper bound: {0, 2} runs from 0
    // to 1 and {1, 2} from 1 to 2.
    Variant a(SafeArray::create(vbVariant, {{0, 2}, {1, 2}}));
    a.arrayForWrite().set(std::array{1, 2}, Variant(int32_t(42)));

    a.arrayForWrite().redim({{0, 2}, {1, 3}}, true);

    EXPECT_EQ(a.array().get(std::array{1, 2}), Variant(int32_t(42)));
    EXPECT_EQ(a.array().ubound(2), 3);
    // With preserve set only the last dimension may change size; here the first would grow from
    // two elements to three, which raises.
    EXPECT_EQ(errorNumberOf([&] { a.arrayForWrite().redim({{0, 3}, {1, 3}}, true); }), vbErrSubscript);
    // Index 2 is one past the first dimension's last, 1. The call below asks for a third dimension
    // of an array that has two, as dimensions are counted from 1.
    EXPECT_EQ(errorNumberOf([&] { a.array().get(std::array{2, 1}); }), vbErrSubscript);
    EXPECT_EQ(errorNumberOf([&] { a.array().ubound(3); }), vbErrSubscript);
}

TEST(Variant, TypedArraysConvertOnStore)
{
    Variant a(SafeArray::create1D(0, 1, vbLong));
    Variant bytes(SafeArray::fromBytes(QByteArray("\x01\xff", 2)));

    // The store converts to the element type: with a decimal comma the text is 2.5, and half to
    // even makes it the Long 2.
    a.arrayForWrite().set(0, Variant("2,5"));

    EXPECT_EQ(a.array().get(0), Variant(int32_t(2)));
    EXPECT_EQ(bytes.array().get(1), Variant(uint8_t(255)));
    // A byte array refuses what does not fit instead of keeping the low eight bits, which would
    // store 0.
    EXPECT_EQ(errorNumberOf([&] { bytes.arrayForWrite().set(0, Variant(int32_t(256))); }), vbErrOverflow);
}

TEST(ErrObject, KeepsAndRaisesThePendingError)
{
    // The pending error is kept between calls, so the test starts from a cleared one and does not
    // depend on what ran before.
    Err().clear();
    try {
        raiseError(vbErrDivByZero);
    } catch (const ComError &e) {
        Err().set(e);
    }

    ASSERT_TRUE(Err().isSet());
    EXPECT_EQ(Err().number, vbErrDivByZero);
    // Without arguments, raise throws the error being held, so this has to come before the clear.
    EXPECT_EQ(errorNumberOf([] { Err().raise(); }), vbErrDivByZero);
    Err().clear();
    EXPECT_FALSE(Err().isSet());
    // With arguments, raise needs no pending error. The number has its top bit set and is negative
    // as an int32_t; it must arrive unchanged.
    EXPECT_EQ(errorNumberOf([] { Err().raise(int32_t(0x80040E14), QStringLiteral("src"), QStringLiteral("desc")); }),
              int32_t(0x80040E14));
}
