#include "util/SavedErrorScope.h"

#include "util/libraryState_p.h"

namespace kestrel {

SavedErrorScope::SavedErrorScope()
    : m_outerSaved(std::exchange(libraryState().savedError, std::nullopt)),
      m_outerPending(std::exchange(com::Err(), com::ErrObject{}))
{
}

SavedErrorScope::~SavedErrorScope()
{
    libraryState().savedError = std::move(m_outerSaved);
    com::Err() = std::move(m_outerPending);
}

void SavedErrorScope::keep(const com::ComError &e)
{
    auto &saved = libraryState().savedError;
    if (!saved) saved = e;
}

bool SavedErrorScope::failed() const { return libraryState().savedError.has_value(); }

const com::ComError *SavedErrorScope::error() const
{
    const auto &saved = libraryState().savedError;
    return saved ? &*saved : nullptr;
}

void SavedErrorScope::raiseIfFailed()
{
    auto &saved = libraryState().savedError;
    if (!saved) return;
    const com::ComError e = std::move(*saved);
    saved.reset();
    throw e;
}

} // namespace kestrel
