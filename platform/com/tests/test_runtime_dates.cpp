/*
 * Checks the runtime's date functions: building dates, adding and counting intervals, reading
 * parts and names, parsing texts, the clock and the errors raised. Most tests are tables of a
 * label, a lambda and an expected result, and the lambda runs in the loop below its table, which
 * prints the label on a failure. Results that are dates go through expectSameDate, which allows
 * for rounding. Serials count days from 30/12/1899 with the time as the fraction, and many rows
 * sit below zero, where the day is negative but the time still runs forward.
 */
#include "ComTestSupport.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vb;
using namespace comtest;

namespace {

Variant dt(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return com::makeDate(y, m, d, h, n, s);
}

// Takes the raw day number, for moments where the sign matters. serial(-1.25) is day -1,
// 29/12/1899, at a quarter of a day, 06:00; read as a plain offset it would be 28/12/1899 18:00.
Variant serial(double s) { return com::Date{s}; }

using RuntimeDates = ItalianLocale;

// Dates compare to the second: serials of equal times may differ in the
// last bits after arithmetic.
void expectSameDate(const Variant &actual, const Variant &expected, const char *what)
{
    // This must come first, because the code below reads rawDate from both values on the word of
    // expected's kind alone. A fatal assertion leaves this helper but not its caller, so a table
    // goes on with its next row.
    ASSERT_EQ(actual.kind(), expected.kind()) << what;
    if (expected.kind() != Variant::Kind::Date) {
        EXPECT_EQ(actual, expected) << what;
        return;
    }
    EXPECT_EQ(com::formatIsoDate(actual.rawDate()), com::formatIsoDate(expected.rawDate())) << what;
    // Two serials can name one moment, such as -0.5 and 0.5, both noon of 30/12/1899, and this
    // check tells them apart. 1e-9 of a day is about 0.09 milliseconds, far more than the rounding
    // error of serials near 46000.
    EXPECT_NEAR(actual.rawDate().serial, expected.rawDate().serial, 1e-9) << what;
}

} // namespace

TEST_F(RuntimeDates, DateSerialNormalisesMonthsAndDaysAndWindowsYears)
{
    // The year is windowed before the month is carried: 99 becomes 1999, and month 13 then gives
    // January 2000. The window breaks between 29, read as 2029, and 30, read as 1930. Day 0 is the
    // day before the first, so day -1 of January is 30 December. TimeSerial carries too: 6 hours
    // and -15 minutes are 05:45, and 25 hours reach 01:00 of the next day.
    const CallCase cases[] = {
        {"a plain date", [] { return DateSerial(I(2026), I(1), I(31)); }, dt(2026, 1, 31)},
        {"month 14", [] { return DateSerial(I(2026), I(14), I(1)); }, dt(2027, 2, 1)},
        {"month 0", [] { return DateSerial(I(2026), I(0), I(1)); }, dt(2025, 12, 1)},
        {"month -1", [] { return DateSerial(I(2026), I(-1), I(1)); }, dt(2025, 11, 1)},
        {"day 0 is the month before's last", [] { return DateSerial(I(2026), I(3), I(0)); }, dt(2026, 2, 28)},
        {"day 0 in a leap year", [] { return DateSerial(I(2024), I(3), I(0)); }, dt(2024, 2, 29)},
        {"day 32", [] { return DateSerial(I(2026), I(1), I(32)); }, dt(2026, 2, 1)},
        {"day -1", [] { return DateSerial(I(2026), I(1), I(-1)); }, dt(2025, 12, 30)},
        {"year 26", [] { return DateSerial(I(26), I(1), I(1)); }, dt(2026, 1, 1)},
        {"year 29", [] { return DateSerial(I(29), I(1), I(1)); }, dt(2029, 1, 1)},
        {"year 30", [] { return DateSerial(I(30), I(1), I(1)); }, dt(1930, 1, 1)},
        {"year 99 month 13", [] { return DateSerial(I(99), I(13), I(1)); }, dt(2000, 1, 1)},
        {"year 100 is not windowed", [] { return DateSerial(I(100), I(1), I(1)); }, dt(100, 1, 1)},
        {"before the epoch", [] { return DateSerial(I(1899), I(12), I(29)); }, serial(-1)},
        {"TimeSerial", [] { return TimeSerial(I(10), I(30), I(0)); }, serial(0.4375)},
        {"TimeSerial negative minutes", [] { return TimeSerial(I(6), I(-15), I(0)); }, dt(1899, 12, 30, 5, 45)},
        {"TimeSerial of 90 minutes", [] { return TimeSerial(I(0), I(90), I(0)); }, dt(1899, 12, 30, 1, 30)},
        {"TimeSerial past midnight", [] { return TimeSerial(I(25), I(0), I(0)); }, dt(1899, 12, 31, 1, 0)},
    };
    for (const auto &c : cases) expectSameDate(c.call(), c.expected, c.what);
}

TEST_F(RuntimeDates, DateAddClampsToTheMonthEnd)
{
    // Month, quarter and year steps fall back to the last day of a month that is too short:
    // 30/11/2026 plus a quarter would be 30 February, so it gives 28/02/2027. The s row passes a
    // Long because 86401 does not fit an Integer. A step across the epoch cannot be added to the
    // serial directly: noon of 30/12/1899 less two days is noon of the 28th, -2.5, where 0.5 - 2
    // gives -1.5, noon of the 29th.
    const CallCase cases[] = {
        {"m: 31 Jan + 1", [] { return DateAdd(T("m"), I(1), dt(2026, 1, 31)); }, dt(2026, 2, 28)},
        {"m: leap year", [] { return DateAdd(T("m"), I(1), dt(2024, 1, 31)); }, dt(2024, 2, 29)},
        {"m: backwards", [] { return DateAdd(T("m"), I(-1), dt(2026, 3, 31)); }, dt(2026, 2, 28)},
        {"m: keeps the time", [] { return DateAdd(T("m"), I(1), dt(2026, 1, 31, 10, 30)); }, dt(2026, 2, 28, 10, 30)},
        {"m: across years", [] { return DateAdd(T("m"), I(13), dt(2026, 12, 15)); }, dt(2028, 1, 15)},
        {"yyyy: 29 Feb", [] { return DateAdd(T("yyyy"), I(1), dt(2024, 2, 29)); }, dt(2025, 2, 28)},
        {"q", [] { return DateAdd(T("q"), I(1), dt(2026, 11, 30)); }, dt(2027, 2, 28)},
        {"d", [] { return DateAdd(T("d"), I(1), dt(2026, 12, 31)); }, dt(2027, 1, 1)},
        {"y adds days", [] { return DateAdd(T("y"), I(2), dt(2026, 12, 31)); }, dt(2027, 1, 2)},
        {"w adds days", [] { return DateAdd(T("w"), I(1), dt(2026, 12, 17)); }, dt(2026, 12, 18)},
        {"ww adds weeks", [] { return DateAdd(T("ww"), I(2), dt(2026, 12, 17)); }, dt(2026, 12, 31)},
        {"h", [] { return DateAdd(T("h"), I(25), dt(2026, 12, 17)); }, dt(2026, 12, 18, 1, 0)},
        {"n backwards over midnight", [] { return DateAdd(T("n"), I(-1), dt(2026, 12, 17)); }, dt(2026, 12, 16, 23, 59)},
        {"s", [] { return DateAdd(T("s"), L(86401), dt(2026, 12, 17)); }, dt(2026, 12, 18, 0, 0, 1)},
        {"interval in capitals", [] { return DateAdd(T("M"), I(1), dt(2026, 1, 15)); }, dt(2026, 2, 15)},
        {"number rounded", [] { return DateAdd(T("d"), D(1.6), dt(2026, 12, 17)); }, dt(2026, 12, 19)},
        {"a text date", [] { return DateAdd(T("d"), I(1), T("17/12/2026")); }, dt(2026, 12, 18)},
        {"Null date", [] { return DateAdd(T("d"), I(1), Null()); }, Null()},
        // Before the epoch the time is a magnitude: -1.25 is 29/12/1899 06:00.
        {"d across the epoch", [] { return DateAdd(T("d"), I(1), serial(-1.25)); }, serial(0.25)},
        {"h before the epoch", [] { return DateAdd(T("h"), I(1), serial(-1.25)); }, dt(1899, 12, 29, 7, 0)},
        {"h back over the epoch", [] { return DateAdd(T("h"), I(-7), serial(0.25)); }, dt(1899, 12, 29, 23, 0)},
        {"m before the epoch", [] { return DateAdd(T("m"), I(-1), serial(-1.25)); }, dt(1899, 11, 29, 6, 0)},
        {"d from noon of the epoch", [] { return DateAdd(T("d"), I(-2), serial(0.5)); }, serial(-2.5)},
    };
    for (const auto &c : cases) expectSameDate(c.call(), c.expected, c.what);
}

// Most intervals count the boundaries crossed, not the time elapsed: two minutes over midnight are
// one day, and 23 hours 58 minutes inside a day are none. The w rows count whole spans of seven
// days instead, so 14 to 20 December gives 0 and 14 to 21 gives 1.
TEST_F(RuntimeDates, DateDiffCountsBoundaries)
{
    struct Case { const char *what; const char *interval; Variant a, b; int firstDay; int32_t out; };
    // The ww rows count the days that start a week, after a and up to and including b, so firstDay
    // decides them: Saturday 19 to Sunday 20 December 2026 is 1 with Sunday weeks and 0 with
    // Monday weeks. From -1.25 to 0.25 is 24 hours, 06:00 on the 29th to 06:00 on the 30th, though
    // the serials differ by 1.5.
    const Case cases[] = {
        {"yyyy: 31 Dec to 1 Jan", "yyyy", dt(2025, 12, 31), dt(2026, 1, 1), 1, 1},
        {"yyyy: a whole year inside", "yyyy", dt(2026, 1, 1), dt(2026, 12, 31), 1, 0},
        {"q", "q", dt(2026, 3, 31), dt(2026, 4, 1), 1, 1},
        {"m", "m", dt(2026, 1, 31), dt(2026, 2, 1), 1, 1},
        {"m backwards", "m", dt(2026, 3, 1), dt(2025, 12, 31), 1, -3},
        {"d counts midnights", "d", dt(2026, 12, 17, 23, 59), dt(2026, 12, 18, 0, 1), 1, 1},
        {"d within a day", "d", dt(2026, 12, 17, 0, 1), dt(2026, 12, 17, 23, 59), 1, 0},
        {"y as d", "y", dt(2026, 1, 1), dt(2026, 12, 31), 1, 364},
        {"h counts hour boundaries", "h", dt(2026, 12, 17, 10, 59), dt(2026, 12, 17, 11, 1), 1, 1},
        {"h within an hour", "h", dt(2026, 12, 17, 10, 0), dt(2026, 12, 17, 10, 59, 59), 1, 0},
        {"n", "n", dt(2026, 12, 17, 10, 0, 59), dt(2026, 12, 17, 10, 1, 0), 1, 1},
        {"s", "s", dt(2026, 12, 17), dt(2026, 12, 18), 1, 86400},
        {"w: whole weeks", "w", dt(2026, 12, 14), dt(2026, 12, 21), 1, 1},
        {"w: six days", "w", dt(2026, 12, 14), dt(2026, 12, 20), 1, 0},
        {"w: from a Thursday", "w", dt(2026, 12, 17), dt(2026, 12, 31), 1, 2},
        {"w backwards", "w", dt(2026, 12, 31), dt(2026, 12, 17), 1, -2},
        {"ww: Saturday to Sunday", "ww", dt(2026, 12, 19), dt(2026, 12, 20), vbSunday, 1},
        {"ww: date1's Sunday is not counted", "ww", dt(2026, 12, 20), dt(2026, 12, 26), vbSunday, 0},
        {"ww: date2's Sunday is counted", "ww", dt(2026, 12, 20), dt(2026, 12, 27), vbSunday, 1},
        {"ww: Monday weeks", "ww", dt(2026, 12, 19), dt(2026, 12, 20), vbMonday, 0},
        {"ww: Sunday to Monday", "ww", dt(2026, 12, 20), dt(2026, 12, 21), vbMonday, 1},
        {"h across the epoch", "h", serial(-1.25), serial(0.25), 1, 24},
        {"d across the epoch", "d", serial(-1.75), serial(0.25), 1, 1},
        {"-0.5 and 0.5 are the same moment", "s", serial(-0.5), serial(0.5), 1, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateDiff(T(c.interval), c.a, c.b, I(int16_t(c.firstDay))), L(c.out)) << c.what;
    }
    // Null passes through here, unlike a Null amount in DateAdd, which the error table at the end
    // expects to raise.
    EXPECT_EQ(DateDiff(T("d"), Null(), dt(2026, 1, 1)), Null());
}

TEST_F(RuntimeDates, DatePartAndTheWeekRules)
{
    struct Case { const char *what; const char *interval; Variant d; int firstDay, firstWeek; int16_t out; };
    // Under the 1 January rule, 2026 starts on a Thursday, so week 1 ends on Saturday the 3rd; 17
    // December lies in the 50th week counted from 4 January, hence 51. The year 2000 started on a
    // Saturday, which leaves week 1 a single day and lets 31 December reach 54. Under the four-day
    // rule the week from Monday 29/12/2025 holds 1 to 4 January and is already week 1, while 1
    // January 2021, a Friday, has three days in its week and stays in week 53.
    const Case cases[] = {
        {"q", "q", dt(2026, 12, 17), vbSunday, vbFirstJan1, 4},
        {"y in a leap year", "y", dt(2024, 12, 31), vbSunday, vbFirstJan1, 366},
        {"w from Sunday: a Thursday", "w", dt(2026, 12, 17), vbSunday, vbFirstJan1, 5},
        {"w from Monday", "w", dt(2026, 12, 17), vbMonday, vbFirstJan1, 4},
        {"ww: 1 Jan is week 1", "ww", dt(2026, 1, 1), vbSunday, vbFirstJan1, 1},
        {"ww: Saturday still week 1", "ww", dt(2026, 1, 3), vbSunday, vbFirstJan1, 1},
        {"ww: the next Sunday is week 2", "ww", dt(2026, 1, 4), vbSunday, vbFirstJan1, 2},
        {"ww: 17 Dec 2026", "ww", dt(2026, 12, 17), vbSunday, vbFirstJan1, 51},
        {"ww: the year's last week can be 54", "ww", dt(2000, 12, 31), vbSunday, vbFirstJan1, 54},
        {"four days: December in next year's week 1", "ww", dt(2025, 12, 29), vbMonday, vbFirstFourDays, 1},
        {"four days: 1 Jan in last year's week 53", "ww", dt(2021, 1, 1), vbMonday, vbFirstFourDays, 53},
        {"four days: a year of 53 weeks", "ww", dt(2026, 12, 31), vbMonday, vbFirstFourDays, 53},
        {"four days: Sunday before week 1", "ww", dt(2027, 1, 3), vbMonday, vbFirstFourDays, 53},
        {"four days: first Monday", "ww", dt(2027, 1, 4), vbMonday, vbFirstFourDays, 1},
        {"full week: 1 Jan in last year's last week", "ww", dt(2026, 1, 1), vbSunday, vbFirstFullWeek, 52},
        {"full week: first full week", "ww", dt(2026, 1, 4), vbSunday, vbFirstFullWeek, 1},
        {"system rules of the Italian locale", "ww", dt(2025, 12, 29), vbUseSystemDayOfWeek, vbUseSystem, 1},
        {"d before the epoch", "d", serial(-1.25), vbSunday, vbFirstJan1, 29},
        {"h before the epoch", "h", serial(-1.25), vbSunday, vbFirstJan1, 6},
        {"n", "n", dt(2026, 12, 17, 7, 5, 9), vbSunday, vbFirstJan1, 5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DatePart(T(c.interval), c.d, I(int16_t(c.firstDay)), I(int16_t(c.firstWeek))), I(c.out)) << c.what;
    }
    // 4 January 2026 is a Sunday and so opens week 2; with weeks from Monday it would still close
    // week 1.
    EXPECT_EQ(DatePart(T("ww"), dt(2026, 1, 4)), I(2));  // defaults: Sunday, week of 1 Jan
    EXPECT_EQ(DatePart(T("m"), Null()), Null());
}

TEST_F(RuntimeDates, FieldsWeekdaysAndNames)
{
    const Variant d = dt(2026, 12, 17, 7, 5, 9);  // a Thursday

    EXPECT_EQ(Year(d), I(2026));
    EXPECT_EQ(Month(d), I(12));
    EXPECT_EQ(Day(d), I(17));
    EXPECT_EQ(Hour(d), I(7));
    EXPECT_EQ(Minute(d), I(5));
    EXPECT_EQ(Second(d), I(9));
    EXPECT_EQ(Year(T("17/12/2026")), I(2026));
    // The whole part gives the day and the size of the fraction gives the time, so -1.25 is hour 6
    // of the 29th. Rounding the serial down first would give 18:00 of the 28th.
    EXPECT_EQ(Hour(serial(-1.25)), I(6));
    EXPECT_EQ(Day(serial(-1.25)), I(29));
    EXPECT_EQ(Year(Null()), Null());
    EXPECT_EQ(Weekday(d), I(5));
    EXPECT_EQ(Weekday(d, I(vbMonday)), I(4));
    EXPECT_EQ(Weekday(d, I(vbUseSystemDayOfWeek)), I(4));  // the Italian week starts on Monday
    EXPECT_EQ(Weekday(serial(0)), I(7));                    // the epoch was a Saturday
    EXPECT_EQ(Weekday(serial(-1.25)), I(6));
    EXPECT_EQ(Weekday(Null()), Null());
    EXPECT_EQ(WeekdayName(I(1)), T("domenica"));
    // The number counts from the first day given, so 1 is Monday here, while the call above
    // without that argument takes 1 as Sunday.
    EXPECT_EQ(WeekdayName(I(1), Variant(true), I(vbMonday)), T("lun"));
    EXPECT_EQ(MonthName(I(12)), T("dicembre"));
    EXPECT_EQ(MonthName(I(12), Variant(true)), T("dic"));
}

// This test needs a suite name of its own, because googletest does not let TEST and TEST_F share a
// suite.
TEST(RuntimeDatesEnglish, NamesFollowTheLocale)
{
    // The object has to be named: an unnamed temporary would be destroyed at the end of this
    // statement, before the expectations run.
    com::ScopedUserLocale english(kEnglish);

    EXPECT_EQ(WeekdayName(I(5)), T("Thursday"));
    EXPECT_EQ(MonthName(I(12)), T("December"));
    EXPECT_EQ(Weekday(dt(2026, 12, 17), I(vbUseSystemDayOfWeek)), I(5));  // weeks start on Sunday
}

TEST_F(RuntimeDates, DateValueTimeValueAndIsDate)
{
    // DateValue keeps the whole day and TimeValue the fraction, as a positive value. 10:30 is 10.5
    // / 24 = 0.4375, and -1.25 splits into -1 and 0.25, not into -2 and 0.75 as rounding down
    // would have it.
    expectSameDate(DateValue(T("17/12/2026 10:30")), dt(2026, 12, 17), "DateValue");
    expectSameDate(TimeValue(T("17/12/2026 10:30")), serial(0.4375), "TimeValue");
    expectSameDate(DateValue(serial(-1.25)), serial(-1), "DateValue before the epoch");
    expectSameDate(TimeValue(serial(-1.25)), serial(0.25), "TimeValue before the epoch");
    EXPECT_EQ(DateValue(Null()), Null());
    EXPECT_EQ(TimeValue(Null()), Null());

    EXPECT_TRUE(IsDate(T("17/12/2026")));
    EXPECT_TRUE(IsDate(T("10:30")));
    EXPECT_TRUE(IsDate(dt(2026, 12, 17)));
    EXPECT_FALSE(IsDate(T("31/02/2026")));
    // A plain number is refused even though 45000 would serve as a serial, and Null gives False
    // here instead of passing through as it does in DateValue.
    EXPECT_FALSE(IsDate(L(45000)));
    EXPECT_FALSE(IsDate(Null()));
}

TEST_F(RuntimeDates, TheClock)
{
    // The four readings happen one after another, so nothing below compares now with time or
    // timer.
    const Variant now = Now();
    const Variant today = Date();
    const Variant time = Time();
    const double timer = Timer();

    ASSERT_EQ(now.kind(), Variant::Kind::Date);
    EXPECT_EQ(today.rawDate().serial, std::floor(today.rawDate().serial));
    // Since now is read first, a midnight in between makes today the larger one, for example 46373
    // against 46374.
    EXPECT_LE(std::fabs(std::floor(now.rawDate().serial) - today.rawDate().serial), 1.0);  // midnight may pass
    EXPECT_GE(time.rawDate().serial, 0.0);
    EXPECT_LT(time.rawDate().serial, 1.0);
    EXPECT_GE(timer, 0.0);
    EXPECT_LT(timer, 86400.0);
}

TEST_F(RuntimeDates, BadArgumentsRaiseTheLanguageErrors)
{
    // Arguments are converted before they are judged: 40000 does not fit an Integer and overflows,
    // while 10000 fits and then fails as a year past 9999. From year 100 to 9999 there are about
    // 3.1e11 seconds, far above a Long's 2147483647. The DateAdd row at 1/1/100 steps off the
    // earliest date accepted.
    const ErrorCase cases[] = {
        {"DateSerial past 9999", [] { DateSerial(I(10000), I(1), I(1)); }, com::vbErrInvalidCall},
        {"DateSerial argument beyond Integer", [] { DateSerial(L(40000), I(1), I(1)); }, com::vbErrOverflow},
        {"DateSerial of Null", [] { DateSerial(Null(), I(1), I(1)); }, com::vbErrInvalidNull},
        {"unknown interval", [] { DateAdd(T("x"), I(1), dt(2026, 1, 1)); }, com::vbErrInvalidCall},
        {"DateAdd past 9999", [] { DateAdd(T("yyyy"), I(10000), dt(2026, 1, 1)); }, com::vbErrInvalidCall},
        {"DateAdd before year 100", [] { DateAdd(T("d"), I(-1), dt(100, 1, 1)); }, com::vbErrInvalidCall},
        {"DateAdd of a Null number", [] { DateAdd(T("d"), Null(), dt(2026, 1, 1)); }, com::vbErrInvalidNull},
        {"DateAdd of no date", [] { DateAdd(T("d"), I(1), T("abc")); }, com::vbErrTypeMismatch},
        {"DateDiff beyond a Long", [] { DateDiff(T("s"), dt(100, 1, 1), dt(9999, 12, 31)); }, com::vbErrOverflow},
        {"DateDiff bad first day", [] { DateDiff(T("ww"), dt(2026, 1, 1), dt(2026, 2, 1), I(8)); }, com::vbErrInvalidCall},
        {"DatePart bad first week", [] { DatePart(T("ww"), dt(2026, 1, 1), I(1), I(4)); }, com::vbErrInvalidCall},
        {"Weekday bad first day", [] { Weekday(dt(2026, 1, 1), I(-1)); }, com::vbErrInvalidCall},
        {"WeekdayName(0)", [] { WeekdayName(I(0)); }, com::vbErrInvalidCall},
        {"MonthName(13)", [] { MonthName(I(13)); }, com::vbErrInvalidCall},
        {"DateValue of no date", [] { DateValue(T("abc")); }, com::vbErrTypeMismatch},
        {"Year of no date", [] { Year(T("abc")); }, com::vbErrTypeMismatch},
    };
    for (const auto &c : cases) EXPECT_EQ(errorNumberOf(c.call), c.number) << c.what;
}
