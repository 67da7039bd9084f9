// Compilation and run-time errors: VBScript's numbers, the bilingual texts and
// the line inside the block that defined the failing statement.

#include "ScriptTestSupport.h"

using namespace scripttest;

namespace {

// Checks what the engine reports when a script fails: number, line, source and text. An ErrorCase
// pairs a script with the number and the one-based line it must give, and two tables of them feed
// one parameterised fixture each. Both kinds of error come out of addCode, which compiles the
// block and then runs its top-level statements. errorNumberOf turns the thrown error into its
// number, and the details are read from sc.error() afterwards, before another call on sc replaces
// them.
struct ErrorCase {
    const char *code;
    int number;
    int line;
};

const ErrorCase kSyntaxErrors[] = {
    {"x = ", 1023, 1},
    {"x = 1\nIf x Then\n  y = 1\n", 1014, 4},
    {"x = (1 + 2", 1006, 1},
    {"n = 3\nDim a(n)", 1026, 2},
    {"Select Case x\nCase Is > 5\nEnd Select", 1023, 2},
    {"Select Case x\nCase 1 To 5\nEnd Select", 1025, 2},
    {"Sub Foo(a, b) : End Sub\nFoo(1, 2)", 1044, 2},
    {"x = \"abc", 1033, 1},
    {"x = 1 @ 2", 1032, 1},
    {"x = 1\nLoop", 1038, 2},
    {"Next", 1055, 1},
    {"Exit For", 1039, 1},
    {"Me.x = 1", 1037, 1},
    {"For i = 1 10\nNext", 1013, 1},
    {"Do\nx = 1\n", 1019, 3},
    {"While True\nx = 1\n", 1018, 3},
    {"x = 1\nOption Explicit", 1042, 2},
    {"Function F(\nEnd Function", 1010, 1},
    {"Sub S\nEnd Function", 1016, 2},
    {"Dim x, x", 1041, 1},
    {"If x Then y = 1 Else z = 2 w = 3", 1025, 1},
    {"Class C\nProperty Let P()\nEnd Property\nEnd Class", 1054, 2},
    // Default belongs on a Property Get (or a Sub or Function), never on a Let or Set.
    {"Class C\n  Public Default Property Let P(v)\n  End Property\nEnd Class", 1058, 2},
    {"Class C\n  Public Default Property Set P(v)\n  End Property\nEnd Class", 1058, 2},
    {"Class C\n  Private Default Property Get P()\n  End Property\nEnd Class", 1057, 2},
    {"x = #13/45/2024#", 1002, 1},
    // Parameters without their parentheses.
    {"x = 1\nSub Report total\nEnd Sub", 1005, 2},
    {"Function F x\nEnd Function", 1005, 1},
    {"Class C\n  Property Get P x\n  End Property\nEnd Class", 1005, 2},
    // Exit of a block that has no Exit.
    {"Select Case 1\nCase 1\n  Exit Select\nEnd Select", 1039, 3},
    {"If True Then\n  Exit If\nEnd If", 1039, 2},
    {"While True\n  Exit While\nWend", 1039, 2},
    {"Sub S()\n  x = 1\n  Exit\nEnd Sub", 1039, 3},
};

class SyntaxErrors : public ScriptTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SyntaxErrors, ReportNumberAndLineAndAddNothing)
{
    const ErrorCase &c = GetParam();

    const int number = errorNumberOf([&] { sc.addCode(QString::fromUtf8(c.code)); });

    EXPECT_EQ(number, c.number) << c.code;
    EXPECT_EQ(sc.error().line, c.line) << c.code;
    // The source tells a compilation error from a run-time one. It is in Italian because the
    // fixture's constructor selects that language.
    EXPECT_EQ(sc.error().source, QStringLiteral("Errore di compilazione di Microsoft VBScript"));
}

INSTANTIATE_TEST_SUITE_P(Compilation, SyntaxErrors, ::testing::ValuesIn(kSyntaxErrors));

// The line is that of the failing statement, so the lines above it have already run. Dim a(2)
// allows indexes 0 to 2, hence 9 for a(5). In the last row the product is about 3.28E24 before the
// final factor, and 1E300 takes it past the largest Double, near 1.8E308, hence 6.
const ErrorCase kRuntimeErrors[] = {
    {"x = 1 / 0", 11, 1},
    {"Dim a(2)\na(5) = 1", 9, 2},
    {"x = 1\nx = CInt(\"abc\")", 13, 2},
    {"Option Explicit\nDim a\ny = 1", 500, 3},
    {"Set o = Nothing\no.Foo", 424, 2},
    {"x = UndefinedFunc(1)", 13, 1},
    {"Set d = CreateObject(\"No.Such\")", 429, 1},
    {"Set d = CreateObject(\"Scripting.Dictionary\")\nd.NoSuch", 438, 2},
    {"x = Array(1, 2)\ny = x + 1", 13, 2},
    {"Set x = 5", 424, 1},
    {"Sub S(a) : End Sub\nS 1, 2", 450, 2},
    {"x = 5\ny = x(1)", 13, 2},
    {"y = Mid(\"abc\", 0)", 5, 1},
    {"Set c = New NoSuchClass", 506, 1},
    {"x = Null\ny = CLng(x)", 94, 2},
    {"x = 32767 * 100000 * 100000 * 100000 * 100000 * 1E300", 6, 1},
};

class RuntimeErrors : public ScriptTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RuntimeErrors, ReportNumberAndLine)
{
    const ErrorCase &c = GetParam();

    const int number = errorNumberOf([&] { sc.addCode(QString::fromUtf8(c.code)); });

    EXPECT_EQ(number, c.number) << c.code;
    EXPECT_EQ(sc.error().line, c.line) << c.code;
}

INSTANTIATE_TEST_SUITE_P(Execution, RuntimeErrors, ::testing::ValuesIn(kRuntimeErrors));

TEST_F(ScriptTest, RuntimeErrorTextsNameWhatFailed)
{
    errorNumberOf([&] { sc.addCode("Option Explicit\nx = 1"); });

    EXPECT_EQ(sc.error().number, 500);
    // The standard text is completed with the name of the variable, so the user can find it.
    EXPECT_EQ(sc.error().description, QStringLiteral("Variabile non definita: 'x'"));
    EXPECT_EQ(sc.error().source, QStringLiteral("Errore di run-time di Microsoft VBScript"));
}

TEST_F(ScriptTest, ErrorTextsFollowTheChosenLanguage)
{
    com::setErrorLanguage(com::ErrorLanguage::English);

    errorNumberOf([&] { sc.addCode("x = 1 +"); });
    // Copied, because the next failing addCode overwrites the engine's error state.
    const ScriptError compile = sc.error();
    errorNumberOf([&] { sc.addCode("x = 1 / 0"); });
    const ScriptError runtime = sc.error();
    // The language is set through a free function and not on sc, so it is put back here by hand.
    com::setErrorLanguage(com::ErrorLanguage::Italian);

    EXPECT_EQ(compile.description, QStringLiteral("Expected expression"));
    EXPECT_EQ(compile.source, QStringLiteral("Microsoft VBScript compilation error"));
    EXPECT_EQ(runtime.description, QStringLiteral("Division by zero"));
}

TEST_F(ScriptTest, SyntaxErrorKeepsTheLineTextAndColumn)
{
    errorNumberOf([&] { sc.addCode("x = 1\ny = (2 + \nz = 3"); });

    // The missing operand is reported, 1023, and not the open parenthesis, 1006: the parser needs
    // the operand first.
    EXPECT_EQ(sc.error().number, 1023);
    EXPECT_EQ(sc.error().line, 2);
    // The kept text is nine characters long, trailing space included, and the operand is missing
    // at its end.
    EXPECT_EQ(sc.error().column, 9);
    EXPECT_EQ(sc.error().text, QStringLiteral("y = (2 + "));
}

TEST_F(ScriptTest, ErrorInsideAProcedureReportsTheLineOfTheFailingStatement)
{
    sc.addCode("Function Outer(v)\n  Outer = Inner(v) + 1\nEnd Function\n"
               "Function Inner(v)\n  Inner = 10 / v\nEnd Function\n");
    // A named variable is needed because the span refers to the argument in place.
    Variant zero = int16_t(0);

    const int number = errorNumberOf([&] { sc.run("Outer", std::span<Variant>(&zero, 1)); });

    EXPECT_EQ(number, 11);
    EXPECT_EQ(sc.error().line, 5);
}

TEST_F(ScriptTest, HostErrorsKeepTheHostsNumberSourceAndDescription)
{
    const int number = errorNumberOf([&] { runScript("x = 1\nhost.Fail 1234"); });

    EXPECT_EQ(number, 1234);
    // Source and text come from the ComError thrown in Recorder::fail. The engine adds the line
    // but must not replace them with its own wording.
    EXPECT_EQ(sc.error().source, QStringLiteral("Recorder"));
    EXPECT_EQ(sc.error().description, QStringLiteral("host failure"));
    EXPECT_EQ(sc.error().line, 2);
}

TEST_F(ScriptTest, RunOfAnUnknownProcedureFailsAtLineZero)
{
    sc.addCode("x = 1\ny = 2");

    const int number = errorNumberOf([&] { sc.run("Start"); });

    EXPECT_EQ(number, com::vbErrNoSuchMember);
    // No statement was running when the name was looked up, so there is no line to report.
    EXPECT_EQ(sc.error().line, 0);
}

TEST_F(ScriptTest, ErrRaiseWithoutDescriptionTakesTheStandardText)
{
    const int number = errorNumberOf([&] { sc.addCode("Err.Raise 9"); });
    const QString known = sc.error().description;
    // 1234 has no standard text, so the general "unknown error" wording is used in its place.
    const int unknownNumber = errorNumberOf([&] { sc.addCode("Err.Raise 1234"); });

    EXPECT_EQ(number, 9);
    EXPECT_EQ(known, QStringLiteral("Indice non incluso nell'intervallo"));
    EXPECT_EQ(unknownNumber, 1234);
    EXPECT_EQ(sc.error().description, QStringLiteral("Errore di run-time sconosciuto"));
}

TEST_F(ScriptTest, FailedCompilationRegistersNothing)
{
    errorNumberOf([&] { sc.addCode("Function Good() : Good = 1 : End Function\nx = (\n"); });

    EXPECT_EQ(errorNumberOf([&] { sc.run("Good"); }), com::vbErrNoSuchMember);
}

TEST_F(ScriptTest, ErrorStateIsClearedBySuccess)
{
    errorNumberOf([&] { sc.addCode("x = 1 / 0"); });
    // Without this check the last expectation could pass simply because no error had been
    // recorded.
    ASSERT_TRUE(sc.error().isSet());

    sc.addCode("x = 1");

    EXPECT_FALSE(sc.error().isSet());
}

} // namespace
