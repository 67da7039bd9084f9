/*
 * Lets on-line service runs open and drive desktop windows by implementing their host interface
 * over shared forms. Viewer calls go to the default viewer form, progress calls to the default
 * message form, and the choice of a service to a row list. The host object has no fields, so
 * whatever carries over between calls lives in those forms. Runs reach these windows once
 * InstallOnLineServiceWindows has registered the host.
 */
#include "quorvik/ui/web/OnLineServiceWindows.h"

#include "quorvik/services/web/OnLineServiceHost.h"
#include "quorvik/services/web/WebBrowserControl.h"
#include "quorvik/services/web/clsServiceControl.h"
#include "quorvik/ui/web/WebPageBrowser.h"
#include "quorvik/ui/web/frmOnLineServiceViewer.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "net/InetControl.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

class OnLineServiceWindows final : public quorvik::web::OnLineServiceHost {
public:
    // The control comes from the shared viewer's view, which hands out the same one for as long as
    // it lives. A parent that is not a widget is passed on as null.
    std::shared_ptr<quorvik::web::WebBrowserControl> openViewer(QObject *parent, const QString &serviceName) override
    {
        frmOnLineServiceViewer &viewer = frmOnLineServiceViewer::Default();
        viewer.ShowService(qobject_cast<QWidget *>(parent), true, true, serviceName);
        return viewer.WebBrowser->control();
    }
    QObject *viewerInet() override { return frmOnLineServiceViewer::Default().Inet; }
    bool viewerVisible() override { return frmOnLineServiceViewer::Default().isVisible(); }
    bool viewerMinimized() override { return frmOnLineServiceViewer::Default().WindowState() == ::ui::vbMinimized; }
    void showViewer(QObject *parent, bool modal) override
    {
        frmOnLineServiceViewer &viewer = frmOnLineServiceViewer::Default();
        auto *owner = qobject_cast<QWidget *>(parent);
        // Maximising is asked for in the modeless case alone, and after the window is shown.
        if (modal) {
            viewer.Show(::ui::vbModal, owner);
        } else {
            viewer.Show(::ui::vbModeless, owner);
            viewer.setWindowState(::ui::vbMaximized);
        }
    }
    void closeViewer() override
    {
        frmOnLineServiceViewer &viewer = frmOnLineServiceViewer::Default();
        if (viewer.isLoaded()) viewer.Unload();
    }

    // Compares top-level windows, so a control inside the active window counts as active too.
    // Null, or a parent that is no widget, gives false.
    bool isActive(QObject *parent) override
    {
        auto *window = qobject_cast<QWidget *>(parent);
        return window && QApplication::activeWindow() == window->window();
    }
    void showProgress(QObject *parent, const QString &text) override
    {
        kforms::frmMessage::Default().ShowMsg(text, qobject_cast<QWidget *>(parent));
    }
    void startProgress(int32_t count) override { kforms::frmMessage::Default().StartProgress(count, true); }
    bool progress(int32_t count, bool noCount) override { return kforms::frmMessage::Default().Progress(count, noCount); }
    void endProgress() override { kforms::frmMessage::Default().EndProgress(); }
    void closeProgress() override { kforms::frmMessage::Default().Unload(); }

    bool chooseService(QObject *parent, const std::shared_ptr<clsDataSource> &services) override
    {
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(services, parent)->ShowRows(
            -1, -1, true, u"NomeServizio"_s, QString(), false, false, true);
        // Only whether a value came back is reported; the value itself is dropped here.
        return !chosen.isEmpty();
    }
};

} // namespace

void InstallOnLineServiceWindows()
{
    // Static because the host is registered by address and must outlive the runs that use it. A
    // second call registers the same object again.
    static OnLineServiceWindows windows;
    quorvik::web::setOnLineServiceHost(&windows);
    quorvik::web::clsServiceControl::setSearchEditor(
        [](std::shared_ptr<clsSearch> &search, const QString &onlyFields) {
            return kforms::clsKestrelForm::Implicit()->EditSearch(search, nullptr, true, QString(), false,
                                                                 u"RICERCA IN LINEA"_s, onlyFields, true);
        });
}

} // namespace quorvik
