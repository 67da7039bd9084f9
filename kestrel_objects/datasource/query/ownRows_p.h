#pragma once

// Private to the data source's files: the data source's own rows.

#include "ado/Recordset.h"

namespace datasource {

/// The recordset of the rows the data source read, and whether the program
/// fixed it in place (it is then neither closed nor replaced when the data
/// closes).
class OwnRows {
public:
    const ado::RecordsetPtr &recordset() const { return m_recordset; }
    void setRecordset(ado::RecordsetPtr rows) { m_recordset = std::move(rows); }
    /// The recordset is set and open.
    bool open() const { return m_recordset && (m_recordset->State() & ado::adStateOpen) != 0; }

    bool fixed() const { return m_fixed; }
    void setFixed(bool value) { m_fixed = value; }

    // What the other roads make of the own rows.

    /// The rows are let go (the data closed).
    void released() { setRecordset(nullptr); }
    /// The rows are no longer fixed in place (the data source ends).
    void unfixed() { setFixed(false); }

private:
    ado::RecordsetPtr m_recordset;
    bool m_fixed = false;
};

} // namespace datasource
