#pragma once

// The archive of Pendrix, the point-of-sale program of the family, opened on
// a connection of its own: by the connection string of one of Pendrix's
// archive profiles, or else as the archive file in the profile's root
// folder. There the file is "Pendrix.sqlite" in the library's format; a
// folder that holds only the older "Pendrix.mdb" is refused with the reason
// that its provider is not available here.
//
//     auto cn = siblings::ConnectPendrix(profile);   // null: the profile names nothing
//     if (cn) auto db = clsKestrel::LoadDatabase(*cn, nullptr, u"Vendite,Ricevute"_s);

#include <QString>

#include <memory>

class clsConnection;

namespace quorvik::siblings {

/// The settings' application name of the sibling program.
inline const QString kPendrixApplication = QStringLiteral("Pendrix");

/// The archive file Pendrix keeps in `rootDir`.
QString PendrixArchiveFile(const QString &rootDir);

/// Connects to the archive of Pendrix's profile `profileName` (empty or
/// "< PREDEFINITO >": the default profile). A connection string is opened
/// for several users, the root folder's file for reading only.
/// Null when the profile has neither; failures are raised.
std::shared_ptr<clsConnection> ConnectPendrix(const QString &profileName);

} // namespace quorvik::siblings
