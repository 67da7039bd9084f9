#pragma once

// On-line services: script-driven services run over the rows of a data
// source in a browser. The services defined for a table are looked up
// here; running them is not built yet on this system: the runner answers
// that it is not available, so its callers report it and go on.

#include "com/Variant.h"

#include <QString>

#include <memory>

class QObject;
class clsDataSource;

namespace quorvik::modServiziInLinea {

/// The services (rows of TabServiziInLinea, by NomeServizio) defined for the
/// data source's table, and only the one named when a name is given; when
/// the table has none, those of its parent table, upwards. Null when no
/// table up the line has any. Shows nothing: a data failure is raised.
std::shared_ptr<clsDataSource> FindOnLineServices(clsDataSource &ds, const QString &serviceName = {});

/// Runs the named service (empty: the one configured for the data's table)
/// over the rows. Raises "Servizi in linea: funzione non ancora disponibile
/// su questo sistema." until the web publishing subsystem is built.
bool RunOnLineService(QObject *form, clsDataSource &ds, QObject *browser, QString &serviceName,
                      const QString &script, const com::Variant &scrollData, bool testMode,
                      const std::shared_ptr<void> &searchParameters, const com::Variant &rows, int pageTimeoutSeconds,
                      int attempts);

} // namespace quorvik::modServiziInLinea
