// Scripting.Dictionary and VBScript.RegExp as scripts use them.

#include "ScriptTestSupport.h"

using namespace scripttest;

namespace {

TEST_F(ScriptTest, DictionaryKeepsInsertionOrderAndComparesKeys)
{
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

TEST_F(ScriptTest, DictionaryNumberKeysMatchByValueWhateverTheirType)
{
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

    EXPECT_EQ(rec->lines, QStringList({"True 4334 4334 FalseFalseFalse", "uno 2 4 k6000 4333", "1 7"}));
}

// Text mode folds case for every letter (accented ones too) and keeps the
// key as first given; binary mode keeps case apart; zero and minus zero and
// a date and its serial number are different keys.
TEST_F(ScriptTest, DictionaryKeyKindsAndCompareModes)
{
    runScript(
        "Set t = CreateObject(\"Scripting.Dictionary\") : t.CompareMode = vbTextCompare\n"
        "t(\"Città\") = 1 : t(\"CITTÀ\") = 2 : t(\"città \") = 3\n"
        "host.Log t.Count & \" \" & t(\"cittÀ\") & \" \" & Join(t.Keys, \"|\")\n"
        "Set b = CreateObject(\"Scripting.Dictionary\")\n"
        "b(\"Città\") = 1 : b(\"CITTÀ\") = 2 : b(0) = \"zero\" : b(-0.0 * -1) = \"z2\" : b(CDate(2)) = \"date\" : b(2) = \"two\"\n"
        "host.Log b.Count & \" \" & b(\"Città\") & b(\"CITTÀ\") & \" \" & b(CDate(2)) & \" \" & b(2) & \" \" & b.Exists(\"città\")\n"
        "Set o = CreateObject(\"Scripting.Dictionary\")\n"
        "b(o) = \"obj\" : host.Log b(o) & \" \" & b.Exists(CreateObject(\"Scripting.Dictionary\")) & \" \" & b.Exists(Null) & b.Exists(Empty)\n");

    EXPECT_EQ(rec->lines, QStringList({"2 2 Città|città ", "5 12 date two False", "obj False FalseFalse"}));
}

TEST_F(ScriptTest, DictionaryErrors)
{
    sc.addCode("Set d = CreateObject(\"Scripting.Dictionary\") : d.Add \"k\", 1");

    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("d.Add \"k\", 2"); }), 457);
    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("d.Remove \"none\""); }), 32811);
}

TEST_F(ScriptTest, RegExpTestExecuteAndReplace)
{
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

    EXPECT_EQ(rec->lines, QStringList({"True", "2 56-78 8 56", "55", "34/12 e 78/56", "[12-34] e 56-78", "True"}));
}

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

TEST_F(ScriptTest, RegExpSyntaxErrorHasItsNumber)
{
    sc.addCode("Set re = New RegExp : re.Pattern = \"(a\"");

    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement("x = re.Test(\"a\")"); }), 5017);
}

} // namespace
