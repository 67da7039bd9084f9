#pragma once

// The identifier under which an application's base folders are kept.

#include <QString>

class clsConnection;
class clsDatabase;

namespace modGlobal {

/// The database's application name alone without a connection, else the
/// connection's identifier of that name ("name|" and the connection's
/// identity).
QString GetConnectionAppID(const clsDatabase &database, const clsConnection *connection);

} // namespace modGlobal
