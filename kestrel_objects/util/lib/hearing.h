#pragma once

// Whether anyone may hear of a change to a data source's row (a handler, the
// table class, the trace) or whether the data source may take it at all (a
// read-only connection, a resync running) is asked at every value written.
// The answer is kept and trusted while this process-wide number stays the
// same: every change that could turn such an answer moves it on.

#include "util/HearingChange.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace kestrel {

/// Called by beforeHearingChange (util/HearingChange.h): what waits on the
/// answer of today is settled first. One hook for the process; null for none.
using HearingChangeHook = void (*)();
void setBeforeHearingChange(HearingChangeHook hook);

/// Never 0: a kept answer stamped 0 holds nothing.
extern std::atomic<uint64_t> g_hearingGeneration;

inline uint64_t hearingGeneration() { return g_hearingGeneration.load(std::memory_order_relaxed); }

/// Never 0. Moves on at every change to what tables, columns, references,
/// indexes and relations declare, and to the database's access level and
/// language: whatever was derived from declarations (composed queries) is
/// trusted while it stays.
extern std::atomic<uint64_t> g_definitionsGeneration;

inline uint64_t definitionsGeneration() { return g_definitionsGeneration.load(std::memory_order_relaxed); }

/// A declaration changed: the definitions generation moves on, and so does
/// the hearing generation, which depends on declarations too.
void noteDefinitionsChanged();

/// A declaration's setter: the field takes the value and the definitions
/// generation moves on.
template <class Field, class Value> void setDeclared(Field &field, Value &&value)
{
    noteDefinitionsChanged();
    field = std::forward<Value>(value);
}

/// Never 0. Moves on whenever a switch that a data source hands on to the
/// data sources derived from it (event switches, the whole-operation
/// confirmations, the hierarchy check, embedded files, locking and
/// other-workstation access) takes another value anywhere, whenever a data
/// source is linked to another parent or container or its events to another
/// chain, and whenever a connection's locking changes: what was handed on is
/// trusted while it stays.
extern std::atomic<uint64_t> g_passedSettingsGeneration;

inline uint64_t passedSettingsGeneration() { return g_passedSettingsGeneration.load(std::memory_order_relaxed); }

inline void notePassedSettingsChanged() { g_passedSettingsGeneration.fetch_add(1, std::memory_order_relaxed); }

/// A handed-on switch's setter: the generation moves only when the value
/// does, since switches are set again far more often than they change.
template <class Field, class Value> void setPassed(Field &field, const Value &value)
{
    if (field == value) return;
    notePassedSettingsChanged();
    field = value;
}

} // namespace kestrel
