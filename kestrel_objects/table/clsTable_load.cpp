// A table rebuilt from what the database holds, for a database loaded
// without its table classes: identity and parent from the table registry
// (or the physical name alone), columns and indexes from the catalog or the
// schema rowsets, references from the registry rows or the DBMS's foreign
// keys.

#include "table/clsTableInternal_p.h"

#include "connection/clsConnection.h"
#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "database/database_p.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "definitions/clsDefColumn.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "util/SavedErrorScope.h"
#include "util/lib/blankTrim.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/modOSWinUtil.h"
#include "util/lib/sqlDialect.h"

#include "ado/Catalog.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

using com::Variant;

namespace {

// "Order:T_ORD" gives "Order"; a name without a colon is returned whole.
QString objectNameOf(const QString &registryName)
{
    const qsizetype colon = registryName.indexOf(QLatin1Char(':'));
    return colon < 0 ? registryName : registryName.left(colon);
}

// The restrictions are matched by position with the columns ADO defines for the schema, so their
// order matters and an unused position still needs its empty Variant.
ado::RecordsetPtr openRowset(const clsConnection &connection, int schema, const std::vector<Variant> &restrictions)
{
    return connection.ADOConnectionSys()->OpenSchema(schema, Variant(com::SafeArray::fromList(restrictions)));
}

bool catalogServesLoading(const clsConnection &connection, bool native)
{
    // The DBMS without schemas has its structure read through the catalog,
    // as the structure check writes it.
    return !native && connection.UserSchema().isEmpty()
        && !kestrel::sqlDialect(connection.ProviderType()).tableSchemas;
}

// An empty Variant leaves the position unrestricted, whereas an empty string would be a value to
// match.
Variant restriction(const QString &text) { return text.isEmpty() ? Variant() : Variant(text); }

/// The loading state of one table.
struct Loader {
    clsTable &table;
    clsConnection &connection;
    std::shared_ptr<clsTables> tables;
    // Set when the table is read by its physical name alone, without the registry.
    bool native;
    // Set only when the catalog serves the load. The reference checks test it to choose between
    // catalog and schema rowsets, so it must stay null in the rowset case.
    ado::TablePtr catalogTable;
    // Filled by consider() while the indexes are read. For keyIndex() it matters only whether it
    // is null, meaning that no index was taken in.
    std::shared_ptr<clsDefIndex> candidate;

    std::shared_ptr<clsDatabase> database() const { return table.Database(); }

    // A signature column found in a database marked 1.5 or lower lifts the version to 1.6. The
    // next table then fails the test, so the version is raised once.
    void noteSignature(const QString &column) const
    {
        const auto db = database();
        if (db && db->Version() <= 1.5 && column.compare(clsDefColumns::SignatureColumnName(), Qt::CaseInsensitive) == 0)
            clsDatabaseLibrary::SetVersion(*db, 1.5 + 0.1);
    }

    std::shared_ptr<clsDefColumn> addColumn(const QString &name, int32_t adoType, const Variant &size) const
    {
        // A column already in the collection is returned as it stands, with type and size
        // untouched, so callers can still set flags on it.
        const auto columns = table.Columns();
        if (columns->Exist(name)) return columns->Item(name);
        // A null or missing size becomes 0; the columns rowset gives no character length for
        // numbers or dates, for example.
        return clsDefColumnsLibrary::AddInternal(*columns, name, modGlobal::GetDataTypeFromADOType(adoType),
                                                 size.isNullish() || size.isMissing() ? 0 : int32_t(size.toLong()),
                                                 {}, {}, krulUserMissingParam, krulUserMissingParam,
                                                 krulUserMissingParam, true, {}, {}, {});
    }

    /// The candidate for the key index: a primary key; else the first
    /// index, replaced by a later unique one when it is neither.
    void consider(const std::shared_ptr<clsDefIndex> &index, bool primary)
    {
        // With IX_A not unique, then UQ_B and UQ_C unique, the candidate goes from IX_A to UQ_B
        // and stays there, since a unique one is not replaced by another. A primary key takes over
        // whenever it comes, and it alone sets the key index name here; the other cases are left
        // to keyIndex().
        if (primary) {
            clsDefIndexLibrary::SetPrimary(*index, true);
            clsDefIndexesLibrary::SetOIDIndexName(*table.Indexes(), index->Name());
            candidate = index;
        } else if (!candidate || (index->Unique() && !candidate->Unique() && !candidate->Primary())) {
            candidate = index;
        }
    }

    void columnsFromCatalog() const
    {
        const auto columns = catalogTable->Columns();
        for (int i = 0; i < columns->Count(); ++i) {
            const ado::ColumnPtr column = columns->Item(Variant(int32_t(i)));
            const QString name = kestrel::trimRightBlanks(column->Name());
            // Called before the test for known columns, so a signature column that is already
            // defined still counts for the version.
            noteSignature(name);
            // Known columns are skipped whole: their autoincrement and required flags are not read
            // from the catalog.
            if (table.Columns()->Exist(name)) continue;
            const auto defined = addColumn(name, column->Type(), Variant(int32_t(column->DefinedSize())));
            // Both are provider properties and may be absent, hence the null tests. A counter with
            // a step other than 1 is not marked as autoincrement.
            const ado::PropertyPtr autoincrement = column->Properties()->find(QStringLiteral("Autoincrement"));
            const ado::PropertyPtr increment = column->Properties()->find(QStringLiteral("Increment"));
            if (autoincrement && autoincrement->Value().toBool() && increment && increment->Value().toLong() == 1)
                clsDefColumnLibrary::SetAutoincrement(*defined, true);
            // The flag is only ever cleared here; a column without these bits keeps what
            // addColumn() gave it.
            if (column->Attributes() & (ado::adColNullable | 32)) clsDefColumnLibrary::SetRequired(*defined, false);
        }
    }

    void columnsFromRowset() const
    {
        // The four positions are catalog, schema, table and column; the catalog and column are
        // left open, so one query brings the columns of this table.
        const ado::RecordsetPtr rs = openRowset(connection, ado::adSchemaColumns,
                                                {Variant(), restriction(connection.UserSchema()), Variant(table.Name()), Variant()});
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QString name = kestrel::trimRightBlanks(modGlobal::FieldText(rs, "COLUMN_NAME"));
            noteSignature(name);
            // Unlike the catalog reading, a known column is not skipped: addColumn() returns it
            // and the flags below are applied to it too.
            const auto defined = addColumn(name, int32_t(rs->Fields()->Item(QStringLiteral("DATA_TYPE"))->Value().toLong()),
                                           rs->Fields()->Item(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"))->Value());
            // The reading takes no counter information from this rowset, so the name decides: a
            // column called exactly "OID", in capitals, is marked as autoincrement.
            if (name == QLatin1String("OID")) clsDefColumnLibrary::SetAutoincrement(*defined, true);
            if (modOSWinUtil::TextToBoolean(modGlobal::FieldText(rs, "IS_NULLABLE"))) clsDefColumnLibrary::SetRequired(*defined, false);
        }
        modGlobal::CloseRecordset(rs);
    }

    void indexesFromCatalog()
    {
        const auto indexes = catalogTable->Indexes();
        for (int i = 0; i < indexes->Count(); ++i) {
            const ado::IndexPtr index = indexes->Item(Variant(int32_t(i)));
            const auto columns = index->Columns();
            // Add() needs a first column, so an index without columns is passed over.
            if (columns->Count() == 0) continue;
            // The first column goes in with Add() and the rest follow from position 1, which keeps
            // the key order. A primary key is entered as unique even if the catalog does not flag
            // it so.
            const auto defined = table.Indexes()->Add(kestrel::trimRightBlanks(columns->Item(Variant(int32_t(0)))->Name()),
                                                      index->Unique() || index->PrimaryKey(), kestrel::trimRightBlanks(index->Name()));
            for (int c = 1; c < columns->Count(); ++c) defined->AddCol(kestrel::trimRightBlanks(columns->Item(Variant(int32_t(c)))->Name()));
            consider(defined, index->PrimaryKey());
        }
    }

    /// A rowset the provider may not give: a failure asks the program whether
    /// to go on without what it holds (null then).
    ado::RecordsetPtr optionalRowset(int schema, const std::vector<Variant> &restrictions,
                                     const std::vector<Variant> &upperRestrictions, const QString &what) const
    {
        // The names are tried as given, then in capitals for a DBMS that stores them that way:
        // "Orders" without rows is asked again as "ORDERS". If the second query is empty too, the
        // caller gets an open rowset at its end, not null, and must close it.
        ado::RecordsetPtr rs;
        kestrel::SavedErrorScope scope;
        // A failure of either query lands in the scope instead of leaving the method, so its
        // description can go into the question to the program.
        const bool read = scope.run([&] {
            rs = openRowset(connection, schema, restrictions);
            if (rs->EOF_()) {
                modGlobal::CloseRecordset(rs);
                rs = openRowset(connection, schema, upperRestrictions);
            }
        });
        if (read) return rs;
        database()->RaiseConfirmation(oqmtGeneric, what + scope.error()->description(), true, false);
        return nullptr;
    }

    // The rowset has one row per index column, and a change of name starts a new index. Rows (PK,
    // A), (PK, B), (IX, C) give PK on A and B, then IX on C. The rows of one index must therefore
    // follow each other.
    void indexesFromRowset()
    {
        const QString schema = connection.UserSchema();
        const ado::RecordsetPtr rs = optionalRowset(
            ado::adSchemaIndexes, {Variant(), restriction(schema), Variant(), Variant(), Variant(table.Name())},
            {Variant(), restriction(schema.toUpper()), Variant(), Variant(), Variant(table.Name().toUpper())},
            QStringLiteral("Indexes Structure Loading: "));
        if (!rs) return;
        // Starts empty, and rows without an index name are skipped, so the first named row always
        // differs from it. That is why building is set before any column is added to it.
        QString current;
        bool skipping = false;
        std::shared_ptr<clsDefIndex> building;
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QString name = kestrel::trimRightBlanks(modGlobal::FieldText(rs, "INDEX_NAME"));
            if (name.isEmpty()) continue;
            const QString column = kestrel::trimRightBlanks(modGlobal::FieldText(rs, "COLUMN_NAME"));
            if (name.compare(current, Qt::CaseInsensitive) != 0) {
                current = name;
                // An index already in the collection is left alone: its further rows are skipped
                // through the flag, and it is not considered for the key.
                skipping = table.Indexes()->Exist(name);
                if (skipping) continue;
                building = table.Indexes()->Add(column, modOSWinUtil::TextToBoolean(modGlobal::FieldText(rs, "UNIQUE")), name);
                consider(building, modOSWinUtil::TextToBoolean(modGlobal::FieldText(rs, "PRIMARY_KEY")));
            } else if (!skipping) {
                building->AddCol(column);
            }
        }
        modGlobal::CloseRecordset(rs);
    }

    // Runs after the indexes are read, since it depends on the candidate and on the names in the
    // collection.
    void keyIndex() const
    {
        const auto indexes = table.Indexes();
        // A native table without any index taken in has nothing to identify its rows by, so the
        // column at Item(1) is named as its key. The columns must be loaded by then.
        if (!candidate && native) table.Columns()->setCustomOIDColumnName(clsDefColumnsLibrary::GetCollection(*table.Columns()).Item(1)->Name());
        if (!indexes->Exist(indexes->GetOIDIndexName())) {
            // Reached when no primary key set a valid name. The first unique index stands in; a
            // table with only a non-unique IX_A gets the bracketed text instead, which marks the
            // key index as undefined.
            clsDefIndexesLibrary::SetOIDIndexName(*indexes, indexes->UniqueIndexCount() < 1
                                                                 ? QStringLiteral("[OID Index Undefined]")
                                                                 : indexes->GetFirstUniqueIndex()->Name());
        }
    }

    // Tells whether the database really holds what a registry row describes: a cross-reference
    // table for a multiple reference, a column in this table for a single one.
    bool referencePhysicallyExists(const QString &referenceName, bool multiple) const
    {
        if (multiple) {
            // The cross-reference table may carry the compressed or the full form of its name, so
            // both are tried before the reference is given up.
            for (const bool compress : {true, false}) {
                const QString cross = modGlobal::GetCrossRefTableName(table.Name(), referenceName, compress);
                bool synonym = false;
                if (catalogTable ? modGlobal::GetCatalogTable(modGlobal::CatalogSource(connection), cross) != nullptr
                                 : modGlobal::ExistSchemaTable(connection, cross, synonym))
                    return true;
            }
            return false;
        }
        const QString column = modGlobal::GetRefOIDColumnName(referenceName);
        return catalogTable ? modGlobal::ExistCatalogColumn(catalogTable, column)
                            : modGlobal::ExistSchemaColumn(connection, table.Name(), column);
    }

    // Needs the table's registry OID, which selects the rows where this table is the container.
    // The recordset stays open while referenced tables are loaded from inside the loop.
    void referencesFromRegistry(bool skipReferenceCheck) const
    {
        const QString registry = clsDatabase::GetSysTableName_References();
        const ado::RecordsetPtr rs = connection.GetRecordsetSys(
            QStringLiteral("SELECT * FROM ") + connection.GetCompleteName(registry) + QStringLiteral(" WHERE ")
                + modGlobal::GetRefOIDColumnName(QStringLiteral("ContainerTable")) + QLatin1Char('=')
                + table.RegistryOID().toString(),
            nullptr, registry, nullptr, vybFalse);
        ado::FieldPtr minRequiredField;
        // Looked up once for the whole recordset, because a registry table may lack this column
        // and reading it by name would then fail.
        const bool haveMinRequired = modGlobal::ExistRecordsetField(rs, QStringLiteral("MinRequired"), minRequiredField);
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QString name = kestrel::trimRightBlanks(modGlobal::FieldText(rs, "ReferenceName"));
            // These rows are not turned into references; the parent is taken from the inheritance
            // registry in DB_LoadStructure.
            if (name.startsWith(QLatin1String("vyParent_"))) continue;
            const bool multiple = rs->Fields()->Item(QStringLiteral("MultipleReferences"))->Value().toBool();
            if (!skipReferenceCheck && !referencePhysicallyExists(name, multiple)) continue;
            const QString referenced = objectNameOf(clsTablesLibrary::DB_GetTableNameFromOID(
                *tables, connection,
                rs->Fields()->Item(modGlobal::GetRefOIDColumnName(QStringLiteral("ReferencedTable")))->Value()));
            // The referenced table is loaded before the reference is added. A table that refers to
            // itself is excluded by the name test, so it does not start its own load again.
            if (!tables->Exist(referenced) && referenced.compare(table.ObjectName(), Qt::CaseInsensitive) != 0)
                clsTablesLibrary::LoadTableFromDB(*tables, connection, referenced, false);
            // Stays -1 when the column is absent or null, to keep "not stated" apart from a stored
            // 0, which AddReferenceJoin answers with a left join.
            int16_t minRequired = -1;
            if (haveMinRequired && !rs->Fields()->Item(QStringLiteral("MinRequired"))->Value().isNullish())
                minRequired = int16_t(rs->Fields()->Item(QStringLiteral("MinRequired"))->Value().toLong());
            table.References()->Add(name, referenced, multiple,
                                    rs->Fields()->Item(QStringLiteral("ReferencedOwner"))->Value().toBool(),
                                    kestrel::trimRightBlanks(modGlobal::FieldText(rs, "CodeColumnName")), kestrel::trimRightBlanks(modGlobal::FieldText(rs, "DescriptionColumnName")),
                                    krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault,
                                    minRequired, {});
        }
        modGlobal::CloseRecordset(rs);
    }

    void referencesFromForeignKeys() const
    {
        const QString schema = connection.UserSchema();
        // The last two filled positions name the schema and table that hold the foreign key, so
        // the rows are the references leading out of this table, not those coming in.
        const ado::RecordsetPtr rs = optionalRowset(
            ado::adSchemaForeignKeys,
            {Variant(), restriction(schema), Variant(), Variant(), restriction(schema), Variant(table.Name())},
            {Variant(), restriction(schema.toUpper()), Variant(), Variant(), restriction(schema.toUpper()),
             Variant(table.Name().toUpper())},
            QStringLiteral("Relations Structure Loading: "));
        if (!rs) return;
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QString primaryTable = modGlobal::FieldText(rs, "PK_TABLE_NAME");
            // Loaded as native too, since only physical names are known here. The table being
            // loaded is already in the collection, so a key onto itself finds it.
            if (!tables->Exist(primaryTable)) clsTablesLibrary::LoadTableFromDB(*tables, connection, primaryTable, true);
            const QString key = modGlobal::FieldText(rs, "FK_NAME");
            QString name = key;
            const qsizetype at = key.indexOf(table.Name(), 0, Qt::CaseInsensitive);
            // The reference is named after what follows the table name in the key. For table
            // "Orders", "FK_Orders_Customer" leaves "_Customer" and becomes "Customer". With fewer
            // than two characters left, as in "FK_Orders1", the whole key name is kept.
            if (at >= 0 && key.size() - (at + table.Name().size()) >= 2) {
                name = key.mid(at + table.Name().size());
                if (name.startsWith(QLatin1Char('_'))) name.remove(0, 1);
            }
            const QString primaryColumn = modGlobal::FieldText(rs, "PK_COLUMN_NAME");
            // Entered as single and with a minimum of 0, so without query switches
            // AddReferenceJoin uses a left join for it.
            const auto reference = table.References()->Add(name, primaryTable, false, false, primaryColumn, {},
                                                           krulUserMissingParam, krulUserMissingParam,
                                                           krulUserMissingParam, {}, vybDefault, 0, {});
            // The real column names are set explicitly, because a name cut from the key says
            // nothing certain about the column that holds the reference.
            reference->SetCustomDefinition(modGlobal::FieldText(rs, "FK_COLUMN_NAME"), primaryColumn, {}, vybDefault);
        }
        modGlobal::CloseRecordset(rs);
    }
};

/// The registry row of a name: exact, else the row of that object name
/// followed by ":" and a physical name.
ado::RecordsetPtr registryRowOf(clsConnection &connection, const QString &name, bool &likeMatch)
{
    // Two queries, the exact name first, so that a row called "Order" wins over "Order:T_ORD". The
    // recordset returned is open on the row and the caller closes it; null means neither query
    // found one.
    const QString registry = clsDatabase::GetSysTableName_Tables();
    const QString select = QStringLiteral("SELECT * FROM ") + connection.GetCompleteName(registry);
    const Kestrel_DatabaseType kind = connection.ProviderType();
    likeMatch = false;
    ado::RecordsetPtr rs = connection.GetRecordsetSys(
        select + QStringLiteral(" WHERE Name=") + modGlobal::FormatQueryParameter(Variant(name), krxdText, kind, false),
        nullptr, registry, nullptr, vybFalse);
    if (!rs->EOF_()) return rs;
    modGlobal::CloseRecordset(rs);
    // Wildcard characters of the name (the "_" of most names) match only themselves.
    rs = connection.GetRecordsetSys(
        select + QStringLiteral(" WHERE Name LIKE ")
            + modGlobal::FormatValueForQuery(Variant(name + QLatin1Char(':')), krxdText, kind, false, true)
            + modGlobal::GetLikeEscapeClause(kind),
        nullptr, registry, nullptr, vybFalse);
    if (!rs->EOF_()) {
        // Tells the caller that the stored name is longer than the one asked for and has to be
        // read from the row.
        likeMatch = true;
        return rs;
    }
    modGlobal::CloseRecordset(rs);
    return nullptr;
}

} // namespace

// Identity comes first, then entry into the collection, the parent, columns, indexes, key index
// and references. Each step uses the ones before it, and loading a parent or a referenced table
// enters this method again for that table.
void clsTableLibrary::DB_LoadStructure(clsTable &table, clsConnection &connection,
                                       const std::shared_ptr<clsTables> &tables, const QString &name,
                                       bool skipReferenceCheck, bool nativeStructure, const Variant &before,
                                       const Variant &after)
{
    SetTables(table, tables);
    if (const auto notify = clsDatabaseLibrary::ProgramOf(table.Database()))
        notify->OnEvent(krxeLoadTableSchema, table.shared_from_this(), name);

    if (nativeStructure) {
        // Without the registry the physical name serves as object name too, and no description,
        // version or parent is read.
        table.SetName(name);
        SetObjectName(table, name);
    } else {
        bool likeMatch = false;
        ado::RecordsetPtr rs = registryRowOf(connection, name, likeMatch);
        if (!rs) {
            // The lines below use the recordset without a test, so this call must leave the method
            // by an exception.
            modGlobal::RaiseLibraryError(&table, krxrMissingTableMainProperties,
                                         QStringLiteral("Caricamento tabella [") + name + QStringLiteral("] non riuscito"));
        }
        const QString registryName = likeMatch ? kestrel::trimRightBlanks(modGlobal::FieldText(rs, "Name")) : name;
        const qsizetype colon = registryName.indexOf(QLatin1Char(':'));
        // "Order:T_ORD" gives the object name "Order" and the physical name "T_ORD"; a name
        // without a colon serves as both.
        SetObjectName(table, colon < 0 ? registryName : registryName.left(colon));
        table.SetName(colon < 0 ? registryName : registryName.mid(colon + 1));
        SetDescription(table, kestrel::trimRightBlanks(modGlobal::FieldText(rs, "Description")));
        SetVersion(table, rs->Fields()->Item(QStringLiteral("Version"))->Value().toDouble());
        // Must be set before the inheritance query below and referencesFromRegistry(), which both
        // select by it.
        clsTableInternal::SetRegistryOID(table, rs->Fields()->Item(QStringLiteral("OID"))->Value());
        modGlobal::CloseRecordset(rs);

        const QString inheritances = clsDatabase::GetSysTableName_Inheritances();
        const QString key = table.RegistryOID().toString();
        // The second condition leaves out a row that links the table to itself, which would make
        // it its own parent.
        rs = connection.GetRecordsetSys(QStringLiteral("SELECT * FROM ") + connection.GetCompleteName(inheritances)
                                            + QStringLiteral(" WHERE ")
                                            + modGlobal::GetRefOIDColumnName(QStringLiteral("ChildTable"))
                                            + QLatin1Char('=') + key + QStringLiteral(" AND ")
                                            + modGlobal::GetRefOIDColumnName(QStringLiteral("ParentTable"))
                                            + QStringLiteral("<>") + key,
                                        nullptr, inheritances, nullptr, vybFalse);
        // Only the first row is used, so one parent is taken; without a row the table stays at the
        // top of its chain.
        if (!rs->EOF_()) {
            const QString parent = clsTablesLibrary::DB_GetTableNameFromOID(
                *tables, connection,
                rs->Fields()->Item(modGlobal::GetRefOIDColumnName(QStringLiteral("ParentTable")))->Value());
            table.SetParentObjectName(objectNameOf(parent));
            clsTableInternal::SetInheritanceDescription(
                table, kestrel::trimRightBlanks(modGlobal::FieldText(rs, "ChildDescription")));
        }
        modGlobal::CloseRecordset(rs);
    }

    // Done before the physical columns are read, so that the readers meet these as known columns
    // and do not define them a second time.
    AddSystemColumns(table);
    // In the collection before anything else loads, so that a table reached
    // again through a reference or a parent ends the walk here.
    clsTablesLibrary::AddTable(*tables, table.shared_from_this(), before, after, false);
    if (!table.ParentObjectName().isEmpty() && !tables->Exist(table.ParentObjectName()))
        clsTablesLibrary::LoadTableFromDB(*tables, connection, table.ParentObjectName(), nativeStructure);
    if (!connection.UserSchema().isEmpty()) clsTableInternal::SetUserSchema(table, connection.UserSchema());

    // The values are matched to the fields by position, so a change in the order of Loader's
    // fields must be repeated here.
    Loader loader{table, connection, tables, nativeStructure, nullptr, nullptr};
    if (catalogServesLoading(connection, nativeStructure)) {
        // A table the catalog lacks fails the load with the catalog's own error.
        loader.catalogTable =
            modGlobal::CatalogSource(connection).catalog()->Tables()->Item(Variant(table.Name()));
        loader.columnsFromCatalog();
        loader.indexesFromCatalog();
    } else {
        loader.columnsFromRowset();
        loader.indexesFromRowset();
    }
    // Common to both ways of reading, and only now possible, as the columns and indexes are
    // complete.
    loader.keyIndex();

    clsDefReferencesLibrary::SetTable(*table.References(), table.shared_from_this());
    if (nativeStructure)
        loader.referencesFromForeignKeys();
    else
        loader.referencesFromRegistry(skipReferenceCheck);
    table.Relations();
    // Judged by the physical name, which may differ from the object name.
    SetSystemTable(table, modGlobal::IsSystemTableName(table.Name()));
    // Can be decided only after the columns are read: a table that lacks the signature column has
    // it switched off.
    if (!table.Columns()->Exist(clsDefColumns::SignatureColumnName())) table.Columns()->setDisableSignatureColumn(true);
    // Comes last, since it works on the references and indexes that the steps above have filled.
    CompleteReferencesAndIndexes(table);
}
