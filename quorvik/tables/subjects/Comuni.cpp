#include "quorvik/tables/subjects/Comuni.h"

#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include <QStringList>

#include <vector>

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.8, .Description = "Comuni / Città"};

const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 64, {.Info = "Descrizione del Comune"}},
    {"CAP", krxdUCaseText, 8, {.Info = "Codice Avviamento Postale"}},
    {"Provincia", krxdUCaseText, 4, {.Info = "Provincia di appartenenza del Comune"}},
};

const ReferenceDesign kReferences[] = {
    {"Nazione", "Nazioni", {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione"}},
};

const IndexDesign kIndexes[] = {
    {"Descrizione", false},
    {"CAP", false},
    // No two towns share name, nation, postal code and province.
    {"Descrizione,Nazione,CAP,Provincia", true, "InxComuni"},
};

const QString kDescrizione = QStringLiteral("Descrizione");
const QString kNazione = QStringLiteral("Nazione");
const QString kItalia = QStringLiteral("Italia");

bool isBlankTown(const clsDataSource &ds) { return textIs(ds, kDescrizione, QString()); }

void presetNewTown(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("CAP"), QString());
    ds.setColValue(QStringLiteral("Provincia"), QString());
    ds.SetReference(kNazione, kItalia);
}

void keepBlankTownName(clsDataSource &ds)
{
    if (isBlankTown(ds) && editingStoredRow(ds)) refuseChange(ds);
}

void refuseStoringBlankTown(clsDataSource &ds)
{
    if (isBlankTown(ds) && !ds.RowAdding()) refuseChange(ds);
}

// A province is the two-letter abbreviation an e-invoice writes: a longer
// one would be stored and refused only when an invoice to the town is written.
void refuseProvinceOtherThanTwoLetters(clsDataSource &ds)
{
    const QString province = ds.ColValueStr(QStringLiteral("Provincia")).trimmed();
    if (!province.isEmpty() && province.size() != 2)
        ds.RaiseException(QStringLiteral("Provincia non valida (2 car.): specificare la sigla della provincia, es. BO"));
}

// A town copied from an archive that had no nation for it is Italian.
void giveCopiedTownItsNation(clsDataSource &ds)
{
    if (ds.RowCopying() && ds.ReferenceEmpty(kNazione)) ds.SetReference(kNazione, kItalia);
}

void keepBlankTown(clsDataSource &ds)
{
    if (isBlankTown(ds)) refuseDeletion(ds);
}

void seedTowns(clsDataSource &ds)
{
    addRow(ds, {{"Descrizione", ""}, {"CAP", ""}, {"Provincia", ""}, {"Nazione", "Italia"}});
    // The town a new archive offers besides the blank one.
    addRow(ds, {{"Descrizione", "Roma"}, {"CAP", "00118"}, {"Provincia", "RM"}, {"Nazione", "Italia"}});
}

// Points the rows of one referring table at the town kept instead of the
// duplicate the data source stands on; the first statement that fails ends
// this table's rows.
void redirectReferringRows(clsDataSource &duplicate, int referenceNumber, const com::Variant &keptOID)
{
    const std::shared_ptr<clsDefReference> reference = duplicate.Table()->ContainerReferenced(referenceNumber);
    const std::shared_ptr<clsDataSource> rows = duplicate.GetContainer(referenceNumber);
    if (!reference || !rows) return;
    rows->setSelFields(QStringLiteral("OID"));
    rows->setConfirmAllHierarchyModify(true);
    rows->Events()->setDisableEvents(true);
    const QString update = QStringLiteral("UPDATE ") + reference->ContainerTableName() + QStringLiteral(" SET ")
                           + reference->UniqueContainerRefOIDColName() + QLatin1Char('=') + keptOID.toString()
                           + QStringLiteral(" WHERE ");
    ignoringErrors([&] {
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            rows->Connection()->ExecuteQueryDirect(update + rows->RowOIDQueryString());
    });
}

// Towns that agree in name, nation, postal code and province become one:
// the first in that order stays (the oldest of equal ones, so that every
// engine keeps the same), the rows that pointed at the others point at it,
// and the others are deleted.
void mergeDuplicateTowns(clsDataSource &ds)
{
    const auto towns = ds.GetDataSource(QString(), oqoComplete, false, QString(),
                                        QStringLiteral("Descrizione,Nazione,CAP,Provincia,OID"));
    const QString key[] = {kDescrizione, kNazione, QStringLiteral("CAP"), QStringLiteral("Provincia")};
    const auto keyOf = [&] {
        QStringList values;
        for (const QString &column : key) values << towns->ColValueStr(column);
        return values;
    };
    struct Duplicate {
        com::Variant oid;
        com::Variant keptOID;
    };
    std::vector<Duplicate> duplicates;
    QStringList kept;
    com::Variant keptOID;
    bool first = true;
    for (bool more = towns->RowFirst(); more; more = towns->RowNext()) {
        const QStringList current = keyOf();
        const com::Variant oid = towns->ColValue(QStringLiteral("OID"));
        if (!first && current == kept) {
            duplicates.push_back({oid, keptOID});
            continue;
        }
        first = false;
        kept = current;
        keptOID = oid;
    }
    for (const Duplicate &d : duplicates) {
        towns->FindRowOID(d.oid);
        for (int i = 1; i <= towns->Table()->ContainerCount(); ++i) redirectReferringRows(*towns, i, d.keptOID);
        towns->DeleteRow(d.oid, true);
    }
}

} // namespace

void Comuni::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Comuni::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
}

void Comuni::OnNewRow(clsDataSource &ds) { presetNewTown(ds); }

void Comuni::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kDescrizione) keepBlankTownName(ds);
}

void Comuni::OnUpdateRow(clsDataSource &ds)
{
    refuseStoringBlankTown(ds);
    giveCopiedTownItsNation(ds);
    if (!ds.RowCopying()) refuseProvinceOtherThanTwoLetters(ds);
}

void Comuni::OnDeleteRow(clsDataSource &ds) { keepBlankTown(ds); }

void Comuni::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) seedTowns(ds);
    else if (oldVersion < 1.7) mergeDuplicateTowns(ds);
}

} // namespace quorvik
