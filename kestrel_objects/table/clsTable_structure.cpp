// The physical side of a table: bringing the stored structure to the
// declared one and keeping the table's row in the table registry. Columns
// are created in the column types of the connection's DBMS, through SQL
// statements where the connection uses direct DDL and through the catalog
// objects elsewhere (a local file); index names follow the naming rules, so
// a later check finds what an earlier one made.

#include "definitions/clsDefIndexesInternal_p.h"
#include "table/clsTable.h"

#include "connection/clsConnection.h"
#include "connection/itfCustomConnection.h"
#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/itfDefTable.h"
#include "table/clsTableInternal_p.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"

#include "ado/Catalog.h"
#include "ado/Recordset.h"
#include "com/Runtime.h"

#include <QStringList>

#include <optional>

namespace {

// Where GetNameDelimiters knows no delimiters for the DBMS, the name goes into the statement
// unchanged. Column definitions and index column lists both come through here, so a column is
// spelled the same way in each.
QString columnNameForSql(const QString &name, Kestrel_DatabaseType kind)
{
    QString opening, closing;
    if (modGlobal::GetNameDelimiters(kind, opening, closing)) return modGlobal::DelimitName(name, opening, closing);
    return name;
}

/// The physical columns the declaration manages: every column but the
/// auto-increment key (created apart) and the custom ones (which are
/// expressions, not stored data). A key the table class declared itself is
/// an ordinary column.
std::vector<std::shared_ptr<clsDefColumn>> storedColumns(const clsTable &table)
{
    std::vector<std::shared_ptr<clsDefColumn>> columns;
    const auto all = table.Columns();
    // Items are numbered from 1, so the bound is inclusive. The declaration's order is kept and
    // becomes the column order of a new table.
    for (int i = 1; i <= all->Count(); ++i) {
        auto column = all->Item(i);
        if (column->CustomField() || column->QueryField() || column->Autoincrement()) continue;
        columns.push_back(column);
    }
    return columns;
}

// Builds one entry of a CREATE TABLE list or of an ALTER TABLE ADD: the name, a space and the type
// text, which also carries the NULL or NOT NULL choice. The caller passes addToExisting as true
// only when the table is already there, since its rows have no value for the new column.
QString columnDefinition(const clsDefColumn &column, Kestrel_DatabaseType kind, bool addToExisting)
{
    return columnNameForSql(column.Name(), kind) + QLatin1Char(' ')
        + modGlobal::GetADODataTypeNameForSQL(column.DataTypeDB(), column.DataSizeDB(), kind,
                                              column.Required() ? modGlobal::kNotNull : modGlobal::kNullable,
                                              addToExisting);
}

ado::ColumnPtr catalogColumn(const clsDefColumn &column, Kestrel_DatabaseType kind, const ado::CatalogPtr &catalog)
{
    auto c = ado::Column::create();
    c->setParentCatalog(catalog);
    c->setName(column.Name());
    c->setType(modGlobal::GetADODataTypeForDB(kind, column.DataTypeDB(), column.DataSizeDB()));
    // A size of 0 means none was declared, and DefinedSize then keeps its default.
    if (column.DataSizeDB() != 0) c->setDefinedSize(column.DataSizeDB());
    // A catalog column refuses nulls unless this flag is set. It is OR-ed in so that other
    // attributes survive.
    if (!column.Required()) c->setAttributes(c->Attributes() | ado::adColNullable);
    return c;
}

/// The version in the table registry; none when the registry or the row is missing.
std::optional<double> registryVersion(clsConnection &cn, const clsTable &table)
{
    const QString registry = clsDatabase::GetSysTableName_Tables();
    // Asked first because the SELECT below would fail on a missing registry.
    if (!cn.ExistTable(registry)) return std::nullopt;
    const QString sql = QStringLiteral("SELECT Version FROM ") + cn.GetCompleteName(registry) + QStringLiteral(" WHERE Name=")
        + modGlobal::FormatQueryParameter(com::Variant(table.CompleteObjectName()), krxdText, cn.ProviderType(), false);
    const ado::RecordsetPtr rs = cn.GetRecordsetSys(sql, nullptr, registry, nullptr, vybFalse);
    std::optional<double> version;
    if (!rs->EOF_()) {
        const com::Variant v = rs->Fields()->Item(0)->Value();
        // A row with a null version counts as version 0, which is not the same as no row: the
        // caller writes the registry row whenever the result is empty, but for 0 only if the
        // declared version differs.
        version = v.isNullish() ? 0.0 : v.toDouble();
    }
    modGlobal::CloseRecordset(rs);
    return version;
}

} // namespace

// Works in a fixed order: read the stored version, create the table or add its missing columns,
// add missing indexes, write the registry row, then tell the set data object. Columns already
// present are neither altered nor dropped. Each checked name is appended to checkedTables with a
// semicolon, so two tables leave "A;B;".
bool clsTable::DB_CheckUpdate(clsConnection &connection, QString &checkedTables)
{
    checkedTables += Name() + QLatin1Char(';');
    // A custom connection handles the whole check itself: no DDL is run here and the registry is
    // not touched.
    if (connection.IsCustom()) {
        connection.CustomConnection()->OnTableCheckUpdate(shared_from_this());
        return true;
    }
    const Kestrel_DatabaseType kind = connection.ProviderType();
    const bool directSql = connection.UseDirectSqlForDDL();
    const QString qualified = connection.GetCompleteName(Name());
    // Must be read before the registry row is rewritten below, since the update handler needs the
    // version the table had before this check.
    const std::optional<double> stored = registryVersion(connection, *this);

    const bool created = !DB_Exist(connection);
    const auto columns = storedColumns(*this);
    if (created) {
        if (directSql) {
            QStringList definitions;
            // storedColumns leaves out an autoincrement key, so it is added here, ahead of the
            // others. A key that is not autoincrement is already among the columns.
            if (OIDColumn()->Autoincrement())
                definitions.append(OIDColumnName() + QLatin1Char(' ') + modGlobal::GetAutoincFieldTypeForSQL(kind));
            for (const auto &column : columns) definitions.append(columnDefinition(*column, kind, false));
            connection.ExecuteQueryDirectEx(QStringLiteral("CREATE TABLE ") + qualified + QStringLiteral(" (")
                                                + definitions.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                            *this);
        } else {
            const ado::CatalogPtr catalog = modGlobal::CatalogSource(connection).catalog();
            auto table = ado::Table::create();
            table->setName(Name());
            if (OIDColumn()->Autoincrement()) {
                auto key = ado::Column::create();
                // Provider properties such as Autoincrement can be reached on a new column only
                // once it has a parent catalog.
                key->setParentCatalog(catalog);
                key->setName(OIDColumnName());
                key->setType(ado::adInteger);
                key->Properties()->Item(QStringLiteral("Autoincrement"))->setValue(true);
                table->Columns()->Append(com::Variant(key));
            }
            for (const auto &column : columns) table->Columns()->Append(com::Variant(catalogColumn(*column, kind, catalog)));
            // The table comes into being in the database at this append, so its columns have to be
            // in place before it.
            catalog->Tables()->Append(com::Variant(table));
        }
    } else {
        // With direct SQL both stay null, and only the catalog branch of the loop uses them.
        const ado::CatalogPtr catalog = directSql ? nullptr : modGlobal::CatalogSource(connection).catalog();
        const ado::TablePtr physical = catalog ? modGlobal::GetCatalogTable(catalog, Name()) : nullptr;
        for (const auto &column : columns) {
            if (directSql) {
                if (modGlobal::ExistSchemaColumn(connection, Name(), column->Name(), UserSchema())) continue;
                connection.ExecuteQueryDirectEx(QStringLiteral("ALTER TABLE ") + qualified + QStringLiteral(" ADD ")
                                                    + columnDefinition(*column, kind, true),
                                                *this);
            } else if (!modGlobal::ExistCatalogColumn(physical, column->Name())) {
                // The catalog fills the rows a table already holds only with a default.
                auto c = catalogColumn(*column, kind, catalog);
                // Even a required column is therefore added as nullable here, while in a new table
                // it refuses nulls.
                c->setAttributes(c->Attributes() | ado::adColNullable);
                physical->Columns()->Append(com::Variant(c));
            }
        }
    }

    // Runs for new and existing tables alike, and after the columns, because an index may cover a
    // column that was just added.
    const auto indexes = Indexes();
    for (int i = 1; i <= indexes->Count(); ++i) {
        const auto index = indexes->Item(i);
        // The key is the table's primary key, made with the table.
        if (index->Primary()) continue;
        const QString found = directSql ? modGlobal::GetSchemaIndexName(connection, *index, UserSchema())
                                        : modGlobal::GetCatalogIndexName(modGlobal::CatalogSource(connection), *index);
        if (!found.isEmpty()) continue;
        const QString name = modGlobal::GetIndexName(Name(), index->Name());
        QStringList physicalColumns;
        for (const QString &c : clsDefIndexInternal::PhysicalColumns(*index)) physicalColumns.append(columnNameForSql(c, kind));
        // Indexes are created by SQL on both paths, even where the table was made through the
        // catalog. A unique index on A and B gives CREATE UNIQUE INDEX name ON table (A, B), with
        // A and B delimited where the DBMS has delimiters.
        connection.ExecuteQueryDirectEx(QStringLiteral("CREATE ") + (index->Unique() ? QStringLiteral("UNIQUE ") : QString())
                                            + QStringLiteral("INDEX ") + name + QStringLiteral(" ON ") + qualified
                                            + QStringLiteral(" (") + physicalColumns.join(QStringLiteral(", "))
                                            + QLatin1Char(')'),
                                        *this);
    }

    const double storedVersion = stored.value_or(0);
    // Any difference rewrites the row, a lower declared version included: stored 3 and declared 2
    // leaves 2. The test on stored covers a table declared at version 0 that has no row, where 0
    // against 0 would look up to date.
    if (created || !stored || storedVersion != Version())
        clsTableInternal::DB_UpdateMainProperties(*this, connection, Version());
    const auto setData = SetDataObject();
    // Unlike the registry write, this needs a new table or a rising version: stored 1 and declared
    // 2 calls the handler, stored 3 and declared 2 does not. An existing table without a row
    // reports 0 as its old version. The registry already holds the new version when the handler
    // runs.
    if (setData && (created || storedVersion < Version())) {
        const auto ds = GetDataSource(connection.shared_from_this());
        setData->OnUpdatedTableStruct(*ds, Version(), storedVersion, created);
    }
    return true;
}

// Updates the table's registry row, found by its complete object name, or inserts it when the
// query returns none.
void clsTableInternal::DB_UpdateMainProperties(clsTable &table, clsConnection &connection, double version)
{
    const QString registry = clsDatabase::GetSysTableName_Tables();
    const QString sql = QStringLiteral("SELECT * FROM ") + connection.GetCompleteName(registry)
        + QStringLiteral(" WHERE Name=")
        + modGlobal::FormatQueryParameter(com::Variant(table.CompleteObjectName()), krxdText,
                                          connection.ProviderType(), false);
    const ado::RecordsetPtr rs = connection.GetRecordsetSys(sql, nullptr, registry, nullptr, vybFalse);
    // Taken once, so a new row gets the same DateCreate and DateModify.
    const com::Variant now = vb::Now();
    // Kept in a variable because AddNew moves the recordset off its end, and UpdateRecordset still
    // has to know that this is an insert.
    const bool isNew = rs->EOF_();
    if (isNew) {
        rs->AddNew();
        rs->Fields()->Item(QStringLiteral("Name"))->setValue(com::Variant(table.CompleteObjectName()));
        rs->Fields()->Item(QStringLiteral("DateCreate"))->setValue(now);
    }
    rs->Fields()->Item(QStringLiteral("Description"))->setValue(com::Variant(table.Description()));
    rs->Fields()->Item(QStringLiteral("DateModify"))->setValue(now);
    // A version of -1 stands for the table's own declared version; any other value is stored as
    // given.
    rs->Fields()->Item(QStringLiteral("Version"))->setValue(com::Variant(version == -1 ? table.Version() : version));
    rs->Fields()->Item(QStringLiteral("vy_Signature"))->setValue(com::Variant(connection.GetCurrentSignature()));
    modGlobal::UpdateRecordset(rs, connection, isNew);
    modGlobal::CloseRecordset(rs);
}
