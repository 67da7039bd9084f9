/*
 * Holds a value of varying type in a tagged union, converts it by the language's rules and stores
 * arrays of such values. m_kind says which union member is alive, and copying, moving and
 * destroying keep the two in step. Conversions answer some kinds directly and send the rest
 * through numericValue to a double, which the narrower types then round or check for range. Copies
 * of a Variant share one SafeArray until arrayForWrite separates them. Within an array, offset
 * turns indexes into the storage position that get, set and ref use.
 */
#include "Variant.h"

#include "ComError.h"
#include "Dispatch.h"
#include "TextValues.h"
#include "UserLocale.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace com {

// ---------------------------------------------------------------- storage

Variant &Variant::assignFrom(const Variant &o)
{
    if (this != &o) {
        Variant tmp(o);  // o may live inside what destroy() releases
        // Leaves *this Empty, which moveFrom needs: it constructs into raw storage and would not
        // release a value still held there.
        destroy();
        moveFrom(std::move(tmp));
    }
    return *this;
}

Variant &Variant::moveAssignFrom(Variant &&o) noexcept
{
    if (this != &o) {
        // The detour matters when o is an element of the array *this holds: destroying first could
        // free o before it is read.
        Variant tmp(std::move(o));
        destroy();
        moveFrom(std::move(tmp));
    }
    return *this;
}

void Variant::destroy() noexcept
{
    switch (m_kind) {
    case Kind::String: m_u.str.~QString(); break;
    case Kind::Object: m_u.obj.~DispatchPtr(); break;
    case Kind::Array: m_u.arr.~ArrayPtr(); break;
    default: break;
    }
    // Reset for scalars too, so a second call releases nothing and a moved-from value reads as
    // Empty.
    m_kind = Kind::Empty;
    m_u.i8 = 0;
}

// Expects no live string, object or array in m_u, since placement new would overwrite it
// unreleased. An array copies only its pointer and stays shared. Scalars are copied as the eight
// bytes of i8, whichever member wrote them, so a wider scalar would be cut.
void Variant::copyFrom(const Variant &o)
{
    switch (o.m_kind) {
    case Kind::String: new (&m_u.str) QString(o.m_u.str); break;
    case Kind::Object: new (&m_u.obj) DispatchPtr(o.m_u.obj); break;
    case Kind::Array: new (&m_u.arr) ArrayPtr(o.m_u.arr); break;
    default: m_u.i8 = o.m_u.i8; break;
    }
    m_kind = o.m_kind;
}

void Variant::moveFrom(Variant &&o) noexcept
{
    switch (o.m_kind) {
    case Kind::String: new (&m_u.str) QString(std::move(o.m_u.str)); break;
    case Kind::Object: new (&m_u.obj) DispatchPtr(std::move(o.m_u.obj)); break;
    case Kind::Array: new (&m_u.arr) ArrayPtr(std::move(o.m_u.arr)); break;
    default: m_u.i8 = o.m_u.i8; break;
    }
    m_kind = o.m_kind;
    o.destroy();
}

int Variant::varType() const noexcept
{
    switch (m_kind) {
    case Kind::Empty: return vbEmpty;
    case Kind::Null: return vbNull;
    case Kind::Missing: return vbError;
    case Kind::Integer: return vbInteger;
    case Kind::Long: return vbLong;
    case Kind::Single: return vbSingle;
    case Kind::Double: return vbDouble;
    case Kind::Currency: return vbCurrency;
    case Kind::Date: return vbDate;
    case Kind::Boolean: return vbBoolean;
    case Kind::Byte: return vbByte;
    case Kind::String: return vbString;
    case Kind::Object: return vbObject;
    case Kind::Array: return vbArray | (m_u.arr ? m_u.arr->elementType() : vbVariant);
    }
    return vbEmpty;
}

namespace {
QString typeNameOf(int vt)
{
    switch (vt) {
    case vbEmpty: return QStringLiteral("Empty");
    case vbNull: return QStringLiteral("Null");
    case vbInteger: return QStringLiteral("Integer");
    case vbLong: return QStringLiteral("Long");
    case vbSingle: return QStringLiteral("Single");
    case vbDouble: return QStringLiteral("Double");
    case vbCurrency: return QStringLiteral("Currency");
    case vbDate: return QStringLiteral("Date");
    case vbString: return QStringLiteral("String");
    case vbObject: return QStringLiteral("Object");
    case vbError: return QStringLiteral("Error");
    case vbBoolean: return QStringLiteral("Boolean");
    case vbVariant: return QStringLiteral("Variant");
    case vbDecimal: return QStringLiteral("Decimal");
    case vbByte: return QStringLiteral("Byte");
    }
    return QStringLiteral("Unknown");
}
} // namespace

QString Variant::typeName() const
{
    if (m_kind == Kind::Object) return m_u.obj ? m_u.obj->typeName() : QStringLiteral("Nothing");
    if (m_kind == Kind::Array) return typeNameOf(m_u.arr ? m_u.arr->elementType() : vbVariant) + QStringLiteral("()");
    return typeNameOf(varType());
}

// Date and String are left out though they can convert to numbers; Boolean is in, as -1 or 0.
bool Variant::isNumericType() const noexcept
{
    switch (m_kind) {
    case Kind::Integer: case Kind::Long: case Kind::Single: case Kind::Double:
    case Kind::Currency: case Kind::Boolean: case Kind::Byte:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- conversions

namespace {

// The value as a double for the numeric conversions; text is read in the
// user locale, Booleans are -1/0. Objects give their default value.
double numericValue(const Variant &v)
{
    switch (v.kind()) {
    case Variant::Kind::Empty: return 0;
    case Variant::Kind::Null: raiseError(vbErrInvalidNull);
    case Variant::Kind::Missing: raiseError(vbErrTypeMismatch);
    case Variant::Kind::Integer: return v.rawInteger();
    case Variant::Kind::Long: return v.rawLong();
    case Variant::Kind::Single: return v.rawSingle();
    case Variant::Kind::Double: return v.rawDouble();
    case Variant::Kind::Currency: return v.rawCurrency().toDouble();
    case Variant::Kind::Date: return v.rawDate().serial;
    case Variant::Kind::Boolean: return v.rawBool() ? -1 : 0;
    case Variant::Kind::Byte: return v.rawByte();
    case Variant::Kind::String: {
        double d;
        if (parseNumberText(v.rawString(), d)) return d;
        // Texts of Booleans convert too ("True" + 0 is -1).
        bool b;
        if (parseBooleanText(v.rawString(), b)) return b ? -1 : 0;
        raiseError(vbErrTypeMismatch);
    }
    case Variant::Kind::Object: {
        if (!v.rawObject()) raiseError(vbErrObjectNotSet);
        // The recursion follows a default value that is itself an object, until a plain value or
        // an error ends it.
        return numericValue(defaultValue(v));
    }
    case Variant::Kind::Array: raiseError(vbErrTypeMismatch);
    }
    raiseError(vbErrTypeMismatch);
}

template <class T>
T roundedInRange(double d)
{
    if (std::isnan(d)) raiseError(vbErrOverflow);
    // Rounding precedes the range test: as a Byte, 255.4 becomes 255, while 255.5 goes to the even
    // 256 and raises Overflow. NaN is refused above because it would pass both comparisons and has
    // no integer value.
    const double r = roundHalfEven(d);
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max())) raiseError(vbErrOverflow);
    return T(r);
}

} // namespace

Currency Currency::fromDouble(double d)
{
    // Rounded on the decimal digits the amount shows, so that an amount
    // typed as 0,00015 becomes 0,0002 and not 0,0001 by its binary value.
    int64_t scaled;
    // Four decimals in 64 bits end at 922337203685477.5807; beyond that scaleHalfEven returns
    // false.
    if (!scaleHalfEven(d, 4, scaled)) raiseError(vbErrOverflow);
    return Currency{scaled};
}

// Half goes away from zero here, unlike in the conversions. To two decimals, 1.2350 is scaled
// 12350 with a unit of 100: adding 50 gives 12400, and the division drops what is below the unit,
// leaving 1.24. Negative decimals count as 0; four or more change nothing.
Currency Currency::roundedTo(int decimals) const
{
    if (decimals >= 4) return *this;
    int64_t unit = 1;
    for (int i = std::max(decimals, 0); i < 4; ++i) unit *= 10;
    int64_t shifted;
    // The half takes the sign of the amount, since integer division cuts toward zero: -12350 - 50
    // = -12400.
    if (__builtin_add_overflow(scaled, scaled < 0 ? -unit / 2 : unit / 2, &shifted)) raiseError(vbErrOverflow);
    return Currency{shifted / unit * unit};
}

Currency operator+(Currency a, Currency b)
{
    int64_t r;
    if (__builtin_add_overflow(a.scaled, b.scaled, &r)) raiseError(vbErrOverflow);
    return Currency{r};
}

Currency operator-(Currency a, Currency b)
{
    int64_t r;
    if (__builtin_sub_overflow(a.scaled, b.scaled, &r)) raiseError(vbErrOverflow);
    return Currency{r};
}

// Subtracting from zero lets the overflow check catch the lowest amount, which has no positive
// counterpart.
Currency operator-(Currency a) { return Currency{} - a; }

int16_t Variant::toInteger() const
{
    switch (m_kind) {
    case Kind::Integer: return m_u.i2;
    case Kind::Boolean: return m_u.b ? -1 : 0;
    case Kind::Byte: return m_u.ui1;
    default: return roundedInRange<int16_t>(numericValue(*this));
    }
}

int32_t Variant::toLong() const
{
    switch (m_kind) {
    case Kind::Integer: return m_u.i2;
    case Kind::Long: return m_u.i4;
    case Kind::Boolean: return m_u.b ? -1 : 0;
    case Kind::Byte: return m_u.ui1;
    case Kind::Currency: {
        // Exact: no trip through double for large amounts.
        int64_t q = m_u.i8 / 10000, r = m_u.i8 % 10000;
        // Half goes to the even neighbour: 2.5 has q = 2 and r = 5000 and stays 2, while 3.5 has q
        // = 3 and becomes 4. For negative amounts r is negative too, so -3.5 steps down to -4.
        if (r > 5000 || (r == 5000 && (q & 1))) ++q;
        else if (r < -5000 || (r == -5000 && (q & 1))) --q;
        if (q < std::numeric_limits<int32_t>::min() || q > std::numeric_limits<int32_t>::max()) raiseError(vbErrOverflow);
        return int32_t(q);
    }
    default: return roundedInRange<int32_t>(numericValue(*this));
    }
}

uint8_t Variant::toByte() const
{
    if (m_kind == Kind::Byte) return m_u.ui1;
    return roundedInRange<uint8_t>(numericValue(*this));
}

float Variant::toSingle() const
{
    if (m_kind == Kind::Single) return m_u.r4;
    const double d = numericValue(*this);
    // Infinity and NaN pass through as they are; a finite value past the largest float, such as
    // 1E+39, raises Overflow instead of turning into infinity.
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) raiseError(vbErrOverflow);
    return float(d);
}

double Variant::toDouble() const
{
    if (m_kind == Kind::Double) return m_u.r8;
    return numericValue(*this);
}

Currency Variant::toCurrency() const
{
    // Whole numbers are scaled by 10000 in 64 bits, which cannot overflow from a Long; kinds
    // without a case here are rounded to four decimals from a double.
    switch (m_kind) {
    case Kind::Currency: return Currency{m_u.i8};
    case Kind::Integer: return Currency{int64_t(m_u.i2) * 10000};
    case Kind::Long: return Currency{int64_t(m_u.i4) * 10000};
    case Kind::Byte: return Currency{int64_t(m_u.ui1) * 10000};
    case Kind::Boolean: return Currency{m_u.b ? -10000 : 0};
    default: return Currency::fromDouble(numericValue(*this));
    }
}

Date Variant::toDate() const
{
    switch (m_kind) {
    case Kind::Date: return Date{m_u.r8};
    case Kind::Null: raiseError(vbErrInvalidNull);
    case Kind::String: {
        Date d;
        if (parseDateText(m_u.str, d)) return d;
        double n;
        if (parseNumberText(m_u.str, n)) {
            if (!isValidDate(n)) raiseError(vbErrOverflow);
            return Date{n};
        }
        raiseError(vbErrTypeMismatch);
    }
    case Kind::Object:
        if (!m_u.obj) raiseError(vbErrObjectNotSet);
        return defaultValue(*this).toDate();
    default: {
        // Empty gives 0, which is midnight of 1899-12-30, and a Double of 1.5 gives noon of the
        // next day.
        const double n = numericValue(*this);
        if (!isValidDate(n)) raiseError(vbErrOverflow);
        return Date{n};
    }
    }
}

bool Variant::toBool() const
{
    switch (m_kind) {
    case Kind::Boolean: return m_u.b;
    case Kind::Null: raiseError(vbErrInvalidNull);
    case Kind::String: {
        bool b;
        if (parseBooleanText(m_u.str, b)) return b;
        const QString t = m_u.str.trimmed();
        // The Italian words are known to this conversion alone; numericValue refuses them, so
        // "Vero" has a Boolean value but no Long.
        if (t.compare(QLatin1String("Vero"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0) return false;
        double d;
        if (parseNumberText(t, d)) return d != 0;
        raiseError(vbErrTypeMismatch);
    }
    default: return numericValue(*this) != 0;
    }
}

QString Variant::toString() const
{
    switch (m_kind) {
    case Kind::Empty: return QString();
    case Kind::Null: raiseError(vbErrInvalidNull);
    case Kind::Missing: raiseError(vbErrTypeMismatch);
    case Kind::Integer: return QString::number(m_u.i2);
    case Kind::Long: return QString::number(m_u.i4);
    // Seven digits, because 0.1 kept as a Single is 0.100000001490116 when written with fifteen.
    case Kind::Single: return formatNumberText(m_u.r4, 7);
    case Kind::Double: return formatNumberText(m_u.r8, 15);
    case Kind::Currency: return formatCurrencyText(Currency{m_u.i8});
    case Kind::Date: return formatDateDefault(Date{m_u.r8});
    case Kind::Boolean: return m_u.b ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Byte: return QString::number(m_u.ui1);
    case Kind::String: return m_u.str;
    case Kind::Object:
        if (!m_u.obj) raiseError(vbErrObjectNotSet);
        return defaultValue(*this).toString();
    case Kind::Array: raiseError(vbErrTypeMismatch);
    }
    return QString();
}

// Empty counts as Nothing, so the result can be a null pointer; Null and the other kinds raise a
// mismatch.
DispatchPtr Variant::toObject() const
{
    if (m_kind == Kind::Object) return m_u.obj;
    if (m_kind == Kind::Empty) return nullptr;
    raiseError(vbErrTypeMismatch);
}

const SafeArray &Variant::array() const
{
    if (m_kind != Kind::Array || !m_u.arr) raiseError(vbErrTypeMismatch);
    return *m_u.arr;
}

SafeArray &Variant::arrayForWrite()
{
    if (m_kind != Kind::Array || !m_u.arr) raiseError(vbErrTypeMismatch);
    // Copies of a Variant point to the same array, so a shared one is cloned before writing and
    // the others keep their contents. Elements that are arrays themselves stay shared until
    // written the same way. A reference taken earlier from array() may then show the old storage.
    if (m_u.arr.use_count() > 1) m_u.arr = std::make_shared<SafeArray>(*m_u.arr);
    return *m_u.arr;
}

// vbNull and vbEmpty ignore the value, and vbVariant copies it as it is. Types without a case,
// arrays among them, raise a mismatch.
Variant Variant::convertTo(VbVarType type) const
{
    switch (type) {
    case vbEmpty: return Variant();
    case vbNull: return null();
    case vbInteger: return toInteger();
    case vbLong: return toLong();
    case vbSingle: return toSingle();
    case vbDouble: return toDouble();
    case vbCurrency: return toCurrency();
    case vbDate: return toDate();
    case vbString: return toString();
    case vbBoolean: return toBool();
    case vbByte: return toByte();
    case vbObject: return toObject();
    case vbVariant: return *this;
    default: raiseError(vbErrTypeMismatch);
    }
}

bool operator==(const Variant &a, const Variant &b)
{
    // No conversion takes place: an Integer 1 and a Long 1 differ, and Null equals Null, unlike in
    // the language's own comparison.
    if (a.m_kind != b.m_kind) return false;
    switch (a.m_kind) {
    case Variant::Kind::Empty: case Variant::Kind::Null: case Variant::Kind::Missing: return true;
    case Variant::Kind::Integer: return a.m_u.i2 == b.m_u.i2;
    case Variant::Kind::Long: return a.m_u.i4 == b.m_u.i4;
    case Variant::Kind::Single: return a.m_u.r4 == b.m_u.r4;
    case Variant::Kind::Double: case Variant::Kind::Date: return a.m_u.r8 == b.m_u.r8;
    case Variant::Kind::Currency: return a.m_u.i8 == b.m_u.i8;
    case Variant::Kind::Boolean: return a.m_u.b == b.m_u.b;
    case Variant::Kind::Byte: return a.m_u.ui1 == b.m_u.ui1;
    case Variant::Kind::String: return a.m_u.str == b.m_u.str;
    case Variant::Kind::Object: return a.m_u.obj == b.m_u.obj;
    case Variant::Kind::Array: {
        const SafeArray &x = *a.m_u.arr, &y = *b.m_u.arr;
        if (x.elementType() != y.elementType() || x.dims() != y.dims()) return false;
        for (int i = 0; i < x.dims(); ++i) {
            if (x.bounds()[size_t(i)].lower != y.bounds()[size_t(i)].lower
                || x.bounds()[size_t(i)].count != y.bounds()[size_t(i)].count) return false;
        }
        // Equal bounds mean equal storage order. Bytes need their own test, since a Byte array
        // keeps no Variants and two empty lists would compare as equal.
        return x.elementType() == vbByte ? x.bytes() == y.bytes() : x.values() == y.values();
    }
    }
    return false;
}

void PrintTo(const Variant &v, std::ostream *os)
{
    *os << v.typeName().toStdString();
    // Null, Missing, objects and arrays must not reach the default case, where toString would
    // raise or read an object's default value.
    switch (v.kind()) {
    case Variant::Kind::Empty: case Variant::Kind::Null: case Variant::Kind::Missing: return;
    case Variant::Kind::Object: return;
    case Variant::Kind::Array: *os << "[" << v.rawArray()->size() << "]"; return;
    case Variant::Kind::Date: *os << "(" << formatIsoDate(v.rawDate()).toStdString() << ")"; return;
    case Variant::Kind::Currency: *os << "(" << v.rawCurrency().scaled << "/10000)"; return;
    // Seventeen digits tell two different doubles apart, where the fifteen of toString can print
    // neighbours alike.
    case Variant::Kind::Double: *os << "(" << formatNumberText(v.rawDouble(), 17).toStdString() << ")"; return;
    default: *os << "(\"" << v.toString().toStdString() << "\")"; return;
    }
}

// ---------------------------------------------------------------- arrays

SafeArray::SafeArray(VbVarType elementType, std::vector<ArrayBound> bounds)
    : m_elementType(elementType), m_bounds(std::move(bounds))
{
    // Checked before size(), where a negative count cast to size_t would become a huge number.
    for (const auto &b : m_bounds) {
        if (b.count < 0) raiseError(vbErrSubscript);
    }
    const size_t n = size();
    if (n > size_t(1) << 28) raiseError(vbErrOutOfMemory);
    // Bytes live in m_bytes and other types in m_values; the list not in use stays empty.
    if (m_elementType == vbByte) m_bytes = QByteArray(qsizetype(n), '\0');
    else m_values.assign(n, initialValue());
}

ArrayPtr SafeArray::create(VbVarType elementType, std::vector<ArrayBound> bounds)
{
    return std::make_shared<SafeArray>(elementType, std::move(bounds));
}

ArrayPtr SafeArray::create1D(int32_t lower, int32_t upper, VbVarType elementType)
{
    // An upper bound one below the lower is allowed and makes an empty array: 0 to -1 has 0
    // elements.
    if (upper < lower - 1) raiseError(vbErrSubscript);
    return create(elementType, {ArrayBound{lower, upper - lower + 1}});
}

ArrayPtr SafeArray::fromList(std::vector<Variant> values, int32_t lower)
{
    auto a = create(vbVariant, {ArrayBound{lower, int32_t(values.size())}});
    a->m_values = std::move(values);
    return a;
}

ArrayPtr SafeArray::fromBytes(const QByteArray &bytes)
{
    // Created empty and filled after, which spares the zero fill; QByteArray shares the caller's
    // bytes until one side writes.
    auto a = create(vbByte, {ArrayBound{0, 0}});
    a->m_bounds[0].count = int32_t(bytes.size());
    a->m_bytes = bytes;
    return a;
}

// The casts pick the Variant kind, as a plain 0 would not tell Integer from Byte. set keeps that
// kind by converting what it stores.
Variant SafeArray::initialValue() const
{
    switch (m_elementType) {
    case vbInteger: return int16_t(0);
    case vbLong: return int32_t(0);
    case vbSingle: return 0.0f;
    case vbDouble: return 0.0;
    case vbCurrency: return Currency{};
    case vbDate: return Date{};
    case vbString: return QString();
    case vbBoolean: return false;
    case vbByte: return uint8_t(0);
    case vbObject: return Variant::nothing();
    default: return Variant();
    }
}

int32_t SafeArray::lbound(int dim) const
{
    if (dim < 1 || dim > dims()) raiseError(vbErrSubscript);
    return m_bounds[size_t(dim - 1)].lower;
}

int32_t SafeArray::ubound(int dim) const
{
    if (dim < 1 || dim > dims()) raiseError(vbErrSubscript);
    return m_bounds[size_t(dim - 1)].upper();
}

size_t SafeArray::size() const
{
    // No dimensions means no elements; the empty product alone would give 1.
    size_t n = m_bounds.empty() ? 0 : 1;
    for (const auto &b : m_bounds) n *= size_t(b.count);
    return n;
}

// The first index moves fastest. With bounds 0 to 2 and 1 to 4, the index (2, 3) gives 2 * 1 + (3
// - 1) * 3 = 8. redim relies on this order.
size_t SafeArray::offset(std::span<const int32_t> idx) const
{
    if (idx.size() != m_bounds.size()) raiseError(vbErrSubscript);
    size_t off = 0, stride = 1;
    for (size_t d = 0; d < idx.size(); ++d) {
        const auto &b = m_bounds[d];
        // Computed in 64 bits, so a distant index and lower bound cannot overflow.
        const int64_t i = int64_t(idx[d]) - b.lower;
        if (i < 0 || i >= b.count) raiseError(vbErrSubscript);
        off += size_t(i) * stride;
        stride *= size_t(b.count);
    }
    return off;
}

Variant SafeArray::get(std::span<const int32_t> idx) const
{
    const size_t off = offset(idx);
    // char may be signed; without the cast a stored 200 could come out as -56.
    if (m_elementType == vbByte) return uint8_t(m_bytes[qsizetype(off)]);
    return m_values[off];
}

void SafeArray::set(std::span<const int32_t> idx, const Variant &v)
{
    const size_t off = offset(idx);
    if (m_elementType == vbByte) m_bytes[qsizetype(off)] = char(v.toByte());
    else if (m_elementType == vbVariant) m_values[off] = v;
    else m_values[off] = v.convertTo(m_elementType);
}

Variant *SafeArray::ref(std::span<const int32_t> idx)
{
    const size_t off = offset(idx);
    // Byte elements have no Variant to point to, so callers must use get and set for them. Writing
    // through the pointer skips the conversion set makes, and redim leaves the pointer invalid.
    if (m_elementType == vbByte) return nullptr;
    return &m_values[off];
}

void SafeArray::redim(std::vector<ArrayBound> bounds, bool preserve)
{
    for (const auto &b : bounds) {
        if (b.count < 0) raiseError(vbErrSubscript);
    }
    // The new array is built before it replaces the old, so an error leaves the old contents. The
    // number of dimensions may change on this path.
    if (!preserve) {
        *this = SafeArray(m_elementType, std::move(bounds));
        return;
    }
    if (bounds.size() != m_bounds.size()) raiseError(vbErrSubscript);
    // A new size in an earlier dimension would alter the stride and shift the kept elements.
    for (size_t d = 0; d + 1 < bounds.size(); ++d) {
        if (bounds[d].lower != m_bounds[d].lower || bounds[d].count != m_bounds[d].count) raiseError(vbErrSubscript);
    }
    // Only the last dimension changes, so the kept elements are a prefix
    // in storage order.
    SafeArray next(m_elementType, std::move(bounds));
    // From 3 by 4 to 3 by 2 the first 6 of 12 elements stay; growing to 3 by 5 keeps all 12 and
    // leaves 3 initial values after them.
    const size_t keep = std::min(size(), next.size());
    if (m_elementType == vbByte) {
        std::copy_n(m_bytes.constData(), keep, next.m_bytes.data());
    } else {
        for (size_t i = 0; i < keep; ++i) next.m_values[i] = std::move(m_values[i]);
    }
    *this = std::move(next);
}

void SafeArray::clear()
{
    // Bounds and element type stay, so indexes valid before remain valid.
    if (m_elementType == vbByte) m_bytes.fill('\0');
    else std::fill(m_values.begin(), m_values.end(), initialValue());
}

} // namespace com
