#pragma once

// The indexes a table class declares: each an ordered list of columns and
// references (a reference stands for its OID column), unique or not.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class clsDefIndexes;
class clsTable;

class clsDefIndex final : public std::enable_shared_from_this<clsDefIndex> {
public:
    clsDefIndex(const std::shared_ptr<clsDefIndexes> &indexes, const QStringList &columns, bool unique,
                const QString &name);

    /// Adds one more column (or reference) and returns the index itself.
    std::shared_ptr<clsDefIndex> AddCol(const QString &p_strColumnName);
    /// True when the name is one of the index's items, without regard to
    /// case; a system name (OID..., vy_..., @...) other than "OID" also
    /// matches the OID column of a single reference listed in the index.
    bool ExistCol(const QString &p_strName) const;
    int16_t ColCount() const { return int16_t(m_items.size()); }
    std::shared_ptr<clsDefIndexes> Indexes() const { return m_indexes.lock(); }
    /// The items in order, separated by ",".
    QString GetFields() const { return m_items.join(QLatin1Char(',')); }
    /// The physical columns of the items: a reference gives its OID column.
    QStringList PhysicalColumns() const;
    bool Unique() const { return m_unique; }
    /// The declared name, else the items joined by "_".
    QString Name() const;

private:
    std::weak_ptr<clsDefIndexes> m_indexes;
    QStringList m_items;
    bool m_unique;
    QString m_name;
};

class clsDefIndexes final : public std::enable_shared_from_this<clsDefIndexes> {
public:
    /// Declares an index on the columns (or references) listed, separated by
    /// "," and taken as they stand; more can be chained with AddCol.
    std::shared_ptr<clsDefIndex> Add(const QString &p_strColumnNames, bool p_blnUnique = false,
                                     const QString &p_strIndexName = {});
    int16_t Count() const { return int16_t(m_items.size()); }
    /// The index at a position from 1; a position outside raises Subscript out of range.
    std::shared_ptr<clsDefIndex> Item(int position) const;
    std::shared_ptr<clsTable> Table() const { return m_table.lock(); }
    bool DisableDBIndexesIntegrity() const { return m_disableIntegrity; }
    void setDisableDBIndexesIntegrity(bool value) { m_disableIntegrity = value; }

private:
    // What only the library may call is in clsDefIndexesInternal (clsDefIndexesInternal_p.h).
    friend class clsDefIndexesInternal;
    std::weak_ptr<clsTable> m_table;
    std::vector<std::shared_ptr<clsDefIndex>> m_items;
    bool m_disableIntegrity = false;
};
