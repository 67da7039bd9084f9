#include "database/modGlobal_connectionAppID.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"

namespace modGlobal {

QString GetConnectionAppID(const clsDatabase &database, const clsConnection *connection)
{
    const QString appName = database.AppName().toString();
    return connection ? connection->GetConnectionAppID(appName) : appName;
}

} // namespace modGlobal
