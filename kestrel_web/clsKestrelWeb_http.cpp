// The entry object's HTTP transfers: one request watched through the
// control's notifications, the reply read in the notification of its
// completion, and the update and archive service's small protocol on top.

#include "kestrel_web/clsKestrelWeb_p.h"

#include "kestrel_web/modWeb_p.h"
#include "kestrel_web/webErrors_p.h"

#include "database/itfProgress.h"

#include "com/ComError.h"
#include "net/InetControl.h"
#include "os/modOSWinUtil.h"
#include "util/modLibTools.h"

namespace kweb {

namespace {

const QString kFormHeaders = QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\n"
                                            "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n");

} // namespace

void clsKestrelWeb::Transfer::watch(clsKestrelWeb &owner, QObject *control)
{
    if (control == inetControl && (attachment || !control)) return;
    QObject::disconnect(attachment);
    attachment = {};
    inetControl = control;
    if (!control) return;
    if (auto *inet = qobject_cast<net::InetControl *>(control)) {
        attachment = QObject::connect(inet, &net::InetControl::StateChanged, inet,
                                      [&owner](int state) { owner.OnTransferStateChanged(QStringLiteral("StateChanged"), state); });
    } else if (auto *held = control->findChild<net::InetControl *>(QString(), Qt::FindDirectChildrenOnly)) {
        attachment = QObject::connect(held, &net::InetControl::StateChanged, held,
                                      [&owner](int state) { owner.OnTransferStateChanged(QStringLiteral("StateChanged"), state); });
    }
}

void clsKestrelWeb::Transfer::beginCommand()
{
    busy = true;
    response.clear();
    responseError = false;
    responseDone = false;
}

void clsKestrelWeb::OnTransferStateChanged(const QString &eventName, int state)
{
    Transfer &t = *m_transfer;
    if (!t.busy || eventName != QLatin1String("StateChanged")) return;
    try {
        switch (state) {
        case net::icError: t.responseError = true; break;
        case net::icResponseReceived: t.responseDone = true; break;
        case net::icResponseCompleted: {
            net::InetControl &inet = modWeb::GetTransferControl(t.inetControl);
            if (t.expectedSize == 0) {
                try {
                    t.expectedSize = inet.GetHeader(QStringLiteral("Content-length")).trimmed().toLongLong();
                } catch (const com::ComError &) {
                    // No size announced: the size stays unknown.
                }
            }
            modWeb::ReadTransferReply(inet, t.file.get(), t.response, t.decompress, t.expectedSize, t.receivedSize,
                                      t.responseError, t.progress, true);
            if (!t.responseError) t.responseDone = true;
            break;
        }
        default: break;
        }
    } catch (...) {
        // Raised by the waiting loop after its next yield.
        SaveError(CaughtError());
    }
}

QString clsKestrelWeb::HttpRequest(QObject *&inetControl, const QString &url, QString &data,
                                   const QString &destinationFile, const std::shared_ptr<itfProgress> &progress,
                                   qint64 expectedSize, const QString &method, bool decompress)
{
    Transfer &t = *m_transfer;
    QString result;
    try {
        if (!inetControl) inetControl = modWeb::LibraryControl().get();
        net::InetControl &inet = modWeb::GetTransferControl(inetControl);
        if (inet.StillExecuting()) modWeb::CancelTransfer(inetControl);

        t.file.reset();
        if (!destinationFile.isEmpty()) {
            QString folderError;
            if (!modOSWinUtil::CreateFileFolders(destinationFile, false, nullptr, &folderError))
                modLibTools::MsgBox(folderError, modLibTools::vbExclamation, QString::fromLatin1(kProductName));
            t.file = modWeb::OpenDestinationFile(destinationFile);
        }

        t.busy = true;
        modWeb::CancelUnfinished(inetControl);
        inet.setProtocol(net::icHTTP);
        // The data goes as the caller wrote it: no encoding here.
        const QString verb = method.toUpper();
        if (verb == QLatin1String("POSTFORM")) {
            inet.Execute(url, QStringLiteral("POST"), data, kFormHeaders);
        } else if (verb == QLatin1String("POST")) {
            inet.Execute(data.isEmpty() ? url : url + QLatin1Char('?') + data, QStringLiteral("POST"), QByteArray());
        } else {
            inet.Execute(data.isEmpty() ? url : url + QLatin1Char('?') + data, QStringLiteral("GET"), QByteArray());
        }

        t.beginCommand();
        t.watch(*this, inetControl);
        t.progress = progress;
        t.expectedSize = expectedSize;
        t.receivedSize = 0;
        t.decompress = decompress;
        if (progress && t.expectedSize > 0)
            progress->OnStart(krxeImportData, modWeb::ProgressFigures(t.expectedSize, 0).first);

        bool stopped = false, gaveUp = false;
        for (;;) {
            if (progress && progress->OnStopped()) {
                stopped = true;
                break;
            }
            if (t.responseError) break;
            if (!inet.StillExecuting()) {
                if (t.responseDone) break;
                // The control gave the request up before its reply (its time
                // out): nothing more will come.
                gaveUp = true;
                break;
            }
            ClearError();
            modWeb::YieldToEvents();
            if (HasSavedError()) RaiseSavedError();
        }
        if (stopped || gaveUp || t.responseError) {
            const int code = inet.ResponseCode();
            const QString info = code != 0 ? inet.ResponseInfo() : QString();
            modWeb::CancelTransfer(inetControl);
            if (stopped) RaiseLibraryError(this, krxrInternalCancelException, QStringLiteral("Operazione annullata."));
            RaiseLibraryError(this, krxrCustomError, QStringLiteral("(%1) ").arg(code) + info);
        }
        result = t.response;
        if (inet.StillExecuting()) modWeb::CancelTransfer(inetControl);
        if (progress && t.expectedSize > 0)
            progress->OnEnd(krxeImportData, modWeb::ProgressFigures(t.expectedSize, 0).first);

        t.busy = false;
        t.progress.reset();
        if (t.file) {
            t.file->close();
            const QString path = t.file->fileName();
            t.file.reset();
            if (inet.GetHeader(QStringLiteral("Content-type")).contains(QLatin1String("text/html"))) {
                // The page the server answered in place of the file.
                result = t.response;
                QFile::remove(path);
            } else if (t.receivedSize > 0 && (expectedSize == 0 || t.receivedSize == expectedSize)) {
                result.clear();
            } else {
                // The body stays out of the message: what came is the file's
                // start, not a text for the user.
                QFile::remove(path);
                result = QStringLiteral("Interrotto o esito non valido, la dimensione %1 non corrisponde a quella "
                                        "richiesta %2, ")
                             .arg(t.receivedSize)
                             .arg(expectedSize);
            }
        }
    } catch (...) {
        SaveError(CaughtError());
        t.busy = false;
        t.progress.reset();
        // A file begun stays as far as it came.
        if (t.file) {
            t.file->close();
            t.file.reset();
        }
        NamePageInSavedError(url, destinationFile);
        RaiseSavedError();
    }
    return result;
}

namespace {

// The service's size of what a download would send: the second field after "INF:".
qint64 announcedSize(const QString &information)
{
    const QStringList fields = information.split(QLatin1Char(','));
    if (fields.size() < 2) com::raiseError(com::vbErrSubscript);
    bool ok = false;
    const qlonglong size = fields[1].trimmed().toLongLong(&ok);
    if (!ok) com::raiseError(com::vbErrTypeMismatch);
    return size;
}

QString afterPrefix(const QString &reply) { return reply.mid(4); }

} // namespace

QString clsKestrelWeb::HTTP_AppUpdateDownload(QObject *&inetControl, const QString &pageAddress,
                                             const QString &appName, int major, int minor, int revision,
                                             const QString &destination, std::shared_ptr<itfProgress> &progress)
{
    const QString version = QStringLiteral("%1_%2_%3")
                                .arg(major, 4, 10, QLatin1Char('0'))
                                .arg(minor, 4, 10, QLatin1Char('0'))
                                .arg(revision, 4, 10, QLatin1Char('0'));
    const QString query = QStringLiteral("AppName=") + appName + QStringLiteral("&AppVersion=") + version;
    return serviceDownload(inetControl, pageAddress, query, destination, false, progress, false);
}

QString clsKestrelWeb::HTTP_AppArchiveDownload(QObject *&inetControl, const QString &pageAddress,
                                              const QString &appName, const QString &destination,
                                              std::shared_ptr<itfProgress> &progress)
{
    return HTTP_AppArchiveDownloadEx(inetControl, pageAddress, appName, destination, false, progress);
}

QString clsKestrelWeb::HTTP_AppArchiveDownloadEx(QObject *&inetControl, const QString &pageAddress,
                                                const QString &appName, const QString &destination,
                                                bool compression, std::shared_ptr<itfProgress> &progress)
{
    return serviceDownload(inetControl, pageAddress, QStringLiteral("AppName=") + appName, destination, compression,
                           progress, true);
}

QString clsKestrelWeb::serviceDownload(QObject *&inetControl, const QString &pageAddress, QString query,
                                       const QString &destination, bool compression,
                                       const std::shared_ptr<itfProgress> &progress, bool strict)
{
    QString information = query + QStringLiteral("&OnlyInfo=True");
    QString reply = HttpRequest(inetControl, pageAddress, information, {}, progress, 0, QStringLiteral("POST"), false);
    if (!destination.isEmpty()) {
        if (reply.startsWith(QLatin1String("INF:"))) {
            const qint64 size = announcedSize(afterPrefix(reply));
            if (size == 0) RaiseLibraryError(this, krxrCustomError, QStringLiteral("Nessun aggiornamento disponibile."));
            if (compression) query += QStringLiteral("&EnableCompression=True");
            reply = HttpRequest(inetControl, pageAddress, query, destination, progress, size, QStringLiteral("POST"),
                                compression);
            if (!reply.isEmpty()) RaiseLibraryError(this, krxrCustomError, reply);
        } else if (!reply.startsWith(QLatin1String("ERR:"))) {
            RaiseLibraryError(this, krxrCustomError, reply);
        }
    }
    if (reply.startsWith(QLatin1String("INF:"))) return afterPrefix(reply);
    if (reply.startsWith(QLatin1String("ERR:"))) RaiseLibraryError(this, krxrCustomError, afterPrefix(reply));
    // The update's question answers a reply of another form; the archive's raises it.
    if (strict && !reply.isEmpty()) RaiseLibraryError(this, krxrCustomError, reply);
    return reply;
}

QString clsKestrelWeb::HTTP_AppArchiveCompact(QObject *&inetControl, const QString &pageAddress,
                                             const QString &appName, std::shared_ptr<itfProgress> &progress)
{
    QString query = QStringLiteral("AppName=") + appName + QStringLiteral("&OnlyInfo=True&CompactDatabase=True");
    const QString reply = HttpRequest(inetControl, pageAddress, query, {}, progress, 0, QStringLiteral("POST"), false);
    if (reply.startsWith(QLatin1String("INF:"))) return afterPrefix(reply);
    if (reply.startsWith(QLatin1String("ERR:"))) RaiseLibraryError(this, krxrCustomError, afterPrefix(reply));
    RaiseLibraryError(this, krxrCustomError, reply);
}

QString clsKestrelWeb::HTTP_FileDownload(QObject *&inetControl, const QString &serverAddress,
                                        const QString &remoteFile, const QString &destination,
                                        std::shared_ptr<itfProgress> &progress)
{
    QString url, data, method;
    if (serverAddress.startsWith(QLatin1String("POST:"), Qt::CaseInsensitive)) {
        url = serverAddress.mid(5);
        data = remoteFile;
        method = QStringLiteral("POST");
    } else if (serverAddress.startsWith(QLatin1String("POSTFORM:"), Qt::CaseInsensitive)) {
        url = serverAddress.mid(9);
        data = remoteFile;
        method = QStringLiteral("POSTFORM");
    } else {
        url = serverAddress;
        if (!serverAddress.isEmpty() && !remoteFile.isEmpty()) url += QLatin1Char('/');
        url += remoteFile;
        method = QStringLiteral("GET");
    }
    return HttpRequest(inetControl, url, data, destination, progress, 0, method, false);
}

} // namespace kweb
