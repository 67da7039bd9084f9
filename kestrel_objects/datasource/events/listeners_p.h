#pragma once

// Private to the data source's files: the listeners a data source puts on
// the objects it hears, its events object and the program's notification
// object it tells, and the levels of the notices it raises.

#include <QString>
#include <QStringList>

#include <memory>

class clsConnectionEvents;
class clsDataSource;
class clsDataSourceEvents;
class clsEventLevelNotifyData;
class clsTable;
class itfNotifyEvent;
class TableEventsListener;

namespace ado {
class Recordset;
}

namespace datasource {

class ConnectionSink;
class RecordsetSink;

/// What a data source hears and tells through: its listeners on its rows
/// (and temporary record), on a lender's record, on its connection and on
/// its tables; its own events object and the program's global notification
/// object; and the levels of the row and reference notices under way.
class Listeners {
public:
    // ---- the data source's own events object
    const std::shared_ptr<clsDataSourceEvents> &events() const { return m_events; }
    void setEvents(std::shared_ptr<clsDataSourceEvents> events) { m_events = std::move(events); }
    /// The parent's references whose change this heir's table class already
    /// heard of while the parent told its listeners; any other change of a
    /// parent's reference reaches the table class when the parent's
    /// notification completes.
    const QStringList &parentReferencesHeard() const { return m_parentReferencesHeard; }
    void noteParentReferenceHeard(const QString &name) { m_parentReferencesHeard << name; }
    /// Forgets one hearing of the reference; false when it was not heard.
    bool takeParentReferenceHeard(const QString &name) { return m_parentReferencesHeard.removeOne(name); }

    // ---- the own rows and the temporary record
    const std::shared_ptr<RecordsetSink> &recordSink() const { return m_recordSink; }
    /// Starts hearing the record; the listener is made on first need.
    void listenTo(ado::Recordset &record, const std::weak_ptr<clsDataSource> &ds);
    /// Stops hearing the record, when it heard it.
    void stopListeningTo(ado::Recordset &record) const;

    // ---- a lender's record
    void listenToExternRecord(ado::Recordset &record, const std::shared_ptr<clsDataSource> &ds);
    /// Stops hearing the lender's record, when it heard it.
    void stopListeningToExternRecord(ado::Recordset &record) const;
    void forgetExternRecordSink() { m_externRecordSink.reset(); }

    // ---- the connection and the tables
    const std::shared_ptr<TableEventsListener> &tableSink() const { return m_tableSink; }
    void listenToConnectionAndTables(clsConnectionEvents &connection, clsTable &table, clsTable *parentTable,
                                     const std::shared_ptr<clsDataSource> &ds);
    void stopListeningToConnectionAndTables(clsConnectionEvents *connection);

    // ---- the program's notification object
    const std::shared_ptr<itfNotifyEvent> &globalNotification() const { return m_globalNotification; }
    void setGlobalNotification(const std::shared_ptr<itfNotifyEvent> &value) { m_globalNotification = value; }

    // ---- levels of the notices under way
    /// The level of the row notices, made on first need.
    const std::shared_ptr<clsEventLevelNotifyData> &eventLevel();
    const std::shared_ptr<clsEventLevelNotifyData> &referenceLevel() const { return m_referenceLevel; }
    void setReferenceLevel(const std::shared_ptr<clsEventLevelNotifyData> &level) { m_referenceLevel = level; }
    /// A container was bound: the reference level starts again, made when missing.
    void resetReferenceLevel();

    // What the other roads make of the listeners.

    /// The sink that heard another data source's record is let go.
    void externRecordSinkDropped() { forgetExternRecordSink(); }

private:
    std::shared_ptr<clsDataSourceEvents> m_events;
    QStringList m_parentReferencesHeard;
    std::shared_ptr<RecordsetSink> m_recordSink;
    std::shared_ptr<RecordsetSink> m_externRecordSink;
    std::shared_ptr<ConnectionSink> m_connectionSink;
    std::shared_ptr<TableEventsListener> m_tableSink;
    std::shared_ptr<TableEventsListener> m_parentTableSink;
    std::shared_ptr<itfNotifyEvent> m_globalNotification;
    std::shared_ptr<clsEventLevelNotifyData> m_eventLevel;
    std::shared_ptr<clsEventLevelNotifyData> m_referenceLevel;
};

} // namespace datasource
