// The program's executable.

#include "quorvik/app/Main.h"
#include "quorvik/app/frmMain.h"

#include "ui/runtime/Appearance.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The main window hides to the notification area (where the desktop has
    // one); the program ends when it is unloaded.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::startUp();
    quorvik::frmMain *window = quorvik::Main();
    if (!window) return 0;
    QObject::connect(window, &ui::Form::unloaded, &app, &QCoreApplication::quit);
    quorvik::CloseOnTerminationRequest(window);
    const int code = app.exec();
    quorvik::ReleaseInstanceLock();
    return code;
}
