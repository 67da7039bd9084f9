#include "util/SavedErrorScope.h"

#include "util/lib/libraryState.h"
#include "util/modGlobal_errors.h"

namespace kestrel {

namespace {

bool blank(const com::ErrObject &e)
{
    return e.number == 0 && e.source.isNull() && e.description.isNull() && e.helpFile.isNull() && e.helpContext == 0
           && e.nativeError == 0 && e.sql.isNull();
}

} // namespace

// Scopes open around every move and every write of a value, nearly always
// with nothing saved or pending: then nothing is moved aside or back.
SavedErrorScope::SavedErrorScope(Earlier earlier) : m_state(libraryState()), m_pending(com::Err()), m_earlier(earlier)
{
    if (m_state.savedError) {
        m_outerSaved = std::move(m_state.savedError);
        m_state.savedError.reset();
    }
    if (!blank(m_pending)) m_outerPending.emplace(std::exchange(m_pending, com::ErrObject{}));
}

SavedErrorScope::~SavedErrorScope()
{
    if (m_earlier == Earlier::Dropped) {
        m_outerSaved.reset();
        m_outerPending.reset();
    }
    if (m_outerSaved || m_state.savedError) m_state.savedError = std::move(m_outerSaved);
    if (!m_outerPending) m_pending.clear();
    else m_pending = std::move(*m_outerPending);
}

void SavedErrorScope::keep(const com::ComError &e)
{
    auto &saved = m_state.savedError;
    if (!saved) saved = e;
}

bool SavedErrorScope::failed() const { return m_state.savedError.has_value(); }

const com::ComError *SavedErrorScope::error() const
{
    const auto &saved = m_state.savedError;
    return saved ? &*saved : nullptr;
}

void SavedErrorScope::raiseIfFailed()
{
    auto &saved = m_state.savedError;
    if (!saved) return;
    const com::ComError e = std::move(*saved);
    saved.reset();
    throw e;
}

void SavedErrorScope::forget()
{
    m_state.savedError.reset();
    m_pending.clear();
}

std::optional<com::ComError> takeSavedFailure()
{
    auto &state = libraryState();
    if (!state.savedError) return std::nullopt;
    // The pending error, when one is set, is the newest the listeners left.
    modGlobal::SaveError();
    std::optional<com::ComError> taken = std::move(state.savedError);
    state.savedError.reset();
    com::Err().clear();
    return taken;
}

void saveFailure(const com::ComError &e) { modGlobal::SaveError(e); }

} // namespace kestrel
