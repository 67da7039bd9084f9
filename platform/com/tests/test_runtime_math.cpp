/*
 * Checks the numeric side of the runtime: whole-number and sign functions, rounding, functions of
 * doubles, random numbers, and the tests for types and array bounds. Tables of lambdas cover the
 * value and error cases, and a sweep over some 430000 values compares Round with decimal text read
 * back as a double. The random number tests depend on call order, since each draw moves a
 * generator state that is kept between calls.
 */
#include "ComTestSupport.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <thread>

using namespace vb;
using namespace comtest;

namespace {

using RuntimeMath = ItalianLocale;

} // namespace

TEST_F(RuntimeMath, IntFixAbsAndSgnKeepTheLanguageTypes)
{
    // The helper in the expected column names a type as well as a value. Abs widens when the
    // result no longer fits: 32768 is above the Integer limit of 32767 and becomes a Long, and
    // 2147483648 is above the Long limit and becomes a Double. True counts as -1, so Int gives -1
    // and Abs gives 1. Int goes down while Fix drops the fraction, which makes a Currency of -1.5
    // come out as -2 and -1.
    const CallCase cases[] = {
        {"Int goes down", [] { return Int(D(-8.4)); }, D(-9)},
        {"Fix goes toward zero", [] { return Fix(D(-8.4)); }, D(-8)},
        {"Int of a positive", [] { return Int(D(8.9)); }, D(8)},
        {"Int of an Integer", [] { return Int(I(5)); }, I(5)},
        {"Int of a Currency is a Currency", [] { return Int(C(-1.5)); }, C(-2)},
        {"Fix of a Currency", [] { return Fix(C(-1.5)); }, C(-1)},
        {"Int of a Single", [] { return Int(S(2.5f)); }, S(2.0f)},
        {"Int of a text is a Double", [] { return Int(T("2,7")); }, D(2)},
        {"Int of True", [] { return Int(Variant(true)); }, I(-1)},
        {"Int of Empty", [] { return Int(Variant()); }, I(0)},
        {"Int of Null", [] { return Int(Null()); }, Null()},
        {"Int of a Date drops the time", [] { return Int(Variant(com::Date{46373.75})); }, Variant(com::Date{46373})},
        {"Abs of -32768 overflows to Long", [] { return Abs(I(-32768)); }, L(32768)},
        {"Abs of the least Long is a Double", [] { return Abs(L(INT32_MIN)); }, D(2147483648.0)},
        {"Abs of an Integer", [] { return Abs(I(-5)); }, I(5)},
        {"Abs of a Currency", [] { return Abs(C(-1.5)); }, C(1.5)},
        {"Abs of True", [] { return Abs(Variant(true)); }, I(1)},
        {"Abs of a text", [] { return Abs(T("-2,5")); }, D(2.5)},
        {"Abs of a Byte", [] { return Abs(B(5)); }, B(5)},
        {"Abs of Empty", [] { return Abs(Variant()); }, I(0)},
        {"Abs of Null", [] { return Abs(Null()); }, Null()},
        {"Sgn negative", [] { return Sgn(D(-5)); }, I(-1)},
        {"Sgn zero", [] { return Sgn(L(0)); }, I(0)},
        {"Sgn positive", [] { return Sgn(D(0.1)); }, I(1)},
        {"Sgn of a tiny Currency", [] { return Sgn(C(-0.0001)); }, I(-1)},
        {"Sgn of Null", [] { return Sgn(Null()); }, Null()},
    };
    for (const auto &c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST_F(RuntimeMath, RoundIsHalfToEvenOnTheShownDigits)
{
    // Ties are judged on the decimal digits a value shows, not on its binary value. 2.675 is
    // stored slightly below that number, yet it counts as a tie and goes to the even 2.68; 1.005
    // goes to 1.00 and 2.345 to 2.34 by the same rule. Currency follows it too: 1.2345 becomes
    // 1.234 and 1.2355 becomes 1.236.
    const CallCase cases[] = {
        {"2.5", [] { return Round(D(2.5)); }, D(2)},
        {"3.5", [] { return Round(D(3.5)); }, D(4)},
        {"-2.5", [] { return Round(D(-2.5)); }, D(-2)},
        {"0.125 to 2", [] { return Round(D(0.125), I(2)); }, D(0.12)},
        {"2.675 to 2 (below .675 in binary)", [] { return Round(D(2.675), I(2)); }, D(2.68)},
        {"1.005 to 2", [] { return Round(D(1.005), I(2)); }, D(1.0)},
        {"2.345 to 2", [] { return Round(D(2.345), I(2)); }, D(2.34)},
        {"1234.5678 to 2", [] { return Round(D(1234.5678), I(2)); }, D(1234.57)},
        {"many digits keep the value", [] { return Round(D(0.1), I(20)); }, D(0.1)},
        {"an Integer stays", [] { return Round(I(7), I(2)); }, I(7)},
        {"a Currency stays a Currency", [] { return Round(C(2.5)); }, C(2)},
        {"Currency to 3", [] { return Round(C(1.2345), I(3)); }, C(1.234)},
        {"Currency to 3 up", [] { return Round(C(1.2355), I(3)); }, C(1.236)},
        {"a text is read as Double", [] { return Round(T("2,5")); }, D(2)},
        {"a Single stays a Single", [] { return Round(S(2.5f)); }, S(2.0f)},
        {"Single on its seven digits", [] { return Round(S(2.675f), I(2)); }, S(2.68f)},
        {"Null", [] { return Round(Null()); }, Null()},
    };
    for (const auto &c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST_F(RuntimeMath, ARoundedValueIsTheDoubleNearestItsDecimal)
{
    // The rounded decimal read back as a number, for every value of a few
    // ranges: the result must be the very double its text reads as.
    struct Range { int decimals; int64_t from; int64_t count; double scale; };
    // Each value tried is an integer m times scale, for count steps from the first. In the last
    // range the value times ten crosses 2^53 = 9007199254740992, between m = 900719925474099 and
    // the next, and above that point a double no longer holds each integer.
    const Range ranges[] = {
        {2, -200000, 400000, 1e-3},         // -200.000 .. 200.000 to cents
        {4, 123456000, 20000, 1e-5},        // 1234.56xxx to four decimals
        {0, -5000, 10000, 0.1},             // tenths to units
        {1, 900719925474000, 2000, 1.0},    // tenths on either side of 2^53
    };
    int wrong = 0;
    for (const Range &r : ranges) {
        for (int64_t m = r.from; m < r.from + r.count; ++m) {
            const double value = double(m) * r.scale;
            const double rounded = Round(D(value), I(int16_t(r.decimals))).toDouble();
            int64_t scaled = 0;
            // The rounding is taken from scaleHalfEven, so this test judges the way back from the
            // scaled integer to a double; which way ties go is left to the table above. For 2.344
            // to two decimals scaled is 234, the text is "234e-2", and Round must give exactly the
            // double that strtod reads from it.
            ASSERT_TRUE(com::scaleHalfEven(value, r.decimals, scaled));
            const std::string text = std::to_string(scaled) + "e-" + std::to_string(r.decimals);
            // The increment runs only on a mismatch, so wrong counts all of them while at most ten
            // are printed.
            if (rounded != std::strtod(text.c_str(), nullptr) && ++wrong <= 10)
                ADD_FAILURE() << value << " to " << r.decimals << " gave " << rounded << ", not " << text;
        }
    }
    EXPECT_EQ(wrong, 0);
}


TEST_F(RuntimeMath, FunctionsOfDoubles)
{
    EXPECT_EQ(Sqr(I(4)), D(2));
    EXPECT_DOUBLE_EQ(Log(Exp(I(1))).rawDouble(), 1.0);
    EXPECT_DOUBLE_EQ(Atn(I(1)).rawDouble() * 4, std::numbers::pi);
    EXPECT_DOUBLE_EQ(Sin(D(std::numbers::pi / 2)).rawDouble(), 1.0);
    EXPECT_DOUBLE_EQ(Cos(I(0)).rawDouble(), 1.0);
    // The double nearest pi / 4 is not exact, so the tangent may miss 1 by a few last bits.
    EXPECT_NEAR(Tan(D(std::numbers::pi / 4)).rawDouble(), 1.0, 1e-15);
}

TEST_F(RuntimeMath, BadArgumentsRaiseTheLanguageErrors)
{
    // Exp(710) passes the largest double, which is near e^709.78. The least Currency has no
    // positive counterpart in its 64 bits, and unlike Abs of the least Long it raises an error
    // instead of widening. The last row asks a one-dimensional array for its second dimension.
    const ErrorCase cases[] = {
        {"Round to negative digits", [] { Round(D(1.5), I(-1)); }, com::vbErrInvalidCall},
        {"Round of no number", [] { Round(T("abc")); }, com::vbErrTypeMismatch},
        {"Sqr of a negative", [] { Sqr(I(-1)); }, com::vbErrInvalidCall},
        {"Log of 0", [] { Log(I(0)); }, com::vbErrInvalidCall},
        {"Exp overflow", [] { Exp(I(710)); }, com::vbErrOverflow},
        {"Sqr of Null", [] { Sqr(Null()); }, com::vbErrInvalidNull},
        {"Abs of Currency's least value", [] { Abs(Variant(com::Currency{INT64_MIN})); }, com::vbErrOverflow},
        {"Int of no number", [] { Int(T("x")); }, com::vbErrTypeMismatch},
        {"LBound of no array", [] { LBound(I(5)); }, com::vbErrTypeMismatch},
        {"UBound of a missing dimension", [] { UBound(Variant(com::SafeArray::create1D(0, 1)), I(2)); }, com::vbErrSubscript},
    };
    for (const auto &c : cases) EXPECT_EQ(errorNumberOf(c.call), c.number) << c.what;
}

TEST(Rnd, TheLanguageSequenceFromAFreshStart)
{
    // The generator state is per thread: a new thread starts as a program does.
    std::vector<float> got;
    float repeated = 0;
    // Draws made by other tests on the main thread cannot shift this sequence. The join must come
    // before got and repeated are read, as the thread writes both by reference. Rnd(0) has to
    // follow the third draw, because that is the number it repeats.
    std::thread([&] {
        for (int i = 0; i < 3; ++i) got.push_back(Rnd().rawSingle());
        repeated = Rnd(I(0)).rawSingle();
    }).join();

    ASSERT_EQ(got.size(), 3u);
    EXPECT_FLOAT_EQ(got[0], 0.7055475f);
    EXPECT_FLOAT_EQ(got[1], 0.533424f);
    EXPECT_FLOAT_EQ(got[2], 0.5795186f);
    EXPECT_FLOAT_EQ(repeated, 0.5795186f);  // Rnd(0) repeats the last number
}

TEST(Rnd, NegativeSeedsAndRandomizeRepeatSequences)
{
    const float minusOne = Rnd(I(-1)).rawSingle();
    EXPECT_FLOAT_EQ(minusOne, 0.224007f);
    EXPECT_EQ(Rnd(I(-1)).rawSingle(), minusOne);

    // The negative seed has to come right before Randomize, which otherwise mixes its number into
    // whatever state earlier draws left, and the sequence would not repeat.
    Rnd(I(-1));
    Randomize(I(10));
    // The two declarators are evaluated left to right, so a is the first draw and b the second,
    // the order in which they are compared below.
    const float a = Rnd().rawSingle(), b = Rnd().rawSingle();
    Rnd(I(-1));
    Randomize(I(10));

    EXPECT_EQ(Rnd().rawSingle(), a);
    EXPECT_EQ(Rnd().rawSingle(), b);
    EXPECT_NE(a, b);
    for (int i = 0; i < 1000; ++i) {
        const Variant r = Rnd();
        ASSERT_EQ(r.kind(), Variant::Kind::Single);
        ASSERT_GE(r.rawSingle(), 0.0f);
        ASSERT_LT(r.rawSingle(), 1.0f);
    }
}

TEST_F(RuntimeMath, IsNumericReadsTextsInTheLocale)
{
    struct Case { Variant v; bool numeric; };
    // Texts follow the Italian locale: the comma is the decimal sign and the point groups digits.
    // A currency sign, a trailing minus and the &H prefix are accepted. Empty counts as a number,
    // but an empty text, Null and a Date do not.
    const Case cases[] = {
        {T("1,5"), true}, {T("1.234,5"), true}, {T("€ 10,50"), true}, {T("1e3"), true}, {T("12-"), true},
        {T("&HFF"), true}, {T(" 7 "), true}, {T("abc"), false}, {T(""), false}, {T("1,2,3,4"), false},
        {Variant(), true}, {Null(), false}, {Variant(true), true}, {C(1), true}, {B(1), true},
        {Variant(com::Date{1}), false}, {Variant(com::SafeArray::create1D(0, 0)), false},
    };
    for (const auto &c : cases) EXPECT_EQ(IsNumeric(c.v), c.numeric) << ::testing::PrintToString(c.v);
}

TEST_F(RuntimeMath, TypeTestsAndBounds)
{
    // Each pair is a lower bound and a number of elements, not two bounds: {1, 3} runs from 1 to
    // 3, and {-2, 5} from -2 to -2 + 5 - 1 = 2.
    Variant matrix(com::SafeArray::create(com::vbVariant, {{1, 3}, {-2, 5}}));

    EXPECT_TRUE(IsNull(Null()));
    EXPECT_TRUE(IsEmpty(Variant()));
    EXPECT_FALSE(IsEmpty(T("")));
    EXPECT_TRUE(IsMissing(kMissing));
    EXPECT_TRUE(IsArray(matrix));
    EXPECT_TRUE(IsObject(Variant::nothing()));
    EXPECT_FALSE(IsObject(I(1)));
    EXPECT_EQ(VarType(C(1)), com::vbCurrency);
    EXPECT_EQ(TypeName(Split(T("a"))), QStringLiteral("String()"));
    EXPECT_EQ(LBound(matrix), L(1));
    EXPECT_EQ(UBound(matrix), L(3));
    EXPECT_EQ(LBound(matrix, I(2)), L(-2));
    EXPECT_EQ(UBound(matrix, I(2)), L(2));
}
