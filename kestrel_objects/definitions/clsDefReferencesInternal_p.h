#pragma once

// Library-private: the members of clsDefReference and clsDefReferences that
// only KestrelObjects calls (the pattern is described in
// connection/clsConnectionInternal_p.h).

#include "definitions/clsDefReferences.h"

class clsDefReferenceInternal final {
public:
    clsDefReferenceInternal() = delete;

    /// The reference's database-wide progressive number.
    static void SetProgressiveID(clsDefReference &reference, int16_t id) { reference.m_progressiveID = id; }
    /// Writes the reference's row of vy_References (inserted when missing)
    /// with its current flags and the connection's signature; returns its OID.
    static com::Variant DB_UpdateReferenceRow(const clsDefReference &reference, clsConnection &connection);
    static void DB_DeleteReferenceRow(const clsDefReference &reference, clsConnection &connection);
};

class clsDefReferencesInternal final {
public:
    clsDefReferencesInternal() = delete;

    static void SetTable(clsDefReferences &references, const std::shared_ptr<clsTable> &table)
    {
        references.m_table = table;
    }
};
