// Statements: assignment, declarations, the blocks and loops, and the
// error handling of each statement (On Error Resume Next).

#include "Interp.h"

#include "com/Operators.h"

#include <optional>

namespace script::detail {

namespace {

// Upper limit on the elements of one array, over all its dimensions together: 16777216. boundsOf
// checks it before anything is allocated.
constexpr size_t kMaxArrayElements = size_t(1) << 24;

} // namespace

// Turns upper bounds into zero-based dimensions: 2 and 3 give 3 and 4 elements, 12 in total. An
// upper bound of -1 is accepted and gives an empty dimension; anything lower raises a subscript
// error.
std::vector<com::ArrayBound> boundsOf(std::span<const int32_t> uppers)
{
    std::vector<com::ArrayBound> b;
    size_t total = 1;
    for (int32_t u : uppers) {
        if (u < -1) raiseScript(com::vbErrSubscript);
        // Widened to 64 bits before the 1 is added, as the largest int32_t would overflow. The
        // limit check below then keeps the count small enough for the cast back to int32_t.
        const size_t count = size_t(int64_t(u) + 1);
        // Dividing the limit avoids overflowing the product. Uppers 4095 and 4095 pass (4096 >
        // 4096 is false); 4095 and 4096 raise, since 16777216 / 4097 is 4095. The test of count
        // also keeps an empty dimension from dividing by zero.
        if (count && total > kMaxArrayElements / count) raiseScript(com::vbErrOutOfMemory);
        // An empty dimension counts as 1, so that the total does not drop to 0 and let the later
        // dimensions past the limit.
        total *= count ? count : 1;
        b.push_back(com::ArrayBound{0, int32_t(count)});
    }
    return b;
}

// An array with no dimensions: what Dim a() declares and what Erase leaves of a dynamic array.
// ReDim Preserve and For Each test dims() for this state.
com::ArrayPtr emptyDynamicArray() { return com::SafeArray::create(com::vbVariant, {}); }

// Stores v in a name, a member, or an indexed or called target. Members and default properties
// receive v through invokeMember or callScriptMember with the Let or Set kind; plain variables
// take it by move. Any other kind of target raises an illegal assignment.
void Interp::assign(const Expr *target, Variant &&v, bool isSet, Frame &f)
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
        // A global that varRef does not give for writing may still be one of kind Object. Its
        // value is taken here so that a Let can reach the object's default property below; a Set
        // on it is refused further down.
        if (!r && n->nk == NameKind::Global) {
            Global *g = global(n);
            if (g && g->kind == Global::Kind::Object) r = &g->value;
            else raiseScript(errIllegalAssignment, n->name);
        }
        // Let on a variable that holds an object assigns its default property.
        if (!isSet && r->isObject() && r->rawObject()) {
            // No arguments are passed and the call node's cache is not at hand, so a temporary one
            // serves. The call goes through a Variant of its own, as the member's code may assign
            // to the variable meanwhile.
            static const std::vector<Expr *> kNoArgs;
            MemberCache cache;
            Variant obj = *r;
            invokeMember(obj, nullptr, &kNoArgs, f, kind, &v, &cache);
            return;
        }
        // Reached by a Set, or by a Let when the global holds Nothing: the name of an Object
        // global cannot itself be rebound by a script.
        if (n->nk == NameKind::Global && global(n) && global(n)->kind == Global::Kind::Object)
            raiseScript(errIllegalAssignment, n->name);
        store(*r, std::move(v));
        return;
    }
    case EK::Member: {
        const auto *m = static_cast<const MemberExpr *>(target);
        Variant tmpObj;
        const Variant &obj = memberObject(m, f, tmpObj);
        invokeMember(obj, m, nullptr, f, kind, &v);
        return;
    }
    case EK::Call: {
        const auto *c = static_cast<const CallExpr *>(target);
        if (c->target->kind == EK::Member) {
            const auto *m = static_cast<const MemberExpr *>(c->target);
            Variant tmpObj;
            const Variant &obj = memberObject(m, f, tmpObj);
            invokeMember(obj, m, &c->args, f, kind, &v);
            return;
        }
        if (c->target->kind == EK::Name) {
            const auto *n = static_cast<const NameExpr *>(c->target);
            if (n->nk == NameKind::ClassMember) {
                callScriptMember(*f.me, n->index, &c->args, nullptr, f, kind, &v);
                return;
            }
            // For a(i) = v the variable decides the meaning: an array takes the value at the
            // indices, an object gets a call of its default member with the arguments, and any
            // other content is a type mismatch.
            Variant *r = varRef(n, f, false);
            if (!r) raiseScript(errIllegalAssignment, n->name);
            if (r->isArray()) {
                // The indices are evaluated before the array is taken for writing, because their
                // expressions may run script code.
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

Flow Interp::execBody(const Body &body, Frame &f) { return execStatements(body, f); }

// Must be called from inside a catch handler: the bare throw rethrows the exception in flight, and
// with none in flight it would end the process. Returns normally only when the frame has Resume
// Next on and the error could be recorded.
void Interp::failed(const Stmt *s, Frame &f)
{
    try {
        throw;
    } catch (const com::ComError &err) {
        handleError(err, s, f);
    } catch (const Abort &) {
        // An Abort is not a script error: it gets a position but passes on even under Resume Next.
        notePosition(s, f);
        // The bad_alloc handler has to stand before the one for std::exception, its base class, or
        // running out of memory would be reported as an internal error.
        throw;
    } catch (const std::bad_alloc &) {
        handleError(com::ComError(com::vbErrOutOfMemory, runtimeErrorSource(), scriptErrorText(com::vbErrOutOfMemory)),
                    s, f);
    } catch (const std::exception &) {
        // A host member that failed with a C++ exception of its own.
        handleError(com::ComError(kInternalError, runtimeErrorSource(), scriptErrorText(kInternalError)), s, f);
    }
}

// Keeps the first position noted. As an error travels outwards, the innermost failing statement is
// noted first and the enclosing ones leave it alone, until handleError clears the flag.
void Interp::notePosition(const Stmt *s, Frame &f)
{
    if (e.m_errPos.set) return;
    e.m_errPos.set = true;
    e.m_errPos.line = s->line;
    e.m_errPos.col = s->col;
    e.m_errPos.module = f.module;
}

void Interp::handleError(const com::ComError &err, const Stmt *s, Frame &f)
{
    notePosition(s, f);
    // Without Resume Next the error travels on with its position still set. With it, the error
    // goes to the script's Err object and the position is released, so that the next error can
    // note its own.
    if (!f.resumeNext) throw com::ComError(err);
    e.err.set(err);
    e.m_errPos.set = false;
}

// Runs one statement by its kind. The result tells the enclosing blocks how to go on: Normal
// continues, and an Exit value passes outwards until the matching loop or the procedure takes it.
// Errors leave as exceptions.
Flow Interp::execNode(const Stmt *s, Frame &f)
{
    switch (s->kind) {
    case SK::Assign: {
        const auto *a = static_cast<const AssignStmt *>(s);
        Variant v = eval(a->value, f);
        // A Let stores a value, so an object on the right is first reduced by valueOf; Set below
        // keeps the object.
        if (v.isObject()) v = valueOf(v);
        assign(a->target, std::move(v), false, f);
        return Flow::Normal;
    }
    case SK::Set: {
        const auto *a = static_cast<const AssignStmt *>(s);
        Variant v = eval(a->value, f);
        // Nothing passes this test, since it is an object Variant with a null pointer; Empty,
        // numbers and texts do not.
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
            Variant tmpObj;
            const Variant &obj = memberObject(m, f, tmpObj);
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
            // A Dim without parentheses leaves whatever the variable already holds, so running it
            // again in a loop does not reset it.
            if (!r || !item.isArray) continue;
            // The mark is set even when the array already exists, and it is what ReDim and Erase
            // ask for later.
            if (!item.bounds.empty()) markFixed(item.target, r);
            // An array that is already there stays, with its elements, when the Dim is run again.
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
            // All bounds are evaluated before the target is looked up: they may run script code,
            // and the pointer from varRef should not be held across that.
            for (const Expr *b : item.bounds) {
                Variant tmp;
                uppers.push_back(valueOf(evalRef(b, f, tmp)).toLong());
            }
            std::vector<com::ArrayBound> bounds = boundsOf(uppers);
            Variant *r = varRef(static_cast<const NameExpr *>(item.target), f, true);
            if (!r) raiseScript(errIllegalAssignment, static_cast<const NameExpr *>(item.target)->name);
            if (e.isFixedArray(r)) raiseScript(com::vbErrArrayLocked, static_cast<const NameExpr *>(item.target)->name);
            // Preserve needs an array that already has dimensions. On a() with none, ReDim
            // Preserve a(5) takes the other way and creates six new elements.
            if (rd->preserve && r->isArray() && r->array().dims() > 0) r->arrayForWrite().redim(std::move(bounds), true);
            else store(*r, Variant(com::SafeArray::create(com::vbVariant, std::move(bounds))));
        }
        return Flow::Normal;
    }
    case SK::Erase: {
        for (const Expr *t : static_cast<const EraseStmt *>(s)->targets) {
            Variant *r = varRef(static_cast<const NameExpr *>(t), f, false);
            if (!r || !r->isArray()) raiseScript(com::vbErrTypeMismatch);
            // A fixed array is cleared in place and remains the variable's array; a dynamic one is
            // replaced by an array without dimensions, to be sized again by ReDim.
            if (e.isFixedArray(r)) r->arrayForWrite().clear();
            else store(*r, Variant(emptyDynamicArray()));
        }
        return Flow::Normal;
    }
    case SK::Const: {
        for (const auto &[name, value] : static_cast<const ConstStmt *>(s)->items) {
            Variant v = eval(value, f);
            // Outside a procedure a global name becomes a Constant entry, defined now if lookup
            // does not find it. Everywhere else the value is stored in the variable varRef gives.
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
    case SK::If: return execIf(static_cast<const IfStmt *>(s), f);
    case SK::Select: {
        const auto *sel = static_cast<const SelectStmt *>(s);
        // The subject is evaluated once. Case values are evaluated in order and only up to the
        // first match, so effects in later ones do not occur.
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
            // One comparison serves both forms: While (until is false) stops on a false condition,
            // Until (until is true) on a true one. Without a condition the loop ends only by an
            // Exit or an error.
            if (d->atTop && d->cond && condition(d->cond, f) == d->until) break;
            const Flow fl = execBody(d->body, f);
            if (fl == Flow::ExitDo) break;
            // Exit For and leaving the procedure are not this loop's to take, so they are handed
            // outwards.
            if (fl != Flow::Normal) return fl;
            if (!d->atTop && d->cond && condition(d->cond, f) == d->until) break;
            tick();
        }
        return Flow::Normal;
    }
    case SK::With: {
        const auto *w = static_cast<const WithStmt *>(s);
        // The object is evaluated before the entry is linked, so a leading dot in that expression
        // still means the enclosing With. The entry lives on the C++ stack and is valid only
        // during this block.
        WithEntry entry{eval(w->object, f), f.with};
        f.with = &entry;
        ++f.withCount;
        // Unlinks the entry on every way out, exceptions included; otherwise f.with would point at
        // a dead stack object. Declared after entry, it is destroyed before it.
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
        // The setting belongs to the frame, not to the interpreter. Both forms of On Error also
        // clear Err.
        f.resumeNext = static_cast<const OnErrorStmt *>(s)->resumeNext;
        e.err.clear();
        return Flow::Normal;
    }
    return Flow::Normal;
}

// Runs the first branch whose condition holds, else the Else body. The routines that compare
// numbers in place fall back to this, so the conditions are evaluated here from the start.
Flow Interp::execIf(const IfStmt *s, Frame &f)
{
    for (const auto &[cond, body] : s->branches) {
        bool c;
        // The try covers the condition alone: an error from the branch's body must not be taken
        // for a failed condition.
        try {
            c = condition(cond, f);
        } catch (const com::ComError &err) {
            // With Resume Next a failing condition enters the branch,
            // as the original engine does.
            if (!f.resumeNext) throw;
            e.err.set(err);
            c = true;
        }
        if (c) return execStatements(body, f);
    }
    return execStatements(s->elseBody, f);
}

// Finds the variable of a For or For Each counter. It raises when there is none, so callers may
// use the result without a null test.
Variant *Interp::counterRef(const Expr *x, Frame &f)
{
    Variant *r = varRef(static_cast<const NameExpr *>(x), f, true);
    if (!r) raiseScript(errIllegalAssignment, static_cast<const NameExpr *>(x)->name);
    return r;
}

// Start, limit and step are evaluated once, in that order, before the counter is written, so the
// body cannot move the limit. The counter ends one step past it: For i = 1 To 3 leaves 4.
Flow Interp::execFor(const ForStmt *s, Frame &f)
{
    // Reduces a bound or step to a plain value: the text "1" becomes the Double 1, Empty becomes
    // the Integer 0, while Null, arrays and missing values raise.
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
    const bool intStep = isInt(step.kind());
    const int64_t stepI = intStep ? intOf(step) : 0;
    // A local counter is the same cell for the whole loop; any other name
    // is looked up again each time, as the body may redefine it.
    const auto *cn = static_cast<const NameExpr *>(s->counter);
    Variant *const local = cn->nk == NameKind::Local ? f.cells[cn->slot] : nullptr;
    auto counter = [&]() -> Variant * { return local ? local : counterRef(s->counter, f); };
    // The counter after a turn; integer counters widen on overflow, as "+" does.
    auto advance = [&](Variant *ctr) {
        // The sum is made in 64 bits and then given the narrowest kind allowed: Integer 32767 + 1
        // becomes Long 32768, and Long 2147483647 + 1 becomes Double 2147483648. Stepping by a
        // Long makes an Integer counter Long at once.
        if (intStep && isInt(ctr->kind())) {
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
    };
    // Stored before the first test, so the counter holds the start value even when the body never
    // runs.
    store(*counter(), std::move(from));
    if (local && intStep && step.kind() == K::Integer) {
        // The common loop, a local counter stepping by a small integer, while
        // the counter holds an integer: the same turns, tests and widening
        // as below, without asking again what the step and the counter are.
        // A body that changes the counter's kind sends the rest of the loop
        // there, at the same point of the turn.
        const bool up = stepI >= 0;
        for (;;) {
            // True on entry when the start value is no integer, such as 1.5: the general loop then
            // does all the turns. No step has been taken yet, and that loop begins with the same
            // test.
            if (!isInt(local->kind())) break;
            const double x = double(intOf(*local));
            if (up ? x > toD : x < toD) return Flow::Normal;
            const Flow fl = execStatements(s->body, f);
            if (fl == Flow::ExitFor) return Flow::Normal;
            if (fl != Flow::Normal) return fl;
            // Read again after the body, which may have assigned another kind to the counter.
            const K k = local->kind();
            if (!isInt(k)) {
                // The step and tick of this turn are done before leaving, because the general loop
                // starts at the test; without them the body would run twice for one value.
                advance(local);
                break;
            }
            const int64_t r = intOf(*local) + stepI;
            // An integer holds no resource: the new number is written over it.
            if (k == K::Integer && r >= INT16_MIN && r <= INT16_MAX) new (local) Variant(int16_t(r));
            else if (r >= INT32_MIN && r <= INT32_MAX) new (local) Variant(int32_t(r));
            else new (local) Variant(double(r));
            tick();
        }
    }
    for (;;) {
        // Looked up here and again after the body, since a pointer to a counter that is not local
        // may no longer be the right one once the body has run.
        Variant *ctr = counter();
        const double x = isInt(ctr->kind()) ? double(intOf(*ctr)) : valueOf(*ctr).toDouble();
        // A step of 0 counts as upwards: For i = 1 To 3 Step 0 repeats until the body leaves the
        // loop or changes i.
        if (stepD >= 0 ? x > toD : x < toD) break;
        const Flow fl = execStatements(s->body, f);
        if (fl == Flow::ExitFor) break;
        if (fl != Flow::Normal) return fl;
        advance(counter());
    }
    return Flow::Normal;
}

// Gives the element variable each item of an array or of an object's enumerator in turn. The
// collection is evaluated once and held in coll for the whole loop.
Flow Interp::execForEach(const ForEachStmt *s, Frame &f)
{
    Variant coll = eval(s->collection, f);
    // Runs one turn. An empty result means go on with the next item; a Flow ends the loop and is
    // what the statement returns, with Exit For already turned into Normal.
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
                // The cast keeps bytes above 127 positive where char is signed: 200 stays 200 and
                // does not become -56.
                if (auto fl = body(Variant(uint8_t(b)))) return *fl;
            }
            return Flow::Normal;
        }
        // The loop walks its own copy of the elements, so a body that writes to the array, resizes
        // it or erases it does not disturb the turns.
        const std::vector<Variant> values = a.values();
        if (a.dims() == 0) return Flow::Normal;
        for (const Variant &v : values) {
            if (auto fl = body(Variant(v))) return *fl;
        }
        return Flow::Normal;
    }
    if (!coll.isObject()) raiseScript(com::vbErrNotAnObject);
    // Nothing has to be refused before the typeid below, which would throw std::bad_typeid on a
    // null pointer. An instance of a script's class is refused as well, before an enumerator is
    // asked for.
    if (!coll.rawObject()) raiseScript(com::vbErrObjectNotSet);
    if (typeid(*coll.rawObject()) == typeid(ScriptObject)) raiseScript(com::vbErrNotAnObject);
    std::unique_ptr<com::IEnumVariant> en = coll.rawObject()->newEnum();
    for (;;) {
        // A fresh Variant each turn, as the previous one was moved into the element variable.
        Variant item;
        if (!en->next(item)) break;
        if (auto fl = body(std::move(item))) return *fl;
    }
    return Flow::Normal;
}

} // namespace script::detail
