#pragma once

// Reminders: a text, the moment of its next (or last) notification, whether
// it is closed, and which row of which table raised it. The reminder window
// writes and lists them; a new one starts open, stamped with the moment it
// was made.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Promemoria final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
};

} // namespace quorvik
