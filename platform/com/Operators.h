#pragma once

#include "TextCompare.h"
#include "Variant.h"

namespace com {

// The language's operators on Variants: Null propagation, text read as
// numbers where the operator is arithmetic, the result type of the more
// precise operand (Byte < Integer < Long < Single < Double < Currency, with
// Single and Long giving Double, Date winning in + and -, and Double above
// Currency in *), and overflow of
// Byte, Integer and Long promoting to the next wider type. Objects are
// replaced by their default value first.

// +  (text + text concatenates), - and * are defined below.
Variant opDiv(const Variant &a, const Variant &b);      // /  (11 on x/0, 6 on 0/0)
Variant opIntDiv(const Variant &a, const Variant &b);   // \  (operands rounded to integers)
Variant opMod(const Variant &a, const Variant &b);      // Mod
Variant opPow(const Variant &a, const Variant &b);      // ^
Variant opConcat(const Variant &a, const Variant &b);   // &  (Null only when both are Null)
/// & appending to `a`'s own text where it can, so that s = s & x in a loop
/// grows one buffer instead of copying the whole text each time.
Variant opConcat(Variant &&a, const Variant &b);
Variant opNeg(const Variant &a);                        // unary -

// Logical and bitwise: Booleans give Booleans, integers work bit by bit,
// Null follows three-valued logic (Null And False = False).
Variant opNot(const Variant &a);
Variant opAnd(const Variant &a, const Variant &b);
Variant opOr(const Variant &a, const Variant &b);
Variant opXor(const Variant &a, const Variant &b);
Variant opEqv(const Variant &a, const Variant &b);
Variant opImp(const Variant &a, const Variant &b);

/// Result of comparing two values: Null when either side is Null.
enum class CmpResult { Less = -1, Equal = 0, Greater = 1, Null = 2 };

/// The comparison rules of Variants: numbers numerically (Boolean, Date and
/// Empty as numbers), texts by `method`, a number always less than a text,
/// Empty as 0 against a number and as "" against a text.
inline CmpResult compare(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);

// Comparison operators: Boolean, or Null when either side is Null.
Variant opEq(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);
Variant opNe(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);
Variant opLt(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);
Variant opLe(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);
Variant opGt(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);
Variant opGe(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);

/// Is: the same object (Nothing Is Nothing); non-objects raise 424.
bool opIs(const Variant &a, const Variant &b);

// The common kinds (Integer, Long and Double, Currency with Currency or an
// integer) are computed inline; everything else takes the general rules in
// Operators.cpp. Both give the same results.
namespace fast {

using K = Variant::Kind;

inline bool isInt(K k) { return k == K::Integer || k == K::Long; }
inline int64_t intOf(const Variant &v) { return v.kind() == K::Integer ? v.rawInteger() : v.rawLong(); }
inline double numberOf(const Variant &v)
{
    return v.kind() == K::Double ? v.rawDouble() : double(intOf(v));
}
// Integer with Integer stays Integer while it fits; past Long it is Double.
inline Variant intResult(int64_t r, bool bothInteger)
{
    if (bothInteger && r >= INT16_MIN && r <= INT16_MAX) return int16_t(r);
    if (r >= INT32_MIN && r <= INT32_MAX) return int32_t(r);
    return double(r);
}
inline bool finite(double d) { return d - d == 0; }

// Kinds as bits, to test both operands' kinds at once.
constexpr uint32_t kindBit(K k) { return uint32_t(1) << unsigned(k); }
constexpr uint32_t kIntegers = kindBit(K::Integer) | kindBit(K::Long);
constexpr uint32_t kNumbers = kIntegers | kindBit(K::Double);

enum class Arith { Add, Sub, Mul };

template <Arith Op, class T>
inline T apply(T x, T y)
{
    return Op == Arith::Add ? x + y : Op == Arith::Sub ? x - y : x * y;
}

/// The result of an arithmetic operator when both kinds are common ones;
/// Empty (which no arithmetic gives) when the general rules must decide.
template <Arith Op>
[[gnu::always_inline]] inline Variant arithmetic(const Variant &a, const Variant &b)
{
    const K ka = a.kind(), kb = b.kind();
    if (ka == K::Long && kb == K::Long) {
        const int64_t r = apply<Op>(int64_t(a.rawLong()), int64_t(b.rawLong()));
        if (r == int32_t(r)) return int32_t(r);
        return double(r);
    }
    if (ka == K::Double && kb == K::Double) {
        const double r = apply<Op>(a.rawDouble(), b.rawDouble());
        if (finite(r)) return r;
        return Variant();
    }
    const uint32_t both = kindBit(ka) | kindBit(kb);
    if ((both & ~kIntegers) == 0) return intResult(apply<Op>(intOf(a), intOf(b)), both == kindBit(K::Integer));
    if ((both & ~kNumbers) == 0) {
        const double r = apply<Op>(numberOf(a), numberOf(b));
        if (finite(r)) return r;
        return Variant();
    }
    if (ka == K::Currency) {
        int64_t r;
        if (kb == K::Currency && Op != Arith::Mul) {
            const bool overflow = Op == Arith::Add ? __builtin_add_overflow(a.rawCurrency().scaled, b.rawCurrency().scaled, &r)
                                                   : __builtin_sub_overflow(a.rawCurrency().scaled, b.rawCurrency().scaled, &r);
            if (!overflow) return Currency{r};
        } else if (isInt(kb) && Op == Arith::Mul) {
            if (!__builtin_mul_overflow(a.rawCurrency().scaled, intOf(b), &r)) return Currency{r};
        }
    }
    return Variant();
}

/// Three-way comparison of two numbers of common kinds; false: take the general rules.
[[gnu::always_inline]] inline bool compareNumbers(const Variant &a, const Variant &b, CmpResult &out)
{
    const uint32_t both = kindBit(a.kind()) | kindBit(b.kind());
    if ((both & ~kIntegers) == 0) {
        const int64_t x = intOf(a), y = intOf(b);
        out = x < y ? CmpResult::Less : x > y ? CmpResult::Greater : CmpResult::Equal;
        return true;
    }
    if ((both & ~kNumbers) == 0) {
        const double x = numberOf(a), y = numberOf(b);
        out = x < y ? CmpResult::Less : x > y ? CmpResult::Greater : CmpResult::Equal;
        return true;
    }
    return false;
}

} // namespace fast

namespace detail {
Variant opAdd(const Variant &a, const Variant &b);
Variant opSub(const Variant &a, const Variant &b);
Variant opMul(const Variant &a, const Variant &b);
CmpResult compare(const Variant &a, const Variant &b, CompareMethod method);
} // namespace detail

inline Variant opAdd(const Variant &a, const Variant &b)
{
    Variant r = fast::arithmetic<fast::Arith::Add>(a, b);
    if (!r.isEmpty()) [[likely]] return r;
    return detail::opAdd(a, b);
}
inline Variant opSub(const Variant &a, const Variant &b)
{
    Variant r = fast::arithmetic<fast::Arith::Sub>(a, b);
    if (!r.isEmpty()) [[likely]] return r;
    return detail::opSub(a, b);
}
inline Variant opMul(const Variant &a, const Variant &b)
{
    Variant r = fast::arithmetic<fast::Arith::Mul>(a, b);
    if (!r.isEmpty()) [[likely]] return r;
    return detail::opMul(a, b);
}
inline CmpResult compare(const Variant &a, const Variant &b, CompareMethod method)
{
    CmpResult r;
    if (fast::compareNumbers(a, b, r)) return r;
    return detail::compare(a, b, method);
}

} // namespace com
