#pragma once

// The export run: the steps of EsportazioneTabelle selected by profile and
// table, in the order of profile and sequence, each handing the rows of its
// table one by one to its script (ExportStart, ExportRow for each row,
// ExportEnd), which writes them into the step's destination files through
// the objects of its namespace; the connection string of the database
// parameter "ConnessioneArchivioOrigine", when there is one, is open for
// the script as cnADODest. Its course goes into the run log.
//
//     ExportRequest r;
//     r.profileSelector = 2;               // the shared profile and profile 2
//     const bool completed = RunExport(host, r);

#include <QString>

#include <cstdint>

namespace quorvik::migration {

class RunHost;

struct ExportRequest {
    /// 0 a real run; above 0 at most that many rows per table.
    int32_t recordLimit = 0;
    /// Non-empty: only that table's steps.
    QString tableName;
    /// Non-empty: joined to every step's own criterion.
    QString filter;
    /// 99 every profile, 0 the shared one, n the shared one and n, -n only n.
    int16_t profileSelector = 99;
    bool diagnostic1 = false;
    bool diagnostic2 = false;
};

/// True when the export completed; False when it was stopped, failed or
/// found nothing to export.
bool RunExport(RunHost &host, const ExportRequest &request);

} // namespace quorvik::migration
