#pragma once

// The connection string of the migration's origin and of the export's
// destination, as the database parameters keep it: its password entry in
// the library's scrambled form, so that the parameters hold no password in
// clear. Older databases kept it in clear, and both forms are read.
//
//     DB_SetParam(cn, "ConnessioneArchivioOrigine", StoredConnectionString(typed));
//     origin->Open(OpenableConnectionString(stored));
//     log(u"Connessione al database di origine: "_s + ConnectionStringForDisplay(stored));

#include <QString>

namespace quorvik::migration {

/// Every password entry (Password or PWD, any letter case) given in the
/// library's scrambled form; the other entries as they are.
QString StoredConnectionString(const QString &text);
/// The string a provider opens: every scrambled password back in clear
/// under Password; a string without one as it is.
QString OpenableConnectionString(const QString &stored);
/// The string for a log line, a message or a box: the value of every
/// password entry shown as "****" (a scrambled one under Password).
QString ConnectionStringForDisplay(const QString &text);

} // namespace quorvik::migration
