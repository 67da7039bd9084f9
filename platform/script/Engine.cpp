// The tree-walking interpreter. Locals live in cells bound at compile time;
// global names are looked up once per call site and cached until the set of
// global names changes; late-bound members cache their DispId per call site.

#include "Engine.h"

#include "ScriptErrors.h"
#include "ScriptObjects.h"
#include "Stack.h"

#include "com/Dispatchable.h"
#include "com/Operators.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace script::detail {

using com::DispKind;
using com::Variant;
using K = Variant::Kind;

namespace {

constexpr size_t kMaxArrayElements = size_t(1) << 24;
constexpr int32_t kInternalError = 51;
// Calls deeper than this raise Out of stack space; each level of script
// recursion costs a few kilobytes of the thread's stack.
constexpr int kDefaultMaxDepth = 1000;
// Rounds of releasing globals at Reset; a Class_Terminate that stores a new
// object each time it runs must not keep Reset going for ever.
constexpr int kResetPasses = 8;

const Variant kEmpty;

/// Small inline storage for arguments and frame cells.
template <class T, size_t N>
class SmallVec {
public:
    explicit SmallVec(size_t n) : m_n(n)
    {
        if (n > N) m_heap.reset(new T[n]);
    }
    T *data() { return m_heap ? m_heap.get() : m_inline; }
    T &operator[](size_t i) { return data()[i]; }
    size_t size() const { return m_n; }
    std::span<T> span() { return std::span<T>(data(), m_n); }

private:
    T m_inline[N];
    std::unique_ptr<T[]> m_heap;
    size_t m_n;
};

/// Variants built in place one after the other (arguments, frame slots),
/// without the default construction and assignment a plain array costs.
template <size_t N>
class VariantBuf {
public:
    explicit VariantBuf(size_t capacity)
    {
        if (capacity > N) m_heap = static_cast<Variant *>(::operator new(sizeof(Variant) * capacity));
    }
    ~VariantBuf()
    {
        Variant *d = data();
        for (size_t i = m_size; i-- > 0;) d[i].~Variant();
        if (m_heap) ::operator delete(m_heap);
    }
    VariantBuf(const VariantBuf &) = delete;
    VariantBuf &operator=(const VariantBuf &) = delete;

    template <class... A>
    Variant &emplace(A &&...a)
    {
        Variant *p = new (data() + m_size) Variant(std::forward<A>(a)...);
        ++m_size;
        return *p;
    }
    Variant *data() { return m_heap ? m_heap : reinterpret_cast<Variant *>(m_raw); }
    Variant &operator[](size_t i) { return data()[i]; }
    std::span<Variant> span() { return std::span<Variant>(data(), m_size); }

private:
    alignas(Variant) unsigned char m_raw[N * sizeof(Variant)];
    Variant *m_heap = nullptr;
    size_t m_size = 0;
};

inline bool isIntKind(K k) { return k == K::Integer || k == K::Long; }
inline int64_t intOf(const Variant &v) { return v.kind() == K::Integer ? v.rawInteger() : v.rawLong(); }

inline Variant intResult(int64_t r, bool bothInteger)
{
    if (bothInteger && r >= INT16_MIN && r <= INT16_MAX) return int16_t(r);
    if (r >= INT32_MIN && r <= INT32_MAX) return int32_t(r);
    return double(r);
}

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

// Whether a by-reference argument came back unchanged from a host member,
// so that writing it back can be skipped.
inline bool unchanged(const Variant &a, const Variant &b)
{
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case K::Empty: case K::Null: case K::Missing: return true;
    case K::Integer: return a.rawInteger() == b.rawInteger();
    case K::Long: return a.rawLong() == b.rawLong();
    case K::Boolean: return a.rawBool() == b.rawBool();
    case K::Byte: return a.rawByte() == b.rawByte();
    case K::Double: case K::Date: return a.rawDouble() == b.rawDouble();
    case K::String: return a.rawString().constData() == b.rawString().constData() && a.rawString().size() == b.rawString().size();
    case K::Object: return a.rawObject() == b.rawObject();
    case K::Array: return a.rawArray() == b.rawArray();
    default: return false;
    }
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

bool truth(const Variant &v)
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

std::vector<com::ArrayBound> boundsOf(std::span<const int32_t> uppers)
{
    std::vector<com::ArrayBound> b;
    size_t total = 1;
    for (int32_t u : uppers) {
        if (u < -1) raiseScript(com::vbErrSubscript);
        const size_t count = size_t(int64_t(u) + 1);
        if (count && total > kMaxArrayElements / count) raiseScript(com::vbErrOutOfMemory);
        total *= count ? count : 1;
        b.push_back(com::ArrayBound{0, int32_t(count)});
    }
    return b;
}

com::ArrayPtr emptyDynamicArray() { return com::SafeArray::create(com::vbVariant, {}); }

} // namespace

const Variant &BuiltinCall::arg(size_t i) const
{
    static const Variant missing = Variant::missing();
    return i < args.size() ? args[i] : missing;
}

// ---------------------------------------------------------------------------
// The interpreter proper.

class Interp {
public:
    explicit Interp(Engine &e) : e(e) {}

    Engine &e;

    // ---- time and depth --------------------------------------------------
    // Every statement and every turn of a loop, and every return from a
    // host member or a built-in function, counts against the timeout.
    void tick() { e.checkTime(); }

    struct DepthGuard {
        explicit DepthGuard(Engine &e) : e(e)
        {
            // The count is the rule; the stack check covers threads with small
            // stacks and engines nested through host objects.
            if (++e.m_depth > e.maxDepth || stackNearlyFull()) {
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
        ~FixedLocalsGuard() { e.m_fixedLocals.erase(e.m_fixedLocals.begin() + ptrdiff_t(mark), e.m_fixedLocals.end()); }
        Engine &e;
        size_t mark;
    };

    // ---- names -----------------------------------------------------------
    Global *global(const NameExpr *n)
    {
        if (n->cacheVersion == e.m_version) return n->cacheGlobal;
        Global *g = e.lookup(n->lower);
        n->cacheVersion = e.m_version;
        n->cacheGlobal = g;
        return g;
    }

    // A local of the procedure that ran Execute, seen by the executed code.
    Variant *scopeLocal(const NameExpr *n, Frame &f)
    {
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
                    if (m.field >= 0) return &s->me->fields[size_t(m.field)];
                }
            }
        }
        return nullptr;
    }

    // Marks a variable that a Dim gives bounds. A name that Execute'd code
    // resolves to a caller's local or a field stays unmarked: the mark could
    // outlive the variable.
    void markFixed(const NameExpr *n, const Variant *r)
    {
        if (e.isFixedArray(r)) return;
        if (n->nk == NameKind::Local) e.m_fixedLocals.push_back(r);
        else if (Global *g = global(n); g && &g->value == r) e.m_fixedGlobals.push_back(r);
    }

    [[noreturn]] void undefined(const NameExpr *n) { raiseScript(errVariableUndefined, n->name); }

    bool explicitOn(const Frame &f) const { return f.module && f.module->optionExplicit; }

    // The variable a name denotes; null for procedures, constants and
    // properties. Undefined names become variables unless Option Explicit.
    Variant *varRef(const NameExpr *n, Frame &f, bool create)
    {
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
        if (f.proc && n->slot >= 0) return f.cells[n->slot];
        if (!create) return nullptr;
        Global &g = e.define(n->name);
        n->cacheVersion = e.m_version;
        n->cacheGlobal = &g;
        return &g.value;
    }

    // ---- expressions -------------------------------------------------------
    // The value of `x`, by reference when it is a variable, else in `tmp`.
    const Variant &evalRef(const Expr *x, Frame &f, Variant &tmp)
    {
        switch (x->kind) {
        case EK::Literal: return static_cast<const LiteralExpr *>(x)->value;
        case EK::Name: {
            const auto *n = static_cast<const NameExpr *>(x);
            if (n->nk == NameKind::Local) return *f.cells[n->slot];
            return evalName(n, f, tmp, DispKind::Get);
        }
        case EK::Paren: return evalRef(static_cast<const ParenExpr *>(x)->inner, f, tmp);
        default:
            tmp = eval(x, f);
            return tmp;
        }
    }

    Variant eval(const Expr *x, Frame &f)
    {
        switch (x->kind) {
        case EK::Literal: return static_cast<const LiteralExpr *>(x)->value;
        case EK::Name: {
            Variant tmp;
            const Variant &r = evalName(static_cast<const NameExpr *>(x), f, tmp, DispKind::Get);
            return &r == &tmp ? std::move(tmp) : r;
        }
        case EK::Paren: return eval(static_cast<const ParenExpr *>(x)->inner, f);
        case EK::Binary: return evalBinary(static_cast<const BinaryExpr *>(x), f);
        case EK::Unary: {
            const auto *u = static_cast<const UnaryExpr *>(x);
            Variant tmp;
            const Variant &v = evalRef(u->operand, f, tmp);
            if (u->op == UnOp::Neg) {
                if (v.kind() == K::Long && v.rawLong() != INT32_MIN) return int32_t(-v.rawLong());
                if (v.kind() == K::Double) return -v.rawDouble();
                return com::opNeg(valueOf(v));
            }
            if (v.kind() == K::Boolean) return !v.rawBool();
            return com::opNot(valueOf(v));
        }
        case EK::Member: {
            const auto *m = static_cast<const MemberExpr *>(x);
            Variant obj = memberObject(m, f);
            return invokeMember(obj, m, nullptr, f, DispKind::Get, nullptr);
        }
        case EK::Call: return evalCall(static_cast<const CallExpr *>(x), f, DispKind::Get);
        case EK::New: return newObject(static_cast<const NewExpr *>(x));
        case EK::Me: return meValue(f);
        }
        return Variant();
    }

    Variant meValue(Frame &f)
    {
        if (!f.me) raiseScript(424);
        return Variant(com::DispatchPtr(f.me->weak_from_this().lock()));
    }

    // An object used where a value is wanted gives its default value.
    Variant valueOf(const Variant &v)
    {
        if (!v.isObject()) return v;
        if (!v.rawObject()) raiseScript(com::vbErrObjectNotSet);
        if (ScriptObject *so = asScriptObject(v.rawObject(), e)) {
            if (so->cls->defaultMember < 0) raiseScript(com::vbErrNoSuchMember);
            Variant r = callScriptMember(*so, so->cls->defaultMember, {}, nullptr, f0(), DispKind::Get, nullptr);
            return valueOf(r);
        }
        Variant r = com::defaultValue(v);
        e.checkTime();
        return r;
    }
    Frame &f0()
    {
        static thread_local Frame none;
        return none;
    }

    const Variant &evalName(const NameExpr *n, Frame &f, Variant &tmp, DispKind kind)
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

    Variant evalBinary(const BinaryExpr *b, Frame &f)
    {
        Variant ta, tb;
        const Variant &a = evalRef(b->left, f, ta);
        switch (b->op) {
        case BinOp::Is: {
            const Variant &bb = evalRef(b->right, f, tb);
            if (!a.isObject() || !bb.isObject()) raiseScript(com::vbErrObjectRequired);
            return a.rawObject() == bb.rawObject();
        }
        default: break;
        }
        const Variant &bv = evalRef(b->right, f, tb);
        const K ka = a.kind(), kb = bv.kind();
        // Fast paths for the common numeric and text cases; everything else
        // goes through the platform's operators.
        if (isIntKind(ka) && isIntKind(kb)) {
            const int64_t x = intOf(a), y = intOf(bv);
            const bool bothInt = ka == K::Integer && kb == K::Integer;
            switch (b->op) {
            case BinOp::Add: return intResult(x + y, bothInt);
            case BinOp::Sub: return intResult(x - y, bothInt);
            case BinOp::Mul: return intResult(x * y, bothInt);
            case BinOp::Div:
                if (y == 0) raiseScript(x == 0 ? com::vbErrOverflow : com::vbErrDivByZero);
                return double(x) / double(y);
            case BinOp::IntDiv:
                if (y == 0) raiseScript(com::vbErrDivByZero);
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
    Variant hardened(const Variant &v, const Expr *other)
    {
        if (other->kind != EK::Literal || !static_cast<const LiteralExpr *>(other)->hard) return v;
        const Variant &lit = static_cast<const LiteralExpr *>(other)->value;
        if (lit.isString() && v.isNumericType()) return v.toString();
        if (!lit.isString() && v.isString()) return v.toDouble();
        return v;
    }

    Variant slowBinary(const BinaryExpr *b, const Variant &a0, const Variant &b0)
    {
        const Variant a = valueOf(a0), bv = valueOf(b0);
        switch (b->op) {
        case BinOp::Add: {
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
        return Variant();
    }

    static qsizetype textLength(const Variant &v)
    {
        if (v.isString()) return v.rawString().size();
        if (v.isNullish()) return 0;
        return 32;
    }

    // ---- objects and members ------------------------------------------------
    Variant memberObject(const MemberExpr *m, Frame &f)
    {
        if (!m->object) {
            WithEntry *w = f.with;
            for (int i = f.withCount - 1; i > m->withDepth && w; --i) w = w->prev;
            if (!w) raiseScript(505);
            return w->value;
        }
        return eval(m->object, f);
    }

    QString memberLabel(const MemberExpr *m) const
    {
        if (m && m->object && m->object->kind == EK::Name)
            return static_cast<const NameExpr *>(m->object)->name + QLatin1Char('.') + m->name;
        return m ? m->name : QString();
    }

    com::DispId hostId(const com::DispatchPtr &obj, const QString &name, MemberCache &cache)
    {
        if (cache.id != com::kDispIdUnknown && cache.raw == obj.get() && !cache.object.owner_before(obj)
            && !obj.owner_before(cache.object)) return cache.id;
        const com::DispId id = obj->idOfName(name);
        if (id == com::kDispIdUnknown) return id;
        cache.object = obj;
        cache.raw = obj.get();
        cache.id = id;
        return id;
    }

    // Calls member `m` of `objv` (or its default member when m is null) with
    // the argument expressions, or with `value` appended for Let and Set.
    Variant invokeMember(const Variant &objv, const MemberExpr *m, const std::vector<Expr *> *args, Frame &f,
                         DispKind kind, const Variant *value, MemberCache *callCache = nullptr)
    {
        if (!objv.isObject()) raiseScript(com::vbErrObjectRequired, memberLabel(m));
        const com::DispatchPtr &obj = objv.rawObject();
        // A variable holding Nothing is no object to VBScript.
        if (!obj) raiseScript(com::vbErrObjectRequired, memberLabel(m));
        if (ScriptObject *so = asScriptObject(obj, e)) {
            int idx;
            if (!m) {
                idx = so->cls->defaultMember;
                if (idx < 0) raiseScript(com::vbErrNoSuchMember);
            } else {
                MemberCache &c = m->cache;
                if (c.cls == so->cls) idx = c.classMember;
                else {
                    auto it = so->cls->memberIndex.constFind(m->lower);
                    const bool inside = f.me && f.me->cls == so->cls;
                    if (it == so->cls->memberIndex.constEnd() || (!so->cls->members[size_t(*it)].isPublic && !inside))
                        raiseScript(com::vbErrNoSuchMember, memberLabel(m));
                    idx = *it;
                    if (!inside) { c.cls = so->cls; c.classMember = idx; }
                }
            }
            return callScriptMember(*so, idx, args, nullptr, f, kind, value);
        }
        MemberCache &cache = m ? m->cache : *callCache;
        com::DispId id = com::kDispIdDefault;
        if (m) {
            id = hostId(obj, m->name, cache);
            if (id == com::kDispIdUnknown) raiseScript(com::vbErrNoSuchMember, memberLabel(m));
        }
        const size_t n = args ? args->size() : 0;
        VariantBuf<6> buf(n + (value ? 1 : 0));
        SmallVec<Variant *, 6> refs(n);
        for (size_t i = 0; i < n; ++i) {
            const Expr *a = (*args)[i];
            refs[i] = nullptr;
            if (!a) { buf.emplace(Variant::missing()); continue; }
            if (a->kind == EK::Name) {
                if (Variant *r = varRef(static_cast<const NameExpr *>(a), f, true)) {
                    refs[i] = r;
                    buf.emplace(*r);
                    continue;
                }
            }
            buf.emplace(eval(a, f));
        }
        if (value) buf.emplace(*value);
        com::DispatchPtr keep = obj;
        Variant r;
        try {
            r = keep->invoke(id, kind, buf.span());
        } catch (const com::ComError &err) {
            // obj.Items(0) where Items takes no arguments: the arguments go to
            // what the member returns, as late binding has always done.
            if (err.number() != com::vbErrWrongArgs || n == 0 || value || kind == DispKind::Let
                || kind == DispKind::Set) throw;
            Variant whole = keep->invoke(id, kind, {});
            e.checkTime();
            return applyArgs(whole, buf.span().first(n), kind);
        }
        e.checkTime();
        for (size_t i = 0; i < n; ++i) {
            if (refs[i] && !unchanged(*refs[i], buf[i])) store(*refs[i], std::move(buf[i]));
        }
        return r;
    }

    // Evaluated arguments applied to a value: an array's element or an
    // object's default member.
    Variant applyArgs(const Variant &v, std::span<Variant> args, DispKind kind)
    {
        if (v.isArray()) {
            std::vector<int32_t> idx;
            for (const Variant &a : args) idx.push_back(valueOf(a).toLong());
            return v.array().get(idx);
        }
        if (v.isObject() && v.rawObject()) {
            Variant r = v.rawObject()->invoke(com::kDispIdDefault, kind, args);
            e.checkTime();
            return r;
        }
        raiseScript(com::vbErrWrongArgs);
    }

    Variant newObject(const NewExpr *n)
    {
        if (e.restricted) raiseScript(com::vbErrPermissionDenied, n->className);
        Global *g = e.lookup(n->lower);
        if ((!g || g->kind != Global::Kind::Class) && n->lower == QLatin1String("regexp")) return Variant(newRegExp());
        if (!g || g->kind != Global::Kind::Class) raiseScript(errClassNotDefined, n->className);
        const ClassDef *cls = g->cls;
        auto obj = std::make_shared<ScriptObject>(e.shared_from_this(), cls, e.moduleOf(cls->module));
        for (size_t i = 0; i < cls->fields.size(); ++i) {
            const FieldDef &fd = cls->fields[i];
            if (!fd.isArray) continue;
            if (fd.bounds.empty()) {
                obj->fields[i] = emptyDynamicArray();
            } else {
                obj->fields[i] = com::SafeArray::create(com::vbVariant, boundsOf(fd.bounds));
                e.m_fixedFields.push_back(&obj->fields[i]);
            }
        }
        if (cls->initialize) runProc(*cls->initialize, nullptr, 0, obj.get());
        return Variant(com::DispatchPtr(obj));
    }

    // ---- calls ------------------------------------------------------------
    Variant evalCall(const CallExpr *c, Frame &f, DispKind kind)
    {
        const Expr *t = c->target;
        if (t->kind == EK::Name) {
            const auto *n = static_cast<const NameExpr *>(t);
            switch (n->nk) {
            case NameKind::Local: return indexOrDefault(*f.cells[n->slot], c, f, kind, n->name);
            case NameKind::Field: return indexOrDefault(f.me->fields[size_t(n->index)], c, f, kind, n->name);
            case NameKind::ClassMember: return callScriptMember(*f.me, n->index, &c->args, nullptr, f, kind, nullptr);
            default: break;
            }
            if (f.scope) {
                if (Variant *v = scopeLocal(n, f)) return indexOrDefault(*v, c, f, kind, n->name);
            }
            if (Global *g = global(n)) {
                switch (g->kind) {
                case Global::Kind::Variable: case Global::Kind::Constant: case Global::Kind::Object:
                    return indexOrDefault(g->value, c, f, kind, n->name);
                case Global::Kind::Procedure: return callProc(*g->proc, &c->args, f, nullptr, nullptr);
                case Global::Kind::Builtin: return callBuiltin(*g->builtin, &c->args, f);
                case Global::Kind::Class: raiseScript(com::vbErrTypeMismatch, n->name);
                }
            }
            if (explicitOn(f)) undefined(n);
            if (f.proc && n->slot >= 0) return indexOrDefault(*f.cells[n->slot], c, f, kind, n->name);
            raiseScript(com::vbErrTypeMismatch, n->name);
        }
        if (t->kind == EK::Member) {
            const auto *m = static_cast<const MemberExpr *>(t);
            Variant obj = memberObject(m, f);
            return invokeMember(obj, m, &c->args, f, kind, nullptr);
        }
        Variant v = eval(t, f);
        return indexOrDefault(v, c, f, kind, QString());
    }

    std::vector<int32_t> indices(const std::vector<Expr *> &args, Frame &f)
    {
        std::vector<int32_t> idx;
        idx.reserve(args.size());
        for (const Expr *a : args) {
            if (!a) raiseScript(com::vbErrSubscript);
            Variant tmp;
            idx.push_back(valueOf(evalRef(a, f, tmp)).toLong());
        }
        return idx;
    }

    Variant indexOrDefault(const Variant &v, const CallExpr *c, Frame &f, DispKind kind, const QString &name)
    {
        if (v.isArray()) {
            if (c->args.empty()) return v;
            if (c->args.size() == 1 && c->args[0]) {
                Variant tmp;
                const int32_t i = valueOf(evalRef(c->args[0], f, tmp)).toLong();
                return v.array().get(i);
            }
            const std::vector<int32_t> idx = indices(c->args, f);
            return v.array().get(idx);
        }
        if (v.isObject()) {
            if (c->args.empty() && !v.rawObject()) return v;
            return invokeMember(v, nullptr, &c->args, f, kind, nullptr, &c->cache);
        }
        if (c->args.empty()) return v;
        raiseScript(com::vbErrTypeMismatch, name);
    }

    Variant callBuiltin(const Builtin &b, const std::vector<Expr *> *args, Frame &f)
    {
        const size_t n = args ? args->size() : 0;
        if (b.reachesOutside && e.restricted) raiseScript(com::vbErrPermissionDenied, QString::fromLatin1(b.name));
        if (int(n) < b.minArgs || (b.maxArgs >= 0 && int(n) > b.maxArgs))
            raiseScript(com::vbErrWrongArgs, QString::fromLatin1(b.name));
        VariantBuf<6> buf(n);
        for (size_t i = 0; i < n; ++i) {
            const Expr *a = (*args)[i];
            if (a) buf.emplace(eval(a, f));
            else buf.emplace(Variant::missing());
        }
        BuiltinCall call{e, f, buf.span(), b};
        Variant r = b.fn(call);
        e.checkTime();
        // Replace, Join and the like can grow a text past the limit too.
        if (r.isString()) checkLength(r.rawString().size());
        return r;
    }

    struct Writeback {
        Variant *array = nullptr;
        std::vector<int32_t> idx;
        size_t slot = 0;
    };

    // Calls a script procedure with argument expressions evaluated in
    // `caller`: variables go by reference to ByRef parameters, array
    // elements are copied in and written back after the call.
    Variant callProc(const Proc &p, const std::vector<Expr *> *args, Frame &caller, ScriptObject *me,
                     const Variant *value)
    {
        const size_t nargs = (args ? args->size() : 0) + (value ? 1 : 0);
        if (nargs != p.params.size()) raiseScript(com::vbErrWrongArgs, p.name);
        const size_t nslots = size_t(p.slotCount);
        VariantBuf<8> storage(nslots);
        SmallVec<Variant *, 8> cells(nslots);
        std::vector<Writeback> writebacks;
        const size_t nexpr = args ? args->size() : 0;
        for (size_t i = 0; i < nexpr; ++i) {
            const Expr *a = (*args)[i];
            if (!a) raiseScript(com::vbErrWrongArgs, p.name);
            if (!p.params[i].byVal) {
                if (a->kind == EK::Name) {
                    if (Variant *r = varRef(static_cast<const NameExpr *>(a), caller, true)) {
                        storage.emplace();
                        cells[i] = r;
                        continue;
                    }
                } else if (a->kind == EK::Call) {
                    const auto *c = static_cast<const CallExpr *>(a);
                    if (c->target->kind == EK::Name && !c->args.empty()) {
                        Variant *arr = varRef(static_cast<const NameExpr *>(c->target), caller, false);
                        if (arr && arr->isArray()) {
                            Writeback w{arr, indices(c->args, caller), i};
                            cells[i] = &storage.emplace(arr->array().get(w.idx));
                            writebacks.push_back(std::move(w));
                            continue;
                        }
                    }
                }
            }
            cells[i] = &storage.emplace(eval(a, caller));
        }
        if (value) cells[nexpr] = &storage.emplace(*value);
        for (size_t i = nargs; i < nslots; ++i) cells[i] = &storage.emplace();
        Variant r = runFrame(p, cells.data(), me);
        for (Writeback &w : writebacks) {
            if (w.array->isArray()) {
                try {
                    w.array->arrayForWrite().set(w.idx, *cells[w.slot]);
                } catch (const com::ComError &) {
                    // The callee resized the array: the element is gone.
                }
            }
        }
        return r;
    }

    Variant runProc(const Proc &p, Variant *values, size_t n, ScriptObject *me)
    {
        const size_t nslots = size_t(p.slotCount);
        SmallVec<Variant, 8> storage(nslots);
        SmallVec<Variant *, 8> cells(nslots);
        for (size_t i = 0; i < nslots; ++i) cells[i] = &storage[i];
        for (size_t i = 0; i < n && i < nslots; ++i) cells[i] = &values[i];
        return runFrame(p, cells.data(), me);
    }

    Variant runFrame(const Proc &p, Variant **cells, ScriptObject *me)
    {
        DepthGuard dg(e);
        FixedLocalsGuard fg(e);
        com::DispatchPtr keepMe = me ? me->weak_from_this().lock() : nullptr;
        Frame f;
        f.proc = &p;
        f.cells = cells;
        f.me = me;
        f.module = p.module;
        execBody(p.body, f);
        if (p.resultSlot >= 0) return std::move(*cells[p.resultSlot]);
        return Variant();
    }

    // Member `idx` of a class instance: a field, a method or a property.
    Variant callScriptMember(ScriptObject &o, int idx, const std::vector<Expr *> *args,
                             std::span<Variant> *hostArgs, Frame &f, DispKind kind, const Variant *value)
    {
        const ClassMember &m = o.cls->members[size_t(idx)];
        const bool assigning = kind == DispKind::Let || kind == DispKind::Set;
        if (m.field >= 0) {
            Variant &field = o.fields[size_t(m.field)];
            const size_t n = args ? args->size() : hostArgs ? hostArgs->size() - (assigning ? 1 : 0) : 0;
            // A host's indexes into an array field come evaluated.
            auto hostIndices = [&] {
                std::vector<int32_t> idx2;
                for (size_t i = 0; i < n; ++i) idx2.push_back((*hostArgs)[i].toLong());
                return idx2;
            };
            if (!assigning) {
                if (n == 0) return field;
                if (args) {
                    CallExpr fake;
                    fake.args = *args;
                    return indexOrDefault(field, &fake, f, kind, m.name);
                }
                return field.array().get(hostIndices());
            }
            const Variant &v = value ? *value : hostArgs->back();
            if (n == 0) {
                store(field, Variant(v));
                return Variant();
            }
            const std::vector<int32_t> idx2 = args ? indices(*args, f) : hostIndices();
            if (!field.isArray()) raiseScript(com::vbErrTypeMismatch, m.name);
            field.arrayForWrite().set(idx2, v);
            return Variant();
        }
        const Proc *p = nullptr;
        if (kind == DispKind::Let) p = m.let ? m.let : m.set;
        else if (kind == DispKind::Set) p = m.set ? m.set : m.let;
        else p = m.get ? m.get : m.method;
        if (!p) {
            if (assigning) raiseScript(com::vbErrWrongArgs, m.name);
            raiseScript(com::vbErrNoSuchMember, m.name);
        }
        if (hostArgs) {
            if (hostArgs->size() != p->params.size()) raiseScript(com::vbErrWrongArgs, p->name);
            return runProc(*p, hostArgs->data(), hostArgs->size(), &o);
        }
        if (!assigning && p->params.empty() && args && !args->empty()) {
            Variant whole = runProc(*p, nullptr, 0, &o);
            CallExpr rest;
            rest.args = *args;
            return indexOrDefault(whole, &rest, f, kind, m.name);
        }
        return callProc(*p, args, f, &o, assigning ? value : nullptr);
    }

    // ---- assignment ---------------------------------------------------------
    void assign(const Expr *target, Variant &&v, bool isSet, Frame &f)
    {
        const DispKind kind = isSet ? DispKind::Set : DispKind::Let;
        switch (target->kind) {
        case EK::Name: {
            const auto *n = static_cast<const NameExpr *>(target);
            if (n->nk == NameKind::ClassMember) {
                callScriptMember(*f.me, n->index, nullptr, nullptr, f, kind, &v);
                return;
            }
            Variant *r = varRef(n, f, true);
            if (!r && n->nk == NameKind::Global) {
                Global *g = global(n);
                if (g && g->kind == Global::Kind::Object) r = &g->value;
                else raiseScript(errIllegalAssignment, n->name);
            }
            // Let on a variable that holds an object assigns its default property.
            if (!isSet && r->isObject() && r->rawObject()) {
                static const std::vector<Expr *> kNoArgs;
                MemberCache cache;
                Variant obj = *r;
                invokeMember(obj, nullptr, &kNoArgs, f, kind, &v, &cache);
                return;
            }
            if (n->nk == NameKind::Global && global(n) && global(n)->kind == Global::Kind::Object)
                raiseScript(errIllegalAssignment, n->name);
            store(*r, std::move(v));
            return;
        }
        case EK::Member: {
            const auto *m = static_cast<const MemberExpr *>(target);
            Variant obj = memberObject(m, f);
            invokeMember(obj, m, nullptr, f, kind, &v);
            return;
        }
        case EK::Call: {
            const auto *c = static_cast<const CallExpr *>(target);
            if (c->target->kind == EK::Member) {
                const auto *m = static_cast<const MemberExpr *>(c->target);
                Variant obj = memberObject(m, f);
                invokeMember(obj, m, &c->args, f, kind, &v);
                return;
            }
            if (c->target->kind == EK::Name) {
                const auto *n = static_cast<const NameExpr *>(c->target);
                if (n->nk == NameKind::ClassMember) {
                    callScriptMember(*f.me, n->index, &c->args, nullptr, f, kind, &v);
                    return;
                }
                Variant *r = varRef(n, f, false);
                if (!r) raiseScript(errIllegalAssignment, n->name);
                if (r->isArray()) {
                    std::vector<int32_t> idx = indices(c->args, f);
                    r->arrayForWrite().set(idx, v);
                    return;
                }
                if (r->isObject()) {
                    Variant obj = *r;
                    invokeMember(obj, nullptr, &c->args, f, kind, &v, &c->cache);
                    return;
                }
                raiseScript(com::vbErrTypeMismatch, n->name);
            }
            raiseScript(errIllegalAssignment);
        }
        default: raiseScript(errIllegalAssignment);
        }
    }

    // ---- statements ---------------------------------------------------------
    Flow execBody(const Body &body, Frame &f)
    {
        for (const Stmt *s : body) {
            try {
                tick();
                const Flow fl = exec(s, f);
                if (fl != Flow::Normal) return fl;
            } catch (const com::ComError &err) {
                handleError(err, s, f);
            } catch (const Abort &) {
                notePosition(s, f);
                throw;
            } catch (const std::bad_alloc &) {
                handleError(com::ComError(com::vbErrOutOfMemory, runtimeErrorSource(),
                                          scriptErrorText(com::vbErrOutOfMemory)), s, f);
            } catch (const std::exception &) {
                // A host member that failed with a C++ exception of its own.
                handleError(com::ComError(kInternalError, runtimeErrorSource(), scriptErrorText(kInternalError)), s, f);
            }
        }
        return Flow::Normal;
    }

    void notePosition(const Stmt *s, Frame &f)
    {
        if (e.m_errPos.set) return;
        e.m_errPos.set = true;
        e.m_errPos.line = s->line;
        e.m_errPos.col = s->col;
        e.m_errPos.module = f.module;
    }

    void handleError(const com::ComError &err, const Stmt *s, Frame &f)
    {
        notePosition(s, f);
        if (!f.resumeNext) throw com::ComError(err);
        e.err.set(err);
        e.m_errPos.set = false;
    }

    bool condition(const Expr *x, Frame &f)
    {
        Variant tmp;
        const Variant &v = evalRef(x, f, tmp);
        if (v.kind() == K::Boolean) return v.rawBool();
        return truth(valueOf(v));
    }

    Flow exec(const Stmt *s, Frame &f)
    {
        switch (s->kind) {
        case SK::Assign: {
            const auto *a = static_cast<const AssignStmt *>(s);
            Variant v = eval(a->value, f);
            if (v.isObject()) v = valueOf(v);
            assign(a->target, std::move(v), false, f);
            return Flow::Normal;
        }
        case SK::Set: {
            const auto *a = static_cast<const AssignStmt *>(s);
            Variant v = eval(a->value, f);
            if (!v.isObject()) raiseScript(com::vbErrObjectRequired);
            assign(a->target, std::move(v), true, f);
            return Flow::Normal;
        }
        case SK::Call: {
            const Expr *c = static_cast<const CallStmt *>(s)->call;
            switch (c->kind) {
            case EK::Call: evalCall(static_cast<const CallExpr *>(c), f, DispKind::Method); break;
            case EK::Member: {
                const auto *m = static_cast<const MemberExpr *>(c);
                Variant obj = memberObject(m, f);
                invokeMember(obj, m, nullptr, f, DispKind::Method, nullptr);
                break;
            }
            case EK::Name: callName(static_cast<const NameExpr *>(c), f); break;
            default: eval(c, f); break;
            }
            return Flow::Normal;
        }
        case SK::Dim: {
            for (const DimItem &item : static_cast<const DimStmt *>(s)->items) {
                Variant *r = varRef(item.target, f, true);
                if (!r || !item.isArray) continue;
                if (!item.bounds.empty()) markFixed(item.target, r);
                if (r->isArray()) continue;
                store(*r, item.bounds.empty() ? Variant(emptyDynamicArray())
                                              : Variant(com::SafeArray::create(com::vbVariant, boundsOf(item.bounds))));
            }
            return Flow::Normal;
        }
        case SK::ReDim: {
            const auto *rd = static_cast<const ReDimStmt *>(s);
            for (const ReDimItem &item : rd->items) {
                std::vector<int32_t> uppers;
                for (const Expr *b : item.bounds) {
                    Variant tmp;
                    uppers.push_back(valueOf(evalRef(b, f, tmp)).toLong());
                }
                std::vector<com::ArrayBound> bounds = boundsOf(uppers);
                Variant *r = varRef(static_cast<const NameExpr *>(item.target), f, true);
                if (!r) raiseScript(errIllegalAssignment, static_cast<const NameExpr *>(item.target)->name);
                if (e.isFixedArray(r)) raiseScript(com::vbErrArrayLocked, static_cast<const NameExpr *>(item.target)->name);
                if (rd->preserve && r->isArray() && r->array().dims() > 0) r->arrayForWrite().redim(std::move(bounds), true);
                else store(*r, Variant(com::SafeArray::create(com::vbVariant, std::move(bounds))));
            }
            return Flow::Normal;
        }
        case SK::Erase: {
            for (const Expr *t : static_cast<const EraseStmt *>(s)->targets) {
                Variant *r = varRef(static_cast<const NameExpr *>(t), f, false);
                if (!r || !r->isArray()) raiseScript(com::vbErrTypeMismatch);
                if (e.isFixedArray(r)) r->arrayForWrite().clear();
                else store(*r, Variant(emptyDynamicArray()));
            }
            return Flow::Normal;
        }
        case SK::Const: {
            for (const auto &[name, value] : static_cast<const ConstStmt *>(s)->items) {
                Variant v = eval(value, f);
                if (name->nk == NameKind::Global && !f.proc) {
                    Global *g = e.lookup(name->lower);
                    if (!g) g = &e.define(name->name);
                    g->kind = Global::Kind::Constant;
                    store(g->value, std::move(v));
                    e.bump();
                    continue;
                }
                if (Variant *r = varRef(name, f, true)) store(*r, std::move(v));
            }
            return Flow::Normal;
        }
        case SK::If: {
            const auto *i = static_cast<const IfStmt *>(s);
            for (const auto &[cond, body] : i->branches) {
                bool c;
                try {
                    c = condition(cond, f);
                } catch (const com::ComError &err) {
                    // With Resume Next a failing condition enters the branch,
                    // as the original engine does.
                    if (!f.resumeNext) throw;
                    e.err.set(err);
                    c = true;
                }
                if (c) return execBody(body, f);
            }
            return execBody(i->elseBody, f);
        }
        case SK::Select: {
            const auto *sel = static_cast<const SelectStmt *>(s);
            Variant subject = valueOf(eval(sel->subject, f));
            for (const auto &c : sel->cases) {
                for (const Expr *v : c.values) {
                    Variant cv = valueOf(eval(v, f));
                    const Variant a = hardened(subject, v);
                    if (com::compare(a, cv) == com::CmpResult::Equal) return execBody(c.body, f);
                }
            }
            if (sel->hasElse) return execBody(sel->elseBody, f);
            return Flow::Normal;
        }
        case SK::For: return execFor(static_cast<const ForStmt *>(s), f);
        case SK::ForEach: return execForEach(static_cast<const ForEachStmt *>(s), f);
        case SK::Do: {
            const auto *d = static_cast<const DoStmt *>(s);
            for (;;) {
                if (d->atTop && d->cond && condition(d->cond, f) == d->until) break;
                const Flow fl = execBody(d->body, f);
                if (fl == Flow::ExitDo) break;
                if (fl != Flow::Normal) return fl;
                if (!d->atTop && d->cond && condition(d->cond, f) == d->until) break;
                tick();
            }
            return Flow::Normal;
        }
        case SK::With: {
            const auto *w = static_cast<const WithStmt *>(s);
            WithEntry entry{eval(w->object, f), f.with};
            f.with = &entry;
            ++f.withCount;
            struct Pop {
                Frame &f;
                WithEntry &en;
                ~Pop() { f.with = en.prev; --f.withCount; }
            } pop{f, entry};
            return execBody(w->body, f);
        }
        case SK::Exit: {
            switch (static_cast<const ExitStmt *>(s)->what) {
            case ExitKind::For: return Flow::ExitFor;
            case ExitKind::Do: return Flow::ExitDo;
            default: return Flow::ExitProc;
            }
        }
        case SK::OnError:
            f.resumeNext = static_cast<const OnErrorStmt *>(s)->resumeNext;
            e.err.clear();
            return Flow::Normal;
        }
        return Flow::Normal;
    }

    // A name alone as a statement: a procedure call without arguments, or
    // the default method of an object variable.
    void callName(const NameExpr *n, Frame &f)
    {
        static const std::vector<Expr *> kNoArgs;
        auto defaultCall = [&](const Variant &v) {
            if (!v.isObject() || !v.rawObject()) return;
            MemberCache cache;
            invokeMember(v, nullptr, &kNoArgs, f, DispKind::Method, nullptr, &cache);
        };
        switch (n->nk) {
        case NameKind::Local: defaultCall(*f.cells[n->slot]); return;
        case NameKind::Field: defaultCall(f.me->fields[size_t(n->index)]); return;
        case NameKind::ClassMember: callScriptMember(*f.me, n->index, nullptr, nullptr, f, DispKind::Method, nullptr); return;
        default: break;
        }
        if (f.scope) {
            if (Variant *v = scopeLocal(n, f)) { defaultCall(*v); return; }
        }
        if (Global *g = global(n)) {
            switch (g->kind) {
            case Global::Kind::Procedure: callProc(*g->proc, nullptr, f, nullptr, nullptr); return;
            case Global::Kind::Builtin: callBuiltin(*g->builtin, nullptr, f); return;
            case Global::Kind::Class: raiseScript(com::vbErrTypeMismatch, n->name);
            default: defaultCall(g->value); return;
            }
        }
        if (explicitOn(f)) undefined(n);
        raiseScript(com::vbErrTypeMismatch, n->name);
    }

    Variant *counterRef(const Expr *x, Frame &f)
    {
        Variant *r = varRef(static_cast<const NameExpr *>(x), f, true);
        if (!r) raiseScript(errIllegalAssignment, static_cast<const NameExpr *>(x)->name);
        return r;
    }

    Flow execFor(const ForStmt *s, Frame &f)
    {
        auto numeric = [&](const Expr *x) {
            Variant v = valueOf(eval(x, f));
            if (v.isString()) v = v.toDouble();
            if (v.isNull()) raiseScript(com::vbErrInvalidNull);
            if (v.isArray() || v.isMissing()) raiseScript(com::vbErrTypeMismatch);
            if (v.isEmpty()) v = int16_t(0);
            return v;
        };
        Variant from = numeric(s->from);
        const Variant to = numeric(s->to);
        const Variant step = s->step ? numeric(s->step) : Variant(int16_t(1));
        const double toD = to.toDouble();
        const double stepD = step.toDouble();
        const bool intStep = isIntKind(step.kind());
        const int64_t stepI = intStep ? intOf(step) : 0;
        store(*counterRef(s->counter, f), std::move(from));
        for (;;) {
            Variant *ctr = counterRef(s->counter, f);
            const double x = isIntKind(ctr->kind()) ? double(intOf(*ctr)) : valueOf(*ctr).toDouble();
            if (stepD >= 0 ? x > toD : x < toD) break;
            const Flow fl = execBody(s->body, f);
            if (fl == Flow::ExitFor) break;
            if (fl != Flow::Normal) return fl;
            ctr = counterRef(s->counter, f);
            // Integer counters widen on overflow, as "+" does.
            if (intStep && isIntKind(ctr->kind())) {
                const int64_t r = intOf(*ctr) + stepI;
                if (ctr->kind() == K::Integer && step.kind() == K::Integer && r >= INT16_MIN && r <= INT16_MAX)
                    storeScalar(*ctr, int16_t(r));
                else if (r >= INT32_MIN && r <= INT32_MAX) storeScalar(*ctr, int32_t(r));
                else storeScalar(*ctr, double(r));
            } else if (ctr->kind() == K::Double && step.isNumericType() && step.kind() != K::Currency) {
                storeScalar(*ctr, ctr->rawDouble() + stepD);
            } else {
                store(*ctr, com::opAdd(valueOf(*ctr), step));
            }
            tick();
        }
        return Flow::Normal;
    }

    Flow execForEach(const ForEachStmt *s, Frame &f)
    {
        Variant coll = eval(s->collection, f);
        auto body = [&](Variant &&item) -> std::optional<Flow> {
            Variant *r = counterRef(s->element, f);
            store(*r, std::move(item));
            const Flow fl = execBody(s->body, f);
            tick();
            if (fl == Flow::ExitFor) return Flow::Normal;
            if (fl != Flow::Normal) return fl;
            return std::nullopt;
        };
        if (coll.isArray()) {
            const com::SafeArray &a = coll.array();
            if (a.elementType() == com::vbByte) {
                const QByteArray bytes = a.bytes();
                for (char b : bytes) {
                    if (auto fl = body(Variant(uint8_t(b)))) return *fl;
                }
                return Flow::Normal;
            }
            const std::vector<Variant> values = a.values();
            if (a.dims() == 0) return Flow::Normal;
            for (const Variant &v : values) {
                if (auto fl = body(Variant(v))) return *fl;
            }
            return Flow::Normal;
        }
        if (!coll.isObject()) raiseScript(com::vbErrNotAnObject);
        if (!coll.rawObject()) raiseScript(com::vbErrObjectNotSet);
        if (typeid(*coll.rawObject()) == typeid(ScriptObject)) raiseScript(com::vbErrNotAnObject);
        std::unique_ptr<com::IEnumVariant> en = coll.rawObject()->newEnum();
        for (;;) {
            Variant item;
            if (!en->next(item)) break;
            if (auto fl = body(std::move(item))) return *fl;
        }
        return Flow::Normal;
    }
};

// ---------------------------------------------------------------------------
// Class instances.

ScriptObject::ScriptObject(const std::shared_ptr<Engine> &e, const ClassDef *c, std::shared_ptr<Module> module)
    : cls(c), fields(c->fields.size()), engine(e), owner(e.get()), m_module(std::move(module))
{
}

ScriptObject::~ScriptObject()
{
    const bool fixedFields = std::any_of(cls->fields.begin(), cls->fields.end(),
                                         [](const FieldDef &fd) { return !fd.bounds.empty(); });
    if (!cls->terminate && !fixedFields) return;
    if (auto e = engine.lock()) {
        if (cls->terminate) e->runTerminate(*this);
        if (fixedFields) e->forgetFixedFields(*this);
    }
}

QString ScriptObject::typeName() const { return cls->name; }

com::DispId ScriptObject::idOfName(const QString &name) const
{
    auto it = cls->memberIndex.constFind(name.toLower());
    if (it == cls->memberIndex.constEnd() || !cls->members[size_t(*it)].isPublic) return com::kDispIdUnknown;
    return com::DispId(*it + 1);
}

com::Variant ScriptObject::invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args)
{
    auto e = engine.lock();
    if (!e) com::raiseError(com::vbErrObjectNotSet);
    const int idx = id == com::kDispIdDefault ? cls->defaultMember : int(id) - 1;
    if (idx < 0 || idx >= int(cls->members.size())) com::raiseError(com::vbErrNoSuchMember);
    return e->invokeScriptObject(*this, idx, kind, args);
}

std::vector<com::MemberInfo> ScriptObject::members() const
{
    std::vector<com::MemberInfo> out;
    for (size_t i = 0; i < cls->members.size(); ++i) {
        const ClassMember &m = cls->members[i];
        if (!m.isPublic) continue;
        com::MemberInfo info;
        info.name = m.name;
        info.id = com::DispId(i + 1);
        if (m.field >= 0) info.kinds = uint8_t(DispKind::Get) | uint8_t(DispKind::Let) | uint8_t(DispKind::Set);
        if (m.method) info.kinds |= uint8_t(DispKind::Method);
        if (m.get) info.kinds |= uint8_t(DispKind::Get);
        if (m.let) info.kinds |= uint8_t(DispKind::Let);
        if (m.set) info.kinds |= uint8_t(DispKind::Set);
        const Proc *p = m.method ? m.method : m.get ? m.get : nullptr;
        info.minArgs = info.maxArgs = p ? int(p->params.size()) : 0;
        out.push_back(info);
    }
    return out;
}

// ---------------------------------------------------------------------------
// The engine's entry points.

Engine::Engine() : maxDepth(kDefaultMaxDepth) {}

Engine::~Engine()
{
    // Objects still held by variables are released while the engine can
    // still run their Class_Terminate (the owner calls reset() first).
}

Engine::UserWait::UserWait(Engine &e) : m_e(e)
{
    if (e.m_timed) m_start = preciseNow();
}

Engine::UserWait::~UserWait()
{
    if (m_e.m_timed) m_e.m_deadline += preciseNow() - m_start;
}

Global *Engine::lookup(const QString &lower)
{
    auto it = m_byName.constFind(lower);
    if (it != m_byName.constEnd()) return *it;
    if (const Builtin *b = findBuiltin(lower)) {
        Global &g = m_globals.emplace_back();
        g.kind = Global::Kind::Builtin;
        g.name = QString::fromLatin1(b->name);
        g.builtin = b;
        m_byName.insert(lower, &g);
        return &g;
    }
    Variant c;
    if (findConstant(lower, c)) {
        Global &g = m_globals.emplace_back();
        g.kind = Global::Kind::Constant;
        g.name = lower;
        g.value = c;
        m_byName.insert(lower, &g);
        return &g;
    }
    return nullptr;
}

Global &Engine::define(const QString &name)
{
    const QString lower = name.toLower();
    auto it = m_byName.constFind(lower);
    if (it != m_byName.constEnd()) return **it;
    Global &g = m_globals.emplace_back();
    g.name = name;
    m_byName.insert(lower, &g);
    bump();
    return g;
}

void Engine::registerModule(const std::shared_ptr<Module> &m)
{
    for (const GlobalDecl &d : m->globals) {
        Global *g = lookup(d.name.toLower());
        if (!g || g->kind == Global::Kind::Builtin) g = &define(d.name);
        if (d.isConst) {
            g->kind = Global::Kind::Constant;
            if (d.hasValue) g->value = d.value;
        } else if (g->kind != Global::Kind::Variable) {
            g->kind = Global::Kind::Variable;
            g->value = Variant();
        }
    }
    for (const auto &p : m->procs) {
        if (p->cls) continue;
        Global &g = define(p->name);
        g.kind = Global::Kind::Procedure;
        g.proc = p.get();
        g.value = Variant();
    }
    for (const auto &c : m->classes) {
        Global &g = define(c->name);
        g.kind = Global::Kind::Class;
        g.cls = c.get();
    }
    bump();
    if (!m->procs.empty() || !m->classes.empty()) m_modules.push_back(m);
}

template <class F>
auto Engine::boundary(F &&f) -> decltype(f())
{
    const bool outer = m_entries == 0;
    const ErrPos savedPos = m_errPos;
    m_errPos = ErrPos();
    const bool savedTimed = m_timed;
    const int64_t savedDeadline = m_deadline;
    if (outer) {
        m_timed = timeoutMs >= 0;
        m_deadline = preciseNow() + int64_t(timeoutMs < 0 ? 0 : timeoutMs) * 1000000;
    }
    ++m_entries;
    struct Restore {
        Engine &e;
        bool outer, timed;
        int64_t deadline;
        ErrPos pos;
        ~Restore()
        {
            --e.m_entries;
            if (outer) { e.m_timed = timed; e.m_deadline = deadline; }
            e.m_errPos = pos;
        }
    } restore{*this, outer, savedTimed, savedDeadline, savedPos};

    auto fail = [&](int32_t number, QString source, QString description) -> com::ComError {
        lastError = ScriptError();
        lastError.number = number;
        lastError.source = source.isEmpty() ? runtimeErrorSource() : std::move(source);
        lastError.description = std::move(description);
        if (m_errPos.set) {
            lastError.line = m_errPos.line;
            lastError.column = m_errPos.col;
        }
        return com::ComError(lastError.number, lastError.source, lastError.description);
    };
    try {
        lastError = ScriptError();
        return f();
    } catch (const CompileError &ce) {
        com::ComError err = fail(ce.number, compileErrorSource(), scriptErrorText(ce.number));
        lastError.line = ce.line;
        lastError.column = ce.col;
        throw err;
    } catch (const com::ComError &e) {
        throw fail(e.number(), e.source(), e.description());
    } catch (const Abort &) {
        throw fail(errTimeout, QStringLiteral("ScriptControl"), scriptErrorText(errTimeout));
    } catch (const std::bad_alloc &) {
        throw fail(com::vbErrOutOfMemory, runtimeErrorSource(), scriptErrorText(com::vbErrOutOfMemory));
    } catch (const std::exception &) {
        throw fail(kInternalError, runtimeErrorSource(), scriptErrorText(kInternalError));
    }
}

namespace {
// Fills the source line of a compilation error, which the host shows.
void attachText(ScriptError &err, const QString &code)
{
    if (!isCompileError(err.number) || err.line <= 0) return;
    int line = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i < code.size() && line < err.line; ++i) {
        if (code[i] == u'\n' || (code[i] == u'\r' && !(i + 1 < code.size() && code[i + 1] == u'\n'))) {
            ++line;
            start = i + 1;
        }
    }
    qsizetype end = start;
    while (end < code.size() && code[end] != u'\r' && code[end] != u'\n') ++end;
    err.text = code.mid(start, end - start);
}
} // namespace

Variant Engine::runTop(const std::shared_ptr<Module> &m, Frame *scope)
{
    Interp in(*this);
    const size_t n = size_t(m->topSlots);
    std::vector<Variant> storage(n);
    std::vector<Variant *> cells(n);
    for (size_t i = 0; i < n; ++i) cells[i] = &storage[i];
    Frame f;
    f.module = m.get();
    f.cells = cells.data();
    f.scope = scope;
    if (scope) {
        f.me = scope->me;
        f.resumeNext = false;
    }
    if (m->expression) return in.eval(m->expression, f);
    in.execBody(m->top, f);
    return Variant();
}

void Engine::addCode(const QString &code)
{
    try {
        boundary([&] {
            auto m = compile(code);
            registerModule(m);
            runTop(m, nullptr);
        });
    } catch (const com::ComError &) {
        attachText(lastError, code);
        throw;
    }
}

void Engine::executeText(const QString &text) { addCode(text); }

Variant Engine::evalText(const QString &text)
{
    try {
        return boundary([&] {
            auto m = compile(text, ParseMode::Expression);
            return runTop(m, nullptr);
        });
    } catch (const com::ComError &) {
        attachText(lastError, text);
        throw;
    }
}

void Engine::addObject(const QString &name, com::DispatchPtr object)
{
    boundary([&] {
        const QString lower = name.toLower();
        auto it = m_byName.constFind(lower);
        if (it != m_byName.constEnd() && (*it)->kind == Global::Kind::Object) raiseScript(com::vbErrKeyExists);
        Global &g = define(name);
        g.kind = Global::Kind::Object;
        g.value = Variant(std::move(object));
        bump();
    });
}

Variant Engine::run(const QString &name, std::span<Variant> args)
{
    return boundary([&]() -> Variant {
        Global *g = lookup(name.toLower());
        if (!g || g->kind != Global::Kind::Procedure) raiseScript(com::vbErrNoSuchMember, name);
        const Proc &p = *g->proc;
        if (args.size() != p.params.size()) raiseScript(com::vbErrWrongArgs, p.name);
        const size_t nslots = size_t(p.slotCount);
        std::vector<Variant> storage(nslots);
        std::vector<Variant *> cells(nslots);
        for (size_t i = 0; i < nslots; ++i) {
            if (i < args.size() && !p.params[i].byVal) cells[i] = &args[i];
            else {
                if (i < args.size()) storage[i] = args[i];
                cells[i] = &storage[i];
            }
        }
        Interp in(*this);
        return in.runFrame(p, cells.data(), nullptr);
    });
}

Variant Engine::callProcValues(const Proc &p, std::span<Variant> args, ScriptObject *me)
{
    if (args.size() != p.params.size()) raiseScript(com::vbErrWrongArgs, p.name);
    Interp in(*this);
    return in.runProc(p, args.data(), args.size(), me);
}

Variant Engine::invokeScriptObject(ScriptObject &o, int member, DispKind kind, std::span<Variant> args)
{
    Interp in(*this);
    Frame none;
    std::span<Variant> a = args;
    return in.callScriptMember(o, member, nullptr, &a, none, kind, nullptr);
}

void Engine::runTerminate(ScriptObject &o)
{
    try {
        Interp in(*this);
        in.runProc(*o.cls->terminate, nullptr, 0, &o);
    } catch (...) {
        // An error inside Class_Terminate is not reported to anyone: the
        // release that triggered it already happened.
    }
}

void Engine::forgetFixedFields(const ScriptObject &o)
{
    for (size_t i = 0; i < o.fields.size(); ++i) {
        if (!o.cls->fields[i].bounds.empty()) std::erase(m_fixedFields, &o.fields[i]);
    }
}

std::shared_ptr<Module> Engine::moduleOf(const Module *m) const
{
    for (const auto &mod : m_modules) {
        if (mod.get() == m) return mod;
    }
    return nullptr;
}

bool Engine::isFixedArray(const Variant *v) const
{
    for (const auto *list : {&m_fixedLocals, &m_fixedGlobals, &m_fixedFields}) {
        if (std::find(list->begin(), list->end(), v) != list->end()) return true;
    }
    return false;
}

namespace {
// Code compiled while a script runs (Eval, Execute): a syntax error is a
// run-time error of the statement that asked for it.
std::shared_ptr<Module> compileAtRunTime(const QString &text, ParseMode mode)
{
    try {
        return compile(text, mode);
    } catch (const CompileError &ce) {
        throw com::ComError(ce.number, compileErrorSource(), scriptErrorText(ce.number));
    }
}
} // namespace

Variant Engine::evalInScope(const QString &text, Frame &frame)
{
    return runTop(compileAtRunTime(text, ParseMode::Expression), &frame);
}

void Engine::executeInScope(const QString &text, Frame &frame, bool global)
{
    const std::shared_ptr<Module> m = compileAtRunTime(text, ParseMode::Block);
    registerModule(m);
    runTop(m, global ? nullptr : &frame);
}

void Engine::reset()
{
    // The code being run would lose its procedures under it.
    if (m_entries > 0) raiseScript(com::vbErrInvalidCall, QStringLiteral("Reset"));
    // Release the script's variables first, while procedures exist and the
    // host's objects still answer: a Class_Terminate may call both. A
    // handler may store new values (even define new globals), so repeat
    // until a pass finds nothing left; indexes, since the deque may grow.
    auto release = [this](bool hostObjects) {
        for (int pass = 0; pass < kResetPasses; ++pass) {
            bool released = false;
            for (size_t i = 0; i < m_globals.size(); ++i) {
                Global &g = m_globals[i];
                if ((g.kind == Global::Kind::Object) != hostObjects || g.value.kind() < Variant::Kind::String) continue;
                const Variant old = std::move(g.value);
                g.value = Variant();
                released = true;
            }
            if (!released) return;
        }
    };
    release(false);
    release(true);
    m_byName.clear();
    m_globals.clear();
    m_fixedGlobals.clear();
    m_fixedLocals.clear();
    m_modules.clear();
    m_errObject.reset();
    err.clear();
    bump();
}

} // namespace script::detail
