// Arithmetic on locals and literals without Variants: an expression with no
// effects (locals, numeric literals, + - * \ Mod on them, parentheses) gets
// a routine that computes its number in registers. It gives up (a Num of
// Empty) wherever the operator's general rules could decide otherwise: any
// other kind, Currency, a result past Double, a division by zero. Giving up
// costs nothing but the attempt: the expression has no effects, so its
// general routine evaluates it afresh and raises what it raises.
//
// The rules are those of com::fast::arithmetic and of the interpreter's \ and
// Mod on two integers, kind for kind.

#include "Interp.h"

namespace script::detail {

namespace {

using com::fast::Arith;
using com::fast::kindBit;
using com::fast::kIntegers;
using com::fast::kNumbers;

constexpr Num kNone{{0}, K::Empty};

[[gnu::always_inline]] inline Num numOf(const Variant &v)
{
    switch (v.kind()) {
    case K::Integer: return Num{{v.rawInteger()}, K::Integer};
    case K::Long: return Num{{v.rawLong()}, K::Long};
    case K::Double: {
        Num n{{0}, K::Double};
        n.d = v.rawDouble();
        return n;
    }
    default: return kNone;
    }
}

inline Num doubleNum(double d)
{
    Num n{{0}, K::Double};
    n.d = d;
    return n;
}

// Integer with Integer stays Integer while it fits; past Long it is Double.
inline Num intNum(int64_t r, bool bothInteger)
{
    if (bothInteger && r >= INT16_MIN && r <= INT16_MAX) return Num{{r}, K::Integer};
    if (r >= INT32_MIN && r <= INT32_MAX) return Num{{r}, K::Long};
    return doubleNum(double(r));
}

inline double asDouble(Num n) { return n.kind == K::Double ? n.d : double(n.i); }

template <Arith Op>
struct NumArithmetic {
    // Num's kinds are only Integer, Long, Double and Empty: two integers go
    // the integer way, a Double with any number the Double way.
    [[gnu::always_inline]] static Num apply(Num a, Num b)
    {
        using com::fast::apply;
        using com::fast::finite;
        if (a.kind == K::Empty || b.kind == K::Empty) [[unlikely]] return kNone;
        if (a.kind != K::Double && b.kind != K::Double) {
            const int64_t r = apply<Op>(a.i, b.i);
            return intNum(r, a.kind == K::Integer && b.kind == K::Integer);
        }
        const double r = apply<Op>(asDouble(a), asDouble(b));
        return finite(r) ? doubleNum(r) : kNone;
    }
};

template <BinOp Op>
struct NumIntegerDivision {
    [[gnu::always_inline]] static Num apply(Num a, Num b)
    {
        const uint32_t both = kindBit(a.kind) | kindBit(b.kind);
        if ((both & ~kIntegers) != 0 || b.i == 0) return kNone;
        return intNum(Op == BinOp::Mod ? a.i % b.i : a.i / b.i, both == kindBit(K::Integer));
    }
};

enum class Operand : uint8_t { Local, Literal, Any, LocalByLiteral };

template <class Op, Operand L, Operand R, class InnerOp = void>
Num binaryNum(const Expr *x, Frame &f);

// Where an operand's number comes from: a local and a literal are read in
// place; a binary of a local and a literal (i * 2, i + 1) is worked out in
// place by InnerOp; any other expression through its own routine.
template <Operand S, class InnerOp = void>
[[gnu::always_inline]] inline Num operandNum(const Expr *x, Frame &f)
{
    if constexpr (S == Operand::Local) return numOf(*f.cells[static_cast<const NameExpr *>(x)->slot]);
    else if constexpr (S == Operand::Literal) return static_cast<const LiteralExpr *>(x)->number;
    else if constexpr (S == Operand::LocalByLiteral) return binaryNum<InnerOp, Operand::Local, Operand::Literal>(x, f);
    else return x->num(x, f);
}

template <class Op, Operand L, Operand R, class InnerOp>
[[gnu::always_inline]] inline Num binaryNum(const Expr *x, Frame &f)
{
    const auto *b = static_cast<const BinaryExpr *>(x);
    const Num l = operandNum<L, InnerOp>(b->left, f);
    if (l.kind == K::Empty) return l;
    const Num r = operandNum<R, InnerOp>(b->right, f);
    return Op::apply(l, r);
}

// The same read from a statement's plan: the local's slot and the literal's
// number straight from the statement; an operand of any other shape (`x`)
// through its own routine.
template <Operand S, class InnerOp = void>
[[gnu::always_inline]] inline Num plannedNum(const NumOperand &o, const Expr *x, Frame &f)
{
    if constexpr (S == Operand::Local) return numOf(*f.cells[o.slot]);
    else if constexpr (S == Operand::Literal) return o.number;
    else if constexpr (S == Operand::LocalByLiteral) return InnerOp::apply(numOf(*f.cells[o.slot]), o.number);
    else return x->num(x, f);
}

template <class Op, Operand L, Operand R, class InnerOp>
[[gnu::always_inline]] inline Num plannedBinary(const NumPlan &p, const Expr *x, Frame &f)
{
    const auto *b = static_cast<const BinaryExpr *>(x);
    const Num l = plannedNum<L, InnerOp>(p.left, b->left, f);
    if (l.kind == K::Empty) return l;
    const Num r = plannedNum<R, InnerOp>(p.right, b->right, f);
    return Op::apply(l, r);
}

// The plan of operand `x` of the shape operandOf (or isLocalByLiteral) gives.
NumOperand planOf(const Expr *x)
{
    NumOperand o;
    // From the literal's value: the statement may be linked before it.
    if (x->kind == EK::Literal) {
        o.number = numOf(static_cast<const LiteralExpr *>(x)->value);
    } else if (x->kind == EK::Name) {
        o.slot = static_cast<const NameExpr *>(x)->slot;
    } else if (x->kind == EK::Binary) {
        const auto *b = static_cast<const BinaryExpr *>(x);
        if (b->left->kind == EK::Name && b->right->kind == EK::Literal) {
            o.slot = static_cast<const NameExpr *>(b->left)->slot;
            o.number = numOf(static_cast<const LiteralExpr *>(b->right)->value);
        }
    }
    return o;
}

NumPlan planOf(const BinaryExpr *b)
{
    NumPlan p;
    p.left = planOf(b->left);
    p.right = planOf(b->right);
    return p;
}

Num localNum(const Expr *x, Frame &f) { return operandNum<Operand::Local>(x, f); }
Num literalNum(const Expr *x, Frame &) { return static_cast<const LiteralExpr *>(x)->number; }
Num parenNum(const Expr *x, Frame &f)
{
    const Expr *inner = static_cast<const ParenExpr *>(x)->inner;
    return inner->num(inner, f);
}

Operand operandOf(const Expr *x)
{
    if (x->kind == EK::Literal) return Operand::Literal;
    if (x->kind == EK::Name) return Operand::Local;   // numRoutine admits no other name
    return Operand::Any;
}

template <class Op, Operand L, Operand R>
Num binaryNumFn(const Expr *x, Frame &f)
{
    return binaryNum<Op, L, R>(x, f);
}

// x = a op b, x a local or a field, a op b without effects: the number goes
// straight into a variable holding no resource; anything else (another kind
// of value, the operator's failure, a variable holding a text or an object)
// by the statement's general routine, which evaluates the value afresh.
template <NameKind Nk, class Op, Operand L, Operand R, class InnerOp = void>
Flow assignNumExec(Interp &in, const Stmt *s, Frame &f)
{
    const auto *a = static_cast<const AssignStmt *>(s);
    const Num n = plannedBinary<Op, L, R, InnerOp>(a->plan, a->value, f);
    Variant &cell = Nk == NameKind::Local ? *f.cells[a->plan.target]
                                          : f.me->fields[size_t(static_cast<const NameExpr *>(a->target)->index)];
    if (n.kind != K::Empty && cell.kind() < K::String) [[likely]] {
        storeNum(cell, n);
        return Flow::Normal;
    }
    return a->general(in, s, f);
}

// The instance of `At` for operator `Op` and the shapes of the operands of `b`.
template <template <class, Operand, Operand> class At, class Op>
auto byShapes(const BinaryExpr *b)
{
    auto pick = [&]<Operand L>() {
        switch (operandOf(b->right)) {
        case Operand::Local: return At<Op, L, Operand::Local>::fn;
        case Operand::Literal: return At<Op, L, Operand::Literal>::fn;
        default: return At<Op, L, Operand::Any>::fn;
        }
    };
    switch (operandOf(b->left)) {
    case Operand::Local: return pick.template operator()<Operand::Local>();
    case Operand::Literal: return pick.template operator()<Operand::Literal>();
    default: return pick.template operator()<Operand::Any>();
    }
}

// The same for the operator of `b`, one of + - * \ Mod.
template <template <class, Operand, Operand> class At>
auto chooseFor(const BinaryExpr *b) -> decltype(At<NumArithmetic<Arith::Add>, Operand::Local, Operand::Local>::fn)
{
    switch (b->op) {
    case BinOp::Add: return byShapes<At, NumArithmetic<Arith::Add>>(b);
    case BinOp::Sub: return byShapes<At, NumArithmetic<Arith::Sub>>(b);
    case BinOp::Mul: return byShapes<At, NumArithmetic<Arith::Mul>>(b);
    case BinOp::Mod: return byShapes<At, NumIntegerDivision<BinOp::Mod>>(b);
    case BinOp::IntDiv: return byShapes<At, NumIntegerDivision<BinOp::IntDiv>>(b);
    default: return nullptr;
    }
}

template <class Op, Operand L, Operand R>
struct NumAt {
    static constexpr NumFn fn = binaryNumFn<Op, L, R>;
};
template <class Op, Operand L, Operand R>
struct AssignLocalAt {
    static constexpr ExecFn fn = assignNumExec<NameKind::Local, Op, L, R>;
};
template <class Op, Operand L, Operand R>
struct AssignFieldAt {
    static constexpr ExecFn fn = assignNumExec<NameKind::Field, Op, L, R>;
};

// x = a op (y op2 c), x and y locals, c a literal, op2 one of + - *: the
// inner operator too is worked out in place (n = n + i * 2).
bool isLocalByLiteral(const Expr *x)
{
    if (x->kind != EK::Binary) return false;
    const auto *b = static_cast<const BinaryExpr *>(x);
    return (b->op == BinOp::Add || b->op == BinOp::Sub || b->op == BinOp::Mul) && b->left->kind == EK::Name
           && b->right->kind == EK::Literal;
}

template <class Op>
ExecFn nestedAssignFor(const BinaryExpr *b)
{
    auto withInner = [&]<class Inner>() -> ExecFn {
        switch (operandOf(b->left)) {
        case Operand::Local: return assignNumExec<NameKind::Local, Op, Operand::Local, Operand::LocalByLiteral, Inner>;
        case Operand::Literal: return assignNumExec<NameKind::Local, Op, Operand::Literal, Operand::LocalByLiteral, Inner>;
        default: return assignNumExec<NameKind::Local, Op, Operand::Any, Operand::LocalByLiteral, Inner>;
        }
    };
    switch (static_cast<const BinaryExpr *>(b->right)->op) {
    case BinOp::Add: return withInner.template operator()<NumArithmetic<Arith::Add>>();
    case BinOp::Sub: return withInner.template operator()<NumArithmetic<Arith::Sub>>();
    default: return withInner.template operator()<NumArithmetic<Arith::Mul>>();
    }
}

ExecFn nestedAssignRoutine(const BinaryExpr *b)
{
    switch (b->op) {
    case BinOp::Add: return nestedAssignFor<NumArithmetic<Arith::Add>>(b);
    case BinOp::Sub: return nestedAssignFor<NumArithmetic<Arith::Sub>>(b);
    case BinOp::Mul: return nestedAssignFor<NumArithmetic<Arith::Mul>>(b);
    case BinOp::Mod: return nestedAssignFor<NumIntegerDivision<BinOp::Mod>>(b);
    case BinOp::IntDiv: return nestedAssignFor<NumIntegerDivision<BinOp::IntDiv>>(b);
    default: return nullptr;
    }
}

// If a cmp b Then ... [Else ...], one condition comparing two expressions
// without effects: two numbers are compared in place; anything else (a text,
// Null, an object, a number that is not one of the common kinds) by the
// general If, which evaluates the condition afresh.
template <BinOp Op>
struct Comparing {};

template <BinOp Op>
bool holds(Num l, Num r)
{
    int c;
    if (l.kind != K::Double && r.kind != K::Double) c = l.i < r.i ? -1 : l.i > r.i ? 1 : 0;
    else {
        const double x = asDouble(l), y = asDouble(r);
        c = x < y ? -1 : x > y ? 1 : 0;
    }
    switch (Op) {
    case BinOp::Eq: return c == 0;
    case BinOp::Ne: return c != 0;
    case BinOp::Lt: return c < 0;
    case BinOp::Gt: return c > 0;
    case BinOp::Le: return c <= 0;
    default: return c >= 0;
    }
}

template <class Cmp, Operand L, Operand R>
struct IfAt;
template <BinOp Op, Operand L, Operand R>
Flow ifCompareExec(Interp &in, const Stmt *s, Frame &f);
template <BinOp Op, Operand L, Operand R>
struct IfAt<Comparing<Op>, L, R> {
    static constexpr ExecFn fn = ifCompareExec<Op, L, R>;
};

template <BinOp Op, Operand L, Operand R>
Flow ifCompareExec(Interp &in, const Stmt *s, Frame &f)
{
    const auto *is = static_cast<const IfStmt *>(s);
    const auto &[cond, body] = is->branches.front();
    const auto *b = static_cast<const BinaryExpr *>(cond);
    const Num l = plannedNum<L>(is->plan.left, b->left, f);
    const Num r = plannedNum<R>(is->plan.right, b->right, f);
    if (l.kind == K::Empty || r.kind == K::Empty) [[unlikely]] return in.execIf(is, f);
    return in.execStatements(holds<Op>(l, r) ? body : is->elseBody, f);
}

template <BinOp Op>
ExecFn chooseIf(const BinaryExpr *b)
{
    return byShapes<IfAt, Comparing<Op>>(b);
}

} // namespace

ExecFn numIfRoutine(IfStmt *s)
{
    if (s->branches.size() != 1 || s->branches.front().first->kind != EK::Binary) return nullptr;
    const auto *b = static_cast<const BinaryExpr *>(s->branches.front().first);
    if (!numRoutine(b->left) || !numRoutine(b->right)) return nullptr;
    s->plan = planOf(b);
    switch (b->op) {
    case BinOp::Eq: return chooseIf<BinOp::Eq>(b);
    case BinOp::Ne: return chooseIf<BinOp::Ne>(b);
    case BinOp::Lt: return chooseIf<BinOp::Lt>(b);
    case BinOp::Gt: return chooseIf<BinOp::Gt>(b);
    case BinOp::Le: return chooseIf<BinOp::Le>(b);
    case BinOp::Ge: return chooseIf<BinOp::Ge>(b);
    default: return nullptr;
    }
}

Num literalNumber(const Variant &v) { return numOf(v); }

NumFn numRoutine(const Expr *x)
{
    switch (x->kind) {
    case EK::Literal: {
        const K k = static_cast<const LiteralExpr *>(x)->value.kind();
        return k == K::Integer || k == K::Long || k == K::Double ? literalNum : nullptr;
    }
    case EK::Name: return static_cast<const NameExpr *>(x)->nk == NameKind::Local ? localNum : nullptr;
    case EK::Paren: return numRoutine(static_cast<const ParenExpr *>(x)->inner) ? parenNum : nullptr;
    case EK::Binary: {
        const auto *b = static_cast<const BinaryExpr *>(x);
        if (!numRoutine(b->left) || !numRoutine(b->right)) return nullptr;
        return chooseFor<NumAt>(b);
    }
    default: return nullptr;
    }
}

ExecFn numAssignRoutine(AssignStmt *a)
{
    if (a->target->kind != EK::Name || a->value->kind != EK::Binary || !numRoutine(a->value)) return nullptr;
    const auto *b = static_cast<const BinaryExpr *>(a->value);
    a->plan = planOf(b);
    a->plan.target = static_cast<const NameExpr *>(a->target)->slot;
    switch (static_cast<const NameExpr *>(a->target)->nk) {
    case NameKind::Local:
        if (isLocalByLiteral(b->right)) return nestedAssignRoutine(b);
        return chooseFor<AssignLocalAt>(b);
    case NameKind::Field: return chooseFor<AssignFieldAt>(b);
    default: return nullptr;
    }
}

} // namespace script::detail
