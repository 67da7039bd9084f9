#include "util/libraryState_p.h"

namespace kestrel {

namespace {

// Every read of a value and every move asks for the state, often several
// times: the thread's copy is reached through a plain pointer, which needs
// neither the initialisation guard of the state itself nor the dynamic TLS
// lookup of a shared library.
__attribute__((tls_model("initial-exec"))) thread_local LibraryState *t_state = nullptr;

} // namespace

LibraryState &libraryState()
{
    if (t_state) [[likely]]
        return *t_state;
    thread_local LibraryState state;
    t_state = &state;
    return state;
}

} // namespace kestrel
