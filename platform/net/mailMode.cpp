#include "net/mailMode_p.h"

#include <openssl/ssl.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

namespace net {

namespace {

// A greeting comes within a round trip; a second is ample on any network a
// shop's mail goes over, and the wrong mode costs no more than two.
constexpr int kGreetingWaitMs = 1000;
constexpr int kHelloWaitMs = 1500;
constexpr int kConnectWaitMs = 3000;

// A TLS record begins with its type (21 alert, 22 handshake) and the major
// version 3.
bool tlsRecord(const QByteArray &bytes)
{
    return bytes.size() >= 2 && (bytes[0] == 0x15 || bytes[0] == 0x16) && bytes[1] == 0x03;
}

// The hello a TLS client of today sends, as OpenSSL writes it (versions,
// suites, groups and key share that any server of implicit TLS answers
// with its own hello); taken from a handshake begun on memory, never sent
// by OpenSSL itself.
QByteArray clientHello()
{
    SSL_CTX *context = SSL_CTX_new(TLS_client_method());
    if (!context) return {};
    SSL *ssl = SSL_new(context);
    QByteArray hello;
    if (ssl) {
        BIO *in = BIO_new(BIO_s_mem()), *out = BIO_new(BIO_s_mem());
        SSL_set_bio(ssl, in, out);
        SSL_set_connect_state(ssl);
        SSL_do_handshake(ssl);  // wants the server's answer, after writing the hello
        char *data = nullptr;
        const long size = BIO_get_mem_data(out, &data);
        if (size > 0) hello = QByteArray(data, qsizetype(size));
        SSL_free(ssl);
    }
    SSL_CTX_free(context);
    return hello;
}

class Socket {
public:
    ~Socket()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool connectTo(const QByteArray &host, int port)
    {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        if (getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0) return false;
        for (addrinfo *a = found; a && m_fd < 0; a = a->ai_next) {
            const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) continue;
            if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0 || (errno == EINPROGRESS && connected(fd))) m_fd = fd;
            else ::close(fd);
        }
        freeaddrinfo(found);
        return m_fd >= 0;
    }
    /// What the server sends within `ms`; empty when it sends nothing.
    QByteArray read(int ms) const
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return {};
        char buffer[64];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        return n > 0 ? QByteArray(buffer, n) : QByteArray();
    }
    bool write(const QByteArray &bytes) const
    {
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }

private:
    static bool connected(int fd)
    {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, kConnectWaitMs) <= 0) return false;
        int error = 0;
        socklen_t length = sizeof error;
        return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    int m_fd = -1;
};

} // namespace

ServerMode probeServerMode(const QByteArray &host, int port)
{
    Socket socket;
    if (!socket.connectTo(host, port)) return ServerMode::Unknown;
    QByteArray first = socket.read(kGreetingWaitMs);
    if (first.isEmpty()) {
        const QByteArray hello = clientHello();
        if (hello.isEmpty() || !socket.write(hello)) return ServerMode::Unknown;
        first = socket.read(kHelloWaitMs);
        return tlsRecord(first) ? ServerMode::Tls : ServerMode::Unknown;
    }
    return tlsRecord(first) ? ServerMode::Tls : ServerMode::Clear;
}

} // namespace net
