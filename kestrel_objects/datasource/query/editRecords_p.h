#pragma once

// Private to the data source's files: the records a row is edited in when
// the data source's own rows cannot take the edit.

#include "ado/Recordset.h"

#include <memory>
#include <utility>

class clsDataSourceEvents;

namespace datasource {

/// The records a row is edited in besides the own rows: a temporary record
/// of the current row alone (opened where the own rows cannot take a write),
/// and the record of another data source editing the same row, shared with
/// it together with its events.
class EditRecords {
public:
    // ---- the temporary record
    const ado::RecordsetPtr &temporary() const { return m_temporary; }
    void setTemporary(ado::RecordsetPtr record) { m_temporary = std::move(record); }
    /// The current row was looked at for a temporary record.
    bool temporaryChecked() const { return m_temporaryChecked; }
    void setTemporaryChecked(bool checked) { m_temporaryChecked = checked; }

    // ---- the record shared with another data source
    const ado::RecordsetPtr &externRecord() const { return m_externRecord; }
    /// The events of the data source the record is shared with.
    const std::shared_ptr<clsDataSourceEvents> &externEvents() const { return m_externEvents; }
    void setExtern(std::shared_ptr<clsDataSourceEvents> events, ado::RecordsetPtr record)
    {
        m_externEvents = std::move(events);
        m_externRecord = std::move(record);
    }
    /// The shared record is being given back.
    bool unsharing() const { return m_unsharing; }
    void setUnsharing(bool unsharing) { m_unsharing = unsharing; }

    // What the other roads make of the edit records.

    /// The record of another data source, heard by its events, stands for the row.
    void takeExtern(std::shared_ptr<clsDataSourceEvents> events, ado::RecordsetPtr record)
    {
        setExtern(std::move(events), std::move(record));
    }
    /// What closing a temporary record leaves, where none is open.
    void temporaryMarkedClosed() { setTemporaryChecked(false); }
    /// A new row's look for a temporary record found none needed; `looked`
    /// false where none is ever looked for (the look is then left undone).
    void temporaryLookedFor(bool looked) { setTemporaryChecked(looked); }

private:
    ado::RecordsetPtr m_temporary;
    bool m_temporaryChecked = false;
    ado::RecordsetPtr m_externRecord;
    std::shared_ptr<clsDataSourceEvents> m_externEvents;
    bool m_unsharing = false;
};

} // namespace datasource
