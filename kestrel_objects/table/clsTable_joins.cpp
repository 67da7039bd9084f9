// The joins a query needs: the parent tables that carry inherited columns,
// the child tables, and the tables references lead to or come from (with
// the cross-reference table of a multiple reference between them), written
// into the query's FROM text and join conditions in the DBMS's dialect. The
// join kinds follow the library's query switches.

#include "table/clsTable.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefRelations.h"
#include "table/clsTableInternal_p.h"
#include "util/lib/queryText.h"
#include "util/lib/libraryState.h"
#include "definitions/modGlobal_joins.h"
#include "util/modGlobal_sql.h"
#include "util/lib/sqlDialect.h"

namespace {

using kestrel::query::appendJoin;

/// The join of a parent or child hop: outer when forced, direct in direct
/// mode, else inner when the switch asks valid rows only.
QString chainJoinKind(bool forceOuter, bool validOnly, const char *otherwise)
{
    // Tested in order of strength: a forced outer join wins over direct mode, and direct mode over
    // the valid-rows switch. With all three set, the answer is still the left join.
    const auto &state = kestrel::libraryState();
    if (forceOuter) return QLatin1String(kestrel::query::kLeftJoin);
    // The empty text is how direct mode reaches appendJoin: no join keyword at all.
    if (state.useDirectJoinQueryMode) return {};
    return QLatin1String(validOnly ? kestrel::query::kInnerJoin : otherwise);
}

/// The criterion of the relation that links a table to its parent.
QString parentCriterion(const clsTable &child, QString &joinFrom, QString &joinWhere, const QString &prefix,
                        Kestrel_DatabaseType dbType, const QString &userSchema)
{
    // Both sides get the same prefix, because the tables of one inheritance chain share it. The
    // child must have a parent reference, which is used here without a test.
    return child.ParentReference()->UniqueContainerRefRelation()->GetQuerySelectionEx(
        com::Variant::missing(), true, dbType, prefix, prefix, joinFrom, joinWhere, userSchema);
}

} // namespace

// The result is the qualified name, its alias and then the dialect's table hint. The alias is
// derived from the prefix, so criteria written for this table must use the same prefix.
QString clsTable::NameForQuery(const QString &p_strTablePrefix, Kestrel_DatabaseType p_DBType,
                               const QString &p_strUserSchema) const
{
    // Trailing blanks would end up before the dot: "ABC  " has to give "ABC.Name". The test
    // further down looks at the parameter as passed, so an argument of blanks only yields the bare
    // name, not the table's own schema.
    QString schema = p_strUserSchema;
    while (schema.endsWith(QLatin1Char(' '))) schema.chop(1);
    // The table's own schema names it only where the DBMS has table schemas,
    // as the structure check created it.
    if (p_strUserSchema.isEmpty() && kestrel::sqlDialect(p_DBType).tableSchemas) schema = UserSchema();
    const QString qualified = schema.isEmpty() ? Name() : schema + QLatin1Char('.') + Name();
    // The hint goes after the alias and nothing is put between them here, so the dialect's text
    // must bring any blank it needs.
    return kestrel::query::withAlias(qualified, AliasNameEx(p_strTablePrefix, false, p_DBType), p_DBType)
        + QLatin1String(kestrel::sqlDialect(p_DBType).tableHint);
}

// Climbs from start to target and writes one join per hop. With C below B below A, a walk from C
// to A joins B, then A. The start table itself is not written, so the caller must already have it
// in the FROM text; when start is target nothing is added.
void clsTableInternal::AddParentJoins(const clsTable &start, const clsTable &target, QString &joinFrom,
                                      QString &joinWhere, const QString &prefix, bool forceOuter,
                                      Kestrel_DatabaseType dbType, const QString &userSchema)
{
    // One kind serves the whole climb. Without switches it is the left join, which keeps a child
    // row even where no parent row matches.
    const QString kind = chainJoinKind(forceOuter, kestrel::libraryState().useQueryValidParents,
                                       kestrel::query::kLeftJoin);
    const clsTable *current = &start;
    std::shared_ptr<clsTable> holder;
    // Tables are compared by address, not by name, so a second object for the same physical table
    // does not stop the walk. That case ends at the top of the chain and is handled after the
    // loop.
    while (current != &target) {
        const auto parent = current->ParentTable();
        if (!parent) break;
        const QString criterion = parentCriterion(*current, joinFrom, joinWhere, prefix, dbType, userSchema);
        appendJoin(joinFrom, parent->NameForQuery(prefix, dbType, userSchema), joinWhere, criterion, kind, dbType);
        // The holder keeps the parent alive while the raw pointer refers to it. Assigning it can
        // release the table that current still points to, so the criterion and the join of this
        // hop must be done before.
        holder = parent;
        current = holder.get();
    }
    // Two table objects on one physical table are joined on their keys.
    if (current != &target && current->Name().compare(target.Name(), Qt::CaseInsensitive) == 0
        && current->OIDColumnName() == target.OIDColumnName()) {
        // Reached only when the chain ended on another object with target's name, in whatever
        // case, and the same key column name. If either differs, target is left out of the query.
        const QString criterion = modGlobal::GetRelationJoinCriteria(
            *current->OIDColumn(), target.OIDColumn().get(), com::Variant::missing(), true, dbType, prefix, prefix,
            joinFrom, joinWhere, userSchema);
        appendJoin(joinFrom, target.NameForQuery(prefix, dbType, userSchema), joinWhere, criterion, kind, dbType);
    }
}

// Walks upwards from child, so the lowest table is appended first: with A as upper and C below B
// below A, the calls are C with its link to B, then B with its link to A. The upper table is not
// written. Each table below it needs a parent reference, as the criterion is asked for before the
// step up.
void clsTableInternal::AddChildJoins(const clsTable &upper, const clsTable &child, QString &joinFrom,
                                     QString &joinWhere, const QString &prefix, bool forceOuter,
                                     Kestrel_DatabaseType dbType, const QString &userSchema)
{
    const QString kind = chainJoinKind(forceOuter, kestrel::libraryState().useQueryValidChilds,
                                       kestrel::query::kRightJoin);
    // The cast only lets the variable take the non-const pointers of ParentTable(); nothing is
    // changed through it. The child must be owned by a shared pointer, or shared_from_this()
    // throws.
    auto current = std::const_pointer_cast<clsTable>(child.shared_from_this());
    while (current && current.get() != &upper) {
        const QString criterion = parentCriterion(*current, joinFrom, joinWhere, prefix, dbType, userSchema);
        appendJoin(joinFrom, current->NameForQuery(prefix, dbType, userSchema), joinWhere, criterion, kind, dbType);
        current = current->ParentTable();
    }
}

// Joins the table at the other end of a reference and returns the prefix it was given, which the
// caller needs to name its columns or to go on from it. With containerDirection set, the walk goes
// from the referenced table back to the one holding the reference.
QString clsTableInternal::AddReferenceJoin(const clsDefReference &reference, QString &joinFrom, QString &joinWhere,
                                           const QString &prefix, bool forceOuter, bool containerDirection,
                                           Kestrel_DatabaseType dbType, const QString &userSchema)
{
    const auto &state = kestrel::libraryState();
    const QString id = containerDirection ? reference.ProgressiveContainerID() : reference.ProgressiveReferencedID();
    // The id normally goes behind the prefix, but in front of one that contains a dot or "TBL_":
    // "A" with id "B" gives "AB", "TBL_A" gives "BTBL_A".
    const QString newPrefix = !prefix.contains(QLatin1Char('.')) && !prefix.contains(QLatin1String("TBL_"))
        ? prefix + id
        : id + prefix;
    const auto joined = containerDirection ? reference.ContainerTable() : reference.ReferencedTable();
    const QString joinedName = joined->NameForQuery(newPrefix, dbType, userSchema);
    const QString containerPrefix = containerDirection ? newPrefix : prefix;
    const QString referencedPrefix = containerDirection ? prefix : newPrefix;

    // Without switches, a multiple reference followed towards its referenced table is a left join
    // even when MinRequired is above 0. Otherwise the inner join is left for required references
    // whose integrity the DBMS enforces.
    QString kind;
    if (forceOuter) kind = QLatin1String(kestrel::query::kLeftJoin);
    else if (state.useDirectJoinQueryMode) kind.clear();
    else if (state.useQueryValidReferences) kind = QLatin1String(kestrel::query::kInnerJoin);
    else if (reference.MultipleElements() && !containerDirection) kind = QLatin1String(kestrel::query::kLeftJoin);
    else if (reference.MinRequired() == 0 || reference.DisableDBReferentialIntegrity())
        kind = QLatin1String(kestrel::query::kLeftJoin);
    else kind = QLatin1String(kestrel::query::kInnerJoin);

    QString criterion;
    if (!reference.MultipleElements()) {
        criterion = reference.UniqueContainerRefRelation()->GetQuerySelectionEx(
            com::Variant::missing(), true, dbType, containerPrefix, referencedPrefix, joinFrom, joinWhere, userSchema);
    } else if (const auto cross = reference.CrossReferenceTable(); cross->VirtualTable()) {
        // A virtual cross-reference table is not written into the query; the two linked key
        // columns are compared directly and only the final table is joined.
        const auto referencedOID = reference.LinkedReferenceOID();
        criterion = modGlobal::GetFieldJoinCriteria(*reference.LinkedContainerOID(), referencedOID.get(),
                                                    com::Variant::missing(), containerPrefix, referencedPrefix,
                                                    joinFrom, joinWhere, dbType, userSchema, true, true,
                                                    com::Variant::missing());
    } else {
        // The cross-reference table first, joined on its side towards the
        // starting table; then the final table on its other side.
        const auto crossSide = containerDirection ? reference.CrossContainerReference() : reference.CrossReferencedReference();
        // Built on the new prefix, so the cross-reference table gets a prefix of its own: "AB" and
        // id "C" give "ABC".
        const QString crossPrefix = newPrefix + crossSide->ProgressiveContainerID();
        const auto backSide = containerDirection ? cross->ReferencedTableReference() : cross->ContainerTableReference();
        const auto farSide = containerDirection ? cross->ContainerTableReference() : cross->ReferencedTableReference();
        // The cross-reference table holds both references, so its prefix is on the container side
        // here and in the far criterion, whichever way the walk goes.
        const QString crossCriterion = backSide->UniqueContainerRefRelation()->GetQuerySelectionEx(
            com::Variant::missing(), true, dbType, crossPrefix, prefix, joinFrom, joinWhere, userSchema);
        // Chosen apart from the final table's kind, without the rule for multiple references. With
        // MinRequired 1, integrity on and no switches, going towards the referenced table, this
        // join is inner while the final one is left.
        QString crossKind;
        if (forceOuter) crossKind = QLatin1String(kestrel::query::kLeftJoin);
        else if (state.useDirectJoinQueryMode) crossKind.clear();
        else if (state.useQueryValidReferences) crossKind = QLatin1String(kestrel::query::kInnerJoin);
        else if (reference.MinRequired() == 0 || reference.DisableDBReferentialIntegrity())
            crossKind = QLatin1String(kestrel::query::kLeftJoin);
        else crossKind = QLatin1String(kestrel::query::kInnerJoin);
        // Must come before the final table, whose criterion refers to crossPrefix.
        appendJoin(joinFrom, cross->NameForQuery(crossPrefix, dbType, userSchema), joinWhere, crossCriterion,
                   crossKind, dbType);
        criterion = farSide->UniqueContainerRefRelation()->GetQuerySelectionEx(
            com::Variant::missing(), true, dbType, crossPrefix, newPrefix, joinFrom, joinWhere, userSchema);
    }
    appendJoin(joinFrom, joinedName, joinWhere, criterion, kind, dbType);
    return newPrefix;
}

void clsTableInternal::AppendJoin(QString &joinFrom, const QString &table, QString &joinWhere,
                                  const QString &criterion, const QString &kind, Kestrel_DatabaseType dbType)
{
    appendJoin(joinFrom, table, joinWhere, criterion, kind, dbType);
}
