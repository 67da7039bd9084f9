/*
 * Runs a Dovecot IMAP server and an SMTP sink for one test on loopback, with a Maildir and
 * certificates shared in one temporary folder. The constructor makes the certificates, picks four
 * ports, starts Dovecot and then the sink, and tries again on other ports when a start fails. Impl
 * holds the folder, the ports and the two processes. deliver() and messages() work straight on the
 * Maildir files, without going through either server. The destructor stops the processes before
 * the folder goes.
 */
#include "MailTestServer.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvik::testing {

namespace {

// Below 32768, so that the port fits the 16-bit integer in which the
// program passes it, and outside Linux's range of ports given at random.
// Each process starts from a place of its own (its id), so that the tests
// running at once seldom try the same ports.
int freePort()
{
    // Starting points lie four apart, as many ports as one server object takes: process 4321
    // starts at 20000 + 1321 * 4 = 25284, process 4322 at 25288. Being static, the variable lets
    // later calls go on from the last port tried; after 31999 it goes round to 20000.
    static int next = 20000 + int(::getpid() % 3000) * 4;
    for (int attempt = 0; attempt < 400; ++attempt) {
        const int port = next;
        next = next + 1 >= 32000 ? 20000 : next + 1;
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A successful bind shows the port free at this moment only: the socket is closed again,
        // and nothing holds the port until a server binds it.
        const bool free = ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        ::close(s);
        if (free) return port;
    }
    throw std::runtime_error("no free loopback port for the mail test server");
}

bool accepting(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

void waitForPort(int port, const char *what, QProcess &process)
{
    // A mail server starts in well under a second; the generous limit is for
    // a machine busy with a whole suite, where five seconds were not enough.
    const QDeadlineTimer limit(30000);
    while (!limit.hasExpired()) {
        if (accepting(port)) return;
        if (process.state() == QProcess::NotRunning)
            throw std::runtime_error(std::string(what) + " did not start: "
                                     + process.readAllStandardError().toStdString());
        QThread::msleep(5);
    }
    throw std::runtime_error(std::string(what) + " does not answer on its port");
}

// Runs a program to its end without a shell, so an argument with spaces stays one argument. File
// names in `args` may be relative, as `folder` becomes the working directory. A missing program, a
// timeout or a non-zero exit code throws.
void run(const QString &program, const QStringList &args, const QString &folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        throw std::runtime_error((program + u' ' + args.join(u' ') + QStringLiteral(": ")).toStdString()
                                 + p.readAllStandardError().toStdString());
}

void write(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

// Under root, Dovecot reads its password file and mailbox as its own users,
// who must be able to enter every folder above the server's: a private
// temporary folder (mode 0700) above it otherwise shows only as every
// login refused.
void requireReachableByOthers(const QString &folder)
{
    // The walk starts at the parent, because startDovecot() opens the folder itself later. For
    // /srv/a/b it looks at /srv/a, /srv and /. The path above / is / again, so the loop needs its
    // explicit end.
    for (QString f = QFileInfo(folder).absolutePath(); ; f = QFileInfo(f).absolutePath()) {
        struct stat st {};
        if (::stat(QFile::encodeName(f).constData(), &st) == 0 && !(st.st_mode & S_IXOTH))
            throw std::runtime_error(("the mail test server's folder is inside " + f
                                      + ", which Dovecot's users cannot enter: give it o+x or set TMPDIR elsewhere")
                                         .toStdString());
        if (f == QLatin1String("/")) return;
    }
}

} // namespace

// Members are destroyed in reverse order, so the two QProcess objects go before `dir`, whose
// destructor removes the folder they work in.
class MailTestServer::Impl {
public:
    QTemporaryDir dir;
    int imapPort = 0, imapStartTlsPort = 0, smtpPort = 0, smtpStartTlsPort = 0;
    QProcess dovecot, sink;
    // The owner of the mailbox files. startDovecot() replaces it under root, and deliver() uses it
    // later to give new messages the same owner as the folders.
    uid_t mailUid = ::getuid();
    gid_t mailGid = ::getgid();

    QString path(const QString &name) const { return dir.filePath(name); }

    // Makes a self-signed CA and a server certificate signed by it. The order is fixed, as the
    // last openssl call reads what the earlier steps wrote. The CA's key stays in the folder
    // because signedFile() signs with it.
    void makeCertificates()
    {
        const QString f = dir.path();
        // -nodes leaves the keys without a passphrase, so that no program stops to ask for one.
        const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        run(QStringLiteral("openssl"),
            QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                + QStringList{QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                              QStringLiteral("/CN=Quorvik Test CA"), QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                              QStringLiteral("-out"), QStringLiteral("ca.pem")},
            f);
        run(QStringLiteral("openssl"),
            QStringList{QStringLiteral("req")} + ec
                + QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"),
                              QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr")},
            f);
        // Clients connect to a bare address, which TLS checks against the IP entries of
        // subjectAltName, not the DNS ones. The extension is handed over at signing because the
        // request does not carry it.
        write(path(QStringLiteral("ext.cnf")), "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        run(QStringLiteral("openssl"),
            {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
             QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
             QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
             QStringLiteral("ext.cnf"), QStringLiteral("-out"), QStringLiteral("server.pem")},
            f);
    }

    // Needs the certificates and the ports in place. A call after a failed start rewrites the
    // configuration with the new ports and keeps the folders that exist.
    void startDovecot(const QString &user, const QString &password)
    {
        // Dovecot runs its login and mail processes as other users than
        // root; under root the test mailbox belongs to its own "dovecot" user.
        QByteArray internalUser, loginUser;
        if (::getuid() == 0) {
            const passwd *mail = ::getpwnam("dovecot");
            const passwd *login = ::getpwnam("dovenull");
            if (!mail || !login) throw std::runtime_error("the users of dovecot-core are missing");
            mailUid = mail->pw_uid;
            mailGid = mail->pw_gid;
            internalUser = "dovecot";
            loginUser = "dovenull";
        } else {
            internalUser = loginUser = ::getpwuid(::getuid())->pw_name;
        }
        const QByteArray d = QFile::encodeName(dir.path());
        // The mail and authentication processes of another user go through it.
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeGroup | QFile::ExeOther);
        for (const char *sub : {"Maildir", "Maildir/cur", "Maildir/new", "Maildir/tmp", "home", "run"}) {
            QDir().mkpath(path(QString::fromLatin1(sub)));
            if (::getuid() == 0 && QByteArray(sub) != "run")
                (void)::chown((d + '/' + sub).constData(), mailUid, mailGid);
        }
        // The empty fields are left to the static userdb below, which gives uid, gid and home. A
        // colon ends a field, so neither the name nor the password may contain one.
        write(path(QStringLiteral("passwd")), (user + QStringLiteral(":{PLAIN}") + password + QStringLiteral("::::::\n")).toUtf8());
        // One service has both listeners: imapPort speaks TLS from the first byte (ssl = yes),
        // imapStartTlsPort begins in clear. A `<` before a path makes Dovecot take the value from
        // that file. The empty chroot lines matter without root, where chroot is not permitted.
        const QByteArray conf =
            "base_dir = " + d + "/run\n"
            "state_dir = " + d + "/run\n"
            "log_path = " + d + "/dovecot.log\n"
            "protocols = imap\n"
            "listen = 127.0.0.1\n"
            "ssl = required\n"
            "ssl_cert = <" + d + "/server.pem\n"
            "ssl_key = <" + d + "/server.key\n"
            "auth_mechanisms = plain login\n"
            "disable_plaintext_auth = no\n"
            // A refused login answers at once: tests do not wait.
            "auth_failure_delay = 0\n"
            "login_trusted_networks = 127.0.0.0/8\n"
            "first_valid_uid = 1\n"
            "default_internal_user = " + internalUser + "\n"
            "default_internal_group = " + QByteArray(::getgrgid(::getpwnam(internalUser.constData())->pw_gid)->gr_name) + "\n"
            "default_login_user = " + loginUser + "\n"
            "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " + d + "/passwd\n}\n"
            "userdb {\n  driver = static\n  args = uid=" + QByteArray::number(mailUid) + " gid=" + QByteArray::number(mailGid)
            + " home=" + d + "/home\n}\n"
            "mail_location = maildir:" + d + "/Maildir\n"
            "service anvil {\n  chroot =\n}\n"
            "service imap-login {\n  chroot =\n  inet_listener imap {\n    port = " + QByteArray::number(imapStartTlsPort) + "\n  }\n"
            "  inet_listener imaps {\n    port = " + QByteArray::number(imapPort) + "\n    ssl = yes\n  }\n}\n";
        write(path(QStringLiteral("dovecot.conf")), conf);
        // -F keeps Dovecot in the foreground. In the background it would no longer be the process
        // that QProcess knows, and stop() could not end it.
        dovecot.start(QStringLiteral("/usr/sbin/dovecot"), {QStringLiteral("-F"), QStringLiteral("-c"),
                                                             path(QStringLiteral("dovecot.conf"))});
        waitForPort(imapPort, "dovecot", dovecot);
    }

    // Runs after startDovecot(), which makes the Maildir passed on here. The arguments are
    // positional, so their order must agree with mail_sink.py. Both ports are awaited, as a test
    // may use either at once.
    void startSink(const QString &user, const QString &password)
    {
        sink.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(QUORVIK_SOURCE_DIR "/platform/testing/mail_sink.py"), QString::number(smtpPort),
                    path(QStringLiteral("server.pem")), path(QStringLiteral("server.key")),
                    path(QStringLiteral("Maildir")), user, password, QString::number(smtpStartTlsPort)});
        waitForPort(smtpPort, "the SMTP sink (python3-aiosmtpd)", sink);
        waitForPort(smtpStartTlsPort, "the SMTP sink's STARTTLS port", sink);
    }

    // Asks the process to end (SIGTERM) and forces it after five seconds; the second wait collects
    // the killed process. One that is not running is left alone, so the destructor may follow
    // stopImap().
    static void stop(QProcess &p)
    {
        if (p.state() == QProcess::NotRunning) return;
        p.closeWriteChannel();
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
};

// The certificates do not depend on the ports, so they are made once, before the attempts. When
// this constructor throws, the destructor does not run; the catch block therefore stops the
// servers itself.
MailTestServer::MailTestServer() : d(std::make_unique<Impl>())
{
    if (!d->dir.isValid()) throw std::runtime_error("no temporary folder for the mail test server");
    // For a look at the servers' logs after a failure.
    if (qEnvironmentVariableIsSet("QUORVIK_KEEP_MAIL_SERVER")) {
        d->dir.setAutoRemove(false);
        fprintf(stderr, "mail test server in %s\n", qPrintable(d->dir.path()));
    }
    if (::getuid() == 0) requireReachableByOthers(d->dir.path());
    d->makeCertificates();
    // A port taken meanwhile by another program makes a server fail to
    // start: it is tried again on other ports.
    for (int attempt = 1;; ++attempt) {
        d->imapPort = freePort();
        d->smtpPort = freePort();
        d->imapStartTlsPort = freePort();
        d->smtpStartTlsPort = freePort();
        try {
            d->startDovecot(user(), password());
            d->startSink(user(), password());
            return;
        } catch (const std::runtime_error &) {
            // Both are stopped even if only one failed, because the next attempt starts both again
            // and a running QProcess cannot be started a second time. The third failure goes on to
            // the caller with its own message.
            Impl::stop(d->sink);
            Impl::stop(d->dovecot);
            if (attempt == 3) throw;
        }
    }
}

MailTestServer::~MailTestServer()
{
    Impl::stop(d->sink);
    Impl::stop(d->dovecot);
}

int MailTestServer::imapPort() const { return d->imapPort; }
int MailTestServer::imapStartTlsPort() const { return d->imapStartTlsPort; }
int MailTestServer::smtpPort() const { return d->smtpPort; }
int MailTestServer::smtpStartTlsPort() const { return d->smtpStartTlsPort; }
QString MailTestServer::caFile() const { return d->path(QStringLiteral("ca.pem")); }

void MailTestServer::deliver(const QByteArray &message)
{
    static int serial = 0;
    // A name looks like 1700000000.M1P4321.test: the second, a serial number and the process id.
    // The serial number keeps apart messages delivered within one second.
    const QString name = QStringLiteral("%1.M%2P%3.test").arg(QDateTime::currentSecsSinceEpoch()).arg(++serial).arg(::getpid());
    const QString file = d->path(QStringLiteral("Maildir/new/") + name);
    write(file, message);
    if (::getuid() == 0) (void)::chown(QFile::encodeName(file).constData(), d->mailUid, d->mailGid);
}

// Reads both folders, because Dovecot moves a message from `new` to `cur` once a client has opened
// the mailbox.
QList<QByteArray> MailTestServer::messages() const
{
    QFileInfoList files;
    for (const char *sub : {"Maildir/cur", "Maildir/new"})
        files += QDir(d->path(QString::fromLatin1(sub))).entryInfoList(QDir::Files);
    // The names from deliver() begin with the second of delivery, so messages of different seconds
    // come out by time, whichever folder holds them.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.fileName() < b.fileName();
    });
    QList<QByteArray> out;
    for (const QFileInfo &fi : files) {
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly)) out << f.readAll();
    }
    return out;
}

// The port numbers stay as they were, so a client that connects to imapPort() afterwards is
// refused.
void MailTestServer::stopImap() { Impl::stop(d->dovecot); }

// Each call overwrites content.bin and content.p7m in the server's folder. -nodetach puts the
// content inside the envelope, and -binary keeps its bytes free of line-end conversion.
QByteArray MailTestServer::signedFile(const QByteArray &content) const
{
    write(d->path(QStringLiteral("content.bin")), content);
    run(QStringLiteral("openssl"),
        {QStringLiteral("cms"), QStringLiteral("-sign"), QStringLiteral("-binary"), QStringLiteral("-nodetach"),
         QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-in"), QStringLiteral("content.bin"),
         QStringLiteral("-signer"), QStringLiteral("ca.pem"), QStringLiteral("-inkey"), QStringLiteral("ca.key"),
         QStringLiteral("-out"), QStringLiteral("content.p7m")},
        d->dir.path());
    QFile f(d->path(QStringLiteral("content.p7m")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Builds the inner message first, then sets it unencoded into the outer one. The boundaries
// differ, so the end of the inner message does not close the outer. The strings go in as given: a
// line break in one would begin a new header line.
QByteArray MailTestServer::certifiedMail(const QString &sender, const QString &subject, const QString &date,
                                         const QList<File> &files)
{
    QByteArray inner = "From: " + sender.toUtf8() + "\r\nSubject: " + subject.toUtf8() + "\r\nDate: " + date.toUtf8()
                       + "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"inner\"\r\n\r\n"
                         "--inner\r\nContent-Type: text/plain\r\n\r\nMessaggio del sistema di interscambio\r\n";
    for (const File &f : files) {
        inner += "--inner\r\nContent-Type: application/octet-stream; name=\"" + f.name.toUtf8()
                 + "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\""
                 + f.name.toUtf8() + "\"\r\n\r\n";
        const QByteArray b64 = f.data.toBase64();
        // Base64 lines in mail hold at most 76 characters. A file of 100 bytes gives 136
        // characters, written as lines of 76 and 60; an empty file gives no line.
        for (qsizetype i = 0; i < b64.size(); i += 76) inner += b64.mid(i, 76) + "\r\n";
    }
    inner += "--inner--\r\n";
    return "From: \"Per conto di: " + sender.toUtf8() + "\" <posta-certificata@pec.test>\r\n"
           "Subject: POSTA CERTIFICATA: " + subject.toUtf8() + "\r\nDate: " + date.toUtf8()
           + "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"outer\"\r\n\r\n"
             "--outer\r\nContent-Type: text/plain\r\n\r\nMessaggio di posta certificata\r\n"
             "--outer\r\nContent-Type: application/xml; name=\"daticert.xml\"\r\n"
             "Content-Disposition: attachment; filename=\"daticert.xml\"\r\n\r\n"
             "<postacert tipo=\"posta-certificata\"><intestazione/></postacert>\r\n"
             "--outer\r\nContent-Type: message/rfc822\r\nContent-Disposition: attachment; filename=\"postacert.eml\"\r\n\r\n"
           + inner + "\r\n--outer--\r\n";
}

} // namespace quorvik::testing
