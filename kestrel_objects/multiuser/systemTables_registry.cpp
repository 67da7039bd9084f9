// The library's registry tables: the database parameters, the table
// registry and the references and inheritances between tables. The structure
// check creates and upgrades them like any application table, from these
// declarations.

#include "database/database_p.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"

#include "ado/Connection.h"

namespace kestrel::database {

void setSystemIdentity(clsDefTableIdentity &identity, const QString &name, Kestrel_UserAccessLevel level)
{
    if (!name.isEmpty()) identity.setTableName(name);
    identity.setVersion(kSystemTablesVersion);
    identity.setUALevelForAdd(level);
    identity.setUALevelForEdit(level);
}

} // namespace kestrel::database

namespace {

using kestrel::database::setSystemIdentity;

/// A system table class that receives its own data events (all empty unless
/// overridden).
class SystemTableClass : public itfDefTable, public itfSetData, public std::enable_shared_from_this<SystemTableClass> {
public:
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override { setData = shared_from_this(); }
};

class tblParameters final : public SystemTableClass {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        setSystemIdentity(identity, clsDatabase::GetSysTableName_Parameters(), krulUserAdmin);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Name"), krxdText, 32);
        col.Add(QStringLiteral("Value"), krxdText, 255);
        col.Add(QStringLiteral("Details"), krxdBlob, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        inx.Add(QStringLiteral("Name"), true);
    }
    /// A parameter written through any data source replaces the value its
    /// connection keeps for DB_GetParam.
    void OnUpdateRow(clsDataSource &ds) override
    {
        if (!ds.RowChanging()) return;
        ds.Connection()->setStrs(QStringLiteral("SysParam_") + ds.ColValueStr(QStringLiteral("Name")),
                                 com::Variant(ds.ColValueStr(QStringLiteral("Value"))));
    }
};

class tblMainProperties final : public SystemTableClass {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        setSystemIdentity(identity, clsDatabase::GetSysTableName_Tables(), krulUserSystem);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Name"), krxdText, 100);
        col.Add(QStringLiteral("Description"), krxdText, 255);
        col.Add(QStringLiteral("DateCreate"), krxdDateTime);
        col.Add(QStringLiteral("DateModify"), krxdDateTime);
        col.Add(QStringLiteral("Version"), krxdDouble);
        inx.Add(QStringLiteral("Name"), true);
    }
};

/// No table event reaches it: it hands back no data-notification object.
class tblReferences final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        setSystemIdentity(identity, clsDatabase::GetSysTableName_References(), krulUserSystem);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("ReferenceName"), krxdText, 100);
        col.Add(QStringLiteral("MultipleReferences"), krxdBoolean);
        col.Add(QStringLiteral("MinRequired"), krxdInteger);
        col.Add(QStringLiteral("ReferencedOwner"), krxdBoolean);
        col.Add(QStringLiteral("CodeColumnName"), krxdText, 100);
        col.Add(QStringLiteral("DescriptionColumnName"), krxdText, 100);
        ref.Add(QStringLiteral("ContainerTable"), clsDatabase::GetSysTableName_Tables());
        ref.Add(QStringLiteral("ReferencedTable"), clsDatabase::GetSysTableName_Tables());
    }
};

class tblInheritances final : public SystemTableClass {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        setSystemIdentity(identity, clsDatabase::GetSysTableName_Inheritances(), krulUserSystem);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("ChildDescription"), krxdText, 255);
        ref.Add(QStringLiteral("ParentTable"), clsDatabase::GetSysTableName_Tables());
        ref.Add(QStringLiteral("ChildTable"), clsDatabase::GetSysTableName_Tables());
        inx.Add(QStringLiteral("ParentTable"), false, QStringLiteral("Inheritance"))->AddRef(QStringLiteral("ChildTable"));
    }
};

} // namespace

namespace kestrel::database {

std::vector<std::shared_ptr<itfDefTable>> librarySystemTables()
{
    std::vector<std::shared_ptr<itfDefTable>> tables{std::make_shared<tblParameters>(),
                                                     std::make_shared<tblMainProperties>()};
    for (auto &table : multiUserSystemTables()) tables.push_back(std::move(table));
    tables.push_back(std::make_shared<tblReferences>());
    tables.push_back(std::make_shared<tblInheritances>());
    return tables;
}

} // namespace kestrel::database
