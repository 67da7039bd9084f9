#include "connection/itfProgress.h"

// The library's own members do nothing and answer False, so that a program
// implements only what it needs.

itfProgress::~itfProgress() = default;

bool itfProgress::OnProgress(Kestrel_ActionEvents, int32_t, int32_t, const std::shared_ptr<clsDataSource> &,
                             const std::shared_ptr<clsDataSource> &)
{
    return false;
}

bool itfProgress::OnStopped() { return false; }

void itfProgress::OnStart(Kestrel_ActionEvents, int32_t) {}

void itfProgress::OnEnd(Kestrel_ActionEvents, int32_t) {}
