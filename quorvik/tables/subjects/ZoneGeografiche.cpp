/*
 * Sets up the table of geographic zones, writes a zone with an empty description at creation and
 * then protects it from change and deletion. Both guards recognise it by that empty description.
 */
#include "quorvik/tables/subjects/ZoneGeografiche.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 32, {.Info = "Descrizione della Zona Geografica"}},
};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

bool isBlankZone(const clsDataSource &ds) { return textIs(ds, QStringLiteral("Descrizione"), QString()); }

void keepBlankZone(clsDataSource &ds)
{
    // A new zone may start with an empty description too, so a row being added is let through;
    // otherwise it could not be named.
    if (isBlankZone(ds) && !ds.RowAdding()) refuseChange(ds);
}

void keepBlankZoneInArchive(clsDataSource &ds)
{
    if (isBlankZone(ds)) refuseDeletion(ds);
}

} // namespace

// The zones keep the library's default identity.
void ZoneGeografiche::DefineIdentity(clsDefTableIdentity &) {}

void ZoneGeografiche::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

// The column is not looked at, so the guard answers for whichever field of the blank zone is
// changed.
void ZoneGeografiche::OnBeforeUpdateField(clsDataSource &ds, QString &) { keepBlankZone(ds); }

void ZoneGeografiche::OnDeleteRow(clsDataSource &ds) { keepBlankZoneInArchive(ds); }

void ZoneGeografiche::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    // Written at creation and not at upgrades, so the blank zone is not added twice.
    if (created) addRow(ds, {{"Descrizione", ""}});
}

} // namespace quorvik
