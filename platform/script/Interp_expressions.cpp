// Names and expressions: variables, values of names, operators with fast
// paths for the common kinds and the rules of literal comparisons.

#include "Interp.h"

#include "com/Operators.h"

#include <cmath>

namespace script::detail {

namespace {

// Evaluates expression nodes to Variants and finds the storage a name stands for. evalNode
// dispatches on the node kind. Names go through evalName, which may return a reference into live
// storage instead of a copy, while varRef follows a similar lookup order to obtain a writable
// cell. Binary operators pass from evalBinary to binaryValue, which settles common pairs of kinds
// itself and leaves the rest to slowBinary, where objects are first reduced by valueOf and
// comparison operands adjusted by hardened. References handed around here point into frame cells,
// object fields, globals or a temporary of the caller, so that temporary must outlive their use.
const Variant kEmpty;

} // namespace

// A local of the procedure that ran Execute, seen by the executed code.
Variant *Interp::scopeLocal(const NameExpr *n, Frame &f)
{
    // The walk starts at the enclosing scope, not at f itself, and goes outward, so the innermost
    // match wins. At each level the procedure's locals hide the object's fields.
    for (Frame *s = f.scope; s; s = s->scope) {
        if (s->proc) {
            auto it = s->proc->localNames.constFind(n->lower);
            if (it != s->proc->localNames.constEnd()) return s->cells[*it];
        }
        if (s->me) {
            // Inside a class method the executed code also sees the fields.
            auto it = s->me->cls->memberIndex.constFind(n->lower);
            if (it != s->me->cls->memberIndex.constEnd()) {
                const ClassMember &m = s->me->cls->members[size_t(*it)];
                // Methods and properties have no storage and carry a negative field index. Such a
                // match does not end the search; outer scopes are still tried.
                if (m.field >= 0) return &s->me->fields[size_t(m.field)];
            }
        }
    }
    return nullptr;
}

// Marks a variable that a Dim gives bounds. A name that Execute'd code
// resolves to a caller's local or a field stays unmarked: the mark could
// outlive the variable.
void Interp::markFixed(const NameExpr *n, const Variant *r)
{
    // An array already marked is not pushed a second time.
    if (e.isFixedArray(r)) return;
    if (n->nk == NameKind::Local) e.m_fixedLocals.push_back(r);
    else if (Global *g = global(n); g && &g->value == r) e.m_fixedGlobals.push_back(r);
}

// The variable a name denotes; null for procedures, constants and
// properties. Undefined names become variables unless Option Explicit.
Variant *Interp::varRef(const NameExpr *n, Frame &f, bool create)
{
    // Kinds with a fixed place are answered at once. The rest are looked up in order: enclosing
    // scopes, globals, the procedure's own slot, then creation. Callers must be ready for null.
    switch (n->nk) {
    case NameKind::Local: return f.cells[n->slot];
    case NameKind::Field: return &f.me->fields[size_t(n->index)];
    case NameKind::ClassMember: return nullptr;
    default: break;
    }
    if (f.scope) {
        if (Variant *v = scopeLocal(n, f)) return v;
    }
    if (Global *g = global(n)) return g->kind == Global::Kind::Variable ? &g->value : nullptr;
    if (explicitOn(f)) undefined(n);
    // Reached only after the global lookup failed, so a global of the same name takes precedence
    // over this slot.
    if (f.proc && n->slot >= 0) return f.cells[n->slot];
    if (!create) return nullptr;
    Global &g = e.define(n->name);
    // The version is read after define, so the stamp covers any change define makes to it. Version
    // and pointer are stored together as one cache entry.
    n->cacheVersion = e.m_version;
    n->cacheGlobal = &g;
    return &g.value;
}

Variant Interp::evalNode(const Expr *x, Frame &f)
{
    switch (x->kind) {
    case EK::Literal: return static_cast<const LiteralExpr *>(x)->value;
    case EK::Name: {
        Variant tmp;
        const Variant &r = evalName(static_cast<const NameExpr *>(x), f, tmp, DispKind::Get);
        // The address tells where the result lives. A computed value in tmp can be moved out, but
        // a variable's value must be copied, or reading the variable would empty it.
        return &r == &tmp ? std::move(tmp) : r;
    }
    case EK::Paren: return eval(static_cast<const ParenExpr *>(x)->inner, f);
    case EK::Binary: return evalBinary(static_cast<const BinaryExpr *>(x), f);
    case EK::Unary: {
        const auto *u = static_cast<const UnaryExpr *>(x);
        Variant tmp;
        const Variant &v = evalRef(u->operand, f, tmp);
        if (u->op == UnOp::Neg) {
            // The smallest 32-bit value has no positive counterpart in int32_t, so negating it
            // here would overflow; it goes to opNeg instead.
            if (v.kind() == K::Long && v.rawLong() != INT32_MIN) return int32_t(-v.rawLong());
            if (v.kind() == K::Double) return -v.rawDouble();
            return com::opNeg(valueOf(v));
        }
        // Only a Boolean is negated logically. Numbers go to opNot, which works on bits: Not 5
        // gives -6.
        if (v.kind() == K::Boolean) return !v.rawBool();
        return com::opNot(valueOf(v));
    }
    case EK::Member: {
        const auto *m = static_cast<const MemberExpr *>(x);
        Variant tmpObj;
        const Variant &obj = memberObject(m, f, tmpObj);
        return invokeMember(obj, m, nullptr, f, DispKind::Get, nullptr);
    }
    case EK::Call: return evalCall(static_cast<const CallExpr *>(x), f, DispKind::Get);
    case EK::New: return newObject(static_cast<const NewExpr *>(x));
    case EK::Me: return meValue(f);
    }
    return Variant();
}

Variant Interp::meValue(Frame &f)
{
    if (!f.me) raiseScript(424);
    // lock yields an empty pointer when no shared owner is left, where shared_from_this would
    // throw.
    return Variant(com::DispatchPtr(f.me->weak_from_this().lock()));
}

// An object used where a value is wanted gives its default value.
Variant Interp::valueOf(const Variant &v)
{
    if (!v.isObject()) return v;
    if (!v.rawObject()) raiseScript(com::vbErrObjectNotSet);
    if (ScriptObject *so = asScriptObject(v.rawObject(), e)) {
        if (so->cls->defaultMember < 0) raiseScript(com::vbErrNoSuchMember);
        Variant r = callScriptMember(*so, so->cls->defaultMember, {}, nullptr, f0(), DispKind::Get, nullptr);
        // A default member may itself return an object, so the result is resolved again until a
        // plain value remains.
        return valueOf(r);
    }
    Variant r = com::defaultValue(v);
    e.checkTime();
    return r;
}

// The result refers to a variable, to tmp or to the shared kEmpty. Naming a procedure or builtin
// calls it without arguments. Unlike varRef, reading an unknown name never defines a global.
const Variant &Interp::evalName(const NameExpr *n, Frame &f, Variant &tmp, DispKind kind)
{
    switch (n->nk) {
    case NameKind::Local: return *f.cells[n->slot];
    case NameKind::Field: return f.me->fields[size_t(n->index)];
    case NameKind::ClassMember:
        tmp = callScriptMember(*f.me, n->index, nullptr, nullptr, f, kind, nullptr);
        return tmp;
    default: break;
    }
    if (f.scope) {
        if (Variant *v = scopeLocal(n, f)) return *v;
    }
    if (Global *g = global(n)) {
        switch (g->kind) {
        case Global::Kind::Variable: case Global::Kind::Constant: case Global::Kind::Object: return g->value;
        case Global::Kind::Procedure: tmp = callProc(*g->proc, nullptr, f, nullptr, nullptr); return tmp;
        case Global::Kind::Builtin: tmp = callBuiltin(*g->builtin, nullptr, f); return tmp;
        case Global::Kind::Class: raiseScript(com::vbErrTypeMismatch, n->name);
        }
    }
    if (explicitOn(f)) undefined(n);
    if (f.proc && n->slot >= 0) return *f.cells[n->slot];
    return kEmpty;
}

Variant Interp::evalBinary(const BinaryExpr *b, Frame &f)
{
    // Both operands are evaluated, left first, before the operator is looked at, so And and Or do
    // not short-circuit. The temporaries stay here because a and bv may refer to them.
    Variant ta, tb;
    const Variant &a = evalRef(b->left, f, ta);
    const Variant &bv = evalRef(b->right, f, tb);
    return binaryValue(b, a, bv);
}

Variant Interp::binaryValue(const BinaryExpr *b, const Variant &a, const Variant &bv)
{
    // Is compares object identity, so it must come before anything that replaces an object by its
    // default value. Two empty references are equal.
    if (b->op == BinOp::Is) {
        if (!a.isObject() || !bv.isObject()) raiseScript(com::vbErrObjectRequired);
        return a.rawObject() == bv.rawObject();
    }
    const K ka = a.kind(), kb = bv.kind();
    // Fast paths for the common numeric and text cases; everything else
    // goes through the platform's operators.
    if (isInt(ka) && isInt(kb)) {
        // Widening to 64 bits keeps sums and products of 32-bit operands exact: 30000 + 10000
        // reaches intResult as 40000, together with whether both sides were Integer.
        const int64_t x = intOf(a), y = intOf(bv);
        const bool bothInt = ka == K::Integer && kb == K::Integer;
        switch (b->op) {
        case BinOp::Add: return intResult(x + y, bothInt);
        case BinOp::Sub: return intResult(x - y, bothInt);
        case BinOp::Mul: return intResult(x * y, bothInt);
        case BinOp::Div:
            // Zero divided by zero reports overflow; 5 / 0 reports division by zero.
            if (y == 0) raiseScript(x == 0 ? com::vbErrOverflow : com::vbErrDivByZero);
            return double(x) / double(y);
        case BinOp::IntDiv:
            if (y == 0) raiseScript(com::vbErrDivByZero);
            // The quotient is cut toward zero and Mod takes the sign of the left side: -7 and 2
            // give -3 and -1.
            return intResult(x / y, bothInt);
        case BinOp::Mod:
            if (y == 0) raiseScript(com::vbErrDivByZero);
            return intResult(x % y, bothInt);
        case BinOp::Eq: return x == y;
        case BinOp::Ne: return x != y;
        case BinOp::Lt: return x < y;
        case BinOp::Gt: return x > y;
        case BinOp::Le: return x <= y;
        case BinOp::Ge: return x >= y;
        case BinOp::And: return bothInt ? Variant(int16_t(x & y)) : Variant(int32_t(x & y));
        case BinOp::Or: return bothInt ? Variant(int16_t(x | y)) : Variant(int32_t(x | y));
        default: break;
        }
    } else if (ka == K::Double && kb == K::Double) {
        const double x = a.rawDouble(), y = bv.rawDouble();
        switch (b->op) {
        // An infinite or NaN result is dropped, and the operation is repeated by the platform's
        // operator through slowBinary.
        case BinOp::Add: { const double r = x + y; if (std::isfinite(r)) return r; break; }
        case BinOp::Sub: { const double r = x - y; if (std::isfinite(r)) return r; break; }
        case BinOp::Mul: { const double r = x * y; if (std::isfinite(r)) return r; break; }
        case BinOp::Eq: return x == y;
        case BinOp::Ne: return x != y;
        case BinOp::Lt: return x < y;
        case BinOp::Gt: return x > y;
        case BinOp::Le: return x <= y;
        case BinOp::Ge: return x >= y;
        default: break;
        }
    } else if (ka == K::String && kb == K::String) {
        switch (b->op) {
        case BinOp::Concat: case BinOp::Add:
            // The length is checked before the joined string is allocated. Add on two strings
            // joins them too: "2" + "3" gives "23".
            checkLength(a.rawString().size() + bv.rawString().size());
            return a.rawString() + bv.rawString();
        case BinOp::Eq: return a.rawString() == bv.rawString();
        case BinOp::Ne: return a.rawString() != bv.rawString();
        default: break;
        }
    } else if (ka == K::Boolean && kb == K::Boolean) {
        const bool x = a.rawBool(), y = bv.rawBool();
        switch (b->op) {
        case BinOp::And: return x && y;
        case BinOp::Or: return x || y;
        case BinOp::Xor: return x != y;
        case BinOp::Eqv: return x == y;
        case BinOp::Imp: return !x || y;
        case BinOp::Eq: return x == y;
        case BinOp::Ne: return x != y;
        default: break;
        }
    }
    return slowBinary(b, a, bv);
}

// VBScript converts the other side of a comparison to a literal's type:
// a variable holding "5" equals the literal 5, where two variables of
// different kinds would not.
Variant Interp::hardened(const Variant &v, const Expr *other)
{
    if (other->kind != EK::Literal || !static_cast<const LiteralExpr *>(other)->hard) return v;
    const Variant &lit = static_cast<const LiteralExpr *>(other)->value;
    // A number facing a text literal becomes text, so a variable holding 10 compared with "9" is
    // compared character by character.
    if (lit.isString() && v.isNumericType()) return v.toString();
    if (!lit.isString() && v.isString()) return v.toDouble();
    return v;
}

Variant Interp::slowBinary(const BinaryExpr *b, const Variant &a0, const Variant &b0)
{
    const Variant a = valueOf(a0), bv = valueOf(b0);
    switch (b->op) {
    case BinOp::Add: {
        // With only one string opAdd may add numerically, so this length is just a precaution
        // taken before the kind of result is known.
        if (a.isString() || bv.isString()) checkLength(textLength(a) + textLength(bv));
        return com::opAdd(a, bv);
    }
    case BinOp::Sub: return com::opSub(a, bv);
    case BinOp::Mul: return com::opMul(a, bv);
    case BinOp::Div: return com::opDiv(a, bv);
    case BinOp::IntDiv: return com::opIntDiv(a, bv);
    case BinOp::Mod: return com::opMod(a, bv);
    case BinOp::Pow: return com::opPow(a, bv);
    case BinOp::Concat:
        checkLength(textLength(a) + textLength(bv));
        return com::opConcat(a, bv);
    case BinOp::And: return com::opAnd(a, bv);
    case BinOp::Or: return com::opOr(a, bv);
    case BinOp::Xor: return com::opXor(a, bv);
    case BinOp::Eqv: return com::opEqv(a, bv);
    case BinOp::Imp: return com::opImp(a, bv);
    default: break;
    }
    // Each side is adjusted by the expression opposite it, hence the crossed left and right. Both
    // start from the values valueOf produced, so an object's default value is converted as well.
    const Variant x = hardened(a, b->right), y = hardened(bv, b->left);
    switch (b->op) {
    case BinOp::Eq: return com::opEq(x, y);
    case BinOp::Ne: return com::opNe(x, y);
    case BinOp::Lt: return com::opLt(x, y);
    case BinOp::Gt: return com::opGt(x, y);
    case BinOp::Le: return com::opLe(x, y);
    case BinOp::Ge: return com::opGe(x, y);
    default: break;
    }
    // Reached only for an operator neither switch names; Is has already been answered in
    // binaryValue.
    return Variant();
}

// An estimate that avoids converting anything to text: "abc" & 7 counts as 3 + 32 = 35, and a
// nullish value adds nothing.
qsizetype Interp::textLength(const Variant &v)
{
    if (v.isString()) return v.rawString().size();
    if (v.isNullish()) return 0;
    return 32;
}

} // namespace script::detail
