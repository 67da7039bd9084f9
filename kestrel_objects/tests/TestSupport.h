#pragma once

// Shared by the library's tests: readable failures for Qt texts, the
// component error a call raises, whole files read and written as bytes, a
// full disk for this process, and new SQLite files.

#include "ado/engine/Engine.h"
#include "com/ComError.h"
#include "testing/FileSizeLimit.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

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

using quorviktest::FileSizeLimit;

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
