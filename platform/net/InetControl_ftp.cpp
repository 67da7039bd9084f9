// The transfer control's FTP side: each command one libcurl transfer that
// logs in afresh, within the folder the session's "CD" set.

#include "net/InetControl_p.h"

#include "com/ComError.h"

#include <QFileInfo>

namespace net {

void InetControl::Impl::endFtp()
{
    ftp.upload.reset();
    if (ftp.download) ftp.download->close();
    ftp.download.reset();
    curl_slist_free_all(ftp.quote);
    ftp.quote = nullptr;
    ftp.changesFolder = ftp.wantsSize = ftp.listing = false;
}

void InetControl::Impl::startFtp(const QString &address, const QString &operation)
{
    const QString base = address.trimmed();
    const QUrl server(base, QUrl::StrictMode);
    if (!server.isValid() || server.host().isEmpty() || server.scheme().toLower() != QLatin1String("ftp")) {
        throw com::ComError(kInetCannotStartRequest, QStringLiteral("Inet"),
                            QStringLiteral("Impossibile avviare la richiesta: l'indirizzo [") + shownAddress(server)
                                + QStringLiteral("] non è un indirizzo FTP valido"));
    }
    const QString command = operation.trimmed();
    const QString verb = command.section(QLatin1Char(' '), 0, 0).toUpper();
    const QString argument = command.mid(verb.size()).trimmed();
    static const QStringList known{QStringLiteral("CD"), QStringLiteral("LS"), QStringLiteral("DIR"), QStringLiteral("SIZE"),
                                   QStringLiteral("SEND"), QStringLiteral("PUT"), QStringLiteral("RECV"), QStringLiteral("GET"),
                                   QStringLiteral("DELETE"), QStringLiteral("RENAME"), QStringLiteral("CLOSE"),
                                   QStringLiteral("QUIT")};
    if (!known.contains(verb)) {
        throw com::ComError(kInetCannotStartRequest, QStringLiteral("Inet"),
                            QStringLiteral("Impossibile avviare la richiesta: il comando FTP [") + verb
                                + QStringLiteral("] per l'indirizzo [") + shownAddress(server)
                                + QStringLiteral("] non è riconosciuto"));
    }

    url = base;
    beginRequest();
    ftpRequest = true;
    ftp.refusal.clear();

    if (verb == QLatin1String("CLOSE") || verb == QLatin1String("QUIT")) {
        // The session ends here; the connection libcurl keeps for the
        // next commands goes with the next login.
        ftp.folder.clear();
        executing = true;
        const uint64_t request = generation;
        QTimer::singleShot(0, q, [this, request] {
            if (generation != request) return;
            pending.push_back(icResponseCompleted);
            finished = true;
            tell();
        });
        return;
    }

    easy = curl_easy_init();
    QByteArray target;
    if (verb == QLatin1String("CD")) {
        ftp.nextFolder = ftpPath(argument);
        ftp.changesFolder = true;
        target = ftpAddress(base, ftp.nextFolder, true);
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (verb == QLatin1String("LS") || verb == QLatin1String("DIR")) {
        target = ftpAddress(base, ftpPath(argument), true);
        curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 1L);
        ftp.listing = true;
    } else if (verb == QLatin1String("SIZE")) {
        target = ftpAddress(base, ftpPath(argument), false);
        ftp.wantsSize = true;
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (verb == QLatin1String("SEND") || verb == QLatin1String("PUT")) {
        const auto [local, remote] = splitPaths(argument, true);
        ftp.upload = std::make_unique<QFile>(nativePath(local));
        target = ftpAddress(base, ftpPath(remote.isEmpty() ? QFileInfo(nativePath(local)).fileName() : remote), false);
        if (ftp.upload->open(QIODevice::ReadOnly)) {
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Impl::readCallback);
            curl_easy_setopt(easy, CURLOPT_READDATA, this);
            curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(ftp.upload->size()));
        } else {
            ftp.refusal = QStringLiteral("File locale non leggibile: ") + local;
            curl_easy_setopt(easy, CURLOPT_URL, "");
        }
    } else if (verb == QLatin1String("RECV") || verb == QLatin1String("GET")) {
        const auto [remote, local] = splitPaths(argument, false);
        target = ftpAddress(base, ftpPath(remote), false);
        ftp.download = std::make_unique<QFile>(nativePath(local.isEmpty() ? QFileInfo(remote).fileName() : local));
        if (!ftp.download->open(QIODevice::WriteOnly)) {
            ftp.refusal = QStringLiteral("File locale non scrivibile: ") + local;
            ftp.download.reset();
            curl_easy_setopt(easy, CURLOPT_URL, "");
        }
    } else {
        // Deletions and renames go as commands right after the login, from
        // the login's folder.
        target = ftpAddress(base, {}, true);
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        if (verb == QLatin1String("DELETE")) {
            ftp.quote = curl_slist_append(ftp.quote, ("DELE " + ftpPath(argument)).toUtf8().constData());
        } else {
            const QString from = argument.section(QLatin1Char(' '), 0, 0), to = argument.section(QLatin1Char(' '), 1);
            ftp.quote = curl_slist_append(ftp.quote, ("RNFR " + ftpPath(from)).toUtf8().constData());
            ftp.quote = curl_slist_append(ftp.quote, ("RNTO " + ftpPath(to)).toUtf8().constData());
        }
        curl_easy_setopt(easy, CURLOPT_QUOTE, ftp.quote);
    }
    if (!target.isEmpty() && ftp.refusal.isEmpty()) curl_easy_setopt(easy, CURLOPT_URL, target.constData());
    // Each command logs in on a connection of its own: a control
    // connection kept between commands can leave libcurl waiting for a data
    // connection it never opens when the server's passive reply is already
    // in its buffer.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    // An FTP server takes the login before any command.
    setCommonOptions(loginFor(base));
    executing = true;
    heard();
    curl_multi_add_handle(multi, easy);
}

} // namespace net
