#pragma once

// Private to the data source's files: what the data source knows of its
// current row, which moving, finding, writing and cancelling all ask.

#include "com/Variant.h"

namespace datasource {

/// The current row as the data source last knew it: its key (Empty while
/// not known; Null where there is no row), whether that key was read from
/// the row a write just stored, the row the last move notice was about, and
/// the notices of the row's change and of a move under way.
class CurrentRow {
public:
    const com::Variant &oid() const { return m_oid; }
    void setOid(const com::Variant &oid) { m_oid = oid; }
    /// The key is to be read again from the row.
    void forgetOid() { m_oid = com::Variant(); }
    /// The record sink read the key from the row a write just stored.
    bool oidReadAfterWrite() const { return m_oidReadAfterWrite; }
    void setOidReadAfterWrite(bool value) { m_oidReadAfterWrite = value; }

    /// The row the last move notice told of.
    const com::Variant &previousOid() const { return m_previousOid; }
    void setPreviousOid(const com::Variant &oid) { m_previousOid = oid; }
    /// A change of the row was notified and its end not yet.
    bool changeNotified() const { return m_changeNotified; }
    void setChangeNotified(bool value) { m_changeNotified = value; }
    /// The move notice is being raised.
    bool raisingMove() const { return m_raisingMove; }
    void setRaisingMove(bool value) { m_raisingMove = value; }

    // What the other roads make of the current row, each a step of its own;
    // the setters above are the query road's.

    /// The key is no longer known: it is read again from the row at its next use.
    void keyUnknown() { forgetOid(); }
    /// The cursor moved: the key is read again from the row it stands on, and
    /// a key read after a write names that row no more.
    void cursorMoved()
    {
        forgetOid();
        setOidReadAfterWrite(false);
    }
    /// The key of the row just placed or written.
    void keyKnown(const com::Variant &oid) { setOid(oid); }
    /// Whether the record sink read the key from the row a write just stored.
    void keyReadAfterWrite(bool value) { setOidReadAfterWrite(value); }
    /// The row the move notice tells of now.
    void moveToldOf(const com::Variant &oid) { setPreviousOid(oid); }
    void moveNoticeBegins() { setRaisingMove(true); }
    void moveNoticeEnds() { setRaisingMove(false); }
    void changeNoticeBegins() { setChangeNotified(true); }
    void changeNoticeEnds() { setChangeNotified(false); }

private:
    com::Variant m_oid;
    bool m_oidReadAfterWrite = false;
    com::Variant m_previousOid;
    bool m_changeNotified = false, m_raisingMove = false;
};

} // namespace datasource
