#pragma once

// Custom report profiles: the table whose rows a report prints (and the
// reference that reaches them), its name and group, printer, page geometry
// in millimetres, background picture, orientation, copies and the script
// that draws it. Another program may keep the profiles under a table name
// of its own. A new archive of the program starts with a profile for its
// sales and one for its delivery notes (StarterProfiles.h). How a table
// class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class TabProspettiStampa final : public tables::BusinessTable {
public:
    /// The physical table's name, when not the class name; set it before
    /// the class is added to a definition.
    void setUseTableName(const QString &name) { m_useTableName = name; }

    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;

private:
    QString m_useTableName;
};

} // namespace quorvik
