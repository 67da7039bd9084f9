/*
 * One function-local static holds the callback; both functions below reach it by reference, and a
 * new callback replaces the last.
 */
#include "quorvik/ui/common/MainDatabaseRelease.h"

namespace quorvik {

namespace {

std::function<void()> &release()
{
    static std::function<void()> r;
    return r;
}

} // namespace

void ReleaseMainDatabase()
{
    if (release()) release()();
}

void setMainDatabaseRelease(std::function<void()> r) { release() = std::move(r); }

} // namespace quorvik
