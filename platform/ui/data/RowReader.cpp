#include "rowreader_p.h"

#include "com/ComError.h"

#include <climits>
#include <cstdlib>

namespace ui::detail {

using com::Variant;

bool isTextType(int type)
{
    switch (type) {
    case ado::adChar: case ado::adVarChar: case ado::adLongVarChar:
    case ado::adWChar: case ado::adVarWChar: case ado::adLongVarWChar: case ado::adBSTR:
        return true;
    default:
        return false;
    }
}

void RowReader::attach(const ado::RecordsetPtr &source)
{
    m_source = source;
    m_reader.reset();
    m_pos = -1;
    if (!source || source->State() != ado::adStateOpen) return;
    m_reader = source->Clone(ado::adLockReadOnly);
    const Variant filter = source->Filter();
    if (!(filter.kind() == Variant::Kind::Long && filter.rawLong() == ado::adFilterNone)) m_reader->setFilter(filter);
    if (!source->Sort().isEmpty()) m_reader->setSort(source->Sort());
}

void RowReader::detach()
{
    m_source.reset();
    m_reader.reset();
    m_pos = -1;
}

int RowReader::count() const
{
    if (!m_reader || m_source->State() != ado::adStateOpen) return 0;
    return m_reader->RecordCount();
}

int RowReader::held() const
{
    if (!m_reader || m_source->State() != ado::adStateOpen) return 0;
    return m_reader->HeldRecordCount();
}

bool RowReader::seek(int row)
{
    // A view asks for the cells of one row after another: the row the
    // reader stands on needs no question to the recordset.
    if (row == m_pos) return true;
    if (m_pos >= 0 && row == m_pos + 1) {
        m_reader->MoveNext();
        m_pos = m_reader->EOF_() ? -1 : row;
        return m_pos >= 0;
    }
    if (row < 0 || !m_reader || m_source->State() != ado::adStateOpen) return false;
    // While rows are still to be read the last one is not known: the row is
    // reached from the first or from here, reading on as far as it.
    const int heldRows = pending() ? held() : 0;
    const bool reading = heldRows > 0;
    const int n = reading ? heldRows : count();
    if (!reading && row >= n) return false;
    // The nearest of the current place, the first row and the last row.
    const int fromHere = m_pos < 0 ? INT_MAX : std::abs(row - m_pos);
    const int fromEnd = reading ? INT_MAX : n - 1 - row;
    if (fromHere <= row && fromHere <= fromEnd) {
        m_reader->Move(row - m_pos);
    } else if (row <= fromEnd) {
        m_reader->MoveFirst();
        if (row) m_reader->Move(row);
    } else {
        m_reader->MoveLast();
        if (fromEnd) m_reader->Move(-fromEnd);
    }
    if (m_reader->EOF_() || m_reader->BOF()) {
        m_pos = -1;
        return false;
    }
    m_pos = row;
    return true;
}

Variant RowReader::bookmarkAt(int row)
{
    return seek(row) ? m_reader->Bookmark() : Variant::null();
}

int RowReader::rowOf(const Variant &bookmark)
{
    if (!m_reader || bookmark.isNullish()) return -1;
    try {
        m_reader->setBookmark(bookmark);
    } catch (const com::ComError &) {
        m_pos = -1;
        return -1;
    }
    const int pos = m_reader->AbsolutePosition();
    m_pos = pos > 0 ? pos - 1 : -1;
    return m_pos;
}

int RowReader::sourceRow() const
{
    if (!m_reader || m_source->State() != ado::adStateOpen) return -1;
    const int pos = m_source->AbsolutePosition();
    return pos > 0 ? pos - 1 : -1;
}

static bool sameFilter(const Variant &a, const Variant &b)
{
    if (a.kind() != b.kind()) return false;
    if (a.isString()) return a.rawString() == b.rawString();
    if (a.isArray()) return a.rawArray() == b.rawArray();
    return a.toLong() == b.toLong();
}

bool RowReader::stale() const
{
    if (!m_source) return false;
    const bool open = m_source->State() == ado::adStateOpen;
    if (open != bool(m_reader)) return true;
    if (!open) return false;
    return m_source->Sort() != m_reader->Sort() || !sameFilter(m_source->Filter(), m_reader->Filter());
}

// ------------------------------------------------------------------ listener

std::shared_ptr<RecordsetListener> RecordsetListener::attach(const ado::RecordsetPtr &rs, Handlers handlers)
{
    auto l = std::make_shared<RecordsetListener>();
    l->m_rs = rs;
    l->m_handlers = std::move(handlers);
    rs->addEventListener(l);
    return l;
}

RecordsetListener::~RecordsetListener() { detach(); }

void RecordsetListener::detach()
{
    if (auto rs = m_rs.lock()) rs->removeEventListener(this);
    m_rs.reset();
    // A handler may unbind its control from inside the call: the handlers
    // stay alive and are only switched off.
    m_active = false;
}

void RecordsetListener::WillMove(ado::EventReasonEnum adReason, ado::EventStatusEnum &adStatus, ado::Recordset &)
{
    if (m_active && m_handlers.willMove) m_handlers.willMove(adReason, adStatus);
}

void RecordsetListener::MoveComplete(ado::EventReasonEnum adReason, const com::ComError *pError,
                                     ado::EventStatusEnum &, ado::Recordset &)
{
    if (m_active && m_handlers.moveComplete) m_handlers.moveComplete(adReason, pError);
}

void RecordsetListener::WillChangeRecord(ado::EventReasonEnum adReason, int, ado::EventStatusEnum &adStatus,
                                         ado::Recordset &)
{
    if (m_active && m_handlers.willChangeRecord) m_handlers.willChangeRecord(adReason, adStatus);
}

void RecordsetListener::RecordChangeComplete(ado::EventReasonEnum adReason, int, const com::ComError *,
                                             ado::EventStatusEnum &, ado::Recordset &)
{
    if (m_active && m_handlers.recordChangeComplete) m_handlers.recordChangeComplete(adReason);
}

void RecordsetListener::RecordsetChangeComplete(ado::EventReasonEnum adReason, const com::ComError *,
                                                ado::EventStatusEnum &, ado::Recordset &)
{
    if (m_active && m_handlers.recordsetChangeComplete) m_handlers.recordsetChangeComplete(adReason);
}

void RecordsetListener::FieldChangeComplete(int, const std::vector<ado::FieldPtr> &, const com::ComError *,
                                            ado::EventStatusEnum &, ado::Recordset &)
{
    if (m_active && m_handlers.fieldChangeComplete) m_handlers.fieldChangeComplete();
}

} // namespace ui::detail
