// The language itself: operator precedence and typing, statements,
// procedures and classes, run through real scripts.

#include "ScriptTestSupport.h"

#include "com/Operators.h"

using namespace scripttest;

namespace {

// VBScript's precedence: ^, unary -, * /, \, Mod, + -, &, comparisons, Not,
// And, Or, Xor, Eqv, Imp; and the result types of the operators.
const EvalCase kPrecedence[] = {
    {"2 + 3 * 4", int16_t(14)},
    {"(2 + 3) * 4", int16_t(20)},
    {"-2 ^ 2", -4.0},
    {"2 ^ -1", 0.5},
    {"2 ^ 3 ^ 2", 64.0},
    {"10 \\ 3 * 2", int16_t(1)},
    {"10 Mod 3 * 2", int16_t(4)},
    {"7 \\ 2 Mod 3", int16_t(0)},
    {"10 - 2 - 3", int16_t(5)},
    {"2 * -3", int16_t(-6)},
    {"-3 Mod 2", int16_t(-1)},
    {"1 + 2 & 3 + 4", "37"},
    {"\"a\" & 1 = \"a1\"", true},
    {"Not 1 = 2", true},
    {"Not 3", int16_t(-4)},
    {"True And False Or True", true},
    {"True Or False And False", true},
    {"True Xor True Or True", false},
    {"False Imp False Eqv False", true},
    {"1 = 1 = True", true},
    {"5 > 3 And 2 > 1", true},
    {"&HFF", int16_t(255)},
    {"&HFFFF", int16_t(-1)},
    {"&H10000", int32_t(65536)},
    {"&HFFFF&", int32_t(65535)},
    {"&O17", int16_t(15)},
    {"32767 + 1", int32_t(32768)},
    {"2147483647 + 1", 2147483648.0},
    {"5 / 2", 2.5},
    {"\"3\" + 4", 7.0},
    {"\"3\" & 4", "34"},
    {"\"3\" + \"4\"", "34"},
    {"Null & \"a\"", "a"},
    {"1.5E3", 1500.0},
    {".5 + 1", 1.5},
    {"\"a\"\"b\"", "a\"b"},
    {"12 Mod 5 + 1", int16_t(3)},
    {"Len(\"abc\") * 2", int32_t(6)},
    {"3 > 2 > 1", false},
    {"\"b\" > \"a\"", true},
    {"\"B\" < \"a\"", true},
};

TEST_P(EvalTable, EvaluatesAsDocumented)
{
    const EvalCase &c = GetParam();

    const Variant v = sc.eval(QString::fromUtf8(c.expr));

    // The expected side is built from a typed C++ value, so a new row should spell out the width
    // it means, as in int16_t(14) for an Integer or int32_t(32768) for a Long. The expression is
    // printed on failure because the test's own name shows only an index.
    EXPECT_EQ(v, c.expected) << c.expr;
}

// With no name generator, GoogleTest numbers the cases by their position in the table, so a row
// put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Operators, EvalTable, ::testing::ValuesIn(kPrecedence));

// Operators on two variables take the engine's fast routines where the kinds
// allow; every pair of kinds must still give what the platform's general
// rules give, value, type and error alike.
TEST_F(ScriptTest, OperatorsOnVariablesFollowTheGeneralRulesForEveryPairOfKinds)
{
    using Op = std::function<Variant(const Variant &, const Variant &)>;
    // Turns a test on the sign of a comparison into an operator on two variants. It relies on
    // CmpResult converting to a negative number, zero or a positive number for less, equal and
    // greater: for 2.5 < 7 the result is negative, so c < 0 yields True.
    auto cmp = [](auto pred) {
        return Op([pred](const Variant &a, const Variant &b) {
            const com::CmpResult r = com::detail::compare(a, b, com::CompareMethod::Binary);
            // Null has to be sorted out before the cast, because the predicates know only an
            // ordering and would read its number as one. A comparison with Null then yields Null
            // rather than False.
            return r == com::CmpResult::Null ? Variant::null() : Variant(pred(int(r)));
        });
    };
    // Pairs each operator's spelling in script with the platform function that sets the expected
    // result. The position in this array becomes the number in the script function's name, so both
    // loops below must run over the same array.
    const std::pair<const char *, Op> ops[] = {
        {"+", com::detail::opAdd}, {"-", com::detail::opSub}, {"*", com::detail::opMul},
        {"/", com::opDiv}, {"\\", com::opIntDiv}, {"Mod", com::opMod},
        {"=", cmp([](int c) { return c == 0; })}, {"<>", cmp([](int c) { return c != 0; })},
        {"<", cmp([](int c) { return c < 0; })}, {">", cmp([](int c) { return c > 0; })},
        {"<=", cmp([](int c) { return c <= 0; })}, {">=", cmp([](int c) { return c >= 0; })},
        {"&", [](const Variant &a, const Variant &b) { return com::opConcat(a, b); }},
    };
    // Each kind is here for the edges it brings: -32768 and 2147483647 leave their range with one
    // more step, -1e308 overflows when multiplied, zero is a failing divisor, and "abc" is a text
    // that is no number where "5" is one. Every value meets every other and itself on both sides,
    // so a value added here adds a whole row and column for each operator.
    const Variant values[] = {
        int16_t(7), int16_t(-32768), int16_t(0), int32_t(100000), int32_t(2147483647), 2.5, -1e308,
        com::Currency::fromDouble(1.25), com::Currency{INT64_MAX}, true, uint8_t(200), Variant(), Variant::null(),
        QStringLiteral("5"), QStringLiteral("abc"), com::Date{45000.5}, 1.5f,
    };
    QString code;
    for (size_t i = 0; i < std::size(ops); ++i)
        code += QStringLiteral("Function Op%1(a, b) : Op%1 = a %2 b : End Function\n").arg(i).arg(QLatin1String(ops[i].first));
    sc.addCode(code);

    for (size_t i = 0; i < std::size(ops); ++i) {
        for (const Variant &a : values) {
            for (const Variant &b : values) {
                Variant expected;
                // The general rule may itself fail, for instance on a zero divisor. Its error
                // number is then the expected outcome, and expected stays Empty.
                const int expectedError = errorNumberOf([&] { expected = ops[i].second(a, b); });
                // Built anew for each pair, so nothing that a call does to its arguments can reach
                // the next pair.
                std::vector<Variant> args = {a, b};
                Variant got;

                const int error = errorNumberOf([&] { got = sc.run(QStringLiteral("Op%1").arg(i), args); });

                // The label gives the kinds and not the values: "+ Integer Integer" stands for
                // nine pairs, since three of the values are Integers.
                const std::string what = std::string(ops[i].first) + " " + a.typeName().toStdString() + " "
                    + b.typeName().toStdString();
                EXPECT_EQ(error, expectedError) << what;
                // Values are compared only when both sides succeeded. If just one failed, the
                // check on the error numbers has already reported it, and a second message about
                // an unset result would add nothing.
                if (!expectedError && !error) {
                    EXPECT_EQ(got, expected) << what;
                }
            }
        }
    }
}

// An If comparing two variables takes the engine's routine for numbers where
// both hold one; every pair of kinds must still choose the branch that the
// general rules choose (Null and False: Else), or fail as they fail, and a
// nested arithmetic operand must not change that.
TEST_F(ScriptTest, AnIfComparingVariablesTakesTheBranchOfTheGeneralRulesForEveryPairOfKinds)
{
    // These predicates see only the sign of a comparison. Null never reaches them, as the expected
    // branch is worked out with a check for it first.
    const std::pair<const char *, std::function<bool(int)>> ops[] = {
        {"=", [](int c) { return c == 0; }}, {"<>", [](int c) { return c != 0; }}, {"<", [](int c) { return c < 0; }},
        {">", [](int c) { return c > 0; }},  {"<=", [](int c) { return c <= 0; }}, {">=", [](int c) { return c >= 0; }},
    };
    // Seven appears as Integer, Long, Double, Currency and text, so that equality is tried across
    // kinds and not only within one. The other values bring the extremes, Empty, Null and a text
    // that is no number.
    const Variant values[] = {
        int16_t(7), int16_t(-32768), int32_t(7), int32_t(2147483647), 7.0, 2.5, -1e308, com::Currency::fromDouble(7),
        true, uint8_t(200), Variant(), Variant::null(), QStringLiteral("7"), QStringLiteral("abc"),
    };
    QString code;
    for (size_t i = 0; i < std::size(ops); ++i) {
        const QLatin1String op(ops[i].first);
        // The line break before End Function is needed: it ends the one-line If, whose Else part
        // would otherwise run on over the colon. The function returns 1 for the Then branch and 0
        // for Else, so the branch taken can be read from the result.
        code += QStringLiteral("Function If%1(a, b) : If a %2 b Then If%1 = 1 Else If%1 = 0\nEnd Function\n").arg(i).arg(op);
        // a - 0 and b * 1 keep the value of every number kind the routine takes.
        code += QStringLiteral("Function Nested%1(a, b) : If (a - 0) %2 b * 1 Then Nested%1 = 1 Else Nested%1 = 0\nEnd Function\n")
                    .arg(i)
                    .arg(op);
    }
    sc.addCode(code);

    for (size_t i = 0; i < std::size(ops); ++i) {
        for (const Variant &a : values) {
            for (const Variant &b : values) {
                std::vector<Variant> args = {a, b};
                Variant expected;
                // The comparison runs inside the lambda so that its failure becomes an error
                // number to match, just as the script's does.
                const int expectedError = errorNumberOf([&] {
                    const com::CmpResult r = com::detail::compare(a, b, com::CompareMethod::Binary);
                    // An If has no third way, so Null counts as not true and gives 0: for a = Null
                    // and b = 7 the script must take Else. The result is an int16_t because the
                    // literals 1 and 0 in the script are Integers.
                    expected = int16_t(r != com::CmpResult::Null && ops[i].second(int(r)) ? 1 : 0);
                });
                const std::string what = std::string(ops[i].first) + " " + a.typeName().toStdString() + " "
                    + b.typeName().toStdString();
                Variant got;

                const int error = errorNumberOf([&] { got = sc.run(QStringLiteral("If%1").arg(i), args); });

                EXPECT_EQ(error, expectedError) << what;
                if (!expectedError && !error) {
                    EXPECT_EQ(got, expected) << what;
                }

                // Arithmetic on the operands fails for texts and objects in
                // its own way; where it gives the same numbers, the branch is
                // the same.
                const bool numbers = a.kind() >= Variant::Kind::Integer && a.kind() <= Variant::Kind::Double
                    && b.kind() >= Variant::Kind::Integer && b.kind() <= Variant::Kind::Double && a.kind() != Variant::Kind::Single;
                // This call is not wrapped in errorNumberOf, so an error would leave the test as
                // an exception. The condition therefore lets in only pairs of numbers whose plain
                // comparison has succeeded. The large negative Double is kept out as a, but may
                // still come as b.
                if (numbers && !expectedError && std::isfinite(a.toDouble()) && a.toDouble() > -1e300) {
                    EXPECT_EQ(sc.run(QStringLiteral("Nested%1").arg(i), args), expected) << "nested " << what;
                }
            }
        }
    }
}

// Statements that the engine runs by shortcuts inside procedures (locals,
// loops with a local counter, arguments computed from locals) give what the
// same statements give on global variables, which take the general rules:
// each body runs once in a procedure and once at the top of a module.
struct ShortcutCase {
    // Becomes the last part of the test's name through the generator below, so it must be unique
    // in the table and made of letters and digits only.
    const char *name;
    // Script text that has to work both as the inside of a Sub and as top-level code. A variable
    // it uses is a local only if it is named in the Dim line of the test, so a new name must be
    // added there too.
    const char *body;
    // What the body logs, in order, and the same for both runs. It is empty where the body fails
    // before its first host.Log.
    QStringList lines;
    // The error number that must come out of both runs, or 0 when the body ends normally.
    int error;
};

const ShortcutCase kShortcuts[] = {
    {"IntegersWidenAsTheOperatorsSay",
     "a = 32767 : b = 1 : x = a + b : y = a * a : z = CLng(2147483647) + b : w = -a - a - b - b\n"
     "host.Log TypeName(x) & x & TypeName(y) & y & TypeName(z) & TypeName(w) & w",
     {QStringLiteral("Long32768Long1073676289DoubleLong-65536")}, 0},
    {"ModAndIntegerDivisionKeepTheirKinds",
     "a = 7 : b = -2 : x = a Mod b : y = a \\ b : z = CLng(7) Mod 4 : w = 7.5 Mod 2 : v = a \\ 2.5\n"
     "host.Log TypeName(x) & x & TypeName(y) & y & TypeName(z) & z & TypeName(w) & w & TypeName(v) & v",
     {QStringLiteral("Integer1Integer-3Long3Long0Long3")}, 0},
    {"OtherKindsGoByTheGeneralRules",
     "a = \"5\" : x = a + 1 : e = Empty : y = e + 1 : n = Null : z = n + 1 : t = True : w = t + 1\n"
     "c = CCur(1.5) : v = c * 2 : host.Log TypeName(x) & x & TypeName(y) & y & TypeName(z) & TypeName(w) & w & TypeName(v) & v",
     {QStringLiteral("Double6Integer1NullInteger0Currency3")}, 0},
    {"AVariableHoldingATextOrAnObjectTakesTheNumber",
     "a = 2 : x = \"testo\" : x = a * 3 : Set o = host : o = a + 40 : host.Log TypeName(x) & x & TypeName(o) & host.Value",
     {QStringLiteral("Integer6Recorder42")}, 0},
    {"AnInnerProductOfALocalAndALiteralKeepsTheRules",
     "a = 20000 : b = 1 : x = b + a * 2 : y = 5 - a * 2 : z = a + a * 2.5 : w = \"3\" : v = b + w * 2\n"
     "t = Null : c = b + t * 2 : e = Empty : n = e + e * 3 : r = a Mod b * 3 : s = a \\ b * 3\n"
     "host.Log TypeName(x) & x & TypeName(y) & y & TypeName(z) & z & TypeName(v) & v & IsNull(c) & TypeName(n) & n "
     "& TypeName(r) & r & TypeName(s) & s",
     {QStringLiteral("Long40001Long-39995Double70000Double7TrueInteger0Integer2Integer6666")}, 0},
    {"ItemsReadAndWrittenInPlaceFollowTheRules",
     "Set o = CreateObject(\"Scripting.Dictionary\") : o(1) = 5 : i = 1 : x = 2 : x = x + o(i) : i = 2 : y = 3 : y = y * o(i)\n"
     "a = Array(10, 20) : i = 1 : z = 1 : z = z + a(i) : c = 4 : i = 7 : o(i) = c : c = 0 : r = o(i) : o(i) = 8.5\n"
     "host.Log x & \" \" & TypeName(y) & y & \" \" & o.Count & \" \" & z & \" \" & r & \" \" & o(7) & TypeName(o(7))",
     {QStringLiteral("7 Integer0 3 21 4 8,5Double")}, 0},
    {"AnInnerOverflowFails", "a = 1E308 : b = 1 : x = b + a * 10", {}, 6},
    {"AnInnerZeroDivisorFails", "a = 5 : b = 1 : x = a \\ b * 0", {}, 11},
    {"ADivisionByZeroFails", "a = 1 : b = 0 : x = a Mod b", {}, 11},
    {"AnOverflowFails", "a = 1E308 : x = a * 10", {}, 6},
    {"AFailureUnderResumeNextLeavesTheVariableAsItWas",
     "On Error Resume Next\na = 1 : b = 0 : x = 5 : x = a \\ b : host.Log Err.Number & \" \" & x : Err.Clear\n"
     "a = Array(1) : If a = 3 Then host.Log \"entered\" & Err.Number",
     {QStringLiteral("11 5"), QStringLiteral("entered13")}, 0},
    {"AnIfOnTextsAndNullTakesTheGeneralRules",
     "a = \"3\" : If a = 3 Then host.Log \"literal\"\n"
     "b = 3 : If a = b Then host.Log \"same\" Else host.Log \"kinds differ\"\n"
     "n = Null : If n < 3 Then host.Log \"null\" Else host.Log \"else\"",
     {QStringLiteral("literal"), QStringLiteral("kinds differ"), QStringLiteral("else")}, 0},
    {"ACounterWidensAndMayBeChangedByTheBody",
     "For i = 32765 To 32769 : s = s & TypeName(i) & \" \" : Next : host.Log s & TypeName(i) & i\n"
     "For i = CLng(2147483646) To 2147483647 : Next : host.Log TypeName(i) & i\n"
     "s = \"\" : For i = 1 To 9 : s = s & i\nIf i = 2 Then i = \"5\"\nNext : host.Log s & TypeName(i)\n"
     "s = \"\" : For i = 1 To 3 : s = s & i : i = i + 0.5 : Next : host.Log s & TypeName(i) & i\n"
     "s = \"\" : For i = 10 To 1 Step -4 : s = s & i : Next : host.Log s & i\n"
     "s = \"\" : For i = 1 To 5 : s = s & i : If i = 3 Then Exit For\nNext : host.Log s & i",
     {QStringLiteral("Integer Integer Integer Long Long Long32770"), QStringLiteral("Double2147483648"),
      QStringLiteral("126789Double"), QStringLiteral("12,5Double4"), QStringLiteral("1062-2"),
      QStringLiteral("1233")},
     0},
    {"ArgumentsComputedFromVariablesAreCopies",
     "a = 4 : r = Bump(a + 1) : host.Log r & \" \" & a : r = Bump((a)) : host.Log r & \" \" & a\n"
     "r = Bump(a) : host.Log r & \" \" & a : r = Bump(2.5 * 2) : host.Log r & TypeName(r)",
     {QStringLiteral("6 4"), QStringLiteral("5 4"), QStringLiteral("5 5"), QStringLiteral("6Double")}, 0},
};

// Joins the fixture that owns the engine sc and the recorder rec with the table's parameter, so
// each case starts with its own pair.
class Shortcuts : public ScriptTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(Shortcuts, GiveWhatTheGeneralRulesGive)
{
    const ShortcutCase &c = GetParam();
    // Bump changes its parameter as well as returning it, which shows whether it got the variable
    // or a copy. With a = 4, Bump(a + 1) returns 6 and leaves a at 4, while Bump(a) returns 5 and
    // makes a 5.
    const QString helpers = QStringLiteral("Function Bump(v) : v = v + 1 : Bump = v : End Function\n");
    // One case assigns a number through the recorder's default member, so the value is set to
    // Empty before each run; otherwise the second run could pass on what the first one left.
    rec->setValue(Variant());
    runScript(helpers);

    const int inProcedure = errorNumberOf([&] {
        // Defines the procedure and calls it in the same block. The break before End Sub closes a
        // body that ends in a one-line If. An error inside Probe comes out of addCode and is
        // caught here as a number.
        sc.addCode(QStringLiteral("Sub Probe()\nDim a, b, c, e, n, o, t, v, w, x, y, z, i, r, s\n") + QString::fromUtf8(c.body)
                   + QStringLiteral("\nEnd Sub\nProbe\n"));
    });
    // Both runs log to the same recorder, so its lines and value must be copied before they are
    // cleared for the second run.
    const QStringList procedureLines = rec->lines;
    const QVariant procedureValue = QVariant(rec->value().toString());
    rec->lines.clear();
    rec->setValue(Variant());
    // A second engine is used so that the top-level run starts without Probe or any variable of
    // the first. It needs its own host and its own Bump, since nothing is shared but the recorder.
    ScriptControl global;
    global.addObject(QStringLiteral("host"), rec);
    global.addCode(helpers);
    // With no Dim and no procedure around them, the names in the body become global variables when
    // they are first assigned.
    const int atTop = errorNumberOf([&] { global.addCode(QString::fromUtf8(c.body)); });

    // Each run is held against the table and not just against the other, so a mistake common to
    // both still shows. The recorder's final value has no column in the table and is only compared
    // between the two.
    EXPECT_EQ(inProcedure, c.error);
    EXPECT_EQ(procedureLines, c.lines);
    EXPECT_EQ(atTop, c.error);
    EXPECT_EQ(rec->lines, c.lines);
    EXPECT_EQ(QVariant(rec->value().toString()), procedureValue);
}

INSTANTIATE_TEST_SUITE_P(Locals, Shortcuts, ::testing::ValuesIn(kShortcuts),
                         [](const auto &info) { return std::string(info.param.name); });

// False settles an And whatever the other side is, so Null And False is False; it does not settle
// an Or, so that stays Null. Null = Null is Null, not True. Joining with Null is covered by a row
// of kPrecedence.
TEST_F(ScriptTest, NullPropagatesThroughArithmeticButNotConcatenation)
{
    EXPECT_TRUE(sc.eval("Null + 1").isNull());
    EXPECT_TRUE(sc.eval("Null = Null").isNull());
    EXPECT_EQ(sc.eval("Null And False"), Variant(false));
    EXPECT_TRUE(sc.eval("Null Or False").isNull());
}

TEST_F(ScriptTest, AppendingToAVariableFollowsTheRulesOfConcatenation)
{
    // Needed before the script runs, since a & host reads the recorder's default member and must
    // find "v" there.
    rec->setValue(Variant("v"));

    runScript(
        "Function Change() : s = \"zz\" : Change = \"b\" : End Function\n"
        "Class Box\n  Public t\n  Sub Fill() : t = \"f\" : t = t & 1 : t = t & t : End Sub\nEnd Class\n"
        "Sub Locals()\n"
        "  Dim a, n, z, o\n"
        "  a = \"a\" : a = a & 1 : a = a & Null : a = a & Empty : a = a & True : a = a & 2.5 : a = a & host\n"
        "  host.Log a\n"
        "  z = Null : z = z & Null : host.Log IsNull(z)\n"
        "  n = 3 : n = n & 4 : host.Log n & TypeName(n)\n"
        "  a = \"ab\" : a = a & a : host.Log a\n"
        "  Set o = host : o = o & \"x\" : host.Log host.Value & TypeName(o)\n"
        "End Sub\n"
        "Locals\n"
        "Set b = New Box : b.Fill : host.Log b.t\n"
        "g = \"g\" : For i = 1 To 3 : g = g & i : Next : host.Log g\n"
        "s = \"a\" : s = s & Change() : host.Log s\n"
        "On Error Resume Next\n"
        "a = \"x\" : a = a & Array(1) : host.Log Err.Number & a\n");

    // Null and Empty add nothing to the text, and 2.5 is written with a decimal comma. Assigning
    // to o without Set writes "vx" into the recorder, and o remains the object. In s & Change()
    // the call has already set s to "zz" when s is read, which gives "zzb" and not "ab". The
    // failed append at the end leaves a as "x" and puts 13 in Err.
    EXPECT_EQ(rec->lines, QStringList({"a1True2,5v", "True", "34String", "abab", "vxRecorder", "f1f1", "g123",
                                       "zzb", "13x"}));
}

TEST_F(ScriptTest, LiteralsHardenTheOtherSideOfAComparison)
{
    runScript(
        "x = \"5\" : y = 5\n"
        "host.Log x = 5\n"          // a variable text against a number literal: numeric
        "host.Log y = \"5\"\n"      // a variable number against a text literal: textual
        "host.Log x = y\n"          // two variables: a number is less than any text
        "host.Log y < x\n"
        "Select Case x\n"
        "  Case 5: host.Log \"five\"\n"
        "  Case Else: host.Log \"other\"\n"
        "End Select\n");

    // With x = "5" and y = 5 held in variables, the kinds decide: the text is greater than any
    // number, so x = y is False and y < x is True. Case 5 is a literal, so it matches the text "5"
    // by number.
    EXPECT_EQ(rec->lines, QStringList({"True", "True", "False", "True", "five"}));
}

// Each construct leaves through its own exit, and the variables carry over from one to the next: n
// stops at 3 by Exit Do, climbs to 7, then falls 5, 3, 1, -1 in the While loop. In the one-line If
// with x = 8, the statements joined by a colon belong to their branch, so both "c" and "d" are
// logged and neither "a" nor "b". A finished For leaves its counter one step past the end, here 4.
TEST_F(ScriptTest, ControlFlowStatements)
{
    runScript(
        "For i = 1 To 10 Step 3 : s = s & i & \",\" : Next\n"
        "host.Log s\n"
        "s = \"\"\n"
        "For i = 3 To 1 Step -1\n s = s & i\nNext\n"
        "host.Log s\n"
        "n = 0\n"
        "Do While n < 5\n n = n + 1\n If n = 3 Then Exit Do\nLoop\n"
        "host.Log n\n"
        "Do\n n = n + 1\nLoop Until n >= 7\n"
        "host.Log n\n"
        "While n > 0\n n = n - 2\nWend\n"
        "host.Log n\n"
        "For Each v In Array(\"a\", \"b\", \"c\")\n If v = \"b\" Then Exit For\n t = t & v\nNext\n"
        "host.Log t\n"
        "x = 7\n"
        "If x < 5 Then\n host.Log \"small\"\nElseIf x < 10 Then\n host.Log \"medium\"\nElse\n host.Log \"large\"\nEnd If\n"
        "If x = 7 Then host.Log \"seven\" Else host.Log \"not seven\"\n"
        "If x = 8 Then host.Log \"a\" : host.Log \"b\" Else host.Log \"c\" : host.Log \"d\"\n"
        "Select Case x\n Case 1, 2, 3\n  host.Log \"low\"\n Case 6, 7 : host.Log \"six or seven\"\n Case Else\n  host.Log \"else\"\nEnd Select\n"
        "For i = 1 To 3 : Next\n"
        "host.Log i\n");

    EXPECT_EQ(rec->lines, QStringList({"1,4,7,10,", "321", "3", "7", "-1", "a", "medium", "seven", "c", "d",
                                       "six or seven", "4"}));
}

// The variable a goes to 2 and then 3, and stays there through the two calls that get only a
// value. An array element can be passed by reference too, so arr(1) goes from 10 to 11. Fact also
// checks that a result widens on its way up, as 8! = 40320 no longer fits an Integer. A function
// that never assigns its name returns Empty.
TEST_F(ScriptTest, ProceduresPassByReferenceByDefault)
{
    runScript(
        "Sub Inc(n) : n = n + 1 : End Sub\n"
        "Sub IncVal(ByVal n) : n = n + 1 : End Sub\n"
        "Function Twice(x)\n Twice = x * 2\nEnd Function\n"
        "Function Fact(n)\n If n <= 1 Then\n  Fact = 1\n Else\n  Fact = n * Fact(n - 1)\n End If\nEnd Function\n"
        "a = 1 : Inc a : host.Log a\n"
        "Call Inc(a) : host.Log a\n"
        "Inc (a) : host.Log a\n"          // parentheses make a value: no change
        "IncVal a : host.Log a\n"
        "Dim arr(2) : arr(1) = 10 : Inc arr(1) : host.Log arr(1)\n"
        "host.Log Twice(21)\n"
        "host.Log Fact(10)\n"
        "Function NoResult()\nEnd Function\n"
        "host.Log IsEmpty(NoResult())\n"
        "Sub Early(x)\n If x Then Exit Sub\n host.Log \"not early\"\nEnd Sub\n"
        "Early True : Early False\n");

    EXPECT_EQ(rec->lines, QStringList({"2", "3", "3", "3", "11", "42", "3628800", "True", "not early"}));
}

// The call stands above the definition in the same block, so procedures must be known before the
// block's first statement runs.
TEST_F(ScriptTest, ProceduresDefinedLaterInTheBlockAreCallable)
{
    runScript("host.Log Later(2)\nFunction Later(x) : Later = x + 1 : End Function\n");

    EXPECT_EQ(rec->lines, QStringList({"3"}));
}

TEST_F(ScriptTest, ArraysWithReDimPreserveEraseAndBounds)
{
    runScript(
        "Dim a()\nReDim a(2)\na(0) = \"x\" : a(2) = \"z\"\n"
        "ReDim Preserve a(4)\nhost.Log UBound(a) & a(0) & a(2) & IsEmpty(a(4))\n"
        "Dim m(2, 3)\nm(2, 3) = 6\nhost.Log UBound(m, 1) & \"/\" & UBound(m, 2) & \"/\" & m(2, 3)\n"
        "b = Array(1, 2, 3)\nc = b\nc(0) = 9\nhost.Log b(0) & c(0)\n"
        "host.Log LBound(Array()) & \"/\" & UBound(Array())\n");

    // "4xzTrue" shows that Preserve kept both elements and that the new ones are Empty. "19" shows
    // that c = b copies the array: writing c(0) = 9 leaves b(0) at 1. An array without elements
    // has bounds 0 and -1, so a loop from LBound to UBound does not run.
    EXPECT_EQ(rec->lines, QStringList({"4xzTrue", "2/3/6", "19", "0/-1"}));
}

// An array declared with bounds is fixed: ReDim refuses it (10) and Erase
// only clears its elements. One declared "()", made by a first ReDim or
// returned by a function is dynamic: ReDim resizes it and Erase frees it, so
// that UBound then raises 9 until the next ReDim. The mark belongs to the
// variable, so it follows by-reference parameters, not copies, and ends with
// the frame or object that held it.
struct ArrayKindCase {
    // Printed by PrintTo as the name of the case, so it should say which rule the row is about.
    const char *name;
    const char *code;
    const char *logged;   // host.Log lines joined by "|"
    // The error that ends the script, or 0. Lines logged before the error still count:
    // DynamicEraseFrees logs "True" and then fails with 9.
    int error;
};

// Two rows test that the mark goes away. In LocalMarkEndsWithItsFrame, G leaves through an error
// with a fixed array, and H must still be able to resize its own. MemberMarkEndsWithItsObject
// repeats the creation and release of a fixed member three times, each followed by a new object
// whose array must resize to 3. CopyOfFixedIsDynamic resizes and frees b while a keeps its bound
// of 2.
const ArrayKindCase kArrayKinds[] = {
    {"FixedRefusesReDim", "Dim a(5)\nReDim a(10)", "", 10},
    {"FixedRefusesReDimPreserve", "Dim a(5)\nReDim Preserve a(10)", "", 10},
    {"PublicFixedRefusesReDim", "Public t(3)\nReDim t(1)", "", 10},
    {"FixedEraseKeepsBounds", "Dim a(2)\na(1) = \"x\"\nErase a\nhost.Log UBound(a) & IsEmpty(a(1))", "2True", 0},
    {"FixedEraseKeepsEveryDimension", "Dim m(1, 2)\nm(1, 2) = 3\nErase m\nhost.Log UBound(m, 1) & UBound(m, 2) & IsEmpty(m(1, 2))",
     "12True", 0},
    {"DeclaredEmptyResizes", "Dim a()\nReDim a(2)\nReDim a(5)\nhost.Log UBound(a)", "5", 0},
    {"DynamicEraseFrees", "Dim a()\nReDim a(3)\nErase a\nhost.Log IsArray(a)\nx = UBound(a)", "True", 9},
    {"DynamicEraseThenReDim", "ReDim a(5)\nErase a\nReDim a(3)\na(3) = 1\nhost.Log UBound(a) & a(3)", "31", 0},
    {"FirstReDimMakesDynamic", "ReDim a(5)\nReDim a(7)\nhost.Log UBound(a)", "7", 0},
    {"ArrayResultIsDynamic", "a = Array(1, 2)\nReDim Preserve a(3)\nhost.Log UBound(a) & a(1)\nErase a\nx = UBound(a)",
     "32", 9},
    {"SplitResultIsDynamic", "Dim s\ns = Split(\"a,b,c\", \",\")\nErase s\nReDim s(0)\nhost.Log UBound(s)", "0", 0},
    {"CopyOfFixedIsDynamic", "Dim a(2)\nb = a\nReDim b(4)\nErase b\nhost.Log UBound(a)", "2", 0},
    {"EraseOfScalarIsTypeMismatch", "x = 5\nErase x", "", 13},
    {"LocalFixedRefusesReDim", "Sub F\nDim a(1)\nReDim a(3)\nEnd Sub\nF", "", 10},
    {"LocalMarkEndsWithItsFrame",
     "Sub G\nDim a(1)\nErr.Raise 5\nEnd Sub\nSub H\nDim b()\nReDim b(3)\nhost.Log UBound(b)\nEnd Sub\n"
     "On Error Resume Next\nG\nOn Error GoTo 0\nG2\nH\nSub G2\nDim c(1)\nEnd Sub",
     "3", 0},
    {"ByRefParameterOfFixedRefusesReDim", "Sub Grow(x)\nReDim x(9)\nEnd Sub\nDim a(2)\nGrow a", "", 10},
    {"ByRefParameterOfDynamicResizes", "Sub Grow(x)\nReDim x(9)\nEnd Sub\nDim a()\nGrow a\nhost.Log UBound(a)", "9", 0},
    {"ByRefParameterOfFixedErasesElements",
     "Sub Wipe(x)\nErase x\nEnd Sub\nDim a(2)\na(0) = 1\nWipe a\nhost.Log UBound(a) & IsEmpty(a(0))", "2True", 0},
    {"FixedMemberRefusesReDim", "Class C\nPublic items(2)\nSub Grow\nReDim items(5)\nEnd Sub\nEnd Class\nSet o = New C\no.Grow",
     "", 10},
    {"FixedMemberEraseKeepsBounds",
     "Class C\nPublic items(2)\nSub Wipe\nErase items\nEnd Sub\nEnd Class\n"
     "Set o = New C\no.items(1) = 7\no.Wipe\nhost.Log UBound(o.items) & IsEmpty(o.items(1))",
     "2True", 0},
    {"DynamicMemberResizesAndFrees",
     "Class C\nPrivate items()\nSub Grow(n)\nReDim Preserve items(n)\nEnd Sub\nSub Wipe\nErase items\nEnd Sub\n"
     "Function Size\nSize = UBound(items)\nEnd Function\nEnd Class\n"
     "Set o = New C\no.Grow 4\nhost.Log o.Size\no.Wipe\no.Grow 1\nhost.Log o.Size\no.Wipe\nx = o.Size",
     "4|1", 9},
    {"MemberMarkEndsWithItsObject",
     "Class F\nPublic a(1)\nEnd Class\nClass D\nPublic a()\nSub Grow\nReDim a(3)\nEnd Sub\nEnd Class\n"
     "For i = 1 To 3\nSet x = New F\nSet x = Nothing\nSet y = New D\ny.Grow\nhost.Log UBound(y.a)\nNext",
     "3|3|3", 0},
};

// CTest names each case after its printed value.
void PrintTo(const ArrayKindCase &c, std::ostream *os) { *os << c.name; }

// Gives each row a fresh engine and recorder, so marks and globals from one script cannot affect
// the next.
class ArrayKinds : public ScriptTest, public ::testing::WithParamInterface<ArrayKindCase> {};

TEST_P(ArrayKinds, FollowTheDeclaration)
{
    const ArrayKindCase &c = GetParam();

    // The error is caught and not left to end the test, so that the log up to that point can be
    // checked as well.
    const int number = errorNumberOf([&] { runScript(QString::fromUtf8(c.code)); });

    EXPECT_EQ(number, c.error) << c.code;
    EXPECT_EQ(rec->lines.join(u'|'), QString::fromUtf8(c.logged)) << c.code;
}

INSTANTIATE_TEST_SUITE_P(Arrays, ArrayKinds, ::testing::ValuesIn(kArrayKinds));

// Both names are declared fixed and then reused after the reset. If a mark outlived it, ReDim
// would raise 10 inside addCode, and the test would fail before the last check. The upper bounds 3
// and 4 are joined as "34".
TEST_F(ScriptTest, ResetForgetsFixedArrays)
{
    sc.addCode("Dim a(1)\nDim b(1)");

    sc.reset();
    sc.addCode("ReDim a(3)\nReDim b(4)");

    EXPECT_EQ(sc.eval("UBound(a) & UBound(b)"), Variant(QStringLiteral("34")));
}

TEST_F(ScriptTest, ConstantsAndOptionExplicit)
{
    sc.addCode("Option Explicit\nConst Rate = 22, Name = \"IVA\"\nDim total\ntotal = 100 * Rate / 100\n");

    // The expected value is a Double although 100, 22 and 100 are Integers, because the / operator
    // gives a Double even when the division comes out even.
    EXPECT_EQ(sc.eval("total"), Variant(22.0));
    EXPECT_EQ(sc.eval("Name"), Variant("IVA"));
    // The statement brings its own Option Explicit, so the check for the undeclared name applies
    // to the very text that holds it.
    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("Option Explicit\nundeclared = 1"); }), 500);
    // Rate was made a constant by the earlier addCode, so this also shows that constants keep
    // their protection in code that is run later.
    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("Rate = 5"); }), 501);
}

// Inside With, a leading dot refers to host both for the call and for its argument. Outside it,
// host = "direct" has no Set, so the text goes into the default member and host still names the
// recorder; the last line could not read host.Value otherwise.
TEST_F(ScriptTest, WithBlocksAndDefaultMembers)
{
    rec->setValue(Variant("start"));
    runScript(
        "With host\n .Log .Value\n .Value = \"changed\"\n .Cell(1, 2) = 12\n .Log .Cell(1, 2)\nEnd With\n"
        "host.Log host\n"              // the default member
        "host = \"direct\"\n"
        "host.Log host.Value\n");

    EXPECT_EQ(rec->lines, QStringList({"start", "12", "changed", "direct"}));
}

// The counter starts at 10 in Class_Initialize, is set to 5, and Add(2) gives 7; c(3) reaches Add
// as the default member and gives 10. "term c1" must come before "after", so releasing the last
// reference runs Class_Terminate at once, and the reference returned by c.Self must be gone by
// then.
TEST_F(ScriptTest, ClassesWithPropertiesAndEvents)
{
    runScript(
        "Class Counter\n"
        "  Private m_n\n"
        "  Public Name\n"
        "  Private Sub Class_Initialize() : m_n = 10 : host.Log \"init\" : End Sub\n"
        "  Private Sub Class_Terminate() : host.Log \"term \" & Name : End Sub\n"
        "  Public Property Get Value() : Value = m_n : End Property\n"
        "  Public Property Let Value(v)\n    If v < 0 Then Err.Raise 5\n    m_n = v\n  End Property\n"
        "  Public Default Function Add(k) : m_n = m_n + k : Add = m_n : End Function\n"
        "  Public Function Self() : Set Self = Me : End Function\n"
        "End Class\n"
        "Set c = New Counter\n"
        "c.Name = \"c1\"\n"
        "c.Value = 5\n"
        "host.Log c.Add(2)\n"
        "host.Log c(3)\n"
        "host.Log TypeName(c) & \" \" & (c.Self Is c)\n"
        "Set c = Nothing\n"
        "host.Log \"after\"\n");

    EXPECT_EQ(rec->lines, QStringList({"init", "7", "10", "Counter True", "term c1", "after"}));
}

// The same private variable fails with 438 when it is read from outside, while Peek, which reads
// it from inside the class, works. The second check guards against an object that refuses
// everything.
TEST_F(ScriptTest, PrivateClassMembersAreHiddenOutside)
{
    sc.addCode("Class K\n Private secret\n Public Function Peek() : Peek = secret : End Function\nEnd Class\n"
               "Set kk = New K\n");

    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("x = kk.secret"); }), 438);
    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("x = kk.Peek()"); }), 0);
}

// Execute works in the scope that calls it: in Local it changes the local v from 2 to 42, and in
// Bump it changes the private m_x from 1 to 2. ExecuteGlobal makes Sq known to the statements
// after it, and GetRef returns an object that is called like the function, so f(9) is 81.
TEST_F(ScriptTest, ExecuteEvalAndGetRef)
{
    runScript(
        "ExecuteGlobal \"Function Sq(x) : Sq = x * x : End Function\"\n"
        "host.Log Sq(7)\n"
        "Sub Local()\n  Dim v : v = 2\n  Execute \"v = v + 40\"\n  host.Log Eval(\"v\")\nEnd Sub\n"
        "Local\n"
        "Class Holder\n  Private m_x\n  Public Function Bump() : m_x = 1 : Execute \"m_x = m_x + 1\" : Bump = m_x : End Function\nEnd Class\n"
        "Set h = New Holder : host.Log h.Bump()\n"
        "Set f = GetRef(\"Sq\")\n"
        "host.Log f(9)\n");

    EXPECT_EQ(rec->lines, QStringList({"49", "42", "2", "81"}));
}

TEST_F(ScriptTest, OnErrorResumeNextKeepsTheErrorInErr)
{
    runScript(
        "On Error Resume Next\n"
        "x = 1 / 0\n"
        "host.Log Err.Number & \" \" & Err.Description\n"
        "Err.Clear\n"
        "host.Log Err.Number\n"
        "Err.Raise vbObjectError + 7, \"Mine\", \"custom\"\n"
        "host.Log (Err.Number - vbObjectError) & \" \" & Err.Source & \" \" & Err.Description\n"
        "If CInt(\"x\") = 1 Then host.Log \"entered\"\n"
        "On Error GoTo 0\n"
        "host.Log Err.Number\n");

    // The failing CInt stands in an If condition, and resuming with the next statement means going
    // into the Then part, hence "entered". The last "0" shows that On Error GoTo 0 also clears
    // Err, which still held that failure. The text for error 11 is expected in Italian, so a
    // change of message language would break this line.
    EXPECT_EQ(rec->lines, QStringList({"11 Divisione per zero", "0", "7 Mine custom", "entered", "0"}));
}

// Bad has no handler of its own, so the error ends it on the spot and "not reached" is never
// logged. The caller's Resume Next then goes on after the call, with the number still in Err.
TEST_F(ScriptTest, ErrorsInCalleesResumeInTheCaller)
{
    runScript(
        "Sub Bad() : host.Log \"before\" : x = 1 / 0 : host.Log \"not reached\" : End Sub\n"
        "On Error Resume Next\n"
        "Bad\n"
        "host.Log \"caller goes on \" & Err.Number\n");

    EXPECT_EQ(rec->lines, QStringList({"before", "caller goes on 11"}));
}

TEST_F(ScriptTest, LineContinuationCommentsAndHeaders)
{
    runScript(
        "'#Versione=2\n"
        "Rem a comment\n"
        "s = \"a\" & _\n    \"b\" ' trailing comment\n"
        "host.Log s : REM another\n"
        "host.Log [my var] & \"!\"\n");

    // The underscore joins two lines into one expression, giving "ab". A name in brackets may
    // contain a space; never having been assigned, it is Empty and adds nothing before the "!".
    EXPECT_EQ(rec->lines, QStringList({"ab", "!"}));
}

TEST_F(ScriptTest, DateLiteralsAreReadTheUsWay)
{
    // Taken apart by Year, Month and Day, so the check does not depend on how a date is written as
    // text. As there is no month 31, the day here can only be the second number.
    EXPECT_EQ(sc.eval("Year(#1/31/2024#) & \"-\" & Month(#1/31/2024#) & \"-\" & Day(#1/31/2024#)"), Variant("2024-1-31"));
    EXPECT_EQ(sc.eval("Hour(#3:15:00 PM#)"), Variant(int16_t(15)));
    EXPECT_EQ(sc.eval("#2024-03-15 10:30#"), sc.eval("DateSerial(2024, 3, 15) + TimeSerial(10, 30, 0)"));
    EXPECT_EQ(sc.eval("#15 March 2024#"), sc.eval("DateSerial(2024, 3, 15)"));
    // Without a day the literal means the first of the month.
    EXPECT_EQ(sc.eval("#March 2024#"), sc.eval("DateSerial(2024, 3, 1)"));
    // This line and the next hold the two sides of the turn for two-digit years: 29 is read as
    // 2029 and 30 as 1930.
    EXPECT_EQ(sc.eval("#12/31/29#"), sc.eval("DateSerial(2029, 12, 31)"));
    EXPECT_EQ(sc.eval("#12/31/30#"), sc.eval("DateSerial(1930, 12, 31)"));
}

TEST_F(ScriptTest, PropertiesWithArgumentsAndObjectProperties)
{
    runScript(
        "Class Grid\n"
        "  Private m_cells(3)\n"
        "  Private m_owner\n"
        "  Public Property Get Cell(i) : Cell = m_cells(i) : End Property\n"
        "  Public Property Let Cell(i, v)\n    If v = \"\" Then Exit Property\n    m_cells(i) = v\n  End Property\n"
        "  Public Property Set Owner(o) : Set m_owner = o : End Property\n"
        "  Public Property Get Owner() : Set Owner = m_owner : End Property\n"
        "  Public Function Cells() : Cells = m_cells : End Function\n"
        "End Class\n"
        "Set g = New Grid\n"
        "g.Cell(1) = \"uno\" : g.Cell(2) = \"\"\n"
        "host.Log g.Cell(1) & \"|\" & g.Cell(2) & \"|\" & g.Cells(1)\n"
        "Set g.Owner = host\n"
        "host.Log TypeName(g.Owner)\n");

    // The empty text makes Property Let leave early, so element 2 stays Empty and shows as nothing
    // between the bars. Cells takes no argument, so the 1 in g.Cells(1) indexes the array it
    // returns. The object goes in through Property Set and comes back through a Get that uses Set
    // itself, which keeps it an object and not its default value.
    EXPECT_EQ(rec->lines, QStringList({"uno||uno", "Recorder"}));
}

TEST_F(ScriptTest, ArrayErrorsAndElementTypes)
{
    // Preserve can change only the last dimension, and here the first grows from 2 to 3 as well.
    EXPECT_EQ(errorNumberOf([&] { sc.addCode("ReDim a(2, 2)\nReDim Preserve a(3, 3)"); }), 9);
    // Dim b(1) gives the upper bound and not a count: indexes 0 and 1 exist, and 2 is the first
    // one outside.
    EXPECT_EQ(errorNumberOf([&] { sc.addCode("Dim b(1)\nx = b(2)"); }), 9);
    // As c was declared with a bound, Erase empties the element that held 5 but leaves the array
    // in place, so its upper bound is still 1.
    sc.addCode("Dim c(1)\nc(0) = 5\nErase c\n");
    EXPECT_TRUE(sc.eval("c(0)").isEmpty());
    EXPECT_EQ(sc.eval("UBound(c)"), Variant(int32_t(1)));
}

} // namespace
