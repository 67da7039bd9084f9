#pragma once

// The test web data engine (webdata_server) in a process of its own, over
// an archive the test made: started on loopback, told its faults, asked what
// it received, stopped with the object.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

namespace kwtest {

class WebDataServer {
public:
    struct Options {
        QString archive = {}; ///< "sqlite:<file>" or "odbc:<ADO connection string>"
        QString folder = {};  ///< files, messages and the log of requests
        bool aspOnly = false; ///< no ".ASPX" pages
        bool net = true;      ///< ".ASPX" pages offer ADO.NET XML
        QString user = {}, password = {};
    };
    /// One request as the server logged it.
    struct Received {
        QString path, page, extension, body, fault, reply;
        bool compressed = false;
        QString method, query, contentType;
        QString authorization;  ///< the request's Authorization header, empty when it had none
    };

    explicit WebDataServer(Options options);
    ~WebDataServer();
    WebDataServer(const WebDataServer &) = delete;
    WebDataServer &operator=(const WebDataServer &) = delete;

    /// The folder of the pages: "http://127.0.0.1:<port>/dati".
    QString url() const;
    int port() const { return m_port; }
    /// The next `count` requests of `page` (empty: any page) meet the fault;
    /// -1: every one until clearFaults.
    void fault(const QString &kind, const QString &page = {}, int count = 1);
    void clearFaults();
    QList<Received> received() const;
    void clearReceived();
    /// Where the pages keep embedded files ("files") and messages ("messages").
    QString folder() const { return m_options.folder; }
    /// Ends the server at once, as a crash would.
    void kill();

private:
    Options m_options;
    QProcess m_process;
    int m_port = 0;
};

} // namespace kwtest
