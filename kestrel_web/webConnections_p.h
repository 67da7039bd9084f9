#pragma once

// How the entry object makes its connections: each stub connects a new
// custom connection that holds it.

#include <QString>

#include <memory>

class QObject;
class clsConnection;
class clsDatabase;
class itfProgress;
class itfCustomConnection;

namespace kweb {

class clsWebConnectionStub;

struct WebConnection {
    std::shared_ptr<clsConnection> connection;
    std::shared_ptr<clsWebConnectionStub> stub;  ///< the ASP stub; null for the PHP one
};

/// A new ASP stub, initialised: it connects, finds its pages' extension and logs in.
WebConnection connectAspStub(const QString &appName, const std::shared_ptr<clsDatabase> &database,
                             const QString &dataEngineURL, QObject *inetControl, const QString &userId,
                             const QString &password, bool enableCompression,
                             const std::shared_ptr<itfProgress> &progress, bool disableUserRetry);
/// A new PHP stub, initialised and connected.
WebConnection connectPhpStub(const QString &appName, const std::shared_ptr<clsDatabase> &database,
                             const QString &dataEngineURL, QObject *inetControl, const QString &userId,
                             const QString &password, const std::shared_ptr<itfProgress> &progress,
                             bool disableUserRetry);
bool aspValidateCompressionSupport(clsWebConnectionStub &stub, bool userConfirmation);

} // namespace kweb
