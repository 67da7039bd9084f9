#pragma once

// An empty archive of one engine for the database tests (an SQLite file in a
// temporary folder, or a MariaDB database of its own), connections to it, the
// program's notification object that records what the library tells and
// asks, and the user's answers to the library's own message boxes.

#include "connection/clsConnection.h"
#include "connection/itfProgress.h"
#include "database/clsDatabase.h"
#include "database/itfNotifyEvent.h"
#include "util/modLibTools.h"

#include "ado/engine/Engine.h"
#include "com/ComError.h"

#include "TestSupport.h"
#include "test_connection_fixture.h"

#include <QStringList>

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
class EmptyArchive : public ::testing::TestWithParam<EngineCase>, public ScratchArchive {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(createEmpty(GetParam().kind, QStringLiteral("archivio.sqlite"))); }

    bool tableExists(const QString &name) const
    {
        return scalar(kind() == krxtSQLite
                          ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='%1'").arg(name)
                          : QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                                           "AND table_name='%1'")
                                .arg(name))
                   .toLong()
            > 0;
    }
};

} // namespace kotest
