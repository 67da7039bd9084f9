#pragma once

// On-line service profiles: scripts that drive the program's browser page
// after page to fetch data from a web site or publish data to it, attached
// to one table. A new profile starts from a documented script.
// How a table class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class TabServiziInLinea final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;

    /// The script a new service profile starts from.
    static QString ScriptTemplate();
};

} // namespace quorvik
