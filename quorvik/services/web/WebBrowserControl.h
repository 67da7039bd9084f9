#pragma once

// The web browser an on-line service drives, as the service's script and
// the runner see it: a late-bound object (objWebPage: Navigate, Busy,
// ReadyState, Document, Refresh, Stop, GoBack, GoForward, LocationURL, Tag,
// Visible) and the few members the runner and the control object read from
// C++. The page's events reach the listeners by their names
// ("BeforeNavigate2", "DownloadBegin", "NavigateComplete2",
// "DocumentComplete", "NavigateError" ...). The windows give the real one
// (quorvik/ui/web/WebPageBrowser.h).

#include "com/Dispatch.h"

#include <QString>

#include <functional>

namespace quorvik::web {

class WebBrowserControl : public com::IDispatchable {
public:
    /// A page is being fetched and its document is not parsed yet. Raises
    /// once the browser's window is gone.
    virtual bool busy() = 0;
    /// 0 nothing loaded yet, 1 loading, 3 interactive (parsed, its parts
    /// still arriving), 4 complete.
    virtual int readyState() = 0;
    /// The status text that scripts set (RepeatInfo), shown by the viewer.
    virtual QString tag() const = 0;
    virtual void setTag(const QString &text) = 0;
    virtual void navigate(const QString &url) = 0;
    virtual void refresh() = 0;
    virtual void stop() = 0;
    virtual bool visible() const = 0;
    virtual void setVisible(bool visible) = 0;
    /// The current document, as a late-bound object.
    virtual com::DispatchPtr document() = 0;

    using Listener = std::function<void(const QString &eventName)>;
    /// A listener of the page's events; the number takes it off again.
    virtual int listen(Listener listener) = 0;
    virtual void unlisten(int id) = 0;
};

} // namespace quorvik::web
