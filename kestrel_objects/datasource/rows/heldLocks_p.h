#pragma once

// Private to the data source's files: the locks a data source holds itself.

#include "com/Variant.h"

namespace datasource {

/// The row the data source locked (its OID; Empty while none) and whether
/// it holds a table lock taken until the row's next write or cancel. The
/// events object keeps the row lock its shared record holds.
class HeldLocks {
public:
    const com::Variant &row() const { return m_row; }
    bool holdsRow() const { return !m_row.isEmpty(); }
    void rowLocked(const com::Variant &oid) { m_row = oid; }
    void rowReleased() { m_row = com::Variant(); }

    bool tableUntilWrite() const { return m_tableUntilWrite; }
    void setTableUntilWrite(bool held) { m_tableUntilWrite = held; }

private:
    com::Variant m_row;
    bool m_tableUntilWrite = false;
};

} // namespace datasource
