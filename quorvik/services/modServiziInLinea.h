#pragma once

// On-line services: script-driven services run over the rows of a data
// source in a browser. Not built yet on this system: the runner answers
// that it is not available, so its callers report it and go on.

#include "com/Variant.h"

#include <QString>

#include <memory>

class QObject;
class clsDataSource;

namespace quorvik::modServiziInLinea {

/// Runs the named service (empty: the one configured for the data's table)
/// over the rows. Raises "Servizi in linea: funzione non ancora disponibile
/// su questo sistema." until the web publishing subsystem is built.
bool RunOnLineService(QObject *form, clsDataSource &ds, QObject *browser, QString &serviceName,
                      const QString &script, const com::Variant &scrollData, bool testMode,
                      const std::shared_ptr<void> &searchParameters, const com::Variant &rows, int pageTimeoutSeconds,
                      int attempts);

} // namespace quorvik::modServiziInLinea
