/*
 * Shows web pages and lets late-bound scripts read and drive their objects as if these were local
 * COM objects. A script call on a PageObject becomes a line of JavaScript for the bridge in the
 * page, which evaluate runs while it waits in a local event loop; the reply map is turned back
 * into a Variant or an error. BridgePage and the load signals keep the view's state flags, from
 * which Busy and ReadyState are answered, and emitEvent passes page events to the listeners. Page
 * objects and the control hold the view weakly, so they may outlive it.
 */
#include "quorvik/ui/web/WebPageBrowser.h"

#include "quorvik/services/web/WebBrowserControl.h"

#include "com/ComError.h"
#include "com/Dispatchable.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace quorvik {

namespace {

// The ready script prints exactly this text to the console and BridgePage compares for equality,
// so both must go on using this one constant.
const QString kBridgeReady = QStringLiteral("__qv:ready");
// The network's code of a load given up (stopped, or replaced by another).
constexpr int kAborted = -3;

// Read from the resources once and kept, as the text serves twice: injected into new documents and
// run again by BrowserControl::document.
const QString &bridgeSource()
{
    static const QString source = [] {
        QFile file(QStringLiteral(":/quorvik/web/WebPageBridge.js"));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }();
    return source;
}

// The profile of every service page: in memory only, downloads refused.
QWebEngineProfile *servicesProfile()
{
    // Built on first use, which needs the application object to exist already, since that object
    // owns the profile. A profile created without a storage name keeps its data off the disk.
    static QWebEngineProfile *profile = [] {
        auto *p = new QWebEngineProfile(QCoreApplication::instance());
        QObject::connect(p, &QWebEngineProfile::downloadRequested,
                         [](QWebEngineDownloadRequest *download) { download->cancel(); });
        QWebEngineScript bridge;
        bridge.setName(QStringLiteral("bridge"));
        bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
        // The main world is where evaluate runs its code, so __qv is visible there. In an isolated
        // world the calls built by PageObject::invoke would not find it.
        bridge.setWorldId(QWebEngineScript::MainWorld);
        bridge.setSourceCode(bridgeSource());
        p->scripts()->insert(bridge);
        QWebEngineScript ready;
        ready.setName(QStringLiteral("ready"));
        // Runs once the document has been parsed, before images and other parts need to be
        // complete. That is the moment readyState goes from 1 to 3.
        ready.setInjectionPoint(QWebEngineScript::DocumentReady);
        ready.setWorldId(QWebEngineScript::ApplicationWorld);
        ready.setSourceCode(QStringLiteral("console.info('%1');").arg(kBridgeReady));
        p->scripts()->insert(ready);
        return p;
    }();
    return profile;
}

// The names scripts use on page objects, numbered once for every object.
QHash<QString, com::DispId> &nameIds()
{
    // Keys are lower-case names and values are 1000 plus the position in idNames. The two
    // containers grow together and nothing is removed, so an id stays valid for the whole run.
    static QHash<QString, com::DispId> ids;
    return ids;
}
QStringList &idNames()
{
    static QStringList names;
    return names;
}

// A non-zero "n" is raised as that error number alone; otherwise the general script error is
// raised with the page's own message from "m".
com::Variant raisePageError(const QVariantMap &reply)
{
    const int number = reply.value(QStringLiteral("n")).toInt();
    if (number) com::raiseError(number);
    com::raiseError(int32_t(0x80020101), QStringLiteral("Pagina web"), reply.value(QStringLiteral("m")).toString());
}

} // namespace

// The page: pop-ups in the same view, no local files, the ready signal.
class BridgePage final : public QWebEnginePage {
public:
    explicit BridgePage(WebPageBrowser *view) : QWebEnginePage(servicesProfile(), view), m_view(view)
    {
        settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    }

protected:
    // Handing back this same page makes the pop-up's address load here, in place of the document
    // that opened it.
    QWebEnginePage *createWindow(WebWindowType) override { return this; }
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // Refused before the flag below is touched: a navigation that will not happen must not
        // leave the browser busy, as no load start would follow to clear it.
        if (url.scheme() == QLatin1String("file")) return false;
        // A page leaving its document by itself (a form sent, a link
        // followed) is busy from now on.
        if (isMainFrame) m_view->m_leaving = true;
        return true;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int, const QString &) override
    {
        // Other console output of the page is dropped here.
        if (message == kBridgeReady) m_view->documentReady();
    }

private:
    WebPageBrowser *m_view;
};

namespace {

// A page object (document, element, collection ...) reached by its number
// in the document that handed it out.
class PageObject final : public com::IDispatchable {
public:
    // An id means something only together with the document key it came with, so both are stored
    // and both are sent with each call.
    PageObject(WebPageBrowser *view, QString doc, int id, bool collection, QString type)
        : m_view(view), m_doc(std::move(doc)), m_id(id), m_collection(collection), m_type(std::move(type))
    {
    }

    // Decodes a bridge reply by its "k": "v" is a plain value, "o" an object to wrap, "n" a null
    // object, "e" an error to raise. A reply without a kind, such as the null given when the page
    // has no __qv, raises permission denied. Other kinds give an empty Variant.
    static com::Variant fromReply(WebPageBrowser *view, const QString &doc, const QVariant &value)
    {
        const QVariantMap reply = value.toMap();
        const QString kind = reply.value(QStringLiteral("k")).toString();
        if (kind == QLatin1String("v")) {
            const QVariant v = reply.value(QStringLiteral("v"));
            if (v.typeId() == QMetaType::Bool) return com::Variant(v.toBool());
            if (v.typeId() == QMetaType::QString) return com::Variant(v.toString());
            const double d = v.toDouble();
            // JavaScript has one number type, so whole numbers in the 32-bit range are handed over
            // as integers: 3 arrives as the integer 3, while 2.5 and 3000000000 stay doubles.
            if (d == double(int32_t(d)) && d >= INT32_MIN && d <= INT32_MAX) return com::Variant(int32_t(d));
            return com::Variant(d);
        }
        if (kind == QLatin1String("o"))
            return com::Variant(com::DispatchPtr(std::make_shared<PageObject>(
                view, doc, reply.value(QStringLiteral("id")).toInt(), reply.value(QStringLiteral("c")).toInt() != 0,
                reply.value(QStringLiteral("t")).toString())));
        if (kind == QLatin1String("n")) return com::Variant(com::DispatchPtr());
        if (kind == QLatin1String("e")) return raisePageError(reply);
        if (kind.isEmpty()) com::raiseError(com::vbErrPermissionDenied); // the document is gone
        return com::Variant();
    }

    QString typeName() const override
    {
        return m_collection ? QStringLiteral("DispHTMLElementCollection") : m_type;
    }
    // Ids are shared by all page objects and ignore case, but the spelling seen first is the one
    // stored and later sent to the page. The first name ever asked for gets 1000, the second 1001.
    // A name is not checked against the page here, so an unknown member shows only when it is
    // invoked.
    com::DispId idOfName(const QString &name) const override
    {
        const QString key = name.toLower();
        auto it = nameIds().constFind(key);
        if (it != nameIds().constEnd()) return *it;
        idNames().append(name);
        return *nameIds().insert(key, com::DispId(1000 + idNames().size() - 1));
    }
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override
    {
        // The view may be gone while a script still holds the object.
        if (!m_view) com::raiseError(com::vbErrPermissionDenied);
        QString name;
        // The default member travels as an empty name. Other ids are turned back into a name by
        // position, so 1001 gives the second entry.
        if (id != com::kDispIdDefault) {
            const int at = id - 1000;
            if (at < 0 || at >= idNames().size()) com::raiseError(com::vbErrNoSuchMember);
            name = idNames().at(at);
        }
        QJsonArray list;
        for (const com::Variant &a : args) list.append(toJson(a));
        // A JSON document is written from an array or object, so each string is wrapped in an
        // array and the outer brackets are cut off again: ["value"] becomes "value", with quotes
        // and escapes in place for use as a JavaScript literal.
        const QString code = QStringLiteral("window.__qv?__qv.op(%1,%2,%3,%4,%5):null")
                                 .arg(QString::fromUtf8(QJsonDocument(QJsonArray{m_doc}).toJson(QJsonDocument::Compact)).mid(1).chopped(1))
                                 .arg(m_id)
                                 .arg(QString::fromUtf8(QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact)).mid(1).chopped(1))
                                 .arg(int(kind))
                                 .arg(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
        QVariant reply;
        try {
            reply = m_view->evaluate(code);
            // A method may have sent a form or followed a link, which leaves
            // the page a moment later: the page's answer to this comes after
            // its request to leave, so the browser is busy when it returns.
            if (reply.toMap().value(QStringLiteral("f")).toBool()) m_view->evaluate(QStringLiteral("0"));
        } catch (const WebPageBrowser::DocumentReplaced &) {
            // Tells apart which of the two evaluations was cut off. If it was the first, there is
            // no reply and the call fails; if it was the second, the method has already run and
            // its result is still returned.
            if (reply.isNull()) com::raiseError(com::vbErrPermissionDenied);
        }
        return fromReply(m_view, m_doc, reply);
    }
    // Takes a snapshot: the length is read once and the items are fetched one by one before the
    // loop of the script begins. Each step is a round trip to the page, so a collection of 5 costs
    // 6 calls. Objects that are not collections raise instead.
    std::unique_ptr<com::IEnumVariant> newEnum() override
    {
        if (!m_collection) com::raiseError(com::vbErrNoSuchMember);
        auto self = shared_from_this();
        const int32_t length = com::getProperty(self, QStringLiteral("length")).toLong();
        std::vector<com::Variant> items;
        for (int32_t i = 0; i < length; ++i) items.push_back(com::callMethod(self, QStringLiteral("item"), {com::Variant(i)}));
        return std::make_unique<com::VectorEnum>(std::move(items));
    }

private:
    // Converts an argument for the bridge. A page object is sent as {"o": id}, and one from
    // another document raises a type mismatch, because its id would point to something else in
    // this one. Empty, missing and null all become JSON null, numeric kinds become a double, and
    // the remaining kinds go as text.
    QJsonValue toJson(const com::Variant &v) const
    {
        if (v.isObject()) {
            auto other = std::dynamic_pointer_cast<PageObject>(v.toObject());
            if (!other || other->m_doc != m_doc) com::raiseError(com::vbErrTypeMismatch);
            return QJsonObject{{QStringLiteral("o"), other->m_id}};
        }
        if (v.isEmpty() || v.isMissing() || v.isNull()) return QJsonValue();
        switch (v.kind()) {
        case com::Variant::Kind::Boolean: return v.toBool();
        case com::Variant::Kind::Integer:
        case com::Variant::Kind::Long:
        case com::Variant::Kind::Byte:
        case com::Variant::Kind::Single:
        case com::Variant::Kind::Double:
        case com::Variant::Kind::Currency: return v.toDouble();
        default: return v.toString();
        }
    }

    QPointer<WebPageBrowser> m_view;
    QString m_doc;
    int m_id;
    bool m_collection;
    QString m_type;
};

// objWebPage: the browser as scripts and the runner see it.
class BrowserControl final : public quorvik::web::WebBrowserControl {
public:
    // Maps the names scripts use to the methods below. Navigate and Navigate2 share one method,
    // which takes the URL and ignores further arguments.
    static const com::DispatchTable<BrowserControl> &dispatchTable()
    {
        using B = BrowserControl;
        static const auto t = com::DispatchTable<B>(QStringLiteral("IWebBrowser2"))
                                  .method(QStringLiteral("Navigate"), &B::Navigate)
                                  .method(QStringLiteral("Navigate2"), &B::Navigate)
                                  .property(QStringLiteral("Busy"), &B::busy)
                                  .property(QStringLiteral("ReadyState"), &B::readyStateValue)
                                  .property(QStringLiteral("Document"), &B::document)
                                  .method(QStringLiteral("Refresh"), &B::refresh)
                                  .method(QStringLiteral("Stop"), &B::stop)
                                  .method(QStringLiteral("GoBack"), &B::goBack)
                                  .method(QStringLiteral("GoForward"), &B::goForward)
                                  .property(QStringLiteral("LocationURL"), &B::locationUrl)
                                  .property(QStringLiteral("LocationName"), &B::locationName)
                                  .property(QStringLiteral("Tag"), &B::tag, &B::setTag)
                                  .property(QStringLiteral("Visible"), &B::visible, &B::setVisible);
        return t;
    }

    // Holds the view weakly, as the view itself keeps this control in m_control.
    explicit BrowserControl(WebPageBrowser *view) : m_view(view) {}

    QString typeName() const override { return dispatchTable().typeName(); }
    com::DispId idOfName(const QString &name) const override { return dispatchTable().idOfName(name); }
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override
    {
        return dispatchTable().invoke(*this, id, kind, args);
    }
    std::vector<com::MemberInfo> members() const override { return dispatchTable().members(); }

    // Leaving counts as busy too, so a script that submits a form and then waits on Busy does not
    // slip through before the new load starts.
    bool busy() override
    {
        WebPageBrowser &v = view();
        return v.loading() || v.leaving();
    }
    int readyState() override { return view().readyState(); }
    int32_t readyStateValue() { return readyState(); }
    // Unlike the members that go through view(), this one, visible and unlisten do not raise once
    // the view is gone: the tag is then empty, visible is false and unlisten does nothing.
    QString tag() const override { return m_view ? m_view->tag() : QString(); }
    void setTag(const QString &text) override { view().setTag(text); }
    void navigate(const QString &url) override { view().navigateTo(QUrl::fromUserInput(url)); }
    void Navigate(const QString &url, std::span<com::Variant>) { navigate(url); }
    void refresh() override { view().reload(); }
    void stop() override { view().halt(); }
    void goBack() { view().back(); }
    void goForward() { view().forward(); }
    QString locationUrl() { return view().url().toString(); }
    QString locationName() { return view().title(); }
    bool visible() const override { return m_view && m_view->isVisible(); }
    void setVisible(bool value) override { view().setVisible(value); }
    // Runs the bridge source again inside a function, which keeps its var and function
    // declarations out of the page's globals, then asks for the root object. The key in "d" names
    // the document, and objects reached from this root inherit it. A navigation that starts
    // meanwhile raises permission denied.
    com::DispatchPtr document() override
    {
        WebPageBrowser &v = view();
        QVariantMap root;
        try {
            root = v.evaluate(QStringLiteral("(function(){") + bridgeSource() + QStringLiteral("})();__qv.root()")).toMap();
        } catch (const WebPageBrowser::DocumentReplaced &) {
            com::raiseError(com::vbErrPermissionDenied);
        }
        return PageObject::fromReply(&v, root.value(QStringLiteral("d")).toString(), root).toObject();
    }
    int listen(Listener listener) override { return view().listen(std::move(listener)); }
    void unlisten(int id) override
    {
        if (m_view) m_view->unlisten(id);
    }

private:
    WebPageBrowser &view() const
    {
        if (!m_view) com::raiseError(com::vbErrPermissionDenied); // the viewer was closed
        return *m_view;
    }
    QPointer<WebPageBrowser> m_view;
};

} // namespace

WebPageBrowser::WebPageBrowser(QWidget *parent) : QWebEngineView(parent)
{
    setPage(new BridgePage(this));
    connect(page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            // The departure noted by acceptNavigationRequest has now become a load, so m_loading
            // takes over as the reason for being busy.
            m_leaving = false;
            // Already true when navigateTo or reload asked for the load; they have announced it,
            // so BeforeNavigate2 is not sent twice. Only a load begun otherwise, such as a
            // followed link, is announced here.
            if (!m_loading) {
                m_loading = true;
                m_ready = false;
                m_interrupted = false;
                emitEvent(QStringLiteral("BeforeNavigate2"));
            }
            emitEvent(QStringLiteral("DownloadBegin"));
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            m_loading = false;
            m_interrupted = false;
            m_everLoaded = true;
            emitEvent(QStringLiteral("DocumentComplete"));
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            // An aborted load is treated as a stop, not as an error: no NavigateError or
            // DocumentComplete goes out.
            if (info.errorDomain() == QWebEngineLoadingInfo::InternalErrorDomain && info.errorCode() == kAborted) {
                stopped();
                break;
            }
            // A failed load still counts as finished. DocumentComplete follows the error, so
            // listeners waiting for the end get it, and readyState gives 4.
            m_loading = false;
            m_everLoaded = true;
            emitEvent(QStringLiteral("NavigateError"));
            emitEvent(QStringLiteral("DocumentComplete"));
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            stopped();
            break;
        }
    });
}

WebPageBrowser::~WebPageBrowser() = default;

// Created on first request and then shared, so that scripts and the runner work on the same
// object.
std::shared_ptr<quorvik::web::WebBrowserControl> WebPageBrowser::control()
{
    if (!m_control) m_control = std::make_shared<BrowserControl>(this);
    return m_control;
}

// Makes the asynchronous runJavaScript look like a plain call. Three things end the wait: the
// answer, the start of a navigation, or the 10 second limit. Events run inside the loop, so flags
// and listeners may have changed by the time this returns.
QVariant WebPageBrowser::evaluate(const QString &code)
{
    struct Answer {
        bool done = false;
        QVariant value;
        QPointer<QEventLoop> loop;
    };
    // Shared with the callback because the answer may come after this function has given up. The
    // callback then writes into memory it still co-owns, and finds no loop to quit.
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    // A navigation that starts meanwhile replaces the document the code
    // runs in: its answer never comes.
    bool navigated = false;
    const QMetaObject::Connection leave =
        connect(page(), &QWebEnginePage::loadingChanged, &loop, [&](const QWebEngineLoadingInfo &info) {
            if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) return;
            navigated = true;
            loop.quit();
        });
    page()->runJavaScript(code, QWebEngineScript::MainWorld, [answer](const QVariant &value) {
        answer->value = value;
        answer->done = true;
        if (answer->loop) answer->loop->quit();
    });
    // Covers an answer delivered before runJavaScript returned; entering the loop then would wait
    // for a quit that has already passed.
    if (!answer->done) {
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(10000);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    disconnect(leave);
    answer->loop = nullptr;
    // Checked ahead of the navigation, so an answer that did arrive is returned even if a new load
    // started right after it.
    if (answer->done) return answer->value;
    if (navigated) throw DocumentReplaced();
    com::raiseError(int32_t(0x80020101), QStringLiteral("Pagina web"), QStringLiteral("La pagina non risponde."));
}


// While loading, 1 until the document is read and 3 after that. When idle, 3 for a page stopped
// halfway, 4 once a load has ended in some way, and 0 for a view that has loaded nothing yet.
int WebPageBrowser::readyState() const
{
    if (m_loading) return m_ready ? 3 : 1;
    if (m_interrupted) return 3;
    return m_everLoaded ? 4 : 0;
}

void WebPageBrowser::halt()
{
    // A navigation asked for but not started yet reports no stop of its own.
    stop();
    // If the stop was reported during the call above, the flags are already clear and this does
    // nothing.
    if (m_loading || m_leaving) stopped();
}

void WebPageBrowser::stopped()
{
    m_leaving = false;
    // A page stopped once its document was read stays interactive, its
    // parts never complete; one stopped earlier keeps the document before.
    m_loading = false;
    m_everLoaded = true;
    // Stopped after the document was read, readyState stays at 3; stopped before that, m_ready is
    // false and it gives 4. No event is sent in either case.
    m_interrupted = m_ready;
}

void WebPageBrowser::navigateTo(const QUrl &url)
{
    // The navigation is announced at once, as the caller's next look at the
    // page must already see it going.
    m_loading = true;
    // Cleared before the event goes out, so a listener that looks at readyState sees 1 and not the
    // state of the page being left.
    m_ready = false;
    m_interrupted = false;
    emitEvent(QStringLiteral("BeforeNavigate2"));
    load(url);
}

void WebPageBrowser::reload()
{
    m_loading = true;
    m_ready = false;
    m_interrupted = false;
    emitEvent(QStringLiteral("BeforeNavigate2"));
    QWebEngineView::reload();
}

// Ids start at 1 and are not reused, so a late unlisten cannot remove somebody else's listener.
int WebPageBrowser::listen(std::function<void(const QString &)> listener)
{
    m_listeners.emplace(++m_nextListener, std::move(listener));
    return m_nextListener;
}

void WebPageBrowser::unlisten(int id) { m_listeners.erase(id); }

void WebPageBrowser::emitEvent(const QString &eventName)
{
    // Works on a copy, since a listener may add or remove listeners while it runs. One removed
    // during an event can therefore still receive that event.
    auto listeners = m_listeners;
    for (auto &[id, listener] : listeners) {
        // An exception from one listener must not keep the others, or the signal below, from
        // getting the event.
        try {
            listener(eventName);
        } catch (...) {
        }
    }
    emit pageEvent(eventName);
}

void WebPageBrowser::documentReady()
{
    // A ready message that arrives after the load was stopped or completed is ignored; it would
    // otherwise set m_ready and send NavigateComplete2 for a load no longer under way.
    if (!m_loading) return;
    m_ready = true;
    emitEvent(QStringLiteral("NavigateComplete2"));
}

} // namespace quorvik
