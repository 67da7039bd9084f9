#pragma once

// On-line services: users' VBScript programs that drive web pages in a
// browser over the rows of a data source, stored per table in
// TabServiziInLinea. The script defines
//
//     Function ProcessPage(objControl, objWebPage, objDS)
//
// called once with objControl.InitService set (to start the first
// navigation) and then at every page event, True to go on; objControl
// (quorvik/services/web/clsServiceControl.h) carries the page's flags and
// the script's requests (NextElement, Repeat, EndService, EnableShowPage).
// Waits for pages are polling loops that let window messages run.

#include "com/Variant.h"

#include <QString>

#include <memory>

class QObject;
class clsDataSource;
class clsSearch;

namespace script {
class ScriptControl;
}

namespace quorvik::web {
class clsServiceControl;
class WebBrowserControl;
} // namespace quorvik::web

namespace quorvik::modServiziInLinea {

/// The services (rows of TabServiziInLinea, by NomeServizio) defined for the
/// data source's table, and only the one named when a name is given; when
/// the table has none, those of its parent table, upwards. Null when no
/// table up the line has any. Shows nothing: a data failure is raised.
std::shared_ptr<clsDataSource> FindOnLineServices(clsDataSource &ds, const QString &serviceName = {});

/// Runs a service over the rows of `ds` (or the selected ones: a grid's
/// "SelBookmarks", else a collection of OIDs from 1) and tells the user of
/// every failure: true when it ran to its end. `browser` null: the viewer's,
/// loaded hidden for the run. `serviceName` empty: any service of the
/// table; on return the one that ran. `script` empty: the service's own;
/// `scrollData` missing: the service's per-element setting. A page that
/// stays in progress is reloaded every `pageTimeoutSeconds`, `attempts` − 1
/// times, before the run gives up.
bool RunOnLineService(QObject *form, clsDataSource &ds, const std::shared_ptr<web::WebBrowserControl> &browser,
                      QString &serviceName, const QString &script, const com::Variant &scrollData, bool testMode,
                      const std::shared_ptr<clsSearch> &search, const com::Variant &rows, QObject *inet,
                      int pageTimeoutSeconds, int attempts);

/// The script compiled in a new engine; null (the user told why) when it
/// does not compile.
std::shared_ptr<script::ScriptControl> CreateServiceScript(const QString &script);

/// ProcessPage(control, browser, ds) of the engine; false (the user told
/// why) when it raises or gives no Boolean.
bool CallProcessPage(std::shared_ptr<web::clsServiceControl> &control,
                     const std::shared_ptr<web::WebBrowserControl> &browser, std::shared_ptr<clsDataSource> &ds,
                     script::ScriptControl &engine);

} // namespace quorvik::modServiziInLinea
