#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class clsConnection;
class clsDatabase;
class clsTable;

namespace quorvik {

/// The documents of `working` that hold the number of a different document
/// saved in `saved` (the same values in a unique index that holds a number,
/// another day): each line names the saved one and the working one. The
/// keys tell nothing here, a backup numbers its rows itself; a copy that
/// matches rows by every unique index would write the saved document over
/// the working one. `copied` says whether a table of `working` takes the
/// saved rows at all.
QStringList DocumentsHoldingSavedNumbers(clsDatabase &saved, clsConnection &savedLink, clsDatabase &working,
                                         clsConnection &workingLink,
                                         const std::function<bool(const clsTable &)> &copied);

} // namespace quorvik
