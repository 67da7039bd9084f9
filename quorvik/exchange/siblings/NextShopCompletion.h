#pragma once

// The completion of customers and suppliers with what Next Shop knows of
// them, gathered by a typing-automation tool: this program writes the trace
// of their codes ("AcqNext.var"), the tool types each code into Next Shop
// and writes what it reads into a data file ("AcqNext.acq"), which this
// program loads: the bank of each party (added or found, with its town),
// its usual payment type and its fax.
//
//     quorvik::BatchHostWindow host(mainWindow);
//     quorvik::siblings::WriteNextShopTrace(host, quorvik::siblings::NextShopParties::Customers, path);
//     ...
//     quorvik::siblings::AcquireNextShopCompletion(host, dataPath);

#include <QString>

namespace quorvik {
class BatchHost;
}

namespace quorvik::siblings {

enum class NextShopParties { Customers, Suppliers };

/// The name both commands propose for the trace.
inline const QString kNextShopTraceName = QStringLiteral("AcqNext.var");
/// The name the completion command proposes for the tool's data file.
inline const QString kNextShopDataName = QStringLiteral("AcqNext.acq");

/// The sentence of the trace command's information box for the parties.
QString NextShopTraceSentence(NextShopParties parties);

/// Writes the trace of the parties' codes at `path`, after asking whether
/// an existing file is to be replaced (No leaves it and writes nothing);
/// ends with the count of the table's rows and the file's path. A failure
/// or Stop goes to the error box and leaves the lines written so far.
void WriteNextShopTrace(BatchHost &host, NextShopParties parties, const QString &path);

/// Loads the tool's data file (created empty when missing) into the
/// customers, suppliers, banks and towns; ends with "OPERAZIONE
/// COMPLETATA.", also after Stop. A failure goes to the error box with the
/// line it was met on; the records closed before it stay written.
void AcquireNextShopCompletion(BatchHost &host, const QString &path);

} // namespace quorvik::siblings
