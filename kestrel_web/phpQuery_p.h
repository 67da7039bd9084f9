#pragma once

// The SELECT text as the PHP pages take it (their archive names tables and
// columns in lower case): the select list and the FROM part lower-cased, and
// in the rest each qualifier that spells a table of the database, or one of
// its reference aliases, in another case rewritten in lower case.

#include <QString>

#include <memory>

class clsDatabase;

namespace kweb {

QString lowerCaseQueryNames(const QString &query, const std::shared_ptr<clsDatabase> &database);

} // namespace kweb
