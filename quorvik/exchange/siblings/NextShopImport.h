#pragma once

// The import of the text files that Next Shop's utilities write: master data
// (Stk2Asci: VAT codes, departments, sectors, customers, suppliers, towns,
// articles, correlated codes) and documents (Doc2Asci: purchases, sales,
// receipts and deposits with their rows and payments). One pass over the
// file: each record is collected as column/value pairs and written when the
// next record starts, to the row with the same unique key or to a new row.
// No transaction: what was written before a Stop or an error stays.
//
//     quorvik::BatchHostWindow host(mainWindow);
//     quorvik::siblings::ImportNextShopFile(host, path);

#include <QString>

namespace quorvik {
class BatchHost;
}

namespace quorvik::siblings {

/// Reads the file (created empty when missing) into the program's archive,
/// with the acquisition and no-posting flags up for the run and down on
/// every way out. Ends with "OPERAZIONE COMPLETATA." unless an error stops
/// it, which goes to the host's error box with the line it was met on.
void ImportNextShopFile(BatchHost &host, const QString &path);

} // namespace quorvik::siblings
