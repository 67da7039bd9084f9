#pragma once

// The web data access library's entry object: connections to an archive
// that server pages serve over HTTP (ASP and ASP.NET pages, or PHP pages),
// the choice of the compression engine of those transfers, and the switch of
// the ADO.NET converter. The library's default instance is Default(); the
// factory registry makes others for "KestrelWeb.clsKestrelWeb".
//
//     auto &web = kweb::clsKestrelWeb::Default();
//     auto cn = web.GetWebConnection(u"Quorvik"_s, db, u"http://server/dati/"_s, inet, user, password, progress);
//     // cn is a custom connection: every query, write and structure check goes to the pages
//
// Errors: library errors numbered 80040000 hex + code with the source
// "KestrelWeb": 105 for a compression engine that is not one, 124 when the
// user declines to go on without compression; the stubs' errors reach the
// caller unchanged. The update download still raises 500 (not available
// yet) and the file download answers that text.

#include "connection/itfWebLibrary.h"

#include "com/Dispatchable.h"

#include <QString>

#include <memory>

class QObject;
class clsConnection;
class clsDatabase;
class itfProgress;

namespace kweb {

/// The actions of the data-entry pages.
enum KestrelW_WebAction : int32_t {
    krwuSelectGenericLink = 0,
    krwuUserAccess = 1,
    krwuElementAdd = 2,
    krwuElementEdit = 3,
    krwuElementView = 4,
    krwuElementDelete = 5,
    krwuStartPayament = 6,
};

using KestrelW_ConnectionStubType = Kestrel_WebConnectionStub;

/// The compression engines of the transfers.
enum KestrelW_CompressionType : int32_t { krctJavaMonikers = 0, krctPHP = 1, krctNetCOMWrapperNet = 2 };

class clsKestrelWeb final : public com::Dispatchable<clsKestrelWeb>, public itfWebLibrary {
public:
    static const com::DispatchTable<clsKestrelWeb> &dispatchTable();

    /// Sets the thread's compression engine from the maker's engine's test.
    clsKestrelWeb();
    /// Releases the library's support object (its own transfer control).
    ~clsKestrelWeb() override;

    /// The library's default instance.
    static clsKestrelWeb &Default();

    /// GetWebConnectionEx with compression on.
    std::shared_ptr<clsConnection> GetWebConnection(const QString &p_strAppName,
                                                    std::shared_ptr<clsDatabase> &p_objDatabase,
                                                    const QString &p_strDataEngineURL, QObject *p_objInetControl,
                                                    const QString &p_sUserID, const QString &p_sPassword,
                                                    std::shared_ptr<itfProgress> &p_objProgress,
                                                    Kestrel_WebConnectionStub p_Type = krwcASP) override;
    std::shared_ptr<clsConnection> GetWebConnection(const QString &p_strAppName,
                                                    std::shared_ptr<clsDatabase> &p_objDatabase,
                                                    const QString &p_strDataEngineURL, QObject *p_objInetControl,
                                                    const QString &p_sUserID, const QString &p_sPassword,
                                                    std::shared_ptr<itfProgress> &p_objProgress,
                                                    Kestrel_WebConnectionStub p_Type,
                                                    bool p_blnMissingStructTableInfo, bool p_blnDisableUserRetry);
    /// A custom connection whose stub (ASP/ASP.NET or PHP pages, by `p_Type`)
    /// posts its requests to the pages in the folder `p_strDataEngineURL`
    /// through `p_objInetControl`; null for a kind that is neither. The
    /// control is freed first (Nothing raises 91). With compression on the
    /// ASP stub needs an engine, or the user's consent to go on without:
    /// declined, library error 124 "COMPRESSIONE DATI NON SUPPORTATA".
    std::shared_ptr<clsConnection>
    GetWebConnectionEx(const QString &p_strAppName, std::shared_ptr<clsDatabase> &p_objDatabase,
                       const QString &p_strDataEngineURL, QObject *p_objInetControl, const QString &p_sUserID = {},
                       const QString &p_sPassword = {}, const std::shared_ptr<itfProgress> &p_objProgress = nullptr,
                       int p_Type = krwcASP, bool p_blnMissingStructTableInfo = false,
                       bool p_blnDisableUserRetry = false, bool p_blnDisableCompression = false);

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

    /// Whether the Java machine's engine answers; the switch is not changed.
    bool TestJavaMonikersForCompression() const;
    /// Whether the maker's engine compresses; the switch is not changed.
    bool TestNetCOMWrapperForCompression() const;
    /// Whether the ADO.NET converter is in use: allowed and present.
    bool TestNetCOMWrapperForADOtoNet() const;
    KestrelW_CompressionType CompressionType() const;
    /// krctJavaMonikers or krctNetCOMWrapperNet, untested; any other value
    /// raises 105 "Metodo di compressione non suppportato".
    void setCompressionType(int32_t value);
    bool DisableADOtoNet() const;
    void setDisableADOtoNet(bool value);
    /// The full path of the library's shared object.
    QString GetModuleFileName() const;

private:
    int32_t compressionTypeValue() const;
};

} // namespace kweb
