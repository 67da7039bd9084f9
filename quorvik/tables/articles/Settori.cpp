/*
 * Declares the table of sectors and keeps a sector's default VAT code in step with its department.
 * A new row starts from the program's default code; choosing a department then replaces it through
 * OnUpdateReference with the code stored there. Archives older than 2.2 get the same rule applied
 * once to their stored rows, in SQL.
 */
#include "quorvik/tables/articles/Settori.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 2.6};

const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 64},
    {"Codice", krxdUCaseText, 16},
    {"Immagine", krxdImageFileEmbedded, 0, {.Required = false, .Info = "Eventuale immagine associata al Settore"}},
    {"AbilitaAnteprima", krxdBoolean, 0,
     {.Info = "Indica se il Settore deve apparire nell'anteprima delle funzioni rapide / touch screen"}},
};

// ListiniPredefiniti and TassePredefinite both hold many rows, but only the price list details are
// marked as owned by the sector; the tax amounts are merely pointed at. The VAT code may be
// missing, as MinRequired is 0, which is what allows takeVatCodeOfDepartment to clear it.
const ReferenceDesign kReferences[] = {
    {"Reparto", "Reparti",
     {.DescriptionColumns = "Descrizione,IVAPredefinita,CodiceCassa", .Info = "Reparto nel quale è contenuto il settore"}},
    {"IVAPredefinita", "CodiciIva",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione,Percentuale,CodiceCassaPredefinito",
      .Info = "IVA predefinita iniziale negli articoli associati",
      .MinRequired = 0}},
    {"ListiniPredefiniti", "DettagliListinoSettori",
     {.Multiple = true,
      .Owner = true,
      .DescriptionColumns = "Listino,PercentualeRicarico",
      .Info = "Listini predefiniti per il settore, hanno precedenza rispetto a quelli del reparto"}},
    {"TassePredefinite", "ImportiTasse",
     {.Multiple = true,
      .DescriptionColumns = "Tipo,Importo,Tipo.Abilitato",
      .Info = "Tasse / Contributi predefiniti per il settore, incluse automaticamente nei nuovi articoli oppure "
              "mediante l'apposita funzione di Aggiornamento Tasse Articoli"}},
};

// One description per department.
const IndexDesign kIndexes[] = {{"Descrizione,Reparto", true, "InxSettori"}, {"Codice", false}};

// Every sector takes its department's default VAT code.
const UpgradeSql kVatOfDepartment[] = {
    {"UPDATE Settori,Reparti Set Settori.OID_IVAPredefinita=Reparti.OID_IVAPredefinita WHERE "
     "Settori.OID_Reparto=Reparti.OID",
     "UPDATE Settori SET OID_IVAPredefinita=(SELECT Reparti.OID_IVAPredefinita FROM Reparti WHERE "
     "Reparti.OID=Settori.OID_Reparto) WHERE OID_Reparto IN (SELECT OID FROM Reparti)"},
};

const QString kIVAPredefinita = QStringLiteral("IVAPredefinita");

void presetNewSector(clsDataSource &ds)
{
    // The department comes first and the VAT code last. If setting the department raises
    // OnUpdateReference, that department's code lands in IVAPredefinita, and the program's default
    // still has the final word on a new row.
    ds.SetReference(QStringLiteral("Reparto"), QString());
    ds.setColValue(QStringLiteral("Codice"), QString());
    ds.setColValue(QStringLiteral("AbilitaAnteprima"), true);
    ds.SetReference(kIVAPredefinita, program().options.Default_CodiceIVA);
}

// A sector moved to another department takes that department's VAT code
// (none when the department has none); it can be changed afterwards.
void takeVatCodeOfDepartment(clsDataSource &ds, const std::shared_ptr<clsDataSource> &department)
{
    // No department row means nothing to copy, so the present code stays. That differs from a
    // department that exists without a code, which clears the sector's code below.
    if (!department) return;
    const com::Variant vatCode = department->ColReferenceOID(kIVAPredefinita);
    // Whatever counts as nullish is turned into one explicit Null before it is set, so a
    // department without a code empties the reference.
    ds.SetReference(kIVAPredefinita, vatCode.isNullish() ? com::Variant::null() : vatCode);
}

} // namespace

void Settori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Settori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
}

void Settori::OnNewRow(clsDataSource &ds) { presetNewSector(ds); }

void Settori::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                bool &, bool &)
{
    if (reference == QStringLiteral("Reparto")) takeVatCodeOfDepartment(ds, referenced);
}

void Settori::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // The upgrade overwrites the VAT code of stored sectors, so the version test must keep it from
    // running again: 2.1 runs it, 2.2 and later leave codes chosen since then alone. Its second
    // SQL form limits the rows to sectors with an existing department, as the subquery would give
    // Null to the others.
    if (created) addRow(ds, {{"Descrizione", ""}});
    else if (oldVersion < 2.2) runUpgrade(*ds.Connection(), kVatOfDepartment);
}

} // namespace quorvik
