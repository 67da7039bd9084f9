#pragma once

// The paths of the transfer control's FTP commands: where a command's path
// lies from the session's folder, the URL libcurl is given for it, and the
// two paths of a transfer command told apart.

#include <QByteArray>
#include <QString>

#include <utility>

namespace net {

/// `path` from `folder` (relative to the login's folder unless it begins
/// with "/"); a backslash counts as "/", an empty path or "." is the folder itself.
QString ftpPath(const QString &folder, const QString &path);
/// The URL of `path` on the server of `base`: a folder's ends in "/".
QByteArray ftpAddress(const QString &base, const QString &path, bool folder);
/// "SEND" and "RECV" name two paths separated by a blank, either of which may
/// hold blanks: the local one is the part that names an existing file (to
/// send) or an existing folder (to receive into). Local first or second.
std::pair<QString, QString> splitPaths(const QString &text, bool localFirst);
/// A local path with each backslash read as "/".
QString nativePath(QString path);

} // namespace net
