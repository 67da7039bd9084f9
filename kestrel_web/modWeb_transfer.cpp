// The transfer controls of the library: the caller's, reached through the
// one helper that turns what a caller gave into the control, and the
// library's own on its hidden support object.

#include "kestrel_web/modWeb_p.h"

#include "kestrel_web/webErrors_p.h"

#include "com/ComError.h"
#include "net/InetControl.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>
#include <QVariant>

namespace kweb::modWeb {

namespace {

struct ThreadState {
    std::shared_ptr<QObject> supportForm;
    std::shared_ptr<net::InetControl> inet;
    bool disableADOtoNet = false;
};

ThreadState &state()
{
    thread_local ThreadState s;
    return s;
}

} // namespace

net::InetControl &GetTransferControl(QObject *inetControl)
{
    if (!inetControl) com::raiseError(com::vbErrObjectNotSet);
    if (auto *control = qobject_cast<net::InetControl *>(inetControl)) return *control;
    // A host's wrapper around the control answers through the control it holds.
    if (auto *held = inetControl->findChild<net::InetControl *>(QString(), Qt::FindDirectChildrenOnly)) return *held;
    com::raiseError(com::vbErrNoSuchMember);
}

void CancelTransfer(QObject *inetControl)
{
    ClearError();
    try {
        GetTransferControl(inetControl).Cancel();
    } catch (const com::ComError &) {
        // The cancel's own failure does not matter: the request is over either way.
    }
    if (HasSavedError()) RaiseSavedError();
}

void CancelUnfinished(QObject *inetControl)
{
    const net::InetControl &inet = GetTransferControl(inetControl);
    if (inet.StillExecuting() || inet.ResponseCode() == net::kInetConnectionAborted
        || inet.ResponseCode() == net::kInetExtendedError)
        CancelTransfer(inetControl);
}

void LendLogin(net::InetControl &control, const QString &pagesURL, const QString &user, const QString &password)
{
    // The control keeps a login for the server its URL names when it is set.
    control.setURL(pagesURL);
    control.setUserName(user);
    control.setPassword(user.isEmpty() ? QString() : password);
}

std::shared_ptr<net::InetControl> LibraryControl()
{
    ThreadState &s = state();
    if (!s.inet) {
        s.supportForm = std::make_shared<QObject>();
        s.supportForm->setObjectName(QStringLiteral("frmControls"));
        s.supportForm->setProperty("Caption", QVariant(QStringLiteral("Controls Support Form")));
        s.inet = std::make_shared<net::InetControl>();
        s.inet->setObjectName(QStringLiteral("Inet"));
    }
    return s.inet;
}

void UnloadSupportForm()
{
    ThreadState &s = state();
    // A stub that took the control keeps its share; the object itself goes.
    s.inet.reset();
    s.supportForm.reset();
}

bool DisableADOtoNet() { return state().disableADOtoNet; }
void SetDisableADOtoNet(bool value) { state().disableADOtoNet = value; }

void YieldToEvents(int maxMilliseconds)
{
    if (!QCoreApplication::instance()) return;
    // The timer bounds the sleep, so that the waiting loop looks at its
    // clock and its stop request at least this often.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(maxMilliseconds);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace kweb::modWeb
