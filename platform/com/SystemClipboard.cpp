/*
 * Keeps the process's one clipboard in a shared slot that setSystemClipboard replaces and
 * systemClipboard reads; the returned reference is good only while an owner keeps that object.
 */
#include "com/SystemClipboard.h"

#include "com/ComError.h"

#include <utility>

namespace com {

namespace {
std::shared_ptr<SystemClipboard> &installed()
{
    static std::shared_ptr<SystemClipboard> clipboard;
    return clipboard;
}
} // namespace

SystemClipboard::~SystemClipboard() = default;

void setSystemClipboard(std::shared_ptr<SystemClipboard> clipboard) { installed() = std::move(clipboard); }

SystemClipboard &systemClipboard()
{
    if (!installed()) raiseError(vbErrCantOpenClipboard);
    return *installed();
}

} // namespace com
