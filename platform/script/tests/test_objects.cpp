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
