#include "util/hearing_p.h"

namespace kestrel {

std::atomic<uint64_t> g_hearingGeneration{1};

void noteHearingChanged() { g_hearingGeneration.fetch_add(1, std::memory_order_relaxed); }

} // namespace kestrel
