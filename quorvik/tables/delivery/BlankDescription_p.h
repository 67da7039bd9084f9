#pragma once

// The transport lookups keep one row with an empty description, which new
// delivery notes point at for "not given": it is neither changed nor
// deleted. The description is read as it was before the change, so a row
// whose description a change empties is protected from then on.

class clsDataSource;

namespace quorvik::tables {

void keepBlankDescriptionRow(clsDataSource &ds);
void keepBlankDescriptionRowOnDelete(clsDataSource &ds);

} // namespace quorvik::tables
