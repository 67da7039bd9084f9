// The archive's outages as the program lives them: the data layer notes
// when a connection finds the archive out of reach and when it works again;
// the person is told once that the archive cannot be reached (unless an
// error box told it already), the program asks the archive every few
// seconds meanwhile so that its connection opens again by itself as soon as
// the archive answers, and the person is told that it is back.

#include "quorvik/app/Main.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "connection/clsConnection.h"
#include "util/modGlobal_errors.h"

#include "ado/engine/Reach.h"
#include "com/ComError.h"
#include "ui/runtime/Prompts.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace quorvik {

namespace {

constexpr int kAskEveryMs = 2000;

QPointer<QTimer> &askTimer()
{
    static QPointer<QTimer> timer;
    return timer;
}

// Asks the archive whether it answers, on the session's connections: a
// connection whose archive answers again opens its sessions anew. Never
// while one of its queries waits (a nested loop of the window's), which
// the question would stop.
void askArchive()
{
    const std::shared_ptr<clsConnection> cn = program().connection;
    if (!cn || cn->State() == krcsClosed || cn->Querying() || cn->QueryingGlobalCount()) return;
    for (const bool system : {false, true}) {
        try {
            if (system) cn->ExecuteQueryDirectSys(QStringLiteral("SELECT 1"));
            else cn->ExecuteQueryDirect(QStringLiteral("SELECT 1"));
        } catch (const com::ComError &) {
            // Still out of reach: asked again at the next tick.
        }
    }
}

void tellUnreachable()
{
    if (!ado::engine::databaseUnreachable()) return;
    // The error display tells it, once per outage: nothing when a box of
    // a failure already did.
    com::Err().set(com::ComError(int32_t(0x80004005), kProductName, ado::engine::unreachableFailure()));
    modZentoFormUtility::ShowError({}, {});
}

void tellReachable()
{
    if (ado::engine::databaseUnreachable() || !ado::engine::takeUnreachableNoticeGiven()) return;
    ui::MsgBox(modGlobal::ReachedArchiveText(), ui::vbInformation | ui::vbOKOnly, kProductName);
}

void reachChanged(bool reachable)
{
    QTimer *timer = askTimer();
    if (!timer) return;
    if (reachable) timer->stop();
    else timer->start();
    // After the work under way: a box of its own failure may tell first.
    QTimer::singleShot(0, timer, reachable ? tellReachable : tellUnreachable);
}

} // namespace

void WatchArchiveReach(QObject *owner)
{
    if (askTimer()) return;
    auto *timer = new QTimer(owner);
    timer->setObjectName(QStringLiteral("tmArchiveReach"));
    timer->setInterval(kAskEveryMs);
    QObject::connect(timer, &QTimer::timeout, timer, askArchive);
    askTimer() = timer;
    // Noted on any thread (an asynchronous query's too): handled on the window's.
    ado::engine::setReachListener([](bool reachable) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [reachable] { reachChanged(reachable); }, Qt::QueuedConnection);
    });
    if (ado::engine::databaseUnreachable()) reachChanged(false);
}

} // namespace quorvik
