#pragma once

// Private to the files of connection/: the members of clsConnection that only
// they call. What the library's other folders call is in connection/connection_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).

#include "connection/clsConnection.h"
#include "connection/connection_p.h"

#include <QStringList>

class clsDefReference;

class clsConnectionInternal final : public clsConnectionLibrary {
public:
    clsConnectionInternal() = delete;

    // ---- data-layer connections and state ------------------------------------

    /// The user is removed rather than marked logged out at logout.
    static bool TemporaryUser(const clsConnection &cn);
    /// Builds the credential entries a DBMS kind needs into a connection
    /// string; returns the workgroup file of a secured Jet database.
    static QString AddSecurityToConnectionString(Kestrel_DatabaseType dbType, QString &connectionString,
                                                 const QString &password, const QString &userID);

    // ---- transactions -------------------------------------------------------------

    static void NewTransID(clsConnection &cn);

private:
    friend class clsConnection;
    friend class clsConnectionLibrary;

    /// Raises on a closed connection. An event handler of a running
    /// operation that starts another one asks the running one to stop (and
    /// is refused in debug mode); `operation` names the new one in the trace.
    static void beginOperation(clsConnection &cn, const QString &operation);
    static void endTransaction(clsConnection &cn, bool commit, bool all);
    /// What the end of the outermost transaction releases and renews.
    static void afterTransaction(clsConnection &cn, bool committed);
    /// Lets other workstations take the numbers the ended transaction held.
    static void releaseNumberLocks(clsConnection &cn);
    /// The provider's end of the outermost level: the provider's own
    /// transaction, or the savepoint it is inside a row write.
    static void endProviderTransaction(clsConnection &cn, bool commit);
    static void customSend(clsConnection &cn, bool deleting, const ado::RecordsetPtr &rows,
                           const QString &indexFields, const QString &tableName, bool onlyCurrent);
};
