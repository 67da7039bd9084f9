#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class clsConnection;
class clsDatabase;
class clsTable;

namespace quorvik {

/// Gives every row of `working` that declares an identity and has none yet
/// an identity of its own (see DocumentColumns.h): a backup calls it before
/// it copies, so that what it saves can be told apart, on a restore, from a
/// row made since under the same number.
void StampArchiveIdentities(clsDatabase &working, clsConnection &workingLink);

/// The rows of `working` that hold the unique values (a document's number,
/// an instalment's day and number) of a different row saved in `saved`:
/// each line names the saved one and the working one. A saved row with an
/// identity is the working row with the same identity, and no other; one
/// saved without (an earlier backup) is told by its day, when it has one.
/// A copy that matches rows by every unique index would write the saved
/// row over the working one. `copied` says whether a table of `working`
/// takes the saved rows at all.
QStringList DocumentsHoldingSavedNumbers(clsDatabase &saved, clsConnection &savedLink, clsDatabase &working,
                                         clsConnection &workingLink,
                                         const std::function<bool(const clsTable &)> &copied);

} // namespace quorvik
