// Scripts that try to take the host down: they must fail with the
// language's errors and leave the process and the engine usable.

#include "ScriptTestSupport.h"

#include "script/ScriptErrors.h"

#include <QElapsedTimer>

#include <pthread.h>

using namespace scripttest;

namespace {

// Runs scripts that recurse, loop, allocate or nest without bound, or that drop objects still in
// use, and checks that each ends as a script error or a normal result. The numbers that recur are
// 28 for stack space, 7 for memory, 70 for permission denied and errTimeout for time. Depth and
// memory limits are the engine's own here, while time limits are set by the tests that need them.
// The recorder's lines show how far a script got.
TEST_F(ScriptTest, DeepRecursionRaisesOutOfStackSpace)
{
    sc.addCode("Function Down(n)\n  Down = Down(n + 1)\nEnd Function\n");
    Variant start = int16_t(0);

    const int number = errorNumberOf([&] { sc.run("Down", std::span<Variant>(&start, 1)); });

    EXPECT_EQ(number, 28);
    EXPECT_EQ(sc.error().line, 2);
    // The failed calls have to be fully unwound, or a later evaluation on the same engine would
    // suffer from them.
    EXPECT_EQ(sc.eval("1 + 1"), Variant(int16_t(2)));
}

TEST_F(ScriptTest, MutualRecursionThroughClassesAndHostObjectsIsBoundedToo)
{
    // Walk calls itself through Me, so the recursion runs over member calls on an object and not
    // over plain function calls. The depth limit has to count both.
    sc.addCode("Class Node\n  Public Function Walk(n) : Walk = Me.Walk(n + 1) : End Function\nEnd Class\n"
               "Set root = New Node\n");

    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("x = root.Walk(0)"); }), 28);
}

TEST_F(ScriptTest, ModerateRecursionStillWorks)
{
    sc.addCode("Function Sum(n)\n  If n = 0 Then Sum = 0 Else Sum = n + Sum(n - 1)\nEnd Function\n");

    // 500 * 501 / 2 is 125250. That is beyond an Integer, so the sum has become a Long on the way,
    // hence int32_t.
    EXPECT_EQ(sc.eval("Sum(500)"), Variant(int32_t(125250)));
}

TEST_F(ScriptTest, RunawayLoopStopsAtTheTimeout)
{
    sc.setTimeout(200);
    QElapsedTimer clock;
    clock.start();

    const int number = errorNumberOf([&] { sc.addCode("While True\nWend\n"); });

    EXPECT_EQ(number, script::errTimeout);
    // Ten times the limit leaves room for a slow machine while still proving that the loop was
    // cut.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(sc.error().line, 1);
}

TEST_F(ScriptTest, HugeStringRaisesOutOfMemory)
{
    // The text doubles on each pass, so a few dozen passes are enough to reach any practical
    // limit.
    const int number = errorNumberOf([&] { sc.addCode("s = \"x\"\nDo\n  s = s & s\nLoop\n"); });

    EXPECT_EQ(number, 7);
    EXPECT_EQ(sc.error().line, 3);
    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("t = Space(2000000000)"); }), 7);
    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("t = String(2000000000, \"a\")"); }), 7);
    // Joining u with itself asks for 80 million characters, twice what Space was asked for, so a
    // limit checked in Space alone would not see it.
    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("u = Space(40000000)\nu = Join(Array(u, u), \"\")"); }), 7);
}

TEST_F(ScriptTest, HugeArraysRaiseOutOfMemory)
{
    // Three dimensions of 2^31 elements make 2^93, more than 64 bits can count. The size must be
    // checked while it is multiplied, or it would wrap to a small number.
    EXPECT_EQ(errorNumberOf([&] { sc.addCode("ReDim a(2147483647, 2147483647, 2147483647)"); }), 7);
    // A negative bound is a bad subscript, 9, and not a question of memory.
    EXPECT_EQ(errorNumberOf([&] { sc.addCode("ReDim a(-5)"); }), 9);
}

TEST_F(ScriptTest, DeeplyNestedSourceIsRefusedNotOverflowed)
{
    const QString parens = QString(5000, u'(') + QStringLiteral("1") + QString(5000, u')');
    // No brackets here, but a chain of left-associative operators can give a tree as deep as the
    // chain is long.
    const QString chain = QStringLiteral("x = 1") + QString(" + 1").repeated(20000);
    QString ifs;
    // The blocks are left open on purpose: the depth must be refused, 28, before the parser gets
    // to the missing End If, which would be 1014.
    for (int i = 0; i < 3000; ++i) ifs += QStringLiteral("If True Then\n");

    EXPECT_EQ(errorNumberOf([&] { sc.addCode("x = " + parens); }), 28);
    EXPECT_EQ(errorNumberOf([&] { sc.addCode(chain); }), 28);
    EXPECT_EQ(errorNumberOf([&] { sc.addCode(ifs); }), 28);
}

// Runs `f` on a thread of its own with a stack of `bytes`.
void onSmallStack(size_t bytes, std::function<void()> f)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t t;
    // pthread_create takes a plain function pointer, so the lambda captures nothing and receives
    // the callable through its void pointer.
    auto body = [](void *p) -> void * {
        (*static_cast<std::function<void()> *>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&t, &attr, body, &f), 0);
    // f is a parameter of this function and the callable writes to the caller's variables, so the
    // thread must have ended before either is used again.
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
}

TEST_F(ScriptTest, NestingThatFitsTheCapStillRespectsASmallStack)
{
    // Filled on the small thread and compared after the join, which keeps the expectations on the
    // test's own thread.
    int deep = 0, call = 0;
    Variant shallow;

    onSmallStack(256 * 1024, [&] {
        ScriptControl small;
        deep = errorNumberOf([&] { small.addCode("x = " + QString(500, u'(') + "1" + QString(500, u')')); });
        // Fewer levels than the plain parentheses above, 150 against 500, but each one is a
        // function call with an argument list.
        call = errorNumberOf([&] { small.addCode("x = " + QString("Abs(").repeated(150) + "1" + QString(150, u')')); });
        // Modest nesting must still work on the same stack, so a blanket refusal would not pass.
        shallow = small.eval(QString(20, u'(') + "2 * 3" + QString(20, u')'));
    });

    EXPECT_EQ(deep, 28);
    EXPECT_EQ(call, 28);
    EXPECT_EQ(shallow, Variant(int16_t(6)));
}

TEST_F(ScriptTest, TimeInBuiltInObjectsAndFunctionsCountsAgainstTheTimeout)
{
    // Each of these statements is slow on its own; the loops are short
    // enough to end by themselves if the time inside them were not counted.
    const char *const loops[] = {
        "Set r = New RegExp\nr.Pattern = \"z\"\n"
        "For i = 1 To 400\n  x = r.Test(Space(2000000))\nNext\nhost.Log \"finished\"\n",
        "For i = 1 To 400\n  ReDim Preserve a(1000000)\n  ReDim Preserve a(0)\nNext\nhost.Log \"finished\"\n",
    };
    // Set once for both scripts, so it has to survive the reset at the end of each round.
    sc.setTimeout(200);

    for (const char *code : loops) {
        QElapsedTimer clock;
        clock.start();

        const int number = errorNumberOf([&] { runScript(QString::fromUtf8(code)); });

        EXPECT_EQ(number, script::errTimeout) << code;
        EXPECT_LT(clock.elapsed(), 1500) << code;
        // Logging is the last statement of each script, so an empty list proves that the loop was
        // interrupted and did not just end late.
        EXPECT_TRUE(rec->lines.isEmpty()) << code;
        sc.reset();
    }
}

TEST_F(ScriptTest, ARestrictedEngineEvaluatesWithoutReachingOutside)
{
    struct Case {
        const char *expression;
        int error;   // 0: evaluates
    };
    // Eval is allowed by itself, but what it evaluates stays restricted: ExecuteGlobal inside it
    // is still refused. The last row shows that an object supplied by the host can be used.
    const Case cases[] = {
        {"CreateObject(\"Scripting.FileSystemObject\")", 70},
        {"CreateObject(\"Scripting.Dictionary\")", 70},
        {"GetObject(, \"Excel.Application\")", 70},
        {"Execute(\"x = 1\")", 70},
        {"Eval(\"ExecuteGlobal(\"\"x = 1\"\")\")", 70},
        {"SetLocale(1033)", 70},
        {"MsgBox(\"?\")", 70},
        {"New RegExp", 70},
        {"Eval(\"2 * 3\") + Len(Replace(\"abc\", \"b\", \"xy\"))", 0},
        {"host.Value", 0},
    };
    sc.addObject("host", rec);
    sc.setRestricted(true);

    for (const Case &c : cases) EXPECT_EQ(errorNumberOf([&] { sc.eval(QString::fromUtf8(c.expression)); }), c.error) << c.expression;
    // x is still Empty, so neither of the refused assignments ran before its error.
    EXPECT_EQ(sc.eval("IsEmpty(x)"), Variant(true));
}

TEST_F(ScriptTest, ResizingAnArrayWhoseElementIsPassedByReferenceIsSafe)
{
    // x refers to element 7 while ReDim shrinks the array to element 0 alone. The assignment that
    // follows must land in storage that still exists, and the array must keep its new size.
    runScript("ReDim a(10)\nSub Shrink(x)\n  ReDim a(0)\n  x = 5\nEnd Sub\nShrink a(7)\nhost.Log UBound(a)\n");

    EXPECT_EQ(rec->lines, QStringList({"0"}));
}

TEST_F(ScriptTest, ReleasingTheObjectWhileItsArgumentsAreEvaluatedIsSafe)
{
    // Value is the recorder's default member, so with an array in it o(1) reads the second
    // element, "b".
    rec->setValue(Variant(com::SafeArray::fromList({Variant("a"), Variant("b")})));

    // Drop clears o while the arguments of a call on o are being evaluated. The call must hold its
    // own reference from before that point, or it would go on with an object that may be gone.
    runScript("Function Drop() : Set o = Nothing : Drop = 1 : End Function\n"
              "Set o = host\nx = o(Drop())\nhost.Log x & \" \" & TypeName(o)\n"
              "Set o = host\no.Log Drop()\n");

    EXPECT_EQ(rec->lines, QStringList({"b Nothing", "1"}));
}

TEST_F(ScriptTest, ReleasingTheObjectWhoseMethodRunsIsSafe)
{
    // gk holds the only reference to the object, and its own method drops it. The object has to
    // live until the method returns.
    runScript("Class K\n  Public Sub Drop() : Set gk = Nothing : host.Log \"still here\" : End Sub\nEnd Class\n"
              "Set gk = New K\ngk.Drop\nhost.Log IsObject(gk)\n");

    // A variable set to Nothing still counts as an object, hence True.
    EXPECT_EQ(rec->lines, QStringList({"still here", "True"}));
}

} // namespace
