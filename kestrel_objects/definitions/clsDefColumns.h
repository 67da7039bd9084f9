#pragma once

// The ordered collection of a table's column declarations, keyed by name
// without regard to letter case.

#include "util/KestrelTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDefColumn;
class clsTable;

class clsDefColumns final : public std::enable_shared_from_this<clsDefColumns> {
public:
    clsDefColumns();
    ~clsDefColumns();
    clsDefColumns(const clsDefColumns &) = delete;
    clsDefColumns &operator=(const clsDefColumns &) = delete;

    std::shared_ptr<clsTable> Table() const;

    /// Declares a column. A system name (OID..., vy_..., @...) outside a
    /// system table, or a name the table already has, raises krxrInvalidArgument.
    std::shared_ptr<clsDefColumn> Add(const QString &name, Kestrel_DataType type, int16_t size = 0,
                                      const QString &customDefinition = {}, const QString &customFormat = {},
                                      bool required = true, const QString &info = {},
                                      const QString &constSelections = {});
    int16_t Count() const;
    /// The column at a position from 1; a failing lookup raises with the
    /// description "[table.item], campo non identificato (...)".
    std::shared_ptr<clsDefColumn> Item(int position) const;
    std::shared_ptr<clsDefColumn> Item(const QString &name) const;
    bool Exist(const QString &name, bool convertName = false) const;
    /// True with the column when found; `column` is left alone otherwise.
    bool ExistEx(const QString &name, bool convertName, std::shared_ptr<clsDefColumn> &column) const;

    /// The declared column that keys the table in place of OID; empty when
    /// none. Writing a name the collection lacks raises krxrInvalidArgument,
    /// one whose custom definition passes 255 characters krxrInvalidOperation;
    /// the old name stays then.
    QString CustomOIDColumnName() const;
    void setCustomOIDColumnName(const QString &name);
    /// The table declared that its rows carry no signature; always True for a
    /// virtual table.
    bool DisableSignatureColumn() const;
    void setDisableSignatureColumn(bool value);
    /// The table declared that the DBMS is not to check its columns.
    bool DisableDBColumnsIntegrity() const;
    void setDisableDBColumnsIntegrity(bool value);

    int16_t SystemFieldCount() const;
    int16_t CustomFieldCount() const;
    int16_t ProgressiveCount() const;
    bool HaveCustomCols() const;
    bool AutoApplyDefinitions() const;
    /// Switching it on applies every stored definition first.
    void SetAutoApplyDefinitions(bool apply);

private:
    // What only the library may call is in clsDefColumnsInternal (clsDefColumnsInternal_p.h).
    friend class clsDefColumnsInternal;
    class Impl;
    std::unique_ptr<Impl> d;
};
