#pragma once

// The interpreter over the compiled tree. Each node runs through the
// routine link() chose for its shape (Interp_closures.cpp); the general
// rules behind them are here: evaluation of expressions
// (Interp_expressions.cpp), calls of procedures, members and built-in
// functions (Interp_calls.cpp) and execution of statements
// (Interp_statements.cpp). Locals live in cells bound at compile time;
// global names are looked up once per call site and cached until the set
// of global names changes; late-bound members cache their DispId per call
// site.

#include "Engine.h"

#include "ScriptErrors.h"
#include "Stack.h"

#include "com/Dispatchable.h"
#include "com/Operators.h"

#include <span>
#include <vector>

namespace script::detail {

using com::DispKind;
using com::Variant;
using K = Variant::Kind;

constexpr int32_t kInternalError = 51;

using com::fast::intOf;
using com::fast::intResult;
using com::fast::isInt;

inline void checkLength(qsizetype n)
{
    if (n > kMaxString) raiseScript(com::vbErrOutOfMemory);
}

// Replaces a variable's value; the old value is released after the store, so
// a Class_Terminate it triggers sees the variable already assigned.
inline void store(Variant &dst, Variant &&v)
{
    if (dst.kind() < K::String) {
        // Nothing to release: rebuild in place, saving the assignment's
        // release step on the hot path of every assignment.
        dst.~Variant();
        new (&dst) Variant(std::move(v));
        return;
    }
    Variant old(std::move(dst));
    dst = std::move(v);
}

// Stores a number into a variable that holds no resource.
template <class T>
inline void storeScalar(Variant &dst, T value)
{
    if (dst.kind() < K::String) {
        dst.~Variant();
        new (&dst) Variant(value);
        return;
    }
    store(dst, Variant(value));
}

// An instance of a class of this engine; instances made by another engine
// run their code there, through their dispatch interface.
inline ScriptObject *asScriptObject(const com::DispatchPtr &p, const Engine &e)
{
    if (!p) return nullptr;
    com::IDispatchable &r = *p;
    if (typeid(r) != typeid(ScriptObject)) return nullptr;
    auto *so = static_cast<ScriptObject *>(p.get());
    return so->owner == &e ? so : nullptr;
}

// The truth of a condition's value.
inline bool truth(const Variant &v)
{
    switch (v.kind()) {
    case K::Boolean: return v.rawBool();
    case K::Integer: return v.rawInteger() != 0;
    case K::Long: return v.rawLong() != 0;
    case K::Null: return false;
    case K::Empty: return false;
    default: return v.toBool();
    }
}

/// The routine giving the number of `x` when it is an expression without
/// effects (Interp_numbers.cpp); null for any other expression.
NumFn numRoutine(const Expr *x);
/// `v` as a number of the common kinds (a literal's, made once); Empty for
/// any other value.
Num literalNumber(const Variant &v);
/// The routine of `x = value` for a local or field x and a value that
/// numRoutine takes (a binary operator); null for any other assignment. It
/// hands anything but a number to the statement's `general` routine.
ExecFn numAssignRoutine(AssignStmt *a);
/// The routine of an If with one condition comparing two expressions that
/// numRoutine takes; null for any other If. It hands anything but two
/// numbers to execIf.
ExecFn numIfRoutine(IfStmt *s);

/// Stores number `n` (not Empty) into a variable that holds no resource.
inline void storeNum(Variant &dst, Num n)
{
    dst.~Variant();
    switch (n.kind) {
    case K::Integer: new (&dst) Variant(int16_t(n.i)); break;
    case K::Long: new (&dst) Variant(int32_t(n.i)); break;
    default: new (&dst) Variant(n.d); break;
    }
}

/// Bounds of an array from the upper bounds of a Dim or ReDim.
std::vector<com::ArrayBound> boundsOf(std::span<const int32_t> uppers);
com::ArrayPtr emptyDynamicArray();

class Interp {
public:
    explicit Interp(Engine &e) : e(e) { e.m_stackLow = stackLowMark(); }

    Engine &e;

    // ---- time and depth ------------------------------------------------------
    // Every statement and every turn of a loop, and every return from a
    // host member or a built-in function, counts against the timeout.
    void tick() { e.checkTime(); }

    struct DepthGuard {
        explicit DepthGuard(Engine &e) : e(e)
        {
            // The count is the rule; the stack check covers threads with small
            // stacks and engines nested through host objects.
            if (++e.m_depth > e.maxDepth || stackNearlyFull(e.m_stackLow)) {
                --e.m_depth;
                raiseScript(com::vbErrOutOfStack);
            }
        }
        ~DepthGuard() { --e.m_depth; }
        Engine &e;
    };

    // The fixed arrays a frame declares end with it.
    struct FixedLocalsGuard {
        explicit FixedLocalsGuard(Engine &e) : e(e), mark(e.m_fixedLocals.size()) {}
        ~FixedLocalsGuard()
        {
            if (e.m_fixedLocals.size() > mark) e.m_fixedLocals.resize(mark);
        }
        Engine &e;
        size_t mark;
    };

    // An array element passed by reference: copied in, written back after the call.
    struct Writeback {
        Variant *array = nullptr;
        std::vector<int32_t> idx;
        size_t slot = 0;
    };

    Global *global(const NameExpr *n)
    {
        if (n->cacheVersion == e.m_version) return n->cacheGlobal;
        Global *g = e.lookup(n->lower);
        n->cacheVersion = e.m_version;
        n->cacheGlobal = g;
        return g;
    }
    [[noreturn]] void undefined(const NameExpr *n) { raiseScript(errVariableUndefined, n->name); }
    bool explicitOn(const Frame &f) const { return f.module && f.module->optionExplicit; }
    // The frame of a call that comes from no script statement.
    Frame &f0()
    {
        static thread_local Frame none;
        return none;
    }

    // ---- names and expressions ---------------------------------------------
    // A local of the procedure that ran Execute, seen by the executed code.
    Variant *scopeLocal(const NameExpr *n, Frame &f);
    // Marks a variable that a Dim gives bounds. A name that Execute'd code
    // resolves to a caller's local or a field stays unmarked: the mark could
    // outlive the variable.
    void markFixed(const NameExpr *n, const Variant *r);
    // The variable a name denotes; null for procedures, constants and
    // properties. Undefined names become variables unless Option Explicit.
    Variant *varRef(const NameExpr *n, Frame &f, bool create);
    // The value of `x`, by reference when it is a variable, else in `tmp`.
    const Variant &evalRef(const Expr *x, Frame &f, Variant &tmp) { return x->ref(*this, x, f, tmp); }
    Variant eval(const Expr *x, Frame &f)
    {
        Variant tmp;
        const Variant &r = x->ref(*this, x, f, tmp);
        if (&r == &tmp) return tmp;
        return r;
    }
    // Any expression, by the general rules of its kind.
    Variant evalNode(const Expr *x, Frame &f);
    Variant meValue(Frame &f);
    // An object used where a value is wanted gives its default value.
    Variant valueOf(const Variant &v);
    const Variant &evalName(const NameExpr *n, Frame &f, Variant &tmp, DispKind kind);
    Variant evalBinary(const BinaryExpr *b, Frame &f);
    // Operator `b` on its evaluated operands.
    Variant binaryValue(const BinaryExpr *b, const Variant &a, const Variant &bv);
    // VBScript converts the other side of a comparison to a literal's type:
    // a variable holding "5" equals the literal 5, where two variables of
    // different kinds would not.
    Variant hardened(const Variant &v, const Expr *other);
    Variant slowBinary(const BinaryExpr *b, const Variant &a0, const Variant &b0);
    static qsizetype textLength(const Variant &v);

    // ---- objects, members and calls -----------------------------------------
    // The object whose member `m` names: the innermost With's, or its expression's value.
    const Variant &memberObject(const MemberExpr *m, Frame &f, Variant &tmp);
    QString memberLabel(const MemberExpr *m) const;
    com::DispId hostId(const com::DispatchPtr &obj, const QString &name, MemberCache &cache);
    // Calls member `m` of `objv` (or its default member when m is null) with
    // the argument expressions, or with `value` appended for Let and Set.
    Variant invokeMember(const Variant &objv, const MemberExpr *m, const std::vector<Expr *> *args, Frame &f,
                         DispKind kind, const Variant *value, MemberCache *callCache = nullptr);
    // Member `id` of host object `obj` called with `args`, the first `n` of
    // them the call's own (the rest an assigned value); `refs` holds the
    // variables passed by reference, written back when the member changed them.
    Variant callHost(com::IDispatchable &obj, com::DispId id, DispKind kind, std::span<Variant> args, size_t n,
                     Variant *const *refs);
    // obj.m(args) where obj is `objv` and each of at most kLeanArgs arguments
    // a local or a literal (reading them runs nothing): for a host object,
    // the call made straight into `out`; false, having done nothing, for
    // anything else, which the general rules then take.
    static constexpr size_t kLeanArgs = 2;
    bool callHostLean(const Variant &objv, const CallExpr *c, Frame &f, DispKind kind, Variant &out);
    // The object of obj.m(args) when the call site keeps a straight road for
    // its class (found by callHostLean): called there, it needs no hold and
    // no copies of the arguments. Null otherwise.
    static com::IDispatchable *directObject(const Variant &objv, const CallExpr *c)
    {
        if (objv.kind() != K::Object) return nullptr;
        com::IDispatchable *o = objv.rawObject().get();
        if (!o || !c->direct || c->directClass != &typeid(*o)) return nullptr;
        return o;
    }
    // Evaluated arguments applied to a value: an array's element or an
    // object's default member.
    Variant applyArgs(const Variant &v, std::span<Variant> args, DispKind kind);
    Variant newObject(const NewExpr *n);
    Variant evalCall(const CallExpr *c, Frame &f, DispKind kind);
    std::vector<int32_t> indices(const std::vector<Expr *> &args, Frame &f);
    Variant indexOrDefault(const Variant &v, const CallExpr *c, Frame &f, DispKind kind, const QString &name);
    Variant callBuiltin(const Builtin &b, const std::vector<Expr *> *args, Frame &f);
    // Calls a script procedure with argument expressions evaluated in
    // `caller`: variables go by reference to ByRef parameters, array
    // elements are copied in and written back after the call.
    Variant callProc(const Proc &p, const std::vector<Expr *> *args, Frame &caller, ScriptObject *me,
                     const Variant *value);
    // The same for a call of a procedure (not a class member) by name, the
    // result into `out`: the common case without the general bookkeeping.
    void callInto(Variant &out, const Proc &p, const CallExpr *c, Frame &caller);
    Variant runProc(const Proc &p, Variant *values, size_t n, ScriptObject *me);
    Variant runFrame(const Proc &p, Variant **cells, ScriptObject *me)
    {
        Variant result;
        runFrameInto(result, p, cells, me);
        return result;
    }
    // The same with the result stored into `out` (Empty for a Sub).
    void runFrameInto(Variant &out, const Proc &p, Variant **cells, ScriptObject *me)
    {
        DepthGuard dg(e);
        FixedLocalsGuard fg(e);
        // The instance stays alive while its method runs, even if the method
        // releases the last reference to it.
        com::DispatchPtr keepMe;
        if (me) keepMe = me->weak_from_this().lock();
        Frame f;
        f.proc = &p;
        f.cells = cells;
        f.me = me;
        f.module = p.module;
        execBody(p.body, f);
        if (p.resultSlot >= 0) out = std::move(*cells[p.resultSlot]);
        else out = Variant();
    }
    // Member `idx` of a class instance: a field, a method or a property.
    Variant callScriptMember(ScriptObject &o, int idx, const std::vector<Expr *> *args,
                             std::span<Variant> *hostArgs, Frame &f, DispKind kind, const Variant *value);
    // A name alone as a statement: a procedure call without arguments, or
    // the default method of an object variable.
    void callName(const NameExpr *n, Frame &f);

    // ---- statements ----------------------------------------------------------
    void assign(const Expr *target, Variant &&v, bool isSet, Frame &f);
    Flow execBody(const Body &body, Frame &f);
    // The statements of a block, each with its own error handling (the
    // position of a failure, On Error Resume Next); inline in loops.
    Flow execStatements(const Body &body, Frame &f)
    {
        for (const Stmt *s : body) {
            try {
                tick();
                const Flow fl = s->exec(*this, s, f);
                if (fl != Flow::Normal) return fl;
            } catch (...) {
                failed(s, f);
            }
        }
        return Flow::Normal;
    }
    // Inside a handler: the failure of statement `s`, recorded, absorbed by
    // On Error Resume Next, or raised again.
    void failed(const Stmt *s, Frame &f);
    void notePosition(const Stmt *s, Frame &f);
    void handleError(const com::ComError &err, const Stmt *s, Frame &f);
    bool condition(const Expr *x, Frame &f) { return x->test(*this, x, f); }
    // Any statement, by the general rules of its kind.
    Flow execNode(const Stmt *s, Frame &f);
    Flow execIf(const IfStmt *s, Frame &f);
    Variant *counterRef(const Expr *x, Frame &f);
    Flow execFor(const ForStmt *s, Frame &f);
    Flow execForEach(const ForEachStmt *s, Frame &f);
};

} // namespace script::detail
