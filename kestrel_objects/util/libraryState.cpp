/*
 * Gives each thread a LibraryState of its own, built on that thread's first makeLibraryState call
 * and then reachable through t_libraryState.
 */
#include "util/lib/libraryState.h"

namespace kestrel {

constinit __attribute__((tls_model("initial-exec"), visibility("hidden"))) thread_local LibraryState *t_libraryState = nullptr;

LibraryState &makeLibraryState()
{
    thread_local LibraryState state;
    t_libraryState = &state;
    return state;
}

} // namespace kestrel
