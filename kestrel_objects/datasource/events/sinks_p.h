#pragma once

// Private to the data source: how it follows the objects whose events it
// hears (its connection, table, events objects, container, linked parent,
// the lender of a shared record, and its recordsets).

#include "connection/clsConnectionEvents.h"
#include "datasource/rows/writtenColumns_p.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"

#include <memory>
#include <vector>

class clsDataSource;
class clsDataSourceEvents;
class clsDefReference;

namespace datasource {

/// Follows the connection, the own events object and the tables; called by Define.
void connectSinks(clsDataSource &ds);
void disconnectSinks(clsDataSource &ds);
/// Hears the events of the recordset just installed (and of the temporary record).
void attachRecordset(clsDataSource &ds);
void detachRecordset(clsDataSource &ds);
/// Follows (or, with null, stops following) a linked parent's events.
void bindParent(clsDataSource &ds, const std::shared_ptr<clsDataSource> &parent);
/// Follows (or stops following) the events object and record of a lender.
void bindExtern(clsDataSource &ds, const std::shared_ptr<clsDataSourceEvents> &events,
                const ado::RecordsetPtr &record);
/// Cancels a pending add or edit when nothing stands in the way.
bool cancelRowIfNeededInternal(clsDataSource &ds, bool ignoreParent, bool fromDestruction);
/// Takes the data of an equal data source instead of running the query.
void takeSharedData(clsDataSource &ds);
/// Whether a listener other than the data source's own may act on a notice
/// of its row: the start or end of a change, who edits it, or (`added`) a
/// row added. A data source's sink acts only on those of data sources of
/// its own connection, a sink on the parent table only on rows added; a
/// listener of another kind is taken to hear all.
bool rowNoticeHeard(const clsDataSource &ds, bool added);
/// The table events a data source raises about its row.
void raiseTableRowChangeNotify(clsDataSource &ds, const com::Variant &oid, bool end);
void raiseTableRowAdded(clsDataSource &ds, const com::Variant &oid);
void raiseTableRowUpdated(clsDataSource &ds, const com::Variant &oid);
/// Writes the parent OID into the row's parent link when it differs.
void setParentOIDValue(clsDataSource &ds, const com::Variant &oid);

/// After a write of `column` that its recordset raised no field event for
/// (muted, as FieldEventsUnheard allows): the data source's books as the
/// recordset sink's two field events would have kept them. `wasNothing`:
/// the field held nothing before the write.
void keepBooksOfQuietFieldWrite(clsDataSource &ds, ado::Recordset &record, const clsDefColumn &column,
                                bool wasNothing, const ado::FieldPtr &field);
/// The change count of the above alone: the two notifications counted, no
/// "before" one for the first value of a new row, no "after" one for a
/// value a cancel set back to nothing.
void countQuietFieldWrite(clsDataSource &ds, ado::Recordset &record, bool wasNothing, const ado::Field &field);

/// Writes `value` into `field` of `record` with the recordset's field events
/// muted and the books kept as above, where nobody hears of a change of
/// `column` and `record` is the data source's own. False, with nothing
/// written, where the change must be heard. `markChanging`: the column's
/// changing bit is set around the write. A failure of the write is raised
/// as it comes, the mute lifted. `facts`, when given, are the field's and
/// the column's as kept (else they are read for this write).
bool writeFieldQuietly(clsDataSource &ds, const ado::RecordsetPtr &record, const QString &name,
                       const std::shared_ptr<clsDefColumn> &column, const ado::FieldPtr &field,
                       const com::Variant &oldValue, const com::Variant &value, bool markChanging,
                       const FieldWriteFacts *facts = nullptr);

/// Whether the data source's sinks leave the events of its records alone:
/// not defined, being read again or resynchronised, a failure saved; with
/// `cloneTooIdle`, also a clone.
bool sinkIdle(const clsDataSource &ds, bool cloneTooIdle);
/// A handler never lets a failure escape to the recordset: it is kept for
/// the operation that moved or changed the rows, told to the program
/// (unless a cancellation or a message already shown) and the change refused.
void reportSinkFailure(clsDataSource &ds, const com::ComError &e, ado::EventStatusEnum &status,
                       bool tellProgram = true);
/// The failure of a move's handling, as the operation that moved hears it.
com::ComError moveNotCompleted(const clsDataSource &ds, const com::ComError &e);
/// MoveNext of `rs`, the data source's own rows, where nobody would hear of
/// the move (no listener of the recordset but its own sink, nobody for
/// OnMove, no link, lock, shared or temporary record, filter or row in
/// change): the cursor moves untold and the books of the move are kept here,
/// as the sink keeps them. False, with nothing done, elsewhere.
bool moveNextUnheard(clsDataSource &ds, ado::Recordset &rs);
/// After a move at a keyed row: the row now current told as the one moved
/// to (Null where the record is invalid); whether it is another row than
/// the one told before. `lockRead` locks it where rows are locked as read.
bool tellCurrentRow(clsDataSource &ds, bool lockRead);

/// The data source's listener of a connection.
class ConnectionSink final : public ConnectionEventsListener {
public:
    explicit ConnectionSink(const std::weak_ptr<clsDataSource> &ds)
        : ConnectionEventsListener(HearsDisconnect | HearsQuerying), m_ds(ds)
    {
    }
    void OnDisconnect() override;
    void OnQuerying(bool &p_blnCancel) override;

private:
    std::weak_ptr<clsDataSource> m_ds;
};

/// The data source's listener of its table (or its table's parent table).
class TableSink final : public TableEventsListener {
public:
    TableSink(const std::weak_ptr<clsDataSource> &ds, bool parentTable) : m_ds(ds), m_parentTable(parentTable) {}
    void OnQueryShareDataSource(const std::shared_ptr<clsDataSource> &p_objNewDS,
                                std::shared_ptr<clsDataSource> &p_objReturnDS, bool &p_blnCachedOnly,
                                bool &p_blnIncludeChangingData) override;
    void OnQueryEditingDataSource(const std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntOID,
                                  std::shared_ptr<clsDataSource> &p_objReturnDS,
                                  const std::shared_ptr<clsDataSource> &p_objExclude,
                                  bool &p_blnIgnoreParentTransitionState) override;
    void OnRowAdded(const std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntOID) override;
    void OnRowUpdated(const std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntOID) override;
    void OnRowDeleted(const std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntOID) override;
    void OnDataChanged(const std::shared_ptr<clsDataSource> &p_objDS) override;
    void OnRowChangeNotify(const std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntOID,
                           bool &p_blnEnd) override;
    void OnDeleteRowIgnoreContainer(const std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntOID,
                                    bool &p_blnDisable) override;
    void OnNotifyEventChangeValue(const std::shared_ptr<clsDataSource> &p_objDS, Kestrel_ChangeEventType p_Type,
                                  com::Variant &p_vntOID, QString &p_strKey, com::Variant &p_vntValue) override;

    /// See rowNoticeHeard: whether a notice raised by a data source of
    /// `connection` may change anything here.
    bool hears(const clsConnection *connection, bool added) const;

private:
    std::weak_ptr<clsDataSource> m_ds;
    bool m_parentTable;
};

/// What the data source's own handler of OnExAfterUpdateRow keeps in its
/// books first: the cached OID of the row written goes unless it still names
/// the row (a numeric key equal to the stored one).
void checkKeptRowOID(clsDataSource &ds);

/// The data source's listener of its recordset, its temporary record and a
/// shared record (`shared` True: only what ends the sharing).
class RecordsetSink final : public ado::RecordsetEvents {
public:
    RecordsetSink(const std::weak_ptr<clsDataSource> &ds, bool shared) : m_ds(ds), m_shared(shared) {}
    void WillMove(ado::EventReasonEnum adReason, ado::EventStatusEnum &adStatus, ado::Recordset &pRecordset) override;
    void MoveComplete(ado::EventReasonEnum adReason, const com::ComError *pError, ado::EventStatusEnum &adStatus,
                      ado::Recordset &pRecordset) override;
    void WillChangeRecord(ado::EventReasonEnum adReason, int cRecords, ado::EventStatusEnum &adStatus,
                          ado::Recordset &pRecordset) override;
    void RecordChangeComplete(ado::EventReasonEnum adReason, int cRecords, const com::ComError *pError,
                              ado::EventStatusEnum &adStatus, ado::Recordset &pRecordset) override;
    void WillChangeField(int cFields, const std::vector<ado::FieldPtr> &fields, ado::EventStatusEnum &adStatus,
                         ado::Recordset &pRecordset) override;
    void FieldChangeComplete(int cFields, const std::vector<ado::FieldPtr> &fields, const com::ComError *pError,
                             ado::EventStatusEnum &adStatus, ado::Recordset &pRecordset) override;
    void RecordsetChangeComplete(ado::EventReasonEnum adReason, const com::ComError *pError,
                                 ado::EventStatusEnum &adStatus, ado::Recordset &pRecordset) override;
    /// The data source owns its own rows' listener for its whole life and
    /// every handler takes a share of the data source first; a lender's
    /// record's listener is let go while its handlers run (the sharing ends).
    bool keepsItselfAlive() const override { return !m_shared; }

private:
    struct FieldColumn {
        ado::FieldPtr field;
        std::shared_ptr<clsDefColumn> column;  // null: no column of the field's name
        int columnsCount;                      // the table's columns when that was found
        bool firstOfName;                      // the field its recordset finds by its name
    };
    /// What is known of a field heard of, in its recordset: every value
    /// written raises two events about its field, so each field is looked
    /// up once. Null when the table has no column of the field's name.
    const FieldColumn *columnOf(const clsDataSource &ds, const ado::FieldPtr &field, ado::Recordset &recordset);

    std::weak_ptr<clsDataSource> m_ds;
    bool m_shared;
    std::vector<FieldColumn> m_fieldColumns;
    const clsTable *m_columnsTable = nullptr;
    size_t m_nextField = 0;
};

} // namespace datasource
