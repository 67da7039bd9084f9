#include "quorvik/ui/common/ProgramEnd.h"

#include <cstdlib>

namespace quorvik {

namespace {

std::function<void()> &handler()
{
    static std::function<void()> h;
    return h;
}

} // namespace

void EndProgram()
{
    if (handler()) {
        handler()();
        return;
    }
    // At once: what the program holds is written as it goes, and nothing
    // further may run (no window's unload, no saving of settings).
    std::_Exit(0);
}

void setProgramEnd(std::function<void()> h) { handler() = std::move(h); }

} // namespace quorvik
