#include "quorvik/services/modZentoFormUtility.h"

#include "com/ComError.h"

namespace modZentoFormUtility {

namespace {

/// The saved error: the five items the error conventions keep.
struct SavedError {
    int32_t number = 0;
    QString source;
    QString description;
    QString helpFile;
    int32_t helpContext = 0;
};

SavedError &saved()
{
    static SavedError error;
    return error;
}

} // namespace

void ClearSavedError() { saved() = SavedError(); }

void SaveError()
{
    const com::ErrObject &pending = com::Err();
    saved() = SavedError{pending.number, pending.source, pending.description, pending.helpFile, pending.helpContext};
}

void SaveError(const com::ComError &e)
{
    com::Err().set(e);
    SaveError();
}

void RaiseSavedError()
{
    const SavedError error = saved();
    saved().number = 0;
    if (error.number == 0) com::raiseError(com::vbErrInvalidCall);
    throw com::ComError(error.number, error.source, error.description).withHelp(error.helpFile, error.helpContext);
}

bool HasSavedError() { return saved().number != 0; }

} // namespace modZentoFormUtility
