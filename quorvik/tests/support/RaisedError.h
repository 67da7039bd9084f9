#pragma once

// The component error an action raises, or an error of number 0 when it
// raises none: for tests that compare an error's number, source and text.

#include "com/ComError.h"

#include <functional>

namespace qvtest {

inline com::ComError raisedBy(const std::function<void()> &action)
{
    try {
        action();
    } catch (const com::ComError &e) {
        return e;
    }
    return com::ComError(0, {}, {});
}

} // namespace qvtest
