#pragma once

// One table of a database: its identity and names, its column declarations,
// the values it pads and fills text and numeric columns with, and the lookup
// of the names that queries and searches use.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDefColumn;
class clsDefColumns;

class clsTable final : public std::enable_shared_from_this<clsTable> {
public:
    /// A new, empty table with its column collection bound to it (applying
    /// definitions as columns are added). Library-internal: applications
    /// receive tables from their database.
    static std::shared_ptr<clsTable> Create();
    ~clsTable();
    clsTable(const clsTable &) = delete;
    clsTable &operator=(const clsTable &) = delete;

    /// The physical table name.
    QString Name() const;
    void SetName(const QString &name);
    QString ObjectName() const;
    void SetObjectName(const QString &name);
    /// The object name, or object name ":" physical name when they differ.
    QString CompleteObjectName() const;
    /// The prefix and "TBL_<n>" when a prefix is given, the alias forced or the
    /// table is a cross-reference table; else the prefix and the physical name.
    QString AliasNameEx(const QString &prefix, bool forceAlias, Kestrel_DatabaseType dbType) const;
    QString AliasName(const QString &prefix, bool forceAlias) const;
    int16_t ProgressiveID() const;
    void SetProgressiveID(int16_t id);
    /// "TBL_" and the progressive number.
    QString ProgressiveTableID() const;

    bool SystemTable() const;
    void SetSystemTable(bool on);
    bool VirtualTable() const;
    void SetVirtualTable(bool on);
    bool CrossReferenceTable() const;
    void SetCrossReferenceTable(bool on);

    /// The character text codes are padded with; empty when none. More than
    /// one character raises krxrInvalidArgument and keeps the old one.
    QString TextFillerChar() const;
    void SetTextFillerChar(const QString &filler);
    com::Variant InitialTextFieldsValue() const;
    /// Stores a copy; a missing, Null or Empty value stores Empty.
    void SetInitialTextFieldsValue(const com::Variant &value);
    com::Variant InitialNumericFieldsValue() const;
    void SetInitialNumericFieldsValue(const com::Variant &value);

    std::shared_ptr<clsDefColumns> Columns() const;

    /// The column a name stands for: a column of the table, or a data path
    /// qualified by the table's own name or alias; nothing otherwise.
    /// `returnPath` receives the path in front of the column.
    std::shared_ptr<clsDefColumn> ColFieldEx(const QString &name, QString &returnPath, bool originalName) const;
    std::shared_ptr<clsDefColumn> ColField(const QString &name, bool originalName) const;
    bool ColExistEx(const QString &item, std::shared_ptr<clsDefColumn> &column) const;
    bool ColExist(const QString &item) const;

    /// The SQL field text of a name of the table: a column's query text
    /// (dpntColumn), a custom column's expression (dpntRedefined), or the name
    /// as written (dpntUnknown). The join texts are left as they are: the
    /// names resolved here need no join.
    QString AdjustFieldForQueryEx1(const QString &dataPath, QString &joinFrom, QString &joinWhere,
                                   const QString &renameInQuery, const QString &tablePrefix,
                                   Kestrel_DatabaseType dbType, const QString &userSchema,
                                   Kestrel_DataPathNodeType &retObjectType,
                                   std::shared_ptr<clsDefColumn> &retObject,
                                   const com::Variant &originalSelCriteria, bool adjustForCompare) const;

private:
    clsTable();

    class Impl;
    std::unique_ptr<Impl> d;
};
