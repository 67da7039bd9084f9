#pragma once

// The MariaDB server that the tests run against, for fixtures of every test
// program.
//
// Contract:
// - `scripts/test` starts a private server (scripts/mariadb-test-server) before
//   CTest, exports QUORVIK_MARIADB_HOST, QUORVIK_MARIADB_PORT,
//   QUORVIK_MARIADB_USER, QUORVIK_MARIADB_PASSWORD,
//   QUORVIK_MARIADB_ODBC_DRIVER (and ODBCSYSINI when the driver is registered
//   privately), and stops the server afterwards. A test program run by hand
//   after `scripts/mariadb-test-server start` finds the same details in
//   <build folder>/mariadb/test-server.env. The environment wins over the file.
// - The test user may create and drop databases. Every fixture works in a
//   database of its own (ScopedMariaDbDatabase): created empty with a unique
//   name (utf8mb4, case-insensitive collation), dropped when the fixture ends.
// - A server that is not configured or does not answer is a failure, never a
//   skip: the functions below throw std::runtime_error saying what is missing
//   and how to start the server, so a fixture's SetUp (or the test) fails.

#include "ado/engine/Engine.h"

#include <QString>

#include <memory>

namespace quorvik::testing {

/// Where the test server listens and who the tests log in as.
struct MariaDbServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString odbcDriver; ///< a driver name that unixODBC knows
};

/// The test server's details (environment first, then the build folder's
/// file). Throws std::runtime_error when neither has them.
const MariaDbServer &mariaDbServer();

/// ODBC connection string "DRIVER={...};SERVER=...;PORT=...[;DATABASE=...]",
/// without credentials (they go in OpenParams or in UID/PWD).
QString mariaDbOdbcConnectionString(const QString &database = {});

/// Opening parameters of the ODBC engine for `database` (empty: no default
/// database), with the test user's credentials.
ado::engine::OpenParams mariaDbOpenParams(const QString &database = {});

/// A connection string for the data access objects' Connection:
/// "Provider=MSDASQL;Driver={...};Server=...;Port=...;Database=...;User ID=...;Password=...".
QString mariaDbAdoConnectionString(const QString &database);

/// A second MariaDB server of one test's own, for the tests that stop, kill or
/// freeze their server: never the shared one, which other tests use at the
/// same time. It lives in a folder of its own under the build folder and
/// logs in the same test user; a test database ("qtest") is created at the
/// first start. Its commits survive a kill.
class PrivateMariaDbServer {
public:
    /// Starts the server; throws std::runtime_error when it does not start.
    PrivateMariaDbServer();
    /// Stops the server (thawing it first) and removes its folder; never throws.
    ~PrivateMariaDbServer();
    PrivateMariaDbServer(const PrivateMariaDbServer &) = delete;
    PrivateMariaDbServer &operator=(const PrivateMariaDbServer &) = delete;

    /// Starts it again after stop() or kill(), on the same port.
    void start();
    /// Shuts it down cleanly.
    void stop();
    /// Ends it at once (SIGKILL), as a crash would.
    void kill();
    /// Stops it answering without closing anything (SIGSTOP), and back.
    void freeze();
    void thaw();

    int port() const { return m_port; }
    /// Connection details of the test database on this server.
    QString odbcConnectionString() const;
    ado::engine::OpenParams openParams() const;
    QString adoConnectionString() const;

private:
    void run(const char *command);
    void signal(int sig);
    QString m_dir;
    int m_port = 0;
    QString m_user;
    QString m_password;
    QString m_driver;
    bool m_frozen = false;
};

/// A database of its own for one fixture, dropped on destruction.
class ScopedMariaDbDatabase {
public:
    /// Creates the database; throws std::runtime_error when the server cannot
    /// be reached or refuses.
    ScopedMariaDbDatabase();
    /// Drops the database; never throws.
    ~ScopedMariaDbDatabase();
    ScopedMariaDbDatabase(const ScopedMariaDbDatabase &) = delete;
    ScopedMariaDbDatabase &operator=(const ScopedMariaDbDatabase &) = delete;

    /// The unique name ("qtest_..."); a stale one is dropped by the next
    /// server start.
    const QString &name() const { return m_name; }
    QString odbcConnectionString() const { return mariaDbOdbcConnectionString(m_name); }
    ado::engine::OpenParams openParams() const { return mariaDbOpenParams(m_name); }
    QString adoConnectionString() const { return mariaDbAdoConnectionString(m_name); }
    /// A new engine connection to the database, as the test user.
    std::unique_ptr<ado::engine::Connection> connect() const;

private:
    QString m_name;
    std::unique_ptr<ado::engine::Connection> m_admin;
};

} // namespace quorvik::testing
