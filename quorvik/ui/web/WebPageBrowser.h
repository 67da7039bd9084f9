#pragma once

// The embedded browser of on-line services: a web view whose pages scripts
// reach late-bound (objWebPage), and whose page events the service control
// object watches. Pages run sandboxed: JavaScript on, no plug-ins, no local
// files, downloads refused, pop-ups opened in the same view; cookies live in
// memory for the program's run.
//
//     auto *view = new WebPageBrowser(parent);
//     std::shared_ptr<quorvik::web::WebBrowserControl> objWebPage = view->control();
//     objWebPage->navigate(u"http://127.0.0.1:8080/"_s);
//     // ... objWebPage.document.all("q").value = "x" from a script

#include <QVariant>
#include <QWebEngineView>

#include <functional>
#include <map>
#include <memory>

namespace quorvik::web {
class WebBrowserControl;
}

namespace quorvik {

class WebPageBrowser final : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebPageBrowser(QWidget *parent = nullptr);
    ~WebPageBrowser() override;

    /// The browser as scripts and the runner drive it; it outlives the view
    /// (then every member raises).
    std::shared_ptr<quorvik::web::WebBrowserControl> control();

    /// Thrown by evaluate when a navigation replaced the document first.
    struct DocumentReplaced {};
    /// Runs `code` in the page and waits for its value (an error after 10 s
    /// without an answer). Window messages run meanwhile, user input waits.
    QVariant evaluate(const QString &code);

    bool loading() const { return m_loading; }
    /// The page asked to leave its document (a form sent, a link followed)
    /// and the new one has not started yet.
    bool leaving() const { return m_leaving; }
    int readyState() const;
    void navigateTo(const QUrl &url);
    void reload();
    /// Stops the page, and any navigation asked for.
    void halt();
    QString tag() const { return m_tag; }
    void setTag(const QString &text) { m_tag = text; }

    /// Listeners of the page's events, by name.
    int listen(std::function<void(const QString &)> listener);
    void unlisten(int id);

signals:
    /// A page event, for the viewer's state.
    void pageEvent(const QString &eventName);

private:
    friend class BridgePage;
    void emitEvent(const QString &eventName);
    void documentReady();
    void stopped();

    bool m_loading = false;
    bool m_ready = false;
    bool m_everLoaded = false;
    bool m_interrupted = false;
    bool m_leaving = false;
    QString m_tag;
    int m_nextListener = 0;
    std::map<int, std::function<void(const QString &)>> m_listeners;
    std::shared_ptr<quorvik::web::WebBrowserControl> m_control;
};

} // namespace quorvik
