#pragma once

// A VBScript engine for users' scripts: code added in blocks, host objects
// reached late-bound by name, procedures called from the host with arguments
// by reference, and the error of the last failure with its line inside the
// block that defined the failing statement.

#include "com/Dispatch.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace script {

/// The last failure of an engine, as the host reads it.
struct ScriptError {
    int32_t number = 0;       ///< VBScript's number (13, 1002 ...) or the host's
    QString source;           ///< "Errore di run-time di Microsoft VBScript", a host's source ...
    QString description;
    QString text;             ///< the source line of a compilation error
    int line = 0;             ///< inside the AddCode block (or Eval/ExecuteStatement text); 0 when none
    int column = 0;           ///< 0-based position on that line
    bool isSet() const { return number != 0; }
};

/// Message and input boxes of MsgBox and InputBox, answered by the host.
class UserInterface {
public:
    virtual ~UserInterface();
    /// The button pressed (vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 ...).
    virtual int msgBox(const QString &prompt, int buttons, const QString &title) = 0;
    /// The text typed, or nothing when the box was cancelled.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText) = 0;
};

/// One VBScript engine. Several may live at once and run inside one another
/// on one thread. Every failing member throws com::ComError and keeps the
/// failure in error().
class ScriptControl final : public com::IDispatchable {
public:
    static constexpr int kNoTimeout = -1;

    ScriptControl();
    ~ScriptControl() override;
    ScriptControl(const ScriptControl &) = delete;
    ScriptControl &operator=(const ScriptControl &) = delete;

    /// "VBScript"; setting any other language raises 5.
    QString language() const;
    void setLanguage(const QString &language);

    /// Compiles a block (a syntax error adds nothing of it), registers its
    /// procedures and classes, then runs its top-level statements.
    void addCode(const QString &code);
    /// A named object of the host; names resolve when a statement runs, so
    /// code added before the object finds it. A name already added raises 457.
    void addObject(const QString &name, com::DispatchPtr object);
    /// Calls a procedure by name; arguments are passed by reference and the
    /// span holds what the procedure left in them. An unknown name raises 438
    /// with line 0; a wrong number of arguments 450.
    com::Variant run(const QString &procedure, std::span<com::Variant> args = {});
    /// The value of an expression at global scope.
    com::Variant eval(const QString &expression);
    /// Runs statements at global scope.
    void executeStatement(const QString &statements);
    /// Drops every procedure, variable and object; the settings stay.
    void reset();

    /// Milliseconds a call may run, checked at every statement and turn of a
    /// loop and whenever a host member or built-in function returns: time
    /// inside them counts, except the wait for the answer of a message or
    /// input box. kNoTimeout by default. A call that passes it fails with
    /// number -2147467260 (E_ABORT), which On Error Resume Next cannot catch.
    int timeout() const;
    void setTimeout(int milliseconds);

    /// A restricted engine evaluates without reaching outside the script:
    /// CreateObject, GetObject, New, Execute, ExecuteGlobal, SetLocale,
    /// MsgBox and InputBox raise 70 (Permission denied). Objects the host
    /// adds stay reachable. Off by default.
    bool restricted() const;
    void setRestricted(bool restricted);

    /// Whether MsgBox and InputBox may show; when forbidden (or no user
    /// interface is installed) they raise 70.
    bool allowUI() const;
    void setAllowUI(bool allow);
    void setUserInterface(std::shared_ptr<UserInterface> ui);

    /// Procedure calls deeper than this (1000 by default) raise 28 (Out of
    /// stack space); so do calls that would leave the thread's stack nearly full.
    void setMaxCallDepth(int depth);

    const ScriptError &error() const;
    void clearError();

    // The engine as a late-bound object (Language, Timeout, AllowUI, AddCode,
    // AddObject, Run, Eval, ExecuteStatement, Reset, Error).
    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;
    std::vector<com::MemberInfo> members() const override;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

/// The time limit, in milliseconds, of every script a user writes into the
/// program (report profiles, labels, scheduled events, the barcode filter):
/// 30000 unless shortened. A host sets it before adding the script's code,
/// so that the top-level statements run under it too.
int userScriptTimeout();
/// Shortens the limit for this process (tests cannot wait the whole of
/// it); 0 or less gives the 30000 back.
void setUserScriptTimeout(int milliseconds);
/// A VBScript engine for a user's script, under that limit, without code yet:
/// the caller holds it before adding the code, so that a failure's line can
/// be read from it.
std::shared_ptr<ScriptControl> newUserScriptEngine();

/// Registers "Scripting.Dictionary", "Scripting.FileSystemObject" and
/// "VBScript.RegExp" with com::CreateObject. Engines call it themselves;
/// idempotent.
void registerScriptingObjects();

} // namespace script
