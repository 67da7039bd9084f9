#pragma once

// A serial line for the device tests: a socat pty pair whose one end the
// program opens as a COM port (key "COM" + N of "SerialPorts") and whose
// other end a simulated device (SerialPeer) answers on, on the test's own
// thread: the drivers' waits run the event loop, so the peer answers at once.

#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>


namespace quorviktest {

class SerialLink {
public:
    /// Starts the pair and names its program end COM`port` in the settings
    /// store, which the test must have made its own (ScopedUserFolders):
    /// without that the link is not ready, for in the user's own store the
    /// name would point tests that run at once at each other's devices.
    explicit SerialLink(int port = 1) : m_port(port)
    {
        if (!modOSWinUtil::GetConfigurationFolder().startsWith(QDir::tempPath() + QLatin1Char('/'))) return;
        m_socat.setProgram(QStringLiteral("socat"));
        m_socat.setArguments({QStringLiteral("-d"), QStringLiteral("-d"),
                              QStringLiteral("pty,raw,echo=0,link=") + programEnd(),
                              QStringLiteral("pty,raw,echo=0,link=") + peerEnd()});
        m_socat.setReadChannel(QProcess::StandardError);
        m_socat.start();
        // socat says when both ends exist and it relays.
        QByteArray said;
        while (!said.contains("starting data transfer loop") && m_socat.waitForReadyRead(5000))
            said += m_socat.readAllStandardError();
        m_ready = said.contains("starting data transfer loop");
        vb::SaveSetting(QStringLiteral("Quorvik"), QStringLiteral("SerialPorts"),
                        QStringLiteral("COM") + QString::number(port), programEnd());
    }
    ~SerialLink()
    {
        m_socat.kill();
        m_socat.waitForFinished(5000);
    }
    bool ready() const { return m_ready; }
    QString programEnd() const { return m_dir.filePath(QStringLiteral("device")); }
    QString peerEnd() const { return m_dir.filePath(QStringLiteral("peer")); }
    int port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    int m_port;
    bool m_ready = false;
};

/// The device's end of the line: every arrival goes to `onBytes`, which
/// answers through `send`.
class SerialPeer {
public:
    explicit SerialPeer(const SerialLink &link)
    {
        m_port.setPortName(link.peerEnd());
        m_open = m_port.open(QIODevice::ReadWrite);
        QObject::connect(&m_port, &QSerialPort::readyRead, &m_port, [this] {
            const QByteArray bytes = m_port.readAll();
            received += bytes;
            if (onBytes) onBytes(bytes);
        });
    }
    bool open() const { return m_open; }
    void send(const QByteArray &bytes)
    {
        m_port.write(bytes);
        m_port.flush();
    }
    QSerialPort &port() { return m_port; }
    /// Runs the event loop until `count` bytes came or `milliseconds` pass.
    bool waitForBytes(qsizetype count, int milliseconds = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (received.size() < count && clock.elapsed() < milliseconds) {
            QEventLoop loop;
            QTimer deadline;
            deadline.setSingleShot(true);
            QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
            QObject::connect(&m_port, &QSerialPort::readyRead, &loop, &QEventLoop::quit, Qt::QueuedConnection);
            deadline.start(int(milliseconds - clock.elapsed()) + 1);
            loop.exec();
        }
        return received.size() >= count;
    }

    QByteArray received;
    std::function<void(const QByteArray &)> onBytes;

private:
    QSerialPort m_port;
    bool m_open = false;
};

} // namespace quorviktest
