#pragma once

// The error number a call raises, for the platform's test programs.

#include "com/ComError.h"

#include <cstdint>
#include <functional>

namespace quorviktest {

/// The number of the component error that `f` throws; 0 when it throws none.
inline int32_t errorNumberOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const com::ComError &e) {
        return e.number();
    }
    return 0;
}

} // namespace quorviktest
