#pragma once

// Translations of article texts into other languages, one row per article
// and language: TraduzioniArticoli for warehouse articles (description,
// short description, details), TraduzioniArticoliLib for free articles
// (description). A document printed in a subject's report language takes
// the translated description.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class TraduzioniArticoli final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;
};

class TraduzioniArticoliLib final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;
};

} // namespace quorvik
