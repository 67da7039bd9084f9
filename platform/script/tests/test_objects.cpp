// Scripting.Dictionary and VBScript.RegExp as scripts use them.

#include "ScriptTestSupport.h"

using namespace scripttest;

namespace {

// Reading an absent key through d(key) adds it with an Empty item. After "b" is removed two keys
// are left, the read of "missing" makes three, and the log shows "3Empty". The rename of "a" to
// "z" keeps its first place, so the next line reads z,c,missing. Exists("A") is False because the
// default comparison is by exact case.
TEST_F(ScriptTest, DictionaryKeepsInsertionOrderAndComparesKeys)
{
    // Each statement works on the keys the earlier ones left, so a line moved or added here
    // changes the counts and key lists that follow. CompareMode is set on t while it is still
    // empty, before its first Add.
    runScript(
        "Set d = CreateObject(\"Scripting.Dictionary\")\n"
        "d.Add \"b\", 2 : d.Add \"a\", 1 : d(\"c\") = 3\n"
        "host.Log d.Count & \" \" & Join(d.Keys, \",\") & \" \" & Join(d.Items, \",\")\n"
        "host.Log d.Exists(\"A\") & \" \" & d(\"a\")\n"
        "d.Remove \"b\"\n"
        "For Each k In d : s = s & k & \"=\" & d.Item(k) & \";\" : Next\n"
        "host.Log s\n"
        "x = d(\"missing\") : host.Log d.Count & TypeName(x)\n"
        "d.Key(\"a\") = \"z\" : host.Log Join(d.Keys, \",\")\n"
        "d(1) = \"one\" : host.Log d(1) & d.Exists(1)\n"
        "Set t = CreateObject(\"Scripting.Dictionary\") : t.CompareMode = vbTextCompare\n"
        "t.Add \"Key\", 1 : host.Log t.Exists(\"KEY\")\n"
        "Set d(\"obj\") = t : host.Log d(\"obj\").Count\n"
        "d.RemoveAll : host.Log d.Count\n");

    EXPECT_EQ(rec->lines, QStringList({"3 b,a,c 2,1,3", "False 1", "a=1;c=3;", "3Empty", "z,c,missing",
                                       "oneTrue", "True", "1", "0"}));
}

// The key True is found again as -1, its numeric value, and stays apart from 1. A string "1", a
// date with serial 1 and Empty do not match the number 1, although each would convert to a number
// or compare loosely elsewhere in a script.
TEST_F(ScriptTest, DictionaryNumberKeysMatchByValueWhateverTheirType)
{
    // The final count also guards the reads before it: d(-1) and d(CCur(2.5)) must find the keys
    // True and 2.5, since a miss would add a key and the count would be more than 3.
    runScript(
        "Set d = CreateObject(\"Scripting.Dictionary\")\n"
        "d(1) = \"one\" : d(True) = \"true\" : d(2.5) = \"half\"\n"
        "host.Log d.Exists(CLng(1)) & d.Exists(1.0) & d.Exists(CCur(1)) & d.Exists(CByte(1))\n"
        "host.Log d.Exists(\"1\") & d.Exists(CDate(1)) & d.Exists(Empty)\n"
        "host.Log d(-1) & \" \" & d(CCur(2.5)) & \" \" & d.Count\n");

    EXPECT_EQ(rec->lines, QStringList({"TrueTrueTrueTrue", "FalseFalseFalse", "true half 3"}));
}

// Enough keys that the store grows many times over, with removals and
// renames between the growths: order, lookups and counts must come through.
TEST_F(ScriptTest, DictionaryKeepsOrderAndKeysAcrossGrowthRemovalsAndRenames)
{
    // The loop checks each key against the one before it through prev. The test for n = 1 comes
    // first because "uno" is a string too, and CLng(Mid("uno", 2)) would fail on "no". Key 4999
    // was renamed to 0.5 and must still sit between 4997 and 5000 with its item 9998, so that
    // branch expects prev to be 4997 and then sets it to 4999.
    runScript(
        "Set d = CreateObject(\"Scripting.Dictionary\")\n"
        "For i = 1 To 5000 : d(i) = i * 2 : Next\n"
        "For i = 3 To 5000 Step 3 : d.Remove i : Next\n"
        "d.Key(1) = \"uno\" : d.Key(4999) = 0.5\n"
        "For i = 5001 To 6000 : d.Add \"k\" & i, i : Next\n"
        "ok = True : n = 0 : prev = 0\n"
        "For Each k In d\n"
        "  n = n + 1\n"
        "  If n = 1 Then\n"
        "    If k <> \"uno\" Or d(k) <> 2 Then ok = False\n"
        "  ElseIf VarType(k) = vbString Then\n"
        "    If d(k) <> CLng(Mid(k, 2)) Or CLng(Mid(k, 2)) <= prev Then ok = False\n"
        "    prev = CLng(Mid(k, 2))\n"
        "  ElseIf k = 0.5 Then\n"
        "    If d(k) <> 9998 Or prev <> 4997 Then ok = False\n"
        "    prev = 4999\n"
        "  Else\n"
        "    If k Mod 3 = 0 Or k <= prev Or d(k) <> k * 2 Then ok = False\n"
        "    prev = k\n"
        "  End If\n"
        "Next\n"
        "host.Log ok & \" \" & n & \" \" & d.Count & \" \" & d.Exists(3) & d.Exists(1) & d.Exists(\"UNO\")\n"
        "items = d.Items : keys = d.Keys\n"
        "host.Log keys(0) & \" \" & keys(1) & \" \" & items(1) & \" \" & keys(UBound(keys)) & \" \" & UBound(items)\n"
        "d.RemoveAll : d(7) = 1 : host.Log d.Count & \" \" & Join(d.Keys, \",\")\n");

    // Of 5000 keys the 1666 multiples of 3 go, leaving 3334, and the 1000 text keys make 4334, so
    // the last array index is 4333. Renames leave the count alone. Exists is False for 3 because
    // it was removed, for 1 because it was renamed, and for "UNO" because case counts here.
    EXPECT_EQ(rec->lines, QStringList({"True 4334 4334 FalseFalseFalse", "uno 2 4 k6000 4333", "1 7"}));
}

// Text mode folds case for every letter (accented ones too) and keeps the
// key as first given; binary mode keeps case apart; zero and minus zero and
// a date and its serial number are different keys.
TEST_F(ScriptTest, DictionaryKeyKindsAndCompareModes)
{
    // In t the second assignment replaces the item of the first key, so t("cittÀ") gives 2, while
    // the trailing space makes "città " a key of its own. In b, -0.0 * -1 works out to plain zero
    // and lands on the key 0, so six assignments leave five keys. An object used as a key is found
    // by its identity: another empty dictionary is not the same key.
    runScript(
        "Set t = CreateObject(\"Scripting.Dictionary\") : t.CompareMode = vbTextCompare\n"
        "t(\"Città\") = 1 : t(\"CITTÀ\") = 2 : t(\"città \") = 3\n"
        "host.Log t.Count & \" \" & t(\"cittÀ\") & \" \" & Join(t.Keys, \"|\")\n"
        "Set b = CreateObject(\"Scripting.Dictionary\")\n"
        "b(\"Città\") = 1 : b(\"CITTÀ\") = 2 : b(0) = \"zero\" : b(-0.0 * -1) = \"z2\" : b(CDate(2)) = \"date\" : b(2) = \"two\"\n"
        "host.Log b.Count & \" \" & b(\"Città\") & b(\"CITTÀ\") & \" \" & b(CDate(2)) & \" \" & b(2) & \" \" & b.Exists(\"città\")\n"
        "Set o = CreateObject(\"Scripting.Dictionary\")\n"
        "b(o) = \"obj\" : host.Log b(o) & \" \" & b.Exists(CreateObject(\"Scripting.Dictionary\")) & \" \" & b.Exists(Null) & b.Exists(Empty)\n");

    // b.Count is logged before the object key is added, so the 5 leaves it out. The bars in the
    // first line make the trailing space of the second key visible.
    EXPECT_EQ(rec->lines, QStringList({"2 2 Città|città ", "5 12 date two False", "obj False FalseFalse"}));
}

// The dictionary d is a variable of the module, so the statements executed later on the same sc
// still find it. The three calls with wrong counts cover a read with no key, an assignment with
// two keys and a read with two keys. The failing statement is streamed into the message, as the
// loop would otherwise not say which one it was.
TEST_F(ScriptTest, DictionaryErrors)
{
    sc.addCode("Set d = CreateObject(\"Scripting.Dictionary\") : d.Add \"k\", 1");

    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("d.Add \"k\", 2"); }), 457);
    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("d.Remove \"none\""); }), 32811);
    // Wrong counts of arguments by name, for the members a script calls most.
    for (const char *call : {"x = d.Item()", "d.Item(1, 2) = 3", "x = d.Item(1, 2)"})
        EXPECT_EQ(errorNumberOf([&] { sc.executeStatement(QString::fromUtf8(call)); }), 450) << call;
}

// Keys that are whole numbers one above the other are kept apart from any
// other: each case starts such a run and breaks it, or not, in one way; the
// order, the keys with their kinds, the items and the lookups come out as
// for any other keys.
struct RunCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // characters gtest accepts there, with no spaces or hyphens.
    const char *name;
    // Statements placed in the body of Probe, where d is already a new dictionary and i, x, n, k
    // and t are declared. They may span several lines. Results that would not show in the
    // dictionary itself, such as a string of Exists answers, are stored in d as one more key so
    // that they reach the log.
    const char *code;
    // The count, a space, then key:TypeName=item; for each key in order. The type is that of the
    // key as first stored, and an Empty item prints as nothing after the equals sign. Fractions
    // are written with a decimal comma, and the date with serial 2 as 01/01/1900.
    const char *expected;
};

// A few rows need working out. In Unbroken the read of d(5) adds the fifth key. In
// EveryNumberKindContinues the second assignments change the items but leave each key its first
// type, hence 1:Byte=b2. In the widening row the counter turns from Integer to Long at 32768, and
// x is "2" & "1", stored as 21 under 32771. In the row with 3000 keys the new dictionary must show
// its own items, so x is 1 + 1025 + 2050 = 3076. Where a duplicate Add fails, Err.Number itself
// serves as the key 457.
const RunCase kRuns[] = {
    {"Unbroken", "For i = 1 To 4 : d(i) = i * 10 : Next : x = d(5)", "5 1:Integer=10;2:Integer=20;3:Integer=30;4:Integer=40;5:Integer=;"},
    {"Gap", "d(1) = \"a\" : d(2) = \"b\" : d(4) = \"d\" : d(3) = \"c\"", "4 1:Integer=a;2:Integer=b;4:Integer=d;3:Integer=c;"},
    {"Descending", "For i = 3 To 1 Step -1 : d(i) = i : Next", "3 3:Integer=3;2:Integer=2;1:Integer=1;"},
    {"EveryNumberKindContinues",
     "d(CByte(1)) = \"b\" : d(2) = \"i\" : d(CLng(3)) = \"l\" : d(4.0) = \"d\" : d(CCur(5)) = \"c\" : d(CSng(6)) = \"s\"\n"
     "d(1.0) = \"b2\" : d(CCur(2)) = \"i2\" : d(CDbl(3)) = \"l2\" : x = d(CInt(6)) & d(CLng(4))",
     "6 1:Byte=b2;2:Integer=i2;3:Long=l2;4:Double=d;5:Currency=c;6:Single=s;"},
    {"BooleanKeys", "d(True) = \"t\" : d(0) = \"z\" : d(1) = \"u\" : x = d(False) & d(-1)",
     "3 True:Boolean=t;0:Integer=z;1:Integer=u;"},
    {"BrokenByBoolean", "d(1) = 1 : d(2) = 2 : d(True) = \"t\" : d(CDbl(2)) = \"two\"",
     "3 1:Integer=1;2:Integer=two;True:Boolean=t;"},
    {"MinusZeroIsAKeyOfItsOwn", "d(0) = \"zero\" : d(1) = \"one\" : n = -0.5 * 0 : d(n) = \"minus\" : x = d(0) & d(n)",
     "3 0:Integer=zero;1:Integer=one;0:Double=minus;"},
    {"WholeCurrencyAndFraction", "d(1) = 1 : d(CCur(2)) = 2 : d(CCur(2.5)) = 3 : d(3) = 4",
     "4 1:Integer=1;2:Currency=2;2,5:Currency=3;3:Integer=4;"},
    {"DateIsNoNumber", "d(1) = 1 : d(CDate(2)) = \"date\" : d(2) = \"two\"",
     "3 1:Integer=1;01/01/1900:Date=date;2:Integer=two;"},
    {"FractionBreaks", "d(1) = 1 : d(1.5) = \"half\" : d(2) = 2", "3 1:Integer=1;1,5:Double=half;2:Integer=2;"},
    {"TextBreaks", "d(1) = 1 : d(2) = 2 : d(\"3\") = \"text\" : d(3) = \"number\"",
     "4 1:Integer=1;2:Integer=2;3:String=text;3:Integer=number;"},
    {"LargeFirstKey",
     "For i = 1000000 To 1000002 : d(i) = i - 999999 : Next\n"
     "x = d.Exists(999999) & d.Exists(1000001) & d.Exists(1000003) & d.Exists(1000000.5) : d(x) = 0",
     "4 1000000:Long=1;1000001:Long=2;1000002:Long=3;FalseTrueFalseFalse:String=0;"},
    {"NegativeKeys", "For i = -2 To 1 : d(i) = i : Next : x = d.Exists(-3) & d.Exists(2) : d(x) = 0",
     "5 -2:Integer=-2;-1:Integer=-1;0:Integer=0;1:Integer=1;FalseFalse:String=0;"},
    {"ACounterWideningToLongAndOtherKindsGoOnTheRun",
     "For i = 32766 To 32769 : d(i) = i - 32765 : Next : d(32768) = \"x\" : x = d(32767) & d(CInt(32766))\n"
     "d(CDbl(32770)) = 5 : d(CLng(32771)) = x",
     "6 32766:Integer=1;32767:Integer=2;32768:Long=x;32769:Long=4;32770:Double=5;32771:Long=21;"},
    {"TheRoomOfAnEndedDictionaryServesTheNext",
     "For i = 1 To 3000 : d(i) = \"a\" & i : Next : Set d = Nothing : Set d = CreateObject(\"Scripting.Dictionary\")\n"
     "For i = 1 To 2050 : d(i) = i : Next : x = d(1) + d(1025) + d(2050) : d.RemoveAll : d(1) = x",
     "1 1:Integer=3076;"},
    {"AddExtendsAndRefusesADuplicate", "d.Add 1, \"a\" : d.Add 2, \"b\" : On Error Resume Next : d.Add 2.0, \"c\" : d(Err.Number) = \"err\"",
     "3 1:Integer=a;2:Integer=b;457:Long=err;"},
    {"AddAndItemByName",
     "d.Add 1, \"a\" : d.Item(2) = \"b\" : d.Add CLng(3), \"c\" : x = d.Item(1) & d.Item(3.0) : d.Item(4) = x\n"
     "On Error Resume Next : d.Add 3.0, \"dup\" : d.Item(Err.Number) = \"err\" : Err.Clear : d.Add \"3\", \"text\"",
     "6 1:Integer=a;2:Integer=b;3:Long=c;4:Integer=ac;457:Long=err;3:String=text;"},
    {"AddOutOfOrderAndItemReadAddsTheKey", "d.Add 1, 1 : d.Add 3, 3 : d.Add 2, 2 : x = d.Item(9) : d.Add 4, d.Item(3) + d.Item(2)",
     "5 1:Integer=1;3:Integer=3;2:Integer=2;9:Integer=;4:Integer=5;"},
    {"RemoveInTheMiddle", "For i = 1 To 4 : d(i) = i : Next : d.Remove 2 : d(5) = 5 : x = d.Exists(2)",
     "4 1:Integer=1;3:Integer=3;4:Integer=4;5:Integer=5;"},
    {"RenameKeepsThePlace", "For i = 1 To 3 : d(i) = i : Next : d.Key(2) = \"due\" : d(4) = 4",
     "4 1:Integer=1;due:String=2;3:Integer=3;4:Integer=4;"},
    {"RemoveAllStartsAgain", "d(1) = 1 : d(\"a\") = 2 : d.RemoveAll : d(10) = 10 : d(11) = 11 : x = d(10) + d(11)",
     "2 10:Integer=10;11:Integer=11;"},
    {"ItemsAndKeysArrays", "For i = 5 To 7 : d(i) = i * 2 : Next : k = d.Keys : t = d.Items : d(\"j\") = Join(k, \",\") & \"/\" & Join(t, \",\")",
     "4 5:Integer=10;6:Integer=12;7:Integer=14;j:String=5,6,7/10,12,14;"},
};

// The parameter is one row of kRuns, so a new case needs a new row and no new test code.
class DictionaryRuns : public ScriptTest, public ::testing::WithParamInterface<RunCase> {};

// The keys are listed by For Each but their items are read through d(k), so order and lookup are
// checked against each other. A key that is listed but cannot be looked up would show an empty
// item, and since Describe takes the count after the loop, a key added by that read would raise
// it.
TEST_P(DictionaryRuns, KeepOrderKeysAndItems)
{
    const RunCase &c = GetParam();
    // The newline after the row's code ends its last statement before the log call. A row that
    // turns on On Error Resume Next keeps it in force for that call too, so an error inside
    // Describe would lose the log line and show up as a mismatch in the comparison below.
    runScript(QStringLiteral(
                  "Function Describe(d)\n"
                  "  Dim k, s\n"
                  "  For Each k In d : s = s & k & \":\" & TypeName(k) & \"=\" & d(k) & \";\" : Next\n"
                  "  Describe = d.Count & \" \" & s\n"
                  "End Function\n"
                  "Sub Probe()\n"
                  "  Dim d, i, x, n, k, t\n"
                  "  Set d = CreateObject(\"Scripting.Dictionary\")\n") +
              QString::fromUtf8(c.code) +
              QStringLiteral("\n  host.Log Describe(d)\nEnd Sub\nProbe\n"));

    // The left side is a std::string, so the comparison with the char pointer is by content and
    // not by address. Joining all the lines also makes an unexpected extra log line fail the test.
    EXPECT_EQ(rec->lines.join(QLatin1Char('\n')).toStdString(), c.expected);
}

// The lambda replaces gtest's numbering with the row's name, giving
// Keys/DictionaryRuns.KeepOrderKeysAndItems/Gap, which can be picked with a test filter and does
// not change when rows are inserted.
INSTANTIATE_TEST_SUITE_P(Keys, DictionaryRuns, ::testing::ValuesIn(kRuns),
                         [](const auto &info) { return std::string(info.param.name); });

// A host object whose default member (and Item) takes its argument by reference.
class Bumper : public com::Dispatchable<Bumper> {
public:
    // The table is returned by reference, so it has to outlive the call. The static local is built
    // at the first call and shared by all Bumper objects.
    static const com::DispatchTable<Bumper> &dispatchTable()
    {
        // Both names lead to the same function, so b(i), b.Bump(i) and b.Item(i) must give the
        // same result and the same change to i. Item is there for ReadAt, which calls o.Item(k) on
        // objects of many classes.
        static const auto t = com::DispatchTable<Bumper>("Bumper")
            .method("Bump", &Bumper::bump)
            .method("Item", &Bumper::bump)
            .defaultMember("Bump");
        return t;
    }
    // Adds one to the caller's variable and returns ten times the new value. With i = 1, b(i)
    // gives 20 and leaves i at 2. With a literal, as in b(5), the result is 60 and there is no
    // variable to change.
    int32_t bump(Variant &n)
    {
        // The new value is written through the reference before the result is computed, so the
        // caller can tell from i alone whether the argument was passed by reference or as a copy.
        n = Variant(n.toLong() + 1);
        return n.toLong() * 10;
    }
};

// obj(index) read and assigned where obj is a variable of a procedure: the
// shapes a loop over a dictionary takes, and every other kind of value such
// a variable may hold. Each body runs as a procedure of its own beside the
// module's declarations.
const char *const kIndexedModule =
    "Class Bag\n"
    "  Private m\n"
    "  Private Sub Class_Initialize() : Set m = CreateObject(\"Scripting.Dictionary\") : End Sub\n"
    "  Public Default Property Get Item(k) : Item = \"[\" & m(k) & \"]\" : End Property\n"
    "  Public Property Let Item(k, v) : m(k) = v * 2 : End Property\n"
    "End Class\n"
    "Class Closer\n"
    "  Private Sub Class_Terminate() : host.Log \"closed \" & TypeName(g) : Set g = Nothing : End Sub\n"
    "End Class\n"
    "Class Tally\n"
    "  Private m\n"
    "  Private Sub Class_Initialize() : Set m = CreateObject(\"Scripting.Dictionary\") : End Sub\n"
    "  Public Sub Count(k)\n"
    "    If m.Exists(k) Then\n"
    "      m.Item(k) = m.Item(k) + 1\n"
    "    Else\n"
    "      m.Add k, 1\n"
    "    End If\n"
    "  End Sub\n"
    "  Public Function Of(k) : Of = m.Item(k) : End Function\n"
    "End Class\n"
    "Class Shelf\n"
    "  Public Function Item(k) : Item = \"shelf \" & k : End Function\n"
    "  Public Sub Add(k, v) : host.Log \"shelf add \" & k & \"=\" & v : End Sub\n"
    "End Class\n"
    "Class Leaver\n"
    "  Public Function Item(k) : Set g = Nothing : Item = \"left \" & k : End Function\n"
    "  Private Sub Class_Terminate() : host.Log \"leaver gone\" : End Sub\n"
    "End Class\n"
    "Class Marker\n"
    "  Public Name\n"
    "  Private Sub Class_Terminate() : host.Log \"gone \" & Name : End Sub\n"
    "End Class\n"
    "Function ReadAt(o, k) : ReadAt = o.Item(k) : End Function\n"
    "Sub PutAt(o, k, v) : o.Add k, v : End Sub\n"
    "Dim g\n"
    "Sub Fill(d)\n"
    "  Set d(1) = New Closer\n"
    "  d(1) = 5\n"
    "  host.Log \"after \" & TypeName(d)\n"
    "End Sub\n";

// A case passes when both the log and the error number match, so a body that stops halfway is told
// apart from one that runs to its end.
struct IndexedCase {
    const char *name;
    // Becomes the body of Sub Probe. It may use the classes, the procedures and g from
    // kIndexedModule, and the host objects host and bump.
    const char *body;
    // The expected log in order, including lines written by Class_Terminate, so it also pins the
    // moment at which objects are released. It is empty for the rows that end in an error, as
    // these log nothing before it.
    QStringList lines;
    // The number of the error that leaves Probe, or 0 when none does. Errors caught by On Error
    // Resume Next in the body are logged as text and leave this at 0.
    int error;
};

// In the row with Fill, d is g passed by reference. d(1) = 5 drops the Closer, whose
// Class_Terminate sees a Dictionary in g and sets g to Nothing, so "after" already shows Nothing.
// In OneCallSiteMeetsObjectsOfManyClasses bump moves i from 1 to 2, and ReadAt(d, i) then adds the
// key 2 with no item, hence the count of 2 and the keys 1,2,3,5. In the row with a dictionary each
// turn, text mode holds for i = 3 and 4, and d.Item("A") adds a key where "A" is absent, so the
// count goes from 1 to 2.
const IndexedCase kIndexed[] = {
    {"DictionaryByLocalAndLiteralKeys",
     "Dim d, i, k, x, ks\n"
     "Set d = CreateObject(\"Scripting.Dictionary\")\n"
     "For i = 1 To 3 : d(i) = i * 10 : Next\n"
     "k = \"x\" : d(k) = \"ics\" : d(2.0) = 22 : d(\"2\") = \"text two\"\n"
     "x = d(7) : ks = d.Keys\n"
     "host.Log Join(ks, \",\") & \" \" & Join(d.Items, \",\") & \" \" & d(1) & d(k) & d(\"x\")\n"
     "host.Log TypeName(x) & d.Count & \" \" & TypeName(ks(1)) & TypeName(ks(4)) & \" \" & d(CLng(3)) & d(3.0)",
     {"1,2,3,x,2,7 10,22,30,ics,text two, 10icsics", "Empty6 IntegerString 3030"}, 0},
    {"DictionaryInTextMode",
     "Dim t, k : Set t = CreateObject(\"Scripting.Dictionary\") : t.CompareMode = 1\n"
     "k = \"ABC\" : t(k) = 1 : t(\"abc\") = 2 : host.Log t.Count & t(k) & Join(t.Keys)",
     {"12ABC"}, 0},
    {"SetKeepsTheObjectLetTakesItsDefaultValue",
     "Dim d, k : Set d = CreateObject(\"Scripting.Dictionary\") : k = 1\n"
     "host.Value = \"valore\"\n"
     "Set d(k) = host : d(2) = host\n"
     "host.Log TypeName(d(k)) & \" \" & TypeName(d(2)) & \" \" & d(2) & \" \" & (d(k) Is host)",
     {"Recorder String valore True"}, 0},
    {"ClassWithADefaultIndexedProperty",
     "Dim b, i : Set b = New Bag : i = 4\n"
     "b(i) = 5 : b(\"k\") = 1 : host.Log b(i) & b(4) & b(\"k\")",
     {"[10][10][2]"}, 0},
    {"HostDefaultWithoutArgumentsIndexesWhatItReturns",
     "Dim h, i : Set h = host : host.Value = Array(5, 6, 7) : i = 1 : host.Log h(i) & h(2)",
     {"67"}, 0},
    {"HostDefaultTakesItsArgumentByReference",
     "Dim b, i, x : Set b = bump : i = 1\n"
     "x = b(i) : host.Log x & \" \" & i & \" \" & b(5)",
     {"20 2 60"}, 0},
    {"ArrayElements",
     "Dim a(2), i : i = 1 : a(i) = \"uno\" : a(2) = 2 : host.Log a(i) & a(2) & UBound(a)",
     {"uno22"}, 0},
    {"ReplacedItemIsReleasedAfterTheCallEvenWhenItReleasesTheDictionary",
     "Set g = CreateObject(\"Scripting.Dictionary\") : Fill g : host.Log TypeName(g)",
     {"closed Dictionary", "after Nothing", "Nothing"}, 0},
    {"ErrorsAreRecordedUnderResumeNext",
     "On Error Resume Next\nDim n : n = 5 : x = n(1) : host.Log Err.Number : Err.Clear\n"
     "n(1) = 2 : host.Log Err.Number",
     {"13", "13"}, 0},
    {"ReadingNothing", "Dim d : Set d = Nothing : x = d(1)", {}, 424},
    {"AssigningNothing", "Dim d : Set d = Nothing : d(1) = 2", {}, 424},
    {"ReadingANumber", "Dim n : n = 5 : x = n(1)", {}, 13},
    {"AssigningANumber", "Dim n : n = 5 : n(1) = 2", {}, 13},
    {"ReadingEmpty", "Dim e : x = e(1)", {}, 13},
    {"ReadingPastTheArray", "Dim a(2) : x = a(3)", {}, 9},
    {"AssigningPastTheArray", "Dim a(2), i : i = 3 : a(i) = 1", {}, 9},
    {"ArrayAsKeyAssigned", "Dim d, k : Set d = CreateObject(\"Scripting.Dictionary\") : k = Array(1) : d(k) = 1", {}, 13},
    {"ArrayAsKeyRead", "Dim d, k : Set d = CreateObject(\"Scripting.Dictionary\") : k = Array(1) : x = d(k)", {}, 13},
    {"AssigningAMethod", "Dim b, i : Set b = bump : b(i) = 1", {}, 450},
    // obj.m(args) with locals and literals for arguments, obj a local or a field.
    {"MembersByNameWithLocalAndLiteralArguments",
     "Dim d, i, k, x\n"
     "Set d = CreateObject(\"Scripting.Dictionary\")\n"
     "For i = 1 To 3 : d.Add i, i * 10 : Next\n"
     "k = \"x\" : d.Add k, \"ics\" : d.Item(2) = 22 : d.Item(k) = d.Item(k) & \"!\"\n"
     "x = d.Item(1) + d.Item(2) : d.Add \"y\", x\n"
     "host.Log Join(d.Keys, \",\") & \" \" & Join(d.Items, \",\") & \" \" & d.Exists(k) & d.Exists(\"z\")",
     {"1,2,3,x,y 10,22,30,ics!,32 TrueFalse"}, 0},
    {"MembersOfAFieldAndOfAScriptObject",
     "Dim t, k : Set t = New Tally : k = \"a\"\n"
     "t.Count k : t.Count k : t.Count \"b\" : host.Log t.Of(k) & t.Of(\"b\")",
     {"21"}, 0},
    {"MemberTakesItsArgumentByReference",
     "Dim b, i, x : Set b = bump : i = 1\n"
     "x = b.Bump(i) : b.Bump i : host.Log x & \" \" & i & \" \" & b.Bump(5)",
     {"20 3 60"}, 0},
    {"ArgumentsGoToWhatAMemberWithoutThemReturns",
     "Dim d, i : Set d = CreateObject(\"Scripting.Dictionary\") : d(\"a\") = 1 : d(\"b\") = 2 : i = 1\n"
     "host.Log d.Keys(i) & d.Items(0)",
     {"b1"}, 0},
    {"MemberOfNothing", "Dim d, i : Set d = Nothing : d.Add i, 2", {}, 424},
    {"MemberOfANumber", "Dim n, i : n = 5 : x = n.Item(i)", {}, 424},
    {"UnknownMember", "Dim d, i : Set d = CreateObject(\"Scripting.Dictionary\") : d.Nope i", {}, 438},
    {"DuplicateAddByName", "Dim d, i : Set d = CreateObject(\"Scripting.Dictionary\") : i = 1 : d.Add i, 1 : d.Add i, 2", {}, 457},
    // One call site (o.Item(k) in ReadAt, o.Add k, v in PutAt) meeting
    // objects of one class and then of others: each call goes where its own
    // object says, a by-reference argument written back only where the
    // member takes it so.
    {"OneCallSiteMeetsObjectsOfManyClasses",
     "Dim d, s, b, i, x\n"
     "Set d = CreateObject(\"Scripting.Dictionary\") : d.Add 1, \"uno\"\n"
     "Set s = New Shelf : Set b = bump : i = 1\n"
     "x = ReadAt(d, 1) & \"|\" & ReadAt(s, 1) & \"|\" & ReadAt(b, i) & \" \" & i & \"|\" & ReadAt(d, i) & \"|\" & ReadAt(d, 1)\n"
     "host.Log x & \" \" & d.Count & \" \" & i\n"
     "PutAt d, 3, \"tre\" : PutAt s, 4, \"quattro\" : PutAt d, 5, \"cinque\" : host.Log Join(d.Keys, \",\")\n"
     "On Error Resume Next\n"
     "x = ReadAt(Nothing, 1) : host.Log Err.Number : Err.Clear\n"
     "x = ReadAt(5, 1) : host.Log Err.Number : Err.Clear\n"
     "x = ReadAt(New Tally, 1) : host.Log Err.Number : Err.Clear\n"
     "PutAt d, 3, \"again\" : host.Log Err.Number : Err.Clear\n"
     "host.Log ReadAt(d, 5) & ReadAt(b, i) & \" \" & i",
     {"uno|shelf 1|20 2||uno 2 2", "shelf add 4=quattro", "1,2,3,5", "424", "424", "438", "457", "cinque30 3"}, 0},
    // A call site that meets another dictionary on each pass, the one
    // before it let go of, and the text mode through the same members.
    {"OneCallSiteMeetsAnotherDictionaryEachTurn",
     "Dim d, i, k\n"
     "Set d = CreateObject(\"Scripting.Dictionary\")\n"
     "For i = 1 To 6\n"
     "  If i Mod 2 = 1 Then Set d = CreateObject(\"Scripting.Dictionary\") : d.CompareMode = (i \\ 2) Mod 2\n"
     "  k = Chr(64 + i) : d.Add k, i\n"
     "  host.Log d.Count & d.Exists(LCase(k)) & d.Item(k) & d.Item(\"A\") & d.Count\n"
     "Next",
     {"1False111", "2False212", "1True32", "3True43", "1False52", "3False63"}, 0},
    // A member that lets go of its own object while it runs, at a call
    // site that met a dictionary before and meets one after.
    {"AMemberThatReleasesItsObject",
     "Set g = CreateObject(\"Scripting.Dictionary\") : g.Add 1, \"uno\" : host.Log ReadAt(g, 1)\n"
     "Set g = New Leaver : x = ReadAt(g, 1) : host.Log x & \" \" & TypeName(g)\n"
     "Set g = CreateObject(\"Scripting.Dictionary\") : g.Add 2, \"due\" : host.Log ReadAt(g, 2)",
     {"uno", "leaver gone", "left 1 Nothing", "due"}, 0},
    // A read whose result replaces the only hold on the dictionary it came
    // from: a walk down a chain, each link let go of as the next is taken.
    {"AReadThatReplacesItsDictionary",
     "Dim d, t, i, m, s\n"
     "Set d = CreateObject(\"Scripting.Dictionary\") : Set t = d\n"
     "For i = 1 To 3\n"
     "  Set m = New Marker : m.Name = i : t.Add \"m\", m\n"
     "  Set m = CreateObject(\"Scripting.Dictionary\") : t.Add \"next\", m : Set t = m\n"
     "Next\n"
     "Set t = Nothing : Set m = Nothing\n"
     "Do While d.Exists(\"next\") : s = s & d.Item(\"m\").Name : Set d = d.Item(\"next\") : Loop\n"
     "host.Log s & \" \" & d.Count",
     {"gone 1", "gone 2", "gone 3", "123 0"}, 0},
};

class IndexedThroughLocals : public ScriptTest, public ::testing::WithParamInterface<IndexedCase> {};

// The body runs inside a procedure so that its declared variables are locals. The same lines at
// module level would use module variables and not test access through locals.
TEST_P(IndexedThroughLocals, BehavesAsThroughAnyVariable)
{
    const IndexedCase &c = GetParam();
    // The bodies know the object by the name bump, so it must be registered before Probe runs.
    // Each case gets a new Bumper.
    sc.addObject(QStringLiteral("bump"), std::make_shared<Bumper>());
    // Loaded before the body, which needs its classes and g, and outside the measured call, so
    // that the error number below belongs to the case alone.
    runScript(QString::fromUtf8(kIndexedModule));

    const int number = errorNumberOf([&] {
        // Declaring Probe and calling it happen in one addCode call, so an error in compiling the
        // body is caught in the same way as one raised while it runs.
        sc.addCode(QStringLiteral("Sub Probe()\n") + QString::fromUtf8(c.body) + QStringLiteral("\nEnd Sub\nProbe\n"));
    });

    // EXPECT rather than ASSERT lets the log be compared even when the number is wrong, and the
    // lines written before an unexpected error show how far the body got.
    EXPECT_EQ(number, c.error);
    EXPECT_EQ(rec->lines, c.lines);
}

// Rows appear as Shapes/IndexedThroughLocals.BehavesAsThroughAnyVariable/ReadingNothing, for
// instance, so the names in kIndexed need to be unique and valid for gtest as well.
INSTANTIATE_TEST_SUITE_P(Shapes, IndexedThroughLocals, ::testing::ValuesIn(kIndexed),
                         [](const auto &info) { return std::string(info.param.name); });

// Covers both ways to create the object, New RegExp and CreateObject, and the effect of Global:
// with it Replace changes both matches, without it just the first.
TEST_F(ScriptTest, RegExpTestExecuteAndReplace)
{
    // Global must be True before Execute, or the collection would hold one match and ms(1) would
    // not exist. FirstIndex counts from zero: in "12-34 e 56-78" the second match starts after
    // eight characters, so it is 8. SubMatches counts from zero as well, so index 0 is the first
    // group, while $1 in a replacement names that same group.
    runScript(
        "Set re = New RegExp\n"
        "re.Pattern = \"(\\d+)-(\\d+)\"\n"
        "re.Global = True\n"
        "host.Log re.Test(\"art 12-34\")\n"
        "Set ms = re.Execute(\"12-34 e 56-78\")\n"
        "host.Log ms.Count & \" \" & ms(1).Value & \" \" & ms(1).FirstIndex & \" \" & ms(1).SubMatches(0)\n"
        "For Each m In ms : s = s & m.Length : Next : host.Log s\n"
        "host.Log re.Replace(\"12-34 e 56-78\", \"$2/$1\")\n"
        "re.Global = False\n"
        "host.Log re.Replace(\"12-34 e 56-78\", \"[$&]\")\n"
        "Set r2 = CreateObject(\"VBScript.RegExp\")\n"
        "r2.Pattern = \"^art\" : r2.IgnoreCase = True : r2.MultiLine = True\n"
        "host.Log r2.Test(\"x\" & vbLf & \"ART1\")\n");

    // "55" is the two match lengths, 5 and 5, one after the other. The last True needs IgnoreCase
    // and MultiLine together, because ART1 is in capitals and follows a line feed.
    EXPECT_EQ(rec->lines, QStringList({"True", "2 56-78 8 56", "55", "34/12 e 78/56", "[12-34] e 56-78", "True"}));
}

// These are points where regular expression engines differ, so a change of engine or of its
// options shows up here first.
TEST_F(ScriptTest, RegExpLineEndsFollowTheScriptSyntax)
{
    runScript(
        "Set re = New RegExp : re.Global = True : re.MultiLine = True\n"
        "re.Pattern = \"^b$\"\n"
        "host.Log re.Execute(\"a\" & vbCrLf & \"b\" & vbCrLf & \"c\").Count\n"
        "re.MultiLine = False : re.Pattern = \"c$\"\n"
        "host.Log re.Test(\"abc\" & vbLf)\n"
        "re.Pattern = \"a.c\"\n"
        "host.Log re.Test(\"a\" & vbCr & \"c\") & re.Test(\"a-c\")\n"
        "re.Pattern = \"[^]x\\u0041[.$]\"\n"
        "host.Log re.Test(vbLf & \"xA$\")\n");

    EXPECT_EQ(rec->lines, QStringList({"1", "False", "FalseTrue", "True"}));
}

// The unclosed group is accepted when Pattern is assigned, and the error comes when the pattern is
// first used.
TEST_F(ScriptTest, RegExpSyntaxErrorHasItsNumber)
{
    // Run outside errorNumberOf, so the number checked below can come from the call to Test and
    // not from the assignment.
    sc.addCode("Set re = New RegExp : re.Pattern = \"(a\"");

    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("x = re.Test(\"a\")"); }), 5017);
}

} // namespace
