#pragma once

// A shared archive for the multi-user tests: an SQLite file in a temporary
// folder or a MariaDB database of its own, with the shop's tables created by
// the library's structure check, workstations connected to it in
// multi-user mode, and the program's side of the library's questions.

#include "multiuser_schema.h"

#include "connection/clsConnection.h"
#include "connection/clsConnectionInternal_p.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "util/modOSWinUtil.h"

#include "ado/engine/Engine.h"
#include "com/ComError.h"

#include "TestSupport.h"
#include "test_connection_fixture.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace kotest {

/// The program's notification object: records every question and message,
/// runs `beforeAnswer` (another workstation may act meanwhile) and answers
/// from `answers` (True cancels); with no answer queued the preset stands.
class Answerer final : public itfNotifyEvent {
public:
    struct Question {
        Kestrel_QueryMessageType type;
        QString text;
        bool preset;
    };
    std::vector<Question> questions;
    std::deque<bool> answers;
    QStringList messages;
    std::function<void()> beforeAnswer;

    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType type, const QString &text, bool &cancel) override
    {
        questions.push_back({type, text, cancel});
        if (beforeAnswer) beforeAnswer();
        if (!answers.empty()) {
            cancel = answers.front();
            answers.pop_front();
        }
    }
    void OnInternalMessage(const KestrelObject &, const QString &detail) override { messages << detail; }
};

/// Another workstation in a process of its own (peer_workstation.cpp),
/// driven one command at a time.
class PeerWorkstation {
public:
    PeerWorkstation(Kestrel_DatabaseType kind, const QString &connectionString, const QString &computer,
                    const QString &user)
    {
        m_process.setProgram(QStringLiteral(KO_PEER_EXE));
        m_process.setArguments({QString::number(int(kind)), connectionString, computer, user});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~PeerWorkstation()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        // The end of its commands ends the peer as a program ends; killed
        // meanwhile, a peer built with the sanitizers would be stopped in
        // the middle of its leak check at exit and leave half a report.
        m_process.closeWriteChannel();
        if (m_process.waitForFinished(10000)) return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    /// The answer line to a command; "no answer" when the process gives none
    /// within the wait.
    QString send(const QString &command, int waitMilliseconds = 60000)
    {
        post(command);
        return answer(waitMilliseconds);
    }
    /// Sends a command without waiting for its answer.
    void post(const QString &command)
    {
        m_process.write((command + QLatin1Char('\n')).toUtf8());
        m_process.waitForBytesWritten(10000);
    }
    /// The answer line to the command posted; "no answer" when none comes
    /// within the wait.
    QString answer(int waitMilliseconds = 60000)
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(waitMilliseconds)) return QStringLiteral("no answer");
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    /// Ends the process at once, as a computer switched off does.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    /// Sends a command that ends the process without an answer.
    bool sendAndWaitForExit(const QString &command)
    {
        m_process.write((command + QLatin1Char('\n')).toUtf8());
        return m_process.waitForFinished(60000);
    }

private:
    QProcess m_process;
};

class SharedArchive : public ::testing::TestWithParam<EngineCase>, public ScratchArchive {
protected:
    void SetUp() override
    {
        // The library's clock counts 0.1 s per reading: waits for other
        // workstations take a fixed number of attempts.
        modOSWinUtil::SetTimersDisabled(true);
        ASSERT_NO_FATAL_FAILURE(createEmpty(GetParam().kind, QStringLiteral("negozio.sqlite")));
        db = shopDatabase();
        answerer = std::make_shared<Answerer>();
        db->setEventNotificationObject(answerer);
        if (!createStructure) return;
        auto cn = workstation();
        db->DB_CheckUpdate(*cn);
        cn->Disconnect(true);
    }

    void TearDown() override
    {
        modOSWinUtil::SetTimersDisabled(false);
        modOSWinUtil::OverrideLocalComputerName({});
    }

    /// A new multi-user connection with row locks; nobody logged in yet.
    /// Transactions by default are off on a local file, on on a server.
    std::shared_ptr<clsConnection> workstation(Kestrel_LockMode lockMode = oloLockEditRow,
                                               Kestrel_OptionBoolean useTransaction = vybDefault)
    {
        auto cn = std::make_shared<clsConnection>();
        cn->ConnectEx(connectionString(), {}, {}, {}, kind(), nullptr, 0, kratMultiUser, useTransaction, lockMode,
                      mlmInfrastructure, {}, vybFalse);
        return cn;
    }

    /// Logs `user` in as a user of the computer `computer`.
    void login(clsConnection &cn, const QString &user, const QString &computer)
    {
        modOSWinUtil::OverrideLocalComputerName(computer);
        cn.UserLogin(user, db);
    }

    /// A workstation in another process, connected to the archive with row
    /// locks or the lock mode given.
    std::unique_ptr<PeerWorkstation> peer(const QString &computer, const QString &user,
                                          Kestrel_LockMode lockMode = oloLockEditRow)
    {
        auto p = std::make_unique<PeerWorkstation>(kind(), connectionString(), computer, user);
        const QString connected = p->send(QStringLiteral("connect ") + QString::number(int(lockMode)));
        EXPECT_EQ(connected, QStringLiteral("ok"));
        return p;
    }

    std::shared_ptr<clsTable> table(const QString &name) { return db->Tables()->Item(com::Variant(name)); }

    /// The OID of the connection's row of vy_LoggedUsers.
    static com::Variant loginOID(const clsConnection &cn)
    {
        return clsDataSourceInternal::GetCurrentRowOID(*clsConnectionInternal::LoginRow(cn));
    }

    int count(const QString &sql) const { return scalar(sql).toLong(); }
    /// The rows of a table, read outside the library.
    int rowCount(const QString &tableName, const QString &where = {}) const
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM ") + tableName
                     + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    }

    /// Cleared by a fixture that checks the structure itself.
    bool createStructure = true;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<Answerer> answerer;
};

/// The archive in use: mario is logged in at the till CASSA1.
class ShopInUse : public SharedArchive {
protected:
    void SetUp() override
    {
        SharedArchive::SetUp();
        articoli = table(QStringLiteral("Articoli"));
        mario = workstation();
        login(*mario, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    }

    /// Adds an article through mario's connection (the description only when
    /// given) and returns its OID.
    com::Variant addArticle(const QString &code, const QString &description = {}, double price = 1.0)
    {
        clsDataSource::FieldValues values{{QStringLiteral("Codice"), com::Variant(code)}};
        if (!description.isEmpty()) values.push_back({QStringLiteral("Descrizione"), com::Variant(description)});
        values.push_back({QStringLiteral("Prezzo"), com::Variant(price)});
        return articoli->GetDataSource(mario, QStringLiteral("1 = 0"))->AddRow(values);
    }

    /// The price the archive holds for an article, read outside the library.
    double price(const QString &code)
    {
        return scalar(QStringLiteral("SELECT Prezzo FROM Articoli WHERE Codice = '") + code + QLatin1Char('\''))
            .toDouble();
    }

    std::shared_ptr<clsTable> articoli;
    std::shared_ptr<clsConnection> mario;
};

} // namespace kotest
