#include "util/modLibTools.h"

#include "util/lib/hearing.h"
#include "util/lib/libraryState.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QDebug>
#include <QFile>

namespace modLibTools {

namespace {

MessageBoxHandler &messageBoxHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { messageBoxHandler() = std::move(handler); }

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    if (const MessageBoxHandler &handler = messageBoxHandler()) return handler(prompt, buttons, title);
    qWarning().noquote() << "KestrelObjects:" << title << prompt;
    const bool yesNo = (buttons & 0xF) == vbYesNo;
    if (!yesNo) return vbOK;
    return (buttons & vbDefaultButton2) ? vbNo : vbYes;
}

bool IsTraceEnabled() { return kestrel::traceEnabled(); }

void TraceClass(const kestrel::ObjectRef &objClass, const QString &details, bool terminate)
{
    auto &state = kestrel::libraryState();
    QChar sign = QLatin1Char(' ');
    if (!objClass.isNothing() && (details.isEmpty() || terminate)) {
        state.traceDepth += terminate ? -1 : 1;
        sign = terminate ? QLatin1Char('-') : QLatin1Char('+');
    }
    const float elapsed = modOSWinUtil::GetTimer() - state.traceStartTime;

    QString line = sign + QLatin1Char(' ') + com::formatDateDefault(modOSWinUtil::GetLibraryNow());
    if (!objClass.isNothing()) line += QLatin1Char(' ') + objClass.className();
    line += QStringLiteral(" [") + QString::number(state.traceDepth) + QLatin1Char('/')
        + QString::number(objClass.identity()) + QStringLiteral("] ");
    // Before the start (the timer restarts at midnight) there is no elapsed time to show.
    if (elapsed > 0) line += QStringLiteral(" (") + com::formatNumberText(elapsed, 7) + QStringLiteral(") ");
    line += details;

    modOSWinUtil::WriteTextFile(state.traceFile, line, true);
}

void SetTraceFile(const QString &path)
{
    auto &state = kestrel::libraryState();
    {
        // Whether the trace is on decides whether anyone hears a change.
        const kestrel::HearingChange change;
        state.traceFile = path;
        state.traceEnabled = !path.isEmpty();
    }
    state.traceStartTime = modOSWinUtil::GetTimer();
    state.traceDepth = 0;
    if (!state.traceEnabled || !QFile::exists(path)) return;
    QFile old(path);
    if (old.remove()) return;
    const int32_t number = old.error() == QFileDevice::PermissionsError ? com::vbErrPermissionDenied : 75;
    MsgBox(com::errorText(number), vbOKOnly, QStringLiteral("TRACE: ") + path);
    state.traceEnabled = false;
}

QString GetTraceFile() { return kestrel::libraryState().traceFile; }

} // namespace modLibTools
