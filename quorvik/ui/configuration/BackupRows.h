#pragma once

// A document's copy in the backup archive (an SQLite file "Quorvik.sqlite"
// in the backup folder, with the working archive's structure): the copy or
// move of the current document of a data source into it, back into the
// working archive while the program works on the backup archive, and the
// removal of its copy. A supply takes the supplier orders and delivery
// notes that list it along. The link to the backup archive stays open
// through a batch (the calls without confirmation) and closes at the end of
// a single-document command, on an error, and by CloseBackupConnection.
//
//     modGlobal::CopyMoveRowToBackup(mainWindow, ds, false, true, conflicts, true, false);

#include <QString>

#include <memory>

class QWidget;
class clsConnection;
class clsDataSource;
class itfDataConflict;

namespace quorvik::modGlobal {

/// Copies (or, with `copy` False, moves) the current document of `ds` into
/// the backup archive; True when copied, or copied and deleted from its
/// source. `noConfirmation` skips the question and keeps the link open;
/// `progressMessages` shows the message window over `parent`. `further` has
/// no effect. Failures are offered again ("... DATI NON RIUSCITA,
/// RIPROVARE ?") and end with the error box and False.
bool CopyMoveRowToBackup(QWidget *parent, std::shared_ptr<clsDataSource> &ds, bool noConfirmation,
                         bool progressMessages, const std::shared_ptr<itfDataConflict> &conflictHandler, bool copy,
                         bool further);
/// Closes the link to the backup archive when one is open; never raises.
void CloseBackupConnection();
/// Removes the current document's copy from the backup archive and clears
/// the document's backup flags; True when done.
bool DeleteRowFromBackup(QWidget *parent, std::shared_ptr<clsDataSource> &ds, bool silent, bool progressWindow);

/// The open link to the backup archive; null when closed.
std::shared_ptr<clsConnection> BackupConnection();
/// The criteria of the current row's first unique index, as the memo
/// "PreviousIndexForBackup" keeps them.
QString PreviousIndexCriteria(clsDataSource &ds);
/// The conflict handler's context for a copy of single documents: copies
/// into the backup archive save, copies back out of it (in backup archive
/// mode) restore, and each clash is the user's to resolve, whatever a
/// backup or restore run left there before.
void PrepareDocumentCopyConflicts();
/// Before a field of a copied document changes: keeps the key it had in
/// the memo, once, so that its next copy replaces the copy filed under it.
void RememberBackupKey(clsDataSource &ds);

} // namespace quorvik::modGlobal
