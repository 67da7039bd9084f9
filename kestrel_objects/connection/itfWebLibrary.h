#pragma once

// What the web library's entry object offers the libraries that create it by
// its programmatic identifier ("KestrelWeb.clsKestrelWeb") without linking
// it: a connection to an archive served over the web. The object that the
// factory registry makes for that identifier implements this interface.

#include <QString>

#include <cstdint>
#include <memory>

class QObject;
class clsConnection;
class clsDatabase;
class itfProgress;

/// The kinds of server page that serve an archive over the web.
enum Kestrel_WebConnectionStub : int32_t { krwcASP = 0, krwcPHP = 1 };

class itfWebLibrary {
public:
    virtual ~itfWebLibrary() = default;
    /// A custom connection whose provider is the server page at `url`,
    /// logged in with the user and password. The database and the progress
    /// object may be replaced by the web library's own.
    virtual std::shared_ptr<clsConnection>
    GetWebConnection(const QString &p_strAppName, std::shared_ptr<clsDatabase> &p_objDatabase, const QString &p_strURL,
                     QObject *p_objInet, const QString &p_strUserID, const QString &p_strPassword,
                     std::shared_ptr<itfProgress> &p_objProgress, Kestrel_WebConnectionStub p_StubType = krwcASP) = 0;
};
