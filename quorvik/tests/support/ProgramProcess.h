#pragma once

// The program itself in a process of its own (support/program_workstation.cpp),
// on the environment given (another computer's user folders), read one
// line at a time.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace qvtest {

/// The program in a process of its own (program_workstation.cpp).
class ProgramProcess {
public:
    ProgramProcess(const QProcessEnvironment &environment, const QStringList &arguments)
    {
        m_process.setProgram(QStringLiteral(QV_PROGRAM_WORKSTATION));
        m_process.setArguments(arguments);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~ProgramProcess()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    /// The next line written; "no answer" when none comes within the wait.
    QString line(int waitMilliseconds = 120000)
    {
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning) return QStringLiteral("ended");
            if (!m_process.waitForReadyRead(waitMilliseconds)) {
                if (m_process.canReadLine()) break;
                return m_process.state() == QProcess::NotRunning ? QStringLiteral("ended")
                                                                 : QStringLiteral("no answer");
            }
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    /// The lines written up to "ready ..." (included), or to the end.
    QStringList untilReady()
    {
        QStringList lines;
        for (QString l = line(); l != QStringLiteral("ended") && l != QStringLiteral("no answer"); l = line()) {
            lines << l;
            if (l.startsWith(QStringLiteral("ready "))) break;
        }
        return lines;
    }
    void send(const QString &command)
    {
        m_process.write((command + QLatin1Char('\n')).toUtf8());
        m_process.waitForBytesWritten(10000);
    }
    bool ended(int waitMilliseconds = 60000)
    {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(waitMilliseconds);
    }
    int exitCode() const { return m_process.exitCode(); }
    /// Its process id while it runs.
    qint64 processId() const { return m_process.processId(); }
    /// Whether it ended by itself (not killed by a signal).
    bool exitedNormally() const { return m_process.exitStatus() == QProcess::NormalExit; }
    /// Sends SIGTERM, as a shutdown or `kill` does.
    void terminate() { m_process.terminate(); }

private:
    QProcess m_process;
};

/// The environment of another computer's user whose configuration, data
/// and run-time folders are made in `folder`.
inline QProcessEnvironment otherComputersUser(const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QDir base(folder);
    for (const char *name : {"config", "data", "run"}) QDir().mkpath(base.filePath(QString::fromLatin1(name)));
    QFile::setPermissions(base.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), base.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), base.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), base.filePath(QStringLiteral("run")));
    return environment;
}

} // namespace qvtest
