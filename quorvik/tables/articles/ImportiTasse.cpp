/*
 * Declares the amounts of taxes and contributions, each tied to a kind from TipiTassa, and adds no
 * row rules of its own.
 */
#include "quorvik/tables/articles/ImportiTasse.h"

#include "quorvik/tables/common/TableDesign.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.0, .Description = "Importi Tasse / Contributi"};

const ColumnDesign kColumns[] = {
    {"Importo", krxdCurrency, 0, {.Info = "Importo della Tassa/Contributo (IVA esclusa)"}},
};

const ReferenceDesign kReferences[] = {
    {"Tipo", "TipiTassa", {.DescriptionColumns = "Descrizione,Tipo,Abilitato", .Info = "Tipo Tassa / Contributo"}},
};

// The pair is unique, not its parts: one kind may have both 2.00 and 5.00, and two kinds may both
// have 2.00, but no kind has 2.00 twice.
const IndexDesign kIndexes[] = {{"Tipo,Importo", true}};

} // namespace

void ImportiTasse::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void ImportiTasse::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
}

} // namespace quorvik
