#include "connection/ScopedTransaction.h"

#include "connection/clsConnection.h"
#include "util/modLibTools.h"

#include "com/ComError.h"

ScopedTransaction::ScopedTransaction(clsConnection &connection, bool forceStart) : m_connection(connection)
{
    m_connection.BeginTrans(forceStart);
}

ScopedTransaction::~ScopedTransaction()
{
    if (!m_open) return;
    try {
        m_connection.RollbackTrans(false);
    } catch (const com::ComError &e) {
        // The failure that unwinds the scope is the one the caller needs.
        if (modLibTools::IsTraceEnabled())
            modLibTools::TraceClass(&m_connection, QStringLiteral("Rollback on scope exit: ") + e.description());
    } catch (...) {
        // A destructor lets nothing out; the unwinding failure is the caller's.
    }
}

void ScopedTransaction::commit()
{
    m_connection.CommitTrans(false);
    m_open = false;
}
