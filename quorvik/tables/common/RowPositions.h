#pragma once

// The place of a new document row among its document's rows of the same
// table: 1 + the highest Posizione found there. Each row table keeps the
// document and position it numbered last, so that further rows of one
// document take the next number without a query; the memory is shared by
// every data source of the table.
//
// A document not yet written has no key to remember it by: its highest
// position is kept with the document's data source instead, as it stood
// when the last of its rows was written, for as long as the connection
// shows that nothing else has written the rows' table since (a row
// cancelled before its write, moved, deleted or written with the events
// off is so followed exactly: a write of any other row asks the database
// again).
//
//     void OnNewRow(ds)     { numberNewRow(ds, m_positions); }
//     void OnUpdateRow(ds)  { rowAboutToBeWritten(ds, m_positions); }
//     // the document's class, once the row is written:
//     void OnUpdateReference(document, row, ...) { rowWrittenInto(document, *row); }

#include "com/Variant.h"

#include <cstdint>
#include <memory>

class clsDataSource;

namespace quorvik::tables {

struct RowPositions {
    com::Variant container;
    int32_t last = 0;

    /// The unwritten document's data source and its rows' highest position
    /// as the database held it at the connection's write mark `generation`.
    std::weak_ptr<clsDataSource> unwritten;
    int32_t highest = 0;
    uint64_t generation = 0;
    /// The new row about to be written into that document, and its position.
    const clsDataSource *writing = nullptr;
    int32_t writingPosition = 0;
};

/// A row table whose positions a document's class can reach.
class NumberedRows {
public:
    virtual RowPositions &rowPositions() = 0;

protected:
    ~NumberedRows() = default;
};

/// Numbers the new row in its container (none while the structure is being
/// checked, with the events off or without a container); a row left without
/// a number gets 0.
void numberNewRow(clsDataSource &row, RowPositions &positions);
/// The same with the container already found (the structure-check and
/// event tests are the caller's).
void numberNewRowIn(clsDataSource &row, const std::shared_ptr<clsDataSource> &container, RowPositions &positions);
/// A new row of an unwritten document is about to be written (its
/// position as it stands now).
void rowAboutToBeWritten(clsDataSource &row, RowPositions &positions);
/// `row` has just been written into `document`: the document's kept highest
/// position takes it, when it was the row announced and nothing else wrote
/// the rows' table before it.
void rowWrittenInto(const clsDataSource &document, const clsDataSource &row);

} // namespace quorvik::tables
