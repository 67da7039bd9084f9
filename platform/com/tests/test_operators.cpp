/*
 * Checks the Variant operators: result types and promotion, rounding, errors, the spread of Null,
 * comparison and object identity. Most tests are tables whose rows pair an operator with operands
 * and the expected Variant, or a call with the error number it must raise, and a short loop runs
 * them. The fixture fixes the Italian locale around each test, because operands such as "1,5" are
 * read, and doubles written, with a decimal comma.
 */
#include "ComTestSupport.h"
#include "com/ComError.h"
#include "com/Dispatchable.h"
#include "com/Operators.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"

#include <gtest/gtest.h>

#include <functional>

using namespace com;
using namespace comtest;

namespace {

using BinOp = Variant (*)(const Variant &, const Variant &);

// The operator is a plain function pointer taking two Variants, so the arithmetic and logical
// operators fit in one table. Comparison takes a method as well and therefore has a row type of
// its own further down.
struct OpCase {
    const char *what;
    BinOp op;
    Variant a, b, result;
};

// An object whose default member gives a text.
class Labelled : public Dispatchable<Labelled> {
public:
    static const DispatchTable<Labelled> &dispatchTable()
    {
        // Registered with a getter and no setter. As the default member, Value is what stands for
        // the object where a plain value is needed.
        static const auto t = DispatchTable<Labelled>("Labelled").property("Value", &Labelled::value).defaultMember("Value");
        return t;
    }
    QString value() const { return QStringLiteral("obj"); }
};

class Operators : public ::testing::Test {
protected:
    // A member, so the locale is set before the test body starts and held until the fixture is
    // destroyed. Without it, reading "1,5" as a number would depend on the machine's settings.
    ScopedUserLocale locale{QLocale(QLocale::Italian, QLocale::Italy)};
};

} // namespace

// A result that does not fit moves to a wider type instead of failing: 32767 + 1 becomes the Long
// 32768, 2147483647 + 1 becomes a Double, and the Byte 1 - 2 becomes the Integer -1. With + two
// texts are joined, but a text beside a number is read as a number: "1" + "2" is "12", "1" + 2 is
// 3. True counts as -1, hence True + True is -2.
TEST_F(Operators, ArithmeticResultTypesAndPromotion)
{
    const OpCase cases[] = {
        {"Integer + Integer", opAdd, I(1), I(2), I(3)},
        {"Integer overflow promotes to Long", opAdd, I(32767), I(1), L(32768)},
        {"Integer * Integer overflow", opMul, I(300), I(300), L(90000)},
        {"Long overflow promotes to Double", opAdd, L(2147483647), L(1), D(2147483648.0)},
        {"Byte + Byte", opAdd, B(200), B(55), B(255)},
        {"Byte overflow promotes to Integer", opAdd, B(200), B(100), I(300)},
        {"Byte - Byte below zero", opSub, B(1), B(2), I(-1)},
        {"Single + Integer", opAdd, S(1.5f), I(1), S(2.5f)},
        {"Single + Long gives Double", opAdd, S(1.5f), L(1), D(2.5)},
        {"Double + Currency gives Currency", opAdd, D(1.5), C(1), C(2.5)},
        {"text + number reads the text", opAdd, T("1"), I(2), D(3)},
        {"text + text concatenates", opAdd, T("1"), T("2"), T("12")},
        {"Empty + Empty", opAdd, Variant(), Variant(), I(0)},
        {"Empty + text", opAdd, Variant(), T("a"), T("a")},
        {"Boolean + Boolean", opAdd, Variant(true), Variant(true), I(-2)},
        {"Null propagates", opAdd, Null(), I(1), Null()},
        {"Null + text", opAdd, T("a"), Null(), Null()},
        {"Date + number", opAdd, Variant(Date{10}), I(1), Variant(Date{11})},
        {"Integer * Double", opMul, I(3), D(0.5), D(1.5)},
        {"Long * Long past Long gives Double", opMul, L(100000), L(100000), D(1e10)},
        {"Long - Integer below Long gives Double", opSub, L(INT32_MIN), I(1), D(-2147483649.0)},
        {"Currency - Currency", opSub, C(1), C(0.25), C(0.75)},
        {"Date - Date gives Double", opSub, Variant(Date{10}), Variant(Date{7.5}), D(2.5)},
        {"text - text reads both", opSub, T("5"), T("2"), D(3)},
        {"Currency * Currency exact", opMul, C(0.1), C(0.3), C(0.03)},
        {"Currency * Long", opMul, C(19.99), L(3), C(59.97)},
        {"Currency * Double gives Double", opMul, C(10), D(0.25), D(2.5)},
        {"Double * Currency gives Double", opMul, D(0.5), C(19.99), D(9.995)},
        {"Currency * text reads a Double", opMul, C(2), T("1,5"), D(3)},
        {"Currency * Single keeps Currency", opMul, C(10), S(0.33333f), C(3.3333)},
        {"Currency cents", opAdd, C(0.1), C(0.2), C(0.3)},
        {"Date * number is Double", opMul, Variant(Date{2}), I(2), D(4)},
        {"Integer / Integer gives Double", opDiv, I(1), I(2), D(0.5)},
        {"Single / Single", opDiv, S(1.0f), S(4.0f), S(0.25f)},
        {"Long / Long", opDiv, L(7), L(2), D(3.5)},
        {"text / number", opDiv, T("1,5"), I(3), D(0.5)},
        {"\\ rounds operands to even", opIntDiv, D(7.5), D(2.5), L(4)},
        {"\\ of Long", opIntDiv, L(100000), I(3), L(33333)},
        {"\\ truncates toward zero", opIntDiv, I(-7), I(2), I(-3)},
        {"\\ Integer overflow promotes", opIntDiv, I(-32768), I(-1), L(32768)},
        {"Mod sign follows the dividend", opMod, I(-7), I(3), I(-1)},
        {"Mod of doubles rounds first", opMod, D(10.5), D(3), L(1)},
        {"Mod of bytes", opMod, B(10), B(3), B(1)},
        {"^ gives Double", opPow, I(2), I(10), D(1024)},
        {"^ of negative base, integral exponent", opPow, I(-2), I(3), D(-8)},
        {"& with numbers", opConcat, T("1"), I(2), T("12")},
        {"& with one Null", opConcat, Null(), T("a"), T("a")},
        {"& with both Null", opConcat, Null(), Null(), Null()},
        {"& of Double uses the locale", opConcat, D(1.5), T(""), T("1,5")},
        {"& of Boolean", opConcat, Variant(true), T("!"), T("True!")},
    };
    for (const auto &c : cases) {
        Variant r = c.op(c.a, c.b);
        EXPECT_EQ(r, c.result) << c.what;
    }
}

TEST_F(Operators, AppendingToATextGivesWhatConcatenationGives)
{
    auto object = std::make_shared<Labelled>();
    const Variant rights[] = {T("b"), I(2), D(1.5), Variant(), Null(), Variant(true), Variant(Date{2}), Variant(object)};

    for (const Variant &b : rights) {
        // A fresh text for each turn, because the move below may leave s without its content. The
        // expected value has to be taken before that move.
        Variant s = T("a");
        const Variant expected = opConcat(s, b);

        const Variant appended = opConcat(std::move(s), b);

        EXPECT_EQ(appended, expected) << b.typeName().toStdString();
    }
    Variant self = T("ab");
    // Both parameters refer to the same Variant. The left text must not be emptied before the
    // right one has been read, or the second "ab" would be lost.
    EXPECT_EQ(opConcat(std::move(self), self), T("abab")) << "a text appended to itself";
    // Null and Empty can be joined to a text, as the loop shows; a missing argument cannot.
    EXPECT_EQ(errorNumberOf([] { opConcat(T("a"), Variant::missing()); }), vbErrTypeMismatch);
}

TEST_F(Operators, ArithmeticErrors)
{
    // Zero divided by zero counts as overflow, not as division by zero. Mod rounds its divisor
    // first, so 0.4 becomes 0 and raises vbErrDivByZero. Currency has no wider type to move to, so
    // passing its limit is an error, and a Date fails one day past 2958465. 3e9 is a valid Double
    // but does not fit the Long that integer division needs.
    const ErrorCase cases[] = {
        {"x / 0", [] { opDiv(I(1), I(0)); }, vbErrDivByZero},
        {"0 / 0", [] { opDiv(I(0), I(0)); }, vbErrOverflow},
        {"x \\ 0", [] { opIntDiv(I(1), I(0)); }, vbErrDivByZero},
        {"x Mod 0", [] { opMod(I(1), D(0.4)); }, vbErrDivByZero},
        {"Currency overflow", [] { opMul(Variant(Currency{INT64_MAX}), I(2)); }, vbErrOverflow},
        {"Double overflow", [] { opMul(D(1e308), D(10)); }, vbErrOverflow},
        {"Long * Double overflow", [] { opMul(L(10), D(1e308)); }, vbErrOverflow},
        {"Currency + Currency overflow", [] { opAdd(Variant(Currency{INT64_MAX}), Variant(Currency{1})); }, vbErrOverflow},
        {"Currency * Long overflow", [] { opMul(Variant(Currency{INT64_MAX / 2}), L(3)); }, vbErrOverflow},
        {"Date overflow", [] { opAdd(Variant(Date{2958465}), I(1)); }, vbErrOverflow},
        {"text that is no number", [] { opAdd(T("abc"), I(1)); }, vbErrTypeMismatch},
        {"negative base, fractional exponent", [] { opPow(I(-8), D(1.0 / 3)); }, vbErrInvalidCall},
        {"array operand", [] { opAdd(Variant(SafeArray::create1D(0, 0)), I(1)); }, vbErrTypeMismatch},
        {"\\ of a Double outside Long", [] { opIntDiv(D(3e9), I(2)); }, vbErrOverflow},
    };
    for (const auto &c : cases) EXPECT_EQ(errorNumberOf(c.call), c.number) << c.what;
}

TEST_F(Operators, NegationPromotesAtTheEdges)
{
    // The negative range reaches one further than the positive: 32768 does not fit in 16 bits and
    // becomes a Long, and the smallest Long becomes a Double in the same way.
    EXPECT_EQ(opNeg(I(-32768)), L(32768));
    EXPECT_EQ(opNeg(L(INT32_MIN)), D(2147483648.0));
    // True is -1, so its negation is the Integer 1 and not a Boolean.
    EXPECT_EQ(opNeg(Variant(true)), I(1));
    EXPECT_EQ(opNeg(Variant()), I(0));
    EXPECT_EQ(opNeg(Null()), Null());
    EXPECT_EQ(opNeg(T("2,5")), D(-2.5));
}

// True is -1, with every bit set, so the same bitwise rule serves Booleans and numbers: 12 And 10
// is 1100 And 1010 = 1000, or 8. Doubles are rounded first, so 2.5 Or 1 becomes 2 Or 1 = 3.
TEST_F(Operators, LogicalOperatorsAreBitwiseWithThreeValuedNull)
{
    const Variant t(true), f(false);
    // Null gives way when the other operand settles the result alone. Null And False is False and
    // Null Or True is True, whatever Null might stand for; Null And True stays open and gives
    // Null. Imp works as (Not a) Or b, so False on the left or True on the right is enough for
    // True.
    const OpCase cases[] = {
        {"True And False", opAnd, t, f, f},
        {"True Or False", opOr, t, f, t},
        {"True Xor True", opXor, t, t, f},
        {"True Eqv False", opEqv, t, f, f},
        {"False Imp False", opImp, f, f, t},
        {"12 And 10", opAnd, I(12), I(10), I(8)},
        {"12 Or 3", opOr, I(12), I(3), I(15)},
        {"5 Xor 1", opXor, L(5), I(1), L(4)},
        {"Byte And Byte", opAnd, B(0xF0), B(0x3C), B(0x30)},
        {"Boolean And Byte gives Integer", opAnd, t, B(7), I(7)},
        {"Double operands round to Long", opOr, D(2.5), D(1), L(3)},
        {"Null And False", opAnd, Null(), f, f},
        {"Null And True", opAnd, Null(), t, Null()},
        {"Null And 0", opAnd, I(0), Null(), I(0)},
        {"Null Or True", opOr, Null(), t, t},
        {"Null Or False", opOr, Null(), f, Null()},
        {"Null Xor True", opXor, Null(), t, Null()},
        {"Null Eqv False", opEqv, f, Null(), Null()},
        {"Null Imp True", opImp, Null(), t, t},
        {"Null Imp False", opImp, Null(), f, Null()},
        {"False Imp Null", opImp, f, Null(), t},
        {"True Imp Null", opImp, t, Null(), Null()},
        {"Null And Null", opAnd, Null(), Null(), Null()},
    };
    for (const auto &c : cases) EXPECT_EQ(c.op(c.a, c.b), c.result) << c.what;

    EXPECT_EQ(opNot(t), f);
    EXPECT_EQ(opNot(I(0)), I(-1));
    // Not keeps the width of a Byte: 0x0F flips to 0xF0 within eight bits, without becoming a
    // negative number.
    EXPECT_EQ(opNot(B(0x0F)), B(0xF0));
    EXPECT_EQ(opNot(Null()), Null());
    // Empty counts as 0, and flipping all its bits gives -1.
    EXPECT_EQ(opNot(Variant()), I(-1));
}

TEST_F(Operators, ComparisonRulesOfNumbersAndTexts)
{
    // Carries the compare method next to the operands, since the same pair of texts can change
    // order with it.
    struct Case { const char *what; Variant a, b; CompareMethod m; CmpResult r; };
    // Between a number and a text the type decides and the content is ignored: 10 is less than
    // "1", and "0" is greater than 1e300. Empty takes the type of the other side. Binary
    // comparison goes by character code, where "a" (97) comes after "B" (66); text comparison
    // ignores case, accented letters included.
    const Case cases[] = {
        {"numbers of different types", I(2), D(2.0), CompareMethod::Binary, CmpResult::Equal},
        {"Currency against Double", C(0.1), D(0.1), CompareMethod::Binary, CmpResult::Equal},
        {"Long against Double", L(3), D(2.5), CompareMethod::Binary, CmpResult::Greater},
        {"Boolean is a number", Variant(true), I(-1), CompareMethod::Binary, CmpResult::Equal},
        {"Date is a number", Variant(Date{2}), I(3), CompareMethod::Binary, CmpResult::Less},
        {"a number is less than any text", I(10), T("1"), CompareMethod::Binary, CmpResult::Less},
        {"text is greater than any number", T("0"), D(1e300), CompareMethod::Binary, CmpResult::Greater},
        {"Empty is 0 against numbers", Variant(), I(0), CompareMethod::Binary, CmpResult::Equal},
        {"Empty is \"\" against texts", Variant(), T(""), CompareMethod::Binary, CmpResult::Equal},
        {"Empty against text", Variant(), T("a"), CompareMethod::Binary, CmpResult::Less},
        {"binary compare sees case", T("a"), T("B"), CompareMethod::Binary, CmpResult::Greater},
        {"text compare ignores case", T("a"), T("B"), CompareMethod::Text, CmpResult::Less},
        {"text compare equal", T("Città"), T("CITTÀ"), CompareMethod::Text, CmpResult::Equal},
        {"Null", Null(), I(1), CompareMethod::Binary, CmpResult::Null},
        {"Null against Null", Null(), Null(), CompareMethod::Binary, CmpResult::Null},
    };
    for (const auto &c : cases) EXPECT_EQ(compare(c.a, c.b, c.m), c.r) << c.what;

    // The comparison operators pass CmpResult::Null on as a Null Variant, so even a test for
    // equality with Null yields neither True nor False.
    EXPECT_EQ(opEq(I(1), Null()), Null());
    EXPECT_EQ(opLe(I(1), D(1.0)), Variant(true));
    EXPECT_EQ(opNe(T("a"), T("A"), CompareMethod::Text), Variant(false));
    EXPECT_EQ(opGt(T("b"), T("a")), Variant(true));
}

TEST_F(Operators, IsComparesObjectReferences)
{
    // Two empty references count as the same object.
    EXPECT_TRUE(opIs(Variant::nothing(), Variant::nothing()));
    // A number is refused with an error; it does not simply compare as a different object.
    EXPECT_EQ(errorNumberOf([] { opIs(I(1), Variant::nothing()); }), vbErrObjectRequired);
}
