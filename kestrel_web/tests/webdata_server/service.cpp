/*
 * Answers plain file downloads below "/www/" and the update service's page, and leaves other
 * requests to the caller. serviceAnswer returns false for those without touching `reply`;
 * otherwise it fills `reply`, errors included, and returns true. The service's parameters come
 * from the URL's query, not from a posted body.
 */
#include "service.h"

#include "../zlib_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace webdata {

// The pages deflate for speed, as a web server's dynamic compression is set:
// a read of thousands of rows deflated at zlib's default level cost the
// engine a third of its answer, for a reply a quarter smaller on loopback.
QByteArray deflated(const QByteArray &data) { return kwtest::zlibStream(data, Z_BEST_SPEED); }

namespace {

// The name matches in any case and the first match wins. The value keeps later '=' signs and is
// not percent-decoded; a missing parameter and an empty one look the same.
QString parameter(const QString &query, const QString &name)
{
    for (const QString &pair : query.split(QLatin1Char('&')))
        if (pair.section(QLatin1Char('='), 0, 0).compare(name, Qt::CaseInsensitive) == 0) return pair.section(QLatin1Char('='), 1);
    return {};
}

PageReply notFound()
{
    PageReply r;
    r.status = 404;
    r.contentType = "text/html";
    r.body = "<html><body>Pagina non trovata</body></html>";
    return r;
}

PageReply fileReply(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return notFound();
    PageReply r;
    const QString suffix = QFileInfo(path).suffix().toLower();
    r.contentType = suffix == u"htm" || suffix == u"html" ? "text/html" : "application/octet-stream";
    r.body = file.readAll();
    return r;
}

} // namespace

bool serviceAnswer(const QString &path, const QString &query, const QString &folder, PageReply &reply)
{
    if (path.startsWith(QLatin1String("/www/"))) {
        // cleanPath resolves inner steps first: "a/../b.htm" becomes "b.htm". A ".." still in
        // front would climb above "www" and gets the 404.
        const QString relative = QDir::cleanPath(path.mid(5));
        reply = relative.startsWith(QLatin1String("..")) ? notFound() : fileReply(QDir(folder).filePath(QStringLiteral("www/") + relative));
        return true;
    }
    // The last path segment up to its first dot: "/app/GetAppUpdateFile.aspx" gives
    // "GetAppUpdateFile", so the extension does not matter.
    const QString page = path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    if (page.compare(QLatin1String("GetAppUpdateFile"), Qt::CaseInsensitive) != 0) return false;

    reply = PageReply();
    const QString app = parameter(query, QStringLiteral("AppName"));
    if (app.isEmpty()) {
        reply.body = "ERR:Applicazione non indicata";
        return true;
    }
    // Without "AppVersion" the request is for the archive, otherwise for the setup. The size below
    // belongs to the file chosen here.
    const bool archive = parameter(query, QStringLiteral("AppVersion")).isEmpty();
    const QString name = app + (archive ? QStringLiteral(".archive") : QStringLiteral(".setup"));
    const QString file = QDir(folder).filePath(QStringLiteral("service/") + name);
    const qint64 size = QFileInfo::exists(file) ? QFileInfo(file).size() : 0;
    // Tested before "OnlyInfo", so it wins if both are set. These comparisons need "True" in
    // exactly this case.
    if (parameter(query, QStringLiteral("CompactDatabase")) == u"True") {
        reply.body = "INF:compattato," + QByteArray::number(size);
    } else if (parameter(query, QStringLiteral("OnlyInfo")) == u"True") {
        QFile info(QDir(folder).filePath(QStringLiteral("service/") + app + QStringLiteral(".info")));
        // The text of an ".info" file replaces the computed line, which reads like
        // "INF:Demo.setup,2048,1.2".
        reply.body = info.open(QIODevice::ReadOnly) ? "INF:" + info.readAll()
                                                    : "INF:" + name.toLatin1() + "," + QByteArray::number(size) + ","
                                                          + parameter(query, QStringLiteral("AppVersion")).toLatin1();
    } else {
        reply = fileReply(file);
        // A 404 page stays in clear. `reply.compress` remains false, since the body is already
        // deflated here.
        if (reply.status == 200 && parameter(query, QStringLiteral("EnableCompression")) == u"True")
            reply.body = deflated(reply.body);
    }
    return true;
}

} // namespace webdata
