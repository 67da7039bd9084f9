#!/usr/bin/python3
"""An SMTP sink for the mail tests: implicit TLS on loopback, and, on a
second port, a session that begins in clear and must turn to TLS
(STARTTLS) before anything else; one user and password, refuses any
recipient whose address begins with "refused", and delivers every accepted
message into a Maildir (where the IMAP server of the same test reads it).

    mail_sink.py PORT CERT KEY MAILDIR USER PASSWORD STARTTLS_PORT
"""
import asyncio
import mailbox
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Sink:
    def __init__(self, maildir):
        self.box = mailbox.Maildir(maildir, create=True)

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refused"):
            return "550 5.1.1 Destinatario non accettato"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.box.add(envelope.original_content)
        return "250 OK"


def main():
    port, cert, key, maildir, user, password, starttls_port = sys.argv[1:8]

    def authenticate(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user \
                and auth_data.password.decode() == password:
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    sink = Sink(maildir)
    controller = Controller(sink, hostname="127.0.0.1", port=int(port), ssl_context=context,
                            authenticator=authenticate, auth_required=True, auth_require_tls=False)
    starttls = Controller(sink, hostname="127.0.0.1", port=int(starttls_port), tls_context=context,
                          require_starttls=True, authenticator=authenticate, auth_required=True)
    controller.start()
    starttls.start()
    print("ready", flush=True)
    try:
        sys.stdin.read()  # runs until the test closes the pipe
    finally:
        starttls.stop()
        controller.stop()


if __name__ == "__main__":
    main()
