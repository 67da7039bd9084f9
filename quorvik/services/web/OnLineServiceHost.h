#pragma once

// What an on-line service run needs of the windows: the viewer with its
// browser and transfer control, the progress window with its stop button,
// and the row list where the user picks one of several services. The
// windows install theirs at start-up (quorvik/ui/web/OnLineServiceWindows);
// without one the runner says that services cannot run here.

#include <QString>

#include <cstdint>
#include <memory>

class QObject;
class clsDataSource;

namespace quorvik::web {

class WebBrowserControl;

class OnLineServiceHost {
public:
    virtual ~OnLineServiceHost() = default;

    /// The viewer loaded hidden for a run of `serviceName`, tools hidden; its browser.
    virtual std::shared_ptr<WebBrowserControl> openViewer(QObject *parent, const QString &serviceName) = 0;
    /// The viewer's transfer control (for the script's downloads).
    virtual QObject *viewerInet() = 0;
    virtual bool viewerVisible() = 0;
    virtual bool viewerMinimized() = 0;
    /// Shows the loaded viewer owned by `parent`: modal (returning when the
    /// user closed it) or modeless and maximised.
    virtual void showViewer(QObject *parent, bool modal) = 0;
    virtual void closeViewer() = 0;

    /// `parent` is the application's active window.
    virtual bool isActive(QObject *parent) = 0;
    /// The message window over `parent` with the text.
    virtual void showProgress(QObject *parent, const QString &text) = 0;
    virtual void startProgress(int32_t count) = 0;
    /// Lets window messages run; false once the user confirmed a stop.
    virtual bool progress(int32_t count, bool noCount) = 0;
    virtual void endProgress() = 0;
    virtual void closeProgress() = 0;

    /// The services listed for a choice; false when the user cancelled
    /// (else the data source stays on the chosen row).
    virtual bool chooseService(QObject *parent, const std::shared_ptr<clsDataSource> &services) = 0;
};

/// The host of every run from now on (null: none); not owned.
void setOnLineServiceHost(OnLineServiceHost *host);
OnLineServiceHost *onLineServiceHost();

} // namespace quorvik::web
