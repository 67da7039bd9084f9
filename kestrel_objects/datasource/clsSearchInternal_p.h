#pragma once

// What only the library calls on searches.

#include "datasource/clsSearch.h"

class clsSearchInternal {
public:
    /// Put before the description of a private profile, in the search and
    /// in the profile list.
    static inline const QString PrivateMarker = QStringLiteral("<*PRV*>");

    /// A new search of the table; a DBMS kind of 0 is taken from the data
    /// source's connection, or the Jet dialect without one, when texts are made.
    static std::shared_ptr<clsSearch> Define(const std::shared_ptr<clsTable> &table, bool forADOLocal,
                                             const std::shared_ptr<clsDataSource> &dataSource,
                                             Kestrel_DatabaseType dbType);
    /// "Search_", the table's object name and the profile's number.
    static QString GetProfileSectionName(const clsSearch &search, int16_t id);
};
