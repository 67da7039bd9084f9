#pragma once

// How a row copy asks the program what to do with a row that is already in
// the destination: the main window and the data load and save dialogs
// implement it.

#include <cstdint>

class clsDataSource;

/// The kind of conflict a row copy met.
enum Kestrel_DataConflictType : int32_t {
    octDuplicate = 0,
    octIndexConflict = 1,
};

class itfDataConflict {
public:
    virtual ~itfDataConflict();
    /// Both data sources stand on the two rows. False skips the row; True
    /// lets the copy deal with it. The library's own member answers False.
    virtual bool OnConflict(clsDataSource &p_objSource, clsDataSource &p_objDestination,
                            Kestrel_DataConflictType p_ConflictType);
};
