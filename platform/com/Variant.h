#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <span>
#include <vector>

namespace com {

class IDispatchable;
class SafeArray;
using DispatchPtr = std::shared_ptr<IDispatchable>;
using ArrayPtr = std::shared_ptr<SafeArray>;

/// The values VarType() reports; arrays add vbArray to the element type.
enum VbVarType : uint16_t {
    vbEmpty = 0,
    vbNull = 1,
    vbInteger = 2,
    vbLong = 3,
    vbSingle = 4,
    vbDouble = 5,
    vbCurrency = 6,
    vbDate = 7,
    vbString = 8,
    vbObject = 9,
    vbError = 10,
    vbBoolean = 11,
    vbVariant = 12,
    vbDataObject = 13,
    vbDecimal = 14,
    vbByte = 17,
    vbArray = 8192
};

/// Currency: a 64-bit count of ten-thousandths.
struct Currency {
    int64_t scaled = 0;
    static constexpr int64_t kScale = 10000;
    static constexpr Currency fromScaled(int64_t s) { return Currency{s}; }
    /// Rounds half to even at the fourth decimal; throws Overflow (6) when out of range.
    static Currency fromDouble(double d);
    double toDouble() const { return double(scaled) / kScale; }
    /// The amount as a figure of `decimals` decimals reads it (0 to 4),
    /// half away from zero.
    Currency roundedTo(int decimals) const;
    friend constexpr bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.scaled <=> b.scaled; }
    // Sums and differences of amounts are exact; one out of range raises
    // Overflow (6), as the language's currency arithmetic does.
    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator-(Currency a);
};

/// Date: days from 1899-12-30, time of day as the fraction. Before the epoch
/// the fraction keeps its magnitude as the time: -1.25 is 1899-12-29 06:00.
struct Date {
    double serial = 0;
    friend constexpr bool operator==(Date a, Date b) { return a.serial == b.serial; }
};

/// How text comparisons are made (Option Compare).
enum class CompareMethod { Binary = 0, Text = 1 };

/// A dynamically typed value with the semantics of the original language.
///
/// Missing is the value of an omitted optional argument (VarType 10).
/// An Object holding no reference is Nothing. Arrays have value semantics:
/// a copy shares the elements until one side writes (copy on write).
class Variant {
public:
    enum class Kind : uint8_t {
        // Kinds from String on own a resource; keep them last.
        Empty, Null, Missing, Integer, Long, Single, Double, Currency, Date,
        Boolean, Byte, String, Object, Array
    };

    // Small values are written as one 8-byte word (the value in its first
    // bytes, zeros after), so that copying the word right after does not
    // wait on two overlapping stores.
    Variant() noexcept : m_kind(Kind::Empty) { m_u.i8 = 0; }
    Variant(int16_t v) noexcept : m_kind(Kind::Integer) { m_u.i8 = word(v); }
    Variant(int32_t v) noexcept : m_kind(Kind::Long) { m_u.i8 = word(v); }
    Variant(float v) noexcept : m_kind(Kind::Single) { m_u.i8 = word(v); }
    Variant(double v) noexcept : m_kind(Kind::Double) { m_u.r8 = v; }
    Variant(Currency v) noexcept : m_kind(Kind::Currency) { m_u.i8 = v.scaled; }
    Variant(Date v) noexcept : m_kind(Kind::Date) { m_u.r8 = v.serial; }
    Variant(bool v) noexcept : m_kind(Kind::Boolean) { m_u.i8 = word(v); }
    Variant(uint8_t v) noexcept : m_kind(Kind::Byte) { m_u.i8 = word(v); }
    Variant(const QString &s) : m_kind(Kind::String) { new (&m_u.str) QString(s); }
    Variant(QString &&s) noexcept : m_kind(Kind::String) { new (&m_u.str) QString(std::move(s)); }
    Variant(const char *utf8) : Variant(QString::fromUtf8(utf8)) {}
    Variant(const char16_t *s) : Variant(QString::fromUtf16(s)) {}
    Variant(DispatchPtr obj) noexcept : m_kind(Kind::Object) { new (&m_u.obj) DispatchPtr(std::move(obj)); }
    Variant(ArrayPtr arr) noexcept : m_kind(Kind::Array) { new (&m_u.arr) ArrayPtr(std::move(arr)); }
    template <class T>
    Variant(std::shared_ptr<T> obj) noexcept
        requires std::is_base_of_v<IDispatchable, T>
        : Variant(DispatchPtr(std::move(obj))) {}
    // A raw pointer would silently become a Boolean.
    template <class T> Variant(T *) = delete;

    static Variant null() { Variant v; v.m_kind = Kind::Null; return v; }
    static Variant missing() { Variant v; v.m_kind = Kind::Missing; return v; }
    static Variant nothing() { return Variant(DispatchPtr()); }

    // Copy, move and destruction are inline for the kinds that own nothing
    // and for texts, the values every statement of a script passes around;
    // objects and arrays take the out-of-line path. A moved-from Variant is
    // Empty.
    Variant(const Variant &o) : m_kind(o.m_kind)
    {
        if (o.m_kind < Kind::String) m_u.i8 = o.m_u.i8;
        else if (o.m_kind == Kind::String) new (&m_u.str) QString(o.m_u.str);
        else { m_kind = Kind::Empty; copyFrom(o); }
    }
    Variant(Variant &&o) noexcept : m_kind(o.m_kind)
    {
        if (o.m_kind < Kind::String) m_u.i8 = o.m_u.i8;
        else if (o.m_kind == Kind::String) { new (&m_u.str) QString(std::move(o.m_u.str)); o.m_u.str.~QString(); }
        else { m_kind = Kind::Empty; moveFrom(std::move(o)); return; }
        o.m_kind = Kind::Empty;
        o.m_u.i8 = 0;
    }
    Variant &operator=(const Variant &o)
    {
        if (m_kind < Kind::String && o.m_kind < Kind::String) {
            m_kind = o.m_kind;
            m_u.i8 = o.m_u.i8;
            return *this;
        }
        return assignFrom(o);
    }
    Variant &operator=(Variant &&o) noexcept
    {
        if (m_kind < Kind::String && o.m_kind <= Kind::String) {
            // Read before writing: a Variant moved into itself stays as it was.
            const Kind k = o.m_kind;
            if (k == Kind::String) {
                if (this == &o) return *this;
                new (&m_u.str) QString(std::move(o.m_u.str));
                o.m_u.str.~QString();
            } else {
                m_u.i8 = o.m_u.i8;
            }
            o.m_kind = Kind::Empty;
            o.m_u.i8 = 0;
            m_kind = k;
            return *this;
        }
        return moveAssignFrom(std::move(o));
    }
    ~Variant()
    {
        if (m_kind >= Kind::String) destroy();
    }

    Kind kind() const noexcept { return m_kind; }
    /// VarType(): the original's type number, vbArray + element type for arrays.
    int varType() const noexcept;
    /// TypeName(): "Integer", "String", "Nothing", the object's class, "Variant()".
    QString typeName() const;

    bool isEmpty() const noexcept { return m_kind == Kind::Empty; }
    bool isNull() const noexcept { return m_kind == Kind::Null; }
    bool isMissing() const noexcept { return m_kind == Kind::Missing; }
    /// Missing, Empty or Null: the library treats all three as no value.
    bool isNullish() const noexcept { return m_kind <= Kind::Missing; }
    bool isString() const noexcept { return m_kind == Kind::String; }
    bool isObject() const noexcept { return m_kind == Kind::Object; }
    bool isNothing() const noexcept { return m_kind == Kind::Object && !m_u.obj; }
    bool isArray() const noexcept { return m_kind == Kind::Array; }
    /// Integer, Long, Single, Double, Currency, Byte or Boolean (not Date, not text).
    bool isNumericType() const noexcept;

    // Unchecked access to the stored value; the kind must match.
    int16_t rawInteger() const noexcept { return m_u.i2; }
    int32_t rawLong() const noexcept { return m_u.i4; }
    float rawSingle() const noexcept { return m_u.r4; }
    double rawDouble() const noexcept { return m_u.r8; }
    Currency rawCurrency() const noexcept { return Currency{m_u.i8}; }
    Date rawDate() const noexcept { return Date{m_u.r8}; }
    bool rawBool() const noexcept { return m_u.b; }
    uint8_t rawByte() const noexcept { return m_u.ui1; }
    const QString &rawString() const noexcept { return m_u.str; }
    /// The text itself, for appending in place; the kind must be String.
    QString &rawStringRef() noexcept { return m_u.str; }
    const DispatchPtr &rawObject() const noexcept { return m_u.obj; }
    const ArrayPtr &rawArray() const noexcept { return m_u.arr; }

    // Conversions with the original's rules (CInt, CLng, CSng, CDbl, CCur,
    // CDate, CBool, CByte, CStr). Text is read in the user locale. They throw
    // ComError 13 (type mismatch), 6 (overflow) or 94 (invalid use of Null).
    int16_t toInteger() const;
    int32_t toLong() const;
    float toSingle() const;
    double toDouble() const;
    Currency toCurrency() const;
    Date toDate() const;
    bool toBool() const;
    uint8_t toByte() const;
    QString toString() const;
    /// The object reference; Nothing when Empty. Anything else: type mismatch (13).
    DispatchPtr toObject() const;
    /// The array; a non-array raises type mismatch (13).
    const SafeArray &array() const;
    /// The array for writing: detaches it from other copies first.
    SafeArray &arrayForWrite();

    /// The value converted to `type` (CVar-like change of type); Empty and Null
    /// pass through unchanged except where the target cannot hold them.
    Variant convertTo(VbVarType type) const;

    /// Strict identity of type and value, for tests and caches; not the
    /// language's "=" (see opEq).
    friend bool operator==(const Variant &a, const Variant &b);

private:
    template <class T>
    static int64_t word(T v) noexcept
    {
        int64_t w = 0;
        std::memcpy(&w, &v, sizeof v);
        return w;
    }
    void destroy() noexcept;
    void copyFrom(const Variant &o);
    void moveFrom(Variant &&o) noexcept;
    Variant &assignFrom(const Variant &o);
    Variant &moveAssignFrom(Variant &&o) noexcept;

    union U {
        U() : i8(0) {}
        ~U() {}
        int16_t i2;
        int32_t i4;
        int64_t i8;
        float r4;
        double r8;
        bool b;
        uint8_t ui1;
        QString str;
        DispatchPtr obj;
        ArrayPtr arr;
    } m_u;
    Kind m_kind;
};

/// One dimension of an array.
struct ArrayBound {
    int32_t lower = 0;
    int32_t count = 0;
    int32_t upper() const { return lower + count - 1; }
};

/// An array of one or more dimensions with lower bounds. Elements of a typed
/// array (String(), Long(), Byte() ...) are converted to the element type on
/// store; a Byte() array keeps its bytes packed.
class SafeArray {
public:
    SafeArray(VbVarType elementType, std::vector<ArrayBound> bounds);
    static ArrayPtr create(VbVarType elementType, std::vector<ArrayBound> bounds);
    /// One dimension from `lower` to `upper` (upper = lower - 1 is empty).
    static ArrayPtr create1D(int32_t lower, int32_t upper, VbVarType elementType = vbVariant);
    static ArrayPtr fromList(std::vector<Variant> values, int32_t lower = 0);
    static ArrayPtr fromBytes(const QByteArray &bytes);

    VbVarType elementType() const { return m_elementType; }
    int dims() const { return int(m_bounds.size()); }
    const std::vector<ArrayBound> &bounds() const { return m_bounds; }
    /// LBound/UBound, dimension from 1; a bad dimension raises 9.
    int32_t lbound(int dim = 1) const;
    int32_t ubound(int dim = 1) const;
    size_t size() const;

    /// Element by indexes, one per dimension; out of range raises 9.
    Variant get(std::span<const int32_t> idx) const;
    Variant get(int32_t i) const { return get(std::span<const int32_t>(&i, 1)); }
    void set(std::span<const int32_t> idx, const Variant &v);
    void set(int32_t i, const Variant &v) { set(std::span<const int32_t>(&i, 1), v); }
    /// The element itself, for by-reference passing; null for a Byte() array.
    Variant *ref(std::span<const int32_t> idx);

    /// Elements in storage order (first index fastest), not for Byte() arrays.
    const std::vector<Variant> &values() const { return m_values; }
    const QByteArray &bytes() const { return m_bytes; }

    /// ReDim: new bounds; with preserve only the last dimension may change
    /// (else error 9) and elements are kept.
    void redim(std::vector<ArrayBound> bounds, bool preserve);
    /// Erase: every element back to its type's initial value.
    void clear();

private:
    size_t offset(std::span<const int32_t> idx) const;
    Variant initialValue() const;

    VbVarType m_elementType;
    std::vector<ArrayBound> m_bounds;
    std::vector<Variant> m_values;
    QByteArray m_bytes;
};

/// Makes gtest failures readable.
void PrintTo(const Variant &v, std::ostream *os);

} // namespace com
