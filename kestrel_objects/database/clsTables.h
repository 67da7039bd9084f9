#pragma once

// The table collection of a database: every table keyed by its object name
// (without regard to case), in definition order, with lookups by position,
// object name, physical name, alias or data path; the database-wide defaults
// each table's identity starts from; and the library's ways of adding a
// table: from a table class, from the stored schema, or built at run time.

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class clsConnection;
class clsDatabase;
class clsTable;
class itfDefTable;

class clsTables final : public std::enable_shared_from_this<clsTables> {
public:
    clsTables();
    ~clsTables();
    clsTables(const clsTables &) = delete;
    clsTables &operator=(const clsTables &) = delete;

    int16_t Count() const;
    /// ItemEx without the return path.
    std::shared_ptr<clsTable> Item(const com::Variant &p_vntItem) const;
    /// The table of a position from 1, of an object name, of a physical name
    /// or forced alias ("TBL_n", matched at the end of the item), or the table
    /// a dotted data path (table.reference...column) leads to, with the path
    /// of object and reference names it walked in `p_strReturnPath`. Nothing
    /// found raises the message error "Specifiche della tabella [item] non trovate".
    std::shared_ptr<clsTable> ItemEx(const com::Variant &p_vntItem, QString *p_strReturnPath = nullptr) const;
    /// A table has that object name or forced alias.
    bool Exist(const QString &p_strObjectName) const;
    bool ExistEx(const QString &p_strObjectName, std::shared_ptr<clsTable> *p_objRetObject = nullptr) const;

    /// The values every table's identity starts from: more than one filler
    /// character raises krxrInvalidArgument; a missing, Null or Empty initial
    /// value is stored as Empty.
    QString DefaultTextFillerChar() const;
    void setDefaultTextFillerChar(const QString &value);
    com::Variant DefaultTextFieldsValue() const;
    void setDefaultTextFieldsValue(const com::Variant &value);
    com::Variant DefaultNumericFieldsValue() const;
    void setDefaultNumericFieldsValue(const com::Variant &value);
    std::shared_ptr<clsDatabase> Database() const;
    /// The database has no table registry.
    bool MissingStructTableInfo() const;
    void setMissingStructTableInfo(bool value);
    /// Each single reference gets an index of its own.
    bool ImproveReferencesIndexing() const;
    void setImproveReferencesIndexing(bool value);

    /// A table built at run time, not yet in the collection: marked as a
    /// user table, with the description given or the caption of the object
    /// name, the physical name given or the object name, the version and
    /// the parent's object name. Fill it, then AddUserTable.
    std::shared_ptr<clsTable> CreateUserTable(const QString &p_strObjectName, const QString &p_strTableName = {},
                                              const QString &p_strDescription = {}, double p_dblVersion = 1,
                                              const QString &p_strParentObjectName = {});
    /// Completes a table made by CreateUserTable (number, system columns,
    /// inheritance, key indexes) and adds it before or after a table or at
    /// the end, replacing an earlier user table of its object name. Another
    /// table raises krxrInvalidArgument; the name of a declared table raises
    /// krxrInvalidOperation.
    void AddUserTable(const std::shared_ptr<clsTable> &p_objTable, const com::Variant &p_vntBeforTable = com::Variant::missing(),
                      const com::Variant &p_vntAfterTable = com::Variant::missing());

private:
    // What the library's other folders may call is in clsTablesLibrary (database_p.h),
    // what only this folder's files call in clsTablesInternal (clsTablesInternal_p.h).
    friend class clsTablesInternal;
    friend class clsTablesLibrary;
    int indexOf(const com::Variant &item) const;
    void remove(const QString &objectName);

    class Impl;
    std::unique_ptr<Impl> d;
};
