// webdata_server: the web data engine of the web library's tests, a real
// HTTP server on loopback answering the ASP and ASPX page set over a real
// archive (SQLite or MariaDB), with embedded files and messages in a folder.
//
//   webdata_server --archive sqlite:/tmp/negozio.sqlite --folder /tmp/dati [--asp-only] [--no-net]
//                  [--user U --password P]
//
// It prints "PORT <n>" once it listens. Every page request is logged, one
// JSON line each, to <folder>/requests.log (page, extension, whether the body
// came deflated, the body's text, the reply's text: of a long reply its
// first 64 KiB, enough for every reply a test looks at). Tests switch faults on for the next
// requests of a page by posting to /_control/fault the text
// "fault=<kind>&page=<page or empty for any>&count=<n, or -1 until /_control/clear>": stall (answer
// nothing, keep the connection), close (close it at once), html (a page in
// HTML), short (announce more bytes than sent), cut (send half the body
// announced), chunked (the reply in chunked
// coding), deflate (deflate the reply though the request was clear), err (a
// reply "ERR:" and a text), reject (the refusal of a write), empty (a reply
// with no body). It also answers the update and archive service and plain
// files (service.h).

#include "pages.h"
#include "service.h"

#include "kestrel_web/clsKestrelWeb.h"

#include "com/Runtime.h"
#include "xml/XmlDomObject.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <memory>

using namespace webdata;

namespace {

// The head of a reply that the log keeps: a read of thousands of rows
// converted and escaped whole cost the engine as much as writing it.
constexpr qsizetype kLoggedReply = 65536;

struct Fault {
    QString kind, page;
    int count = 0;
};

QByteArray head(int status, const QByteArray &contentType)
{
    return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Errore") + "\r\nContent-Type: " + contentType
           + "\r\n";
}

class Server {
public:
    Server(std::unique_ptr<Pages> pages, QString folder) : m_pages(std::move(pages)), m_folder(std::move(folder))
    {
        m_log.setFileName(QDir(m_folder).filePath(QStringLiteral("requests.log")));
        m_log.open(QIODevice::Append);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    serve(socket, *buffer);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    int port() const { return m_server.serverPort(); }

private:
    void serve(QTcpSocket *socket, QByteArray &buffer)
    {
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            qsizetype length = 0;
            for (const QByteArray &line : lines)
                if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
            if (buffer.size() < end + 4 + length) return;
            const QByteArray body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            QByteArray contentType, authorization;
            for (const QByteArray &line : lines) {
                if (line.toLower().startsWith("content-type:")) contentType = line.mid(13).trimmed();
                if (line.toLower().startsWith("authorization:")) authorization = line.mid(14).trimmed();
            }
            if (!answer(socket, QString::fromLatin1(first.value(0)), QString::fromLatin1(first.value(1)), contentType,
                        authorization, body))
                return;
        }
    }

    // False when the connection is to get no more answers.
    bool answer(QTcpSocket *socket, const QString &method, const QString &target, const QByteArray &contentType,
                const QByteArray &authorization, const QByteArray &body)
    {
        const QString path = target.section(QLatin1Char('?'), 0, 0);
        const QString query = target.section(QLatin1Char('?'), 1);
        if (path == QLatin1String("/_control/clear")) {
            m_faults.clear();
            socket->write(head(200, "text/plain") + "Content-Length: 2\r\n\r\nOK");
            return true;
        }
        if (path == QLatin1String("/_control/fault")) {
            Fault f;
            for (const QString &pair : QString::fromLatin1(body).split(QLatin1Char('&'))) {
                const QString name = pair.section(QLatin1Char('='), 0, 0), value = pair.section(QLatin1Char('='), 1);
                if (name == QLatin1String("fault")) f.kind = value;
                else if (name == QLatin1String("page")) f.page = value;
                else if (name == QLatin1String("count")) f.count = value.toInt();
            }
            m_faults << f;
            socket->write(head(200, "text/plain") + "Content-Length: 2\r\n\r\nOK");
            return true;
        }
        const QString file = path.section(QLatin1Char('/'), -1);
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        const QString page = dot < 0 ? file : file.left(dot);
        const QString extension = dot < 0 ? QString() : file.mid(dot);

        QString fault;
        for (Fault &f : m_faults) {
            if (f.count == 0 || (!f.page.isEmpty() && f.page.compare(page, Qt::CaseInsensitive) != 0)) continue;
            if (f.count > 0) --f.count;
            fault = f.kind;
            break;
        }
        QString decoded;
        bool compressed = false;
        PageReply reply;
        // A page that fails or refuses does nothing of what it was asked.
        const bool pageActs = fault != QLatin1String("stall") && fault != QLatin1String("close") && fault != QLatin1String("html")
                              && fault != QLatin1String("err") && fault != QLatin1String("reject")
                              && fault != QLatin1String("empty");
        if (PageReply served; serviceAnswer(path, query, m_folder, served)) {
            decoded = vb::fromAnsi(body);
            if (pageActs) reply = served;
        } else if (!pageActs) {
            compressed = !body.startsWith("AppName=");
            decoded = compressed ? QString() : vb::fromAnsi(body);
            reply.compress = compressed;
        } else {
            reply = m_pages->answer(page, extension, body, decoded, compressed);
        }
        log({{QStringLiteral("path"), path},
             {QStringLiteral("page"), page},
             {QStringLiteral("extension"), extension},
             {QStringLiteral("method"), method},
             {QStringLiteral("query"), query},
             {QStringLiteral("contentType"), QString::fromLatin1(contentType)},
             {QStringLiteral("authorization"), QString::fromLatin1(authorization)},
             {QStringLiteral("compressed"), compressed},
             {QStringLiteral("fault"), fault},
             {QStringLiteral("body"), decoded},
             {QStringLiteral("reply"), vb::fromAnsi(reply.body.left(kLoggedReply))}});
        if (fault == QLatin1String("stall")) return false;
        if (fault == QLatin1String("close")) {
            socket->abort();
            return false;
        }
        if (fault == QLatin1String("html")) {
            // The web server's own page: never deflated.
            reply = PageReply();
            reply.contentType = "text/html";
            reply.body = "<html><body>Errore interno del server</body></html>";
        } else if (fault == QLatin1String("err")) {
            reply.body = "ERR:Errore simulato dal server";
        } else if (fault == QLatin1String("reject")) {
            reply.body = "ERR:Scrittura rifiutata dal server";
        } else if (fault == QLatin1String("empty")) {
            reply = PageReply();
        }
        QByteArray content = reply.body;
        if (reply.compress || fault == QLatin1String("deflate")) content = deflated(content);
        if (fault == QLatin1String("cut")) {
            socket->write(head(reply.status, reply.contentType) + "Content-Length: " + QByteArray::number(content.size())
                          + "\r\nConnection: close\r\n\r\n" + content.left(content.size() / 2));
            socket->flush();
            socket->disconnectFromHost();
            return false;
        }
        if (fault == QLatin1String("short")) {
            socket->write(head(reply.status, reply.contentType) + "Content-Length: " + QByteArray::number(content.size() + 100)
                          + "\r\nConnection: close\r\n\r\n" + content);
            socket->flush();
            socket->disconnectFromHost();
            return false;
        }
        if (fault == QLatin1String("chunked")) {
            QByteArray chunkedBody;
            for (qsizetype at = 0; at < content.size(); at += 700) {
                const QByteArray piece = content.mid(at, 700);
                chunkedBody += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            }
            socket->write(head(reply.status, reply.contentType) + "Transfer-Encoding: chunked\r\n\r\n" + chunkedBody + "0\r\n\r\n");
            return true;
        }
        socket->write(head(reply.status, reply.contentType) + "Content-Length: " + QByteArray::number(content.size())
                      + "\r\n\r\n" + content);
        return true;
    }

    void log(const QJsonObject &line)
    {
        m_log.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        m_log.flush();
    }

    QTcpServer m_server;
    std::unique_ptr<Pages> m_pages;
    QString m_folder;
    QFile m_log;
    QList<Fault> m_faults;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("archive"), QStringLiteral("sqlite:<file> or odbc:<connection string>"), QStringLiteral("spec")},
                       {QStringLiteral("folder"), QStringLiteral("files, messages and the log"), QStringLiteral("path")},
                       {QStringLiteral("asp-only"), QStringLiteral("no .ASPX pages")},
                       {QStringLiteral("no-net"), QStringLiteral(".ASPX pages without ADO.NET XML")},
                       {QStringLiteral("user"), QStringLiteral("login user"), QStringLiteral("user")},
                       {QStringLiteral("password"), QStringLiteral("login password"), QStringLiteral("password")}});
    parser.process(app);
    PageOptions options;
    options.aspxPages = !parser.isSet(QStringLiteral("asp-only"));
    options.netFormat = !parser.isSet(QStringLiteral("no-net"));
    options.user = parser.value(QStringLiteral("user"));
    options.password = parser.value(QStringLiteral("password"));
    options.folder = parser.value(QStringLiteral("folder"));
    QDir().mkpath(options.folder);
    // The pages write ADO.NET XML with the maker's converter, as the ASPX
    // pages of a data engine do, and persisted XML through a document.
    kweb::clsKestrelWeb::Default();
    xml::registerFactories();
    try {
        auto pages = std::make_unique<Pages>(std::make_unique<Archive>(parser.value(QStringLiteral("archive"))), options);
        Server server(std::move(pages), options.folder);
        if (!server.listen()) {
            std::fprintf(stderr, "webdata_server: cannot listen on loopback\n");
            return 1;
        }
        std::printf("PORT %d\n", server.port());
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "webdata_server: %s\n", e.what());
        return 1;
    }
}
