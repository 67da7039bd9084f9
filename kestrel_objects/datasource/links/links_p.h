#pragma once

// Private to the data source's files: the data sources a data source is
// linked to (its parent row and its container) and the child rows that
// filter its own.

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class clsDataSource;
class clsDataSourceEvents;
class clsDefReference;
class clsTable;

namespace datasource {

/// The linked parent of a data source. It is owned, except when the parent
/// owns this data source itself (a row its hierarchy check collected): owning
/// it back would keep both alive for ever.
class ParentLink {
public:
    using Ptr = std::shared_ptr<clsDataSource>;
    ParentLink &operator=(const Ptr &parent)
    {
        m_owned = parent;
        m_notOwned.reset();
        return *this;
    }
    /// Keeps the same parent without owning it.
    void letParentOwnThis()
    {
        if (m_owned) m_notOwned = std::exchange(m_owned, nullptr);
    }
    Ptr lock() const { return m_owned ? m_owned : m_notOwned.lock(); }
    operator Ptr() const { return lock(); }
    clsDataSource *get() const { return lock().get(); }
    /// The returned pointer keeps the parent alive for the whole expression.
    Ptr operator->() const { return lock(); }
    explicit operator bool() const { return m_owned || !m_notOwned.expired(); }

private:
    Ptr m_owned;
    std::weak_ptr<clsDataSource> m_notOwned;
};

/// What the criterion that selects a container's elements was composed from
/// (beside the declarations and the engine): the container's row state, the
/// value it reads from that row and the elements its row holds. The
/// criterion is composed again only when one of them differs, since a walk
/// over the elements asks for it at every move.
struct ContainerWhereInputs {
    bool reusable = false;      // composed from these inputs alone
    uint64_t definitions = 0;
    std::weak_ptr<clsDataSource> container;
    std::weak_ptr<clsDataSourceEvents> containerEvents;
    std::weak_ptr<clsDefReference> reference;
    int32_t dbType = 0;
    QString userSchema;
    bool withoutContainerRows = false, rowAdding = false, rowInvalid = false;
    QString valueColumn;        // the container's column read; empty: none
    com::Variant value;
    std::vector<com::Variant> keys;
};

/// The links of a data source: the parent whose row its row belongs to, the
/// container whose current row its rows are the elements of (through a
/// reference), and the child table whose rows select its own. The events
/// objects kept are the ones it follows: the files that bind a link connect
/// and disconnect its handlers.
class Links {
public:
    // ---- the parent
    const ParentLink &parent() const { return m_parent; }
    const std::shared_ptr<clsDataSourceEvents> &parentEvents() const { return m_parentEvents; }
    /// Links another parent (none: null), whose events are heard from now on.
    void setParent(const std::shared_ptr<clsDataSource> &parent);
    /// Keeps the same parent without owning it.
    void letParentOwnThis() { m_parent.letParentOwnThis(); }

    // ---- the container
    const std::shared_ptr<clsDefReference> &containerReference() const { return m_containerReference; }
    const std::shared_ptr<clsDataSource> &container() const { return m_container; }
    const std::shared_ptr<clsDataSourceEvents> &containerEvents() const { return m_containerEvents; }
    /// The container only selects the rows; it does not follow them.
    bool containerForSelection() const { return m_containerForSelection; }
    /// Starts a binding to a container through the reference: the container's
    /// events are no longer heard and no container row is known yet.
    void bindingContainer(const std::shared_ptr<clsDefReference> &reference);
    /// No container (the for-selection switch keeps its value).
    void forgetContainer();
    /// The container whose events are heard from now on.
    void containerBound(const std::shared_ptr<clsDataSource> &container, bool forSelection);
    /// The container's row the rows were read for.
    const com::Variant &containerRowOID() const { return m_containerRowOID; }
    void setContainerRowOID(const com::Variant &oid) { m_containerRowOID = oid; }
    /// The container was bound while this data source changed its row.
    bool boundWhileChanging() const { return m_boundWhileChanging; }
    void setBoundWhileChanging(bool value) { m_boundWhileChanging = value; }
    /// This data source's new row put the container's row in edit, and has
    /// been neither written nor given up since: giving it up gives up that
    /// edit too, which holds nothing else.
    bool openedContainerEdit() const { return m_openedContainerEdit; }
    void setOpenedContainerEdit(bool value) { m_openedContainerEdit = value; }
    /// The container was bound by an integrity check, which unbinds it.
    bool containerBoundForIntegrity() const { return m_containerBoundForIntegrity; }
    void setContainerBoundForIntegrity(bool value) { m_containerBoundForIntegrity = value; }
    /// The container's row whose notices this data source wrote itself.
    const com::Variant &ignoreContainerRowOID() const { return m_ignoreContainerRowOID; }
    void setIgnoreContainerRowOID(const com::Variant &oid) { m_ignoreContainerRowOID = oid; }

    // ---- the settings handed to the parent
    /// The parent data source last handed this one's settings by a hand-over
    /// that changed nothing, with the generations it ran under: while they
    /// stand, handing the same settings again would change nothing either.
    struct SettingsHanded {
        std::weak_ptr<clsDataSource> to;
        uint64_t settings = 0, definitions = 0;
    };
    SettingsHanded &settingsHanded() { return m_settingsHanded; }

    /// The container's criterion last composed and its inputs.
    ContainerWhereInputs &containerWhereInputs() { return m_containerWhereInputs; }
    QString &containerWhere() { return m_containerWhere; }

    // ---- the child filter
    const std::shared_ptr<clsTable> &childFilterTable() const { return m_childFilterTable; }
    const QString &childFilterWhere() const { return m_childFilterWhere; }
    const QString &childFilterHaving() const { return m_childFilterHaving; }
    void setChildFilterTable(const std::shared_ptr<clsTable> &table) { m_childFilterTable = table; }
    void setChildFilterCriteria(const QString &where, const QString &having);
    void forgetChildFilter();

    // What the other roads make of the links.

    /// The cursor moved: no container row ignored, nothing bound while the row changed.
    void cursorMoved()
    {
        setIgnoreContainerRowOID(com::Variant());
        setBoundWhileChanging(false);
    }
    /// The container row whose deletion the data source ignores, or none.
    void ignoreContainerRow(const com::Variant &oid) { setIgnoreContainerRowOID(oid); }
    void stopIgnoringContainerRow() { setIgnoreContainerRowOID(com::Variant()); }
    void containerEditOpened() { setOpenedContainerEdit(true); }

private:
    ParentLink m_parent;
    std::shared_ptr<clsDataSourceEvents> m_parentEvents;
    std::shared_ptr<clsDefReference> m_containerReference;
    std::shared_ptr<clsDataSource> m_container;
    std::shared_ptr<clsDataSourceEvents> m_containerEvents;
    bool m_containerForSelection = false;
    com::Variant m_containerRowOID;
    bool m_boundWhileChanging = false, m_containerBoundForIntegrity = false, m_openedContainerEdit = false;
    com::Variant m_ignoreContainerRowOID;
    std::shared_ptr<clsTable> m_childFilterTable;
    QString m_childFilterWhere, m_childFilterHaving;
    SettingsHanded m_settingsHanded;
    ContainerWhereInputs m_containerWhereInputs;
    QString m_containerWhere;
};

} // namespace datasource
