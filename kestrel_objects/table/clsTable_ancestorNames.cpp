// The names a row reads from its parent row: a column or reference that
// the table itself lacks and an ancestor declares. A row of an heir asks
// for its ancestors' columns at nearly every step of its changes; what a
// name stands for is worked out once and kept with the table until a table
// of the chain declares something more or something less.

#include "table/table_p.h"

#include "definitions/clsDefColumns.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/tableQuerySide_p.h"

#include "com/ComError.h"

namespace {

using Level = kestrel::tables::ChainLevel;

Level levelOf(const std::shared_ptr<clsTable> &ancestor, const clsTable &table)
{
    Level level;
    level.table = ancestor;
    const auto columns = table.Columns();
    level.columns = columns.get();
    level.columnChanges = columns ? clsDefColumnsLibrary::GetCollection(*columns).Changes() : 0;
    const auto references = table.References();
    level.references = references.get();
    level.referenceChanges = references ? clsDefReferencesLibrary::Changes(*references) : 0;
    return level;
}

bool sameLevel(const Level &a, const Level &b)
{
    return a.columns == b.columns && a.columnChanges == b.columnChanges && a.references == b.references
           && a.referenceChanges == b.referenceChanges;
}

/// Whether the chain still declares what it declared when `kept` was taken.
bool sameChain(const clsTable &table, const std::vector<Level> &kept)
{
    if (kept.empty() || !sameLevel(kept.front(), levelOf(nullptr, table))) return false;
    size_t at = 1;
    for (auto ancestor = table.ParentTable(); ancestor; ancestor = ancestor->ParentTable(), ++at) {
        if (at >= kept.size() || kept[at].table.lock() != ancestor || !sameLevel(kept[at], levelOf(ancestor, *ancestor)))
            return false;
    }
    return at == kept.size();
}

std::vector<Level> chainOf(const clsTable &table)
{
    std::vector<Level> chain{levelOf(nullptr, table)};
    for (auto ancestor = table.ParentTable(); ancestor; ancestor = ancestor->ParentTable())
        chain.push_back(levelOf(ancestor, *ancestor));
    return chain;
}

/// What the whole resolver of a row's value comes to for the name: a name
/// that is neither the table's own column nor its own reference, found as
/// a column or a reference up the chain, is read from the parent row.
std::optional<clsTableLibrary::AncestorName> resolve(const clsTable &table, const QString &name)
{
    if (name.contains(QLatin1Char('.')) || !table.HaveParent()) return std::nullopt;
    std::shared_ptr<clsDefColumn> own;
    std::shared_ptr<clsDefReference> ownReference;
    if (table.Columns()->ExistEx(name, false, own) || table.References()->ExistEx(name, ownReference))
        return std::nullopt;
    auto owner = table.SearchColInTableChain(name, false);
    if (!owner) owner = table.SearchRefInTableChain(name);
    if (!owner || owner.get() == &table) return std::nullopt;
    clsTableLibrary::AncestorName found;
    found.link = table.ParentOIDColumnName();
    // The column a row's reader checks a value against: a single reference
    // answers with its link column.
    QString columnName = name;
    std::shared_ptr<clsDefReference> reference;
    if (table.SearchRefInTableChainEx(name, reference) && reference && !reference->MultipleElements())
        columnName = reference->UniqueContainerRefOIDColName(false);
    try {
        found.column = table.ColField(columnName, false);
    } catch (const com::ComError &) {
        // The reader raises it where it asks.
        return std::nullopt;
    }
    return found;
}

} // namespace

std::optional<clsTableLibrary::AncestorName> clsTableLibrary::AncestorNameOf(const clsTable &table,
                                                                             const QString &name)
{
    auto &side = table.query();
    if (!sameChain(table, side.ancestorChain)) {
        side.ancestorNames.clear();
        side.ancestorChain = chainOf(table);
    }
    auto found = side.ancestorNames.constFind(name);
    if (found == side.ancestorNames.constEnd()) {
        if (side.ancestorNames.size() > 1024) side.ancestorNames.clear();
        found = side.ancestorNames.insert(name, resolve(table, name));
    }
    return *found;
}
