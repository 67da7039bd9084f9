#pragma once

// Private to the files of definitions/: the members of clsDefTableIdentity that only
// they call. What the library's other folders call is in definitions/definitions_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).

#include "definitions/clsDefTableIdentity.h"
#include "definitions/definitions_p.h"

class clsDefTableIdentityInternal final : public clsDefTableIdentityLibrary {
public:
    clsDefTableIdentityInternal() = delete;
};
