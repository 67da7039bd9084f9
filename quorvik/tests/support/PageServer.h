#pragma once

// Web pages served on loopback for the embedded browser, from a thread of
// their own (the browser's network may wait on the main thread): a page per
// path, made by a function of the request's query (the values of a form
// sent by GET), and paths whose answer never ends (once asked, their part
// keeps the page in progress). Pages are set before the first request.
//
//     qvtest::PageServer pages;
//     pages.page(u"/find"_s, [](const QUrlQuery &q) { return u"<p>"_s + q.queryItemValue(u"q"_s); });
//     browser->navigate(pages.url(u"/find?q=x"_s));

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

namespace qvtest {

class PageServer {
public:
    using Page = std::function<QString(const QUrlQuery &query)>;

    PageServer()
    {
        m_server = new QTcpServer;
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
        m_server->moveToThread(&m_thread);
        QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
        m_thread.start();
    }
    ~PageServer()
    {
        m_thread.quit();
        m_thread.wait();
    }
    PageServer(const PageServer &) = delete;
    PageServer &operator=(const PageServer &) = delete;

    void page(const QString &path, Page page)
    {
        QMutexLocker lock(&m_mutex);
        m_pages.insert(path, std::move(page));
    }
    void page(const QString &path, const QString &html)
    {
        page(path, [html](const QUrlQuery &) { return html; });
    }
    /// Asked, this path answers its head and then nothing more.
    void stall(const QString &path)
    {
        QMutexLocker lock(&m_mutex);
        m_stalls << path;
    }

    QString url(const QString &pathAndQuery) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery);
    }
    /// The requests' paths with their queries, in the order they came.
    QStringList asked() const
    {
        QMutexLocker lock(&m_mutex);
        return m_asked;
    }

private:
    void answer(QTcpSocket *socket)
    {
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        socket->setProperty("buffer", buffer);
        if (buffer.indexOf("\r\n\r\n") < 0) return;
        socket->setProperty("buffer", QByteArray());
        const QList<QByteArray> request = buffer.left(buffer.indexOf("\r\n")).split(' ');
        if (request.size() < 2) return;
        const QUrl target(QString::fromLatin1(request[1]));
        Page page;
        bool stalls = false;
        {
            QMutexLocker lock(&m_mutex);
            m_asked << target.toString();
            stalls = m_stalls.contains(target.path());
            page = m_pages.value(target.path());
        }
        if (stalls) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nContent-Length: 100000\r\n\r\nGIF89a");
            return;
        }
        const QByteArray body =
            page ? page(QUrlQuery(target)).toUtf8() : QByteArray("<html><body>Pagina non trovata</body></html>");
        const QByteArray status = page ? "200 OK" : "404 Not Found";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QThread m_thread;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QString, Page> m_pages;
    QStringList m_stalls;
    QStringList m_asked;
};

} // namespace qvtest
