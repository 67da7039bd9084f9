#pragma once

// A Pendrix acquisition run into the program's real archive on a fixed day
// (10 February 2026), from a Pendrix archive of the sibling's format in the
// test's own folders, its windows a recorder: the boxes it asks, answered
// in turn (OK or Yes when no answer is left), whether a flag was on while
// each was asked, the message window's texts, the data forms it opened
// (and what the person did there) and the errors it showed.
//
//     Recorder host;
//     EXPECT_TRUE(acquire(host, PendrixKind::Sales));

#include "PendrixFixture.h"

#include "../tables/articles/ShopFixture.h"

#include "quorvik/exchange/siblings/PendrixAcquisition.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "com/ComError.h"
#include "com/TextValues.h"
#include "testing/ScopedEnvironment.h"

#include <QDateTime>

#include <QList>
#include <QStringList>

#include <deque>
#include <functional>

namespace qvtest {

class PendrixRecorder final : public quorvik::siblings::AcquisitionHost {
public:
    int ask(const QString &text, int buttons) override
    {
        using namespace quorvik::siblings;
        asked << text;
        flagsWhileAsked << (quorvik::program().AcquisitionInProgress || quorvik::program().BatchOperationInProgress);
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return (buttons & 7) == kYesNo || (buttons & 7) == kYesNoCancel ? kYes : kOK;
    }
    void showMessage(const QString &text) override { messages << text; }
    void startProgress(int32_t maximum) override { this->maximum = maximum; }
    bool progress() override { return ++steps <= stopAfter; }
    void closeMessage() override {}
    com::Variant editRow(const std::shared_ptr<clsDataSource> &rows, const QString &field) override
    {
        edited << field;
        return completeRow ? completeRow(*rows, field) : com::Variant();
    }
    void showError() override { errors << com::Err().description; }
    void refreshView() override { ++refreshed; }
    /// The boxes whose text holds `part`.
    QStringList askedWith(const QString &part) const { return asked.filter(part); }

    std::deque<int> answers;
    /// What the person does in the data form a question opened: nothing
    /// (the form left, Empty) unless set; the row's OID once written.
    std::function<com::Variant(clsDataSource &rows, const QString &field)> completeRow;
    QStringList asked, messages, edited, errors;
    QList<bool> flagsWhileAsked;
    int32_t maximum = 0;
    int steps = 0, stopAfter = 1000, refreshed = 0;
};

class PendrixRunTest : public Shop {
protected:
    using Recorder = PendrixRecorder;

    void SetUp() override
    {
        Shop::SetUp();
        open();
        // The table rules' own questions are confirmed.
        answers->answers.assign(50, true);
        quorvik::clock::fix(QDateTime(QDate(2026, 2, 10), QTime(9, 30)));
        quorvik::program().CurrentOperatorOID =
            row(QStringLiteral("Operatori"), QStringLiteral("Nome"), QStringLiteral("Amministratore"))->RowOID();
        pendrix = std::make_unique<PendrixArchive>(folders.dataFolder() + QStringLiteral("/pendrix"));
        // The first ten days of February, without the notices.
        request.dateFrom = com::Variant(com::makeDate(2026, 2, 1));
        request.dateTo = com::Variant(com::makeDate(2026, 2, 10));
        request.notifyNews = false;
    }
    void TearDown() override
    {
        pendrix.reset();
        quorvik::clock::release();
        Shop::TearDown();
    }
    /// The run; the flags are off after it, whatever its end.
    bool acquire(Recorder &host, quorvik::siblings::PendrixKind kind)
    {
        const bool done = quorvik::siblings::AcquireFromPendrix(host, kind, request);
        EXPECT_FALSE(quorvik::program().AcquisitionInProgress);
        EXPECT_FALSE(quorvik::program().BatchOperationInProgress);
        return done;
    }

    quorviktest::ScopedUserFolders folders;
    std::unique_ptr<PendrixArchive> pendrix;
    quorvik::siblings::PendrixRequest request;
};

} // namespace qvtest
