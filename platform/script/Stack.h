#pragma once

// How much of the calling thread's stack is left. The compiler and the
// interpreter recurse over the nesting of the source; both refuse to go on
// (Out of stack space) before the thread's stack runs out, whatever its size.

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace script::detail {

/// The address below which this thread's stack counts as nearly full: a
/// quarter of it (at most 512 KB) is kept for host code and the runtime.
inline uintptr_t stackLowMark()
{
    static thread_local const uintptr_t low = [] {
        pthread_attr_t attr;
        void *addr = nullptr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) != 0) return uintptr_t(0);
        pthread_attr_getstack(&attr, &addr, &size);
        pthread_attr_destroy(&attr);
        const size_t reserve = std::min<size_t>(size / 4, 512 * 1024);
        return uintptr_t(addr) + reserve;
    }();
    return low;
}

/// Whether the calling frame lies below `low` (stackLowMark() of its thread).
inline bool stackNearlyFull(uintptr_t low) { return uintptr_t(__builtin_frame_address(0)) < low; }
inline bool stackNearlyFull() { return stackNearlyFull(stackLowMark()); }

} // namespace script::detail
