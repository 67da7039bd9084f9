/*
 * Declares producers as rows that extend Soggetti and leaves the rules on codes and names to the
 * shared subjects helpers. A new row is given a progressive code. A write then demands a code
 * while the row is being validated, and passes the description on for the company name.
 */
#include "quorvik/tables/articles/Produttori.h"

#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/subjects/SubjectCodes.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.1, .ParentTable = "Soggetti"};

const ColumnDesign kColumns[] = {
    {"Codice", krxdText, 16, {.Info = "Codice del Produttore"}},
    {"Descrizione", krxdText, 64,
     {.Info = "Descrizione o Nome di Riferimento del produttore (solo se differente dalla Ragione Sociale)"}},
    {"Marca", krxdText, 64, {.Required = false, .Info = "Marca (o Brand) di Riferimento del produttore"}},
};

const ReferenceDesign kReferences[] = {
    {"Documenti", "Documenti", {.Multiple = true, .Owner = true, .DescriptionColumns = "Data,File,Note", .Group = "Documenti"}},
};

const IndexDesign kIndexes[] = {{"Codice", true}, {"Descrizione", true}, {"Marca", false}};

} // namespace

void Produttori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Produttori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
    inx.setPresentationSequence(QStringLiteral("Codice"));
}

void Produttori::OnNewRow(clsDataSource &ds) { subjects::giveProgressiveCode(ds); }

void Produttori::OnUpdateRow(clsDataSource &ds)
{
    // This has to come first: during a structure check a row without a code must not be refused,
    // nor its name filled in.
    if (subjects::checkingStructure(ds)) return;
    // The code is demanded in the validating pass only, while the company name below is handled in
    // the actual write as well.
    if (ds.RowValidating())
        subjects::requireCode(ds, QStringLiteral("Impostare un Codice valido per l'identificazione univoca del "
                                                 "Produttore, per generare automaticamente un progressivo per ogni "
                                                 "Fornitore configurarne la lunghezza nei parametri generali..."));
    subjects::companyNameFromDescription(ds);
}

void Produttori::OnSelect(clsDataSource &ds)
{
    // RagioneSociale is not declared in kColumns; it belongs to the subject that the producer's
    // row extends.
    subjects::listFields(ds, QStringLiteral("*,Codice,RagioneSociale,Marca,Descrizione"));
}

} // namespace quorvik
