#pragma once

// Shared by the library's tests: readable failures for Qt texts, the
// component error a call raises, whole files read and written as bytes, a
// full disk for this process, and new SQLite files.

#include "ado/engine/Engine.h"
#include "com/ComError.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <utility>

#include <sys/resource.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toUtf8().replace('\r', "\\r").replace('\n', "\\n").toStdString() << '"';
}

/// The component error that `call` raises; a test failure when it raises none.
template <class F>
com::ComError raisedError(F &&call)
{
    try {
        std::forward<F>(call)();
    } catch (const com::ComError &e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return com::ComError(0, {}, {});
}

/// The bytes of a file; empty when it cannot be read.
inline QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Replaces a file's content; a test failure when it cannot be written.
inline void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

namespace kotest {

/// Files of this process may not grow past `bytes` while it lives: a write
/// past it fails as on a full disk (EFBIG) and raises no signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
};

/// Creates the empty SQLite file `path`; the library's connection string that names it.
inline QString newSqliteFile(const QString &path)
{
    ado::engine::OpenParams params;
    params.database = path;
    params.create = true;
    ado::engine::openSqlite(params);
    return QStringLiteral("Provider=SQLite;Data Source=") + path;
}

} // namespace kotest
