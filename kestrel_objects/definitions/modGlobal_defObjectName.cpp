#include "definitions/modGlobal_defObjectName.h"

#include "definitions/clsDefTableIdentity.h"

namespace modGlobal {

QString GetDefObjectName(const clsDefTableIdentity &identity, const QString &givenName, const QString &defaultName,
                         const QString &alternativeName)
{
    for (const QString &name : {givenName, identity.ObjectName(), alternativeName, identity.TableName()}) {
        if (!name.isEmpty()) return name;
    }
    return defaultName;
}

} // namespace modGlobal
