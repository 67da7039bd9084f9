/*
 * Defines the agents as heirs of Soggetti and guards the row with code "00". That row is written
 * when the table is created; later its code cannot be changed nor the row deleted, while its other
 * fields stay open. Zones exist only when the Use_Zone option is on, and the structure, the
 * presets and the first row all test that same option. An existing table goes through the upgrade
 * steps instead of the seeding.
 */
#include "quorvik/tables/subjects/Agenti.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 2.0, .ParentTable = "Soggetti"};

const ColumnDesign kColumns[] = {
    {"Codice", krxdText, 16, {.Info = "Codice dell'Agente"}},
    {"Provvigione", krxdDouble, 0, {.Info = "Provvigione assegnata all'Agente"}},
};

// Kept apart from the bank because it is declared only under Use_Zone; an agent may have several
// zones.
const ReferenceDesign kZones = {"ZoneDiCopertura", "ZoneGeografiche",
                                {.Multiple = true,
                                 .DescriptionColumns = "Descrizione",
                                 .Info = "Zona di rappresentanza per l' Agente"}};
const ReferenceDesign kBank = {"BancaDiAppoggio", "Banche",
                               {.CodeColumn = "NumeroConto",
                                .DescriptionColumns = "Nome,Agenzia,ABI,CAB,CodiceSwift,CIN,CodiceIBAN",
                                .Info = "Banca di appoggio abituale dell'Agente"}};

// Uniqueness also protects the reserved code: while "00" is stored, a second agent cannot take it.
const IndexDesign kIndexes[] = {{"Codice", true}};

const QString kCodice = QStringLiteral("Codice");
// The seeded row spells this code out again as a literal. The two must stay equal, or the guards
// below would no longer recognise the row.
const QString kNoAgent = QStringLiteral("00");
const char kNoAgentName[] = "NESSUN AGENTE";

bool isNoAgent(const clsDataSource &ds) { return textIs(ds, kCodice, kNoAgent); }

void presetNewAgent(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("Provvigione"), 0);
    if (program().options.Use_Zone) ds.SetReference(QStringLiteral("ZoneDiCopertura"), QString());
}

void keepNoAgentCode(clsDataSource &ds)
{
    // A row still being added is let through, so that code "00" can be written in the first place.
    // On the stored row, a change from "00" to "07" is refused.
    if (isNoAgent(ds) && !ds.RowAdding()) refuseChange(ds, QStringLiteral("\rGli altri campi sono modificabili."));
}

void keepNoAgent(clsDataSource &ds)
{
    if (isNoAgent(ds)) refuseDeletion(ds);
}

// Lists of agents show their code and name beside every column.
void selectCodeAndName(clsDataSource &ds)
{
    // A field list chosen by the caller is respected, and simple queries are left alone.
    // RagioneSociale is not a column of this table but comes from the inherited part.
    if (ds.CompleteInfo() != oqoSimple && ds.SelFields().isEmpty())
        ds.setSelFields(QStringLiteral("*,Codice,RagioneSociale"));
}

// The agent for "no agent" banks with the bank for "no bank" (its bank is
// required, and the engines refuse a row without one), and bears a name:
// the carrier for "no carrier" has the subject part all empty, and the
// subjects' unique key refuses two such parts.
void seedNoAgent(clsDataSource &ds)
{
    // The zones may be named only when the reference was declared, hence the two forms of the same
    // row.
    if (program().options.Use_Zone)
        addRow(ds, {{"Codice", "00"}, {"RagioneSociale", kNoAgentName}, {"BancaDiAppoggio", ""}, {"ZoneDiCopertura", ""}});
    else addRow(ds, {{"Codice", "00"}, {"RagioneSociale", kNoAgentName}, {"BancaDiAppoggio", ""}});
}

const UpgradeSql kOldNames[] = {
    {"UPDATE Agenti SET PartitaIva=Partita_Iva"},
    {"UPDATE Agenti SET OID_BancaDiAppoggio=OID_Banca_Di_Appoggio"},
};

// The steps add up. From 1.3 the values are first copied to the renamed columns, then a table with
// rows asks for a new database; from 1.5 only the second step applies; from 2.0 neither does. An
// empty table passes without the request.
void upgradeAgents(clsDataSource &ds, double oldVersion)
{
    if (oldVersion <= 1.3) runUpgrade(*ds.Connection(), kOldNames);
    if (oldVersion < 2.0 && !ds.DataEmpty()) raiseNewDatabaseRequired(ds);
}

} // namespace

void Agenti::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Agenti::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    if (program().options.Use_Zone) declare(ref, kZones);
    declare(ref, kBank);
    declare(inx, kIndexes);
}

void Agenti::OnNewRow(clsDataSource &ds) { presetNewAgent(ds); }

void Agenti::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kCodice) keepNoAgentCode(ds);
}

void Agenti::OnDeleteRow(clsDataSource &ds) { keepNoAgent(ds); }

void Agenti::OnSelect(clsDataSource &ds) { selectCodeAndName(ds); }

void Agenti::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) seedNoAgent(ds);
    else upgradeAgents(ds, oldVersion);
}

} // namespace quorvik
