#pragma once

// What the warehouse rows and the free rows of a supplier's delivery note
// share: the defaults a row takes from its note, the residual quantity
// (what no supply has taken over yet) moved into and out of its article's
// stock by contributions, and the purchase amounts worked out again when
// a quantity, price or discount changes. The warehouse rows also keep the
// article's purchase history (supplier data, average and last purchase
// price, charges per unit); the kind says which.

#include "quorvik/tables/common/RowPositions.h"
#include "quorvik/tables/common/TableDesign.h"

#include <QString>

class clsDataSource;

namespace quorvik::tables {

enum class NoteRowKind { Warehouse, Free };

/// The columns of both tables before ImportoParzialeOneri, which only the
/// warehouse rows have, and after it.
extern const ColumnDesign kNoteRowHead[9];
extern const ColumnDesign kNoteRowTail[4];

void presetNewNoteRow(clsDataSource &ds, NoteRowKind kind, RowPositions &positions);
void beforeNoteRowField(clsDataSource &ds, const QString &column, NoteRowKind kind);
void afterNoteRowField(clsDataSource &ds, const QString &column, NoteRowKind kind);
void takeBackNoteRow(clsDataSource &ds, NoteRowKind kind);
void afterNoteRowReference(clsDataSource &ds, const QString &reference);
/// The versions below which each upgrade statement runs.
struct UpgradeVersions {
    double finalAmount, listAmount, position;
};
void upgradeNoteRows(clsDataSource &ds, double oldVersion, const UpgradeVersions &steps);

} // namespace quorvik::tables
