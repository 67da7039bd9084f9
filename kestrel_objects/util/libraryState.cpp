#include "util/libraryState_p.h"

namespace kestrel {

LibraryState &libraryState()
{
    thread_local LibraryState state;
    return state;
}

} // namespace kestrel
