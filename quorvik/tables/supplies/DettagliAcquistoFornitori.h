#pragma once

// The instalments of a supplier payment: the advance, the withholdings,
// the instalments proper and the balance, each with its due date, mode,
// paid and cancelled flags, its yearly number and, once paid or cancelled
// and to be booked, its own cash-book movement. How a table class is
// written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

#include "com/Variant.h"

namespace quorvik {

class DettagliAcquistoFornitori final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

};

} // namespace quorvik
