#pragma once

// A batch tool's host for tests: its questions answered from queues, its
// messages, phase texts and errors recorded, Stop pressed at a chosen step,
// and whether the unattended flag was up while the run advanced.

#include "quorvik/documents/flows/modGlobal_automaticProcessing.h"
#include "quorvik/services/BatchHost.h"

#include "com/ComError.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace qvtest {

class RecordedBatchHost final : public quorvik::BatchHost {
public:
    QStringList asked, told, texts, errors;
    std::vector<Icon> toldIcons;
    std::deque<bool> answers;
    std::deque<QString> inputs;
    QString proposal;
    /// Stop is pressed at this advance (1 the first); 0 never.
    int stopAt = 0;
    /// Runs at this advance (1 the first), where it may fail the run as
    /// any code beneath it may; 0 never.
    int failAt = 0;
    std::function<void()> failure;
    int advances = 0;
    bool flagSeenWhileRunning = false;

    bool ask(const QString &text, Icon, bool) override
    {
        asked << text;
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    QString input(const QString &prompt, const QString &, const QString &proposed) override
    {
        asked << prompt;
        proposal = proposed;
        if (inputs.empty()) return {};
        const QString a = inputs.front();
        inputs.pop_front();
        return a;
    }
    void tell(const QString &text, Icon icon) override
    {
        told << text;
        toldIcons.push_back(icon);
    }
    void showText(const QString &text) override { texts << text; }
    void startProgress(int32_t) override {}
    bool advance() override
    {
        flagSeenWhileRunning = flagSeenWhileRunning || quorvik::modGlobal::g_blnAutomaticProcessing;
        if (++advances == failAt && failure) failure();
        return advances != stopAt;
    }
    void closeProgress() override {}
    void showError(const QString &) override { errors << com::Err().description; }
};

} // namespace qvtest
