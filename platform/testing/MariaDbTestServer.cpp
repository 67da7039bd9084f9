#include "MariaDbTestServer.h"

#include "com/ComError.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <map>
#include <stdexcept>

namespace quorvik::testing {

namespace {

constexpr const char *kHowToStart =
    "Run the tests through scripts/test, or start the server first with "
    "`QUORVIK_BUILD=<build folder> scripts/mariadb-test-server start`.";

// KEY='value' lines as scripts/mariadb-test-server writes them.
std::map<QString, QString> readEnvFile(const QString &path)
{
    std::map<QString, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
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
    if (s.host.isEmpty() || s.port <= 0 || s.user.isEmpty() || s.odbcDriver.isEmpty())
        throw std::runtime_error(("No MariaDB test server is configured: neither QUORVIK_MARIADB_* variables nor " +
                                  file.toStdString() + ". " + kHowToStart));
    // A driver registered in a private odbcinst.ini is found only through it.
    const QString sysIni = get("ODBCSYSINI");
    if (!sysIni.isEmpty() && qEnvironmentVariableIsEmpty("ODBCSYSINI")) qputenv("ODBCSYSINI", sysIni.toLocal8Bit());
    return s;
}

QString braced(const QString &value) { return QLatin1Char('{') + QString(value).replace(QLatin1String("}"), QLatin1String("}}")) + QLatin1Char('}'); }

QString uniqueName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("qtest_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(QRandomGenerator::system()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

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

} // namespace quorvik::testing
