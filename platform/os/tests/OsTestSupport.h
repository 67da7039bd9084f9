#pragma once

#include "testing/ErrorNumber.h"
#include "testing/ScopedEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace ostest {

using quorviktest::errorNumberOf;

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A folder in which no folder can be made: a folder without write
/// permission in `dir`, or, for the superuser whom permissions do not stop,
/// the kernel's own file system.
inline QString unwritableFolder(const QTemporaryDir &dir)
{
    if (geteuid() == 0) return QStringLiteral("/sys");
    const QString folder = dir.filePath(QStringLiteral("readonly"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return folder;
}

using quorviktest::ScopedEnv;
using quorviktest::ScopedUserFolders;

} // namespace ostest
