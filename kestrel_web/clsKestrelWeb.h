#pragma once

// The web data access library's entry object: connections to an archive
// that a web data engine serves over HTTP. Not available yet: the first
// connection it is asked for raises the library's invalid-operation error
// (113) saying so.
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
};

} // namespace kweb
