/*
 * Checks the text side of the runtime: conversions, searching, cutting and joining, comparison in
 * binary and text mode, and the Windows-1252 codec. The first tests are tables of calls run under
 * the Italian locale, so numbers in texts use a decimal comma. Positions count from 1, arrays
 * returned by Split from 0. Text mode has tests of its own, because finding and replacing must
 * agree with what StrComp calls equal. The codec tests need no locale and compare bytes and
 * characters in both directions.
 */
#include "ComTestSupport.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <functional>

using namespace vb;
using namespace comtest;
using namespace Qt::StringLiterals;

namespace {

using RuntimeStrings = ItalianLocale;

Variant list(std::initializer_list<const char *> items)
{
    // The cast comes before the subtraction because size() is unsigned: for an empty list 0 - 1
    // must give the upper bound -1, which makes an array without elements, and not wrap to a huge
    // number.
    auto a = com::SafeArray::create1D(0, int32_t(items.size()) - 1, com::vbString);
    int32_t i = 0;
    for (const char *s : items) a->set(i++, Variant(s));
    return a;
}

} // namespace

TEST_F(RuntimeStrings, ConversionFunctionsGiveTheirTypes)
{
    // Ties go to the even neighbour, so 2,5 becomes 2 and 3.5 becomes 4. In the Italian locale the
    // point groups digits, which makes "1.234" the Long 1234 and not a fraction. The expected text
    // of a Double has the comma for the same reason, while a Boolean's text stays the English
    // True.
    const CallCase cases[] = {
        {"CInt rounds half to even", [] { return CInt(T("2,5")); }, I(2)},
        {"CInt of 3.5", [] { return CInt(D(3.5)); }, I(4)},
        {"CLng reads grouped digits", [] { return CLng(T("1.234")); }, L(1234)},
        {"CDbl reads the decimal comma", [] { return CDbl(T("1,5")); }, D(1.5)},
        {"CCur of a text", [] { return CCur(T("19,99")); }, C(19.99)},
        {"CSng", [] { return CSng(D(1.5)); }, S(1.5f)},
        {"CBool of zero", [] { return CBool(I(0)); }, Variant(false)},
        {"CBool of a text", [] { return CBool(T("True")); }, Variant(true)},
        {"CByte", [] { return CByte(L(255)); }, B(255)},
        {"CStr of a Double", [] { return CStr(D(1.5)); }, T("1,5")},
        {"CStr of a Boolean", [] { return CStr(Variant(true)); }, T("True")},
        {"CDate of a text", [] { return CDate(T("17/12/2026")); }, Variant(com::makeDate(2026, 12, 17))},
    };
    for (const auto &c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST_F(RuntimeStrings, ValReadsTheLeadingNumberWithoutLocale)
{
    struct Case { Variant in; double out; };
    // Blanks are skipped even between digits, so "  1615 198th" gives 1615198 before the letter t
    // ends the number. &HFFFF is read as a 16-bit Integer and gives -1, while &HFF stays 255. A
    // text without a leading number gives 0 and no error.
    const Case cases[] = {
        {T("  1615 198th Street N.E."), 1615198},   // blanks are skipped, letters stop it
        {T("2457"), 2457},
        {T(" 2 45 7"), 2457},
        {T("24 and 57"), 24},
        {T("-3.25"), -3.25},
        {T(".5"), 0.5},
        {T("1.5e2"), 150},
        {T("1,5"), 1},                              // only "." is a decimal point
        {T("&HFFFF"), -1},
        {T("&HFF"), 255},
        {T("&O17"), 15},
        {T("abc"), 0},
        {T(""), 0},
        {D(1.5), 1},                                // the argument is CStr'd first: "1,5"
        {I(42), 42},
    };
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(Val(c.in), c.out) << c.in.toString().toStdString();
    EXPECT_EQ(errorNumberOf([] { Val(Null()); }), com::vbErrInvalidNull);
}

TEST_F(RuntimeStrings, HexAndOctShowTheBitsOfTheType)
{
    // The width follows the argument's type: -1 as an Integer has 16 bits, FFFF or octal 177777,
    // and as a Long 32 bits, FFFFFFFF or octal 37777777777. Leading zeros are dropped. A Double is
    // rounded to a whole number first, with ties to even, so 2.5 shows as 2.
    const CallCase cases[] = {
        {"Hex of an Integer", [] { return Hex(I(255)); }, T("FF")},
        {"Hex of Integer -1 has 16 bits", [] { return Hex(I(-1)); }, T("FFFF")},
        {"Hex of Long -1 has 32 bits", [] { return Hex(L(-1)); }, T("FFFFFFFF")},
        {"Hex of a Long", [] { return Hex(L(65536)); }, T("10000")},
        {"Hex rounds to even", [] { return Hex(D(2.5)); }, T("2")},
        {"Hex of a Byte", [] { return Hex(B(10)); }, T("A")},
        {"Hex of Empty", [] { return Hex(Variant()); }, T("0")},
        {"Hex of Null", [] { return Hex(Null()); }, Null()},
        {"Oct", [] { return Oct(I(8)); }, T("10")},
        {"Oct of Integer -1", [] { return Oct(I(-1)); }, T("177777")},
        {"Oct of Long -1", [] { return Oct(L(-1)); }, T("37777777777")},
    };
    for (const auto &c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
    // 1e10 needs more than the 32 bits of a Long, the widest type shown here.
    EXPECT_EQ(errorNumberOf([] { Hex(D(1e10)); }), com::vbErrOverflow);
}

TEST_F(RuntimeStrings, StringFunctions)
{
    // InStr finds an empty text at its start position, up to one past the end: in "abc" start 4
    // gives 4 and start 5 gives 0. InStrRev wants the whole match to end by its start: with 5 in
    // "abcabc" the "bc" at 5 would end at 6, so the one at 2 is found. Replace drops what lies
    // before its start, so "abcabc" from 3 is worked on as "cabc". In binary mode "a" (97) is
    // above "B" (66), in text mode below it. String takes a code modulo 256: 321 - 256 = 65.
    const CallCase cases[] = {
        {"Len", [] { return Len(T("abc")); }, L(3)},
        {"Len of Null", [] { return Len(Null()); }, Null()},
        {"Len of a number counts its text", [] { return Len(D(12.5)); }, L(4)},
        {"Len of Empty", [] { return Len(Variant()); }, L(0)},
        {"Left", [] { return Left(T("abcdef"), I(3)); }, T("abc")},
        {"Left past the end", [] { return Left(T("abc"), I(10)); }, T("abc")},
        {"Left of Null", [] { return Left(Null(), I(1)); }, Null()},
        {"Right", [] { return Right(T("abcdef"), I(2)); }, T("ef")},
        {"Right of Null", [] { return Right(Null(), I(1)); }, Null()},
        {"Mid with length", [] { return Mid(T("abcdef"), I(2), I(3)); }, T("bcd")},
        {"Mid to the end", [] { return Mid(T("abcdef"), I(4)); }, T("def")},
        {"Mid past the end", [] { return Mid(T("abc"), I(5)); }, T("")},
        {"Mid of Null", [] { return Mid(Null(), I(1)); }, Null()},
        {"InStr short form", [] { return InStr(kMissing, T("abcabc"), T("c")); }, L(3)},
        {"InStr from a start", [] { return InStr(I(4), T("abcabc"), T("c")); }, L(6)},
        {"InStr binary sees case", [] { return InStr(I(1), T("ABC"), T("b")); }, L(0)},
        {"InStr text ignores case", [] { return InStr(I(1), T("ABC"), T("b"), I(vbTextCompare)); }, L(2)},
        {"InStr of an empty text", [] { return InStr(I(2), T("abc"), T("")); }, L(2)},
        {"InStr of an empty text past the end", [] { return InStr(I(4), T("abc"), T("")); }, L(4)},
        {"InStr of an empty text beyond", [] { return InStr(I(5), T("abc"), T("")); }, L(0)},
        {"InStr in an empty text", [] { return InStr(kMissing, T(""), T("a")); }, L(0)},
        {"InStr start past the end", [] { return InStr(I(5), T("abc"), T("a")); }, L(0)},
        {"InStr of Null", [] { return InStr(kMissing, Null(), T("a")); }, Null()},
        {"InStr for Null", [] { return InStr(kMissing, T("a"), Null()); }, Null()},
        {"InStrRev", [] { return InStrRev(T("abcabc"), T("bc")); }, L(5)},
        {"InStrRev the match ends by start", [] { return InStrRev(T("abcabc"), T("bc"), I(5)); }, L(2)},
        {"InStrRev text compare", [] { return InStrRev(T("abcabc"), T("BC"), I(-1), I(vbTextCompare)); }, L(5)},
        {"InStrRev of an empty text", [] { return InStrRev(T("abc"), T("")); }, L(3)},
        {"InStrRev start past the end", [] { return InStrRev(T("abc"), T("a"), I(5)); }, L(0)},
        {"Replace all", [] { return Replace(T("a-b-c"), T("-"), T("+")); }, T("a+b+c")},
        {"Replace a count", [] { return Replace(T("a-b-c"), T("-"), T("+"), I(1), I(1)); }, T("a+b-c")},
        {"Replace starts the result at start", [] { return Replace(T("abcabc"), T("b"), T("x"), I(3)); }, T("caxc")},
        {"Replace text compare", [] { return Replace(T("ABab"), T("a"), T("x"), I(1), I(-1), I(vbTextCompare)); }, T("xBxb")},
        {"Replace of an empty find", [] { return Replace(T("abc"), T(""), T("x")); }, T("abc")},
        {"Replace by nothing removes", [] { return Replace(T("abcb"), T("b"), T("")); }, T("ac")},
        {"Replace start past the end", [] { return Replace(T("abc"), T("a"), T("x"), I(5)); }, T("")},
        {"Join", [] { return Join(list({"a", "b", "c"}), T(";")); }, T("a;b;c")},
        {"Join with a blank", [] { return Join(list({"a", "b"})); }, T("a b")},
        {"Join of an empty array", [] { return Join(list({}), T(",")); }, T("")},
        {"Trim blanks only", [] { return Trim(T("  a b  ")); }, T("a b")},
        {"Trim keeps tabs", [] { return Trim(T("\ta\t")); }, T("\ta\t")},
        {"LTrim", [] { return LTrim(T("  a  ")); }, T("a  ")},
        {"RTrim", [] { return RTrim(T("  a  ")); }, T("  a")},
        {"Trim of Null", [] { return Trim(Null()); }, Null()},
        {"UCase", [] { return UCase(T("città")); }, T("CITTÀ")},
        {"LCase", [] { return LCase(T("CITTÀ")); }, T("città")},
        {"LCase of Null", [] { return LCase(Null()); }, Null()},
        {"StrComp binary", [] { return StrComp(T("a"), T("B")); }, I(1)},
        {"StrComp text", [] { return StrComp(T("a"), T("B"), I(vbTextCompare)); }, I(-1)},
        {"StrComp text equal", [] { return StrComp(T("abc"), T("ABC"), I(vbTextCompare)); }, I(0)},
        {"StrComp of Null", [] { return StrComp(Null(), T("a")); }, Null()},
        {"Space", [] { return Space(I(3)); }, T("   ")},
        {"String of a text", [] { return String(I(3), T("xyz")); }, T("xxx")},
        {"String of a code", [] { return String(I(2), I(65)); }, T("AA")},
        {"String code modulo 256", [] { return String(I(2), I(321)); }, T("AA")},
        {"String of Null", [] { return String(Null(), T("a")); }, Null()},
        {"Chr", [] { return Chr(I(65)); }, T("A")},
        {"Chr of the ANSI euro", [] { return Chr(I(128)); }, Variant(QStringLiteral("€"))},
        {"ChrW", [] { return ChrW(L(8364)); }, Variant(QStringLiteral("€"))},
        {"ChrW of a negative code", [] { return ChrW(I(-1)); }, Variant(QString(QChar(0xFFFF)))},
        {"Asc", [] { return Asc(T("Abc")); }, I(65)},
        {"Asc of the euro", [] { return Asc(Variant(QStringLiteral("€"))); }, I(128)},
        {"Asc outside the code page", [] { return Asc(Variant(QStringLiteral("ā"))); }, I(63)},
        {"AscW", [] { return AscW(Variant(QStringLiteral("€"))); }, I(8364)},
        {"AscW is a signed Integer", [] { return AscW(Variant(QString(QChar(0xFFFF)))); }, I(-1)},
        {"StrReverse", [] { return StrReverse(T("abc")); }, T("cba")},
    };
    for (const auto &c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST_F(RuntimeStrings, SplitGivesAStringArrayFromZero)
{
    // Two commas in a row leave an empty part, so four parts run from 0 to 3. With a limit, the
    // last part keeps the rest unsplit, "b,c" here. An empty text gives no parts at all, which
    // shows as an upper bound of -1.
    const Variant parts = Split(T("a,b,,c"), T(","));
    const Variant limited = Split(T("a,b,c"), T(","), I(2));
    const Variant empty = Split(T(""), T(","));

    EXPECT_EQ(VarType(parts), com::vbArray | com::vbString);
    EXPECT_EQ(UBound(parts), L(3));
    EXPECT_EQ(parts.array().get(2), T(""));
    EXPECT_EQ(limited.array().get(1), T("b,c"));
    EXPECT_EQ(UBound(empty), L(-1));
    EXPECT_EQ(UBound(Split(T("a b c"))), L(2));
    EXPECT_EQ(UBound(Split(T("aXbxc"), T("x"), I(-1), I(vbTextCompare))), L(2));
    // An empty delimiter matches nowhere, so the whole text comes back as one part, while a limit
    // of 0 gives an array without elements.
    EXPECT_EQ(Split(T("abc"), T("")).array().get(0), T("abc"));
    EXPECT_EQ(UBound(Split(T("a,b"), T(","), I(0))), L(-1));
}

// Text mode orders a letter's accented forms right after the letter and
// compares accents only between texts equal without them; binary mode keeps
// the order of the code units.
TEST_F(RuntimeStrings, TextCompareOrdersAccentedLettersAfterTheirLetter)
{
    const QStringList shuffled = {u"f"_s, u"é"_s, u"B"_s, u"è"_s, u"À"_s, u"e"_s, u"a"_s, u"Z"_s, u"Ø"_s};
    auto sortedBy = [&](int method) {
        QStringList out = shuffled;
        // The sort needs a strict order, so the comparison is true only for a negative result; 0
        // means equal, and the stable sort then keeps the order of the input.
        std::stable_sort(out.begin(), out.end(), [&](const QString &x, const QString &y) {
            return StrComp(Variant(x), Variant(y), I(method)).toLong() < 0;
        });
        return out.join(u' ');
    };
    struct PairCase { const char16_t *a, *b; int expected; };
    // Accents decide only once the letters are equal: "perù" against "Perugia" is settled by u
    // coming before the further letters, so it is -1. Case never decides in these rows: "è" comes
    // before "É" because grave is ordered before acute, not because it is a small letter.
    const PairCase pairs[] = {
        {u"è", u"f", -1},
        {u"È", u"e", 1},
        {u"è", u"É", -1},
        {u"perù", u"Perugia", -1},       // the letters decide before the accent
        {u"perché", u"perche", 1},
        {u"Perché", u"PERCHÉ", 0},  // a combining accent is the same letter
        {u"città", u"CITTÀ", 0},
        {u"èa", u"eb", -1},
    };

    // Ø comes after Z here, so it counts as a letter of its own and not as an accented O, while À
    // stands right behind a.
    EXPECT_EQ(sortedBy(vbTextCompare), u"a À B e è é f Z Ø"_s);
    EXPECT_EQ(sortedBy(vbBinaryCompare), u"B Z a e f À Ø è é"_s);
    for (const PairCase &c : pairs) {
        EXPECT_EQ(StrComp(Variant(QString::fromUtf16(c.a)), Variant(QString::fromUtf16(c.b)), I(vbTextCompare)), I(c.expected))
            << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
    }
}

// Finding in text mode matches what StrComp calls equal, so a decomposed
// accent (as text from other systems arrives) is found and replaced whole.
TEST_F(RuntimeStrings, TextModeFindsWhatTextCompareCallsEqual)
{
    // Each accent is a combining character after its letter and takes a position of its own: the
    // first e is at 6 with its accent at 7, the capital E at 18 with its accent at 19, and "!" at
    // 20. The positions below count these units.
    const Variant decomposed(u"Perché no? PERCHÉ!"_s);

    EXPECT_EQ(InStr(I(1), decomposed, Variant(u"é"_s), I(vbTextCompare)), L(6));
    // The e before the blank carries an accent, so a bare "e" must not match half of the accented
    // letter.
    EXPECT_EQ(InStr(I(1), decomposed, T("e no"), I(vbTextCompare)), L(0));
    EXPECT_EQ(InStr(I(1), Variant(u"caffè"_s), T("E"), I(vbTextCompare)), L(0));
    EXPECT_EQ(InStr(I(1), Variant(u"CAFFÈ"_s), Variant(u"è"_s), I(vbTextCompare)), L(5));
    EXPECT_EQ(InStrRev(decomposed, Variant(u"É!"_s), I(-1), I(vbTextCompare)), L(18));
    // A match has to end by the start position. The É at 18 ends at 19 with its accent, so a start
    // of 18 falls back to the one at 6.
    EXPECT_EQ(InStrRev(decomposed, Variant(u"é"_s), I(18), I(vbTextCompare)), L(6));
    // Letter and accent are replaced as one, which leaves no stray accent behind. The replacement
    // is inserted as given, so the capital É becomes a small e.
    EXPECT_EQ(Replace(decomposed, Variant(u"é"_s), T("e"), I(1), I(-1), I(vbTextCompare)), Variant(u"Perche no? PERCHe!"_s));
    // Without the text mode argument the comparison goes by code units, and a composed é does not
    // equal a letter followed by its accent, so nothing changes.
    EXPECT_EQ(Replace(decomposed, Variant(u"é"_s), T("e")), decomposed);
    EXPECT_EQ(UBound(Split(decomposed, Variant(u"é"_s), I(-1), I(vbTextCompare))), L(2));
}

TEST_F(RuntimeStrings, BadArgumentsRaiseTheLanguageErrors)
{
    // Null in a length or start raises an error, although Null as the text of Left or Mid passes
    // through in the table above; Replace, Split, StrReverse, Asc and Chr refuse it as their text
    // or code. Chr takes a single byte and rejects 256, while String folds larger codes. Replace
    // and Split accept -1 for no limit, so -2 is the first value refused. Join tells a value that
    // is no array, a type mismatch, from an array of two dimensions, an invalid call.
    const ErrorCase cases[] = {
        {"negative length", [] { Left(T("abc"), I(-1)); }, com::vbErrInvalidCall},
        {"Right negative length", [] { Right(T("abc"), I(-1)); }, com::vbErrInvalidCall},
        {"Mid start 0", [] { Mid(T("abc"), I(0)); }, com::vbErrInvalidCall},
        {"Mid negative length", [] { Mid(T("abc"), I(1), I(-1)); }, com::vbErrInvalidCall},
        {"InStr start 0", [] { InStr(I(0), T("a"), T("a")); }, com::vbErrInvalidCall},
        {"InStr bad compare", [] { InStr(I(1), T("a"), T("a"), I(2)); }, com::vbErrInvalidCall},
        {"InStrRev start 0", [] { InStrRev(T("a"), T("a"), I(0)); }, com::vbErrInvalidCall},
        {"Replace start 0", [] { Replace(T("a"), T("a"), T("b"), I(0)); }, com::vbErrInvalidCall},
        {"Replace count -2", [] { Replace(T("a"), T("a"), T("b"), I(1), I(-2)); }, com::vbErrInvalidCall},
        {"Split limit -2", [] { Split(T("a"), T(","), I(-2)); }, com::vbErrInvalidCall},
        {"Space of -1", [] { Space(I(-1)); }, com::vbErrInvalidCall},
        {"String of -1", [] { String(I(-1), T("a")); }, com::vbErrInvalidCall},
        {"String of an empty text", [] { String(I(1), T("")); }, com::vbErrInvalidCall},
        {"Chr(256)", [] { Chr(I(256)); }, com::vbErrInvalidCall},
        {"Chr(-1)", [] { Chr(I(-1)); }, com::vbErrInvalidCall},
        {"ChrW(65536)", [] { ChrW(L(65536)); }, com::vbErrInvalidCall},
        {"Asc of an empty text", [] { Asc(T("")); }, com::vbErrInvalidCall},
        {"AscW of an empty text", [] { AscW(T("")); }, com::vbErrInvalidCall},
        {"StrComp bad compare", [] { StrComp(T("a"), T("b"), I(3)); }, com::vbErrInvalidCall},
        {"Left length Null", [] { Left(T("abc"), Null()); }, com::vbErrInvalidNull},
        {"Mid start Null", [] { Mid(T("abc"), Null()); }, com::vbErrInvalidNull},
        {"Replace of Null", [] { Replace(Null(), T("a"), T("b")); }, com::vbErrInvalidNull},
        {"Split of Null", [] { Split(Null()); }, com::vbErrInvalidNull},
        {"StrReverse of Null", [] { StrReverse(Null()); }, com::vbErrInvalidNull},
        {"Asc of Null", [] { Asc(Null()); }, com::vbErrInvalidNull},
        {"Chr of Null", [] { Chr(Null()); }, com::vbErrInvalidNull},
        {"length that is no number", [] { Left(T("abc"), T("x")); }, com::vbErrTypeMismatch},
        {"Join of no array", [] { Join(I(5)); }, com::vbErrTypeMismatch},
        {"Join of two dimensions",
         [] { Join(Variant(com::SafeArray::create(com::vbVariant, {{0, 1}, {0, 1}}))); }, com::vbErrInvalidCall},
        {"CInt overflow", [] { CInt(L(40000)); }, com::vbErrOverflow},
        {"CByte overflow", [] { CByte(I(256)); }, com::vbErrOverflow},
        {"CDbl of no number", [] { CDbl(T("abc")); }, com::vbErrTypeMismatch},
        {"CDate of no date", [] { CDate(T("31/02/2026")); }, com::vbErrTypeMismatch},
        {"CStr of Null", [] { CStr(Null()); }, com::vbErrInvalidNull},
    };
    for (const auto &c : cases) EXPECT_EQ(errorNumberOf(c.call), c.number) << c.what;
}

TEST(AnsiCodec, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    // The counter is an int because a byte-sized one would wrap from 255 to 0 and never reach 256.
    // The bytes include zero, so both conversions must go by length and not stop at a terminator.
    for (int b = 0; b < 256; ++b) all += char(b);

    const QString text = fromAnsi(all);

    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(toAnsi(text), all);
}

TEST(AnsiCodec, ReadsEveryByteAsTheSystemsConverterDoes)
{
    // ICU's Windows-1252, through Qt: the code page as the system knows it.
    QStringDecoder system("windows-1252");
    // Without this converter the comparisons below would mean nothing, so the test stops here when
    // the platform does not provide it.
    ASSERT_TRUE(system.isValid());
    for (int b = 0; b < 256; ++b) {
        // The constructor with a count makes an array of one byte even for byte 0, where a C
        // string would be empty. One decoder can serve all the rounds, since in this code page
        // each byte is a complete character and nothing carries over.
        const QByteArray byte(1, char(b));
        EXPECT_EQ(fromAnsi(byte), system.decode(byte)) << b;
    }
}

TEST(AnsiCodec, TheWindows1252HighBlock)
{
    struct Case { uint8_t byte; char16_t ch; };
    constexpr Case cases[] = {
        {0x80, u'€'}, {0x82, u'‚'}, {0x83, u'ƒ'}, {0x84, u'„'}, {0x85, u'…'}, {0x86, u'†'}, {0x87, u'‡'},
        {0x88, u'ˆ'}, {0x89, u'‰'}, {0x8A, u'Š'}, {0x8B, u'‹'}, {0x8C, u'Œ'}, {0x8E, u'Ž'}, {0x91, u'‘'},
        {0x92, u'’'}, {0x93, u'“'}, {0x94, u'”'}, {0x95, u'•'}, {0x96, u'–'}, {0x97, u'—'}, {0x98, u'˜'},
        {0x99, u'™'}, {0x9A, u'š'}, {0x9B, u'›'}, {0x9C, u'œ'}, {0x9E, u'ž'}, {0x9F, u'Ÿ'},
        // The five bytes the code page leaves undefined are C1 controls.
        {0x81, 0x81}, {0x8D, 0x8D}, {0x8F, 0x8F}, {0x90, 0x90}, {0x9D, 0x9D},
    };
    // The block runs from 0x80 to 0x9F: 27 bytes with printable characters and 5 controls. A row
    // dropped by mistake stops the build.
    static_assert(std::size(cases) == 32);  // the whole block

    for (const auto &c : cases) {
        EXPECT_EQ(fromAnsi(QByteArray(1, char(c.byte))), QString(QChar(c.ch))) << int(c.byte);
        // The way back must give the same byte, for the five controls as well, so they survive a
        // round trip.
        EXPECT_EQ(ansiByte(QChar(c.ch)), c.byte) << int(c.byte);
    }
}

TEST(AnsiCodec, AFilesBytesReadAsUtf8WhenTheyAreElseAsTheCodePage)
{
    // One byte that cannot be UTF-8 makes the whole file the code page's.
    EXPECT_EQ(fromUtf8OrAnsi(QByteArray("citt\xC3\xA0 \xE2\x82\xAC")), QStringLiteral("città €"));
    // 0xE0 opens a three-byte sequence in UTF-8 and a blank cannot continue it, so the bytes are
    // read as the code page, where 0xE0 is à and 0x80 is the euro sign.
    EXPECT_EQ(fromUtf8OrAnsi(QByteArray("citt\xE0 \x80")), QStringLiteral("città €"));
    // The first two bytes alone would be a valid à in UTF-8, but the final 0xE0 has nothing after
    // it. The choice is made for the whole input, so the pair comes out as two characters, U+00C3
    // and U+00A0, and the encodings are not mixed.
    EXPECT_EQ(fromUtf8OrAnsi(QByteArray("\xC3\xA0 e \xE0")), QStringLiteral(u"\u00C3\u00A0 e \u00E0"));
    EXPECT_EQ(fromUtf8OrAnsi(QByteArray()), QString());
}

TEST(AnsiCodec, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(toAnsi(QStringLiteral("àèìòù€")), QByteArray("\xE0\xE8\xEC\xF2\xF9\x80"));
    EXPECT_EQ(toAnsi(QStringLiteral("aāb")), QByteArray("a?b"));
    // In this code page byte 0x80 is the euro sign, so turning U+0080 into it would change the
    // character. U+0081, by contrast, has a byte of its own in the table above.
    EXPECT_EQ(toAnsi(QString(QChar(0x80))), QByteArray("?"));     // U+0080 is not byte 0x80
    // The emoji is a surrogate pair, two QChars long, so the encoder has to take both units
    // together to write a single mark.
    EXPECT_EQ(toAnsi(QStringLiteral("x😀y")), QByteArray("x?y"));  // one character, one "?"
    // The single-character function reports failure as -1, which no byte can equal, and leaves the
    // question mark to toAnsi. Its result must therefore be kept in a type wider than a byte until
    // it is checked.
    EXPECT_EQ(ansiByte(QChar(0x100)), -1);
}
