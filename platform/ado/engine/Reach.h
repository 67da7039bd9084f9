#pragma once

// Whether the databases of the process answer. An engine notes when one of
// its connections finds its database gone (a server stopped, restarted or
// cut off, a file out of reach) and when such a connection works again. The
// program tells its user once per outage, keeps quiet meanwhile the failures
// that outage explains, and says when the archive is back.
//
// Safe from any thread: the worker thread of an asynchronous query notes
// too. The listener runs on the thread that noted the change.

#include <QString>

#include <cstdint>
#include <functional>

namespace ado::engine {

/// What an engine appends to the description of a failure that means the
/// database cannot be reached, so that every layer above still tells it.
inline constexpr const char *kUnreachableNote = " (database unreachable)";

/// Whether a description (however wrapped by the layers above) tells that
/// the database could not be reached.
bool isUnreachableFailure(const QString &description);

/// A connection lost its database; `failure` is the error as the engine
/// reported it (the driver's text, with the statement).
void noteUnreachable(const QString &failure);
/// A connection that had lost its database works again, or a new one was
/// made: the database answers.
void noteReachable();
/// Moves at every noteReachable: a connection that gave up on its database
/// a moment ago tries again at once when it moved since.
uint64_t reachMark();

/// True from the first noteUnreachable until the next noteReachable.
bool databaseUnreachable();
/// The failure that began the outage under way (empty when none).
QString unreachableFailure();
/// True for the first caller of an outage under way, false afterwards and
/// when there is none: whoever gets it tells the user.
bool claimUnreachableNotice();
/// Whether the user was told of the outage that ended last or is under way;
/// reading it after the outage ended forgets it.
bool takeUnreachableNoticeGiven();

/// Called at every change with the new state (true: reachable again), or
/// none. One listener: the program's.
void setReachListener(std::function<void(bool reachable)> listener);

} // namespace ado::engine
