#include "util/lib/hearing.h"

namespace kestrel {

std::atomic<uint64_t> g_hearingGeneration{1};

void noteHearingChanged() { g_hearingGeneration.fetch_add(1, std::memory_order_relaxed); }

std::atomic<uint64_t> g_definitionsGeneration{1};

std::atomic<uint64_t> g_passedSettingsGeneration{1};

void noteDefinitionsChanged()
{
    g_definitionsGeneration.fetch_add(1, std::memory_order_relaxed);
    noteHearingChanged();
}

} // namespace kestrel
