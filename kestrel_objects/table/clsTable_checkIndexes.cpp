// The index phases of a table's structure check: the physical indexes the
// declaration does not know are dropped, the declared ones of a new table
// are made with it, and those an existing table lacks are made afterwards.
// A failing index is a question, never by itself the end of the check.

#include "table/clsTable.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "definitions/clsDefIndexes.h"
#include "table/tableCheck_p.h"
#include "connection/modGlobal_catalog.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/SavedErrorScope.h"

#include "ado/Catalog.h"
#include "com/ComError.h"

namespace kestrel::tablecheck {

namespace {

// The declared collection counts from 1, while the physical one walked in removeUnmanagedIndexes
// counts from 0.
std::vector<std::shared_ptr<clsDefIndex>> declaredIndexes(const clsTable &table)
{
    std::vector<std::shared_ptr<clsDefIndex>> indexes;
    const auto all = table.Indexes();
    for (int i = 1; i <= all->Count(); ++i) indexes.push_back(all->Item(i));
    return indexes;
}

/// The physical name of a declared index: the table's name and the index's.
QString physicalName(const clsTable &table, const clsDefIndex &index)
{
    // Creation, the search for existing indexes and the removal of unknown ones all use this name.
    // If one of them built it differently, a declared index would look unknown and be dropped.
    return modGlobal::GetIndexName(table.Name(), index.Name());
}

// The text has the form CREATE UNIQUE INDEX name ON table(A,B), with UNIQUE only where declared.
// Columns keep their declared order, which is part of what the index is.
QString creationText(const Context &c, const clsDefIndex &index)
{
    return QStringLiteral("CREATE") + (index.Unique() ? QStringLiteral(" UNIQUE") : QString()) + QStringLiteral(" INDEX ")
        + physicalName(c.table, index) + QStringLiteral(" ON ") + c.qualifiedName() + QLatin1Char('(')
        + index.PhysicalColumns().join(QLatin1Char(',')) + QLatin1Char(')');
}

// This is the catalog counterpart of creationText. Name, uniqueness and column order must stay the
// same in both, or the index would depend on the way the check is run.
ado::IndexPtr creationObject(const Context &c, const clsDefIndex &index)
{
    auto physical = ado::Index::create();
    physical->setName(physicalName(c.table, index));
    physical->setUnique(index.Unique());
    for (const QString &column : index.PhysicalColumns()) physical->Columns()->Append(com::Variant(column));
    return physical;
}

/// The index failure question; a refusal raises the cancel error.
void askIndexFailure(const Context &c, const QString &what, const QString &error)
{
    // When this call returns, the check is to go on, so callers need no result and simply pass to
    // their next index.
    c.ask(krxrTableCreationFailed,
          c.italian() ? QStringLiteral("Creazione indice fallita [") + c.table.ObjectName() + QLatin1Char('.') + what
                            + QStringLiteral("]\r\rErrore: ") + error + QStringLiteral("\r\rContinuare ?")
                      : QStringLiteral("Index creation failed [") + c.table.ObjectName() + QLatin1Char('.') + what
                            + QStringLiteral("]\r\rErrore: ") + error + QStringLiteral("\r\rContinue ?"),
          false);
}

} // namespace

// Removal goes through the catalog's table object and applies to an existing table in a complete
// check. A declaration can also switch it off for its table through DisableDBIndexesIntegrity.
void removeUnmanagedIndexes(Context &c)
{
    if (c.directSql || !c.complete || c.isNew || c.excludeIndexesValidation) return;
    const auto indexes = c.table.Indexes();
    if (indexes->DisableDBIndexesIntegrity()) return;
    QStringList declared;
    for (const auto &index : declaredIndexes(c.table)) declared.append(physicalName(c.table, *index));
    // The loop has no step of its own because a deletion moves the later indexes down. If 1 of 0,
    // 1, 2 is deleted, the former 2 is now at 1 and must be examined there. The position advances
    // only past an index that stays, and the count is read again each round.
    for (int i = 0; i < c.physical->Indexes()->Count();) {
        const ado::IndexPtr physical = c.physical->Indexes()->Item(com::Variant(i));
        const QString name = physical->Name();
        QString found;
        // An index stays if it is the primary key, bears a relation prefix, is declared, is named
        // like the key column, or matches a relation in the catalog. The catalog search stands
        // last so that it runs only when the cheaper tests fail.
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

// With direct SQL the statements are only collected, for runIndexStatements to execute once the
// table exists. Otherwise the indexes are appended to the table object itself.
void newTableIndexes(Context &c)
{
    if (!c.isNew || c.excludeIndexesValidation) return;
    for (const auto &index : declaredIndexes(c.table)) {
        if (c.directSql) {
            c.indexStatements.append(creationText(c, *index));
            continue;
        }
        // The scope is a named variable because the error's description is still needed after run
        // has returned false.
        kestrel::SavedErrorScope scope;
        if (!scope.run([&] { c.physical->Indexes()->Append(com::Variant(creationObject(c, *index))); }))
            askIndexFailure(c, physicalName(c.table, *index), scope.error()->description());
    }
}

// Statements run in the order collected, each in its own scope, so one failure does not stop the
// next unless the question is refused. The list is not emptied, so a second call would run them
// again.
void runIndexStatements(Context &c)
{
    for (const QString &statement : std::as_const(c.indexStatements)) {
        kestrel::SavedErrorScope scope;
        if (!scope.run([&] { c.connection.ExecuteQueryDirectSys(statement); }))
            askIndexFailure(c, statement, scope.error()->description());
    }
}

void validateIndexes(Context &c)
{
    const auto indexes = c.table.Indexes();
    if (indexes->DisableDBIndexesIntegrity() || c.isSynonym || c.excludeIndexesValidation || c.ignoreStructValidation)
        return;
    ado::TablePtr physical = c.physical;
    // For a new table the object used so far is replaced by the one read from the catalog, and
    // later deletions and additions work on that.
    if (!c.directSql && c.isNew) physical = modGlobal::GetCatalogTable(modGlobal::CatalogSource(c.connection), c.table.Name());
    for (const auto &index : declaredIndexes(c.table)) {
        const QString name = physicalName(c.table, *index);
        QString found;
        bool needed = true;
        if (c.directSql) {
            // Both the physical and the declared name are offered to the search, so an index made
            // under its plain name also counts as present.
            needed = !modGlobal::ExistSchemaIndex(c.connection, c.table.Name(), name, index->Name(), found,
                                                  c.tableSchema);
        } else {
            bool uniqueOrPrimary = false;
            if (modGlobal::ExistCatalogIndex(c.catalog, c.table.Name(), name, index->Name(), found, uniqueOrPrimary)) {
                // An index that exists but differs in uniqueness is needed again: one declared
                // unique but found as ordinary is deleted under the name it was found by, then
                // made anew. The deletion's result is not examined; if the old index stays, the
                // steps below still run.
                needed = uniqueOrPrimary != index->Unique();
                if (needed) {
                    // Declared unique and made otherwise (or the reverse): made again as declared.
                    kestrel::SavedErrorScope().run([&] { physical->Indexes()->Delete(com::Variant(found)); });
                }
            }
        }
        if (!needed) continue;
        // An index of exactly its columns under another name will do.
        const QString same = c.directSql ? modGlobal::GetSchemaIndexName(c.connection, *index, c.tableSchema)
                                         : modGlobal::GetCatalogIndexName(modGlobal::CatalogSource(c.connection), *index);
        // A non-empty name means that an equivalent index was found, and making another would only
        // duplicate it.
        if (!same.isEmpty()) continue;
        kestrel::SavedErrorScope scope;
        const bool made = scope.run([&] {
            if (c.directSql) c.connection.ExecuteQueryDirectSys(creationText(c, *index));
            else physical->Indexes()->Append(com::Variant(creationObject(c, *index)));
        });
        if (!made) askIndexFailure(c, name, scope.error()->description());
    }
}

} // namespace kestrel::tablecheck
