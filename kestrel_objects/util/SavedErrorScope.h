#pragma once

// The library's saved-error convention in one scoped object: where the
// library must finish several steps whatever fails (tell every listener of
// an event, clean up before a failure goes on), it keeps the first failure,
// runs the remaining steps and raises that failure at the end.
//
//     kestrel::SavedErrorScope scope;
//     for (const auto &l : listeners) scope.run([&] { l->OnDisconnect(); });
//     scope.raiseIfFailed();          // the first failure, once every listener ran
//
// A scope sets the thread's saved error aside when it opens and puts it back
// when it closes, so nothing that runs inside it (the handlers of events it
// raises included) can clear or replace an error saved further out. Inside,
// the scope's error is the thread's saved error: a listener that reports a
// failure with modGlobal::SaveError instead of throwing is seen too. A failure
// kept and not raised is dropped when the scope closes; a scope opened only
// to run steps whose failures do not matter needs nothing more.
//
// Where an error saved before the scope belongs to an earlier operation, so
// that nothing after the scope may take it for this one's, the scope drops it
// instead of putting it back (Earlier::Dropped; raiseFailureOf and
// runIgnoringFailure below open such scopes).

#include "com/CaughtError.h"
#include "com/ComError.h"

#include <exception>
#include <optional>
#include <utility>

namespace kestrel {

struct LibraryState;

class SavedErrorScope final {
public:
    /// What closing the scope does with the error saved (and the one
    /// pending) when it opened: puts them back, or drops them.
    enum class Earlier { Kept, Dropped };

    explicit SavedErrorScope(Earlier earlier = Earlier::Kept);
    ~SavedErrorScope();
    SavedErrorScope(const SavedErrorScope &) = delete;
    SavedErrorScope &operator=(const SavedErrorScope &) = delete;

    /// Runs one step; a com::ComError it throws is kept (see keep). True when
    /// the step ran without failing.
    template <class Step>
    bool run(Step &&step)
    {
        try {
            std::forward<Step>(step)();
            return true;
        } catch (const com::ComError &e) {
            keep(e);
            return false;
        }
    }
    /// Keeps `e` unless a failure is kept already: the first one is what the
    /// caller hears of, so a cancellation that follows never replaces it.
    void keep(const com::ComError &e);
    bool failed() const;
    /// The failure kept; null when there is none.
    const com::ComError *error() const;
    /// Raises the failure kept, if any; the scope holds none afterwards.
    void raiseIfFailed();
    /// Drops the failure kept, as a step tried again replaces it.
    void forget();

private:
    // The thread's state and pending error, looked up once.
    LibraryState &m_state;
    com::ErrObject &m_pending;
    std::optional<com::ComError> m_outerSaved;
    /// Made only when an error was pending as the scope opened (never a
    /// blank one): scopes open around every move and every value written.
    std::optional<com::ErrObject> m_outerPending;
    Earlier m_earlier;
};

/// Runs one step of the data layer whose handlers report failures by saving
/// them (the handlers of the data layer's own events cannot raise), and
/// raises the first failure the step threw or saved. An error saved before
/// the step belongs to an earlier operation: it is dropped, never taken for
/// the step's.
template <class Step>
void raiseFailureOf(Step &&step)
{
    SavedErrorScope scope(SavedErrorScope::Earlier::Dropped);
    scope.run(std::forward<Step>(step));
    scope.raiseIfFailed();
}

/// Runs one step whose failure changes nothing for the caller (a re-read
/// that may find nothing, a position put back as well as it goes): what it
/// throws or saves is dropped, with any error saved before it. True when
/// the step ran without failing.
template <class Step>
bool runIgnoringFailure(Step &&step)
{
    SavedErrorScope scope(SavedErrorScope::Earlier::Dropped);
    return scope.run(std::forward<Step>(step));
}

/// For the handler of a step that threw: the error the step's listeners
/// saved meanwhile (what they report instead of raising), when there is one,
/// taken so that nothing stays saved or pending; empty when none was saved.
std::optional<com::ComError> takeSavedFailure();

/// The other half of the convention: code that must not raise (a handler of
/// the data layer's notifications, a recovery step whose caller reads the
/// saved error) makes its failure the thread's saved error, as
/// modGlobal::SaveError keeps it, for the caller to raise.
void saveFailure(const com::ComError &e);

/// Runs one step of such code: a com::ComError it throws is saved
/// (saveFailure). True when the step ran without failing.
template <class Step>
bool runSavingFailure(Step &&step)
{
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const com::ComError &e) {
        saveFailure(e);
        return false;
    }
}

/// runSavingFailure for a destructor, which lets nothing out: a failure
/// of any other kind is saved too, as the component error the catch-all
/// handlers make of it (never with the C++ exception's own text).
template <class Step>
bool runSavingAnyFailure(Step &&step) noexcept
{
    try {
        return runSavingFailure(std::forward<Step>(step));
    } catch (...) {
        try {
            saveFailure(com::caughtError(QStringLiteral("KestrelObjects")));
        } catch (...) {
            // Nothing is left to tell it with.
        }
    }
    return false;
}

/// The failure being handled, whatever its kind, as a component error
/// (call it inside a catch-all). An operation that must leave nothing half
/// done (a transaction of its own, switches it turned off) catches every
/// failure with it: running out of memory in a table class's rule, or any
/// other exception, is undone as a refusal is, and reaches the caller as
/// the component error the library raises for a refusal.
inline com::ComError caughtFailure() { return com::caughtError(QStringLiteral("KestrelObjects")); }

} // namespace kestrel
