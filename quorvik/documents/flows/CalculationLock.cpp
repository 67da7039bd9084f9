/*
 * Ties a named guard to a scope: the constructor keeps whether the start succeeded, and the
 * destructor ends the lock only if this object took it.
 */
#include "quorvik/documents/flows/CalculationLock.h"

#include "datasource/clsDataSource.h"

namespace quorvik::modGlobal {

CalculationLock::CalculationLock(clsDataSource &ds, const QString &id)
    : m_ds(ds), m_id(id), m_taken(ds.LockFunctionStart(id))
{
}

CalculationLock::~CalculationLock()
{
    if (m_taken) m_ds.LockFunctionEnd(m_id);
}

bool anyHeld(const clsDataSource &ds, std::initializer_list<QString> ids)
{
    for (const QString &id : ids)
        if (ds.LockFunctionStarted(id)) return true;
    return false;
}

} // namespace quorvik::modGlobal
