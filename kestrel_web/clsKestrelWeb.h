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
// caller unchanged. The HTTP downloads raise 500 with the service's text.

#include "connection/itfWebLibrary.h"

#include "com/Dispatchable.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;
class clsConnection;
class clsDatabase;
class itfProgress;

namespace kweb {

class clsASPBuilder;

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

    // ---- HTTP transfers. A control given as null is replaced by the
    // library's own one, which the caller's variable then holds. Errors
    // leaving a request carry "[" + the address + "]" (and " -> [" + the
    // destination file + "]") and a carriage return in front of their
    // description; a stop through `progress` is library error 124.

    /// One request: "GET" (the data after "?"), "POST" (the data in the
    /// query, no body) or "POSTFORM" (the data as form body). Without a
    /// destination file the reply's text; with one "" when the file arrived
    /// whole (`expectedSize` bytes, or any when 0), else the page answered
    /// in its place or the size message, the file removed.
    QString HttpRequest(QObject *&inetControl, const QString &url, QString &data, const QString &destinationFile,
                        const std::shared_ptr<itfProgress> &progress, qint64 expectedSize, const QString &method,
                        bool decompress);
    /// Asks the update service at `pageAddress` for `appName` newer than
    /// major.minor.revision: without `destination` the information after
    /// "INF:"; with it the package saved there ("" once whole). Library
    /// error 500 for "Nessun aggiornamento disponibile.", the service's
    /// "ERR:" text or a reply of another form.
    QString HTTP_AppUpdateDownload(QObject *&inetControl, const QString &pageAddress, const QString &appName,
                                   int major, int minor, int revision, const QString &destination,
                                   std::shared_ptr<itfProgress> &progress);
    /// HTTP_AppArchiveDownloadEx without compression.
    QString HTTP_AppArchiveDownload(QObject *&inetControl, const QString &pageAddress, const QString &appName,
                                    const QString &destination, std::shared_ptr<itfProgress> &progress);
    /// The archive the service keeps for `appName`, deflated on the way
    /// when `compression`; errors as the update download.
    QString HTTP_AppArchiveDownloadEx(QObject *&inetControl, const QString &pageAddress, const QString &appName,
                                      const QString &destination, bool compression,
                                      std::shared_ptr<itfProgress> &progress);
    /// Asks the service to compact the archive; the information after "INF:".
    QString HTTP_AppArchiveCompact(QObject *&inetControl, const QString &pageAddress, const QString &appName,
                                   std::shared_ptr<itfProgress> &progress);
    /// Saves `remoteFile` of the server at `serverAddress` into
    /// `destination` by GET; with "POST:" or "POSTFORM:" in front of the
    /// address `remoteFile` is the request's parameters, posted in the
    /// query or as a form. HttpRequest's answer.
    QString HTTP_FileDownload(QObject *&inetControl, const QString &serverAddress, const QString &remoteFile,
                              const QString &destination, std::shared_ptr<itfProgress> &progress);
    /// The watched control's notification `eventName` with its "State".
    void OnTransferStateChanged(const QString &eventName, int state);

    /// A page builder writing for `appName` to `destination` (a file path,
    /// an "IResponse" or a "TextStream" object); another destination raises 105.
    std::shared_ptr<clsASPBuilder> GetAspBuilder(const QString &appName, const com::Variant &destination);

    // ---- FTP. Every call is one session on the control: "CD ." before
    // each entry, the entry's commands, "CLOSE" at the end. Lists of names
    // are separated by ","; remote paths take "/" or "\". A stop through
    // `progress` during a wait ends the call with what was done so far;
    // every failure is a message error (80047FF3 hex) whose text begins
    // with the operation's Italian prefix ("Errore in invio file FTP: " and
    // its siblings) followed by the server's reply.

    /// The control set up for the FTP server of `serverURL`: its folder
    /// part moves in front of `remotePath`, the credentials are set when
    /// `user` is not empty.
    void SetFtpTarget(QObject *&inetControl, QString &serverURL, QString &remotePath, QString &user, QString &password);
    /// "CD ." and its wait, the control first freed of a request still running.
    void ResetFtpSession(QObject *&inetControl, const std::shared_ptr<itfProgress> &progress);
    /// Waits while the control executes; false when the user stopped.
    bool WaitForTransfer(QObject *&inetControl, const std::shared_ptr<itfProgress> &progress);
    /// Sends the local files of `sourcePath` (a file, or a folder with the
    /// pattern `filesFilter`) into `destinationPath`; how many were sent.
    int32_t FTP_FileUpload(QObject *&inetControl, QString sourcePath, QString filesFilter, QString serverURL,
                           QString destinationPath, QString user, QString password,
                           const std::shared_ptr<itfProgress> &progress = nullptr);
    /// Receives the names of `filesFilter` (or the file `sourcePath`) into
    /// the local folder `destinationPath`; names the server lacks are skipped.
    int32_t FTP_FileDownload(QObject *&inetControl, QString serverURL, QString sourcePath, QString filesFilter,
                             QString destinationPath, QString user, QString password,
                             const std::shared_ptr<itfProgress> &progress = nullptr);
    int32_t FTP_FileDelete(QObject *&inetControl, QString serverURL, QString path, QString filesFilter, QString user,
                           QString password, const std::shared_ptr<itfProgress> &progress = nullptr);
    bool FTP_FileRename(QObject *&inetControl, QString serverURL, QString path, QString fileName, QString newFileName,
                        QString user, QString password, const std::shared_ptr<itfProgress> &progress = nullptr);
    /// The listing lines of the folder `path` that match the patterns of
    /// `filesFilter` (name and extension, each cut at its first wildcard),
    /// appended to `files` one a line; how many matched. A null control
    /// is replaced by the library's own.
    int32_t FTP_FileDir(QObject *&inetControl, QString serverURL, QString path, QString filesFilter, QString user,
                        QString password, QString &files, const std::shared_ptr<itfProgress> &progress = nullptr);
    int32_t FTP_FileExist(QObject *&inetControl, QString serverURL, QString path, QString filesFilter, QString user,
                          QString password, const std::shared_ptr<itfProgress> &progress = nullptr);
    /// The size the server gives for the last of the names of `filesFilter`.
    qint64 FTP_FileSize(QObject *&inetControl, QString serverURL, QString path, QString filesFilter, QString user,
                        QString password, const std::shared_ptr<itfProgress> &progress = nullptr);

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
    struct Transfer;
    friend struct Transfer;
    // One FTP member's session on the caller's control.
    struct FtpRun;
    friend class KestrelWebAccess;
    int32_t compressionTypeValue() const;
    // The service's question ("&OnlyInfo=True") and, with a destination,
    // the download of the size it announced; `strict`: a reply of no known
    // form raises also without a destination.
    QString serviceDownload(QObject *&inetControl, const QString &pageAddress, QString query,
                            const QString &destination, bool compression, const std::shared_ptr<itfProgress> &progress,
                            bool strict);
    // Delete and rename: per entry "CD" to the folder and the command.
    int32_t commandPerEntry(QObject *&inetControl, QString &serverURL, QString &path, QString &names, QString &user,
                            QString &password, const std::shared_ptr<itfProgress> &progress,
                            const std::function<QString(const QString &)> &command);

    std::unique_ptr<Transfer> m_transfer;
};

} // namespace kweb
