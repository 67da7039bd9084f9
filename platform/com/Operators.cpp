#include "Operators.h"

#include "ComError.h"
#include "Dispatch.h"
#include "TextValues.h"

#include <cmath>
#include <limits>
#include <utility>

namespace com {

namespace {

using K = Variant::Kind;

// Numeric ranks in the order of precision the operators promote by.
enum Rank { RNone, RByte, RInteger, RLong, RSingle, RDouble, RCurrency, RDate };

const Variant &resolved(const Variant &v, Variant &holder)
{
    if (!v.isObject()) return v;
    holder = defaultValue(v);
    return holder;
}

void checkOperand(const Variant &v)
{
    if (v.isMissing() || v.isArray()) raiseError(vbErrTypeMismatch);
}

// The two operands of a binary operator: objects replaced by their default
// values, Missing and arrays refused.
struct Operands {
    Operands(const Variant &a0, const Variant &b0) : a(resolved(a0, ha)), b(resolved(b0, hb))
    {
        checkOperand(a);
        checkOperand(b);
    }
    Operands(const Operands &) = delete;
    bool anyNull() const { return a.isNull() || b.isNull(); }

    Variant ha, hb;  // hold the default values; declared before the references
    const Variant &a, &b;
};

template <class T>
CmpResult threeWay(T x, T y)
{
    return x < y ? CmpResult::Less : x > y ? CmpResult::Greater : CmpResult::Equal;
}

Rank rankOf(K k)
{
    switch (k) {
    case K::Byte: return RByte;
    case K::Integer: case K::Boolean: case K::Empty: return RInteger;
    case K::Long: return RLong;
    case K::Single: return RSingle;
    case K::Double: case K::String: return RDouble;
    case K::Currency: return RCurrency;
    case K::Date: return RDate;
    default: return RNone;
    }
}

// The result type of + - * for two non-Null operands. Addition and
// subtraction rank Currency above Double; multiplication ranks Double above
// Currency, so a price times a fractional Double quantity is a Double.
Rank arithmeticRank(const Variant &a, const Variant &b, bool isProduct)
{
    const K ka = a.kind(), kb = b.kind();
    if (ka == K::Empty && kb == K::Empty) return RInteger;
    Rank ra = rankOf(ka), rb = rankOf(kb);
    if (isProduct) {
        if (ra == RDate) ra = RDouble;
        if (rb == RDate) rb = RDouble;
        if (ra == RDouble || rb == RDouble) return RDouble;
    }
    if (ra == RDate || rb == RDate) return RDate;
    if (ra == RCurrency || rb == RCurrency) return RCurrency;
    if (ra == RDouble || rb == RDouble) return RDouble;
    if (ra == RSingle || rb == RSingle) return (ra == RLong || rb == RLong) ? RDouble : RSingle;
    if (ra == RLong || rb == RLong) return RLong;
    if (ra == RByte && rb == RByte) return RByte;
    return RInteger;
}

int64_t intValue(const Variant &v)
{
    switch (v.kind()) {
    case K::Byte: return v.rawByte();
    case K::Integer: return v.rawInteger();
    case K::Long: return v.rawLong();
    case K::Boolean: return v.rawBool() ? -1 : 0;
    case K::Empty: return 0;
    default: return v.toLong();
    }
}

// An integer result in the narrowest type of `rank` or wider, promoting on
// overflow as Variants do.
Variant integerResult(int64_t r, Rank rank)
{
    if (rank == RByte && r >= 0 && r <= 255) return uint8_t(r);
    if (rank <= RInteger && r >= INT16_MIN && r <= INT16_MAX) return int16_t(r);
    if (r >= INT32_MIN && r <= INT32_MAX) return int32_t(r);
    return double(r);
}

double checkedDouble(double d)
{
    if (!std::isfinite(d)) raiseError(vbErrOverflow);
    return d;
}

Variant floatResult(double d, Rank rank)
{
    checkedDouble(d);
    if (rank == RSingle && std::fabs(d) <= double(std::numeric_limits<float>::max())) return float(d);
    return d;
}

Variant dateResult(double d)
{
    if (!isValidDate(d)) raiseError(vbErrOverflow);
    return Date{d};
}

Currency curAdd(Currency a, Currency b, bool subtract)
{
    int64_t r;
    bool overflow = subtract ? __builtin_sub_overflow(a.scaled, b.scaled, &r) : __builtin_add_overflow(a.scaled, b.scaled, &r);
    if (overflow) raiseError(vbErrOverflow);
    return Currency{r};
}

// Divides with round half to even, for the products of currencies.
int64_t divRoundEven(__int128 n, int64_t d)
{
    __int128 q = n / d, r = n % d;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > d || (twice == d && (q & 1))) q += (n < 0) ? -1 : 1;
    if (q > INT64_MAX || q < INT64_MIN) raiseError(vbErrOverflow);
    return int64_t(q);
}

bool isIntegral(K k) { return k == K::Byte || k == K::Integer || k == K::Long || k == K::Boolean || k == K::Empty; }

enum class Arith { Add, Sub, Mul };

Variant arithmetic(const Variant &a0, const Variant &b0, Arith op)
{
    const Operands o(a0, b0);
    if (o.anyNull()) return Variant::null();
    const Variant &a = o.a, &b = o.b;

    if (op == Arith::Add) {
        if (a.isString() && b.isString()) return a.rawString() + b.rawString();
        if (a.isString() && b.isEmpty()) return a;
        if (b.isString() && a.isEmpty()) return b;
    }

    const Rank rank = arithmeticRank(a, b, op == Arith::Mul);
    switch (rank) {
    case RByte: case RInteger: case RLong: {
        const int64_t x = intValue(a), y = intValue(b);
        const int64_t r = op == Arith::Add ? x + y : op == Arith::Sub ? x - y : x * y;
        return integerResult(r, rank);
    }
    case RSingle: case RDouble: {
        const double x = a.toDouble(), y = b.toDouble();
        return floatResult(op == Arith::Add ? x + y : op == Arith::Sub ? x - y : x * y, rank);
    }
    case RCurrency: {
        if (op == Arith::Mul) {
            if (a.kind() == K::Currency && b.kind() == K::Currency) {
                return Currency{divRoundEven(__int128(a.rawCurrency().scaled) * b.rawCurrency().scaled, 10000)};
            }
            const Variant &cur = a.kind() == K::Currency ? a : b;
            const Variant &other = a.kind() == K::Currency ? b : a;
            if (isIntegral(other.kind())) {
                const __int128 p = __int128(cur.rawCurrency().scaled) * intValue(other);
                if (p > INT64_MAX || p < INT64_MIN) raiseError(vbErrOverflow);
                return Currency{int64_t(p)};
            }
            // A fractional factor: multiply at full precision, round once.
            const long double p = (long double)(cur.rawCurrency().scaled) * (long double)(other.toDouble());
            const long double r = std::nearbyint(p);
            if (!(r > -9.2233720368547758e18L && r < 9.2233720368547758e18L)) raiseError(vbErrOverflow);
            return Currency{int64_t(r)};
        }
        return curAdd(a.toCurrency(), b.toCurrency(), op == Arith::Sub);
    }
    case RDate: {
        const double x = a.toDouble(), y = b.toDouble();
        if (op == Arith::Sub && a.kind() == K::Date && b.kind() == K::Date) return checkedDouble(x - y);
        return dateResult(op == Arith::Add ? x + y : x - y);
    }
    default:
        raiseError(vbErrTypeMismatch);
    }
}

// Operands of \ and Mod: rounded to integers, Byte/Integer/Long by precision.
Rank integerDivisionRank(const Variant &a, const Variant &b)
{
    auto r = [](K k) {
        switch (k) {
        case K::Byte: return RByte;
        case K::Integer: case K::Boolean: case K::Empty: return RInteger;
        default: return RLong;
        }
    };
    Rank ra = r(a.kind()), rb = r(b.kind());
    if (a.kind() == K::Empty && b.kind() == K::Byte) ra = RByte;
    if (b.kind() == K::Empty && a.kind() == K::Byte) rb = RByte;
    return std::max(ra, rb);
}

// Operands of the logical operators.
enum LRank { LBoolean, LByte, LInteger, LLong };

LRank logicalRank(const Variant &v)
{
    switch (v.kind()) {
    case K::Boolean: return LBoolean;
    case K::Byte: return LByte;
    case K::Integer: case K::Empty: return LInteger;
    case K::String: {
        bool b;
        return parseBooleanText(v.rawString(), b) ? LBoolean : LLong;
    }
    default: return LLong;
    }
}

int64_t logicalValue(const Variant &v)
{
    bool b;
    if (v.kind() == K::String && parseBooleanText(v.rawString(), b)) return b ? -1 : 0;
    return intValue(v);
}

Variant logicalResult(int64_t r, LRank rank)
{
    switch (rank) {
    case LBoolean: return r != 0;
    case LByte: return uint8_t(r);
    case LInteger: return int16_t(r);
    case LLong: return int32_t(r);
    }
    return int32_t(r);
}

LRank combinedRank(LRank a, LRank b)
{
    if (a == b) return a;
    // Boolean with Byte cannot be held by either: both become Integer.
    if ((a == LBoolean && b == LByte) || (a == LByte && b == LBoolean)) return LInteger;
    return std::max(a, b);
}

enum class Logic { And, Or, Xor, Eqv, Imp };

Variant logical(const Variant &a0, const Variant &b0, Logic op)
{
    const Operands o(a0, b0);
    const Variant &a = o.a, &b = o.b;
    const bool na = a.isNull(), nb = b.isNull();
    if (na && nb) return Variant::null();
    if (na || nb) {
        const Variant &other = na ? b : a;
        const int64_t v = logicalValue(other);
        const LRank rank = logicalRank(other);
        const int64_t allOnes = rank == LByte ? 0xFF : -1;
        switch (op) {
        case Logic::And: return v == 0 ? logicalResult(0, rank) : Variant::null();
        case Logic::Or: return v == allOnes ? logicalResult(v, rank) : Variant::null();
        case Logic::Xor: case Logic::Eqv: return Variant::null();
        case Logic::Imp:
            if (na) return v == allOnes ? logicalResult(v, rank) : Variant::null();   // Null Imp True = True
            return v == 0 ? logicalResult(allOnes, rank) : Variant::null();           // False Imp Null = True
        }
    }
    const LRank rank = combinedRank(logicalRank(a), logicalRank(b));
    const int64_t x = logicalValue(a), y = logicalValue(b);
    int64_t r = 0;
    switch (op) {
    case Logic::And: r = x & y; break;
    case Logic::Or: r = x | y; break;
    case Logic::Xor: r = x ^ y; break;
    case Logic::Eqv: r = ~(x ^ y); break;
    case Logic::Imp: r = ~x | y; break;
    }
    return logicalResult(r, rank);
}

} // namespace

Variant detail::opAdd(const Variant &a, const Variant &b) { return arithmetic(a, b, Arith::Add); }
Variant detail::opSub(const Variant &a, const Variant &b) { return arithmetic(a, b, Arith::Sub); }
Variant detail::opMul(const Variant &a, const Variant &b) { return arithmetic(a, b, Arith::Mul); }

Variant opDiv(const Variant &a0, const Variant &b0)
{
    const Operands o(a0, b0);
    if (o.anyNull()) return Variant::null();
    const Variant &a = o.a, &b = o.b;
    const double x = a.toDouble(), y = b.toDouble();
    if (y == 0) raiseError(x == 0 ? vbErrOverflow : vbErrDivByZero);
    const Rank ra = rankOf(a.kind()), rb = rankOf(b.kind());
    const bool single = (ra == RSingle || rb == RSingle) && std::max(ra, rb) == RSingle;
    return floatResult(x / y, single ? RSingle : RDouble);
}

namespace {
// \ and Mod: the operands rounded to integers.
Variant integerDivision(const Variant &a0, const Variant &b0, bool remainder)
{
    const Operands o(a0, b0);
    if (o.anyNull()) return Variant::null();
    const int64_t x = intValue(o.a), y = intValue(o.b);
    if (y == 0) raiseError(vbErrDivByZero);
    return integerResult(remainder ? x % y : x / y, integerDivisionRank(o.a, o.b));
}
} // namespace

Variant opIntDiv(const Variant &a, const Variant &b) { return integerDivision(a, b, false); }
Variant opMod(const Variant &a, const Variant &b) { return integerDivision(a, b, true); }

Variant opPow(const Variant &a0, const Variant &b0)
{
    const Operands o(a0, b0);
    if (o.anyNull()) return Variant::null();
    const double x = o.a.toDouble(), y = o.b.toDouble();
    if ((x < 0 && y != std::trunc(y)) || (x == 0 && y < 0)) raiseError(vbErrInvalidCall);
    return checkedDouble(std::pow(x, y));
}

Variant opConcat(const Variant &a0, const Variant &b0)
{
    const Operands o(a0, b0);
    const Variant &a = o.a, &b = o.b;
    if (a.isNull() && b.isNull()) return Variant::null();
    QString s = a.isNull() ? QString() : a.toString();
    if (!b.isNull()) s += b.isString() ? b.rawString() : b.toString();
    return s;
}

Variant opConcat(Variant &&a, const Variant &b)
{
    // Objects, arrays and Missing take the general rules (default values,
    // type mismatch); every other kind appends what the general rules would.
    if (!a.isString() || b.kind() >= K::Object || b.isMissing() || &a == &b) return opConcat(std::as_const(a), b);
    Variant r(std::move(a));
    if (!b.isNull()) r.rawStringRef() += b.isString() ? b.rawString() : b.toString();
    return r;
}

Variant opNeg(const Variant &a0)
{
    Variant ha;
    const Variant &a = resolved(a0, ha);
    checkOperand(a);
    switch (a.kind()) {
    case K::Null: return Variant::null();
    case K::Empty: return int16_t(0);
    case K::Byte: case K::Integer: case K::Boolean: return integerResult(-intValue(a), RInteger);
    case K::Long: return integerResult(-int64_t(a.rawLong()), RLong);
    case K::Single: return -a.rawSingle();
    case K::Double: return -a.rawDouble();
    case K::Currency:
        if (a.rawCurrency().scaled == INT64_MIN) raiseError(vbErrOverflow);
        return Currency{-a.rawCurrency().scaled};
    case K::Date: return dateResult(-a.rawDate().serial);
    case K::String: return -a.toDouble();
    default: raiseError(vbErrTypeMismatch);
    }
}

Variant opNot(const Variant &a0)
{
    Variant ha;
    const Variant &a = resolved(a0, ha);
    checkOperand(a);
    if (a.isNull()) return Variant::null();
    const LRank rank = logicalRank(a);
    return logicalResult(~logicalValue(a), rank);
}

Variant opAnd(const Variant &a, const Variant &b) { return logical(a, b, Logic::And); }
Variant opOr(const Variant &a, const Variant &b) { return logical(a, b, Logic::Or); }
Variant opXor(const Variant &a, const Variant &b) { return logical(a, b, Logic::Xor); }
Variant opEqv(const Variant &a, const Variant &b) { return logical(a, b, Logic::Eqv); }
Variant opImp(const Variant &a, const Variant &b) { return logical(a, b, Logic::Imp); }

CmpResult detail::compare(const Variant &a0, const Variant &b0, CompareMethod method)
{
    const Operands o(a0, b0);
    if (o.anyNull()) return CmpResult::Null;
    const Variant &a = o.a, &b = o.b;

    const bool sa = a.isString(), sb = b.isString();
    if (sa || sb) {
        if (sa && sb) return threeWay(compareText(a.rawString(), b.rawString(), method), 0);
        // Empty is "" against a text; any number is less than any text.
        if (a.isEmpty()) return threeWay(compareText(QString(), b.rawString(), method), 0);
        if (b.isEmpty()) return threeWay(compareText(a.rawString(), QString(), method), 0);
        return sa ? CmpResult::Greater : CmpResult::Less;
    }
    if (a.kind() == K::Currency && b.kind() == K::Currency) return threeWay(a.rawCurrency().scaled, b.rawCurrency().scaled);
    if (isIntegral(a.kind()) && isIntegral(b.kind())) return threeWay(intValue(a), intValue(b));
    return threeWay(a.toDouble(), b.toDouble());
}

namespace {
template <class Pred>
Variant cmpOp(const Variant &a, const Variant &b, CompareMethod m, Pred pred)
{
    const CmpResult r = compare(a, b, m);
    if (r == CmpResult::Null) return Variant::null();
    return pred(int(r));
}
} // namespace

Variant opEq(const Variant &a, const Variant &b, CompareMethod m) { return cmpOp(a, b, m, [](int c) { return c == 0; }); }
Variant opNe(const Variant &a, const Variant &b, CompareMethod m) { return cmpOp(a, b, m, [](int c) { return c != 0; }); }
Variant opLt(const Variant &a, const Variant &b, CompareMethod m) { return cmpOp(a, b, m, [](int c) { return c < 0; }); }
Variant opLe(const Variant &a, const Variant &b, CompareMethod m) { return cmpOp(a, b, m, [](int c) { return c <= 0; }); }
Variant opGt(const Variant &a, const Variant &b, CompareMethod m) { return cmpOp(a, b, m, [](int c) { return c > 0; }); }
Variant opGe(const Variant &a, const Variant &b, CompareMethod m) { return cmpOp(a, b, m, [](int c) { return c >= 0; }); }

bool opIs(const Variant &a, const Variant &b)
{
    if (!a.isObject() || !b.isObject()) raiseError(vbErrObjectRequired);
    return a.rawObject() == b.rawObject();
}

} // namespace com
