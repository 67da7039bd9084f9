#pragma once

// The program's database definition: every table class of the program, in
// the fixed order the library registers them (parents and referenced
// tables before the tables that need them), the optional ones only while
// their option is on. The definition is made anew at each opening of the
// archive, so a changed option counts from the next one.

#include "database/itfDefDatabase.h"

#include <functional>
#include <memory>

class itfDefTable;

namespace quorvik {

class db final : public itfDefDatabase {
public:
    /// Registers a new object of each table class, under the program's
    /// options as they are now.
    void Define(clsDefTables &p_obj) override;

    /// The label profile table's class is the forms library's, which this
    /// library cannot link: the program hands its maker over when it
    /// starts. Until then the table is left out; an empty maker takes it back.
    static void setLabelProfilesTable(std::function<std::shared_ptr<itfDefTable>()> make);
};

} // namespace quorvik
