/*
 * Connects a data source to the events of its recordsets, connection and tables through sinks kept
 * in members, and disconnects it again. The stop calls for recordsets and the connection find the
 * registration by the kept sink's pointer, so a sink has to stay in its member until then. The
 * event level objects are made on first use.
 */
#include "datasource/events/listeners_p.h"

#include "connection/clsConnectionEvents.h"
#include "database/clsItemCount.h"
#include "datasource/events/sinks_p.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"

namespace datasource {

void Listeners::listenTo(ado::Recordset &record, const std::weak_ptr<clsDataSource> &ds)
{
    // Made once and reused for later recordsets, so ds matters only on the first call.
    if (!m_recordSink) m_recordSink = std::make_shared<RecordsetSink>(ds, false);
    record.addEventListener(m_recordSink);
}

void Listeners::stopListeningTo(ado::Recordset &record) const
{
    if (m_recordSink) record.removeEventListener(m_recordSink.get());
}

void Listeners::listenToExternRecord(ado::Recordset &record, const std::shared_ptr<clsDataSource> &ds)
{
    // Replaces any earlier sink, so stop listening to the previous record first; afterwards its
    // sink can no longer be named for removal.
    m_externRecordSink = std::make_shared<RecordsetSink>(ds, true);
    record.addEventListener(m_externRecordSink);
}

void Listeners::stopListeningToExternRecord(ado::Recordset &record) const
{
    if (m_externRecordSink) record.removeEventListener(m_externRecordSink.get());
}

void Listeners::listenToConnectionAndTables(clsConnectionEvents &connection, clsTable &table, clsTable *parentTable,
                                            const std::shared_ptr<clsDataSource> &ds)
{
    m_connectionSink = std::make_shared<ConnectionSink>(ds);
    connection.addListener(m_connectionSink);
    m_tableSink = std::make_shared<TableSink>(ds, false);
    table.addEventListener(m_tableSink);
    if (parentTable) {
        m_parentTableSink = std::make_shared<TableSink>(ds, true);
        parentTable->addEventListener(m_parentTableSink);
    }
}

void Listeners::stopListeningToConnectionAndTables(clsConnectionEvents *connection)
{
    if (connection && m_connectionSink) connection->removeListener(m_connectionSink.get());
    m_connectionSink.reset();
    // Releasing is enough for the tables: clsTable holds listeners weakly and drops expired
    // entries at its next event or addEventListener.
    m_tableSink.reset();
    m_parentTableSink.reset();
}

const std::shared_ptr<clsEventLevelNotifyData> &Listeners::eventLevel()
{
    if (!m_eventLevel) m_eventLevel = std::make_shared<clsEventLevelNotifyData>();
    return m_eventLevel;
}

void Listeners::resetReferenceLevel()
{
    if (!m_referenceLevel) m_referenceLevel = std::make_shared<clsEventLevelNotifyData>();
    m_referenceLevel->Reset();
}

} // namespace datasource
