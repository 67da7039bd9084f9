#pragma once

// The Internet transfer control: one HTTP request or FTP command at a time
// over libcurl's multi interface, driven from the thread's Qt event loop.
// Execute returns at once; the request runs while the caller yields to the
// event loop, and each step arrives as a StateChanged notification there:
//
//     net::InetControl inet;
//     QObject::connect(&inet, &net::InetControl::StateChanged, [&](int state) {
//         if (state == net::icResponseCompleted) reply += inet.GetChunk(16384);
//     });
//     inet.Execute(u"http://127.0.0.1:8080/GetRecordset.ASP"_s, u"POST"_s, body);
//     while (inet.StillExecuting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
//
// States: 4 connected, 5 requesting, 6 request sent, 7 receiving the
// response, then 8 response received and 12 response completed once the
// whole body is in, or 11 when the transfer failed (ResponseCode and
// ResponseInfo tell why). StillExecuting turns false only after the last
// state of a request has been told. A request that gets no byte from its
// server for RequestTimeout seconds, or, once its body moves, fewer than
// 1,024 bytes a second over a span of RequestTimeout seconds, is given up with
// state 10 (disconnected; 11 when state 12 was already told), leaving
// ResponseCode 12002: the caller's own wait decides what that means. Time
// in which a reply waits for its reader counts for neither. An HTTP status
// of the server is no failure: its page is the body.
//
// The body is handed out exactly as the server sent it: no transfer
// decoding (a chunked body keeps its size lines), no content decoding and
// no Accept-Encoding asked. Texts go out and come in as Windows-1252, one
// character per byte. HTTPS keeps libcurl's certificate checks on. A body
// of more than about a megabyte is not held whole: states 8 and 12 are told
// once that much is in, and the listener of state 12 reads the rest there,
// GetChunk waiting for each piece as it comes; what it leaves unread when it
// returns is dropped, and a transfer that then fails is told as state 11.
//
// A login (UserName, Password) belongs to the server the control's URL
// names when it is given (scheme, host and port), or, given while the URL
// names none, to the server of the next request; it never goes to another
// server. HTTP sends it only when its server asks for it (a 401 challenge,
// Basic or Digest), a login written in the request's address too; FTP logs
// in with it, as that protocol needs.
//
// With Protocol 2 (FTP), or an "ftp://" address, Execute's operation is an
// FTP command on the server of URL (credentials from UserName and
// Password): "CD folder", "LS " (the names of the folder, one a line ending
// in CR LF), "SIZE path" (the size as text), "SEND local remote", "RECV
// remote local", "DELETE path", "RENAME from to" and "CLOSE". The folder a
// "CD" sets is where relative paths of the next commands lie; each command
// logs in afresh. ResponseCode after an FTP command: 0 when it went well,
// else the server's refusal code (550, 530, ...) with its reply line in
// ResponseInfo.
//
// Errors raised: 35756 when a request cannot be started (a URL that is not
// one, a scheme that is neither HTTP nor HTTPS nor FTP, an FTP command that
// is none), 35764 when Execute is called while a request still runs. ResponseCode after a failure: 12029 no server
// at the address, 12007 a name that does not resolve, 12002 no answer in
// time, 12030 the connection broken by the server, 12045 an untrusted
// certificate, 12003 any other failure (libcurl's text in ResponseInfo).

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace net {

/// The states a request goes through.
enum InetState : int {
    icNone = 0,
    icHostResolvingHost = 1,
    icHostResolved = 2,
    icConnecting = 3,
    icConnected = 4,
    icRequesting = 5,
    icRequestSent = 6,
    icReceivingResponse = 7,
    icResponseReceived = 8,
    icDisconnecting = 9,
    icDisconnected = 10,
    icError = 11,
    icResponseCompleted = 12,
};

/// The Protocol values.
enum InetProtocol : int { icUnknown = 0, icDefault = 1, icFTP = 2, icReserved = 3, icHTTP = 4, icHTTPS = 5 };

/// The numbers of the control's own errors and of its failed requests.
inline constexpr int32_t kInetCannotStartRequest = 35756;
inline constexpr int32_t kInetStillExecuting = 35764;
inline constexpr int kInetTimeout = 12002;
inline constexpr int kInetExtendedError = 12003;
inline constexpr int kInetNameNotResolved = 12007;
inline constexpr int kInetCannotConnect = 12029;
inline constexpr int kInetConnectionAborted = 12030;
inline constexpr int kInetInvalidCertificate = 12045;

class InetControl : public QObject {
    Q_OBJECT
public:
    explicit InetControl(QObject *parent = nullptr);
    ~InetControl() override;

    int Protocol() const;
    void setProtocol(int protocol);
    /// The address of the last request, or of the next one when Execute is
    /// given none.
    QString URL() const;
    void setURL(const QString &url);
    QString RemoteHost() const;
    void setRemoteHost(const QString &host);
    /// The login of the server the URL names. An empty user forgets that
    /// server's login, its password included.
    QString UserName() const;
    void setUserName(const QString &user);
    QString Password() const;
    void setPassword(const QString &password);
    /// Seconds without a byte after which a request is given up, and the
    /// span over which its pace is judged; 0: never.
    int RequestTimeout() const;
    void setRequestTimeout(int seconds);

    /// Starts a request: "GET" (the default) or "POST" with `inputData` as
    /// its body, `requestHeaders` as "Name: value" lines separated by CR LF.
    /// Without headers of the caller's the body goes with no Content-Type.
    void Execute(const QString &url = {}, const QString &operation = {}, const QByteArray &inputData = {},
                 const QString &requestHeaders = {});
    /// The same with a text body, sent as Windows-1252.
    void Execute(const QString &url, const QString &operation, const QString &inputData,
                 const QString &requestHeaders = {});
    bool StillExecuting() const;
    /// 0 after a request that went well.
    int ResponseCode() const;
    QString ResponseInfo() const;
    /// Without a name every header line of the reply (CR LF after each);
    /// with a name that header's value (the first, compared without regard
    /// to case), empty when the reply has none.
    QString GetHeader(const QString &name = {}) const;
    /// The next piece of the body, `size` bytes as text (one character per
    /// byte), fewer only at its end; empty when none is left. While a large
    /// body still comes, waits (yielding to the event loop) for the piece.
    QString GetChunk(int size);
    /// The same as bytes (the data type 1 of the original control).
    QByteArray GetChunkBytes(int size);
    /// Stops the running request; nothing when none runs. No state is told.
    void Cancel();

signals:
    void StateChanged(int State);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace net
