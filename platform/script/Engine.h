#pragma once

// The interpreter behind ScriptControl: global names, frames of running
// procedures, VBScript class instances and the calls between script and host.

#include "Ast.h"
#include "ScriptControl.h"

#include "com/ComError.h"

#include <deque>
#include <span>

#include <time.h>

namespace script::detail {

class Engine;
struct Frame;
struct Builtin;

/// Texts longer than this raise Out of memory (7) instead of exhausting the
/// process: a script doubling a string in a loop must fail, not take the host.
constexpr qsizetype kMaxString = qsizetype(1) << 26;

/// The arguments of a built-in function, evaluated, omitted ones Missing.
struct BuiltinCall {
    Engine &engine;
    Frame &frame;
    std::span<com::Variant> args;
    const Builtin &fn;

    size_t count() const { return args.size(); }
    const com::Variant &arg(size_t i) const;   // Missing past the end
    bool has(size_t i) const { return i < args.size() && !args[i].isMissing(); }
};

struct Builtin {
    const char *name;
    int minArgs;
    int maxArgs;
    com::Variant (*fn)(BuiltinCall &);
    // Creates objects, runs statements, changes the process's settings or
    // asks the user: refused by a restricted engine.
    bool reachesOutside = false;
};

const Builtin *findBuiltin(const QString &lower);
bool findConstant(const QString &lower, com::Variant &out);

struct Global {
    enum class Kind : uint8_t { Variable, Constant, Object, Procedure, Class, Builtin };
    Kind kind = Kind::Variable;
    QString name;
    com::Variant value;
    Proc *proc = nullptr;
    ClassDef *cls = nullptr;
    const Builtin *builtin = nullptr;
};

struct WithEntry {
    com::Variant value;
    WithEntry *prev = nullptr;
};

class ScriptObject;

struct Frame {
    const Proc *proc = nullptr;
    com::Variant **cells = nullptr;
    ScriptObject *me = nullptr;
    const Module *module = nullptr;
    Frame *scope = nullptr;      // code run by Execute sees this frame's locals
    WithEntry *with = nullptr;
    int withCount = 0;
    bool resumeNext = false;
};

/// Thrown when a call passes its time limit; On Error Resume Next cannot catch it.
struct Abort {};

/// An instance of a VBScript Class.
class ScriptObject final : public com::IDispatchable {
public:
    ScriptObject(const std::shared_ptr<Engine> &engine, const ClassDef *cls, std::shared_ptr<Module> module);
    ~ScriptObject() override;

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;
    std::vector<com::MemberInfo> members() const override;

    const ClassDef *cls;
    std::vector<com::Variant> fields;
    std::weak_ptr<Engine> engine;
    const Engine *owner;   // objects of another engine are reached late-bound

private:
    std::shared_ptr<Module> m_module;
};

class Engine : public std::enable_shared_from_this<Engine> {
public:
    Engine();
    ~Engine();

    // Host entry points; each throws com::ComError and records lastError.
    void addCode(const QString &code);
    void addObject(const QString &name, com::DispatchPtr object);
    com::Variant run(const QString &name, std::span<com::Variant> args);
    com::Variant evalText(const QString &text);
    void executeText(const QString &text);
    /// Drops globals and code; runs Class_Terminate of objects released.
    void reset();

    int timeoutMs = ScriptControl::kNoTimeout;
    bool allowUI = true;
    bool restricted = false;
    std::shared_ptr<UserInterface> ui;
    int maxDepth = 0;
    ScriptError lastError;

    // For built-ins.
    com::ErrObject err;
    com::DispatchPtr errObject();
    com::Variant evalInScope(const QString &text, Frame &frame);
    void executeInScope(const QString &text, Frame &frame, bool global);
    com::DispatchPtr getRef(const QString &name);
    /// The registered block that owns `m`; objects and references made from
    /// its code hold it so that their procedures outlive a Reset.
    std::shared_ptr<Module> moduleOf(const Module *m) const;
    com::Variant callProcValues(const Proc &p, std::span<com::Variant> args, ScriptObject *me);
    com::Variant invokeScriptObject(ScriptObject &o, int member, com::DispKind kind, std::span<com::Variant> args);
    void runTerminate(ScriptObject &o);
    /// Drops the fixed-array marks of a class instance's fields.
    void forgetFixedFields(const ScriptObject &o);
    /// Raises Abort once the running call has passed its time limit. Cheap
    /// enough for every statement: it reads the kernel's coarse clock.
    void checkTime()
    {
        if (m_timed && coarseNow() > m_deadline) throw Abort{};
    }
    /// Brackets a message or input box: the time a person takes to answer
    /// is not work of the script and does not count against the timeout.
    class UserWait {
    public:
        explicit UserWait(Engine &e);
        ~UserWait();

    private:
        Engine &m_e;
        int64_t m_start = 0;
    };

private:
    friend class Interp;
    template <class F> auto boundary(F &&f) -> decltype(f());
    void registerModule(const std::shared_ptr<Module> &m);
    Global *lookup(const QString &lower);
    Global &define(const QString &name);
    void bump() { ++m_version; }
    com::Variant runTop(const std::shared_ptr<Module> &m, Frame *scope);

    bool isFixedArray(const com::Variant *v) const;

    std::deque<Global> m_globals;
    QHash<QString, Global *> m_byName;
    uint64_t m_version = 1;
    std::vector<std::shared_ptr<Module>> m_modules;
    com::DispatchPtr m_errObject;
    // Variables declared with bounds ("Dim a(5)"), by address, so that a
    // by-reference parameter bound to one is fixed too: ReDim refuses them
    // and Erase clears their elements instead of freeing them. Each mark
    // lasts as long as its variable: locals go with their frame (innermost
    // last), globals with Reset, fields with their object.
    std::vector<const com::Variant *> m_fixedLocals;
    std::vector<const com::Variant *> m_fixedGlobals;
    std::vector<const com::Variant *> m_fixedFields;

    // Nanoseconds of the monotonic clock. The coarse reading lags the
    // precise one by at most a clock tick, so a deadline set from the
    // precise clock is never seen passed early.
    static int64_t coarseNow()
    {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    static int64_t preciseNow()
    {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
    }

    int m_depth = 0;
    int m_entries = 0;
    uintptr_t m_stackLow = 0;   // of the thread running the engine, set by each Interp
    bool m_timed = false;
    int64_t m_deadline = 0;
    struct ErrPos {
        bool set = false;
        int line = 0;
        int col = 0;
        const Module *module = nullptr;
    } m_errPos;
};

} // namespace script::detail
