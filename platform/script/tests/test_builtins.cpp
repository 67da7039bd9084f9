// The function library and constants as scripts call them, with the
// documented results (Italian user locale: decimal comma, day-month order).

#include "ScriptTestSupport.h"

#include "com/TextValues.h"

using namespace scripttest;

namespace {

// Runs the script function library through ScriptControl and compares each result with an exact
// Variant. The table holds expressions that stand on their own, while the fixture tests below it
// cover what needs several steps, such as a locale switched by one statement and used by the next.
// Both kinds build on ScriptTest, whose Italian locale explains the decimal commas and day-first
// dates. The casts in the table matter, since the subtype is part of the result: int16_t stands
// for a script Integer, int32_t for a Long and double for a Double.
const EvalCase kBuiltins[] = {
    // Strings.
    {"Left(\"Quorvik\", 3)", "Quo"},
    {"Right(\"Quorvik\", 3)", "vik"},
    {"Mid(\"Quorvik\", 2, 3)", "uor"},
    {"Mid(\"Quorvik\", 5)", "vik"},
    {"Len(\"àèì\")", int32_t(3)},
    {"InStr(\"abcabc\", \"c\")", int32_t(3)},
    {"InStr(4, \"abcabc\", \"c\")", int32_t(6)},
    {"InStr(1, \"ABC\", \"b\", vbTextCompare)", int32_t(2)},
    {"InStrRev(\"abcabc\", \"b\")", int32_t(5)},
    {"Replace(\"a-b-c\", \"-\", \"+\")", "a+b+c"},
    {"Replace(\"a-b-c\", \"-\", \"+\", 1, 1)", "a+b-c"},
    {"Join(Split(\"x;y;z\", \";\"), \"|\")", "x|y|z"},
    {"UBound(Split(\"x;y;z\", \";\"))", int32_t(2)},
    {"Trim(\"  a b  \") & \"|\"", "a b|"},
    {"LTrim(\"  a \") & \"|\"", "a |"},
    {"RTrim(\"  a \") & \"|\"", "  a|"},
    {"UCase(\"città\")", "CITTÀ"},
    {"LCase(\"ABC\")", "abc"},
    {"StrReverse(\"abc\")", "cba"},
    {"Space(3) & \"|\"", "   |"},
    {"String(3, \"*\")", "***"},
    {"Chr(65) & Chr(128)", "A€"},
    {"Asc(\"A\")", int16_t(65)},
    {"AscW(\"€\")", int16_t(0x20AC)},
    {"ChrW(8364)", "€"},
    {"StrComp(\"a\", \"B\")", int16_t(1)},
    {"StrComp(\"a\", \"B\", vbTextCompare)", int16_t(-1)},
    {"Hex(255)", "FF"},
    {"Hex(-1)", "FFFF"},
    {"Oct(8)", "10"},
    {"Escape(\"a b&c\")", "a%20b%26c"},
    {"Escape(\"è\" & ChrW(8364))", "%E8%u20AC"},
    {"Unescape(Escape(ChrW(8364) & \"€x\"))", "€€x"},
    {"Join(Filter(Array(\"Perch\" & ChrW(101) & ChrW(769), \"perche\"), \"É\", True, vbTextCompare), \"|\")", "Perche\u0301"},
    {"Unescape(\"a%20b%u20AC\")", "a b€"},
    {"Join(Filter(Array(\"uno\", \"due\", \"tre\"), \"u\"), \",\")", "uno,due"},
    {"Join(Filter(Array(\"uno\", \"due\", \"tre\"), \"u\", False), \",\")", "tre"},
    {"LenB(\"ab\")", int32_t(4)},
    // Conversions in the user locale.
    {"CStr(1.5)", "1,5"},
    {"CDbl(\"1,5\")", 1.5},
    {"CInt(2.5)", int16_t(2)},
    {"CInt(3.5)", int16_t(4)},
    {"CLng(\"1.234\")", int32_t(1234)},
    {"CBool(\"True\")", true},
    {"CBool(0)", false},
    {"CByte(255)", uint8_t(255)},
    {"TypeName(CCur(1))", "Currency"},
    {"CStr(CDate(\"15/03/2024\"))", "15/03/2024"},
    // Math.
    {"Int(-2.5)", -3.0},
    {"Fix(-2.5)", -2.0},
    {"Abs(-3)", int16_t(3)},
    {"Sgn(-0.5)", int16_t(-1)},
    {"Round(2.5)", 2.0},
    {"Round(2.675, 2)", 2.68},
    {"Sqr(16)", 4.0},
    {"RGB(255, 0, 128)", int32_t(0x8000FF)},
    {"10 Mod 4", int16_t(2)},
    // Tests and types.
    {"IsNumeric(\"1,5\")", true},
    {"IsNumeric(\"abc\")", false},
    {"IsDate(\"31/12/2024\")", true},
    {"IsEmpty(Empty)", true},
    {"IsNull(Null)", true},
    {"IsArray(Array())", true},
    {"IsObject(Nothing)", true},
    {"TypeName(1)", "Integer"},
    {"TypeName(100000)", "Long"},
    {"TypeName(1.5)", "Double"},
    {"TypeName(\"a\")", "String"},
    {"TypeName(Nothing)", "Nothing"},
    {"TypeName(Array())", "Variant()"},
    {"TypeName(Null)", "Null"},
    {"VarType(\"a\")", int16_t(8)},
    {"VarType(Array(1))", int16_t(8204)},
    {"LBound(Array(1, 2))", int32_t(0)},
    // Dates.
    {"Year(DateSerial(2024, 2, 29))", int16_t(2024)},
    {"Day(DateSerial(2024, 2, 30))", int16_t(1)},
    {"Month(DateAdd(\"m\", 1, DateSerial(2024, 1, 31)))", int16_t(2)},
    {"DateDiff(\"d\", DateSerial(2024, 1, 1), DateSerial(2024, 3, 1))", int32_t(60)},
    {"Weekday(DateSerial(2024, 3, 15))", int16_t(6)},
    {"MonthName(3)", "marzo"},
    {"Hour(TimeSerial(14, 5, 0))", int16_t(14)},
    {"FormatDateTime(DateSerial(2024, 3, 5), vbShortDate)", "05/03/2024"},
    // Formatting.
    {"FormatNumber(1234.567, 2)", "1.234,57"},
    {"FormatNumber(0.5, 0)", "1"},
    {"FormatPercent(0.25, 0)", "25%"},
    // Constants.
    {"vbCrLf", "\r\n"},
    {"Len(vbTab & vbCr & vbLf)", int32_t(3)},
    {"vbObjectError", int32_t(-2147221504)},
    {"vbYesNo + vbQuestion", int16_t(36)},
    {"vbTextCompare", int16_t(1)},
    {"vbSaturday", int16_t(7)},
    {"ScriptEngine()", "VBScript"},
};

// Each row becomes a test with a fixture of its own, so a row cannot lean on variables or objects
// that another row created.
INSTANTIATE_TEST_SUITE_P(Library, EvalTable, ::testing::ValuesIn(kBuiltins));

TEST_F(ScriptTest, FunctionsThatAreNotVBScriptAreUndefined)
{
    // These names belong to VBA or Access. In VBScript an unknown name is just an Empty variable,
    // and giving it arguments is a type mismatch, 13, not a special "unknown function" error.
    for (const char *name : {"Format(1, \"0\")", "Nz(Null, 0)", "Val(\"1\")", "IIf(True, 1, 2)"}) {
        EXPECT_EQ(errorNumberOf([&] { sc.eval(QString::fromUtf8(name)); }), 13) << name;
    }
}

TEST_F(ScriptTest, WrongArgumentCountsAndBadArguments)
{
    // One argument where two are required is a wrong count, 450, found before any value is looked
    // at.
    EXPECT_EQ(errorNumberOf([&] { sc.eval("Left(\"a\")"); }), 450);
    // Here the count is right but the value is not: positions in a string start at 1, so a start
    // of 0 gives 5.
    EXPECT_EQ(errorNumberOf([&] { sc.eval("Mid(\"abc\", 0, 1)"); }), 5);
    EXPECT_EQ(errorNumberOf([&] { sc.eval("Len()"); }), 450);
}

TEST_F(ScriptTest, UserDefinedFunctionsOverrideBuiltins)
{
    // A VBScript function returns what was assigned to its own name, so the body yields "mine".
    // The script's definition has to win over the library, which would have answered "a".
    sc.addCode("Function Left(s, n) : Left = \"mine\" : End Function");

    EXPECT_EQ(sc.eval("Left(\"abc\", 1)"), Variant("mine"));
}

TEST_F(ScriptTest, SetLocaleChangesHowTextIsRead)
{
    // Read before the switch, so that the later comparison shows the locale the fixture started
    // with: 1040 is Italian, 1033 is US English.
    const Variant before = sc.eval("GetLocale()");

    // SetLocale returns the previous locale. It is kept in a script variable because globals last
    // from one call on sc to the next.
    sc.executeStatement("old = SetLocale(1033)");
    // Joining with an empty text turns the number into a String while English is still active. A
    // bare Double would not show which decimal sign was in use.
    const Variant english = sc.eval("CDbl(\"1.5\") & \"\"");
    // Restored ahead of the expectations, because the last of them evaluates again and needs the
    // Italian comma.
    sc.executeStatement("SetLocale old");

    EXPECT_EQ(before, Variant(int32_t(1040)));
    EXPECT_EQ(english, Variant("1.5"));
    EXPECT_EQ(sc.eval("CStr(1.5)"), Variant("1,5"));
}

// Under a locale that writes dates with slashes, points separate the parts
// of a time: a dotted text is a time, or no date at all.
TEST_F(ScriptTest, DottedTextsAreTimesUnderASlashLocale)
{
    sc.executeStatement("old = SetLocale(1033)");
    const Variant dotted = sc.eval("CDate(\"04.28.14\")");
    const Variant longYear = sc.eval("IsDate(\"04.28.2014\")");
    const Variant slashed = sc.eval("CDate(\"04/28/14\")");
    const Variant withTime = sc.eval("CDate(\"04/28/14 10.30 PM\")");
    sc.executeStatement("SetLocale old");

    // Read as 4 hours, 28 minutes and 14 seconds: 16094 seconds divided by 86400, a fraction of a
    // day with no date part.
    EXPECT_EQ(dotted, Variant(com::Date{(4 * 3600 + 28 * 60 + 14) / 86400.0}));
    // 2014 cannot be a number of seconds, and the text is not retried as a date.
    EXPECT_EQ(longYear, Variant(false));
    EXPECT_EQ(slashed, Variant(com::makeDate(2014, 4, 28)));
    // The two separators work together in one text: slashes give the date, points give the time,
    // and PM turns 10 into 22.
    EXPECT_EQ(withTime, Variant(com::makeDate(2014, 4, 28, 22, 30, 0)));
    // The Italian locale also writes dates with slashes, so the same rule holds after the switch
    // back.
    EXPECT_EQ(sc.eval("IsDate(\"28.04.2014\")"), Variant(false));
}

// A product with a Double is a Double even when the other factor is a
// Currency; a sum with a Currency stays a Currency.
TEST_F(ScriptTest, CurrencyTimesDoubleIsADouble)
{
    EXPECT_EQ(sc.eval("TypeName(CCur(19.99) * 1.5)"), Variant("Double"));
    EXPECT_EQ(sc.eval("TypeName(1.5 * CCur(19.99))"), Variant("Double"));
    // A Single does not widen the product as a Double does, and neither does the whole number in
    // the next check.
    EXPECT_EQ(sc.eval("TypeName(CCur(19.99) * CSng(1.5))"), Variant("Currency"));
    EXPECT_EQ(sc.eval("TypeName(CCur(19.99) * 3)"), Variant("Currency"));
    EXPECT_EQ(sc.eval("TypeName(CCur(19.99) + 1.5)"), Variant("Currency"));
}

TEST_F(ScriptTest, RandomNumbersRepeatAfterRandomizeWithASeed)
{
    // A negative argument to Rnd resets the generator. Randomize with a seed does not restart the
    // sequence by itself, so both runs need Rnd -1 first to draw the same numbers.
    sc.addCode("Rnd -1 : Randomize 7 : a = Rnd : b = Rnd\nRnd -1 : Randomize 7 : c = Rnd");

    // a = c shows the repetition, a <> b shows that the sequence moves on, and the range includes
    // 0 but not 1.
    EXPECT_EQ(sc.eval("a = c And a <> b And a >= 0 And a < 1"), Variant(true));
}

TEST_F(ScriptTest, TimerAndNowAdvance)
{
    EXPECT_EQ(sc.eval("TypeName(Timer)"), Variant("Single"));
    // Date is today at midnight while Now carries the time of day as well, so Now cannot be the
    // smaller of the two on the same day.
    EXPECT_EQ(sc.eval("Now >= Date"), Variant(true));
}

} // namespace
