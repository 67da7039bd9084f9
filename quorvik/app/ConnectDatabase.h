#pragma once

// From the selected archive profile to the open database and connection of
// the program: the local archive file found (or, after the user confirmed
// the options, created), the database defined from the program's
// definition, the connection opened (locally, or through the web library
// for a remote archive) and the structure checked and upgraded, with
// progress in the message window.
//
//     bool created = false;
//     kforms::frmMessage *messages = nullptr;
//     if (!modZentoFormUtility::ConnectDatabase(cs, type, root, noRepair, complete, true, show, false, pwd,
//                                               created, false, messages, true, images))
//         return false;      // the user gave up
//
// A local archive is the SQLite file Quorvik.sqlite in the work folder (an
// empty connection string, or one that is the work folder itself). What the
// connection, the creation or the definition raise reaches the caller; a
// failed structure check is offered to the user, who may go on with the
// archive as the check left it.

#include "util/KestrelTypes.h"

#include <QString>

namespace kforms {
class frmMessage;
}

namespace modZentoFormUtility {

/// The local archive's file name for a kind of local database.
QString LocalArchiveFileName(Kestrel_DatabaseType type);

/// True when connected; False when the user gave up before the definition
/// (the options were not confirmed, or he quit for the redirected copy).
/// The program's database and connection are then the new ones.
bool ConnectDatabase(QString &connectionString, Kestrel_DatabaseType &databaseType, QString &rootDir,
                     bool &noRepairDialog, bool &completeCheck, bool lookForLocalUpdate, bool &showMessages,
                     bool skipStructureCheck, const QString &databasePassword, bool &created, bool enableShape,
                     kforms::frmMessage *&messageWindow, bool setDefaultData, QString &imageFolder);

} // namespace modZentoFormUtility
