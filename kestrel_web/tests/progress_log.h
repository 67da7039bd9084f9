#pragma once

// A progress object that writes down every call ("start 1019 10",
// "progress 1023 3 2", "end 1023 3") and says stop when its rule says so.

#include "database/itfProgress.h"

#include <QStringList>

#include <functional>

namespace kwtest {

class ProgressLog final : public itfProgress {
public:
    QStringList calls;
    /// The last count a progress call gave.
    int32_t lastCount = 0;
    /// Asked by OnStopped; none: never.
    std::function<bool()> stopWhen;

    void OnStart(Kestrel_ActionEvents action, int32_t total) override
    {
        calls << QStringLiteral("start %1 %2").arg(int(action)).arg(total);
    }
    bool OnProgress(Kestrel_ActionEvents action, int32_t total, int32_t count, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        calls << QStringLiteral("progress %1 %2 %3").arg(int(action)).arg(total).arg(count);
        lastCount = count;
        return true;
    }
    void OnEnd(Kestrel_ActionEvents action, int32_t total) override
    {
        calls << QStringLiteral("end %1 %2").arg(int(action)).arg(total);
    }
    bool OnStopped() override { return stopWhen && stopWhen(); }
};

} // namespace kwtest
