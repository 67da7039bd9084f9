/*
 * Holds a data source's ties to its parent, its container and its child filter, replacing the
 * events object kept for a parent or container along with the tie.
 */
#include "datasource/links/links_p.h"

#include "datasource/clsDataSource.h"
#include "util/lib/hearing.h"

namespace datasource {

// A null parent unlinks: the old events are dropped and none take their place.
void Links::setParent(const std::shared_ptr<clsDataSource> &parent)
{
    kestrel::notePassedSettingsChanged();
    m_parentEvents.reset();
    m_parent = parent;
    if (parent) m_parentEvents = parent->Events();
}

// Comes before containerBound; called after it, this would drop the events just taken from the new
// container.
void Links::bindingContainer(const std::shared_ptr<clsDefReference> &reference)
{
    m_containerEvents.reset();
    m_containerReference = reference;
    m_containerRowOID = com::Variant::null();
}

// The container must not be null, since its events are read unconditionally.
void Links::containerBound(const std::shared_ptr<clsDataSource> &container, bool forSelection)
{
    kestrel::notePassedSettingsChanged();
    m_containerForSelection = forSelection;
    m_container = container;
    m_containerEvents = container->Events();
}

void Links::forgetContainer()
{
    kestrel::notePassedSettingsChanged();
    m_container.reset();
}

void Links::setChildFilterCriteria(const QString &where, const QString &having)
{
    m_childFilterWhere = where;
    m_childFilterHaving = having;
}

// Also drops the filter's table, which setChildFilterCriteria leaves untouched.
void Links::forgetChildFilter()
{
    m_childFilterTable.reset();
    m_childFilterWhere.clear();
    m_childFilterHaving.clear();
}

} // namespace datasource
