// Calls: late-bound members of host objects, members of script class
// instances, script procedures with arguments by reference, built-in
// functions, indexes into arrays and default members.

#include "Interp.h"

#include "ScriptObjects.h"

namespace script::detail {

namespace {

/// Small inline storage for arguments and frame cells.
template <class T, size_t N>
class SmallVec {
public:
    // Elements start uninitialised when T is a plain pointer, inline or on the heap, so a user
    // must assign each slot before reading it. The size is fixed here: up to N elements live
    // inline, and a larger n moves all of them to one heap block.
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
    // The capacity is final: emplace does not check it and the buffer never grows, so a caller
    // must ask for the largest count it will build. In return an element never moves, which lets
    // frame cells keep pointers to earlier elements while later ones are added.
    explicit VariantBuf(size_t capacity)
    {
        if (capacity > N) m_heap = static_cast<Variant *>(::operator new(sizeof(Variant) * capacity));
    }
    ~VariantBuf()
    {
        Variant *d = data();
        // Only the m_size elements actually built are destroyed, last first. The heap block is raw
        // memory from ::operator new, so the destructors must run by hand before it is released.
        for (size_t i = m_size; i-- > 0;) d[i].~Variant();
        if (m_heap) ::operator delete(m_heap);
    }
    VariantBuf(const VariantBuf &) = delete;
    VariantBuf &operator=(const VariantBuf &) = delete;

    template <class... A>
    Variant &emplace(A &&...a)
    {
        // The count rises only after the constructor has returned. If it throws, the destructor
        // does not touch the half-built element.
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

// Whether a by-reference argument came back unchanged from a host member,
// so that writing it back can be skipped.
inline bool unchanged(const Variant &a, const Variant &b)
{
    // A change of kind counts as a change even when the number is equal: an Integer 5 that comes
    // back as a Long 5 is written back.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case K::Empty: case K::Null: case K::Missing: return true;
    case K::Integer: return a.rawInteger() == b.rawInteger();
    case K::Long: return a.rawLong() == b.rawLong();
    case K::Boolean: return a.rawBool() == b.rawBool();
    case K::Byte: return a.rawByte() == b.rawByte();
    case K::Double: case K::Date: return a.rawDouble() == b.rawDouble();
    // Texts are compared by buffer and length, not by characters, which keeps the test cheap for
    // long strings. An equal text in another buffer counts as changed, which costs one needless
    // store but loses nothing.
    case K::String: return a.rawString().constData() == b.rawString().constData() && a.rawString().size() == b.rawString().size();
    case K::Object: return a.rawObject() == b.rawObject();
    case K::Array: return a.rawArray() == b.rawArray();
    // Kinds without a case are reported as changed, so the doubtful case ends in a write-back
    // rather than a lost result.
    default: return false;
    }
}

} // namespace

const Variant &Interp::memberObject(const MemberExpr *m, Frame &f, Variant &tmp)
{
    if (!m->object) {
        WithEntry *w = f.with;
        // A member with a leading dot belongs to the With block that encloses it in the source,
        // which need not be the innermost one active. With withCount 3 and withDepth 1, i starts
        // at 2 and the walk takes one step outwards; with withDepth 2 it takes none.
        for (int i = f.withCount - 1; i > m->withDepth && w; --i) w = w->prev;
        if (!w) raiseScript(505);
        return w->value;
    }
    // The result may refer to `tmp` or to a variable, so the caller must keep `tmp` alive for as
    // long as it uses the reference.
    return evalRef(m->object, f, tmp);
}

QString Interp::memberLabel(const MemberExpr *m) const
{
    // Only a plain name is put before the member: x.Foo gives "x.Foo", while a longer chain such
    // as a.b.Foo gives just "Foo".
    if (m && m->object && m->object->kind == EK::Name)
        return static_cast<const NameExpr *>(m->object)->name + QLatin1Char('.') + m->name;
    return m ? m->name : QString();
}

com::DispId Interp::hostId(const com::DispatchPtr &obj, const QString &name, MemberCache &cache)
{
    // The address alone does not prove it is the same object, since a new one can be placed where
    // an old one died. Comparing owners in both directions shows that the two share one control
    // block. A failed lookup is not stored, so an unknown name is asked for again on the next
    // call.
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
Variant Interp::invokeMember(const Variant &objv, const MemberExpr *m, const std::vector<Expr *> *args, Frame &f,
                             DispKind kind, const Variant *value, MemberCache *callCache)
{
    if (!objv.isObject()) raiseScript(com::vbErrObjectRequired, memberLabel(m));
    // Held for the whole call: evaluating the arguments, or the member
    // itself, may release the variable `objv` lives in.
    const com::DispatchPtr obj = objv.rawObject();
    // A variable holding Nothing is no object to VBScript.
    if (!obj) raiseScript(com::vbErrObjectRequired, memberLabel(m));
    if (ScriptObject *so = asScriptObject(obj, e)) {
        int idx;
        if (!m) {
            idx = so->cls->defaultMember;
            if (idx < 0) raiseScript(com::vbErrNoSuchMember);
        } else {
            MemberCache &c = m->cache;
            // A hit skips the visibility check below, so the cache may hold only an index that has
            // already passed it for a caller outside the class.
            if (c.cls == so->cls) idx = c.classMember;
            else {
                auto it = so->cls->memberIndex.constFind(m->lower);
                // Code running on an instance of the same class counts as inside, whichever
                // instance that is, and may reach private members of `so`.
                const bool inside = f.me && f.me->cls == so->cls;
                if (it == so->cls->memberIndex.constEnd() || (!so->cls->members[size_t(*it)].isPublic && !inside))
                    raiseScript(com::vbErrNoSuchMember, memberLabel(m));
                idx = *it;
                // A lookup from inside may have found a private member. Storing it would let a
                // later call from outside through the unchecked hit above, so only outside lookups
                // are kept.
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
    // The assigned value, if there is one, takes one more place after the arguments. `refs` covers
    // the n arguments only, so that value is not written back.
    VariantBuf<6> buf(n + (value ? 1 : 0));
    SmallVec<Variant *, 6> refs(n);
    for (size_t i = 0; i < n; ++i) {
        const Expr *a = (*args)[i];
        refs[i] = nullptr;
        // An omitted argument still takes its place as Missing, so those after it keep their
        // positions: in obj.m(1, , 3) the 3 stays at index 2.
        if (!a) { buf.emplace(Variant::missing()); continue; }
        if (a->kind == EK::Name) {
            // A name that denotes a variable is passed as a copy, with its address kept in `refs`
            // for the write-back. Any other name, like any other expression, is evaluated and has
            // no variable to go back to.
            if (Variant *r = varRef(static_cast<const NameExpr *>(a), f, true)) {
                refs[i] = r;
                buf.emplace(*r);
                continue;
            }
        }
        buf.emplace(eval(a, f));
    }
    if (value) buf.emplace(*value);
    if (!m && n == 1) {
        // obj(index): a collection's item through its lean road.
        Variant r;
        // For obj(3) = 7, buf[0] is the 3 and buf[1] the 7. When invokeItem returns false the same
        // buffers go on to callHost, so the arguments are not evaluated twice.
        if (obj->invokeItem(kind, buf[0], value ? &buf[1] : nullptr, r)) {
            if (value) r = Variant();   // the replaced item goes before the time is checked, as inside invoke
            e.checkTime();
            if (refs[0] && !unchanged(*refs[0], buf[0])) store(*refs[0], std::move(buf[0]));
            return r;
        }
    }
    return callHost(*obj, id, kind, buf.span(), n, refs.data());
}

Variant Interp::callHost(com::IDispatchable &obj, com::DispId id, DispKind kind, std::span<Variant> args, size_t n,
                         Variant *const *refs)
{
    Variant r;
    try {
        r = obj.invoke(id, kind, args);
    } catch (const com::ComError &err) {
        // obj.Items(0) where Items takes no arguments: the arguments go to
        // what the member returns, as late binding has always done.
        if (err.number() != com::vbErrWrongArgs || n == 0 || args.size() != n || kind == DispKind::Let
            || kind == DispKind::Set) throw;
        Variant whole = obj.invoke(id, kind, {});
        e.checkTime();
        // The arguments go to the intermediate result, and the by-reference write-back below is
        // not done on this path.
        return applyArgs(whole, args.first(n), kind);
    }
    e.checkTime();
    for (size_t i = 0; i < n; ++i) {
        // Write-back comes after the call has succeeded and the time has been checked; an error
        // from either leaves the caller's variables as they were.
        if (refs[i] && !unchanged(*refs[i], args[i])) store(*refs[i], std::move(args[i]));
    }
    return r;
}

bool Interp::callHostLean(const Variant &objv, const CallExpr *c, Frame &f, DispKind kind, Variant &out)
{
    // Each return of false happens before the member is called, so the caller can fall back to the
    // general rules without running it twice. The call site must have passed memberCallShapeOf: a
    // member target, no more than kLeanArgs arguments, and each of them a local or a literal.
    if (!objv.isObject() || !objv.rawObject()) return false;
    // Held for the whole call: the member may release the variable `objv` lives in.
    const com::DispatchPtr obj = objv.rawObject();
    if (asScriptObject(obj, e)) return false;
    const auto *m = static_cast<const MemberExpr *>(c->target);
    const com::DispId id = hostId(obj, m->name, m->cache);
    if (id == com::kDispIdUnknown) return false;
    const size_t n = c->args.size();
    // The class's straight road for this site, if it has one, serves the
    // calls after this one.
    const std::type_info &cls = typeid(*obj);
    // The road is chosen once per class at this call site and chosen again when an object of
    // another class turns up. An empty answer is remembered too, so a class without a road is not
    // asked at every call.
    if (c->directClass != &cls) {
        c->directClass = &cls;
        c->direct = directMember(*obj, id, kind, n);
    }
    Variant args[kLeanArgs];
    Variant *refs[kLeanArgs] = {};
    for (size_t i = 0; i < n; ++i) {
        const Expr *a = c->args[i];
        if (a->kind == EK::Literal) {
            args[i] = static_cast<const LiteralExpr *>(a)->value;
        } else {
            // A local keeps its cell in `refs` and so gets its value back after the call. A
            // literal leaves the entry null, which keeps callHost from writing into the syntax
            // tree.
            refs[i] = f.cells[static_cast<const NameExpr *>(a)->slot];
            args[i] = *refs[i];
        }
    }
    out = callHost(*obj, id, kind, std::span<Variant>(args, n), n, refs);
    return true;
}

// Evaluated arguments applied to a value: an array's element or an
// object's default member.
Variant Interp::applyArgs(const Variant &v, std::span<Variant> args, DispKind kind)
{
    if (v.isArray()) {
        std::vector<int32_t> idx;
        for (const Variant &a : args) idx.push_back(valueOf(a).toLong());
        return v.array().get(idx);
    }
    // Nothing has no default member to call, so it falls through to the same error as a plain
    // number or text.
    if (v.isObject() && v.rawObject()) {
        Variant r = v.rawObject()->invoke(com::kDispIdDefault, kind, args);
        e.checkTime();
        return r;
    }
    raiseScript(com::vbErrWrongArgs);
}

Variant Interp::newObject(const NewExpr *n)
{
    if (e.restricted) raiseScript(com::vbErrPermissionDenied, n->className);
    Global *g = e.lookup(n->lower);
    // The script's own class wins: the built-in regexp is used only when the lookup finds no class
    // of that name. The comparison uses the lowered name, so the spelling in the source does not
    // matter.
    if ((!g || g->kind != Global::Kind::Class) && n->lower == QLatin1String("regexp")) return Variant(newRegExp());
    if (!g || g->kind != Global::Kind::Class) raiseScript(errClassNotDefined, n->className);
    const ClassDef *cls = g->cls;
    auto obj = std::make_shared<ScriptObject>(e.shared_from_this(), cls, e.moduleOf(cls->module));
    for (size_t i = 0; i < cls->fields.size(); ++i) {
        const FieldDef &fd = cls->fields[i];
        if (!fd.isArray) continue;
        if (fd.bounds.empty()) {
            // A field declared without bounds starts as an empty dynamic array. One with bounds
            // gets its elements at once and is also entered in m_fixedFields, by the address of
            // the field inside the object.
            obj->fields[i] = emptyDynamicArray();
        } else {
            obj->fields[i] = com::SafeArray::create(com::vbVariant, boundsOf(fd.bounds));
            e.m_fixedFields.push_back(&obj->fields[i]);
        }
    }
    // The initializer runs after the array fields are set up, because it may already use them. An
    // error in it leaves through here, and New then yields no object.
    if (cls->initialize) runProc(*cls->initialize, nullptr, 0, obj.get());
    return Variant(com::DispatchPtr(obj));
}

Variant Interp::evalCall(const CallExpr *c, Frame &f, DispKind kind)
{
    const Expr *t = c->target;
    if (t->kind == EK::Name) {
        const auto *n = static_cast<const NameExpr *>(t);
        // Kinds bound when the code was compiled are settled first, then a caller's local seen
        // through f.scope, then globals. Changing this order would change which variable a
        // shadowed name refers to.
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
        // Without Option Explicit an unknown name inside a procedure is a local with a slot of its
        // own, so it is treated like any other variable.
        if (f.proc && n->slot >= 0) return indexOrDefault(*f.cells[n->slot], c, f, kind, n->name);
        raiseScript(com::vbErrTypeMismatch, n->name);
    }
    if (t->kind == EK::Member) {
        const auto *m = static_cast<const MemberExpr *>(t);
        // The object reference may point into tmpObj, for example when the object is itself the
        // result of a call, so it has to outlive invokeMember.
        Variant tmpObj;
        const Variant &obj = memberObject(m, f, tmpObj);
        return invokeMember(obj, m, &c->args, f, kind, nullptr);
    }
    Variant v = eval(t, f);
    return indexOrDefault(v, c, f, kind, QString());
}

std::vector<int32_t> Interp::indices(const std::vector<Expr *> &args, Frame &f)
{
    std::vector<int32_t> idx;
    idx.reserve(args.size());
    for (const Expr *a : args) {
        // An index cannot be left out, unlike a call argument: a(1, , 2) raises the subscript
        // error.
        if (!a) raiseScript(com::vbErrSubscript);
        Variant tmp;
        idx.push_back(valueOf(evalRef(a, f, tmp)).toLong());
    }
    return idx;
}

Variant Interp::indexOrDefault(const Variant &v, const CallExpr *c, Frame &f, DispKind kind, const QString &name)
{
    if (v.isArray()) {
        if (c->args.empty()) return v;
        // The usual single index is converted and read directly, which spares the vector that the
        // general case allocates.
        if (c->args.size() == 1 && c->args[0]) {
            Variant tmp;
            const int32_t i = valueOf(evalRef(c->args[0], f, tmp)).toLong();
            return v.array().get(i);
        }
        const std::vector<int32_t> idx = indices(c->args, f);
        return v.array().get(idx);
    }
    if (v.isObject()) {
        // Nothing followed by empty parentheses is returned as it is. With arguments it goes on to
        // invokeMember, which raises the object required error.
        if (c->args.empty() && !v.rawObject()) return v;
        return invokeMember(v, nullptr, &c->args, f, kind, nullptr, &c->cache);
    }
    if (c->args.empty()) return v;
    raiseScript(com::vbErrTypeMismatch, name);
}

Variant Interp::callBuiltin(const Builtin &b, const std::vector<Expr *> *args, Frame &f)
{
    const size_t n = args ? args->size() : 0;
    // The restriction is checked before the arguments are evaluated, so a refused call does not
    // run their side effects either.
    if (b.reachesOutside && e.restricted) raiseScript(com::vbErrPermissionDenied, QString::fromLatin1(b.name));
    // A negative maxArgs means no upper limit: with minArgs 1 and maxArgs -1, five arguments pass
    // and none fails.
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

// Calls a script procedure with argument expressions evaluated in
// `caller`: variables go by reference to ByRef parameters, array
// elements are copied in and written back after the call.
Variant Interp::callProc(const Proc &p, const std::vector<Expr *> *args, Frame &caller, ScriptObject *me,
                         const Variant *value)
{
    // The assigned value counts as the last parameter. For obj.P(1) = 5 the procedure must take
    // two parameters: nexpr is 1, nargs is 2, and the 5 goes to cells[1].
    const size_t nargs = (args ? args->size() : 0) + (value ? 1 : 0);
    if (nargs != p.params.size()) raiseScript(com::vbErrWrongArgs, p.name);
    const size_t nslots = size_t(p.slotCount);
    VariantBuf<6> storage(nslots);
    SmallVec<Variant *, 6> cells(nslots);
    std::vector<Writeback> writebacks;
    const size_t nexpr = args ? args->size() : 0;
    for (size_t i = 0; i < nexpr; ++i) {
        const Expr *a = (*args)[i];
        if (!a) raiseScript(com::vbErrWrongArgs, p.name);
        if (!p.params[i].byVal) {
            if (a->kind == EK::Name) {
                if (Variant *r = varRef(static_cast<const NameExpr *>(a), caller, true)) {
                    // The variable itself becomes the cell, so the procedure works on it directly.
                    // The Empty built here only keeps positions in `storage` in step with the slot
                    // numbers.
                    storage.emplace();
                    cells[i] = r;
                    continue;
                }
            } else if (a->kind == EK::Call) {
                const auto *c = static_cast<const CallExpr *>(a);
                if (c->target->kind == EK::Name && !c->args.empty()) {
                    Variant *arr = varRef(static_cast<const NameExpr *>(c->target), caller, false);
                    if (arr && arr->isArray()) {
                        // The indexes are evaluated once, before the call, and kept. For Foo a(i)
                        // the result returns to the element that was read, even if Foo changes i,
                        // and side effects in the index are not repeated.
                        Writeback w{arr, indices(c->args, caller), i};
                        cells[i] = &storage.emplace(arr->array().get(w.idx));
                        writebacks.push_back(std::move(w));
                        continue;
                    }
                }
            }
        }
        // Everything else gets its own copy: ByVal parameters, literals and expressions. A name in
        // parentheses is such an expression, so Foo (x) leaves x alone even when the parameter is
        // ByRef.
        cells[i] = &storage.emplace(eval(a, caller));
    }
    if (value) cells[nexpr] = &storage.emplace(*value);
    // Slots after the parameters are the procedure's other variables and start as default
    // Variants.
    for (size_t i = nargs; i < nslots; ++i) cells[i] = &storage.emplace();
    Variant r = runFrame(p, cells.data(), me);
    // Elements go back in argument order, and only if the procedure ended without an error. With
    // Foo a(1), a(1), where the first parameter is set to 5 and the second to 7, each had its own
    // copy and a(1) ends as 7.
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

void Interp::callInto(Variant &out, const Proc &p, const CallExpr *c, Frame &caller)
{
    constexpr size_t kSlots = 8;
    const std::vector<Expr *> &args = c->args;
    const size_t n = args.size();
    const size_t nslots = size_t(p.slotCount);
    // Whether this call suits the short way is worked out once per procedure and engine version; a
    // new m_version forces the test again. Only a positive answer is stored, so a general call
    // repeats the test each time.
    if (c->leanProc != &p || c->leanVersion != e.m_version) {
        bool general = n != p.params.size() || nslots > kSlots;
        for (size_t i = 0; i < n && !general; ++i) {
            // An omitted argument fails there; an array element by reference
            // needs writing back after the call.
            general = !args[i] || (!p.params[i].byVal && args[i]->kind == EK::Call);
        }
        if (general) {
            out = callProc(p, &args, caller, nullptr, nullptr);
            return;
        }
        c->leanProc = &p;
        c->leanVersion = e.m_version;
    }
    // The union gives room for the slots without constructing them. Its empty destructor leaves
    // the cleanup to `release`, which knows how many were really built.
    union Slots {
        Slots() {}
        ~Slots() {}
        Variant v[kSlots];
    } storage;
    Variant *cells[kSlots];
    struct Release {
        Variant *v;
        size_t built = 0;
        ~Release()
        {
            for (size_t i = built; i-- > 0;) v[i].~Variant();
        }
    } release{storage.v};
    for (size_t i = 0; i < n; ++i) {
        const Expr *a = args[i];
        if (!p.params[i].byVal && a->kind == EK::Name) {
            if (Variant *r = varRef(static_cast<const NameExpr *>(a), caller, true)) {
                cells[i] = r;
                // The cell is the caller's variable, but a Variant is still built in this slot.
                // `built` must equal i at the end of each round, because the cleanup destroys
                // slots 0 to built - 1 and the loop for the locals builds at v[i].
                new (&storage.v[release.built++]) Variant();
                continue;
            }
        }
        if (a->num) {
            // An expression without effects: its number needs no temporary.
            const Num x = a->num(a, caller);
            // Empty means the number routine could not give a number. The expression is then
            // evaluated again below, which is harmless only because it has no effects.
            if (x.kind != K::Empty) {
                cells[i] = new (&storage.v[release.built++]) Variant();
                storeNum(*cells[i], x);
                continue;
            }
        }
        Variant tmp;
        const Variant &r = a->ref(*this, a, caller, tmp);
        // A result that lies in `tmp` is moved. One that refers to a variable or a literal must be
        // copied, or a ByVal parameter would empty the caller's variable.
        cells[i] = &r == &tmp ? new (&storage.v[release.built]) Variant(std::move(tmp)) : new (&storage.v[release.built]) Variant(r);
        ++release.built;
    }
    // The procedure's other locals start Empty; nothing here can fail.
    for (size_t i = n; i < nslots; ++i) {
        cells[i] = new (&storage.v[i]) Variant();
    }
    release.built = nslots;
    runFrameInto(out, p, cells, nullptr);
}

Variant Interp::runProc(const Proc &p, Variant *values, size_t n, ScriptObject *me)
{
    const size_t nslots = size_t(p.slotCount);
    SmallVec<Variant, 8> storage(nslots);
    SmallVec<Variant *, 8> cells(nslots);
    for (size_t i = 0; i < nslots; ++i) cells[i] = &storage[i];
    // The first n slots use the caller's values in place, so what the procedure assigns to its
    // parameters shows up in `values`. The count is not checked here: callers do that, and
    // parameters without a value keep the default Variant.
    for (size_t i = 0; i < n && i < nslots; ++i) cells[i] = &values[i];
    return runFrame(p, cells.data(), me);
}

// Member `idx` of a class instance: a field, a method or a property.
Variant Interp::callScriptMember(ScriptObject &o, int idx, const std::vector<Expr *> *args,
                                 std::span<Variant> *hostArgs, Frame &f, DispKind kind, const Variant *value)
{
    const ClassMember &m = o.cls->members[size_t(idx)];
    const bool assigning = kind == DispKind::Let || kind == DispKind::Set;
    if (m.field >= 0) {
        Variant &field = o.fields[size_t(m.field)];
        // Host arguments come with the assigned value at the end. For Let with {2, 9}, n is 1, the
        // index is 2 and hostArgs->back() gives the 9.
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
                // This temporary node only carries the argument list to indexOrDefault, so
                // whatever its cache learns is lost after the call.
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
    // Let and Set stand in for each other when a class defines just one of them, and a read
    // prefers the Get over a method.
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
    // A member without parameters is run first and the arguments are applied to its result:
    // obj.List(2) reads element 2 of the array that List returns.
    if (!assigning && p->params.empty() && args && !args->empty()) {
        Variant whole = runProc(*p, nullptr, 0, &o);
        CallExpr rest;
        rest.args = *args;
        return indexOrDefault(whole, &rest, f, kind, m.name);
    }
    return callProc(*p, args, f, &o, assigning ? value : nullptr);
}

// A name alone as a statement: a procedure call without arguments, or
// the default method of an object variable.
void Interp::callName(const NameExpr *n, Frame &f)
{
    static const std::vector<Expr *> kNoArgs;
    auto defaultCall = [&](const Variant &v) {
        // A variable holding a plain value or Nothing is accepted as a statement and does nothing;
        // only a real object has its default member called.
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
        // Variables, constants and host objects all end here, and their value decides whether
        // there is anything to call.
        default: defaultCall(g->value); return;
        }
    }
    if (explicitOn(f)) undefined(n);
    raiseScript(com::vbErrTypeMismatch, n->name);
}

} // namespace script::detail
