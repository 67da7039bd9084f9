#include "net/ftpPaths_p.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace net {

QString ftpPath(const QString &folder, const QString &path)
{
    QString p = path.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty() || p == QLatin1String(".")) return folder;
    if (p.startsWith(QLatin1Char('/')) || folder.isEmpty()) return p;
    return folder.endsWith(QLatin1Char('/')) ? folder + p : folder + QLatin1Char('/') + p;
}

QByteArray ftpAddress(const QString &base, const QString &path, bool folder)
{
    // libcurl reads a URL's path from the login's folder; a path from the
    // server's root is written with its "/" encoded.
    QByteArray out = base.toUtf8();
    while (out.endsWith('/')) out.chop(1);
    out += '/';
    QString rest = path;
    if (rest.startsWith(QLatin1Char('/'))) {
        out += "%2F";
        rest = rest.mid(1);
    }
    for (const QString &segment : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        out += QUrl::toPercentEncoding(segment) + '/';
    if (!folder && out.endsWith('/') && !rest.isEmpty()) out.chop(1);
    return out;
}

std::pair<QString, QString> splitPaths(const QString &text, bool localFirst)
{
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
        QString left = text.left(at), right = text.mid(at + 1);
        const QString local = localFirst ? left : right;
        const QFileInfo info(nativePath(local));
        if (localFirst ? info.isFile() : info.dir().exists()) return {left, right};
    }
    const qsizetype at = text.indexOf(QLatin1Char(' '));
    return at < 0 ? std::pair{text, QString()} : std::pair{text.left(at), text.mid(at + 1)};
}

QString nativePath(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

} // namespace net
