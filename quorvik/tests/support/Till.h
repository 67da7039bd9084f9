#pragma once

// A till of the shop in a process of its own (support/sale_workstation.cpp),
// driven one command line at a time; each answer is one line.

#include "util/KestrelTypes.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace qvtest {

/// A till in a process of its own (support/sale_workstation.cpp).
class Till {
public:
    /// The archive is the server's unless `kind` names another engine;
    /// `transactions` keeps the connection's transactions on.
    /// `environment`: another computer's user folders, when not empty.
    Till(const QString &connectionString, const QString &computer, const QString &user, int kind = 0,
         bool transactions = false, const QProcessEnvironment &environment = {})
    {
        m_process.setProgram(QStringLiteral(QV_SALE_WORKSTATION));
        if (!environment.isEmpty()) m_process.setProcessEnvironment(environment);
        QStringList arguments{connectionString, computer, user};
        if (kind != 0 || transactions) arguments << QString::number(kind != 0 ? kind : int(krxtODBC));
        if (transactions) arguments << QStringLiteral("transactions");
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Till()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) m_process.kill();
    }
    void post(const QString &command)
    {
        m_process.write((command + QLatin1Char('\n')).toUtf8());
        m_process.waitForBytesWritten(10000);
    }
    /// Ends the till at once, as a power cut or SIGKILL ends it.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    QString answer(int waitMilliseconds = 180000)
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(waitMilliseconds)) return QStringLiteral("no answer");
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

} // namespace qvtest
