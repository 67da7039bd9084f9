#include "quorvik/app/Main.h"

#include "quorvik/app/frmMain.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvik {

namespace {

// The signal handler may only write to a descriptor: the program's event
// loop reads it and does the closing.
int g_signalled[2] = {-1, -1};

void onTermination(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalled[1], &byte, 1);
}

} // namespace

void CloseOnTerminationRequest(frmMain *window)
{
    static QPointer<frmMain> closing;
    static QSocketNotifier *notifier = nullptr;
    closing = window;
    if (notifier) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalled) != 0) return;
    notifier = new QSocketNotifier(g_signalled[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_signalled[0], &byte, 1);
        // Closed as its close command closes it: every window unloaded and
        // the archive's session ended before the program ends.
        if (closing && closing->isLoaded()) closing->mnuClose_Click();
        else QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace quorvik
