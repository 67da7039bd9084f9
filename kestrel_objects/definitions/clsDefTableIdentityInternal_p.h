#pragma once

// Library-private: the members of clsDefTableIdentity that only
// KestrelObjects calls (the pattern is described in
// connection/clsConnectionInternal_p.h).

#include "definitions/clsDefTableIdentity.h"

class clsDefTableIdentityInternal final {
public:
    clsDefTableIdentityInternal() = delete;

    /// The presentations AddLanguage built, which the table takes over; null
    /// when none was added.
    static std::shared_ptr<clsItemPresentations> GetLanguages(const clsDefTableIdentity &identity)
    {
        return identity.m_languages;
    }
};
