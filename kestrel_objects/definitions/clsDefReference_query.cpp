// What query composition asks of a reference: its relation and the key
// columns on both sides, the criteria that select cross-reference,
// container and referenced rows, the virtual query fields it adds to its
// container, SELECT-list items and its aliases.

#include "definitions/clsDefReference.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference_p.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefRelations.h"
#include "table/clsTable.h"
#include "util/lib/hearing.h"
#include "util/lib/queryText.h"
#include "util/modGlobal_errors.h"
#include "definitions/modGlobal_joins.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"

namespace {

/// The part of a field name after its last ".", without brackets or quotes.
QString fieldTail(const QString &fieldName)
{
    // Without a dot lastIndexOf gives -1, so mid starts at 0 and the whole name is kept.
    // "[Orders].[Cod_Client]" becomes "Cod_Client".
    return modGlobal::RemoveNameDelimiters(fieldName.mid(fieldName.lastIndexOf(QLatin1Char('.')) + 1));
}

/// The criterion of a relation: its link column compared with the value, or
/// joined to the related key when the value is Missing.
QString criterion(const clsDefReference &reference, const QString &containerPrefix, const QString &referencedPrefix,
                  const com::Variant &value, bool completeName, Kestrel_DatabaseType dbType)
{
    // Needs a single reference, because a multiple one has no relation of its own. For a multiple
    // reference the callers pass one of the two references held by its cross-reference table
    // instead.
    return reference.UniqueContainerRefRelation()->GetQuerySelection(completeName, dbType, containerPrefix,
                                                                     referencedPrefix, value);
}

} // namespace

// Answers null for a multiple reference, whose links lie in the cross-reference table. The kept
// relation is held weakly, so keeping it here does not prolong its life, and both tests must pass
// before it is reused: the same generation and a relation that still exists.
std::shared_ptr<clsDefRelation> clsDefReference::UniqueContainerRefRelation() const
{
    if (d->multipleElements) return nullptr;
    auto &kept = d->relation;
    const uint64_t generation = kestrel::definitionsGeneration();
    if (kept.generation == generation)
        if (auto relation = kept.relation.lock()) return relation;
    // The relation is registered in the container under the reference's own name, so the two names
    // must stay equal.
    auto relation = container()->Relations()->Item(d->name);
    kept.relation = relation;
    // A failed lookup is not remembered: the weak pointer stays empty and the generation goes back
    // to 0, so the next call looks the name up again.
    kept.generation = relation ? generation : 0;
    return relation;
}

// The column in the container's row that holds the key of the referenced row. It is null for a
// multiple reference, and kept under the same two conditions as the relation.
std::shared_ptr<clsDefColumn> clsDefReference::UniqueContainerRefOIDColumn() const
{
    if (d->multipleElements) return nullptr;
    auto &kept = d->linkColumn;
    const uint64_t generation = kestrel::definitionsGeneration();
    if (kept.generation == generation)
        if (auto column = kept.column.lock()) return column;
    // A custom column name replaces the relation's column altogether: the relation is then not
    // asked for at all.
    auto column = d->customContainerOIDName.isEmpty() ? UniqueContainerRefRelation()->Column()
                                                      : container()->Columns()->Item(d->customContainerOIDName);
    kept.column = column;
    kept.generation = column ? generation : 0;
    return column;
}

// Gives the name of the column that UniqueContainerRefOIDColumn would find, with the same
// preference for a custom column, but an empty string instead of null for a multiple reference.
QString clsDefReference::UniqueContainerRefOIDColName(bool complete) const
{
    if (d->multipleElements) return {};
    if (!d->customContainerOIDName.isEmpty()) {
        const auto column = container()->Columns()->Item(d->customContainerOIDName);
        return complete ? column->CompleteObjectName() : column->Name(false);
    }
    const auto relation = UniqueContainerRefRelation();
    return complete ? relation->Column()->CompleteObjectName() : relation->ColumnName();
}

// The container's side of the link. A single reference uses its link column; a multiple one uses
// the container's own key, because there the rows of the cross-reference table point at the
// container. A custom name is tested first and so holds for both kinds.
std::shared_ptr<clsDefColumn> clsDefReference::LinkedContainerOID() const
{
    if (!d->customContainerOIDName.isEmpty()) return container()->Columns()->Item(d->customContainerOIDName);
    return d->multipleElements ? container()->OIDColumn() : UniqueContainerRefOIDColumn();
}

// The other side of the link: the key column that the link values are matched with. It does not
// depend on whether the reference is multiple.
std::shared_ptr<clsDefColumn> clsDefReference::LinkedReferenceOID() const
{
    const auto referenced = ReferencedTable();
    if (!d->customReferencedOIDName.isEmpty()) return referenced->Columns()->Item(d->customReferencedOIDName);
    return referenced->OIDColumn();
}

// The cross-reference table declares two references of its own, one to each end. This is the one
// that leads back to the container; CrossReferencedReference gives the one that leads to the
// referenced table.
std::shared_ptr<clsDefReference> clsDefReference::CrossContainerReference() const
{
    return CrossReferenceTable()->ContainerTableReference();
}

std::shared_ptr<clsDefColumn> clsDefReference::CrossContainerOID() const
{
    // Seen from the cross-reference table its link to the container is an ordinary single
    // reference, so the single-reference lookup gives the column.
    return CrossContainerReference()->UniqueContainerRefOIDColumn();
}

std::shared_ptr<clsDefReference> clsDefReference::CrossReferencedReference() const
{
    return CrossReferenceTable()->ReferencedTableReference();
}

std::shared_ptr<clsDefColumn> clsDefReference::CrossReferencedOID() const
{
    return CrossReferencedReference()->UniqueContainerRefOIDColumn();
}

// ------------------------------------------------------------------ selections

QString clsDefReference::GetCrossReferenceQuerySelection(const com::Variant &containerOID,
                                                         const com::Variant &referencedOID) const
{
    // The forms without a database type compose in the Jet dialect, and this one also without
    // prefixes.
    return GetCrossReferenceQuerySelectionEx(containerOID, referencedOID, krxtMSJet, {}, {});
}

// Selects rows of the cross-reference table by either end or by both. An Empty value leaves its
// side out, and with both Empty the result is an empty string, so the caller must be ready to have
// no condition.
QString clsDefReference::GetCrossReferenceQuerySelectionEx(const com::Variant &containerOID,
                                                           const com::Variant &referencedOID,
                                                           Kestrel_DatabaseType dbType, const QString &containerPrefix,
                                                           const QString &referencedPrefix) const
{
    QString result;
    // The cross-reference table is the container of this inner reference, so referencedPrefix goes
    // to it, and containerPrefix to the table it leads to.
    if (!containerOID.isEmpty())
        result = criterion(*CrossContainerReference(), referencedPrefix, containerPrefix, containerOID, true, dbType);
    if (referencedOID.isEmpty()) return result;
    const QString second =
        criterion(*CrossReferencedReference(), referencedPrefix, referencedPrefix, referencedOID, true, dbType);
    // The AND is written only when both sides gave a criterion, so that the text never starts with
    // a dangling operator.
    return result.isEmpty() ? second : result + QStringLiteral(" AND ") + second;
}

QString clsDefReference::GetContainerQuerySelection(const com::Variant &referencedOID, bool completeName) const
{
    return GetContainerQuerySelectionEx(referencedOID, completeName, krxtMSJet, {}, {});
}

// Selects container rows by the referenced row they lead to. A single reference needs only its own
// relation, while a multiple one is selected through the cross-reference table.
QString clsDefReference::GetContainerQuerySelectionEx(const com::Variant &referencedOID, bool completeName,
                                                      Kestrel_DatabaseType dbType, const QString &containerPrefix,
                                                      const QString &referencedPrefix) const
{
    if (!d->multipleElements)
        return criterion(*this, containerPrefix, referencedPrefix, referencedOID, completeName, dbType);
    // A virtual cross-reference table with a given value goes through the field join on the
    // container's key. A Missing value asks for a join rather than a comparison, and takes the
    // ordinary way below even when the table is virtual.
    if (CrossReferenceTableIsVirtual() && !referencedOID.isMissing()) {
        // These two only receive what the call gives back besides its result; they are not used
        // here.
        QString joinFrom, joinWhere;
        return modGlobal::GetFieldJoinCriteria(*LinkedContainerOID(), nullptr, referencedOID, containerPrefix, {},
                                               joinFrom, joinWhere, dbType, {}, completeName, true,
                                               com::Variant::missing());
    }
    // The alias of the cross-reference table is built from the container's prefix and the
    // progressive ID of its link to the container. The FROM clause that this criterion is used
    // with must name the table by the same alias.
    return criterion(*CrossReferencedReference(), containerPrefix + CrossContainerReference()->ProgressiveContainerID(),
                     referencedPrefix, referencedOID, completeName, dbType);
}

QString clsDefReference::GetReferencedQuerySelection(const com::Variant &containerOID, const QString &containerPrefix,
                                                     const QString &referencedPrefix) const
{
    return GetReferencedQuerySelectionEx(containerOID, containerPrefix, referencedPrefix, krxtMSJet, true);
}

// Selects referenced rows by the container row that leads to them, the opposite direction of
// GetContainerQuerySelectionEx.
QString clsDefReference::GetReferencedQuerySelectionEx(const com::Variant &containerOID, const QString &containerPrefix,
                                                       const QString &referencedPrefix, Kestrel_DatabaseType dbType,
                                                       bool completeName) const
{
    if (d->multipleElements) {
        if (CrossReferenceTableIsVirtual() && !containerOID.isMissing()) {
            QString joinFrom, joinWhere;
            return modGlobal::GetRelationJoinCriteria(*LinkedReferenceOID(), nullptr, containerOID, completeName,
                                                      dbType, referencedPrefix, {}, joinFrom, joinWhere, {});
        }
        // Two criteria meet in one cross-reference row: the first joins it to the referenced
        // table, hence the Missing value, and the second ties it to the container. Both must use
        // the same alias, or they would speak of different rows.
        const auto referencedLink = CrossReferencedReference();
        const QString crossAlias = referencedPrefix + referencedLink->ProgressiveContainerID();
        return criterion(*referencedLink, crossAlias, referencedPrefix, com::Variant::missing(), completeName, dbType)
               + QStringLiteral(" AND ")
               + criterion(*CrossContainerReference(), crossAlias, containerPrefix, containerOID, completeName, dbType);
    }
    const QString join = criterion(*this, containerPrefix, referencedPrefix, containerOID, completeName, dbType);
    // With no value there is no container row to pin down, so the key condition below is left out.
    if (containerOID.isMissing()) return join;
    const auto key = container()->OIDColumn();
    // The container's key is qualified with the container prefix followed by this reference's
    // progressive ID, so the query must give the container that same alias.
    QString condition = key->DefinitionForQuery(true, containerPrefix + ProgressiveContainerID(), completeName, dbType);
    // Null needs IS NULL, since in SQL a comparison with NULL by "=" is never true. A string is
    // taken as the inside of an IN list, so "3,7" gives IN (3,7), while other values are formatted
    // for the database and compared with "=".
    if (containerOID.isNullish())
        condition += QStringLiteral(" IS NULL");
    else if (containerOID.isString())
        condition += QStringLiteral(" IN (") + containerOID.rawString() + QLatin1Char(')');
    else
        condition += QLatin1Char('=') + key->FormatValueForQueryEx(containerOID, dbType);
    return join + QStringLiteral(" AND ") + condition;
}

// Looks for an index that contains this reference, by the reference's name and not by that of its
// link column. With uniqueIndexes on, an ordinary index is passed over and the search goes on.
// Positions start at 1.
bool clsDefReference::IndexReference(bool uniqueIndexes) const
{
    const auto indexes = container()->Indexes();
    for (int i = 1; i <= indexes->Count(); ++i) {
        const auto index = indexes->Item(i);
        if (index->ExistCol(d->name) && (!uniqueIndexes || index->Unique())) return true;
    }
    return false;
}

// ------------------------------------------------------------------ query fields

bool clsDefReference::IsCodeQueryField(const QString &fieldName) const
{
    // A reference named Client adds three fields to its container: Cod_Client for the code,
    // N_Client for the count and plain Client for the description. The three tests ignore case and
    // any qualifier before the last dot.
    return fieldTail(fieldName).compare(QStringLiteral("Cod_") + d->name, Qt::CaseInsensitive) == 0;
}

bool clsDefReference::IsCountQueryField(const QString &fieldName) const
{
    return fieldTail(fieldName).compare(QStringLiteral("N_") + d->name, Qt::CaseInsensitive) == 0;
}

bool clsDefReference::IsDescriptionQueryField(const QString &fieldName) const
{
    return fieldTail(fieldName).compare(d->name, Qt::CaseInsensitive) == 0;
}

// Resolves a field that joins the reference's name to a field of the referenced table: for Client,
// "vy_ClientCity" leaves "City" to be looked up there. The prefix is skipped by length and its
// letters are not compared. The field is set only when the answer is true.
bool clsDefReference::IsExtendRelateField(const QString &fieldName, std::shared_ptr<clsDefColumn> &field,
                                          QString &returnPath, bool originalName) const
{
    // Three characters of a family prefix ("vy_"), then the reference's name.
    if (fieldName.mid(3, d->name.size()).compare(d->name, Qt::CaseInsensitive) != 0) return false;
    const QString rest = fieldName.mid(3 + d->name.size());
    // The bare name, as in "vy_Client", names no field of the referenced table.
    if (rest.isEmpty()) return false;
    const auto referenced = ReferencedTable();
    // A field of the referenced table itself wins over one reached through a further reference.
    if (auto column = referenced->ColFieldEx(rest, returnPath, originalName)) {
        field = std::move(column);
        return true;
    }
    // Drops anything the failed lookup may have left in the path before the deeper search.
    returnPath.clear();
    const auto references = referenced->References();
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        // The reference itself is skipped, so a table that refers to itself is not searched again
        // through the same link. Each deeper level also uses up a reference's name, which shortens
        // the text that is left.
        if (reference.get() == this || !rest.startsWith(reference->Name(), Qt::CaseInsensitive)) continue;
        QString path;
        std::shared_ptr<clsDefColumn> column;
        // The prefix is put back because the callee skips three characters again.
        // "vy_ClientCountryZone" leaves "CountryZone", and the reference Country is then asked for
        // "vy_CountryZone" and looks up "Zone".
        if (!reference->IsExtendRelateField(QStringLiteral("vy_") + rest, column, path, originalName)) continue;
        field = column;
        // The path lists the references to follow from the referenced table, joined by dots. This
        // reference's own name is not in it.
        returnPath = path.isEmpty() ? reference->Name() : reference->Name() + QLatin1Char('.') + path;
        return true;
    }
    return false;
}

// Tries the three fixed names first and the extended ones last, so returnPath is written only by
// the last test and otherwise keeps what the caller put in it.
std::shared_ptr<clsDefColumn> clsDefReference::GetQueryFieldEx(const QString &fieldName, QString &returnPath,
                                                               bool originalName) const
{
    if (IsCodeQueryField(fieldName)) return CodeColumn();
    if (IsCountQueryField(fieldName)) return CountColumn();
    // The bare name gives DefaultColumn here, whereas ColField answers DescriptionColumn for the
    // same name.
    if (IsDescriptionQueryField(fieldName)) return DefaultColumn();
    std::shared_ptr<clsDefColumn> column;
    if (IsExtendRelateField(fieldName, column, returnPath, originalName)) return column;
    return nullptr;
}

std::shared_ptr<clsDefColumn> clsDefReference::GetQueryField(const QString &fieldName) const
{
    QString path;
    return GetQueryFieldEx(fieldName, path, false);
}

std::shared_ptr<clsDefColumn> clsDefReference::ColField(const QString &name) const
{
    if (IsCodeQueryField(name)) return CodeColumn();
    if (IsCountQueryField(name)) return CountColumn();
    if (IsDescriptionQueryField(name)) return DescriptionColumn();
    // Any other name is looked up as a plain field of the referenced table, without the extended
    // form that GetQueryFieldEx understands.
    return ReferencedTable()->ColField(name, false);
}

bool clsDefReference::IsQueryField(const QString &fieldName) const
{
    // The container decides which of its references a field belongs to, so a name that would also
    // suit this one counts only if the container picks it.
    return container()->SearchRefNameFromQueryField(fieldName) == d->name;
}

// ------------------------------------------------------------------ SELECT-list items and aliases

namespace {

/// The item of a column, aliased by the name it has in the query when that differs.
QString selectItem(const clsDefColumn &column, const QString &fieldNameInQuery, const QString &prefix,
                   Kestrel_DatabaseType dbType)
{
    // With no wanted name the column's qualified name is the whole item.
    QString item = column.CompleteAliasNameEx(prefix, false, dbType);
    if (fieldNameInQuery.isEmpty()) return item;
    // The split is at the first dot, and delimiters are removed only from what follows it. A name
    // without a dot is used as it stands.
    const qsizetype dot = fieldNameInQuery.indexOf(QLatin1Char('.'));
    const QString wanted = dot < 0 ? fieldNameInQuery : modGlobal::RemoveNameDelimiters(fieldNameInQuery.mid(dot + 1));
    // An alias is added only when the names differ by more than case: column City wanted as
    // "T.[Town]" gets the alias Town, while "T.[city]" gets none.
    if (wanted.compare(column.Name(), Qt::CaseInsensitive) != 0)
        item += modGlobal::GetAliasKeyword(dbType) + kestrel::query::delimitedName(wanted, dbType);
    return item;
}

} // namespace

QString clsDefReference::ComposeReferencedFieldForQuery(const QString &fieldName, const QString &fieldNameInQuery) const
{
    return ComposeReferencedFieldForQueryEx1(fieldName, fieldNameInQuery, {}, krxtMSJet);
}

QString clsDefReference::ComposeReferencedFieldForQueryEx(const QString &fieldName, const QString &fieldNameInQuery,
                                                          const QString &tableRefPrefix) const
{
    return ComposeReferencedFieldForQueryEx1(fieldName, fieldNameInQuery, tableRefPrefix, krxtMSJet);
}

// Looks for the field in the referenced table first, and only then tries the name of this
// reference's count column, which must match in case too.
QString clsDefReference::ComposeReferencedFieldForQueryEx1(const QString &fieldName, const QString &fieldNameInQuery,
                                                           const QString &tableRefPrefix,
                                                           Kestrel_DatabaseType dbType) const
{
    auto column = ReferencedTable()->ColField(fieldName, false);
    if (!column) {
        auto count = CountColumn();
        if (count && count->Name() == fieldName) column = std::move(count);
    }
    if (!column) {
        // This call must leave by raising, since the column is used right after it.
        modGlobal::RaiseLibraryError(CompleteName(), krxrInvalidArgument,
                                     QStringLiteral("Campo [") + fieldName
                                         + QStringLiteral("] non trovato nella tabella [") + d->name
                                         + QStringLiteral("] o nelle tabelle Parent"));
    }
    return selectItem(*column, fieldNameInQuery, tableRefPrefix, dbType);
}

QString clsDefReference::ComposeContainerFieldForQuery(const QString &fieldName, const QString &fieldNameInQuery) const
{
    return ComposeContainerFieldForQueryEx1(fieldName, fieldNameInQuery, {}, krxtMSJet);
}

QString clsDefReference::ComposeContainerFieldForQueryEx(const QString &fieldName, const QString &fieldNameInQuery,
                                                         const QString &tableRefPrefix) const
{
    return ComposeContainerFieldForQueryEx1(fieldName, fieldNameInQuery, tableRefPrefix, krxtMSJet);
}

QString clsDefReference::ComposeContainerFieldForQueryEx1(const QString &fieldName, const QString &fieldNameInQuery,
                                                          const QString &tableRefPrefix,
                                                          Kestrel_DatabaseType dbType) const
{
    const auto column = container()->ColField(fieldName, false);
    // A field the container does not know raises the object-not-set error before the column is
    // used.
    if (!column) com::raiseError(com::vbErrObjectNotSet);
    return selectItem(*column, fieldNameInQuery, tableRefPrefix, dbType);
}

QString clsDefReference::CompleteAliasName(const QString &prefix, bool forceAlias) const
{
    return CompleteAliasNameEx(prefix, forceAlias, krxtMSJet);
}

QString clsDefReference::CompleteAliasNameEx(const QString &prefix, bool forceAlias, Kestrel_DatabaseType dbType) const
{
    // The part after the dot is the reference's own name and not that of a link column, which
    // makes it the name of the description field in the query.
    return container()->AliasNameEx(prefix, forceAlias, dbType) + QLatin1Char('.')
        + kestrel::query::delimitedName(d->name, dbType);
}
