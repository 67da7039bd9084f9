#pragma once

// The state of the utility modules. Each thread that uses the library has its
// own copy: the host runs the library on its one user-interface thread, and a
// worker thread of the data layer must not see or change the host's errors.

#include "util/KestrelTypes.h"

#include "com/ComError.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace script { class ScriptControl; }

namespace kestrel {

struct LibraryState {
    // Errors. The saved error keeps the whole failure, the engine's code and
    // the failing SQL included; modGlobal::ErrorInfo shows five of its items.
    std::optional<com::ComError> savedError;
    Kestrel_ErrorCode lastInternalError = krxrNone;
    // The data paths whose conversion into query fields failed, newest first.
    QString errorTrail;
    bool libraryStarted = false;

    // Switches of the library's application object.
    bool debugMode = false;
    bool traceEnabled = false;
    QString traceFile;
    float traceStartTime = 0;
    int32_t traceDepth = 0;
    bool timersDisabled = false;
    QString debugInfo;
    // Never reset, so that test runs that switch test mode off and on keep counting.
    float testClock = 0;
    // Join switches of query composition.
    bool useDirectJoinQueryMode = false;
    bool useQueryValidReferences = true;
    bool useQueryValidParents = true;
    bool useQueryValidChilds = true;
    bool useQueryValidContainers = true;
    bool useQueryValidLinkOthers = true;
    /// The join switches in one value: a text composed under them holds for them alone.
    std::array<bool, 6> joinSwitches() const
    {
        return {useDirectJoinQueryMode, useQueryValidReferences, useQueryValidParents,
                useQueryValidChilds,    useQueryValidContainers, useQueryValidLinkOthers};
    }

    // The engine that evaluates arithmetic texts, made on first use and kept
    // for the thread's life.
    std::shared_ptr<script::ScriptControl> scriptEngine;
};

/// The thread's state once made, reached through a plain pointer: it needs
/// neither the initialisation guard of the state itself nor the dynamic TLS
/// lookup of a shared library, and the library's own hot roads (every read
/// of a value, every move) find it without a call.
extern constinit __attribute__((tls_model("initial-exec"), visibility("hidden"))) thread_local LibraryState *t_libraryState;

/// Makes the thread's state on its first use.
LibraryState &makeLibraryState();

inline LibraryState &libraryState()
{
    if (t_libraryState) [[likely]]
        return *t_libraryState;
    return makeLibraryState();
}

/// modLibTools::IsTraceEnabled() for the library's own callers.
inline bool traceEnabled() { return libraryState().traceEnabled; }

} // namespace kestrel
