// The definition of a table from its declaring class: the identity and names,
// the structure the class declares, the data-notification object, the
// table's progressive number, its system columns and the completion of its
// references.

#include "table/clsTableInternal_p.h"

#include "database/clsDatabase.h"
#include "database/clsDatabaseInternal_p.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefColumnsInternal_p.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefReferencesInternal_p.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_types.h"

void clsTableInternal::DefineTable(clsTable &table, const std::shared_ptr<clsTables> &tables,
                                   const std::shared_ptr<itfDefTable> &definition, const QString &tableName,
                                   const std::shared_ptr<itfSetData> &setData, const QString &objectName, bool)
{
    SetTables(table, tables);
    SetDataNotificationObject(table, setData);

    clsDefTableIdentity identity;
    definition->DefineIdentity(identity);

    QString name = tableName.isEmpty() ? identity.TableName() : tableName;
    if (name.isEmpty()) name = modGlobal::GetDefTableClassName(*definition);
    QString object = !objectName.isEmpty() ? objectName : identity.ObjectName();
    if (object.isEmpty()) object = name;
    // The object name keeps its accents; the physical name loses them.
    table.SetName(modGlobal::ReplaceAccents(name));
    SetObjectName(table, object);
    SetDescription(table, identity.Description());
    SetVersion(table, identity.Version());
    if (!identity.UserSchema().isEmpty()) SetUserSchema(table, identity.UserSchema());
    // Every table starts from the database-wide fill values.
    table.SetTextFillerChar(tables->DefaultTextFillerChar());
    table.SetInitialNumericFieldsValue(tables->DefaultNumericFieldsValue());
    table.SetInitialTextFieldsValue(tables->DefaultTextFieldsValue());

    definition->DefineStructure(*table.Columns(), *table.Indexes(), *table.References());

    std::shared_ptr<itfSetData> notified = table.SetDataObject();
    definition->DefineDefaultData(notified);
    SetDataNotificationObject(table, notified);

    AssignProgressiveID(table);
    AddSystemColumns(table);
}

int16_t clsTableInternal::AssignProgressiveID(clsTable &table)
{
    const auto database = table.Database();
    SetProgressiveID(table, database ? clsDatabaseInternal::NextTableProgressiveID(*database) : int16_t(0));
    return table.ProgressiveID();
}

void clsTableInternal::AddSystemColumns(clsTable &table)
{
    const auto columns = table.Columns();
    if (columns->CustomOIDColumnName().isEmpty() && !columns->Exist(QStringLiteral("OID")))
        clsDefColumnsInternal::AddInternal(*columns, QStringLiteral("OID"), modGlobal::GetOIDDataType(), 0, {}, {},
                                           true, {}, {});
    const auto database = table.Database();
    if (!columns->DisableSignatureColumn() && database && database->Version() > 1.5)
        clsDefColumnsInternal::AddInternal(*columns, QStringLiteral("vy_Signature"), modGlobal::GetSignatureDataType(),
                                           0, {}, {}, false, {}, {});
}

void clsTableInternal::CompleteReferencesAndIndexes(clsTable &table)
{
    // The references of this table complete as they are declared: each takes
    // the database's next reference number here.
    const auto database = table.Database();
    const auto references = table.References();
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (reference->ProgressiveID() == 0 && database)
            clsDefReferenceInternal::SetProgressiveID(*reference, clsDatabaseInternal::NextReferenceProgressiveID(*database));
    }
}
