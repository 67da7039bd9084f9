#pragma once

// An empty archive of one engine for the database tests (an SQLite file in a
// temporary folder, or a MariaDB database of its own), connections to it, the
// program's notification object that records what the library tells and
// asks, and the user's answers to the library's own message boxes.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/itfNotifyEvent.h"
#include "database/itfProgress.h"
#include "util/modLibTools.h"

#include "ado/engine/Engine.h"
#include "com/ComError.h"
#include "testing/MariaDbTestServer.h"

#include "TestSupport.h"
#include "test_connection_fixture.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace kotest {

/// Records the library's events, messages and questions; answers each
/// question from `answers` (True refuses) or leaves the preset.
class Notifications final : public itfNotifyEvent {
public:
    QStringList events;
    QStringList messages;
    QStringList questions;
    std::deque<bool> answers;

    void OnEvent(Kestrel_ActionEvents action, const KestrelObject &, const QString &detail) override
    {
        events << QString::number(action) + QLatin1Char(' ') + detail;
    }
    void OnInternalMessage(const KestrelObject &, const QString &detail) override { messages << detail; }
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType type, const QString &text, bool &cancel) override
    {
        questions << QString::number(type) + QLatin1Char(' ') + text;
        if (!answers.empty()) {
            cancel = answers.front();
            answers.pop_front();
        }
    }
    /// The action codes raised, in order.
    QStringList actions() const
    {
        QStringList codes;
        for (const QString &e : events) codes << e.section(QLatin1Char(' '), 0, 0);
        return codes;
    }
};

/// Answers the library's own Yes/No boxes while it lives (6 Yes, 7 No).
class BoxAnswers {
public:
    explicit BoxAnswers(int answer)
    {
        modLibTools::SetMessageBoxHandler([this, answer](const QString &prompt, int, const QString &) {
            asked << prompt;
            return answer;
        });
    }
    ~BoxAnswers() { modLibTools::SetMessageBoxHandler({}); }
    QStringList asked;
};

/// Answers OnProgress with True until the item `stopAt` (from 1), and
/// records the calls.
class ScriptedProgress final : public itfProgress {
public:
    explicit ScriptedProgress(int stopAt = 0) : m_stopAt(stopAt) {}
    bool OnProgress(Kestrel_ActionEvents action, int32_t total, int32_t count, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        calls << QStringLiteral("progress %1 %2/%3").arg(action).arg(count).arg(total);
        return count != m_stopAt;
    }
    void OnStart(Kestrel_ActionEvents action, int32_t total) override
    {
        calls << QStringLiteral("start %1 %2").arg(action).arg(total);
    }
    void OnEnd(Kestrel_ActionEvents action, int32_t total) override
    {
        calls << QStringLiteral("end %1 %2").arg(action).arg(total);
    }
    QStringList calls;

private:
    int m_stopAt;
};

/// An empty archive of the engine under test.
class EmptyArchive : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override
    {
        m_kind = GetParam().kind;
        if (m_kind == krxtSQLite) {
            ASSERT_TRUE(folder.isValid());
            ado::engine::OpenParams params;
            params.database = folder.filePath(QStringLiteral("archivio.sqlite"));
            params.create = true;
            admin = ado::engine::openSqlite(params);
            m_connectionString = QStringLiteral("Provider=SQLite;Data Source=") + params.database;
        } else {
            server = std::make_unique<quorvik::testing::ScopedMariaDbDatabase>();
            admin = server->connect();
            m_connectionString = server->adoConnectionString();
        }
    }

    Kestrel_DatabaseType kind() const { return m_kind; }
    const QString &connectionString() const { return m_connectionString; }

    std::shared_ptr<clsConnection> connect(Kestrel_AccessType access = kratSingleUser)
    {
        auto cn = std::make_shared<clsConnection>();
        cn->ConnectEx(m_connectionString, {}, {}, {}, m_kind, nullptr, 0, access);
        return cn;
    }

    /// The first value of a query run outside the library; Null without rows.
    com::Variant scalar(const QString &sql) const
    {
        auto rs = admin->query(sql);
        return rs->next() ? rs->value(0) : com::Variant::null();
    }
    /// The values of the first column of a query, as texts.
    QStringList column(const QString &sql) const
    {
        QStringList values;
        auto rs = admin->query(sql);
        while (rs->next()) values << rs->value(0).toString();
        return values;
    }
    bool tableExists(const QString &name) const
    {
        return scalar(m_kind == krxtSQLite
                          ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='%1'").arg(name)
                          : QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                                           "AND table_name='%1'")
                                .arg(name))
                   .toLong()
            > 0;
    }

    QTemporaryDir folder;
    std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> server;
    std::unique_ptr<ado::engine::Connection> admin;

private:
    Kestrel_DatabaseType m_kind = krxtUnknown;
    QString m_connectionString;
};

} // namespace kotest
