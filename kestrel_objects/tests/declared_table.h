/*
 * Forwards each definition callback to a stored std::function, so a test case passes lambdas to
 * the factory instead of deriving a class of its own.
 */
#pragma once

// A table declared by functions, for tests whose cases each need a small
// declaration of their own.

#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"

#include <functional>
#include <memory>

namespace kotest {

class DeclaredTable final : public itfDefTable {
public:
    using Identity = std::function<void(clsDefTableIdentity &)>;
    using Structure = std::function<void(clsDefColumns &, clsDefIndexes &, clsDefReferences &)>;

    // Read at each call, so a function assigned after construction takes effect from the next
    // callback.
    Identity identity;
    Structure structure;

    void DefineIdentity(clsDefTableIdentity &i) override
    {
        // Calling an empty std::function would throw std::bad_function_call; when unset, the
        // identity stays as the caller passed it.
        if (identity) identity(i);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        if (structure) structure(col, inx, ref);
    }
};

// With `structure` left out, DefineStructure adds no columns, indexes or references.
inline std::shared_ptr<DeclaredTable> declaredTable(DeclaredTable::Identity identity,
                                                    DeclaredTable::Structure structure = {})
{
    auto table = std::make_shared<DeclaredTable>();
    table->identity = std::move(identity);
    table->structure = std::move(structure);
    return table;
}

} // namespace kotest
