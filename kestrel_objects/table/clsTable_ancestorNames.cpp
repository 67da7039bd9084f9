// The names a row reads from its parent row: a column or reference that
// the table itself lacks and an ancestor declares. A row of an heir asks
// for its ancestors' columns at nearly every step of its changes; what a
// name stands for is worked out once and kept with the table while the
// declarations stay as they are.

#include "table/table_p.h"

#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/tableQuerySide_p.h"
#include "util/lib/hearing.h"

#include "com/ComError.h"

#include <algorithm>

namespace {

/// Whether every table of the parent chain kept still lives: the links
/// between them move the declarations' generation when they change.
bool chainStands(const std::vector<std::weak_ptr<const clsTable>> &kept)
{
    return std::none_of(kept.begin(), kept.end(), [](const auto &ancestor) { return ancestor.expired(); });
}

std::vector<std::weak_ptr<const clsTable>> chainOf(const clsTable &table)
{
    std::vector<std::weak_ptr<const clsTable>> chain;
    for (auto ancestor = table.ParentTable(); ancestor; ancestor = ancestor->ParentTable()) chain.push_back(ancestor);
    return chain;
}

/// Whether a row's write of the name goes to the column of that name as it
/// is: no field position (a digit or an ampersand may make one), no key or
/// link column of the table, which the write takes for those.
bool writtenAsItself(const clsTable &table, const QString &name)
{
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isDigit() || c == QLatin1Char('&'); }))
        return false;
    return table.SearchRefNameFromOIDField(name).isEmpty()
           && name.compare(table.OIDColumnName(), Qt::CaseInsensitive) != 0
           && name.compare(table.ParentOIDColumnName(), Qt::CaseInsensitive) != 0;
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
    std::shared_ptr<clsDefColumn> declared;
    found.writtenInParent = writtenAsItself(table, name) && table.SearchColInTableChain(name, false) == owner
                            && owner->Columns()->ExistEx(name, false, declared) && declared == found.column;
    return found;
}

} // namespace

std::optional<clsTableLibrary::AncestorName> clsTableLibrary::AncestorNameOf(const clsTable &table,
                                                                             const QString &name)
{
    auto &side = table.query();
    side.keepDeclarationsOf(table);
    auto found = side.ancestorNames.constFind(name);
    if (found == side.ancestorNames.constEnd()) {
        if (side.ancestorNames.size() > 1024) side.ancestorNames.clear();
        found = side.ancestorNames.insert(name, resolve(table, name));
    }
    return *found;
}

void clsTable::QuerySide::keepDeclarationsOf(const clsTable &table)
{
    const uint64_t generation = kestrel::definitionsGeneration();
    if (ancestorGeneration == generation && chainStands(ancestorChain)) return;
    ancestorNames.clear();
    chainReferences.clear();
    ancestorGeneration = generation;
    ancestorChain = chainOf(table);
}
