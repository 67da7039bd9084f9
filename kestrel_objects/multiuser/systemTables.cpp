// The system tables of the multi-user services: logged users, row locks and
// data changes. The structure check creates and upgrades them like any
// application table, from these declarations.

#include "database/database_p.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_types.h"

#include "com/ComError.h"
#include "com/Runtime.h"

namespace {

using kestrel::database::setSystemIdentity;

/// Runs a statement of an upgrade step on the system connection; a step that
/// does not apply to this archive fails harmlessly.
void runIgnoringErrors(clsConnection &connection, const QString &statement)
{
    kestrel::SavedErrorScope().run([&] { connection.ExecuteQueryDirectSys(statement); });
}

class tblLoggedUsers final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        setSystemIdentity(identity, clsDatabase::GetSysTableName_LoggedUsers(), krulUserAdmin);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("ComputerName"), krxdText, 32);
        col.Add(QStringLiteral("UserName"), krxdText, 32);
        col.Add(QStringLiteral("Logged"), krxdBoolean);
        col.Add(QStringLiteral("StartLogged"), krxdDateTime);
        col.Add(QStringLiteral("EndLoggedLast"), krxdDateTime);
        col.Add(QStringLiteral("TemporaryAccess"), krxdBoolean);
        inx.Add(QStringLiteral("ComputerName"), true, QStringLiteral("LoggedUser"))->AddCol(QStringLiteral("UserName"));
    }
};

/// The two lock tables differ in the type of the locked row's key and in
/// the name of their unique index.
class tblLockTable : public itfDefTable, public itfSetData, public std::enable_shared_from_this<tblLockTable> {
public:
    tblLockTable(QString name, Kestrel_DataType rowType, int16_t rowSize, QString indexName)
        : m_name(std::move(name)), m_rowType(rowType), m_rowSize(rowSize), m_indexName(std::move(indexName))
    {
    }
    void DefineIdentity(clsDefTableIdentity &identity) override { setSystemIdentity(identity, m_name, krulUserAdmin); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("RowOID"), m_rowType, m_rowSize);
        col.Add(QStringLiteral("DateTime"), krxdDateTime);
        ref.Add(QStringLiteral("LoggedUser"), clsDatabase::GetSysTableName_LoggedUsers(), false, false, {},
                QStringLiteral("UserName,ComputerName"));
        ref.Add(QStringLiteral("DataTable"), clsDatabase::GetSysTableName_Tables(), false, false,
                QStringLiteral("Name"), QStringLiteral("Description"));
        inx.Add(QStringLiteral("DataTable"), true, m_indexName)->AddCol(QStringLiteral("RowOID"));
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override { setData = shared_from_this(); }
    /// The time of locking.
    void OnNewRow(clsDataSource &ds) override { ds.setColValue(QStringLiteral("DateTime"), vb::Now()); }

protected:
    QString m_name;

private:
    Kestrel_DataType m_rowType;
    int16_t m_rowSize;
    QString m_indexName;
};

class tblLockedRows final : public tblLockTable {
public:
    tblLockedRows()
        : tblLockTable(clsDatabase::GetSysTableName_LockedRows(), modGlobal::GetOIDDataType(), 0,
                       QStringLiteral("LockedDataRow"))
    {
    }
};

class tblLockedCustomRows final : public tblLockTable {
public:
    tblLockedCustomRows()
        : tblLockTable(clsDatabase::GetSysTableName_LockedCustomRows(), krxdText, 255,
                       QStringLiteral("LockedCustomDataRow"))
    {
    }
    /// Archives of structure 1.6 and before named the locked table's
    /// reference "Table"; its values move into the new reference column.
    void OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created) override
    {
        if (oldVersion > 1.6 || created) return;
        runIgnoringErrors(*ds.Connection(),
                          QStringLiteral("UPDATE ") + m_name + QStringLiteral(" SET OID_DataTable=OID_Table"));
    }
};

class tblDataChanges final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<tblDataChanges> {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        setSystemIdentity(identity, clsDatabase::GetSysTableName_DataChanges(), krulUserAdmin);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("DateTime"), krxdDateTime);
        col.Add(QStringLiteral("Signature"), modGlobal::GetSignatureDataType(), 0, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, false);
        ref.Add(QStringLiteral("DataTable"), clsDatabase::GetSysTableName_Tables(), false, false,
                QStringLiteral("Name"), QStringLiteral("Description"));
        ref.Add(QStringLiteral("DataUser"), clsDatabase::GetSysTableName_LoggedUsers(), false, false, {},
                QStringLiteral("UserName,ComputerName"));
        inx.Add(QStringLiteral("DataTable"), true, QStringLiteral("DataChange"))->AddCol(QStringLiteral("DataUser"));
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override { setData = shared_from_this(); }
    /// Archives of structure 1.7 and before named the two references "Table"
    /// and "User"; their values move into the new reference columns.
    void OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created) override
    {
        if (oldVersion > 1.7 || created) return;
        const QString table = clsDatabase::GetSysTableName_DataChanges();
        runIgnoringErrors(*ds.Connection(), QStringLiteral("UPDATE ") + table + QStringLiteral(" SET OID_DataTable=OID_Table"));
        runIgnoringErrors(*ds.Connection(), QStringLiteral("UPDATE ") + table + QStringLiteral(" SET OID_DataUser=OID_User"));
    }
};

} // namespace

namespace kestrel::database {

std::vector<std::shared_ptr<itfDefTable>> multiUserSystemTables()
{
    return {std::make_shared<tblLoggedUsers>(), std::make_shared<tblLockedRows>(),
            std::make_shared<tblLockedCustomRows>(), std::make_shared<tblDataChanges>()};
}

} // namespace kestrel::database
