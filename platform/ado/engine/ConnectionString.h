#pragma once

// Connection strings as ODBC writes them: "KEY=value" entries separated by
// ";", a value that holds ";" or braces written in braces with "}" doubled
// ("PWD={a;b}}c}" is the password "a;b}c"). The data access objects split
// what the caller gave with these rules, and the ODBC engine writes what
// it hands to the driver with them, so a value reaches the driver whole.
//
//     auto entries = ado::engine::parseConnectionString(u"Driver={X};PWD={a;b}"_s);
//     ado::engine::setEntry(entries, "UID", user);
//     const QString text = ado::engine::composeConnectionString(entries);

#include <QString>

#include <vector>

namespace ado::engine {

/// One entry; an entry without "=" (a bare file path) has its whole text as
/// key and `bare` set.
struct ConnectionEntry {
    QString key;
    QString value;
    bool bare = false;
};

/// The entries in order; keys and unbraced values without blanks at their
/// ends, braced values as they are inside the braces. Empty entries are
/// dropped.
std::vector<ConnectionEntry> parseConnectionString(const QString &text);
/// The entries written back, joined by ";": a value in braces when it
/// holds ";", "{", "}", "=" or blanks at its ends.
QString composeConnectionString(const std::vector<ConnectionEntry> &entries);
/// The first entry of that key (any case), or null.
const ConnectionEntry *findEntry(const std::vector<ConnectionEntry> &entries, const char *key);
/// Sets the first entry of that key (any case), adding it when missing.
void setEntry(std::vector<ConnectionEntry> &entries, const char *key, const QString &value);

} // namespace ado::engine
