#pragma once

// Private to platform/ui/data: how the data controls read a recordset they
// show without disturbing it.
//
// A control bound to a recordset must not move it to read a row: the move
// would raise the recordset's events in the forms that listen to it and
// commit the edit in progress. RowReader reads through a clone instead,
// which shares the rows and their changes but has a position of its own,
// and gives it the recordset's filter and sort so that row n of the clone
// is row n of what the recordset shows. Rows are read where they are asked
// for; nothing is copied.

#include "ado/Recordset.h"

#include <functional>
#include <memory>

namespace ui::detail {

class RowReader {
public:
    /// Starts reading `source`; a closed recordset, or none, reads as empty.
    void attach(const ado::RecordsetPtr &source);
    void detach();
    const ado::RecordsetPtr &source() const { return m_source; }
    /// Whether there is an open recordset to read.
    bool isOpen() const { return bool(m_reader); }

    /// Rows the recordset shows (deleted rows excluded).
    int count() const;
    /// Of those, the rows read so far: all of them unless pending().
    int held() const;
    /// Whether rows of the recordset's query are still to be read, so that
    /// count() asks the database.
    bool pending() const { return m_reader && m_reader->RowsPending(); }
    /// Puts the reader on row `row` (from 0); false when there is no such row.
    bool seek(int row);
    /// The fields of the row the reader is on.
    const ado::FieldsPtr &fields() const { return m_reader->Fields(); }
    /// The bookmark of the row the reader is on.
    com::Variant bookmark() const { return m_reader->Bookmark(); }
    /// The bookmark of row `row`, or Null when there is no such row.
    com::Variant bookmarkAt(int row);
    /// The row (from 0) of a bookmark, or -1 when the recordset does not
    /// show it.
    int rowOf(const com::Variant &bookmark);
    /// The row (from 0) the recordset itself stands on, or -1 at BOF, EOF or
    /// when closed.
    int sourceRow() const;

    /// Forgets where the reader stands: rows were added, removed or moved.
    /// Until then the reader trusts its place.
    void invalidate() { m_pos = -1; }
    /// Whether the recordset's filter or sort no longer match the reader's;
    /// attach again to read what it shows now.
    bool stale() const;

private:
    ado::RecordsetPtr m_source;
    ado::RecordsetPtr m_reader;
    int m_pos = -1;
};

/// Whether a field of this type holds text, fixed or variable, narrow or wide.
bool isTextType(int type);

/// Listens to a recordset on behalf of a control. The control keeps the
/// listener; destroying it or calling detach stops the calls.
class RecordsetListener final : public ado::RecordsetEvents {
public:
    struct Handlers {
        std::function<void(ado::EventReasonEnum, ado::EventStatusEnum &)> willMove;
        std::function<void(ado::EventReasonEnum, const com::ComError *)> moveComplete;
        std::function<void(ado::EventReasonEnum, ado::EventStatusEnum &)> willChangeRecord;
        std::function<void(ado::EventReasonEnum)> recordChangeComplete;
        std::function<void(ado::EventReasonEnum)> recordsetChangeComplete;
        std::function<void()> fieldChangeComplete;
    };

    static std::shared_ptr<RecordsetListener> attach(const ado::RecordsetPtr &rs, Handlers handlers);
    ~RecordsetListener() override;
    void detach();

    void WillMove(ado::EventReasonEnum adReason, ado::EventStatusEnum &adStatus, ado::Recordset &) override;
    void MoveComplete(ado::EventReasonEnum adReason, const com::ComError *, ado::EventStatusEnum &,
                      ado::Recordset &) override;
    void WillChangeRecord(ado::EventReasonEnum adReason, int, ado::EventStatusEnum &, ado::Recordset &) override;
    void RecordChangeComplete(ado::EventReasonEnum adReason, int, const com::ComError *, ado::EventStatusEnum &,
                              ado::Recordset &) override;
    void RecordsetChangeComplete(ado::EventReasonEnum adReason, const com::ComError *, ado::EventStatusEnum &,
                                 ado::Recordset &) override;
    void FieldChangeComplete(int, const std::vector<ado::FieldPtr> &, const com::ComError *, ado::EventStatusEnum &,
                             ado::Recordset &) override;

private:
    std::weak_ptr<ado::Recordset> m_rs;
    Handlers m_handlers;
    bool m_active = true;
};

} // namespace ui::detail
