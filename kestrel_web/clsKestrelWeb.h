#pragma once

// The web data access library's entry object: connections to an archive
// that a web data engine serves over HTTP, and the downloads of the update
// service. Not available yet: the first connection it is asked for raises
// the library's invalid-operation error (113) saying so, the update
// download raises error 500 and the file download answers that text.
//
//     auto cn = kweb::clsKestrelWeb::Default().GetWebConnection(app, db, url, inet, user, pwd, progress);

#include <QString>

#include <memory>

class QObject;
class clsConnection;
class clsDatabase;
class itfProgress;

namespace kweb {

class clsKestrelWeb final {
public:
    /// The library's one entry object.
    static clsKestrelWeb &Default();

    /// A connection over HTTP to the archive the data engine at `address`
    /// serves, for `database`; `progress` hears of the transfer and may be
    /// replaced by the receiver the connection uses. Raises 113: not
    /// available yet.
    std::shared_ptr<clsConnection> GetWebConnection(const QString &appName, std::shared_ptr<clsDatabase> &database,
                                                    const QString &address, QObject *inetControl,
                                                    const QString &userId, const QString &password,
                                                    std::shared_ptr<itfProgress> &progress, int stubType = 0,
                                                    bool missingStructTableInfo = false,
                                                    bool disableUserRetry = false);

    /// Asks the update page at `pageAddress` for `appName` at the version
    /// major.minor.revision: without `destination` the information text,
    /// else the package saved into `destination`. Raises 500: not available yet.
    QString HTTP_AppUpdateDownload(QObject *&inetControl, const QString &pageAddress, const QString &appName,
                                   int major, int minor, int revision, const QString &destination,
                                   std::shared_ptr<itfProgress> &progress);
    /// Saves `remoteFile` of the server at `serverAddress` into
    /// `destination`; the error text, empty on success. Answers that it is
    /// not available yet.
    QString HTTP_FileDownload(QObject *&inetControl, const QString &serverAddress, const QString &remoteFile,
                              const QString &destination, std::shared_ptr<itfProgress> &progress);
};

} // namespace kweb
