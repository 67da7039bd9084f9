#include "util/modOSWinUtil.h"

#include "util/lib/libraryState.h"
#include "util/modGlobal_errors.h"

#include "com/TextValues.h"

#include <QDateTime>

namespace modOSWinUtil {

void RaiseError(const kestrel::ErrorSource &source, int32_t number, const QString &message)
{
    RaiseComponentError(QString::fromLatin1(modGlobal::kLibraryProductName), source.name(), number, message);
}

void RaiseErrorMsg(const kestrel::ErrorSource &source, const QString &message)
{
    RaiseError(source, kMessageErrorCode, message);
}

QString GetModuleFilePath() { return GetModuleFilePathOf(reinterpret_cast<const void *>(&GetModuleFilePath)); }

float GetTimer()
{
    auto &state = kestrel::libraryState();
    if (state.timersDisabled) {
        state.testClock += 0.1f;
        return state.testClock;
    }
    return SecondsSinceMidnight();
}

com::Date GetLibraryNow()
{
    if (kestrel::libraryState().timersDisabled) return com::makeDate(2008, 1, 1);
    return com::fromQDateTime(QDateTime::currentDateTime());
}

bool IsDebugMode() { return kestrel::libraryState().debugMode; }

void SetDebugMode(bool on)
{
    auto &state = kestrel::libraryState();
    state.debugMode = on;
    state.debugInfo.clear();
}

QString GetDebugInfo() { return kestrel::libraryState().debugInfo; }

void SetTimersDisabled(bool on) { kestrel::libraryState().timersDisabled = on; }

bool AreTimersDisabled() { return kestrel::libraryState().timersDisabled; }

} // namespace modOSWinUtil
