#pragma once

// The articles seen as components of a bill of materials: a second object
// over the articles table, with the articles' columns, indexes, references
// (less the bill-of-materials ones, so a component owns none) and rules,
// run by an articles object of its own.

#include "definitions/itfDefTable.h"

#include <memory>

namespace quorvik {

class Articoli;

class ComponentiArticoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override;

private:
    /// Made by whichever of the two needs it first.
    Articoli &articles();
    std::shared_ptr<Articoli> m_articles;
};

} // namespace quorvik
