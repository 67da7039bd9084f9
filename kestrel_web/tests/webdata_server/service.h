#pragma once

// Beside the data pages the test server answers as an update and archive
// service ("GetAppUpdateFile" pages) and as a plain web server of the files
// below "<folder>/www" (path "/www/..."): what the web library downloads.

#include "pages.h"

#include <QByteArray>
#include <QString>

namespace webdata {

/// Whether the request is the service's or a plain file's; `reply` its answer.
///
/// The service keeps, in "<folder>/service", "<AppName>.setup" (the update
/// package) and "<AppName>.archive" (the application's archive). With
/// "OnlyInfo=True" it answers "INF:" + the file's name + "," + its size (0
/// when there is none) + "," + "AppVersion" as asked, or "INF:" and the text
/// of "<AppName>.info" where the test wrote one; "CompactDatabase=True"
/// answers "INF:" + "compattato," + the archive's size. Without it the file
/// itself, deflated with "EnableCompression=True". No "AppName" is "ERR:".
bool serviceAnswer(const QString &path, const QString &query, const QString &folder, PageReply &reply);

/// zlib's stream of `data`, as the pages compress.
QByteArray deflated(const QByteArray &data);

} // namespace webdata
