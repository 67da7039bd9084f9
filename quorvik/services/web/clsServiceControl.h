#pragma once

// The state an on-line service run shares between the runner, the user's
// script (its objControl) and the browser's events: the page's flags, the
// flags through which the script steers the run, the run's named variables
// and a few services for the script (search criteria asked of the user, a
// page element found by its text, a file downloaded). Scripts reach every
// member by name.
//
//     auto control = std::make_shared<clsServiceControl>();
//     control->setMonitorWebBrowser(browser);          // its events now set the flags
//     ... ProcessPage(objControl, objWebPage, objDS) ...
//     if (control->NextElement()) ds.RowNext();

#include "com/Dispatchable.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class clsSearch;

namespace quorvik::web {

class WebBrowserControl;

class clsServiceControl final : public com::Dispatchable<clsServiceControl> {
public:
    static const com::DispatchTable<clsServiceControl> &dispatchTable();

    clsServiceControl();
    ~clsServiceControl() override;

    bool PageCompleted() const { return m_pageCompleted; }
    /// Clearing it clears Downloaded too.
    void setPageCompleted(bool value);
    bool Downloaded() const { return m_downloaded; }
    void setDownloaded(bool value) { m_downloaded = value; }
    /// The watched page is neither untouched nor complete (or cannot say).
    bool PageInProgress() const;
    bool InitService() const { return m_initService; }
    void setInitService(bool value) { m_initService = value; }
    bool NextElement() const { return m_nextElement; }
    void setNextElement(bool value) { m_nextElement = value; }
    bool Repeat() const { return m_repeat; }
    void setRepeat(bool value) { m_repeat = value; }
    bool EndService() const { return m_endService; }
    void setEndService(bool value) { m_endService = value; }
    bool PageError() const { return m_pageError; }
    void setPageError(bool value) { m_pageError = value; }
    int16_t PageCount() const { return m_pageCount; }
    void setPageCount(int16_t value) { m_pageCount = value; }
    bool Test() const { return m_test; }
    void setTest(bool value) { m_test = value; }
    /// The status text, kept as the watched browser's Tag.
    QString RepeatInfo() const;
    void setRepeatInfo(const QString &text);
    bool EnableShowPage() const { return m_showPage; }
    void setEnableShowPage(bool value) { m_showPage = value; }

    // The run's named variables: one collection, keys without regard to
    // case; a missing key reads Empty, 0 or "".
    com::Variant Vars(const QString &key) const;
    com::Variant Nums(const QString &key) const;
    com::Variant Strs(const QString &key) const;
    void setVar(const QString &key, const com::Variant &value);
    int16_t VarsCount() const { return int16_t(m_vars.size()); }
    void ResetVars() { m_vars.clear(); }

    std::shared_ptr<WebBrowserControl> MonitorWebBrowser() const { return m_browser; }
    /// Watches this browser's events from now on (null: none).
    void setMonitorWebBrowser(const std::shared_ptr<WebBrowserControl> &browser);
    QObject *Inet() const { return m_inet; }
    void setInet(QObject *inet) { m_inet = inet; }

    /// Asks the user for criteria on the table (kept for the next call on
    /// the same table); null when the user cancelled.
    std::shared_ptr<clsSearch> GetSearchParams(const QString &tableName, const QString &onlyFields);
    void SetSearchParam(const std::shared_ptr<clsSearch> &search) { m_search = search; }
    std::shared_ptr<clsSearch> search() const { return m_search; }
    /// Where GetSearchParams asks: the search dialog of the windows (true
    /// when confirmed). Without one the criteria cannot be asked: raises.
    using SearchEditor = std::function<bool(std::shared_ptr<clsSearch> &search, const QString &onlyFields)>;
    static void setSearchEditor(SearchEditor editor);

    /// The innermost element, laid out inside the first element whose text
    /// holds `text`, that holds it too; Nothing when none does.
    com::DispatchPtr FindElementByText(const QString &text);
    /// "" when the file arrived, else what went wrong. `progress`, when
    /// given, is told of it: a progress object of the program, or any
    /// object with a Progress (count, total) method, as this object has,
    /// whose False stops the download.
    QString FileDownload(const QString &serverUrl, const QString &remoteFile, const QString &destination,
                         const com::Variant &progress);
    bool Progress(const com::Variant &, const com::Variant &) { return true; }

    /// A page event of the watched browser, by its name.
    void onBrowserEvent(const QString &eventName);

private:
    com::DispatchPtr searchParamsForScript(const QString &tableName, const QString &onlyFields);
    void setSearchParamForScript(const com::DispatchPtr &search);
    com::DispatchPtr inetForScript() const;
    void setInetForScript(const com::DispatchPtr &inet);
    com::Variant variable(const QString &key, const com::Variant &missing) const;

    bool m_initService = false;
    bool m_pageCompleted = false;
    bool m_downloaded = false;
    bool m_pageError = false;
    int16_t m_pageCount = 0;
    bool m_nextElement = false;
    bool m_repeat = false;
    bool m_endService = false;
    bool m_test = false;
    bool m_showPage = false;
    std::shared_ptr<clsSearch> m_search;
    QObject *m_inet = nullptr;
    QList<QPair<QString, com::Variant>> m_vars;
    std::shared_ptr<WebBrowserControl> m_browser;
    int m_listening = 0;
};

} // namespace quorvik::web
