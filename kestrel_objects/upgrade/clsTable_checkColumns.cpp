// The column phases of a table's structure check: the missing columns are
// collected (and too narrow text columns widened), the table is created or
// the columns added, the key column is made, the columns the declaration no
// longer manages are offered for removal, and the rows already there get the
// defaults of the columns added to them.

#include "table/clsTable.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReferences.h"
#include "definitions/itfDefTable.h"
#include "upgrade/tableCheck_p.h"
#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_connection.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"
#include "util/SavedErrorScope.h"
#include "util/lib/sqlDialect.h"

#include "ado/Catalog.h"
#include "com/ComError.h"

#include <QHash>

namespace kestrel::tablecheck {

namespace {

// Wraps a name in the delimiters the DBMS uses, or returns it bare when GetNameDelimiters reports
// none. Only the SQL column definitions need this; the catalog road sets names as they are.
QString columnNameForSql(const QString &name, Kestrel_DatabaseType kind)
{
    QString opening, closing;
    if (modGlobal::GetNameDelimiters(kind, opening, closing)) return modGlobal::DelimitName(name, opening, closing);
    return name;
}

// Copies the pointers into a vector so that each pass can walk the declaration with a range loop.
// The declared collection counts from 1, unlike the catalog's collections, which are walked from 0
// in removeUnmanagedColumns.
std::vector<std::shared_ptr<clsDefColumn>> declaredColumns(const clsTable &table)
{
    std::vector<std::shared_ptr<clsDefColumn>> columns;
    const auto all = table.Columns();
    columns.reserve(size_t(all->Count()));
    for (int i = 1; i <= all->Count(); ++i) columns.push_back(all->Item(i));
    return columns;
}

// The two roads of the check ask different sources: direct SQL queries the schema over the
// connection, the catalog road looks in c.physical, which therefore has to be set by then.
bool columnExists(const Context &c, const QString &name)
{
    if (c.directSql) return modGlobal::ExistSchemaColumn(c.connection, c.table.Name(), name, c.tableSchema);
    return modGlobal::ExistCatalogColumn(c.physical, name);
}

// Gives null when there is no physical table, and callers also test the result for null before
// reading a property from it.
ado::ColumnPtr findPhysicalColumn(const ado::TablePtr &physical, const QString &name)
{
    return physical ? physical->Columns()->find(name) : nullptr;
}

/// A Boolean column where the DBMS holds no Null in one is required: said
/// only while debugging or tracing, done always (in memory, for this run).
void requireBoolean(const Context &c, clsDefColumn &column)
{
    const QString message = c.italian()
        ? QLatin1Char('[') + column.CompleteObjectName()
            + QStringLiteral("] - Tipo di dato [Boolean] non supportato con valore opzionale (NULL) in MS Jet "
                             "(Access), continuare impostandolo obbligatorio ?")
        : QLatin1Char('[') + column.CompleteObjectName()
            + QStringLiteral("] - Unsupported data type [Boolean] with not required value (NULL) in MS Jet "
                             "(Access), continue with required changes ?");
    const bool tracing = modLibTools::IsTraceEnabled();
    if (modOSWinUtil::IsDebugMode() || tracing) {
        c.ask(0, message, false);
        if (tracing) modLibTools::TraceClass(&c.table, message);
    }
    // From here on Required() answers true, so firstColumnPass, which reads it after this call,
    // adds the column as NOT NULL or without the nullable attribute, and does not report an
    // existing one as wrongly mandatory.
    clsDefColumnLibrary::SetRequired(column, true);
}

/// The seed of an existing counter of the catalog is put past the rows'
/// highest key; a key column that is no counter is a question.
void repairSeed(const Context &c, const clsDefColumn &column)
{
    const ado::ColumnPtr physical = findPhysicalColumn(c.physical, column.Name());
    if (!physical) return;
    const auto properties = physical->Properties();
    // Three cases follow: a counter stepping by 1 has its seed compared with the rows, a counter
    // with another step is left as it is, and a column that is no counter leads to the question at
    // the end.
    const bool counter = properties->Item(QStringLiteral("Autoincrement"))->Value().toBool();
    if (counter && properties->Item(QStringLiteral("Increment"))->Value().toLong() == 1) {
        int32_t highest = 0;
        const ado::RecordsetPtr rs = c.connection.GetRecordset(QStringLiteral("SELECT MAX(") + physical->Name()
                                                               + QStringLiteral(") FROM ") + c.qualifiedName());
        // MAX over an empty table still returns one row, holding Null. The highest key then stays
        // 0, and a seed of 0 or less becomes 1.
        if (!rs->EOF_() && !rs->Fields()->Item(0)->Value().isNullish()) highest = rs->Fields()->Item(0)->Value().toLong();
        rs->Close();
        // With a highest key of 41, a seed of 40 or 41 becomes 42, while a seed of 42 or more is
        // kept. Without this the next insert could be numbered with a key that a row already has.
        if (properties->Item(QStringLiteral("Seed"))->Value().toLong() <= highest)
            properties->Item(QStringLiteral("Seed"))->setValue(com::Variant(highest + 1));
        return;
    }
    if (counter) return;
    const QString name = c.table.ObjectName() + QLatin1Char('.') + physical->Name();
    c.ask(krxrTableCreationFailed,
          c.italian() ? QStringLiteral("Campo autoincrementante [") + name
                            + QStringLiteral("] non configurato correttamente\r\rContattare il supporto per "
                                             "ripristinare la struttura del database...\r\rContinuare ?")
                      : QStringLiteral("Autoincrement field [") + name
                            + QStringLiteral("] invalid configuration\r\rContact the support for restore the "
                                             "database structure...\r\rContinue ?"),
          false);
}

} // namespace

// Compares each declared column with the table and fills the shared context: columnDefinitions for
// createOrAddColumns to execute, and addedColumns for the later default and relation phases. It
// has to run before createOrAddColumns, since on the direct SQL road nothing reaches the database
// until then. Key columns are left to autoincrementPass, except in a new catalog table.
void firstColumnPass(Context &c)
{
    const auto columns = c.table.Columns();
    // Switching the column check off protects only a table that exists; a new one still needs its
    // columns.
    if (columns->DisableDBColumnsIntegrity() && !c.isNew) return;
    if (!c.directSql && c.isNew) {
        // The key column goes in with a new table, first: the catalog makes
        // it the table's own numbering key.
        for (const auto &column : declaredColumns(c.table)) {
            if (!isAutoincrement(c, *column)) continue;
            auto key = ado::Column::create();
            // The parent catalog is set before the Autoincrement property is touched: in ADOX a
            // column has its provider's properties only once it belongs to a catalog.
            key->setParentCatalog(c.catalog);
            key->setName(column->Name());
            key->setType(ado::adInteger);
            key->Properties()->Item(QStringLiteral("Autoincrement"))->setValue(true);
            c.physical->Columns()->Append(com::Variant(key));
        }
    }
    for (const auto &column : declaredColumns(c.table)) {
        if (isAutoincrement(c, *column)) continue;
        // For a new table the lookup is skipped, as there is nothing in the database yet to find
        // the column in.
        const bool missing = c.isNew || !columnExists(c, column->Name());
        // Type and size are working copies. The long column rule below may change them for this
        // run without altering the declaration.
        Kestrel_DataType type = column->DataTypeDB();
        int16_t size = column->DataSizeDB();
        int adoType = modGlobal::GetADODataTypeForDB(c.kind, type, size);
        const kestrel::SqlDialect &dialect = kestrel::sqlDialect(c.kind);
        // Long columns are counted in declaration order, whether they are missing or already
        // there. With three of them the first stays long and the second and third become texts of
        // largeTextSizedLimit. A long column whose declared size is above 0 and within the limit
        // is not counted.
        if (dialect.oneLongColumnPerTable && (type == krxdLargeText || type == krxdBlob)
            && adoType == ado::adLongVarWChar && (size == 0 || size > dialect.largeTextSizedLimit)) {
            // The first long column stays long; the others become the largest sized texts.
            if (++c.longColumns > 1) {
                // Type, size and ADO type change together because the two roads read different
                // ones: the SQL text is built from type and size, the catalog column from adoType
                // and size.
                type = krxdText;
                size = int16_t(dialect.largeTextSizedLimit);
                adoType = modGlobal::GetADODataTypeForDB(c.kind, krxdText, 0);
            }
        }
        if (dialect.booleansRequired && adoType == ado::adBoolean && !column->Required()) requireBoolean(c, *column);
        // A custom column is neither created nor compared here, and removeUnmanagedColumns treats
        // one found in the table as not managed.
        if (column->CustomField()) continue;
        if (missing) {
            if (c.directSql) {
                // Each entry is a complete definition: name, type and nullability.
                // createOrAddColumns joins them inside one CREATE TABLE or gives each its own
                // ALTER TABLE, so an entry must not depend on its neighbours.
                c.columnDefinitions.append(
                    columnNameForSql(column->Name(), c.kind) + QLatin1Char(' ')
                    + modGlobal::GetADODataTypeNameForSQL(type, size, c.kind,
                                                          column->Required() ? modGlobal::kNotNull : modGlobal::kNullable,
                                                          !c.isNew));
            } else {
                auto physical = ado::Column::create();
                physical->setParentCatalog(c.catalog);
                physical->setName(column->Name());
                physical->setType(adoType);
                // A size of 0 is not passed on, so the catalog column keeps the size it was
                // created with.
                if (size != 0) physical->setDefinedSize(size);
                // The nullable bit is added to the attributes already set, so the others survive.
                // A required column simply does not get it.
                if (!column->Required()) physical->setAttributes(physical->Attributes() | ado::adColNullable);
                // On an existing table this append is what adds the column. On a new one it only
                // completes the definition, which createOrAddColumns then appends to the catalog
                // as a whole.
                c.physical->Columns()->Append(com::Variant(physical));
            }
            c.addedColumns.append(column->Name());
            continue;
        }
        // An existing column is only ever widened, and only through the
        // catalog; what cannot change is recorded once per connection.
        // Direct statements only add what is missing.
        if (c.directSql) continue;
        const ado::ColumnPtr physical = findPhysicalColumn(c.physical, column->Name());
        QString change;
        // Only text columns with a size known on both sides qualify. A column of 50 declared as 80
        // is widened; one of 80 declared as 50 is left alone, so no stored text is cut.
        if (column->StringFieldTypeDB(false) && physical && physical->DefinedSize() != 0 && size != 0
            && physical->DefinedSize() < size) {
            // The catalog changes the column in place (on SQLite by
            // rebuilding the table, its rows kept).
            if (!kestrel::SavedErrorScope().run([&] { physical->setDefinedSize(size); }))
                change = QStringLiteral("della dimensione (da ") + QString::number(physical->DefinedSize())
                    + QStringLiteral(" a ") + QString::number(size) + QLatin1Char(')');
        }
        // The declaration allows Null but the physical column does not. This is only recorded, not
        // altered. The opposite case, declared required but physically nullable, is not reported.
        if (!column->Required() && physical && (physical->Attributes() & ado::adColNullable) == 0)
            change = QStringLiteral("dell'obbligo dati");
        // The connection's string store serves as the memory of what was reported, one entry for
        // each column. The entry is written whether or not debug mode shows the question.
        const QString key = QStringLiteral("Invalid_") + column->CompleteName(false);
        if (!change.isEmpty() && c.connection.Strs(key).toString().isEmpty()) {
            if (modOSWinUtil::IsDebugMode())
                c.ask(krxrInvalidProperty,
                      QStringLiteral("La variazione ") + change + QStringLiteral(" del campo [")
                          + column->CompleteObjectName()
                          + QStringLiteral("] non è supportata, ricreare la struttura o cambiare il nome del campo"),
                      false);
            c.connection.setStrs(key, com::Variant(change));
        }
    }
}

// Carries out what firstColumnPass prepared. Errors are not caught here, so a failing statement
// ends the phase, unlike the index statements, whose failures become questions.
void createOrAddColumns(Context &c)
{
    if (c.directSql) {
        if (c.isNew) {
            c.connection.ExecuteQueryDirectEx(QStringLiteral("CREATE TABLE ") + c.qualifiedName()
                                                  + (c.columnDefinitions.isEmpty()
                                                         ? QString()
                                                         : QStringLiteral(" (")
                                                             + c.columnDefinitions.join(QLatin1Char(','))
                                                             + QLatin1Char(')')),
                                              c.table);
            // Indexes can only be made once the table exists. Their statements were collected in
            // c.indexStatements by newTableIndexes, which must therefore have run before this.
            runIndexStatements(c);
        } else {
            // Each column gets a statement of its own, so when one fails the statements before it
            // have already been executed.
            for (const QString &definition : c.columnDefinitions)
                c.connection.ExecuteQueryDirectEx(QStringLiteral("ALTER TABLE ") + c.qualifiedName()
                                                      + QStringLiteral(" ADD ") + definition,
                                                  c.table);
        }
        return;
    }
    // An existing catalog table needs nothing more, because its columns were added as
    // firstColumnPass appended them.
    if (c.isNew) c.catalog->Tables()->Append(com::Variant(c.physical));
}

// Makes the key column where it is still lacking. On the direct SQL road that includes a new
// table, since firstColumnPass leaves the key out of the CREATE TABLE text, so the table has to
// exist before this runs.
void autoincrementPass(Context &c)
{
    if (c.table.Columns()->DisableDBColumnsIntegrity() && !c.isNew) return;
    for (const auto &column : declaredColumns(c.table)) {
        if (!isAutoincrement(c, *column)) continue;
        // A new table of the catalog holds its key already.
        if (!c.directSql && c.isNew) continue;
        const bool missing = c.isNew || !columnExists(c, column->Name());
        // A key that is already there has its seed checked only in a complete check on the catalog
        // road, and only for a DBMS whose dialect asks for it, as the check reads the highest key
        // from the rows.
        if (missing) modGlobal::CreateDBAutoincField(c.connection, c.table, column->Name());
        else if (kestrel::sqlDialect(c.kind).repairsAutoincSeeds && c.completeCheck && !c.directSql)
            repairSeed(c, *column);
    }
}

// Works only on the catalog road and in a complete check. For each physical column that is
// undeclared or declared as custom it asks first, then removes the foreign keys and indexes that
// use it, and finally the column itself with its data.
void removeUnmanagedColumns(Context &c)
{
    if (c.directSql || !c.complete || c.table.Columns()->DisableDBColumnsIntegrity()) return;
    // The table is looked up again through the connection instead of being taken from c.physical;
    // if it is not found there is nothing to remove.
    const ado::CatalogPtr catalog = modGlobal::CatalogSource(c.connection).catalog();
    const ado::TablePtr physical = modGlobal::GetCatalogTable(catalog, c.table.Name());
    if (!physical) return;
    const auto columns = c.table.Columns();
    // The index advances only when a column stays. After a deletion the next column has moved into
    // position i, and stepping on would skip it.
    for (int i = 0; i < physical->Columns()->Count();) {
        const QString name = physical->Columns()->Item(com::Variant(i))->Name();
        std::shared_ptr<clsDefColumn> declared;
        if (columns->ExistEx(name, false, declared) && !declared->CustomField()) {
            ++i;
            continue;
        }
        const bool drop = c.ask(krxrInvalidOperation,
                                c.italian() ? QStringLiteral("LA COLONNA [") + c.table.Name() + QLatin1Char('.') + name
                                                  + QStringLiteral("] NON RISULTA GESTITA, ELIMINARLA DEFINITIVAMENTE "
                                                                   "COMPRESO I RELATIVI DATI ?")
                                            : QStringLiteral("COLUMN [") + c.table.Name() + QLatin1Char('.') + name
                                                  + QStringLiteral("] DOES NOT APPEAR TO MANAGED, DELETE FINALLY WITH "
                                                                   "ITS DATA ?"),
                                true);
        if (!drop) {
            ++i;
            continue;
        }
        // Collects the names of the deleted foreign keys, each followed by a comma, so that the
        // index loop can recognise an index bearing the same name and pass over it.
        QString droppedKeys;
        // Keys and indexes go before the column, because a DBMS commonly refuses to drop a column
        // that one of them still uses. Only foreign keys whose first column is this one are
        // removed.
        for (int k = 0; k < physical->Keys()->Count();) {
            const ado::KeyPtr key = physical->Keys()->Item(com::Variant(k));
            if (key->Type() == ado::adKeyForeign && key->Columns()->Count() > 0
                && key->Columns()->Item(com::Variant(0))->Name() == name) {
                droppedKeys += key->Name() + QLatin1Char(',');
                physical->Keys()->Delete(com::Variant(k));
                continue;
            }
            ++k;
        }
        for (int x = 0; x < physical->Indexes()->Count();) {
            const ado::IndexPtr index = physical->Indexes()->Item(com::Variant(x));
            bool uses = false;
            // An index is removed when the column appears at any position in it, so a composite
            // index goes too, even though its other columns remain.
            for (int j = 0; j < index->Columns()->Count(); ++j)
                uses |= index->Columns()->Item(com::Variant(j))->Name().compare(name, Qt::CaseInsensitive) == 0;
            if (uses && !droppedKeys.contains(index->Name() + QLatin1Char(','), Qt::CaseInsensitive)) {
                physical->Indexes()->Delete(com::Variant(x));
                continue;
            }
            ++x;
        }
        physical->Columns()->Delete(com::Variant(i));
    }
}

// Gives the rows that existed before the check the defaults a new row would get. It narrows
// addedColumns to those still empty, has the table class fill a row that is then cancelled, and
// writes the values found with UPDATE statements. The columns must already be in the table.
void initialiseAddedColumns(Context &c)
{
    if (c.addedColumns.isEmpty() || !c.complete || !c.setDefaultData) return;
    const auto ds = c.table.GetDataSource(c.connection.shared_from_this(), oqoSimple, false, {}, {}, {}, 1, {},
                                          vybDefault, vybDefault, {}, true, false, {}, {}, false, false, true);
    // Without rows there is nothing to fill; new rows get their defaults from the table class when
    // they are added.
    if (ds->DataEmpty()) return;
    const auto columns = c.table.Columns();

    // Only the columns the rows leave empty get a default.
    for (int i = 0; i < c.addedColumns.size();) {
        const auto column = columns->Item(c.addedColumns[i]);
        // A Boolean is kept without looking at its value, since False may be a real choice or
        // merely what the new column was filled with.
        bool keep = column->dataType() == krxdBoolean;
        if (!keep) {
            const com::Variant value = ds->ColValue(column->Name());
            // Zero counts as empty for a number, because a required column added to existing rows
            // may have been filled with it.
            keep = modOSWinUtil::IsNullOrEmpty(value)
                || (modOSWinUtil::IsNumericValue(value) && value.toDouble() == 0);
        }
        // Removal changes the shared list, which relations() also reads to decide which keys to
        // put off; a name taken out here is no longer put off by a later call.
        if (keep) ++i;
        else c.addedColumns.removeAt(i);
    }
    if (c.addedColumns.isEmpty()) return;

    // The values the table class gives a new row, read from a row that is
    // never written.
    QHash<QString, com::Variant> defaults;
    QStringList missingColumns, missingReferences;
    ds->setIgnoreMultiUserAccess(true);
    // The prepared row concerns nobody else; the table class still fills it.
    datasource::EventSwitchesScope quiet(*ds->Events());
    quiet.events(true);
    kestrel::SavedErrorScope newRow;
    // A failure while the row is being prepared becomes a question instead of ending the check. If
    // the answer lets it go on, the values are read only if the row is still being added.
    if (!newRow.run([&] { ds->NewRow(); })) {
        const QString error = newRow.error()->description();
        c.ask(krxrInvalidOperation,
              c.italian() ? QStringLiteral("Inizializzazione dei nuovi Campi/Reference fallita per [") + c.table.Name()
                                + QStringLiteral("]: ") + error
                          : QStringLiteral("Initialization of new Fields/References failed for [") + c.table.Name()
                                + QStringLiteral("]: ") + error,
              false);
    }
    // When no row is being added, defaults stays empty and the update loop below skips every
    // column.
    if (ds->RowAdding()) {
        for (const QString &name : std::as_const(c.addedColumns)) {
            const com::Variant value = ds->ColValue(name);
            const auto column = columns->Item(name);
            const QString reference = c.table.SearchRefNameFromOIDField(name);
            // Only a required link to another table is an error when it has no default. A required
            // plain column without one passes, and its rows are left as they are.
            if (modOSWinUtil::IsNullOrEmpty(value) && column->Required() && !reference.isEmpty()) {
                missingColumns.append(name);
                missingReferences.append(reference);
            }
            defaults.insert(name, value);
        }
        // The values have been copied into defaults, so the row can be dropped; nothing of it
        // reaches the table.
        ds->CancelRow();
    }
    // The event switches are put back before the part that may raise an error and before the
    // updates.
    quiet.restore();
    if (!missingColumns.isEmpty()) {
        if (!c.directSql) {
            // The required references added without a default go again.
            const ado::TablePtr physical = modGlobal::GetCatalogTable(modGlobal::CatalogSource(c.connection), c.table.Name());
            kestrel::SavedErrorScope ignored;
            // Each deletion runs by itself in the scope, so one that fails does not stop the
            // others or hide the error raised below.
            for (const QString &name : std::as_const(missingColumns))
                ignored.run([&] { physical->Columns()->Delete(com::Variant(name)); });
        }
        // This error leaves the function before any UPDATE, so none of the added columns receives
        // a default, not even those that have one.
        modGlobal::RaiseLibraryError(&c.table, krxrInvalidOperation,
                                     QStringLiteral("L'aggiunta dei Campi/Reference [") + missingReferences.join(QLatin1Char(','))
                                         + QStringLiteral("] nella tabella [") + c.table.ObjectName() + QStringLiteral("]")
                                         + QStringLiteral(" di tipo obbligatorio (Required) non è valida perchè non "
                                                          "sono stati impostati i relativi")
                                         + QStringLiteral(" valori predefiniti nella definizione dei dati (OnNewRow)"));
    }
    const QString table = c.qualifiedName();
    for (const QString &name : std::as_const(c.addedColumns)) {
        const com::Variant value = defaults.value(name);
        // Covers both a default the table class left empty and a name that was never stored, for
        // which the hash returns an empty value.
        if (modOSWinUtil::IsNullOrEmpty(value)) continue;
        const auto column = columns->Item(name);
        const QString target = column->DefinitionForQuery(false, {}, false, c.kind);
        const QString test = column->DefinitionForQuery(true, {}, false, c.kind);
        const QString literal = column->FormatValueForQueryEx(value, c.kind);
        // A numeric default of 5 replaces both 0 and Null: first WHERE column=0, then WHERE column
        // IS NULL. With a default of 0 the first statement would change nothing and is left out.
        if (column->NumericFieldType(false) && value.toDouble() != 0)
            c.connection.ExecuteQueryDirectSys(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + target
                                               + QLatin1Char('=') + literal + QStringLiteral(" WHERE ") + test
                                               + QStringLiteral("=0"));
        c.connection.ExecuteQueryDirectSys(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + target
                                           + QLatin1Char('=') + literal + QStringLiteral(" WHERE ") + test
                                           + QStringLiteral(" IS NULL"));
    }
}

// Deletes, without asking, the rows whose key is Null, which no link could refer to. A table that
// names a custom key column is left untouched.
void removeInvalidRows(Context &c)
{
    if (!c.table.Columns()->CustomOIDColumnName().isEmpty()) return;
    c.connection.ExecuteQueryDirectSys(QStringLiteral("DELETE FROM ")
                                       + c.qualifiedName()
                                       + QStringLiteral(" WHERE ") + c.table.OIDColumnName() + QStringLiteral(" IS NULL"));
}

} // namespace kestrel::tablecheck
