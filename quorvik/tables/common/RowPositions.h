#pragma once

// The place of a new document row among its document's rows of the same
// table: 1 + the highest Posizione found there. Each row table keeps the
// document and position it numbered last, so that further rows of one
// document take the next number without a query; the memory is shared by
// every data source of the table.

#include "com/Variant.h"

#include <cstdint>

class clsDataSource;

namespace quorvik::tables {

struct RowPositions {
    com::Variant container;
    int32_t last = 0;
};

/// Numbers the new row in its container (none while the structure is being
/// checked, with the events off or without a container); a row left without
/// a number gets 0.
void numberNewRow(clsDataSource &row, RowPositions &positions);
/// The same with the container already found (the structure-check and
/// event tests are the caller's).
void numberNewRowIn(clsDataSource &row, const clsDataSource &container, RowPositions &positions);

} // namespace quorvik::tables
