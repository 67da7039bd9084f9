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
#include <functional>
#include <optional>

namespace kweb {

namespace {

constexpr int kListTimeout = 5;
constexpr int kPiece = 4096;
const QString kStopped = QStringLiteral("Operazione annullata.");

// What a listing or size request answered, read off the control.
QString readListing(net::InetControl &inet)
{
    QString text;
    for (QString piece = inet.GetChunk(kPiece); !piece.isEmpty(); piece = inet.GetChunk(kPiece))
        modWeb::AppendReplyText(inet, text, piece);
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
    modWeb::CancelUnfinished(inetControl);
    inet.setProtocol(net::icFTP);
    inet.Execute(QString(), QStringLiteral("CD ."));
    if (!WaitForTransfer(inetControl, progress)) {
        inet.Cancel();
        return;
    }
    modWeb::CancelUnfinished(inetControl);
}

// ---------------------------------------------------------------- the skeleton's steps

// A member's run over its entries: the progress calls, a session reset
// before each entry, "CLOSE" at the end. However the member leaves (done,
// stopped in a wait, raised), the entry object is idle again and, for the
// listing and size requests, unwatched with the caller's request time-out
// back on the control: a stopped listing must not leave the next user of
// the control with a 5-second limit or the entry object taking its events.
struct clsKestrelWeb::FtpRun {
    clsKestrelWeb &web;
    QObject *&inetControl;
    const std::shared_ptr<itfProgress> &progress;
    QStringList entries;
    bool requests;
    net::InetControl *timed = nullptr;
    int savedTimeout = 0;

    /// `requests`: the listing and size requests, which shorten the time-out.
    FtpRun(clsKestrelWeb &owner, QObject *&control, const std::shared_ptr<itfProgress> &progressObject,
           const QString &list, bool requests = false)
        : web(owner), inetControl(control), progress(progressObject),
          entries(list.isEmpty() ? QStringList() : list.split(QLatin1Char(','))), requests(requests)
    {
        if (!requests) return;
        timed = &inet();
        savedTimeout = timed->RequestTimeout();
    }
    ~FtpRun()
    {
        web.m_transfer->busy = false;
        if (requests) web.m_transfer->watch(web, nullptr);
        restoreTimeout();
    }
    FtpRun(const FtpRun &) = delete;
    FtpRun &operator=(const FtpRun &) = delete;

    net::InetControl &inet() const { return modWeb::GetTransferControl(inetControl); }
    int count() const { return int(entries.size()); }

    /// Works the entries in order through `entry` (false: the user stopped
    /// one of its waits), then "CLOSE"; false as soon as the user stops.
    bool forEach(const std::function<bool(const QString &)> &entry)
    {
        if (progress && count() >= 2) progress->OnStart(krxeCopyEmbeddedFile, count());
        for (int i = 0; i < count(); ++i) {
            if (progress) {
                // The user's stop before an entry raises.
                if (count() == 1 ? progress->OnStopped()
                                 : !progress->OnProgress(krxeCopyEmbeddedFile, count(), i + 1, nullptr, nullptr))
                    RaiseErrorMsg(&web, kStopped);
            }
            web.ResetFtpSession(inetControl, progress);
            if (!entry(entries[i])) return false;
        }
        if (!send(QStringLiteral("CLOSE"))) return false;
        restoreTimeout();
        if (progress && count() >= 2) progress->OnEnd(krxeCopyEmbeddedFile, count());
        return true;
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
    /// A listing or size request for `entry`: "CD" to `folder` first when
    /// there is one, the request sent under the short time-out with the
    /// entry object watching the control, the reply read once it is over;
    /// nothing when the user stopped a wait.
    std::optional<QString> request(const QString &entry, const QString &folder, const QString &command) const
    {
        Transfer &t = *web.m_transfer;
        t.beginCommand();
        t.watch(web, inetControl);
        net::InetControl &control = inet();
        if (!folder.isEmpty()) control.Execute(QString(), QStringLiteral("CD ") + folder);
        control.setRequestTimeout(kListTimeout);
        if (control.ResponseCode() == 0) {
            if (!wait()) return std::nullopt;
            // A folder that is none is told once its "CD" is over, not a
            // listing of the folder before.
            check(entry);
            control.Execute(QString(), command);
        }
        t.busy = false;
        t.watch(web, nullptr);
        const auto refused = [&] { return control.ResponseCode() != 0 && control.ResponseCode() != 18; };
        if (refused()) check(entry);
        if (!wait()) return std::nullopt;
        // The request's own refusal (a folder that is none) is known once it is over.
        if (refused()) check(entry);
        t.response = readListing(control);
        return t.response;
    }

private:
    void restoreTimeout()
    {
        if (timed) timed->setRequestTimeout(savedTimeout);
        timed = nullptr;
    }
};

namespace {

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

// ---------------------------------------------------------------- the operations

int32_t clsKestrelWeb::FTP_FileDir(QObject *&inetControl, QString serverURL, QString path, QString filesFilter,
                                   QString user, QString password, QString &files,
                                   const std::shared_ptr<itfProgress> &progress)
{
    int32_t found = 0;
    try {
        if (!inetControl) inetControl = modWeb::LibraryControl().get();
        SetFtpTarget(inetControl, serverURL, path, user, password);
        nameFromPath(path, filesFilter);
        FtpRun run(*this, inetControl, progress, filesFilter, true);
        run.forEach([&](const QString &entry) {
            const auto [namePart, extensionPart] = nameAndExtension(entry);
            const QString namePattern = patternPart(namePart), extensionPattern = patternPart(extensionPart);
            std::optional<QString> listing = run.request(entry, path, QStringLiteral("LS "));
            if (!listing) return false;
            listing->replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
            const QStringList lines = listing->isEmpty() ? QStringList() : listing->split(QLatin1Char('\r'));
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
            return true;
        });
        return found;
    } catch (const com::ComError &e) {
        RaiseErrorMsg(this, QStringLiteral("Errore in lettura lista FTP: ") + e.description());
    }
}

int32_t clsKestrelWeb::FTP_FileExist(QObject *&inetControl, QString serverURL, QString path, QString filesFilter,
                                     QString user, QString password, const std::shared_ptr<itfProgress> &progress)
{
    QString files;
    return FTP_FileDir(inetControl, serverURL, path, filesFilter, user, password, files, progress);
}

qint64 clsKestrelWeb::FTP_FileSize(QObject *&inetControl, QString serverURL, QString path, QString filesFilter,
                                   QString user, QString password, const std::shared_ptr<itfProgress> &progress)
{
    qint64 size = 0;
    try {
        if (!inetControl) inetControl = modWeb::LibraryControl().get();
        SetFtpTarget(inetControl, serverURL, path, user, password);
        FtpRun run(*this, inetControl, progress, filesFilter, true);
        run.forEach([&](const QString &entry) {
            const std::optional<QString> reply =
                run.request(entry, {}, QStringLiteral("SIZE ") + path + QLatin1Char('/') + entry);
            if (!reply) return false;
            bool ok = false;
            const double number = reply->trimmed().toDouble(&ok);
            if (ok) size = qint64(std::llround(number));
            return true;
        });
        return size;
    } catch (const com::ComError &e) {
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
        FtpRun run(*this, inetControl, progress, names.join(QLatin1Char(',')));
        run.forEach([&](const QString &entry) {
            t.busy = true;
            if (!run.send(QStringLiteral("SEND ") + folder + QLatin1Char('\\') + entry + QLatin1Char(' ') + destinationPath
                          + QLatin1Char('/') + entry)) {
                while (run.inet().StillExecuting()) modWeb::CancelTransfer(inetControl);
                sent = 0;
                return false;
            }
            t.busy = false;
            const QString info = run.inet().ResponseInfo();
            run.check(entry, run.inet().ResponseCode() != 0 && info.contains(QLatin1String("425 "))
                                 ? QStringLiteral("\r\rEliminare eventuali blocchi sul traffico TCP dell'applicazione "
                                                  "oppure del servizio FTP (porta 21) nella configurazione del firewall")
                                 : QString());
            ++sent;
            return true;
        });
        return sent;
    } catch (const com::ComError &e) {
        t.watch(*this, nullptr);
        RaiseErrorMsg(this, QStringLiteral("Errore in invio file FTP: ") + e.description());
    }
}

int32_t clsKestrelWeb::FTP_FileDownload(QObject *&inetControl, QString serverURL, QString sourcePath,
                                        QString filesFilter, QString destinationPath, QString user, QString password,
                                        const std::shared_ptr<itfProgress> &progress)
{
    int32_t received = 0;
    try {
        SetFtpTarget(inetControl, serverURL, sourcePath, user, password);
        nameFromPath(sourcePath, filesFilter);
        FtpRun run(*this, inetControl, progress, filesFilter);
        run.forEach([&](const QString &entry) {
            // The entry's own name, in the destination folder whatever path
            // it came with; a name of no file is refused before it is asked for.
            const QString local =
                modOSWinUtil::ReceivedFilePath(QString(destinationPath).replace(QLatin1Char('\\'), QLatin1Char('/')), entry);
            if (FTP_FileExist(inetControl, {}, sourcePath, entry, user, password, progress) == 0) return true;
            if (modOSWinUtil::FileExists(local)) QFile::remove(local);
            m_transfer->busy = true;
            if (!run.send(QStringLiteral("RECV ") + sourcePath + QLatin1Char('/') + entry + QLatin1Char(' ') + local))
                return false;
            m_transfer->busy = false;
            run.check(entry);
            ++received;
            return true;
        });
        return received;
    } catch (const com::ComError &e) {
        RaiseErrorMsg(this, QStringLiteral("Errore in scaricamento file FTP: ") + e.description());
    }
}

int32_t clsKestrelWeb::commandPerEntry(QObject *&inetControl, QString &serverURL, QString &path, QString &names,
                                       QString &user, QString &password, const std::shared_ptr<itfProgress> &progress,
                                       const std::function<QString(const QString &)> &command)
{
    int32_t done = 0;
    SetFtpTarget(inetControl, serverURL, path, user, password);
    nameFromPath(path, names);
    // The first entry carries the folder, the others are bare names.
    FtpRun run(*this, inetControl, progress, path + QLatin1Char('/') + names);
    run.forEach([&](const QString &entry) {
        m_transfer->busy = true;
        if (!path.isEmpty() && !run.send(QStringLiteral("CD ") + path)) return false;
        if (run.inet().ResponseCode() == 0 && !run.send(command(entry))) return false;
        m_transfer->busy = false;
        run.check(entry);
        ++done;
        return true;
    });
    return done;
}

int32_t clsKestrelWeb::FTP_FileDelete(QObject *&inetControl, QString serverURL, QString path, QString filesFilter,
                                      QString user, QString password, const std::shared_ptr<itfProgress> &progress)
{
    try {
        return commandPerEntry(inetControl, serverURL, path, filesFilter, user, password, progress,
                               [](const QString &entry) { return QStringLiteral("DELETE ") + entry; });
    } catch (const com::ComError &e) {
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
        RaiseErrorMsg(this, QStringLiteral("Errore in rinomina file (") + newFileName + QStringLiteral(") FTP: ")
                                + e.description());
    }
}

} // namespace kweb
