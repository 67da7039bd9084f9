#pragma once

// The steps of the data export, one row per table and profile: the table
// whose rows go out, a criterion on them, the destination files (text or
// XML; the first with its full path, the others after ";"), whether an
// existing file is appended to, the place in the run's order, and the
// script that writes the rows through ExportStart, ExportRow and ExportEnd.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class EsportazioneTabelle final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
};

} // namespace quorvik
