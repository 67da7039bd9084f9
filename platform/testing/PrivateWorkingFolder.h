#pragma once

// Every test program works in a folder of its own, removed when it ends: it
// is the current folder and the temporary folder (TEMP, TMP, TMPDIR), so a
// file written by name only or into the temporary folder never lands in the
// source tree or beside another program's files, whatever folder the program
// was started from.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace quorviktest {

class PrivateWorkingFolder {
public:
    PrivateWorkingFolder() : m_dir(QDir::tempPath() + QStringLiteral("/quorvik-test-XXXXXX"))
    {
        if (!m_dir.isValid()) return;
        // Servers a test starts under other users (the mail server's
        // processes) reach their own folders inside it: it may be passed
        // through, not listed.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                                | QFile::ExeOther);
        const QByteArray path = QDir::toNativeSeparators(m_dir.path()).toLocal8Bit();
        for (const char *variable : {"TEMP", "TMP", "TMPDIR"}) qputenv(variable, path);
        QDir::setCurrent(m_dir.path());
    }

private:
    QTemporaryDir m_dir;
};

} // namespace quorviktest
