#include "connection/ScopedUncommittedReads.h"

#include "connection/clsConnection.h"
#include "util/lib/sqlDialect.h"

#include "com/ComError.h"

ScopedUncommittedReads::ScopedUncommittedReads(clsConnection &connection) : m_connection(connection)
{
    const kestrel::SqlDialect &dialect = kestrel::sqlDialect(connection.ProviderType());
    if (!dialect.uncommittedReads) return;
    connection.ExecuteQueryDirect(QString::fromLatin1(dialect.uncommittedReads));
    m_back = dialect.committedReads;
}

ScopedUncommittedReads::~ScopedUncommittedReads()
{
    if (!m_back) return;
    try {
        m_connection.ExecuteQueryDirect(QString::fromLatin1(m_back));
    } catch (const com::ComError &) {
        // A session that cannot be set back has lost its server: its next
        // statement reports that.
    }
}
