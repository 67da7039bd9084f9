// The engine's entry points for the host (the boundary that turns every
// failure into the error the host reads), its global names, Reset, and the
// instances of script classes.

#include "Engine.h"

#include "Interp.h"
#include "ScriptErrors.h"

#include "com/Dispatchable.h"

#include <algorithm>

namespace script::detail {

namespace {

// Calls deeper than this raise Out of stack space; each level of script
// recursion costs a few kilobytes of the thread's stack.
constexpr int kDefaultMaxDepth = 1000;
// Rounds of releasing globals at Reset; a Class_Terminate that stores a new
// object each time it runs must not keep Reset going for ever.
constexpr int kResetPasses = 8;

} // namespace

const Variant &BuiltinCall::arg(size_t i) const
{
    static const Variant missing = Variant::missing();
    return i < args.size() ? args[i] : missing;
}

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
        // Every value of the language is a Variant; a Sub has no result, and
        // a parameter is the caller's variable unless it is ByVal.
        if (p && p->kind == ProcKind::Sub) info.returnType = com::kVarTypeVoid;
        if (p) {
            for (const Param &param : p->params)
                info.params.push_back(com::ParamInfo{param.name, com::vbVariant, false, !param.byVal});
        }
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
