#pragma once

// Connection strings of the library: the provider's connection string plus
// the library's own keys (DBMS kind, user schema, passwords in their stored,
// scrambled form), and the provider names of the DBMS kinds.

#include "util/KestrelTypes.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace modGlobal {

/// Splits a connection string at the ";" that end its entries; a value in
/// braces ("}}" for "}") may hold ";" and is read exactly, without them.
/// `baseString` receives the entries that belong to the provider; `databaseType` and `scrambledCount` start at 0; the user,
/// password, schema and database password are written only when their key is
/// present. A missing kind is found from the provider entry, else from the
/// file's extension (".mdb", ".mdf", ".sqlite"). Never raises.
void ParseConnectionString(const QString &text, QString &baseString, QString &userID, QString &password,
                           QString &userSchema, Kestrel_DatabaseType &databaseType, QString &databasePassword,
                           int16_t &scrambledCount, QString &fileName);
/// The base string without any of the library's keys or login entries, then
/// the given values that are not empty: "User ID", the password ("vyEncryptedPwd"
/// scrambled, or "Password"), "vyUserSchema", "vyDatabaseType" (when not 0) and
/// "vyEncryptedDatabasePwd" (always scrambled).
QString ComposeConnectionString(const QString &baseString, const QString &userID, const QString &password,
                                const QString &userSchema, bool scramblePassword, Kestrel_DatabaseType databaseType,
                                const QString &databasePassword);
/// One entry of a connection string: its key and its value as meant (a
/// value in braces without them, "}}" read as "}"; any other trimmed). A text
/// without "=" is a bare entry, its text the key.
struct ConnectionStringEntry {
    QString key;
    QString value;
    bool bare = false;
};
/// The entries of a connection string in their order, split as
/// ParseConnectionString splits them; empty ones and keys left out.
QList<ConnectionStringEntry> ConnectionStringEntries(const QString &text);
/// The value as a connection string entry holds it: in braces ("}" doubled)
/// when it holds a ";", begins with "{" or has blanks at either end; as it is
/// otherwise.
QString QuoteConnectionStringValue(const QString &value);
/// The connection string for an error text: every credential entry (a key
/// naming a password) without its value, whatever that value holds, and
/// without the entries that are the rest of a password cut at a ";" in it
/// or in `original`, the string the caller gave.
QString ConnectionStringWithoutPasswords(const QString &text, const QString &original = {});
/// The stored form of a password (toPlain False) or the plain form of a
/// stored one (toPlain True); blanks only give the empty text. Characters
/// outside the ANSI code page are kept as they are.
QString ScramblePassword(const QString &text, bool toPlain);
/// The provider name of a DBMS kind; empty for kinds without one.
QString GetADOProviderName(Kestrel_DatabaseType databaseType);
/// The database file, data source or DSN that a connection string names.
QString ExtractFileFromConnectionString(const QString &text);
/// Replaces `length` characters of `text` from the 1-based `position` with
/// `newText`; returns the length of `newText`.
int16_t ReplaceTextAt(QString &text, int position, int length, const QString &newText);

} // namespace modGlobal
