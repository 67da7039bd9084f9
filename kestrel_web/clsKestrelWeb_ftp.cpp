// The entry object's FTP operations: one session per call on the caller's
// control (the target set up, a reset before each entry, the commands and
// their waits, the reply checked, "CLOSE" at the end), with progress and
// the user's stop, every failure under the operation's Italian prefix.

#include "kestrel_web/clsKestrelWeb_p.h"

#include "kestrel_web/modWeb_p.h"
#include "kestrel_web/webErrors_p.h"

#include "database/itfProgress.h"

#include "com/ComError.h"
#include "net/InetControl.h"
#include "os/modOSWinUtil.h"

#include <QDir>

#include <cmath>

namespace kweb {

namespace {

constexpr int kListTimeout = 5;
constexpr int kPiece = 4096;
const QString kStopped = QStringLiteral("Operazione annullata.");

bool brokenEarlier(const net::InetControl &inet)
{
    return inet.ResponseCode() == net::kInetConnectionAborted || inet.ResponseCode() == net::kInetExtendedError;
}

// What a listing or size request answered, read off the control.
QString readListing(net::InetControl &inet)
{
    QString text;
    for (QString piece = inet.GetChunk(kPiece); !piece.isEmpty(); piece = inet.GetChunk(kPiece)) text += piece;
    return text;
}

} // namespace

// ---------------------------------------------------------------- session services

void clsKestrelWeb::SetFtpTarget(QObject *&inetControl, QString &serverURL, QString &remotePath, QString &user,
                                 QString &password)
{
    serverURL.replace(QLatin1Char('\\'), QLatin1Char('/'));
    remotePath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype scheme = serverURL.indexOf(QStringLiteral("//"));
    const qsizetype folder = serverURL.indexOf(QLatin1Char('/'), scheme < 0 ? 0 : scheme + 2);
    if (folder >= 0) {
        if (!serverURL.endsWith(QLatin1Char('/')) && !remotePath.isEmpty()) remotePath.prepend(QLatin1Char('/'));
        remotePath = serverURL.mid(folder) + remotePath;
        serverURL = serverURL.left(folder);
    }
    QString host = serverURL;
    for (const char *prefix : {"HTTPS://", "HTTP://", "FTP://"})
        if (host.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) host = host.mid(qsizetype(qstrlen(prefix)));

    net::InetControl &inet = modWeb::GetTransferControl(inetControl);
    inet.setProtocol(net::icFTP);
    if (!host.isEmpty()) {
        inet.setRemoteHost(host);
        inet.setURL(QStringLiteral("ftp://") + host);
    }
    if (!user.isEmpty()) {
        inet.setUserName(user);
        inet.setPassword(password);
    }
}

bool clsKestrelWeb::WaitForTransfer(QObject *&inetControl, const std::shared_ptr<itfProgress> &progress)
{
    for (;;) {
        if (!modWeb::GetTransferControl(inetControl).StillExecuting()) return true;
        if (progress && progress->OnStopped()) return false;
        modWeb::YieldToEvents();
    }
}

void clsKestrelWeb::ResetFtpSession(QObject *&inetControl, const std::shared_ptr<itfProgress> &progress)
{
    net::InetControl &inet = modWeb::GetTransferControl(inetControl);
    if (inet.StillExecuting() || brokenEarlier(inet)) modWeb::CancelTransfer(inetControl);
    inet.setProtocol(net::icFTP);
    inet.Execute(QString(), QStringLiteral("CD ."));
    if (!WaitForTransfer(inetControl, progress)) {
        inet.Cancel();
        return;
    }
    if (inet.StillExecuting() || brokenEarlier(inet)) modWeb::CancelTransfer(inetControl);
}

// ---------------------------------------------------------------- the skeleton's steps

namespace {

struct FtpRun {
    clsKestrelWeb &web;
    QObject *&inetControl;
    const std::shared_ptr<itfProgress> &progress;
    QStringList entries;

    net::InetControl &inet() const { return modWeb::GetTransferControl(inetControl); }
    int count() const { return int(entries.size()); }

    void start() const
    {
        if (progress && count() >= 2) progress->OnStart(krxeCopyEmbeddedFile, count());
    }
    /// Before entry `i`: the user's stop raises.
    void step(int i) const
    {
        if (!progress) return;
        if (count() == 1) {
            if (progress->OnStopped()) RaiseErrorMsg(&web, kStopped);
        } else if (!progress->OnProgress(krxeCopyEmbeddedFile, count(), i + 1, nullptr, nullptr)) {
            RaiseErrorMsg(&web, kStopped);
        }
    }
    /// Sends `command` and waits; false when the user stopped (the control cancelled).
    bool send(const QString &command) const
    {
        inet().Execute(QString(), command);
        return wait();
    }
    bool wait() const
    {
        if (web.WaitForTransfer(inetControl, progress)) return true;
        inet().Cancel();
        return false;
    }
    /// A refusal of the server raises with the entry as source.
    void check(const QString &entry, const QString &hint = {}) const
    {
        if (inet().ResponseCode() != 0) RaiseErrorMsg(entry, inet().ResponseInfo() + hint);
    }
    /// "CLOSE"; false when the user stopped its wait.
    bool close() const
    {
        if (!send(QStringLiteral("CLOSE"))) return false;
        if (progress && count() >= 2) progress->OnEnd(krxeCopyEmbeddedFile, count());
        return true;
    }
};

// The remote folder and name of a path given without a name.
void nameFromPath(QString &path, QString &name)
{
    if (!name.isEmpty()) return;
    name = modOSWinUtil::ExtractFileName(path);
    path = modOSWinUtil::ExtractFilePath(path);
}

// A pattern of the listing cut before its first wildcard: "*" first, else "?".
QString patternPart(const QString &part)
{
    qsizetype at = part.indexOf(QLatin1Char('*'));
    if (at < 0) at = part.indexOf(QLatin1Char('?'));
    return at < 0 ? part : part.left(at);
}

std::pair<QString, QString> nameAndExtension(const QString &text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? std::pair{text, QString()} : std::pair{text.left(dot), text.mid(dot + 1)};
}

} // namespace

void clsKestrelWeb::Transfer::beginCommand()
{
    busy = true;
    response.clear();
    responseError = false;
    responseDone = false;
}

// ---------------------------------------------------------------- the operations

int32_t clsKestrelWeb::FTP_FileDir(QObject *&inetControl, QString serverURL, QString path, QString filesFilter,
                                   QString user, QString password, QString &files,
                                   const std::shared_ptr<itfProgress> &progress)
{
    Transfer &t = *m_transfer;
    int savedTimeout = 0;
    bool timeoutSaved = false;
    int32_t found = 0;
    try {
        if (!inetControl) inetControl = modWeb::LibraryControl().get();
        SetFtpTarget(inetControl, serverURL, path, user, password);
        nameFromPath(path, filesFilter);
        FtpRun run{*this, inetControl, progress, filesFilter.split(QLatin1Char(','))};
        if (filesFilter.isEmpty()) run.entries.clear();
        savedTimeout = run.inet().RequestTimeout();
        timeoutSaved = true;
        run.start();
        for (int i = 0; i < run.count(); ++i) {
            run.step(i);
            const QString &entry = run.entries[i];
            const auto [namePart, extensionPart] = nameAndExtension(entry);
            const QString namePattern = patternPart(namePart), extensionPattern = patternPart(extensionPart);

            ResetFtpSession(inetControl, progress);
            t.beginCommand();
            t.watch(*this, inetControl);
            net::InetControl &inet = run.inet();
            if (!path.isEmpty()) inet.Execute(QString(), QStringLiteral("CD ") + path);
            inet.setRequestTimeout(kListTimeout);
            if (inet.ResponseCode() == 0) {
                if (!run.wait()) return found;
                // A folder that is none is told once its "CD" is over, not a
                // listing of the folder before.
                run.check(entry);
                inet.Execute(QString(), QStringLiteral("LS "));
            }
            t.busy = false;
            t.watch(*this, nullptr);
            if (inet.ResponseCode() != 0 && inet.ResponseCode() != 18) run.check(entry);
            if (!run.wait()) return found;
            // The listing's own refusal (a folder that is none) is known once it is over.
            if (inet.ResponseCode() != 0 && inet.ResponseCode() != 18) run.check(entry);
            t.response = readListing(inet);
            t.response.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
            const QStringList lines = t.response.isEmpty() ? QStringList() : t.response.split(QLatin1Char('\r'));
            for (const QString &line : lines) {
                // The line break that ends the listing leaves no file behind it.
                if (line.isEmpty()) continue;
                const auto [lineName, lineExtension] = nameAndExtension(line);
                if ((namePattern.isEmpty() || namePattern.compare(lineName, Qt::CaseInsensitive) == 0)
                    && (extensionPattern.isEmpty() || extensionPattern.compare(lineExtension, Qt::CaseInsensitive) == 0)) {
                    if (!files.isEmpty()) files += QLatin1Char('\r');
                    files += line;
                    ++found;
                }
            }
        }
        if (!run.send(QStringLiteral("CLOSE"))) return found;
        run.inet().setRequestTimeout(savedTimeout);
        if (progress && run.count() >= 2) progress->OnEnd(krxeCopyEmbeddedFile, run.count());
        return found;
    } catch (const com::ComError &e) {
        t.busy = false;
        t.watch(*this, nullptr);
        if (timeoutSaved && inetControl) modWeb::GetTransferControl(inetControl).setRequestTimeout(savedTimeout);
        RaiseErrorMsg(this, QStringLiteral("Errore in lettura lista FTP: ") + e.description());
    }
}

int32_t clsKestrelWeb::FTP_FileExist(QObject *&inetControl, QString serverURL, QString path, QString filesFilter,
                                     QString user, QString password, const std::shared_ptr<itfProgress> &progress)
{
    QString files;
    return FTP_FileDir(inetControl, serverURL, path, filesFilter, user, password, files, progress);
}

int32_t clsKestrelWeb::FTP_FileSize(QObject *&inetControl, QString serverURL, QString path, QString filesFilter,
                                    QString user, QString password, const std::shared_ptr<itfProgress> &progress)
{
    Transfer &t = *m_transfer;
    int savedTimeout = 0;
    bool timeoutSaved = false;
    int32_t size = 0;
    try {
        if (!inetControl) inetControl = modWeb::LibraryControl().get();
        SetFtpTarget(inetControl, serverURL, path, user, password);
        FtpRun run{*this, inetControl, progress, filesFilter.split(QLatin1Char(','))};
        if (filesFilter.isEmpty()) run.entries.clear();
        savedTimeout = run.inet().RequestTimeout();
        timeoutSaved = true;
        run.start();
        for (int i = 0; i < run.count(); ++i) {
            run.step(i);
            const QString &entry = run.entries[i];
            ResetFtpSession(inetControl, progress);
            t.beginCommand();
            t.watch(*this, inetControl);
            net::InetControl &inet = run.inet();
            inet.setRequestTimeout(kListTimeout);
            if (inet.ResponseCode() == 0) {
                if (!run.wait()) return size;
                inet.Execute(QString(), QStringLiteral("SIZE ") + path + QLatin1Char('/') + entry);
            }
            t.busy = false;
            t.watch(*this, nullptr);
            if (inet.ResponseCode() == 0 || inet.ResponseCode() == 18) {
                if (!run.wait()) return size;
            }
            if (inet.ResponseCode() != 0 && inet.ResponseCode() != 18) run.check(entry);
            t.response = readListing(inet);
            bool ok = false;
            const double number = t.response.trimmed().toDouble(&ok);
            if (ok) size = int32_t(std::llround(number));
        }
        if (!run.send(QStringLiteral("CLOSE"))) return size;
        run.inet().setRequestTimeout(savedTimeout);
        if (progress && run.count() >= 2) progress->OnEnd(krxeCopyEmbeddedFile, run.count());
        return size;
    } catch (const com::ComError &e) {
        t.busy = false;
        t.watch(*this, nullptr);
        if (timeoutSaved && inetControl) modWeb::GetTransferControl(inetControl).setRequestTimeout(savedTimeout);
        RaiseErrorMsg(this, QStringLiteral("Errore in lettura lista FTP: ") + e.description());
    }
}

int32_t clsKestrelWeb::FTP_FileUpload(QObject *&inetControl, QString sourcePath, QString filesFilter,
                                      QString serverURL, QString destinationPath, QString user, QString password,
                                      const std::shared_ptr<itfProgress> &progress)
{
    Transfer &t = *m_transfer;
    int32_t sent = 0;
    try {
        SetFtpTarget(inetControl, serverURL, destinationPath, user, password);
        QString pattern, folder = sourcePath;
        if (!filesFilter.isEmpty()) {
            pattern = sourcePath.isEmpty() ? filesFilter : sourcePath + QLatin1Char('\\') + filesFilter;
        } else if (modOSWinUtil::FileExists(sourcePath)) {
            pattern = sourcePath;
            folder = modOSWinUtil::ExtractFilePath(sourcePath);
        } else {
            pattern = sourcePath + QStringLiteral("\\*.*");
        }
        QString native = pattern;
        native.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QFileInfo where(native);
        QStringList names = QDir(where.path()).entryList({where.fileName() == u"*.*" ? QStringLiteral("*") : where.fileName()},
                                                         QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        if (names.isEmpty()) return 0;
        FtpRun run{*this, inetControl, progress, names.join(QLatin1Char(',')).split(QLatin1Char(','))};
        run.start();
        for (int i = 0; i < run.count(); ++i) {
            run.step(i);
            const QString &entry = run.entries[i];
            ResetFtpSession(inetControl, progress);
            t.busy = true;
            if (!run.send(QStringLiteral("SEND ") + folder + QLatin1Char('\\') + entry + QLatin1Char(' ') + destinationPath
                          + QLatin1Char('/') + entry)) {
                while (run.inet().StillExecuting()) modWeb::CancelTransfer(inetControl);
                return 0;
            }
            t.busy = false;
            const QString info = run.inet().ResponseInfo();
            run.check(entry, run.inet().ResponseCode() != 0 && info.contains(QLatin1String("425 "))
                                 ? QStringLiteral("\r\rEliminare eventuali blocchi sul traffico TCP dell'applicazione "
                                                  "oppure del servizio FTP (porta 21) nella configurazione del firewall")
                                 : QString());
            ++sent;
        }
        run.close();
        return sent;
    } catch (const com::ComError &e) {
        t.busy = false;
        t.watch(*this, nullptr);
        RaiseErrorMsg(this, QStringLiteral("Errore in invio file FTP: ") + e.description());
    }
}

int32_t clsKestrelWeb::FTP_FileDownload(QObject *&inetControl, QString serverURL, QString sourcePath,
                                        QString filesFilter, QString destinationPath, QString user, QString password,
                                        const std::shared_ptr<itfProgress> &progress)
{
    Transfer &t = *m_transfer;
    int32_t received = 0;
    try {
        SetFtpTarget(inetControl, serverURL, sourcePath, user, password);
        nameFromPath(sourcePath, filesFilter);
        FtpRun run{*this, inetControl, progress, filesFilter.split(QLatin1Char(','))};
        if (filesFilter.isEmpty()) run.entries.clear();
        run.start();
        for (int i = 0; i < run.count(); ++i) {
            run.step(i);
            const QString &entry = run.entries[i];
            ResetFtpSession(inetControl, progress);
            if (FTP_FileExist(inetControl, {}, sourcePath, entry, user, password, progress) == 0) continue;
            const QString local = destinationPath + QLatin1Char('\\') + entry;
            QString nativeLocal = local;
            nativeLocal.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (modOSWinUtil::FileExists(nativeLocal)) QFile::remove(nativeLocal);
            t.busy = true;
            if (!run.send(QStringLiteral("RECV ") + sourcePath + QLatin1Char('/') + entry + QLatin1Char(' ') + local))
                return received;
            t.busy = false;
            run.check(entry);
            ++received;
        }
        run.close();
        return received;
    } catch (const com::ComError &e) {
        t.busy = false;
        RaiseErrorMsg(this, QStringLiteral("Errore in scaricamento file FTP: ") + e.description());
    }
}

int32_t clsKestrelWeb::commandPerEntry(QObject *&inetControl, QString &serverURL, QString &path, QString &names,
                                       QString &user, QString &password, const std::shared_ptr<itfProgress> &progress,
                                       const std::function<QString(const QString &)> &command)
{
    Transfer &t = *m_transfer;
    int32_t done = 0;
    SetFtpTarget(inetControl, serverURL, path, user, password);
    nameFromPath(path, names);
    // The first entry carries the folder, the others are bare names.
    FtpRun run{*this, inetControl, progress, (path + QLatin1Char('/') + names).split(QLatin1Char(','))};
    run.start();
    for (int i = 0; i < run.count(); ++i) {
        run.step(i);
        const QString &entry = run.entries[i];
        ResetFtpSession(inetControl, progress);
        t.busy = true;
        if (!path.isEmpty() && !run.send(QStringLiteral("CD ") + path)) return done;
        if (run.inet().ResponseCode() == 0 && !run.send(command(entry))) return done;
        t.busy = false;
        run.check(entry);
        ++done;
    }
    run.close();
    return done;
}

int32_t clsKestrelWeb::FTP_FileDelete(QObject *&inetControl, QString serverURL, QString path, QString filesFilter,
                                      QString user, QString password, const std::shared_ptr<itfProgress> &progress)
{
    try {
        return commandPerEntry(inetControl, serverURL, path, filesFilter, user, password, progress,
                               [](const QString &entry) { return QStringLiteral("DELETE ") + entry; });
    } catch (const com::ComError &e) {
        m_transfer->busy = false;
        RaiseErrorMsg(this, QStringLiteral("Errore in eliminazione file/s FTP: ") + e.description());
    }
}

bool clsKestrelWeb::FTP_FileRename(QObject *&inetControl, QString serverURL, QString path, QString fileName,
                                   QString newFileName, QString user, QString password,
                                   const std::shared_ptr<itfProgress> &progress)
{
    try {
        return commandPerEntry(inetControl, serverURL, path, fileName, user, password, progress,
                               [&](const QString &entry) {
                                   return QStringLiteral("RENAME ") + entry + QLatin1Char(' ') + newFileName;
                               })
               > 0;
    } catch (const com::ComError &e) {
        m_transfer->busy = false;
        RaiseErrorMsg(this, QStringLiteral("Errore in rinomina file (") + newFileName + QStringLiteral(") FTP: ")
                                + e.description());
    }
}

} // namespace kweb
