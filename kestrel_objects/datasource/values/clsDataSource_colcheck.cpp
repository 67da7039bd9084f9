// What a number or date field takes: a value is checked, and read when it is
// a text, before the field, the row's edit or any handler sees it, so that
// a refused value never reaches a row or the database.

#include "datasource/rows/writtenColumns_p.h"

#include "ado/AdoEnums.h"
#include "ado/engine/Engine.h"
#include "com/ComError.h"
#include "com/Variant.h"
#include "com/TextValues.h"

#include <algorithm>
#include <cmath>

namespace {

/// The largest magnitude a field with decimals takes: the numbers the
/// session shows in full (beyond 1E+15 it shows a mantissa and an exponent)
/// and whose amounts the currency can hold.
constexpr double kLargestWithDecimals = 1e15;

/// The range a whole-number field holds; false for other types.
bool wholeRange(int type, double &low, double &high)
{
    switch (type) {
    case ado::adTinyInt: low = -128; high = 127; return true;
    case ado::adUnsignedTinyInt: low = 0; high = 255; return true;
    case ado::adSmallInt: low = -32768; high = 32767; return true;
    case ado::adUnsignedSmallInt: low = 0; high = 65535; return true;
    case ado::adInteger: low = -2147483648.0; high = 2147483647.0; return true;
    case ado::adUnsignedInt: low = 0; high = 4294967295.0; return true;
    case ado::adBigInt: low = -9223372036854775808.0; high = 9223372036854774784.0; return true;
    case ado::adUnsignedBigInt: low = 0; high = 18446744073709549568.0; return true;
    default: return false;
    }
}

/// The number of a value given to a numeric field: a text read the
/// session's one way and whole (com::readNumberText), so that one text is one
/// number in every column; a text it cannot read is a type mismatch.
double numberOfValue(const com::Variant &value)
{
    if (!value.isString()) return value.toDouble();
    double number = 0;
    if (!com::readNumberText(value.rawString(), number)) com::raiseError(com::vbErrTypeMismatch);
    return number;
}

double round11(double value) { return std::round(value * 1e11) / 1e11; }

/// A value for a number or date field as that field will hold it, or a
/// refusal before the field, the row's edit or any handler sees it: a text
/// is read the session's one way; a value that is not finite or lies
/// outside what the field's type holds (dates from 1/1/100 to 31/12/9999)
/// is an overflow. Empty when the field is of another type, the value then
/// going on as it was given.
com::Variant checkedValueOf(const datasource::FieldWriteFacts &facts, const ado::FieldPtr &field,
                            const com::Variant &value)
{
    const int type = facts.fieldType;
    if (type == ado::adBoolean || facts.dataTypeDB == krxdBoolean) return {};
    if (ado::engine::isDateType(type)) {
        com::Date date;
        if (value.isString()) {
            if (!com::readDateText(value.rawString(), date)) com::raiseError(com::vbErrTypeMismatch);
        } else {
            const double serial = value.kind() == com::Variant::Kind::Date ? value.rawDate().serial : value.toDouble();
            if (!std::isfinite(serial) || serial < com::kMinDateSerial || serial > com::kMaxDateSerial)
                com::raiseError(com::vbErrOverflow);
            date = com::Date{serial};
        }
        if (facts.dataTypeDB == krxdDate) date = com::Date{std::floor(date.serial)};
        return com::Variant(date);
    }
    double low = 0, high = 0;
    if (wholeRange(type, low, high)) {
        const double number = numberOfValue(value);
        if (!std::isfinite(number)) com::raiseError(com::vbErrOverflow);
        // A typed text is taken whole: "1,5" is no count of pieces.
        if (value.isString() && number != std::floor(number)) com::raiseError(com::vbErrTypeMismatch);
        const double whole = com::roundHalfEven(number);
        if (whole < low || whole > high) com::raiseError(com::vbErrOverflow);
        return value.isString() ? com::Variant(whole) : value;
    }
    if (!datasource::fractionalFieldType(type)) return {};
    double number = numberOfValue(value);
    const double largest = facts.largest > 0 ? facts.largest
                           : field           ? datasource::largestWithDecimals(*field)
                                             : kLargestWithDecimals;
    if (!std::isfinite(number) || std::fabs(number) >= largest) com::raiseError(com::vbErrOverflow);
    number = round11(number);
    // An amount keeps the currency's four decimals on every engine, rounded
    // as the currency rounds.
    if (facts.dataTypeDB == krxdCurrency || type == ado::adCurrency)
        number = com::Currency::fromDouble(number).toDouble();
    return com::Variant(number);
}

} // namespace

double datasource::largestWithDecimals(const ado::Field &field)
{
    // An exact decimal of the server holds as many whole digits as its precision leaves.
    if (field.Type() == ado::adCurrency) return kLargestWithDecimals;
    const int precision = field.Precision(), scale = field.NumericScale();
    if (precision > scale && precision < 28) return std::min(kLargestWithDecimals, std::pow(10.0, precision - scale));
    return kLargestWithDecimals;
}

com::Variant datasource::checkedFieldValue(const FieldWriteFacts &facts, const ado::FieldPtr &field,
                                           const com::Variant &value)
{
    return checkedValueOf(facts, field, value);
}
