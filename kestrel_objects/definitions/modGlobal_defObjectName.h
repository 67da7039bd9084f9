#pragma once

// The name an object of a table class goes by.

#include <QString>

class clsDefTableIdentity;

namespace modGlobal {

/// The first non-empty of `givenName`, the identity's ObjectName,
/// `alternativeName` and the identity's TableName; `defaultName` when all
/// are empty.
QString GetDefObjectName(const clsDefTableIdentity &identity, const QString &givenName, const QString &defaultName,
                         const QString &alternativeName);

} // namespace modGlobal
