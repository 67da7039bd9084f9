#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class clsConnection;
class clsDatabase;
class clsTable;

namespace quorvik {

/// Gives every row of `working` that declares an identity and has none yet
/// an identity of its own (see DocumentColumns.h): a backup, and the copy
/// of a document into the backup, call it before they copy, so that what
/// they save can be told apart, on a restore, from a row made since under
/// the same number. True when it gave any.
bool StampArchiveIdentities(clsDatabase &working, clsConnection &workingLink);

/// Which rows of a table of the saved archive a restore copies: none
/// (nullopt), all of them (an empty text) or those a condition on the
/// table's own columns selects.
using SavedRows = std::function<std::optional<QString>(const clsTable &saved)>;

/// The rows of `working` that hold the unique values (a document's number,
/// an instalment's day and number) of a different row saved in `saved`:
/// each line names the saved one and the working one. A saved row with an
/// identity is the working row with the same identity, and no other; one
/// saved without (an earlier backup) is told by its day, when it has one.
/// A copy that matches rows by every unique index would write the saved
/// row over the working one. Only the saved rows `copied` names are
/// compared, with every working row.
QStringList DocumentsHoldingSavedNumbers(clsDatabase &saved, clsConnection &savedLink, clsDatabase &working,
                                         clsConnection &workingLink, const SavedRows &copied);

} // namespace quorvik
