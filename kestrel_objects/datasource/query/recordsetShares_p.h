#pragma once

// Private to the data source's files: how a data source holds rows it
// shares with other data sources.

#include <QString>

#include <cstdint>
#include <memory>

class clsItemCount;

namespace datasource {

/// The counters of the data sources holding one recordset by reference and
/// as clones (a pair for all of them, made by the first and taken by the
/// others), and whether this data source holds it by reference or as a
/// clone. The last holder closes the recordset.
class RecordsetShares {
public:
    /// The counter of the holders by reference, made (started under `name`)
    /// at the first call.
    const std::shared_ptr<clsItemCount> &byReference(const QString &name);
    /// The same for the clones.
    const std::shared_ptr<clsItemCount> &clones(const QString &name);
    /// How many hold by reference and as clones; 0 without a counter.
    int32_t byReferenceCount() const;
    int32_t cloneCount() const;

    bool holdsByReference() const { return m_holdsByReference; }
    bool clone() const { return m_clone; }
    void setHoldsByReference(bool value) { m_holdsByReference = value; }
    void setClone(bool value) { m_clone = value; }

    /// Takes the counter of the data source whose rows it takes.
    void takeByReference(const std::shared_ptr<clsItemCount> &counter) { m_byReference = counter; }
    void takeClones(const std::shared_ptr<clsItemCount> &counter) { m_clones = counter; }
    /// Lets the counter go, holding no longer by reference (or as a clone).
    void dropByReference();
    void dropClones();

private:
    std::shared_ptr<clsItemCount> m_byReference, m_clones;
    bool m_holdsByReference = false, m_clone = false;
};

} // namespace datasource
