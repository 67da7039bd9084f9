#pragma once

// Private to the files of datasource/: the members of clsSearch that only
// they call. What the library's other folders call is in datasource/datasource_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).

#include "datasource/clsSearch.h"
#include "datasource/datasource_p.h"

class clsSearchInternal final : public clsSearchLibrary {
public:
    /// Put before the description of a private profile, in the search and
    /// in the profile list.
    static inline const QString PrivateMarker = QStringLiteral("<*PRV*>");

    /// "Search_", the table's object name and the profile's number.
    static QString GetProfileSectionName(const clsSearch &search, int16_t id);
};
