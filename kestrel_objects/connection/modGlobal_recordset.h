#pragma once

// The one routine through which every query of the library opens its
// recordset, and the small recordset routines around it.

#include "util/KestrelTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace ado {
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;
}
class clsConnection;
class itfProgress;

namespace modGlobal {

/// Opens `query` on the connection's main (or system) data-layer connection
/// with its cursor options, reusing `useRS` when it can be closed. An
/// asynchronous opening (a SELECT, with asyncMode vybTrue, or vybDefault and
/// the connection's QueryModeAsync) waits while the host processes its
/// events, raises OnQueryStart, OnQuerying at each notification tick and
/// OnQueryEnd, and stops with krxrInternalCancelException when `progress`
/// (else `stopFlag`) or a listener asks. Every successful opening raises
/// OnQueryComplete. Failures other than cancellations carry
/// ", QUERY ERROR [query]" at the end of their description.
ado::RecordsetPtr NewRecordset(clsConnection &connection, const QString &query, const QString &primaryTableName,
                               const ado::RecordsetPtr &useRS, const std::shared_ptr<itfProgress> &progress,
                               Kestrel_OptionBoolean asyncMode, bool useSystemConnection, bool &stopFlag,
                               bool forceServerCursor);
/// The number of openings in progress on this thread (nested ones from
/// event handlers count too).
int16_t RecordsetOpeningsInProgress();

/// Cursor location from the connection (server when forced); a client
/// cursor learns the table and schema it writes to, and to find rows by key.
void SetRecordsetCursorOptions(const ado::RecordsetPtr &rs, const clsConnection &connection,
                               const QString &primaryTableName, bool forceServerCursor);
/// A new, closed recordset.
ado::RecordsetPtr NewADORecordset();
/// Detaches and closes; False when there is no recordset or a step failed.
/// Never raises; the pending error is cleared.
bool CloseRecordset(const ado::RecordsetPtr &rs);
/// RecordCount() > 0, asking the database nothing while a visible row is
/// held of a query still being read.
bool HasVisibleRows(const ado::Recordset &rs);
/// The text of a field of the current row; empty for Null or Empty.
QString FieldText(const ado::RecordsetPtr &rs, const char *name);
/// Writes the current row, retrying once after a concurrency or
/// multiple-step failure; over ODBC a second failure on an existing row
/// carries a hint about the MySQL driver option.
void UpdateRecordset(const ado::RecordsetPtr &rs, const clsConnection &connection, bool newRow);

} // namespace modGlobal
