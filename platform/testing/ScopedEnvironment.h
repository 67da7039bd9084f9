#pragma once

// Environment variables for one test: the user's folders in a temporary
// folder, or any variable set or unset, restored afterwards.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace quorviktest {

/// Sets (or, with a null value, unsets) a variable for the object's life.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name))
    {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_old.isNull()) qunsetenv(m_name);
        else qputenv(m_name, m_old);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    QByteArray m_old;
};

/// The user's configuration and data folders (XDG_CONFIG_HOME,
/// XDG_DATA_HOME) in a new temporary folder: "config" and "data" inside it.
class ScopedUserFolders {
public:
    ScopedUserFolders()
        : m_config("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit()),
          m_data("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit())
    {
    }
    QString path() const { return m_dir.path(); }
    QString configFolder() const { return m_dir.filePath(QStringLiteral("config")); }
    QString dataFolder() const { return m_dir.filePath(QStringLiteral("data")); }

private:
    QTemporaryDir m_dir;
    ScopedEnv m_config;
    ScopedEnv m_data;
};

} // namespace quorviktest
