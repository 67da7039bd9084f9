/*
 * Gives tests their MariaDB connections. The shared server's details are read once, from the
 * environment or the build folder's file, and the connection strings and open parameters are built
 * from them. ScopedMariaDbDatabase creates a database on that server and keeps one connection open
 * to drop it at the end. PrivateMariaDbServer instead runs scripts/mariadb-test-server on a folder
 * of its own, reads the port and login from the file found there, and finds the process to signal
 * through its pid file.
 */
#include "MariaDbTestServer.h"

#include "com/ComError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <map>
#include <stdexcept>

#include <signal.h>

namespace quorvik::testing {

namespace {

constexpr const char *kHowToStart =
    "Run the tests through scripts/test, or start the server first with "
    "`QUORVIK_BUILD=<build folder> scripts/mariadb-test-server start`.";

// KEY='value' lines as scripts/mariadb-test-server writes them.
std::map<QString, QString> readEnvFile(const QString &path)
{
    // A missing file gives an empty map, which the callers notice by the values they lack.
    std::map<QString, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" (-1) or without a key (0). The first "=" splits, so a value may
        // contain more. QUORVIK_MARIADB_PORT='3307' splits at 20, and the value loses its quotes;
        // the size test keeps a lone quote from counting as a pair.
        if (eq <= 0) continue;
        QString value = line.mid(eq + 1);
        if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
        out[line.left(eq)] = value;
    }
    return out;
}

MariaDbServer loadServer()
{
    const QString file = QStringLiteral(QUORVIK_BUILD_DIR "/mariadb/test-server.env");
    std::map<QString, QString> values;
    // The port variable decides for the whole set: once it is set, the file is not read, and the
    // other details must come from the environment too. Without it, a single variable still wins
    // over its line in the file.
    if (qEnvironmentVariableIsEmpty("QUORVIK_MARIADB_PORT")) values = readEnvFile(file);
    auto get = [&](const char *key) {
        const QString env = qEnvironmentVariable(key);
        if (!env.isEmpty()) return env;
        const auto it = values.find(QLatin1String(key));
        return it == values.end() ? QString() : it->second;
    };
    MariaDbServer s;
    s.host = get("QUORVIK_MARIADB_HOST");
    s.port = get("QUORVIK_MARIADB_PORT").toInt();
    s.user = get("QUORVIK_MARIADB_USER");
    s.password = get("QUORVIK_MARIADB_PASSWORD");
    s.odbcDriver = get("QUORVIK_MARIADB_ODBC_DRIVER");
    // A port that is not a number became 0 in toInt() and is refused here. An empty password is
    // accepted.
    if (s.host.isEmpty() || s.port <= 0 || s.user.isEmpty() || s.odbcDriver.isEmpty())
        throw std::runtime_error(("No MariaDB test server is configured: neither QUORVIK_MARIADB_* variables nor " +
                                  file.toStdString() + ". " + kHowToStart));
    // A driver registered in a private odbcinst.ini is found only through it.
    const QString sysIni = get("ODBCSYSINI");
    if (!sysIni.isEmpty() && qEnvironmentVariableIsEmpty("ODBCSYSINI")) qputenv("ODBCSYSINI", sysIni.toLocal8Bit());
    return s;
}

// In a braced ODBC value a closing brace is written twice: My}Driver becomes {My}}Driver}. The
// copy is needed because replace() changes its object.
QString braced(const QString &value) { return QLatin1Char('{') + QString(value).replace(QLatin1String("}"), QLatin1String("}}")) + QLatin1Char('}'); }

// Process id and counter keep names apart among running tests; the 24 random bits, six hex digits,
// do so when a later process gets the id of one that left its database behind.
QString uniqueName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("qtest_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(QRandomGenerator::system()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

// Returns the error for the caller to throw. `what` continues the sentence after the address, as
// in "cannot be reached".
std::runtime_error unreachable(const char *what, const com::ComError &e)
{
    const MariaDbServer &s = mariaDbServer();
    return std::runtime_error(QStringLiteral("MariaDB test server at %1:%2 %3: %4 (native %5). ")
                                  .arg(s.host)
                                  .arg(s.port)
                                  .arg(QLatin1String(what), e.description())
                                  .arg(e.nativeError())
                                  .toStdString() +
                              kHowToStart);
}

} // namespace

const MariaDbServer &mariaDbServer()
{
    // Initialised once, even with several threads. If loadServer() throws, the variable stays
    // uninitialised and the next call tries again.
    static const MariaDbServer server = loadServer();
    return server;
}

QString mariaDbOdbcConnectionString(const QString &database)
{
    const MariaDbServer &s = mariaDbServer();
    QString text = QStringLiteral("DRIVER=%1;SERVER=%2;PORT=%3").arg(braced(s.odbcDriver), s.host).arg(s.port);
    if (!database.isEmpty()) text += QStringLiteral(";DATABASE=") + database;
    return text;
}

ado::engine::OpenParams mariaDbOpenParams(const QString &database)
{
    const MariaDbServer &s = mariaDbServer();
    ado::engine::OpenParams p;
    p.odbcConnectionString = mariaDbOdbcConnectionString(database);
    p.user = s.user;
    p.password = s.password;
    p.connectTimeout = 10;
    return p;
}

QString mariaDbAdoConnectionString(const QString &database)
{
    const MariaDbServer &s = mariaDbServer();
    return QStringLiteral("Provider=MSDASQL;Driver=%1;Server=%2;Port=%3;Database=%4;User ID=%5;Password=%6")
        .arg(braced(s.odbcDriver), s.host)
        .arg(s.port)
        .arg(database, s.user, s.password);
}

// The connection names no default database, as this one does not exist yet. Missing configuration
// throws std::runtime_error from mariaDbOpenParams(), which passes the handler for ComError
// unchanged.
ScopedMariaDbDatabase::ScopedMariaDbDatabase()
    : m_name(uniqueName())
{
    try {
        m_admin = ado::engine::openOdbc(mariaDbOpenParams());
    } catch (const com::ComError &e) {
        throw unreachable("cannot be reached", e);
    }
    try {
        m_admin->execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                             .arg(m_admin->quoteIdentifier(m_name)));
    } catch (const com::ComError &e) {
        throw unreachable("refused to create a database", e);
    }
}

ScopedMariaDbDatabase::~ScopedMariaDbDatabase()
{
    // IF EXISTS allows for a test that dropped the database itself. A ComError becomes a warning,
    // since an exception leaving a destructor would end the test program.
    try {
        m_admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_admin->quoteIdentifier(m_name)));
    } catch (const com::ComError &e) {
        std::cerr << "warning: test database " << m_name.toStdString()
                  << " was not dropped: " << e.description().toStdString() << '\n';
    }
}

std::unique_ptr<ado::engine::Connection> ScopedMariaDbDatabase::connect() const
{
    try {
        return ado::engine::openOdbc(openParams());
    } catch (const com::ComError &e) {
        throw unreachable("refused a connection", e);
    }
}

// --- a private server ---------------------------------------------------------

namespace {

const QString kPrivateRoot = QStringLiteral(QUORVIK_BUILD_DIR "/mariadb-private");

// Signal 0 only asks whether the process exists. The test for a positive id matters: kill() takes
// 0 and negative numbers as process groups, and serverPid() gives 0 when there is no pid file.
bool processAlive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

qint64 serverPid(const QString &dir)
{
    QFile f(dir + QStringLiteral("/mysqld.pid"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return QString::fromLatin1(f.readAll()).trimmed().toLongLong();
}

// Servers of test programs that crashed before their fixture ended.
void reapAbandoned()
{
    const QDir root(kPrivateRoot);
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A folder is named after its test program, so 4321-2 belongs to process 4321 and stays
        // while that runs. A name that does not begin with a number gives 0 and is removed, so
        // nothing else may be kept under this root.
        if (processAlive(name.section(QLatin1Char('-'), 0, 0).toLongLong())) continue;
        const QString dir = root.filePath(name);
        if (const qint64 pid = serverPid(dir); processAlive(pid)) {
            ::kill(pid_t(pid), SIGCONT);
            ::kill(pid_t(pid), SIGKILL);
        }
        QDir(dir).removeRecursively();
    }
}

} // namespace

PrivateMariaDbServer::PrivateMariaDbServer()
{
    static std::atomic<int> counter{0};
    // Needs no care for this program's other servers: their folders carry its own id, which is
    // alive.
    reapAbandoned();
    m_dir = QStringLiteral("%1/%2-%3").arg(kPrivateRoot).arg(QCoreApplication::applicationPid()).arg(++counter);
    start();
    // Read after start(), and from the file alone: the environment variables of the same names
    // describe the shared server.
    const std::map<QString, QString> env = readEnvFile(m_dir + QStringLiteral("/test-server.env"));
    auto get = [&](const char *key) {
        const auto it = env.find(QLatin1String(key));
        return it == env.end() ? QString() : it->second;
    };
    m_port = get("QUORVIK_MARIADB_PORT").toInt();
    m_user = get("QUORVIK_MARIADB_USER");
    m_password = get("QUORVIK_MARIADB_PASSWORD");
    m_driver = get("QUORVIK_MARIADB_ODBC_DRIVER");
    if (const QString sysIni = get("ODBCSYSINI"); !sysIni.isEmpty() && qEnvironmentVariableIsEmpty("ODBCSYSINI"))
        qputenv("ODBCSYSINI", sysIni.toLocal8Bit());
    if (m_port <= 0) throw std::runtime_error("The private MariaDB server wrote no port");
    ado::engine::OpenParams admin = openParams();
    // openParams() names the database qtest, which may not exist before the statement below, so
    // the string is replaced by one without a database.
    admin.odbcConnectionString = QStringLiteral("DRIVER=%1;SERVER=127.0.0.1;PORT=%2").arg(braced(m_driver)).arg(m_port);
    try {
        ado::engine::openOdbc(admin)->execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS qtest"));
    } catch (const com::ComError &e) {
        throw std::runtime_error("The private MariaDB server refused the test database: " + e.description().toStdString());
    }
}

PrivateMariaDbServer::~PrivateMariaDbServer()
{
    try {
        // A stopped process cannot act on a request to shut down, so it must run again before the
        // script's stop.
        if (m_frozen) thaw();
        run("stop");
    } catch (const std::exception &e) {
        std::cerr << "warning: " << e.what() << '\n';
        if (const qint64 pid = serverPid(m_dir); processAlive(pid)) ::kill(pid_t(pid), SIGKILL);
    }
    QDir(m_dir).removeRecursively();
}

// The variables point the script at this object's folder instead of the shared server's. `command`
// also completes the error text ("did not start"), followed by the script's output from both
// channels.
void PrivateMariaDbServer::run(const char *command)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVIK_BUILD"), QStringLiteral(QUORVIK_BUILD_DIR));
    env.insert(QStringLiteral("QUORVIK_MARIADB_DIR"), m_dir);
    env.insert(QStringLiteral("QUORVIK_MARIADB_DURABLE"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(QUORVIK_SOURCE_DIR "/scripts/mariadb-test-server"), QLatin1String(command)});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(std::string("The private MariaDB server did not ") + command + ": " +
                                 p.readAll().toStdString());
}

// Reads the pid file at each call, because a restarted server has a new process id.
void PrivateMariaDbServer::signal(int sig)
{
    const qint64 pid = serverPid(m_dir);
    if (!processAlive(pid)) throw std::runtime_error("The private MariaDB server is not running");
    ::kill(pid_t(pid), sig);
}

void PrivateMariaDbServer::start() { run("start"); }
void PrivateMariaDbServer::stop() { run("stop"); }

void PrivateMariaDbServer::kill()
{
    // The id is taken first, so that the wait below follows the same process. It lasts up to 500 *
    // 10 ms, to let the port and data files come free for start(). m_frozen is cleared because
    // thaw() would throw on a dead process.
    const qint64 pid = serverPid(m_dir);
    signal(SIGKILL);
    m_frozen = false;
    for (int i = 0; i < 500 && processAlive(pid); ++i) QThread::msleep(10);
}

namespace {

/// True once every thread of the process stands stopped: a stop signal is
/// delivered asynchronously, and a statement sent in between would still
/// be answered.
bool allThreadsStopped(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (ids.isEmpty()) return false;
    for (const QString &id : ids) {
        QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly)) return false;
        const QByteArray text = stat.readAll();
        // The state follows the command name, which stands in parentheses.
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'T') return false;
    }
    return true;
}

} // namespace

// Waits up to about five seconds for the threads to stop, then returns in either case. The kernel
// still completes connections to the port, so a client waits for an answer instead of being
// refused.
void PrivateMariaDbServer::freeze()
{
    signal(SIGSTOP);
    m_frozen = true;
    const qint64 pid = serverPid(m_dir);
    for (int waited = 0; waited < 5000 && !allThreadsStopped(pid); waited += 5) QThread::msleep(5);
}

void PrivateMariaDbServer::thaw()
{
    signal(SIGCONT);
    m_frozen = false;
}

QString PrivateMariaDbServer::odbcConnectionString() const
{
    return QStringLiteral("DRIVER=%1;SERVER=127.0.0.1;PORT=%2;DATABASE=qtest").arg(braced(m_driver)).arg(m_port);
}

ado::engine::OpenParams PrivateMariaDbServer::openParams() const
{
    ado::engine::OpenParams p;
    p.odbcConnectionString = odbcConnectionString();
    p.user = m_user;
    p.password = m_password;
    p.connectTimeout = 10;
    return p;
}

// The ODBC string carries no credentials, so they are added here.
QString PrivateMariaDbServer::adoConnectionString() const
{
    return QStringLiteral("Provider=MSDASQL;") + odbcConnectionString() + QStringLiteral(";User ID=") + m_user +
           QStringLiteral(";Password=") + m_password;
}

} // namespace quorvik::testing
