// The definition of a table from its declaring class: the identity and names,
// the structure the class declares, the data-notification object, the
// table's progressive number, its system columns and the completion of its
// references.

#include "table/clsTable.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_types.h"

void clsTable::DefineTable(const std::shared_ptr<clsTables> &tables, const std::shared_ptr<itfDefTable> &definition,
                           const QString &tableName, const std::shared_ptr<itfSetData> &setData,
                           const QString &objectName, bool autoApply)
{
    SetTables(tables);
    SetDataNotificationObject(setData);

    clsDefTableIdentity identity;
    definition->DefineIdentity(identity);

    QString name = tableName.isEmpty() ? identity.TableName() : tableName;
    if (name.isEmpty()) name = modGlobal::GetDefTableClassName(*definition);
    QString object = !objectName.isEmpty() ? objectName : identity.ObjectName();
    if (object.isEmpty()) object = name;
    // The object name keeps its accents; the physical name loses them.
    SetName(modGlobal::ReplaceAccents(name));
    SetObjectName(object);
    SetDescription(identity.Description());
    SetVersion(identity.Version());
    if (!identity.UserSchema().isEmpty()) SetUserSchema(identity.UserSchema());
    // Every table starts from the database-wide fill values.
    SetTextFillerChar(tables->DefaultTextFillerChar());
    SetInitialNumericFieldsValue(tables->DefaultNumericFieldsValue());
    SetInitialTextFieldsValue(tables->DefaultTextFieldsValue());

    definition->DefineStructure(*Columns(), *Indexes(), *References());

    std::shared_ptr<itfSetData> notified = SetDataObject();
    definition->DefineDefaultData(notified);
    SetDataNotificationObject(notified);

    AssignProgressiveID();
    AddSystemColumns();
}

int16_t clsTable::AssignProgressiveID()
{
    const auto database = Database();
    SetProgressiveID(database ? database->NextTableProgressiveID() : int16_t(0));
    return ProgressiveID();
}

void clsTable::AddSystemColumns()
{
    const auto columns = Columns();
    if (columns->CustomOIDColumnName().isEmpty() && !columns->Exist(QStringLiteral("OID")))
        columns->AddInternal(QStringLiteral("OID"), modGlobal::GetOIDDataType(), 0, {}, {}, true, {}, {});
    const auto database = Database();
    if (!columns->DisableSignatureColumn() && database && database->Version() > 1.5)
        columns->AddInternal(QStringLiteral("vy_Signature"), modGlobal::GetSignatureDataType(), 0, {}, {}, false, {},
                             {});
}

void clsTable::CompleteReferencesAndIndexes()
{
    // The references of this table complete as they are declared: each takes
    // the database's next reference number here.
    const auto database = Database();
    const auto references = References();
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (reference->ProgressiveID() == 0 && database)
            reference->SetProgressiveID(database->NextReferenceProgressiveID());
    }
}
