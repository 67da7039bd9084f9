/*
 * Switches one session of a connection to uncommitted reads with the statement its SQL dialect
 * supplies, and keeps the dialect's opposite statement, which the destructor runs on that same
 * session.
 */
#include "connection/ScopedUncommittedReads.h"

#include "connection/clsConnection.h"
#include "util/lib/sqlDialect.h"

#include "com/ComError.h"

ScopedUncommittedReads::ScopedUncommittedReads(clsConnection &connection, bool systemSession)
    : m_connection(connection), m_systemSession(systemSession)
{
    const kestrel::SqlDialect &dialect = kestrel::sqlDialect(connection.ProviderType());
    if (!dialect.uncommittedReads) return;
    const QString statement = QString::fromLatin1(dialect.uncommittedReads);
    if (systemSession) connection.ExecuteQueryDirectSys(statement);
    else connection.ExecuteQueryDirect(statement);
    // Assigned last and left null when the dialect has no such reads, so the destructor then sends
    // nothing.
    m_back = dialect.committedReads;
}

ScopedUncommittedReads::~ScopedUncommittedReads()
{
    if (!m_back) return;
    try {
        const QString statement = QString::fromLatin1(m_back);
        if (m_systemSession) m_connection.ExecuteQueryDirectSys(statement);
        else m_connection.ExecuteQueryDirect(statement);
    } catch (const com::ComError &) {
        // A session that cannot be set back has lost its server: its next
        // statement reports that.
    }
}
