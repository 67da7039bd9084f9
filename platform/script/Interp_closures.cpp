// The routine of each node, chosen once when a block is compiled. The
// general routines follow every rule of the language for any shape; the
// ones here run the shapes scripts use most (locals, literals, arithmetic
// and comparisons of numbers, calls of procedures, assignments to locals,
// s = s & x) without asking again at every step what the node is, and hand
// anything unusual to the general rules, so that results, errors and their
// lines stay the same.

#include "Interp.h"

#include "com/Operators.h"

#include <optional>
#include <utility>

namespace script::detail {

using com::fast::Arith;

const Variant &anyRef(Interp &in, const Expr *x, Frame &f, Variant &tmp)
{
    tmp = in.evalNode(x, f);
    return tmp;
}

bool anyTest(Interp &in, const Expr *x, Frame &f)
{
    Variant tmp;
    const Variant &v = x->ref(in, x, f, tmp);
    if (v.kind() == K::Boolean) return v.rawBool();
    return truth(in.valueOf(v));
}

Flow anyExec(Interp &in, const Stmt *s, Frame &f) { return in.execNode(s, f); }

namespace {

// ---- values -------------------------------------------------------------------

const Variant &literalRef(Interp &, const Expr *x, Frame &, Variant &)
{
    return static_cast<const LiteralExpr *>(x)->value;
}

const Variant &localRef(Interp &, const Expr *x, Frame &f, Variant &)
{
    return *f.cells[static_cast<const NameExpr *>(x)->slot];
}

const Variant &fieldRef(Interp &, const Expr *x, Frame &f, Variant &)
{
    return f.me->fields[size_t(static_cast<const NameExpr *>(x)->index)];
}

const Variant &nameRef(Interp &in, const Expr *x, Frame &f, Variant &tmp)
{
    return in.evalName(static_cast<const NameExpr *>(x), f, tmp, DispKind::Get);
}

const Variant &parenRef(Interp &in, const Expr *x, Frame &f, Variant &tmp)
{
    const Expr *inner = static_cast<const ParenExpr *>(x)->inner;
    return inner->ref(in, inner, f, tmp);
}

// ---- operators ------------------------------------------------------------------

// Where an operand comes from: a local and a literal are read in place, any
// other expression through its own routine.
// LocalItem (x(i), x and i locals) is told apart only where a routine reads
// it in place (the right operand of x = a op b).
enum class Shape : uint8_t { Local, Literal, Any, LocalItem };

Shape shapeOf(const Expr *x)
{
    if (x->kind == EK::Literal) return Shape::Literal;
    if (x->kind == EK::Name && static_cast<const NameExpr *>(x)->nk == NameKind::Local) return Shape::Local;
    return Shape::Any;
}

// Room for an operand's value: only an expression that is neither a local
// nor a literal needs one.
template <Shape S>
struct Temp {
    Variant v;
};
template <>
struct Temp<Shape::Local> {};
template <>
struct Temp<Shape::Literal> {};

template <NameKind Nk, Shape S>
const Variant &itemRef(Interp &in, const Expr *x, Frame &f, Variant &tmp);

template <Shape S>
inline const Variant &operand(Interp &in, const Expr *x, Frame &f, Temp<S> &tmp)
{
    if constexpr (S == Shape::Local) return *f.cells[static_cast<const NameExpr *>(x)->slot];
    else if constexpr (S == Shape::Literal) return static_cast<const LiteralExpr *>(x)->value;
    else if constexpr (S == Shape::LocalItem) return itemRef<NameKind::Local, Shape::Local>(in, x, f, tmp.v);
    else return x->ref(in, x, f, tmp.v);
}

// Evaluates both operands of binary node `x`, left first, and hands them to `body`.
template <Shape L, Shape R, class Body>
inline decltype(auto) onOperands(Interp &in, const Expr *x, Frame &f, Body &&body)
{
    const auto *b = static_cast<const BinaryExpr *>(x);
    Temp<L> ta;
    Temp<R> tb;
    const Variant &l = operand<L>(in, b->left, f, ta);
    const Variant &r = operand<R>(in, b->right, f, tb);
    return body(b, l, r);
}

struct Routines {
    RefFn ref;
    TestFn test;
};

// The instance of `At` for the shapes of a binary node's operands.
template <template <Shape, Shape> class At>
Routines choose(const BinaryExpr *b)
{
    auto pick = [&]<Shape L>() -> Routines {
        switch (shapeOf(b->right)) {
        case Shape::Local: return {At<L, Shape::Local>::ref, At<L, Shape::Local>::test};
        case Shape::Literal: return {At<L, Shape::Literal>::ref, At<L, Shape::Literal>::test};
        default: return {At<L, Shape::Any>::ref, At<L, Shape::Any>::test};
        }
    };
    switch (shapeOf(b->left)) {
    case Shape::Local: return pick.template operator()<Shape::Local>();
    case Shape::Literal: return pick.template operator()<Shape::Literal>();
    default: return pick.template operator()<Shape::Any>();
    }
}

template <Arith Op>
struct Arithmetic {
    // The operator's value on evaluated operands.
    [[gnu::always_inline]] static Variant value(Interp &in, const BinaryExpr *b, const Variant &l, const Variant &r)
    {
        Variant v = com::fast::arithmetic<Op>(l, r);
        if (v.isEmpty()) [[unlikely]] v = in.slowBinary(b, l, r);
        return v;
    }
    template <Shape L, Shape R>
    struct At {
        static const Variant &ref(Interp &in, const Expr *x, Frame &f, Variant &tmp)
        {
            return onOperands<L, R>(in, x, f, [&](const BinaryExpr *b, const Variant &l, const Variant &r) -> const Variant & {
                tmp = com::fast::arithmetic<Op>(l, r);
                if (tmp.isEmpty()) tmp = in.slowBinary(b, l, r);
                return tmp;
            });
        }
        static constexpr TestFn test = anyTest;
    };
};

// \ and Mod of two integers; anything else by the general rules.
template <BinOp Op>
struct IntegerDivision {
    [[gnu::always_inline]] static Variant value(Interp &in, const BinaryExpr *b, const Variant &l, const Variant &r)
    {
        if (isInt(l.kind()) && isInt(r.kind())) [[likely]] {
            const int64_t p = intOf(l), q = intOf(r);
            if (q == 0) raiseScript(com::vbErrDivByZero);
            return intResult(Op == BinOp::Mod ? p % q : p / q, l.kind() == K::Integer && r.kind() == K::Integer);
        }
        return in.binaryValue(b, l, r);
    }
    template <Shape L, Shape R>
    struct At {
        static const Variant &ref(Interp &in, const Expr *x, Frame &f, Variant &tmp)
        {
            return onOperands<L, R>(in, x, f, [&](const BinaryExpr *b, const Variant &l, const Variant &r) -> const Variant & {
                tmp = value(in, b, l, r);
                return tmp;
            });
        }
        static constexpr TestFn test = anyTest;
    };
};

template <BinOp Op>
constexpr bool holds(com::CmpResult c)
{
    switch (Op) {
    case BinOp::Eq: return c == com::CmpResult::Equal;
    case BinOp::Ne: return c != com::CmpResult::Equal;
    case BinOp::Lt: return c == com::CmpResult::Less;
    case BinOp::Gt: return c == com::CmpResult::Greater;
    case BinOp::Le: return c != com::CmpResult::Greater;
    case BinOp::Ge: return c != com::CmpResult::Less;
    default: return false;
    }
}

// Numbers of the common kinds, and texts for = and <>; the rest (Null,
// objects, a literal that converts the other side) by the general rules.
template <BinOp Op>
bool quickCompare(const Variant &l, const Variant &r, bool &out)
{
    com::CmpResult c;
    if (com::fast::compareNumbers(l, r, c)) {
        out = holds<Op>(c);
        return true;
    }
    if ((Op == BinOp::Eq || Op == BinOp::Ne) && l.isString() && r.isString()) {
        out = (l.rawString() == r.rawString()) == (Op == BinOp::Eq);
        return true;
    }
    return false;
}

template <BinOp Op>
struct Comparison {
    template <Shape L, Shape R>
    struct At {
        static const Variant &ref(Interp &in, const Expr *x, Frame &f, Variant &tmp)
        {
            return onOperands<L, R>(in, x, f, [&](const BinaryExpr *b, const Variant &l, const Variant &r) -> const Variant & {
                bool result;
                if (quickCompare<Op>(l, r, result)) tmp = result;
                else tmp = in.slowBinary(b, l, r);
                return tmp;
            });
        }
        static bool test(Interp &in, const Expr *x, Frame &f)
        {
            return onOperands<L, R>(in, x, f, [&](const BinaryExpr *b, const Variant &l, const Variant &r) {
                bool result;
                if (quickCompare<Op>(l, r, result)) return result;
                const Variant v = in.slowBinary(b, l, r);
                return v.kind() == K::Boolean ? v.rawBool() : truth(v);
            });
        }
    };
};

const Variant &binaryRef(Interp &in, const Expr *x, Frame &f, Variant &tmp)
{
    tmp = in.evalBinary(static_cast<const BinaryExpr *>(x), f);
    return tmp;
}

// ---- calls ------------------------------------------------------------------------

// f(args) where f is a global name: a procedure is called straight away;
// anything else (a builtin, an array, an object's default member, a name
// that Execute'd code sees as a caller's local) by the general rules.
const Variant &callGlobalRef(Interp &in, const Expr *x, Frame &f, Variant &tmp)
{
    const auto *c = static_cast<const CallExpr *>(x);
    if (!f.scope) {
        const Global *g = in.global(static_cast<const NameExpr *>(c->target));
        if (g && g->kind == Global::Kind::Procedure) {
            in.callInto(tmp, *g->proc, c, f);
            return tmp;
        }
    }
    tmp = in.evalCall(c, f, DispKind::Get);
    return tmp;
}

// x(i) where x is a local or a field and i a local or a literal (reading
// either runs nothing, so the order of reading them cannot matter): an
// object's item through its lean road, an array's element; anything else,
// and an object without the road, by the general rules.
template <NameKind Nk>
Variant &cellOf(const Expr *target, Frame &f);

template <NameKind Nk, Shape S>
[[gnu::always_inline]] inline const Variant &itemRef(Interp &in, const Expr *x, Frame &f, Variant &tmp)
{
    const auto *c = static_cast<const CallExpr *>(x);
    const Variant &v = cellOf<Nk>(c->target, f);
    Temp<S> ti;
    const Variant &index = operand<S>(in, c->args[0], f, ti);
    if (v.kind() == K::Object) {
        com::IDispatchable *o = v.rawObject().get();
        if (o && o->invokeItem(DispKind::Get, index, nullptr, tmp)) {
            in.tick();
            return tmp;
        }
    } else if (v.kind() == K::Array) {
        tmp = v.array().get(in.valueOf(index).toLong());
        return tmp;
    }
    tmp = in.evalNode(x, f);
    return tmp;
}

// ---- statements ---------------------------------------------------------------------

// The variable of a local or field name; the frame binds both for good.
template <NameKind Nk>
Variant &cellOf(const Expr *target, Frame &f)
{
    const auto *n = static_cast<const NameExpr *>(target);
    if constexpr (Nk == NameKind::Local) return *f.cells[n->slot];
    else return f.me->fields[size_t(n->index)];
}

// x = value, x a local or a field: anything but a number into a variable
// holding no resource.
template <NameKind Nk>
[[gnu::noinline]] Flow assignCellSlow(Interp &in, const AssignStmt *a, Frame &f, const Variant &r, Variant &tmp)
{
    Variant v = &r == &tmp ? std::move(tmp) : Variant(r);
    if (v.isObject()) v = in.valueOf(v);
    Variant &cell = cellOf<Nk>(a->target, f);
    // A variable holding an object takes the value through its default property.
    if (cell.isObject() && cell.rawObject()) in.assign(a->target, std::move(v), false, f);
    else store(cell, std::move(v));
    return Flow::Normal;
}

template <NameKind Nk>
Flow assignCellExec(Interp &in, const Stmt *s, Frame &f)
{
    const auto *a = static_cast<const AssignStmt *>(s);
    Variant tmp;
    const Variant &r = a->value->ref(in, a->value, f, tmp);
    Variant &cell = cellOf<Nk>(a->target, f);
    if (r.kind() < K::String && cell.kind() < K::String) {
        // A number into a variable holding no resource: nothing to release
        // and no default property to go through.
        cell = r;
        return Flow::Normal;
    }
    return assignCellSlow<Nk>(in, a, f, r, tmp);
}

// x = a op b, x a local or a field, op one of + - * \ Mod, each operand a
// local, a literal or any expression: the operands are read in place and a
// number goes straight into a variable holding no resource, without the
// binary's own routine and its temporary; anything else as assignCellExec
// does with the operator's value.
template <NameKind Nk, class Op>
struct AssignBinary {
    template <Shape L, Shape R>
    struct At {
        static Flow exec(Interp &in, const Stmt *s, Frame &f)
        {
            const auto *a = static_cast<const AssignStmt *>(s);
            Variant v = onOperands<L, R>(in, a->value, f, [&](const BinaryExpr *b, const Variant &l, const Variant &r) {
                return Op::value(in, b, l, r);
            });
            Variant &cell = cellOf<Nk>(a->target, f);
            if (v.kind() < K::String && cell.kind() < K::String) [[likely]] {
                cell = v;
                return Flow::Normal;
            }
            return assignCellSlow<Nk>(in, a, f, v, v);
        }
    };
};

// x(i), x and i locals.
bool isLocalItem(const Expr *x)
{
    if (x->kind != EK::Call) return false;
    const auto *c = static_cast<const CallExpr *>(x);
    return c->target->kind == EK::Name && static_cast<const NameExpr *>(c->target)->nk == NameKind::Local
           && c->args.size() == 1 && c->args[0] && shapeOf(c->args[0]) == Shape::Local;
}

template <NameKind Nk>
ExecFn chooseAssignBinary(const BinaryExpr *b)
{
    auto pick = [&]<class Op>() -> ExecFn {
        switch (shapeOf(b->left)) {
        case Shape::Local:
            if (isLocalItem(b->right)) return AssignBinary<Nk, Op>::template At<Shape::Local, Shape::LocalItem>::exec;
            switch (shapeOf(b->right)) {
            case Shape::Local: return AssignBinary<Nk, Op>::template At<Shape::Local, Shape::Local>::exec;
            case Shape::Literal: return AssignBinary<Nk, Op>::template At<Shape::Local, Shape::Literal>::exec;
            default: return AssignBinary<Nk, Op>::template At<Shape::Local, Shape::Any>::exec;
            }
        case Shape::Literal:
            switch (shapeOf(b->right)) {
            case Shape::Local: return AssignBinary<Nk, Op>::template At<Shape::Literal, Shape::Local>::exec;
            case Shape::Literal: return AssignBinary<Nk, Op>::template At<Shape::Literal, Shape::Literal>::exec;
            default: return AssignBinary<Nk, Op>::template At<Shape::Literal, Shape::Any>::exec;
            }
        default:
            switch (shapeOf(b->right)) {
            case Shape::Local: return AssignBinary<Nk, Op>::template At<Shape::Any, Shape::Local>::exec;
            case Shape::Literal: return AssignBinary<Nk, Op>::template At<Shape::Any, Shape::Literal>::exec;
            default: return AssignBinary<Nk, Op>::template At<Shape::Any, Shape::Any>::exec;
            }
        }
    };
    switch (b->op) {
    case BinOp::Add: return pick.template operator()<Arithmetic<Arith::Add>>();
    case BinOp::Sub: return pick.template operator()<Arithmetic<Arith::Sub>>();
    case BinOp::Mul: return pick.template operator()<Arithmetic<Arith::Mul>>();
    case BinOp::Mod: return pick.template operator()<IntegerDivision<BinOp::Mod>>();
    case BinOp::IntDiv: return pick.template operator()<IntegerDivision<BinOp::IntDiv>>();
    default: return nullptr;
    }
}

// s = s & x once x is evaluated and `cell` is what the left operand denotes:
// a text grows in place, so that a loop of appends takes linear time;
// anything else is what the general rules make of the two values.
Flow finishAppend(Interp &in, const AssignStmt *a, Frame &f, Variant &cell, const Variant &x, bool sameVariable)
{
    const auto *cat = static_cast<const BinaryExpr *>(a->value);
    if (sameVariable && cell.isString() && &x != &cell && x.kind() < K::Object && !x.isMissing()) {
        checkLength(cell.rawString().size() + Interp::textLength(x));
        if (x.isString()) {
            cell.rawStringRef() += x.rawString();
        } else if (!x.isNull()) {
            const QString text = x.toString();
            cell.rawStringRef() += text;
        }
        return Flow::Normal;
    }
    Variant v = in.binaryValue(cat, cell, x);
    if (v.isObject()) v = in.valueOf(v);
    in.assign(a->target, std::move(v), false, f);
    return Flow::Normal;
}

template <NameKind Nk>
Flow appendCellExec(Interp &in, const Stmt *s, Frame &f)
{
    const auto *a = static_cast<const AssignStmt *>(s);
    const Expr *right = static_cast<const BinaryExpr *>(a->value)->right;
    Variant tb;
    const Variant &x = right->ref(in, right, f, tb);
    return finishAppend(in, a, f, cellOf<Nk>(a->target, f), x, true);
}

// The same for a global variable. Its left operand has no side effects only
// when the name is a plain variable; anything else runs by the general rules.
Flow appendGlobalExec(Interp &in, const Stmt *s, Frame &f)
{
    const auto *a = static_cast<const AssignStmt *>(s);
    const auto *n = static_cast<const NameExpr *>(a->target);
    Global *g = f.scope ? nullptr : in.global(n);
    if (!g || g->kind != Global::Kind::Variable) return in.execNode(s, f);
    const Expr *right = static_cast<const BinaryExpr *>(a->value)->right;
    Variant tb;
    const Variant &x = right->ref(in, right, f, tb);
    // The right operand may have redefined the name (ExecuteGlobal).
    const bool same = in.global(n) == g && g->kind == Global::Kind::Variable;
    return finishAppend(in, a, f, g->value, x, same);
}

// x(i) = value and Set x(i) = value, x and i as for itemRef: the value is
// evaluated first, as always; then an object's item is assigned through its
// lean road (the item it replaces let go of once the call is over), an
// array's element set; anything else by the general rules.
template <NameKind Nk, Shape S, bool IsSet, Shape V = Shape::Any>
Flow assignItemExec(Interp &in, const Stmt *s, Frame &f)
{
    const auto *a = static_cast<const AssignStmt *>(s);
    Variant v = [&] {
        // A local or a literal is copied where it lies.
        if constexpr (V == Shape::Local || V == Shape::Literal) {
            Temp<V> tv;
            return Variant(operand<V>(in, a->value, f, tv));
        } else {
            return in.eval(a->value, f);
        }
    }();
    if constexpr (IsSet) {
        if (!v.isObject()) raiseScript(com::vbErrObjectRequired);
    } else {
        if (v.isObject()) v = in.valueOf(v);
    }
    const auto *c = static_cast<const CallExpr *>(a->target);
    Variant &target = cellOf<Nk>(c->target, f);
    Temp<S> ti;
    const Variant &index = operand<S>(in, c->args[0], f, ti);
    if (target.kind() == K::Object) {
        if (com::IDispatchable *o = target.rawObject().get()) {
            bool done;
            {
                Variant replaced;
                done = o->invokeItem(IsSet ? DispKind::Set : DispKind::Let, index, &v, replaced);
            }
            if (done) {
                in.tick();
                return Flow::Normal;
            }
        }
    } else if (target.kind() == K::Array) {
        const int32_t i = in.valueOf(index).toLong();
        target.arrayForWrite().set(i, v);
        return Flow::Normal;
    }
    in.assign(a->target, std::move(v), IsSet, f);
    return Flow::Normal;
}

// The shape of x(i) that itemRef and assignItemExec take: the kind of x
// (Local or Field) and the shape of i, or nothing.
struct ItemShape {
    NameKind target;
    Shape index;
};
std::optional<ItemShape> itemShapeOf(const Expr *x)
{
    if (x->kind != EK::Call) return std::nullopt;
    const auto *c = static_cast<const CallExpr *>(x);
    if (c->target->kind != EK::Name || c->args.size() != 1 || !c->args[0]) return std::nullopt;
    const NameKind nk = static_cast<const NameExpr *>(c->target)->nk;
    const Shape shape = shapeOf(c->args[0]);
    if ((nk != NameKind::Local && nk != NameKind::Field) || shape == Shape::Any) return std::nullopt;
    return ItemShape{nk, shape};
}

template <template <NameKind, Shape> class At>
auto chooseItem(const ItemShape &shape)
{
    if (shape.target == NameKind::Local)
        return shape.index == Shape::Local ? At<NameKind::Local, Shape::Local>::fn : At<NameKind::Local, Shape::Literal>::fn;
    return shape.index == Shape::Local ? At<NameKind::Field, Shape::Local>::fn : At<NameKind::Field, Shape::Literal>::fn;
}
template <NameKind Nk, Shape S>
struct ItemRefAt {
    static constexpr RefFn fn = itemRef<Nk, S>;
};
template <NameKind Nk, Shape S>
struct AssignItemAt {
    static constexpr ExecFn fn = assignItemExec<Nk, S, false>;
};
template <NameKind Nk, Shape S>
struct AssignLocalToItemAt {
    static constexpr ExecFn fn = assignItemExec<Nk, S, false, Shape::Local>;
};
template <NameKind Nk, Shape S>
struct AssignLiteralToItemAt {
    static constexpr ExecFn fn = assignItemExec<Nk, S, false, Shape::Literal>;
};
template <NameKind Nk, Shape S>
struct SetItemAt {
    static constexpr ExecFn fn = assignItemExec<Nk, S, true>;
};

// obj.m(args) where obj is a local or a field and each argument a local or
// a literal, in an expression and as a statement: a host object's member
// called straight, through its class's straight road where the call site
// keeps one for it; anything else by the general rules.
std::optional<NameKind> memberCallShapeOf(const Expr *x)
{
    if (x->kind != EK::Call) return std::nullopt;
    const auto *c = static_cast<const CallExpr *>(x);
    if (c->target->kind != EK::Member || c->args.empty() || c->args.size() > Interp::kLeanArgs) return std::nullopt;
    const Expr *o = static_cast<const MemberExpr *>(c->target)->object;
    if (!o || o->kind != EK::Name) return std::nullopt;
    const NameKind nk = static_cast<const NameExpr *>(o)->nk;
    if (nk != NameKind::Local && nk != NameKind::Field) return std::nullopt;
    for (const Expr *a : c->args) {
        if (!a || shapeOf(a) == Shape::Any) return std::nullopt;
    }
    return nk;
}

// An argument of such a call where it lies.
template <Shape S>
inline const Variant *argOf(const Expr *a, Frame &f)
{
    if constexpr (S == Shape::Local) return f.cells[static_cast<const NameExpr *>(a)->slot];
    else return &static_cast<const LiteralExpr *>(a)->value;
}

// The call on its straight road, the result into `out`; false, having done
// nothing, where the site keeps none for the object.
template <Shape... S>
[[gnu::always_inline]] inline bool callDirect(Interp &in, const CallExpr *c, const Variant &objv, Frame &f, Variant &out)
{
    com::IDispatchable *o = in.directObject(objv, c);
    if (!o) return false;
    [&]<size_t... I>(std::index_sequence<I...>) {
        const Variant *const args[] = {argOf<S>(c->args[I], f)...};
        c->direct(*o, args, out);
    }(std::make_index_sequence<sizeof...(S)>{});
    in.e.checkTime();
    return true;
}

template <NameKind Nk, Shape... S>
const Variant &memberCallRef(Interp &in, const Expr *x, Frame &f, Variant &tmp)
{
    const auto *c = static_cast<const CallExpr *>(x);
    const Variant &objv = cellOf<Nk>(static_cast<const MemberExpr *>(c->target)->object, f);
    if (callDirect<S...>(in, c, objv, f, tmp) || in.callHostLean(objv, c, f, DispKind::Get, tmp)) return tmp;
    tmp = in.evalNode(x, f);
    return tmp;
}

template <NameKind Nk, Shape... S>
Flow memberCallExec(Interp &in, const Stmt *s, Frame &f)
{
    const auto *c = static_cast<const CallExpr *>(static_cast<const CallStmt *>(s)->call);
    const Variant &objv = cellOf<Nk>(static_cast<const MemberExpr *>(c->target)->object, f);
    Variant r;
    if (!callDirect<S...>(in, c, objv, f, r) && !in.callHostLean(objv, c, f, DispKind::Method, r))
        in.evalCall(c, f, DispKind::Method);
    return Flow::Normal;
}

// The instance of `At` for the kind of obj and the shapes of the arguments
// of obj.m(args), a shape memberCallShapeOf took.
template <template <NameKind, Shape...> class At, NameKind Nk>
auto chooseMemberCallArgs(const CallExpr *c)
{
    const Shape first = shapeOf(c->args[0]);
    if (c->args.size() == 1)
        return first == Shape::Local ? At<Nk, Shape::Local>::fn : At<Nk, Shape::Literal>::fn;
    const Shape second = shapeOf(c->args[1]);
    if (first == Shape::Local)
        return second == Shape::Local ? At<Nk, Shape::Local, Shape::Local>::fn : At<Nk, Shape::Local, Shape::Literal>::fn;
    return second == Shape::Local ? At<Nk, Shape::Literal, Shape::Local>::fn : At<Nk, Shape::Literal, Shape::Literal>::fn;
}
template <template <NameKind, Shape...> class At>
auto chooseMemberCall(const Expr *x, NameKind nk)
{
    const auto *c = static_cast<const CallExpr *>(x);
    return nk == NameKind::Local ? chooseMemberCallArgs<At, NameKind::Local>(c) : chooseMemberCallArgs<At, NameKind::Field>(c);
}
template <NameKind Nk, Shape... S>
struct MemberCallRefAt {
    static constexpr RefFn fn = memberCallRef<Nk, S...>;
};
template <NameKind Nk, Shape... S>
struct MemberCallExecAt {
    static constexpr ExecFn fn = memberCallExec<Nk, S...>;
};

// ---- choosing -------------------------------------------------------------------------

bool sameName(const Expr *a, const Expr *b)
{
    if (a->kind != EK::Name || b->kind != EK::Name) return false;
    const auto *x = static_cast<const NameExpr *>(a);
    const auto *y = static_cast<const NameExpr *>(b);
    if (x->nk != y->nk) return false;
    switch (x->nk) {
    case NameKind::Local: return x->slot == y->slot;
    case NameKind::Field: return x->index == y->index;
    case NameKind::Global: return x->lower == y->lower;
    default: return false;
    }
}

void linkBinary(BinaryExpr *b)
{
    Routines r{binaryRef, anyTest};
    switch (b->op) {
    case BinOp::Add: r = choose<Arithmetic<Arith::Add>::At>(b); break;
    case BinOp::Sub: r = choose<Arithmetic<Arith::Sub>::At>(b); break;
    case BinOp::Mul: r = choose<Arithmetic<Arith::Mul>::At>(b); break;
    case BinOp::Mod: r = choose<IntegerDivision<BinOp::Mod>::At>(b); break;
    case BinOp::IntDiv: r = choose<IntegerDivision<BinOp::IntDiv>::At>(b); break;
    case BinOp::Eq: r = choose<Comparison<BinOp::Eq>::At>(b); break;
    case BinOp::Ne: r = choose<Comparison<BinOp::Ne>::At>(b); break;
    case BinOp::Lt: r = choose<Comparison<BinOp::Lt>::At>(b); break;
    case BinOp::Gt: r = choose<Comparison<BinOp::Gt>::At>(b); break;
    case BinOp::Le: r = choose<Comparison<BinOp::Le>::At>(b); break;
    case BinOp::Ge: r = choose<Comparison<BinOp::Ge>::At>(b); break;
    default: break;
    }
    b->ref = r.ref;
    b->test = r.test;
}

void linkExpr(Expr *x)
{
    x->num = numRoutine(x);
    switch (x->kind) {
    case EK::Literal:
        x->ref = literalRef;
        static_cast<LiteralExpr *>(x)->number = literalNumber(static_cast<LiteralExpr *>(x)->value);
        break;
    case EK::Name:
        switch (static_cast<NameExpr *>(x)->nk) {
        case NameKind::Local: x->ref = localRef; break;
        case NameKind::Field: x->ref = fieldRef; break;
        default: x->ref = nameRef; break;
        }
        break;
    case EK::Paren: x->ref = parenRef; break;
    case EK::Binary: linkBinary(static_cast<BinaryExpr *>(x)); break;
    case EK::Call: {
        const Expr *t = static_cast<CallExpr *>(x)->target;
        if (t->kind == EK::Name && static_cast<const NameExpr *>(t)->nk == NameKind::Global) x->ref = callGlobalRef;
        else if (const auto shape = itemShapeOf(x)) x->ref = chooseItem<ItemRefAt>(*shape);
        else if (const auto nk = memberCallShapeOf(x))
            x->ref = chooseMemberCall<MemberCallRefAt>(x, *nk);
        break;
    }
    default: break;
    }
}

Flow ifExec(Interp &in, const Stmt *s, Frame &f) { return in.execIf(static_cast<const IfStmt *>(s), f); }

// If with one condition, with or without Else: the condition's own test,
// then one of the two blocks, as execIf does for any number of branches.
Flow ifOneExec(Interp &in, const Stmt *s, Frame &f)
{
    const auto *is = static_cast<const IfStmt *>(s);
    const auto &[cond, body] = is->branches.front();
    bool c;
    try {
        c = cond->test(in, cond, f);
    } catch (const com::ComError &err) {
        if (!f.resumeNext) throw;
        in.e.err.set(err);
        c = true;
    }
    return in.execStatements(c ? body : is->elseBody, f);
}
Flow forExec(Interp &in, const Stmt *s, Frame &f) { return in.execFor(static_cast<const ForStmt *>(s), f); }

// x = value, x a local or a field.
template <NameKind Nk>
void linkCellAssign(AssignStmt *a, const BinaryExpr *binary, bool append)
{
    a->exec = append ? appendCellExec<Nk> : assignCellExec<Nk>;
    if (!binary || append) return;
    if (ExecFn fused = chooseAssignBinary<Nk>(binary)) a->exec = fused;
    if (ExecFn numbers = numAssignRoutine(a)) {
        a->general = a->exec;
        a->exec = numbers;
    }
}

void linkStmt(Stmt *s)
{
    if (s->kind == SK::If) {
        auto *is = static_cast<IfStmt *>(s);
        s->exec = is->branches.size() == 1 ? ifOneExec : ifExec;
        if (ExecFn numbers = numIfRoutine(is)) s->exec = numbers;
    }
    if (s->kind == SK::For) s->exec = forExec;
    if (s->kind == SK::Call) {
        if (const auto nk = memberCallShapeOf(static_cast<CallStmt *>(s)->call))
            s->exec = chooseMemberCall<MemberCallExecAt>(static_cast<CallStmt *>(s)->call, *nk);
        return;
    }
    if (s->kind != SK::Assign && s->kind != SK::Set) return;
    auto *a = static_cast<AssignStmt *>(s);
    if (const auto shape = itemShapeOf(a->target)) {
        if (s->kind == SK::Set) a->exec = chooseItem<SetItemAt>(*shape);
        else if (shapeOf(a->value) == Shape::Local) a->exec = chooseItem<AssignLocalToItemAt>(*shape);
        else if (shapeOf(a->value) == Shape::Literal) a->exec = chooseItem<AssignLiteralToItemAt>(*shape);
        else a->exec = chooseItem<AssignItemAt>(*shape);
        return;
    }
    if (s->kind != SK::Assign || a->target->kind != EK::Name) return;
    const NameKind nk = static_cast<const NameExpr *>(a->target)->nk;
    const bool append = a->value->kind == EK::Binary && static_cast<const BinaryExpr *>(a->value)->op == BinOp::Concat
        && sameName(static_cast<const BinaryExpr *>(a->value)->left, a->target);
    const auto *binary = a->value->kind == EK::Binary ? static_cast<const BinaryExpr *>(a->value) : nullptr;
    switch (nk) {
    case NameKind::Local: linkCellAssign<NameKind::Local>(a, binary, append); break;
    case NameKind::Field: linkCellAssign<NameKind::Field>(a, binary, append); break;
    case NameKind::Global: if (append) a->exec = appendGlobalExec; break;
    default: break;
    }
}

} // namespace

void link(Module &m)
{
    // Every node lives in the module's arena.
    for (const auto &node : m.arena) {
        if (auto *x = dynamic_cast<Expr *>(node.get())) linkExpr(x);
        else if (auto *s = dynamic_cast<Stmt *>(node.get())) linkStmt(s);
    }
}

} // namespace script::detail
