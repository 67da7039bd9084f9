#pragma once

// The script bodies a new migration step, field mapping and export step
// start with: comment lines that name what the run hands to the script,
// then statements that change nothing. Lines are joined by CR LF, the last
// without one.

#include <QString>

namespace quorvik::exchange {

/// The body of a step's filter function ImportRow(bIgnore).
QString FilterTemplate();
/// The body of a differential step's RestartDate(dtRipartenza).
QString RestartTemplate();
/// The body of a field mapping's value function.
QString ValueTemplate();
/// The whole script of an export step: ExportRow, ExportStart and ExportEnd.
QString ExportTemplate();

} // namespace quorvik::exchange
