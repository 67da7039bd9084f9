#include "quorvik/services/web/clsServiceControl.h"

#include "quorvik/services/modOSWinUtil.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/services/web/WebBrowserControl.h"

#include "kestrel_web/clsKestrelWeb.h"
#include "database/itfProgress.h"
#include "datasource/clsSearch.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "net/InetObject.h"

#include <QCoreApplication>

namespace quorvik::web {

namespace {

clsServiceControl::SearchEditor &searchEditor()
{
    static clsServiceControl::SearchEditor editor;
    return editor;
}

// The criteria as a script reads them.
class SearchDispatch final : public com::Dispatchable<SearchDispatch> {
public:
    static const com::DispatchTable<SearchDispatch> &dispatchTable()
    {
        static const auto t = com::DispatchTable<SearchDispatch>(QStringLiteral("clsSearch"))
                                  .method(QStringLiteral("QueryString"), &SearchDispatch::queryString)
                                  .method(QStringLiteral("FilterString"), &SearchDispatch::filterString)
                                  .property(QStringLiteral("Count"), &SearchDispatch::count)
                                  .property(QStringLiteral("Description"), &SearchDispatch::description);
        return t;
    }
    explicit SearchDispatch(std::shared_ptr<clsSearch> search) : m_search(std::move(search)) {}
    const std::shared_ptr<clsSearch> &search() const { return m_search; }
    QString queryString() { return m_search->QueryString(); }
    QString filterString() { return m_search->FilterString(); }
    int32_t count() { return m_search->Count(); }
    QString description() { return m_search->Description(); }

private:
    std::shared_ptr<clsSearch> m_search;
};

com::DispatchPtr searchOf(const std::shared_ptr<clsSearch> &search)
{
    return search ? std::make_shared<SearchDispatch>(search) : nullptr;
}

// A script's progress object: one of the program's is told as it is; any
// other is told through its Progress (count, total), and a False from it
// stops the transfer at its next look.
class ScriptProgress final : public itfProgress {
public:
    explicit ScriptProgress(com::DispatchPtr sink) : m_sink(std::move(sink)) {}
    bool OnProgress(Kestrel_ActionEvents, int32_t total, int32_t count, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        m_goOn = com::callMethod(m_sink, QStringLiteral("Progress"), {com::Variant(count), com::Variant(total)}).toBool();
        return m_goOn;
    }
    bool OnStopped() override { return !m_goOn; }

private:
    com::DispatchPtr m_sink;
    bool m_goOn = true;
};

std::shared_ptr<itfProgress> progressOf(const com::Variant &given)
{
    if (given.isMissing() || !given.isObject()) return nullptr;
    com::DispatchPtr sink = given.toObject();
    if (!sink) return nullptr;
    if (auto own = std::dynamic_pointer_cast<itfProgress>(sink)) return own;
    return std::make_shared<ScriptProgress>(std::move(sink));
}

int keyIndex(const QList<QPair<QString, com::Variant>> &vars, const QString &key)
{
    for (int i = 0; i < vars.size(); ++i)
        if (vars[i].first.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace

const com::DispatchTable<clsServiceControl> &clsServiceControl::dispatchTable()
{
    using C = clsServiceControl;
    static const auto t =
        com::DispatchTable<C>(QStringLiteral("clsServiceControl"))
            .property(QStringLiteral("PageCompleted"), &C::PageCompleted, &C::setPageCompleted)
            .property(QStringLiteral("Downloaded"), &C::Downloaded, &C::setDownloaded)
            .property(QStringLiteral("PageInProgress"), &C::PageInProgress)
            .property(QStringLiteral("InitService"), &C::InitService, &C::setInitService)
            .property(QStringLiteral("NextElement"), &C::NextElement, &C::setNextElement)
            .property(QStringLiteral("Repeat"), &C::Repeat, &C::setRepeat)
            .property(QStringLiteral("EndService"), &C::EndService, &C::setEndService)
            .property(QStringLiteral("PageError"), &C::PageError, &C::setPageError)
            .property(QStringLiteral("PageCount"), &C::PageCount, &C::setPageCount)
            .property(QStringLiteral("Test"), &C::Test, &C::setTest)
            .property(QStringLiteral("RepeatInfo"), &C::RepeatInfo, &C::setRepeatInfo)
            .property(QStringLiteral("Vars"), &C::Vars, &C::setVar)
            .property(QStringLiteral("Nums"), &C::Nums, &C::setVar)
            .property(QStringLiteral("Strs"), &C::Strs, &C::setVar)
            .property(QStringLiteral("VarsCount"), &C::VarsCount)
            .method(QStringLiteral("ResetVars"), &C::ResetVars)
            .objectProperty(QStringLiteral("MonitorWebBrowser"), &C::MonitorWebBrowser, &C::setMonitorWebBrowser)
            .objectProperty(QStringLiteral("Inet"), &C::inetForScript, &C::setInetForScript)
            .method(QStringLiteral("GetSearchParams"), &C::searchParamsForScript)
            .method(QStringLiteral("SetSearchParam"), &C::setSearchParamForScript)
            .method(QStringLiteral("FindElementByText"), &C::FindElementByText)
            .property(QStringLiteral("EnableShowPage"), &C::EnableShowPage, &C::setEnableShowPage)
            .method(QStringLiteral("FileDownload"), &C::FileDownload)
            .method(QStringLiteral("Progress"), &C::Progress);
    return t;
}

clsServiceControl::clsServiceControl() = default;

clsServiceControl::~clsServiceControl() { setMonitorWebBrowser(nullptr); }

void clsServiceControl::setPageCompleted(bool value)
{
    m_pageCompleted = value;
    if (!value) m_downloaded = false;
}

bool clsServiceControl::PageInProgress() const
{
    try {
        if (!m_browser) return true;
        const int state = m_browser->readyState();
        return state != 0 && state != 4;
    } catch (const com::ComError &) {
        return true;
    }
}

QString clsServiceControl::RepeatInfo() const { return m_browser ? m_browser->tag() : QString(); }

void clsServiceControl::setRepeatInfo(const QString &text)
{
    if (!m_browser) com::raiseError(com::vbErrObjectNotSet);
    m_browser->setTag(text);
}

com::Variant clsServiceControl::variable(const QString &key, const com::Variant &missing) const
{
    const int at = keyIndex(m_vars, key);
    return at < 0 ? missing : m_vars[at].second;
}

com::Variant clsServiceControl::Vars(const QString &key) const { return variable(key, com::Variant()); }
com::Variant clsServiceControl::Nums(const QString &key) const { return variable(key, com::Variant(int16_t(0))); }
com::Variant clsServiceControl::Strs(const QString &key) const { return variable(key, com::Variant(QString())); }

void clsServiceControl::setVar(const QString &key, const com::Variant &value)
{
    // A rewritten key moves to the end, as a keyed collection's remove and add does.
    const int at = keyIndex(m_vars, key);
    if (at >= 0) m_vars.removeAt(at);
    m_vars.append({key, value});
}

void clsServiceControl::setMonitorWebBrowser(const std::shared_ptr<WebBrowserControl> &browser)
{
    if (m_browser && m_listening) m_browser->unlisten(m_listening);
    m_listening = 0;
    m_browser = browser;
    if (!m_browser) return;
    // The browser outlives no run, but the object may go first: the listener
    // holds it weakly.
    std::weak_ptr<clsServiceControl> self = std::static_pointer_cast<clsServiceControl>(shared_from_this());
    m_listening = m_browser->listen([self](const QString &eventName) {
        if (auto control = self.lock()) control->onBrowserEvent(eventName);
    });
}

void clsServiceControl::onBrowserEvent(const QString &eventName)
{
    if (eventName == QLatin1String("DocumentComplete")) {
        m_pageCompleted = true;
    } else if (eventName == QLatin1String("Downloaded") || eventName == QLatin1String("Navigated")
               || eventName == QLatin1String("NavigateComplete2")) {
        m_downloaded = true;
    } else if (eventName == QLatin1String("DownloadBegin") || eventName == QLatin1String("PropertyChange")
               || eventName == QLatin1String("Navigating") || eventName == QLatin1String("BeforeNavigate2")) {
        if (m_pageCompleted) m_downloaded = m_pageCompleted = m_pageError = false;
    } else if (eventName == QLatin1String("NavigateError")) {
        m_pageError = true;
    }
}

void clsServiceControl::setSearchEditor(SearchEditor editor) { searchEditor() = std::move(editor); }

std::shared_ptr<clsSearch> clsServiceControl::GetSearchParams(const QString &tableName, const QString &onlyFields)
{
    if (m_search && m_search->Table()->Name().toUpper() != tableName.toUpper()) m_search.reset();
    if (!m_search) m_search = modZentoFormUtility::GetTable(com::Variant(tableName))->NewSearch(false);
    if (!searchEditor()) com::raiseError(com::vbErrObjectNotSet);
    std::shared_ptr<clsSearch> edited = m_search;
    const bool confirmed = searchEditor()(edited, onlyFields);
    if (edited) m_search = edited;
    QCoreApplication::processEvents();
    return confirmed ? m_search : nullptr;
}

com::DispatchPtr clsServiceControl::searchParamsForScript(const QString &tableName, const QString &onlyFields)
{
    return searchOf(GetSearchParams(tableName, onlyFields));
}

void clsServiceControl::setSearchParamForScript(const com::DispatchPtr &search)
{
    if (!search) {
        m_search.reset();
        return;
    }
    auto criteria = std::dynamic_pointer_cast<SearchDispatch>(search);
    if (!criteria) com::raiseError(com::vbErrTypeMismatch);
    m_search = criteria->search();
}

com::DispatchPtr clsServiceControl::inetForScript() const
{
    return m_inet ? std::make_shared<net::InetObject>(m_inet) : nullptr;
}

void clsServiceControl::setInetForScript(const com::DispatchPtr &inet)
{
    if (!inet) {
        m_inet = nullptr;
        return;
    }
    auto control = std::dynamic_pointer_cast<net::InetObject>(inet);
    if (!control) com::raiseError(com::vbErrTypeMismatch);
    m_inet = control->control();
}

com::DispatchPtr clsServiceControl::FindElementByText(const QString &text)
{
    if (!m_browser) com::raiseError(com::vbErrObjectNotSet);
    const com::DispatchPtr all = com::getProperty(com::getProperty(m_browser->document(), QStringLiteral("body")).toObject(),
                                                  QStringLiteral("all"))
                                     .toObject();
    const int32_t length = com::getProperty(all, QStringLiteral("length")).toLong();
    com::DispatchPtr first, inner;
    int32_t firstIndex = -1;
    for (int32_t i = 0; i < length; ++i) {
        const com::DispatchPtr element = com::callMethod(all, QStringLiteral("item"), {com::Variant(i)}).toObject();
        if (!element) continue;
        if (!com::getProperty(element, QStringLiteral("innerText")).toString().contains(text)) continue;
        if (!first) {
            first = element;
            firstIndex = com::getProperty(first, QStringLiteral("sourceIndex")).toLong();
            continue;
        }
        // The walk ends at the first match that lies outside the first one.
        bool inside = false;
        for (com::DispatchPtr up = com::getProperty(element, QStringLiteral("offsetParent")).toObject(); up;
             up = com::getProperty(up, QStringLiteral("offsetParent")).toObject()) {
            if (com::getProperty(up, QStringLiteral("sourceIndex")).toLong() == firstIndex) {
                inside = true;
                break;
            }
        }
        if (!inside) break;
        inner = element;
    }
    return inner ? inner : first;
}

QString clsServiceControl::FileDownload(const QString &serverUrl, const QString &remoteFile, const QString &destination,
                                        const com::Variant &progress)
{
    if (!m_inet)
        RaiseErrorMsg(kestrel::ErrorSource(QStringLiteral("clsServiceControl")),
                      QStringLiteral("Funzione non supportata: oggetto Inet non configurato"));
    std::shared_ptr<itfProgress> sink = progressOf(progress);
    // A script tells a failed download by the text it gets back: a stop,
    // a server that is not there, a file it cannot write.
    try {
        return kweb::clsKestrelWeb::Default().HTTP_FileDownload(m_inet, serverUrl, remoteFile, destination, sink);
    } catch (const com::ComError &e) {
        return e.description();
    }
}

} // namespace quorvik::web
