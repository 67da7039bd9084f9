#pragma once

// The tables a database registered, system tables included, in definition order.

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class clsDatabase;
class clsTable;

class clsTables final : public std::enable_shared_from_this<clsTables> {
public:
    explicit clsTables(const std::shared_ptr<clsDatabase> &database);

    /// The table of a position from 1, or of a text: the object name or the
    /// physical name, or the end of the complete object name after ":",
    /// without regard to case. Nothing found raises the message error
    /// "Specifiche della tabella [key] non trovate".
    std::shared_ptr<clsTable> Item(const com::Variant &key) const;
    int16_t Count() const { return int16_t(m_tables.size()); }
    /// A table of that object name is registered.
    bool Exist(const QString &objectName) const;
    /// The database has no table registry.
    bool MissingStructTableInfo() const { return m_missingStructTableInfo; }
    void setMissingStructTableInfo(bool value) { m_missingStructTableInfo = value; }
    std::shared_ptr<clsDatabase> Database() const { return m_database.lock(); }
    /// Every single reference gets an index of its own (with the key column).
    bool ImproveReferencesIndexing() const { return m_improveReferencesIndexing; }
    void setImproveReferencesIndexing(bool value) { m_improveReferencesIndexing = value; }

private:
    // What only the library may call is in clsTablesInternal (clsTablesInternal_p.h).
    friend class clsTablesInternal;
    std::shared_ptr<clsTable> find(const QString &key) const;

    std::weak_ptr<clsDatabase> m_database;
    std::vector<std::shared_ptr<clsTable>> m_tables;
    bool m_missingStructTableInfo = false;
    bool m_improveReferencesIndexing = false;
};
