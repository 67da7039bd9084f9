#pragma once

// Every test program works in a folder of its own, removed when it ends: it
// is the current folder and the temporary folder (TEMP, TMP, TMPDIR), so a
// file written by name only or into the temporary folder never lands in the
// source tree or beside another program's files, whatever folder the program
// was started from. The user's configuration and data folders are inside it
// too: a test that opens a window without choosing its own never reads the
// settings of the person running the tests, nor writes over them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <utility>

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
        const QDir folder(m_dir.path());
        for (const auto &[variable, name] : {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_DATA_HOME", "data"}}) {
            const QString userFolder = folder.filePath(QLatin1String(name));
            folder.mkpath(userFolder);
            qputenv(variable, QDir::toNativeSeparators(userFolder).toLocal8Bit());
        }
        QDir::setCurrent(m_dir.path());
    }

private:
    QTemporaryDir m_dir;
};

} // namespace quorviktest
