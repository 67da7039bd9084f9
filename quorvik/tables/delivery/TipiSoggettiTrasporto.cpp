/*
 * Declares a lookup of descriptions under a table name that differs from the class name, seeds it
 * at creation and leaves the care of the blank description to shared guards on edit and delete.
 */
#include "quorvik/tables/delivery/TipiSoggettiTrasporto.h"

#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/delivery/BlankDescription_p.h"

namespace quorvik {

namespace {

using namespace tables;

// Archives have always named the table without the p of the class name,
// and every reference to it uses that name.
const IdentityDesign kIdentity = {.Description = "Tipi Soggetti Trasporto",
                                  .TableName = "TipiSoggettiTrasorto",
                                  .Edit = krulUserAdmin,
                                  .Add = krulUserDefault};

const ColumnDesign kColumns[] = {{"Descrizione", krxdText, 32}};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

} // namespace

void TipiSoggettiTrasporto::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TipiSoggettiTrasporto::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

// Descrizione is the only column declared here, so the guard need not ask which field is changing.
void TipiSoggettiTrasporto::OnBeforeUpdateField(clsDataSource &ds, QString &) { keepBlankDescriptionRow(ds); }

void TipiSoggettiTrasporto::OnDeleteRow(clsDataSource &ds) { keepBlankDescriptionRowOnDelete(ds); }

void TipiSoggettiTrasporto::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    // An upgraded table gets no rows here, so the four starting ones are not added twice.
    if (!created) return;
    for (const char *party : {"", "DESTINATARIO", "MITTENTE", "VETTORE"}) addRow(ds, {{"Descrizione", party}});
}

} // namespace quorvik
