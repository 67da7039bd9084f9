#include "util/lib/hearing.h"

namespace kestrel {

std::atomic<uint64_t> g_hearingGeneration{1};

namespace {
std::atomic<HearingChangeHook> g_beforeHearingChange{nullptr};
}

void setBeforeHearingChange(HearingChangeHook hook) { g_beforeHearingChange.store(hook, std::memory_order_relaxed); }

void beforeHearingChange()
{
    if (const auto hook = g_beforeHearingChange.load(std::memory_order_relaxed)) hook();
}

void noteHearingChanged() { g_hearingGeneration.fetch_add(1, std::memory_order_relaxed); }

std::atomic<uint64_t> g_definitionsGeneration{1};

std::atomic<uint64_t> g_passedSettingsGeneration{1};

void noteDefinitionsChanged()
{
    const HearingChange change;
    g_definitionsGeneration.fetch_add(1, std::memory_order_relaxed);
}

} // namespace kestrel
