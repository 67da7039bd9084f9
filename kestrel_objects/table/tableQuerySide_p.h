#pragma once

// Private to kestrel_objects/table: what a table keeps for its queries: the
// children registered with it, the references of other tables that point to
// it, and the virtual query columns made on demand. The tables and
// references are held weakly: their own collections own them.

#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/KeyedCollection.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class clsDefColumn;
class clsDefReference;

struct clsTable::QuerySide {
    struct Container {
        QString key;  ///< the container's object name, "." and the reference's name
        std::weak_ptr<clsDefReference> reference;
    };
    std::vector<std::weak_ptr<clsTable>> children;
    std::vector<Container> containers;
    /// The virtual query columns, keyed by their names.
    kestrel::KeyedCollection<clsDefColumn> queryColumns;

    /// The names an ancestor's columns answer (clsTable_ancestorNames.cpp),
    /// kept while the declarations stay as they were (their generation) and
    /// the parent chain is made of the same tables: a parent is only ever
    /// linked by a declaration, so the chain stands while each of its tables
    /// lives.
    uint64_t ancestorGeneration = 0;
    std::vector<std::weak_ptr<const clsTable>> ancestorChain;
    QHash<QString, std::optional<clsTableLibrary::AncestorName>> ancestorNames;
    /// The reference a plain name finds up the parent chain and the table
    /// that declares it (clsTable_lookups.cpp), none held for a name no
    /// table of the chain declares: kept like the ancestors' names, and
    /// asked again when either of them no longer lives.
    struct ChainReference {
        bool found = false;
        std::weak_ptr<clsTable> declaring;
        std::weak_ptr<clsDefReference> reference;
    };
    QHash<QString, ChainReference> chainReferences;
    /// What is kept from the declarations and the parent chain (the
    /// ancestors' names, the chain's references) dropped when the
    /// declarations' generation moved on or a table of the chain is gone
    /// (clsTable_ancestorNames.cpp).
    void keepDeclarationsOf(const clsTable &table);
    /// The single reference each link column's name stands for, empty for
    /// none (clsTable_lookups.cpp), kept while the declarations stay as they
    /// were (their generation).
    uint64_t linkNamesGeneration = 0;
    QHash<QString, QString> linkNames;

    /// The children still alive, in registration order.
    std::vector<std::shared_ptr<clsTable>> childTables() const
    {
        std::vector<std::shared_ptr<clsTable>> tables;
        for (const auto &c : children) {
            if (auto t = c.lock()) tables.push_back(std::move(t));
        }
        return tables;
    }
    /// How many children are still alive: what counting `childTables()`
    /// gives, without copying them (the delete and integrity checks ask it
    /// at every step of their walk over the children).
    size_t liveChildCount() const { return countAlive(children, [](const auto &c) -> const auto & { return c; }); }
    /// The child still alive at `position` (from 1) in registration order,
    /// as `childTables()` lists it; none outside.
    std::shared_ptr<clsTable> liveChildAt(size_t position) const
    {
        return aliveAt(children, position, [](const auto &c) -> const auto & { return c; });
    }
    /// How many container references are still alive: what counting
    /// `containerReferences()` gives, without copying them (the integrity
    /// check asks it once per container it walks).
    size_t liveContainerCount() const
    {
        return countAlive(containers, [](const Container &c) -> const auto & { return c.reference; });
    }
    /// The container reference still alive at `position` (from 1) in
    /// registration order, as `containerReferences()` lists it; none outside.
    std::shared_ptr<clsDefReference> liveContainerAt(size_t position) const
    {
        return aliveAt(containers, position, [](const Container &c) -> const auto & { return c.reference; });
    }

    /// How many entries of `list` hold a weak pointer (`weak(entry)`) still alive.
    template <class List, class Weak>
    static size_t countAlive(const List &list, Weak weak)
    {
        size_t count = 0;
        for (const auto &entry : list) count += weak(entry).expired() ? 0 : 1;
        return count;
    }
    /// The object of the entry still alive at `position` (from 1), in the
    /// list's order; none outside.
    template <class List, class Weak>
    static auto aliveAt(const List &list, size_t position, Weak weak) -> decltype(weak(*list.begin()).lock())
    {
        if (position == 0) return nullptr;
        for (const auto &entry : list) {
            auto alive = weak(entry).lock();
            if (alive && --position == 0) return alive;
        }
        return nullptr;
    }
    /// The container references still alive, with their keys, in registration order.
    std::vector<std::pair<QString, std::shared_ptr<clsDefReference>>> containerReferences() const
    {
        std::vector<std::pair<QString, std::shared_ptr<clsDefReference>>> all;
        for (const auto &c : containers) {
            if (auto r = c.reference.lock()) all.emplace_back(c.key, std::move(r));
        }
        return all;
    }
};
