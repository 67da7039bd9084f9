#pragma once

// Which of the two modes a mail server speaks on a port, from its first
// bytes: a server in clear greets the client at once ("* OK", "220") and
// turns to TLS later (STARTTLS), a server of implicit TLS stays silent until
// the client's TLS hello and answers it with a TLS record. Asked on a
// connection of its own, with short waits, so that a session begun in the
// wrong mode is given up in seconds rather than when the server tires.

#include <QByteArray>

namespace net {

enum class ServerMode { Unknown, Clear, Tls };

/// Never raises; Unknown when the server cannot be reached or says
/// nothing either mode would.
ServerMode probeServerMode(const QByteArray &host, int port);

} // namespace net
