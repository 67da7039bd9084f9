#pragma once

// A document's copy in the backup archive, kept as the document changes: the
// copy (or move) of the current document into the backup archive, and the
// removal of its copy. Not available yet: both say so and touch no archive.

#include <memory>

class QWidget;
class clsDataSource;
class itfDataConflict;

namespace quorvik::modGlobal {

/// Copies (or, with `copy` False, moves) the current document of `ds` into
/// the backup archive; True when done.
bool CopyMoveRowToBackup(QWidget *parent, std::shared_ptr<clsDataSource> &ds, bool noConfirmation,
                         bool progressMessages, const std::shared_ptr<itfDataConflict> &conflictHandler, bool copy,
                         bool further);
/// Closes the connection to the backup archive when one is open; none is
/// ever opened yet, so there is nothing to close.
void CloseBackupConnection();
/// Removes the current document's copy from the backup archive; True when done.
bool DeleteRowFromBackup(QWidget *parent, std::shared_ptr<clsDataSource> &ds, bool silent, bool progressWindow);

} // namespace quorvik::modGlobal
