#pragma once

// The archive of Solvane, the sibling commission program: a database of the
// library's own format in Solvane's folder, opened on a connection of its
// own with its stored table definitions, and the folder's settings (Solvane's
// own root folder, the one last confirmed here). Solvane keeps its archive as
// "Solvane.sqlite"; a folder that holds only the old "Solvane.mdb" cannot be
// opened here, as no provider of that format exists.
//
//     if (const QString why = quorvik::siblings::SolvaneFolderRefusal(folder); why.isEmpty())
//         auto solvane = quorvik::siblings::OpenSolvaneArchive(folder, notify);

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsConnection;
class clsDatabase;
class itfNotifyEvent;

namespace quorvik::siblings {

/// The archive's file in a Solvane folder.
QString SolvaneArchivePath(const QString &folder);
/// Empty when the folder holds Solvane's archive; else the message that
/// refuses it (with the reason when only the old format is there).
QString SolvaneFolderRefusal(const QString &folder);

/// Solvane's root folder from Solvane's own settings; empty when none.
QString GetSolvaneRootDir();
/// The folder last confirmed here, else Solvane's root folder.
QString SavedSolvaneDir();
void SaveSolvaneDir(const QString &folder);

struct SolvaneArchive {
    std::shared_ptr<clsConnection> connection;
    std::shared_ptr<clsDatabase> database;
};
/// Connects to the folder's archive (multi-user, transactions, table cache
/// of 5) and loads its stored definitions; failures are raised.
SolvaneArchive OpenSolvaneArchive(const QString &folder, const std::shared_ptr<itfNotifyEvent> &notify);

/// The department "COMMESSE PRODUZIONE" and its sectors "ATTREZZATURE" and
/// "MACCHINE" of the articles the job orders bring, added when missing; a
/// sector OID that names no sector is replaced by the default one.
void PrepareJobOrderSectors(com::Variant &equipment, com::Variant &machines);

} // namespace quorvik::siblings
