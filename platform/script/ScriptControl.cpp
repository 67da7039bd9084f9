/*
 * Puts a host-facing control in front of a script engine: nearly every member forwards to the one
 * Engine held by Impl, which also stores the settings and the last error. The same control can be
 * handed to a script as a late-bound object, and then idOfName() and invoke() go through a static
 * dispatch table, with Error added by hand beside it. ErrorInfo objects look at the engine's error
 * record through a weak pointer. Separate functions create engines under a process-wide time limit
 * and register the objects that scripts can create.
 */
#include "ScriptControl.h"

#include "Engine.h"
#include "ScriptErrors.h"
#include "ScriptObjects.h"

#include "com/Dispatchable.h"

namespace script {

using com::Variant;
using detail::Engine;

// Defined out of line so that the class has one home for its virtual table.
UserInterface::~UserInterface() = default;

// Keeps Engine out of the public header. The engine is held by shared_ptr because ErrorInfo needs
// a weak_ptr to it.
class ScriptControl::Impl {
public:
    std::shared_ptr<Engine> engine = std::make_shared<Engine>();
    QString language = QStringLiteral("VBScript");
};

namespace {

// The engine's last error as a late-bound object (Error.Number, .Line ...).
class ErrorInfo final : public com::Dispatchable<ErrorInfo> {
public:
    // A weak pointer, so a script variable that holds the Error object doesn't keep alive the
    // engine that owns the variable.
    explicit ErrorInfo(std::weak_ptr<Engine> e) : m_e(std::move(e)) {}

    static const com::DispatchTable<ErrorInfo> &dispatchTable()
    {
        static const auto t = com::DispatchTable<ErrorInfo>("Error")
            .property("Number", &ErrorInfo::number)
            .property("Source", &ErrorInfo::source)
            .property("Description", &ErrorInfo::description)
            .property("Text", &ErrorInfo::text)
            .property("Line", &ErrorInfo::line)
            .property("Column", &ErrorInfo::column)
            .method("Clear", &ErrorInfo::clear)
            .defaultMember("Number");
        return t;
    }
    int32_t number() const { return err().number; }
    QString source() const { return err().source; }
    QString description() const { return err().description; }
    QString text() const { return err().text; }
    int32_t line() const { return err().line; }
    int32_t column() const { return err().column; }
    // Resets the same record that ScriptControl::error() returns, so the host sees the error
    // cleared too.
    void clear() { err() = ScriptError(); }

private:
    // Looks up the live record on each access instead of keeping a snapshot: an Error object
    // fetched before a failure shows that failure afterwards. Once the engine is gone, every
    // member raises vbErrObjectNotSet.
    ScriptError &err() const
    {
        auto e = m_e.lock();
        if (!e) com::raiseError(com::vbErrObjectNotSet);
        return e->lastError;
    }
    std::weak_ptr<Engine> m_e;
};

// The members the control answers to when it is itself handed to a script.
const com::DispatchTable<ScriptControl> &controlTable()
{
    using SC = ScriptControl;
    static const auto t = com::DispatchTable<SC>("ScriptControl")
        .property("Language", &SC::language, &SC::setLanguage)
        .property("Timeout", &SC::timeout, &SC::setTimeout)
        .property("AllowUI", &SC::allowUI, &SC::setAllowUI)
        .method("AddCode", &SC::addCode)
        // AddObject's optional third argument is accepted and not used.
        .raw("AddObject", uint8_t(com::DispKind::Method), [](SC &c, com::DispKind, std::span<Variant> a) -> Variant {
            // Has to come before a[0] and a[1] are read, since the span is indexed without a check
            // of its own.
            if (a.size() < 2 || a.size() > 3) com::raiseError(com::vbErrWrongArgs);
            c.addObject(a[0].toString(), a[1].toObject());
            return Variant();
        })
        .method("Run", &SC::run)
        .method("Eval", &SC::eval)
        .method("ExecuteStatement", &SC::executeStatement)
        .method("Reset", &SC::reset);
    return t;
}

} // namespace

namespace {
constexpr int kUserScriptTimeout = 30000;
// Always positive: it starts at the default, and the setter replaces 0 or less by that default.
int g_userScriptTimeout = kUserScriptTimeout;
} // namespace

int userScriptTimeout() { return g_userScriptTimeout; }
std::shared_ptr<ScriptControl> newUserScriptEngine()
{
    auto engine = std::make_shared<ScriptControl>();
    engine->setLanguage(QStringLiteral("vbscript"));
    // The limit is copied into the engine here, so a later setUserScriptTimeout() affects only
    // engines created after it.
    engine->setTimeout(g_userScriptTimeout);
    return engine;
}
void setUserScriptTimeout(int milliseconds)
{
    g_userScriptTimeout = milliseconds > 0 ? milliseconds : kUserScriptTimeout;
}

// Registering here makes the scripting objects available before any code can be added to the
// control.
ScriptControl::ScriptControl() : d(std::make_unique<Impl>()) { registerScriptingObjects(); }

ScriptControl::~ScriptControl()
{
    // Objects still referenced by script variables are released now, while
    // their Class_Terminate can still run.
    try {
        // An exception leaving a destructor would end the program through std::terminate, hence
        // the handler that catches everything.
        d->engine->reset();
    } catch (...) {
        // A Class_Terminate that fails as the control ends has nobody to
        // report to: the objects are released all the same.
    }
}

QString ScriptControl::language() const { return d->language; }

void ScriptControl::setLanguage(const QString &language)
{
    // Tested before anything is stored, so a refused name leaves the control unchanged. Any casing
    // is accepted, and "vbscript" reads back as "VBScript".
    if (language.compare(QLatin1String("VBScript"), Qt::CaseInsensitive) != 0)
        com::raiseError(com::vbErrInvalidCall);
    d->language = QStringLiteral("VBScript");
}

void ScriptControl::addCode(const QString &code) { d->engine->addCode(code); }

void ScriptControl::addObject(const QString &name, com::DispatchPtr object)
{
    d->engine->addObject(name, std::move(object));
}

Variant ScriptControl::run(const QString &procedure, std::span<Variant> args)
{
    return d->engine->run(procedure, args);
}

Variant ScriptControl::eval(const QString &expression) { return d->engine->evalText(expression); }

void ScriptControl::executeStatement(const QString &statements) { d->engine->executeText(statements); }

void ScriptControl::reset() { d->engine->reset(); }

int ScriptControl::timeout() const { return d->engine->timeoutMs; }
// Every negative value is stored as kNoTimeout, so -5 reads back as -1; 0 is stored as it is.
void ScriptControl::setTimeout(int milliseconds) { d->engine->timeoutMs = milliseconds < 0 ? kNoTimeout : milliseconds; }

bool ScriptControl::restricted() const { return d->engine->restricted; }
void ScriptControl::setRestricted(bool restricted) { d->engine->restricted = restricted; }

bool ScriptControl::allowUI() const { return d->engine->allowUI; }
void ScriptControl::setAllowUI(bool allow) { d->engine->allowUI = allow; }
void ScriptControl::setUserInterface(std::shared_ptr<UserInterface> ui) { d->engine->ui = std::move(ui); }

// At least 1 is kept, so 0 or a negative depth still leaves room for one call.
void ScriptControl::setMaxCallDepth(int depth) { d->engine->maxDepth = std::max(1, depth); }

// Refers to the engine's live record, which clearError() overwrites; copy it to keep a failure.
const ScriptError &ScriptControl::error() const { return d->engine->lastError; }
void ScriptControl::clearError() { d->engine->lastError = ScriptError(); }

QString ScriptControl::typeName() const { return controlTable().typeName(); }

com::DispId ScriptControl::idOfName(const QString &name) const
{
    // Error isn't in controlTable(), so its id 1000 is fixed by hand. The number must agree here,
    // in invoke() and in members(), and must not be one the table gives out.
    if (name.compare(QLatin1String("Error"), Qt::CaseInsensitive) == 0) return 1000;
    return controlTable().idOfName(name);
}

Variant ScriptControl::invoke(com::DispId id, com::DispKind kind, std::span<Variant> args)
{
    // Each read creates a new ErrorInfo, but all of them look at the same error record.
    if (id == 1000) return Variant(com::DispatchPtr(std::make_shared<ErrorInfo>(d->engine)));
    return controlTable().invoke(*this, id, kind, args);
}

std::vector<com::MemberInfo> ScriptControl::members() const
{
    // Error is appended to the table's own list so that a caller listing the members finds every
    // name idOfName() resolves.
    auto m = controlTable().members();
    com::MemberInfo error;
    error.name = QStringLiteral("Error");
    error.id = 1000;
    error.kinds = uint8_t(com::DispKind::Get);
    error.returnType = com::vbObject;
    m.push_back(std::move(error));
    return m;
}

void registerScriptingObjects()
{
    // The initialiser of a function-local static runs once even when several threads get here
    // together. If a registration throws, the static stays uninitialised and the next call starts
    // again.
    static const bool once = [] {
        com::registerFactory(QStringLiteral("Scripting.Dictionary"), detail::newDictionary);
        com::registerFactory(QStringLiteral("Scripting.FileSystemObject"), detail::newFileSystemObject);
        com::registerFactory(QStringLiteral("VBScript.RegExp"), detail::newRegExp);
        return true;
    }();
    (void)once;
}

} // namespace script
