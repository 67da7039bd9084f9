// The index phases of a table's structure check: the physical indexes the
// declaration does not know are dropped, the declared ones of a new table
// are made with it, and those an existing table lacks are made afterwards.
// A failing index is a question, never by itself the end of the check.

#include "table/clsTable.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/database_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefRelations.h"
#include "upgrade/tableCheck_p.h"
#include "table/table_p.h"
#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_connection.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_relations.h"
#include "util/SavedErrorScope.h"
#include "util/lib/sqlDialect.h"

#include "ado/Catalog.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace kestrel::tablecheck {

namespace {

std::vector<std::shared_ptr<clsDefIndex>> declaredIndexes(const clsTable &table)
{
    std::vector<std::shared_ptr<clsDefIndex>> indexes;
    const auto all = table.Indexes();
    for (int i = 1; i <= all->Count(); ++i) indexes.push_back(all->Item(i));
    return indexes;
}

/// The tables whose rows live in the table's physical table: the table,
/// and those that extend it or that it extends. Each one's indexes belong
/// to that physical table.
std::vector<std::shared_ptr<const clsTable>> sharingTables(const clsTable &table)
{
    std::vector<std::shared_ptr<const clsTable>> sharing{table.shared_from_this()};
    const auto database = table.Database();
    if (!database) return sharing;
    const auto tables = database->Tables();
    for (int i = 1; i <= tables->Count(); ++i) {
        const auto other = tables->Item(com::Variant(i));
        if (other && other.get() != &table && other->Name().compare(table.Name(), Qt::CaseInsensitive) == 0)
            sharing.push_back(other);
    }
    return sharing;
}

/// The physical name a declared index is created under: its name, unless
/// the DBMS shares index names across the schema and another table's index
/// holds it already (names the library compresses may meet); then the
/// table's name follows it. Either is found again by its columns.
QString physicalName(const Context &c, const clsDefIndex &index)
{
    const QString name = index.Name();
    if (!kestrel::sqlDialect(c.kind).indexNamesPerSchema) return name;
    const std::vector<QString> holders = c.connection.ADOConnectionSys()->IndexNameTables(name, c.tableSchema);
    const bool taken = std::any_of(holders.begin(), holders.end(), [&](const QString &holder) {
        return holder.compare(c.table.Name(), Qt::CaseInsensitive) != 0;
    });
    return taken ? name + QLatin1Char('_') + c.table.Name() : name;
}

/// The index's physical columns, then the table's key unless the index
/// declines the link, the key is a custom column, or an index column is the
/// key already.
QStringList creationColumns(const Context &c, const clsDefIndex &index)
{
    QStringList columns = clsDefIndexLibrary::PhysicalColumns(index);
    const QString key = c.table.OIDColumnName();
    if (!index.DisableOIDFieldLink() && !c.table.OIDColumn()->CustomField() && !columns.contains(key, Qt::CaseInsensitive))
        columns.append(key);
    return columns;
}

QString creationText(const Context &c, const clsDefIndex &index)
{
    return QStringLiteral("CREATE") + (index.Primary() || index.Unique() ? QStringLiteral(" UNIQUE") : QString())
        + QStringLiteral(" INDEX ") + physicalName(c, index) + QStringLiteral(" ON ") + c.qualifiedName()
        + QLatin1Char('(') + creationColumns(c, index).join(QLatin1Char(',')) + QLatin1Char(')');
}

ado::IndexPtr creationObject(const Context &c, const clsDefIndex &index)
{
    auto physical = ado::Index::create();
    physical->setName(physicalName(c, index));
    physical->setPrimaryKey(index.Primary());
    physical->setUnique(index.Unique());
    for (const QString &column : creationColumns(c, index)) physical->Columns()->Append(com::Variant(column));
    return physical;
}

/// A declared index as the lookups by columns read it, save that the parent
/// marker stands for its link column whatever that is called: the key of a
/// child that extends its parent is its parent link, which the DBMS knows
/// only as the key column OID, under the name the DBMS gave its primary key.
struct PhysicalIndex {
    explicit PhysicalIndex(const clsDefIndex &index) : m_index(index)
    {
        if (!clsDefIndexLibrary::Entries(index).contains(clsDefIndex::ParentMarker())) return;
        if (const auto link = index.ColItem(clsDefIndex::ParentMarker())) m_parentLink = link->Name();
    }
    int ColCount() const { return m_index.ColCount(); }
    bool ExistCol(const QString &name) const
    {
        return m_index.ExistCol(name)
            || (!m_parentLink.isEmpty() && name.compare(m_parentLink, Qt::CaseInsensitive) == 0);
    }
    std::shared_ptr<clsDefIndexes> Indexes() const { return m_index.Indexes(); }

private:
    const clsDefIndex &m_index;
    QString m_parentLink;
};

/// The physical index that covers the declared index's columns, under any
/// name; empty when there is none.
QString sameColumnsIndex(const Context &c, const clsDefIndex &index, const modGlobal::CatalogSource &catalog)
{
    const PhysicalIndex physical(index);
    return c.directSql ? modGlobal::GetSchemaIndexName(c.connection, physical, c.tableSchema)
                       : modGlobal::GetCatalogIndexName(catalog, physical);
}

/// The catalog to look a table's indexes up in: the check's own, which
/// holds a table the check has just made as the database made it (the
/// catalog reloads a table it appends or changes); one read now only when
/// the check has none. Reading a new catalog for each new table made a
/// database's creation read every new table twice more.
ado::CatalogPtr catalogOf(const Context &c)
{
    return c.catalog ? c.catalog : modGlobal::CatalogSource(c.connection).catalog();
}

/// The index failure question; a refusal raises the cancel error.
void askIndexFailure(const Context &c, const QString &what, const QString &error)
{
    c.ask(krxrTableCreationFailed,
          c.italian() ? QStringLiteral("Creazione indice fallita [") + c.table.ObjectName() + QLatin1Char('.') + what
                            + QStringLiteral("]\r\rErrore: ") + error + QStringLiteral("\r\rContinuare ?")
                      : QStringLiteral("Index creation failed [") + c.table.ObjectName() + QLatin1Char('.') + what
                            + QStringLiteral("]\r\rErrore: ") + error + QStringLiteral("\r\rContinue ?"),
          false);
}

} // namespace

void removeUnmanagedIndexes(Context &c)
{
    if (c.directSql || !c.complete || c.isNew || c.excludeIndexesValidation) return;
    const auto indexes = c.table.Indexes();
    if (indexes->DisableDBIndexesIntegrity()) return;
    QStringList declared;
    for (const auto &table : sharingTables(c.table)) {
        for (const auto &index : declaredIndexes(*table))
            declared << index->Name() << index->OriginalName() << index->Name() + QLatin1Char('_') + c.table.Name();
    }
    for (int i = 0; i < c.physical->Indexes()->Count();) {
        const ado::IndexPtr physical = c.physical->Indexes()->Item(com::Variant(i));
        const QString name = physical->Name();
        QString found;
        const bool kept = physical->PrimaryKey() || name.startsWith(QLatin1String("rel_"), Qt::CaseInsensitive)
            || name.startsWith(QLatin1String("rl_"), Qt::CaseInsensitive) || declared.contains(name, Qt::CaseInsensitive)
            || name.compare(c.table.OIDColumnName(), Qt::CaseInsensitive) == 0
            || modGlobal::ExistCatalogRelation(c.catalog, modGlobal::GetRelationName(c.table.Name(), name),
                                               c.table.Name(), {}, {}, {}, found);
        if (kept) {
            ++i;
            continue;
        }
        // A deletion that fails leaves the index; the next one is examined.
        if (!kestrel::SavedErrorScope().run([&] { c.physical->Indexes()->Delete(com::Variant(i)); })) ++i;
    }
}

void newTableIndexes(Context &c)
{
    if (!c.isNew || c.excludeIndexesValidation) return;
    for (const auto &index : declaredIndexes(c.table)) {
        // The key's index comes with the table (its numbering key).
        if (index->DisableDBValidation() || index->Primary()) continue;
        if (c.directSql) {
            c.indexStatements.append(creationText(c, *index));
            continue;
        }
        kestrel::SavedErrorScope scope;
        if (!scope.run([&] { c.physical->Indexes()->Append(com::Variant(creationObject(c, *index))); }))
            askIndexFailure(c, physicalName(c, *index), scope.error()->description());
    }
}

void runIndexStatements(Context &c)
{
    for (const QString &statement : std::as_const(c.indexStatements)) {
        kestrel::SavedErrorScope scope;
        if (!scope.run([&] { c.connection.ExecuteQueryDirectSys(statement); }))
            askIndexFailure(c, statement, scope.error()->description());
    }
}

void primaryKeys(Context &c)
{
    const auto indexes = c.table.Indexes();
    if (indexes->DisableDBIndexesIntegrity() && !c.isNew) return;
    const modGlobal::CatalogSource catalog(catalogOf(c));
    for (const auto &index : declaredIndexes(c.table)) {
        if (!index->Primary() || index->DisableDBValidation()) continue;
        // A key the DBMS numbers is the table's primary key already, under
        // whatever name the DBMS gave it.
        QString found;
        const bool present =
            (c.directSql
             && modGlobal::ExistSchemaIndex(c.connection, c.table.Name(), index->Name(), {}, found, c.tableSchema))
            || !sameColumnsIndex(c, *index, catalog).isEmpty();
        if (present) continue;
        kestrel::SavedErrorScope scope;
        const bool made = scope.run([&] {
            const QStringList columns = clsDefIndexLibrary::PhysicalColumns(*index);
            if (c.directSql) {
                c.connection.ExecuteQueryDirectEx(QStringLiteral("ALTER TABLE ") + c.qualifiedName()
                                                      + QStringLiteral(" ADD CONSTRAINT ") + index->Name()
                                                      + QStringLiteral(" PRIMARY KEY (") + columns.join(QStringLiteral(", "))
                                                      + QLatin1Char(')'),
                                                  c.table);
            } else {
                // The catalog makes the key (on SQLite by rebuilding the table, its rows kept).
                auto key = ado::Key::create();
                key->setName(index->Name());
                key->setType(ado::adKeyPrimary);
                for (const QString &column : columns) key->Columns()->Append(com::Variant(column));
                modGlobal::GetCatalogTable(c.isNew ? catalog : modGlobal::CatalogSource(c.connection), c.table.Name())
                    ->Keys()
                    ->Append(com::Variant(key));
            }
        });
        if (made) continue;
        if (!indexes->DisableDBIndexesIntegrity() && c.isNew) scope.raiseIfFailed();
        const QString error = scope.error()->description();
        const QString what = c.table.Name() + QLatin1Char('.') + index->Name();
        c.ask(krxrInvalidOperation,
              c.italian() ? QStringLiteral("CREAZIONE INDICE UNIVOCO/PRIMARIO [") + what + QStringLiteral("] fallita: ") + error
                          : QStringLiteral("UNIQUE/PRIMARY INDEX CREATION [") + what + QStringLiteral("] FAILED: ") + error,
              false);
    }
}

namespace {

QString relationText(const Context &c, const clsDefRelation &relation)
{
    return c.table.Name() + QLatin1Char('.') + relation.ColumnName() + QStringLiteral("->")
        + relation.RelatedTableName() + QLatin1Char('.') + relation.RelatedColumnName();
}

void relationFailed(Context &c, const clsDefRelation &relation, const QString &error)
{
    const QString what = relationText(c, relation);
    c.ask(krxrInvalidOperation,
          c.italian() ? QStringLiteral("CREAZIONE RELAZIONE [") + what + QStringLiteral("] FALLITA: ") + error
                      : QStringLiteral("RELATION CREATION [") + what + QStringLiteral("] FAILED: ") + error,
          false);
}

/// Whether the relations phase makes the relation's key now (not deferred).
bool keyMadeNow(const Context &c, const clsDefRelation &relation)
{
    bool mandatory = relation.InheritanceRelation();
    if (!mandatory)
        if (const auto master = relation.MasterReference()) mandatory = master->MinRequired() != 0;
    if (relation.DisableDBReferentialIntegrity()) return false;
    return c.connection.ReduceRelationsIndexing() || mandatory;
}

/// The table's rows whose link of the relation is set and points nowhere.
qint64 orphanRows(clsConnection &connection, const clsTable &table, const clsDefRelation &relation)
{
    const QString schema = connection.UserSchema();
    const ado::RecordsetPtr rs = connection.GetRecordsetSys(modGlobal::GetOrphanRowsCountSQL(
        table.GetSchemaQualifiedName(schema), relation.ColumnName(),
        relation.RelatedTable()->GetSchemaQualifiedName(schema), relation.RelatedColumnName()));
    const qint64 orphans = rs->Fields()->Item(0)->Value().toLong();
    rs->Close();
    return orphans;
}

/// Whether the relation's key waits for the table it refers to, which the
/// database's check has not made yet; `step` then runs on a context of the
/// table once that is there, a failure being the table's, and answers
/// False when the table's rows link nowhere. Once the table's last waiting
/// key is through, its registry row gets the table's Version.
bool waitsForItsTable(Context &c, const clsDefRelation &relation, std::function<bool(Context &)> step)
{
    const auto database = c.table.Database();
    const auto related = relation.RelatedTable();
    if (!database || !related || !clsDatabaseLibrary::KeysMayWait(*database, c.connection)) return false;
    if (c.connection.ExistTableEx(related->Name(), related->UserSchema())) return false;
    if (!c.keysWaiting) c.keysWaiting = std::make_shared<KeysWaiting>();
    ++c.keysWaiting->count;
    clsDatabaseLibrary::KeyWaits(
        *database, *related, c.table,
        [table = c.table.shared_from_this(), &connection = c.connection, directSql = c.directSql, isNew = c.isNew,
         waiting = c.keysWaiting, step = std::move(step)] {
            try {
                Context later{*table, connection};
                later.kind = modGlobal::GetConnectionDBType(connection);
                later.directSql = directSql;
                later.isNew = isNew;
                // A key that waits again (its table still missing after the
                // check of a table of that name) keeps the Version held.
                later.keysWaiting = waiting;
                if (waiting->count == 1 && waiting->beforeLastKey) std::exchange(waiting->beforeLastKey, {})();
                if (!step(later)) return false;
                if (--waiting->count == 0 && hasRegistryRow(*table))
                    clsTableLibrary::DB_UpdateMainProperties(*table, connection);
                return true;
            } catch (const com::ComError &e) {
                modGlobal::RaiseLibraryError(QLatin1Char('[') + table->Name() + QLatin1Char(']'),
                                             krxrTableCreationFailed, e.description(), e.number());
            }
        });
    return true;
}

void keyFailed(Context &c, const clsDefRelation &relation, bool integrity, kestrel::SavedErrorScope &scope)
{
    if (integrity && c.isNew) scope.raiseIfFailed();
    relationFailed(c, relation, scope.error()->description());
}

void createRelation(Context &c, const std::shared_ptr<clsDefRelation> &relation, bool integrity, bool mayWait = true);

/// A waiting key, once the table it refers to is there. A new table's
/// first rows were written meanwhile: one linking nowhere stops the check
/// (False), as the key would have refused it; where the table's integrity
/// is off, and for the rows an existing table held, the key's own road
/// decides.
bool keyLater(Context &later, const std::shared_ptr<clsDefRelation> &relation, bool integrity)
{
    const auto related = relation->RelatedTable();
    if (!later.connection.ExistTableEx(related->Name(), related->UserSchema())) {
        // Still missing at the check's end: the key fails as it would have
        // at once, a server in its own words; SQLite, which takes it, is
        // told that its table is not there.
        if (!modGlobal::ForeignKeysByRebuild(later.kind)) {
            createRelation(later, relation, integrity, false);
            return true;
        }
        kestrel::SavedErrorScope scope;
        scope.run([&] {
            modGlobal::RaiseLibraryError(QLatin1Char('[') + related->Name() + QLatin1Char(']'), krxrMissingTable);
        });
        keyFailed(later, *relation, integrity, scope);
        return true;
    }
    if (integrity && later.isNew && orphanRows(later.connection, later.table, *relation) > 0) return false;
    createRelation(later, relation, integrity, false);
    return true;
}

void createRelation(Context &c, const std::shared_ptr<clsDefRelation> &relation, bool integrity, bool mayWait)
{
    const auto later = [relation, integrity](Context &context) { return keyLater(context, relation, integrity); };
    const bool byRebuild = modGlobal::ForeignKeysByRebuild(c.kind);
    // With the keys on, SQLite takes a key to a table that is not there and
    // then refuses every row of the table until that comes, an existing
    // table's too (one checked again after a stop, its rows still to come).
    if (mayWait && byRebuild) {
        const auto database = c.table.Database();
        if (database && !clsDatabaseLibrary::KeysOffBatch(*database, c.connection) && waitsForItsTable(c, *relation, later))
            return;
    }
    kestrel::SavedErrorScope scope;
    if (scope.run([&] { clsDefRelationLibrary::DB_CreateRelation(*relation, c.connection, c.directSql, c.isNew); }))
        return;
    // A server takes no key to a table that is not there, an existing
    // table's either (a table checked again after a stop).
    if (mayWait && !byRebuild && waitsForItsTable(c, *relation, later)) return;
    keyFailed(c, *relation, integrity, scope);
}

/// The key over a column this pass added to a table that held rows.
void deferredRelation(Context &c, const std::shared_ptr<clsDefRelation> &relation, bool integrity)
{
    // Rows the added column gave no link keep their values; the key is not
    // made while they would break it.
    const qint64 orphans = orphanRows(c.connection, c.table, *relation);
    if (orphans > 0) {
        relationFailed(c, *relation,
                       c.italian() ? QString::number(orphans)
                               + QStringLiteral(" righe esistenti non hanno un valore valido nel nuovo campo")
                                   : QString::number(orphans)
                               + QStringLiteral(" existing rows have no valid value in the new field"));
        return;
    }
    createRelation(c, relation, integrity);
}

} // namespace

void keysWithNewTable(Context &c)
{
    // A key that fails is a question when the table's integrity is off: it
    // stays a step of its own. With the keys on, a key to a table not made
    // yet would refuse every insert, even of rows without the link.
    if (!c.isNew || c.directSql || !modGlobal::ForeignKeysByRebuild(c.kind)
        || c.table.Indexes()->DisableDBIndexesIntegrity())
        return;
    const auto database = c.table.Database();
    if (!database || !clsDatabaseLibrary::KeysOffBatch(*database, c.connection)) return;
    const auto &relations = clsDefRelationsLibrary::GetCollection(*c.table.Relations());
    for (int i = 1; i <= relations.Count(); ++i) {
        const auto relation = relations.Item(i);
        if (!keyMadeNow(c, *relation)) continue;
        clsDefRelationLibrary::AppendKey(*relation, *c.physical);
        c.keysWithTable.append(i);
    }
}

void relations(Context &c)
{
    if (c.table.SystemTable() && !c.isNew) return;
    const auto &relations = clsDefRelationsLibrary::GetCollection(*c.table.Relations());
    const bool integrity = !c.table.Indexes()->DisableDBIndexesIntegrity();
    for (int i = 1; i <= relations.Count(); ++i) {
        const auto relation = relations.Item(i);
        if (!keyMadeNow(c, *relation) || c.keysWithTable.contains(i)) continue;
        // The existing rows hold what the DBMS filled a new column with, not
        // links: removing the rows a key would refuse would remove them all.
        if (!c.isNew && c.addedColumns.contains(relation->ColumnName(), Qt::CaseInsensitive)) {
            c.deferredRelations.append(i);
            continue;
        }
        createRelation(c, relation, integrity);
    }
}

void deferredRelations(Context &c)
{
    const auto &relations = clsDefRelationsLibrary::GetCollection(*c.table.Relations());
    const bool integrity = !c.table.Indexes()->DisableDBIndexesIntegrity();
    for (const int i : std::as_const(c.deferredRelations)) {
        const auto relation = relations.Item(i);
        // Its rows are counted against the table it refers to: a table the
        // check makes later is waited for.
        if (waitsForItsTable(c, *relation, [relation, integrity](Context &later) {
                deferredRelation(later, relation, integrity);
                return true;
            }))
            continue;
        deferredRelation(c, relation, integrity);
    }
    c.deferredRelations.clear();
}

void validateIndexes(Context &c)
{
    const auto indexes = c.table.Indexes();
    if (indexes->DisableDBIndexesIntegrity() || c.isSynonym || c.excludeIndexesValidation || c.ignoreStructValidation)
        return;
    ado::TablePtr physical = c.physical;
    const modGlobal::CatalogSource catalog(catalogOf(c));
    if (!c.directSql && c.isNew) physical = modGlobal::GetCatalogTable(catalog, c.table.Name());
    for (const auto &index : declaredIndexes(c.table)) {
        if (index->DisableDBValidation()) continue;
        const QString name = index->Name();
        QString found;
        bool needed = true;
        if (c.directSql) {
            needed = !modGlobal::ExistSchemaIndex(c.connection, c.table.Name(), name, index->OriginalName(), found,
                                                  c.tableSchema);
        } else {
            bool uniqueOrPrimary = false;
            if (modGlobal::ExistCatalogIndex(c.catalog, c.table.Name(), name, index->OriginalName(), found,
                                             uniqueOrPrimary)) {
                needed = uniqueOrPrimary != (index->Unique() || index->Primary());
                if (needed) {
                    // Declared unique and made otherwise (or the reverse): made again as declared.
                    kestrel::SavedErrorScope().run([&] { physical->Indexes()->Delete(com::Variant(found)); });
                }
            }
        }
        if (!needed) continue;
        // An index of exactly its columns under another name will do.
        if (!sameColumnsIndex(c, *index, catalog).isEmpty()) continue;
        kestrel::SavedErrorScope scope;
        const bool made = scope.run([&] {
            if (c.directSql) c.connection.ExecuteQueryDirectSys(creationText(c, *index));
            else physical->Indexes()->Append(com::Variant(creationObject(c, *index)));
        });
        if (!made) askIndexFailure(c, physicalName(c, *index), scope.error()->description());
    }
}

} // namespace kestrel::tablecheck
