/*
 * Starts the server program as a child process and talks to it over three channels: its standard
 * output for the port, HTTP posts for faults, and its log file for what it received. The
 * constructor returns only once the port is known, so url() and the fault calls can be used from
 * then on. Reading and clearing the log needs no answer from the server, only the folder both
 * sides share.
 */
#include "webdata_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>

#include <stdexcept>

namespace kwtest {

WebDataServer::WebDataServer(Options options) : m_options(std::move(options))
{
    QStringList args{QStringLiteral("--archive"), m_options.archive, QStringLiteral("--folder"), m_options.folder};
    if (m_options.aspOnly) args << QStringLiteral("--asp-only");
    if (!m_options.net) args << QStringLiteral("--no-net");
    if (!m_options.user.isEmpty()) args << QStringLiteral("--user") << m_options.user << QStringLiteral("--password") << m_options.password;
    // Errors go straight to the test's own stderr; standard output stays a pipe, because the port
    // is read from it.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(WEBDATA_SERVER_PATH), args);
    if (!m_process.waitForStarted(10000)) throw std::runtime_error("webdata_server did not start");
    QByteArray out;
    // Output may arrive in pieces, so it is gathered until a whole line is there: "PORT 40123" and
    // a newline give 40123.
    while (!out.contains('\n')) {
        if (!m_process.waitForReadyRead(20000)) throw std::runtime_error("webdata_server gave no port: " + out.toStdString());
        out += m_process.readAllStandardOutput();
    }
    if (!out.startsWith("PORT ")) throw std::runtime_error("webdata_server said: " + out.toStdString());
    m_port = out.mid(5).trimmed().toInt();
}

WebDataServer::~WebDataServer()
{
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString WebDataServer::url() const { return QStringLiteral("http://127.0.0.1:%1/dati").arg(m_port); }

namespace {

// Each call opens its own connection and waits for the "OK" body, so the change is in force before
// the test's next request.
void control(int port, const QByteArray &path, const QByteArray &body)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(5000)) throw std::runtime_error("webdata_server does not answer");
    socket.write("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\n\r\n" + body);
    QByteArray reply;
    while (!reply.endsWith("OK") && socket.waitForReadyRead(5000)) reply += socket.readAll();
    if (!reply.endsWith("OK")) throw std::runtime_error("webdata_server refused " + path.toStdString());
}

} // namespace

// The server splits this text at "&" and decodes no escapes, so neither kind nor page may contain
// that character.
void WebDataServer::fault(const QString &kind, const QString &page, int count)
{
    control(m_port, "/_control/fault", QStringLiteral("fault=%1&page=%2&count=%3").arg(kind, page).arg(count).toLatin1());
}

void WebDataServer::clearFaults() { control(m_port, "/_control/clear", {}); }

QList<WebDataServer::Received> WebDataServer::received() const
{
    QList<Received> out;
    QFile log(QDir(m_options.folder).filePath(QStringLiteral("requests.log")));
    if (!log.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // The values are matched by position: their order must follow the members of Received, and
        // two swapped strings would still compile.
        out.push_back({o.value(QStringLiteral("path")).toString(), o.value(QStringLiteral("page")).toString(), o.value(QStringLiteral("extension")).toString(),
                       o.value(QStringLiteral("body")).toString(), o.value(QStringLiteral("fault")).toString(),
                       o.value(QStringLiteral("reply")).toString(), o.value(QStringLiteral("compressed")).toBool(),
                       o.value(QStringLiteral("method")).toString(), o.value(QStringLiteral("query")).toString(),
                       o.value(QStringLiteral("contentType")).toString(),
                       o.value(QStringLiteral("authorization")).toString()});
    }
    return out;
}

void WebDataServer::clearReceived()
{
    QFile log(QDir(m_options.folder).filePath(QStringLiteral("requests.log")));
    // Emptied rather than removed, since the server keeps the file open for appending.
    if (log.exists()) log.resize(0);
}

void WebDataServer::kill()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

} // namespace kwtest
