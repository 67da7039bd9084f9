/*
 * Implements the numeric built-ins, the random number generator and the Variant type tests. The
 * rounding functions switch on the value's kind so the result keeps a fitting type, and an object
 * is replaced by its default value and run through the same function again. Currency is handled as
 * a 64-bit count of ten-thousandths, which avoids floating point. Rnd and Randomize share a
 * per-thread seed, so the order in which they are called decides the sequence.
 */
#include "Runtime_p.h"

#include "ComError.h"
#include "Dispatch.h"
#include "TextValues.h"

#include <QTime>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vb {

using namespace com;
using namespace vb::detail;
using K = Variant::Kind;

namespace {

// Int and Fix keep the value's type: whole numbers pass, Booleans become
// Integers, texts are read as Doubles.
Variant wholePart(const Variant &v, bool towardMinusInfinity)
{
    auto cut = [towardMinusInfinity](double d) { return towardMinusInfinity ? std::floor(d) : std::trunc(d); };
    switch (v.kind()) {
    case K::Null: return Variant::null();
    case K::Empty: return int16_t(0);
    // True counts as -1 in arithmetic, so both Int and Fix give -1 for it.
    case K::Boolean: return int16_t(v.rawBool() ? -1 : 0);
    case K::Byte: case K::Integer: case K::Long: return v;
    case K::Single: return float(cut(v.rawSingle()));
    // Works on the signed serial: -1.25 becomes -2 for Int and -1 for Fix.
    case K::Date: return com::Date{cut(v.rawDate().serial)};
    case K::Currency: {
        const int64_t s = v.rawCurrency().scaled;
        // Integer division drops the fraction toward zero, which is already Fix. Int must step one
        // unit lower for a negative value with a fraction: -2.5 is stored as -25000, gives -20000
        // here and -30000 after the step.
        int64_t whole = s / 10000 * 10000;
        if (towardMinusInfinity && s < 0 && whole != s) whole -= 10000;
        return Currency{whole};
    }
    case K::Object:
        if (!v.rawObject()) raiseError(vbErrObjectNotSet);
        // The default value's own kind decides the type of the result.
        return wholePart(defaultValue(v), towardMinusInfinity);
    default: return cut(v.toDouble());
    }
}

// Half to even at `digits` decimals on the value's shown digits.
double roundDouble(double v, int digits)
{
    int64_t scaled;
    if (!scaleHalfEven(v, digits, scaled)) return v;  // no shown digit lies beyond `digits`
    // Both exact, so the quotient is the double nearest the decimal, as
    // reading its text would give.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Below 2^53 every whole number has an exact double, and so does every power of ten up to
    // 1e22.
    constexpr int64_t kExact = int64_t(1) << 53;
    if (digits >= 0 && digits <= 22 && scaled > -kExact && scaled < kExact) return double(scaled) / kPowers[digits];
    char buf[48];
    // The text holds a whole number and an exponent, such as 12345e-3, so strtod rounds once and
    // no decimal point depends on the locale.
    std::snprintf(buf, sizeof buf, "%llde-%d", static_cast<long long>(scaled), digits);
    return std::strtod(buf, nullptr);
}

} // namespace

Variant Int(const Variant &v) { return wholePart(v, true); }
Variant Fix(const Variant &v) { return wholePart(v, false); }

Variant Abs(const Variant &v)
{
    switch (v.kind()) {
    case K::Null: return Variant::null();
    case K::Empty: return int16_t(0);
    case K::Boolean: return int16_t(v.rawBool() ? 1 : 0);
    case K::Byte: return v;
    case K::Integer:
        // 32768 does not fit an Integer, so the lowest value widens to Long; the lowest Long
        // likewise widens to Double.
        if (v.rawInteger() == std::numeric_limits<int16_t>::min()) return int32_t(32768);
        return int16_t(std::abs(v.rawInteger()));
    case K::Long:
        if (v.rawLong() == std::numeric_limits<int32_t>::min()) return 2147483648.0;
        return int32_t(std::abs(v.rawLong()));
    case K::Single: return std::fabs(v.rawSingle());
    case K::Date: return com::Date{std::fabs(v.rawDate().serial)};
    case K::Currency:
        // Currency has no wider type to move to, so its lowest value overflows.
        if (v.rawCurrency().scaled == std::numeric_limits<int64_t>::min()) raiseError(vbErrOverflow);
        return Currency{std::abs(v.rawCurrency().scaled)};
    case K::Object:
        if (!v.rawObject()) raiseError(vbErrObjectNotSet);
        return Abs(defaultValue(v));
    default: return std::fabs(v.toDouble());
    }
}

Variant Sgn(const Variant &v)
{
    if (v.isNull()) return Variant::null();
    // The sign is read from the stored integer, without a conversion to Double.
    if (v.kind() == K::Currency) {
        const int64_t s = v.rawCurrency().scaled;
        return int16_t(s > 0 ? 1 : s < 0 ? -1 : 0);
    }
    const double d = v.toDouble();
    return int16_t(d > 0 ? 1 : d < 0 ? -1 : 0);
}

Variant Round(const Variant &v, const Variant &digits)
{
    const int32_t n = optionalLong(digits, 0);
    // Tested before the kind, so a negative digit count raises even when the value is Null.
    if (n < 0) raiseError(vbErrInvalidCall);
    switch (v.kind()) {
    case K::Null: return Variant::null();
    case K::Empty: return int16_t(0);
    case K::Boolean: return int16_t(v.rawBool() ? -1 : 0);
    case K::Byte: case K::Integer: case K::Long: return v;
    case K::Currency: {
        if (n >= 4) return v;
        int64_t unit = 1;
        // The unit is the size of the last kept decimal in ten-thousandths: 100 for two digits,
        // 10000 for none.
        for (int i = n; i < 4; ++i) unit *= 10;
        const int64_t s = v.rawCurrency().scaled;
        int64_t q = s / unit;
        const int64_t twice = std::abs(s % unit) * 2;
        // Ties go to the even quotient: 2.5 gives q = 2 and stays, 3.5 gives q = 3 and becomes 4.
        // The step takes its sign from s because q may be 0, as for -0.6, which must become -1.
        if (twice > unit || (twice == unit && (q & 1))) q += s < 0 ? -1 : 1;
        return Currency{q * unit};
    }
    case K::Single:
        // A Single shows seven digits; round those, not its binary tail.
        return float(roundDouble(decimalOfDouble(v.rawSingle(), 7).toDouble(), n));
    case K::Date: return com::Date{roundDouble(v.rawDate().serial, n)};
    case K::Object:
        if (!v.rawObject()) raiseError(vbErrObjectNotSet);
        return Round(defaultValue(v), digits);
    default: return roundDouble(v.toDouble(), n);
    }
}

namespace {

// Turns an infinite or NaN result into the overflow error; Exp(710), for example, exceeds the
// Double range.
double finite(double d)
{
    if (!std::isfinite(d)) raiseError(vbErrOverflow);
    return d;
}

} // namespace

Variant Sqr(const Variant &v)
{
    const double d = v.toDouble();
    if (d < 0) raiseError(vbErrInvalidCall);
    return std::sqrt(d);
}

Variant Exp(const Variant &v) { return finite(std::exp(v.toDouble())); }

Variant Log(const Variant &v)
{
    const double d = v.toDouble();
    // Zero is refused as well, since std::log would return minus infinity for it.
    if (d <= 0) raiseError(vbErrInvalidCall);
    return std::log(d);
}

Variant Sin(const Variant &v) { return std::sin(v.toDouble()); }
Variant Cos(const Variant &v) { return std::cos(v.toDouble()); }
Variant Tan(const Variant &v) { return finite(std::tan(v.toDouble())); }
Variant Atn(const Variant &v) { return std::atan(v.toDouble()); }

// ---------------------------------------------------------------- Rnd

namespace {

// The language's generator: a 24-bit linear congruential sequence, seeded
// with 0x50000 when the program starts. Each thread has its own.
thread_local uint32_t t_seed = 0x50000;

void advance()
{
    // The mask keeps the seed below 2^24, which Rnd needs for results under 1. The first step from
    // 0x50000 gives 11837123, so Rnd returns about 0.7055475.
    t_seed = uint32_t((uint64_t(t_seed) * 1140671485u + 12820163u) & 0xFFFFFFu);
}

} // namespace

Variant Rnd(const Variant &n)
{
    // An omitted argument acts like a positive one and advances; zero leaves the seed alone and so
    // repeats the last number.
    const float x = n.isMissing() ? 1.0f : n.toSingle();
    if (x < 0) {
        // A negative argument seeds from its Single bits: the same argument
        // gives the same number every time.
        const auto bits = std::bit_cast<uint32_t>(x);
        // Adding the top byte lets sign and exponent count: -1 and -4 share their low 24 bits, but
        // give 0x8000BF and 0x8000C0.
        t_seed = (bits + (bits >> 24)) & 0xFFFFFFu;
        advance();
    } else if (x > 0) {
        advance();
    }
    return float(t_seed) / 16777216.0f;
}

void Randomize(const Variant &seed)
{
    const double d = seed.isMissing() ? double(float(Timer())) : seed.toDouble();
    const auto hi = uint32_t(std::bit_cast<uint64_t>(d) >> 32);
    const uint32_t mixed = ((hi & 0xFFFFu) ^ (hi >> 16)) << 8;
    // The low byte of the old seed survives, so the same argument can start different sequences.
    // Calling Rnd with a negative number first fixes that byte and makes the sequence repeatable.
    t_seed = (t_seed & 0xFFu) | (mixed & 0xFFFF00u);
}

// ---------------------------------------------------------------- type tests

bool IsNull(const Variant &v) { return v.isNull(); }
bool IsEmpty(const Variant &v) { return v.isEmpty(); }
bool IsMissing(const Variant &v) { return v.isMissing(); }
bool IsArray(const Variant &v) { return v.isArray(); }
bool IsObject(const Variant &v) { return v.isObject(); }
int VarType(const Variant &v) { return v.varType(); }
QString TypeName(const Variant &v) { return v.typeName(); }

bool IsNumeric(const Variant &v)
{
    switch (v.kind()) {
    case K::Empty: case K::Integer: case K::Long: case K::Single: case K::Double:
    case K::Currency: case K::Boolean: case K::Byte:
        return true;
    case K::String: {
        double d;
        return parseNumberText(v.rawString(), d);
    }
    // An empty object reference answers False here instead of raising an error.
    case K::Object: return v.rawObject() && IsNumeric(defaultValue(v));
    default: return false;
    }
}

Variant LBound(const Variant &array, const Variant &dimension)
{
    // Dimensions count from 1, and an omitted one means the first.
    return array.array().lbound(optionalLong(dimension, 1));
}

Variant UBound(const Variant &array, const Variant &dimension)
{
    return array.array().ubound(optionalLong(dimension, 1));
}

} // namespace vb
