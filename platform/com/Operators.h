#pragma once

#include "Variant.h"

namespace com {

// The language's operators on Variants: Null propagation, text read as
// numbers where the operator is arithmetic, the result type of the more
// precise operand (Byte < Integer < Long < Single < Double < Currency, with
// Single and Long giving Double, Date winning in + and -), and overflow of
// Byte, Integer and Long promoting to the next wider type. Objects are
// replaced by their default value first.

Variant opAdd(const Variant &a, const Variant &b);      // +  (text + text concatenates)
Variant opSub(const Variant &a, const Variant &b);      // -
Variant opMul(const Variant &a, const Variant &b);      // *
Variant opDiv(const Variant &a, const Variant &b);      // /  (11 on x/0, 6 on 0/0)
Variant opIntDiv(const Variant &a, const Variant &b);   // \  (operands rounded to integers)
Variant opMod(const Variant &a, const Variant &b);      // Mod
Variant opPow(const Variant &a, const Variant &b);      // ^
Variant opConcat(const Variant &a, const Variant &b);   // &  (Null only when both are Null)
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
CmpResult compare(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);

// Comparison operators: Boolean, or Null when either side is Null.
Variant opEq(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);
Variant opNe(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);
Variant opLt(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);
Variant opLe(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);
Variant opGt(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);
Variant opGe(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Binary);

/// Is: the same object (Nothing Is Nothing); non-objects raise 424.
bool opIs(const Variant &a, const Variant &b);

/// Text comparison of the language: StrComp without Null handling (-1, 0, 1).
int compareText(const QString &a, const QString &b, CompareMethod method);

} // namespace com
