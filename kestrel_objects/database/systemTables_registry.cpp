// The library's registry tables: the database parameters, the table
// registry, the references and inheritances between tables, and the
// cross-reference table of a multiple reference. The structure check creates
// and upgrades them like any application table, from these declarations.

#include "database/systemTables_p.h"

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
        col.Add(QStringLiteral("Details"), krxdBlob, 0, {}, {}, false);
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
        inx.Add(QStringLiteral("ParentTable"), false, QStringLiteral("Inheritance"))->AddCol(QStringLiteral("ChildTable"));
    }
};

/// The pairs of a multiple reference. Its names come from the reference.
class tblCrossReference final : public SystemTableClass {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { setSystemIdentity(identity, {}, krulUserSystem); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        const QString container = modGlobal::GetRefOIDColumnName(QStringLiteral("ContainerTable"));
        const QString referenced = modGlobal::GetRefOIDColumnName(QStringLiteral("ReferencedTable"));
        col.Add(container, krxdInteger);
        col.Add(referenced, krxdInteger);
        inx.Add(container, true)->AddCol(referenced);
    }

    /// Archives before structure 1.1 could hold repeated rows: the rows that
    /// share an OID, then the repeated pairs, keep only their first row.
    void OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created) override
    {
        if (created || oldVersion >= 1.1) return;
        const auto table = ds.Table();
        const QString key = table->OIDColumnName();
        const QString counter = table->OIDColumn()->CustomField() ? QStringLiteral("COUNT(*)")
                                                                  : QStringLiteral("COUNT(") + key + QLatin1Char(')');
        if (auto groups = ds.GetDataSource(table->ObjectName(),
                                           DataSourceQuery{.fields = counter + QStringLiteral(" AS OIDCounter, ") + key,
                                                           .groupBy = key, .readOnly = true})) {
            groups->setFilter(QStringLiteral("OIDCounter>1"));
            if (!groups->DataEmpty()) {
                ds.setSortOrder(key);
                for (bool more = groups->RowFirst(); more; more = groups->RowNext()) {
                    const com::Variant oid = groups->ColValue(key);
                    ds.MoveToRowOID(oid);
                    ds.RowNext();
                    while (!ds.EOF_() && modGlobal::IsSameValue(ds.RowOID(), oid)) {
                        ds.DeleteRow();
                        ds.RowNext();
                    }
                }
            }
            groups->CloseData(false);
        }

        const QString container = modGlobal::GetRefOIDColumnName(QStringLiteral("ContainerTable"));
        const QString referenced = modGlobal::GetRefOIDColumnName(QStringLiteral("ReferencedTable"));
        const QString pair = container + QLatin1Char(',') + referenced;
        auto pairs = ds.GetDataSource(table->ObjectName(),
                                      DataSourceQuery{.fields = QStringLiteral("COUNT(OID) AS OIDCounter,") + pair,
                                                      .orderBy = pair, .groupBy = pair, .readOnly = true});
        pairs->setFilter(QStringLiteral("OIDCounter>1"));
        if (!pairs->DataEmpty()) {
            ds.setSortOrder(pair);
            for (bool more = pairs->RowFirst(); more; more = pairs->RowNext()) {
                const QString value1 = pairs->ColValueForQuery(container);
                const QString value2 = pairs->ColValueForQuery(referenced);
                const QString same = container + QLatin1Char('=') + value1 + QStringLiteral(" AND ") + referenced
                    + QLatin1Char('=') + value2;
                if (!ds.FindRow(same, false, false)) continue;
                // The first row of the pair stays; the others go straight to
                // the database, without row events.
                ds.Connection()->ADOConnection()->Execute(
                    QStringLiteral("DELETE FROM ") + table->Name() + QStringLiteral(" WHERE ") + same
                    + QStringLiteral(" AND ") + ds.RowOIDQueryString(false, ds.RowOID(), omcMatchNotEqual));
            }
        }
        pairs->CloseData(false);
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

std::shared_ptr<itfDefTable> crossReferenceTable() { return std::make_shared<tblCrossReference>(); }

} // namespace kestrel::database
