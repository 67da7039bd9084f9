// The completion of a reference into the database's structure: the relation
// and link column of a single reference, the cross-reference table of a
// multiple one (its names and its definition), and the row each reference
// keeps in the references system table.

#include "database/database_p.h"
#include "definitions/clsDefColumnInternal_p.h"
#include "definitions/clsDefColumnsInternal_p.h"
#include "definitions/clsDefReference.h"

#include "connection/clsConnection.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/tblCrossReference.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference_p.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefRelations.h"
#include "definitions/clsDefRelationsInternal_p.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "connection/modGlobal_connection.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "connection/modGlobal_references.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "util/lib/hearing.h"

namespace {

const QString kContainerTable = QStringLiteral("ContainerTable");
const QString kReferencedTable = QStringLiteral("ReferencedTable");

} // namespace

// ------------------------------------------------------------------ cross-reference names

QString clsDefReference::CrossReferenceTableName() const
{
    const auto table = container();
    if (!d->multipleElements) {
        modGlobal::RaiseLibraryError(this, krxrRefWithoutCrossReferenceTable,
                                     QStringLiteral("<Reference> ") + table->ObjectName() + QLatin1Char('.') + d->name);
    }
    if (const auto crossTable = d->crossReferenceTable.lock()) return crossTable->Name();
    if (!d->customCrossRefTableName.isEmpty()) return d->customCrossRefTableName;
    const auto database = table->Database();
    return modGlobal::GetCrossRefTableName(table->Name(), d->name, database && database->CompressLongNames());
}

QString clsDefReference::CrossReferenceObjectName() const
{
    if (const auto crossTable = d->crossReferenceTable.lock()) return crossTable->ObjectName();
    const QString generated = modGlobal::GetCrossRefTableName(container()->ObjectName(), d->name, false);
    if (d->customCrossRefTableName.isEmpty()) return generated;
    if (!CrossReferenceTableIsVirtual()) return d->customCrossRefTableName;
    // The object name of a virtual cross-reference table is made from the
    // names and, past 32 characters, compressed whole.
    return generated.size() > 32 ? modGlobal::CompressName(generated) : generated;
}

bool clsDefReference::CrossReferenceTableIsVirtual() const
{
    return !d->customCrossRefTableName.isEmpty()
           && d->customCrossRefTableName.compare(d->referencedObjectName, Qt::CaseInsensitive) == 0;
}

std::shared_ptr<clsTable> clsDefReference::CrossReferenceTable() const
{
    if (auto crossTable = d->crossReferenceTable.lock()) return crossTable;
    auto crossTable = container()->Tables()->Item(com::Variant(CrossReferenceObjectName()));
    d->crossReferenceTable = crossTable;
    return crossTable;
}

// ------------------------------------------------------------------ building

std::shared_ptr<clsTable> clsDefReference::BuildCrossReferenceTable()
{
    const QString physicalName = CrossReferenceTableName(); // refuses a single reference
    const auto table = container();
    const auto tables = table->Tables();
    std::shared_ptr<clsTable> crossTable;
    if (d->customCrossRefTableName.isEmpty()) {
        crossTable = clsTableLibrary::Create();
        clsTableLibrary::SetSystemTable(*crossTable, true);
        clsTableLibrary::DefineTable(*crossTable, tables, std::make_shared<tblCrossReference>(), physicalName, nullptr,
                                     CrossReferenceObjectName(), true);
    } else if (CrossReferenceTableIsVirtual()) {
        const auto referenced = ReferencedTable();
        crossTable = clsTableLibrary::Create();
        clsTableLibrary::SetSystemTable(*crossTable, true);
        clsTableLibrary::SetVirtualTable(*crossTable, true);
        crossTable->Columns()->setDisableSignatureColumn(true);
        clsTableLibrary::DefineTable(*crossTable, tables, std::make_shared<tblCrossReference>(), referenced->Name(),
                                     nullptr, CrossReferenceObjectName(), true);
        crossTable->setUALevelForView(krulUserSystem);
        const auto columns = crossTable->Columns();
        const auto sourceColumns = referenced->Columns();
        const auto c = table->Columns()->Item(d->customContainerOIDName);
        const auto r = sourceColumns->Item(d->customReferencedOIDName);
        const auto k = referenced->OIDColumn();
        const auto definitionOf = [](const clsDefColumn &column) {
            return column.CustomDefinition().isEmpty() ? column.Name() : column.CustomDefinition();
        };
        const auto added = columns->Add(r->Name(), r->dataType(), r->DataSize());
        if (r->CustomField()) clsDefColumnInternal::SetCustomDefinition(*added, r->CustomDefinition(), sourceColumns);
        const QString keyDefinition = d->customReferencedOIDName + QStringLiteral(" & ") + definitionOf(*k);
        if (k->CustomField()) {
            clsDefColumnInternal::SetCustomDefinition(*crossTable->OIDColumn(), keyDefinition, sourceColumns);
        } else {
            // The key of a link row is made of the referenced row's stored key:
            // it is a column of its own, so that "OID" in the definitions of
            // the key and of the links reads the referenced row's key and not
            // the link row's key again.
            const auto key = clsDefColumnsLibrary::AddInternal(
                *columns, QStringLiteral("vy_OID"), krxdText, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, true, {}, {}, {});
            clsDefColumnLibrary::SetSystemField(*key, true);
            columns->setCustomOIDColumnName(QStringLiteral("vy_OID"));
            clsDefColumnInternal::SetCustomDefinition(*key, keyDefinition, sourceColumns);
        }
        // The links read columns of the referenced rows: they take those
        // columns' types also as stored types, so that values are compared
        // and written in queries as what they are.
        const auto asColumn = [](clsDefColumn &link, const clsDefColumn &from) {
            clsDefColumnInternal::SetDataType(link, from.dataType());
            clsDefColumnInternal::SetDataTypeDB(link, from.dataType());
            clsDefColumnLibrary::SetDataSize(link, from.DataSize());
            clsDefColumnInternal::SetDataSizeDB(link, int16_t(from.DataSize()));
        };
        const auto containerLink = columns->Item(modGlobal::GetRefOIDColumnName(kContainerTable));
        asColumn(*containerLink, *c);
        clsDefColumnInternal::SetCustomDefinition(*containerLink, definitionOf(*r), r->Columns());
        containerLink->setCustomDataFormat(c->CustomDataFormat());
        if (!c->CustomDataFormatDB().isEmpty()) containerLink->setCustomDataFormatDB(c->CustomDataFormatDB());
        const auto referencedLink = columns->Item(modGlobal::GetRefOIDColumnName(kReferencedTable));
        asColumn(*referencedLink, *k);
        clsDefColumnInternal::SetCustomDefinition(*referencedLink, definitionOf(*k), sourceColumns);
        referencedLink->setCustomDataFormat(k->CustomDataFormat());
        if (!k->CustomDataFormatDB().isEmpty()) referencedLink->setCustomDataFormatDB(k->CustomDataFormatDB());
        if (k->CustomField()) {
            const auto key = clsDefColumnsLibrary::AddInternal(
                *columns, QStringLiteral("vy_OID"), k->dataType(), k->DataSize(), {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, true, {}, {}, {});
            clsDefColumnLibrary::SetSystemField(*key, true);
            columns->setCustomOIDColumnName(QStringLiteral("vy_OID"));
            clsDefColumnInternal::SetCustomDefinition(*crossTable->OIDColumn(), k->CustomDefinition(), k->Columns());
        }
    } else {
        crossTable = tables->Item(com::Variant(d->customCrossRefTableName));
    }
    const auto references = crossTable->References();
    const auto link = [&](const QString &name, const QString &target) {
        references
            ->Add(name, target, false, false, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam,
                  {}, vybDefault, -1, {})
            ->SetSystemReference(true);
    };
    link(kContainerTable, table->ObjectName());
    link(kReferencedTable, d->referencedObjectName);
    return crossTable;
}

void clsDefReference::CompleteDefinition()
{
    kestrel::noteDefinitionsChanged();
    try {
        const auto table = container();
        if (!d->multipleElements) {
            const auto relations = table->Relations();
            const bool custom = !d->customContainerOIDName.isEmpty() || !d->customReferencedOIDName.isEmpty();
            relations->Add(d->referencedObjectName, d->name, custom ? QString() : d->name);
            const auto relation = relations->Item(d->name);
            if (!d->customContainerOIDName.isEmpty()) {
                relation->setColumnName(d->customContainerOIDName);
                const auto column = table->Columns()->Item(d->customContainerOIDName);
                // A link on one of the library's own columns (the container's
                // OID: the referenced row shares its key) leaves it as it is:
                // marked as a custom column, new rows would have it filled like
                // a column of the program's.
                if (!column->SystemField() || column->SystemFieldCustom()) {
                    clsDefColumnLibrary::SetSystemField(*column, true);
                    clsDefColumnLibrary::SetSystemFieldCustom(*column, true);
                }
            }
            if (!d->customReferencedOIDName.isEmpty()) relation->setRelatedColumnName(d->customReferencedOIDName);
            clsDefRelationInternal::SetMasterReference(*relation, shared_from_this());
            clsDefRelationInternal::SetInheritanceRelation(*relation, d->inheritanceReference);
            if (DisableDBReferentialIntegrity()) relation->setDisableDBReferentialIntegrity(true);
            if (!table->Columns()->Exist(relation->ColumnName())) {
                clsDefColumnsLibrary::AddInternal(
                    *table->Columns(), relation->ColumnName(), modGlobal::GetOIDDataType(), 0, {}, {},
                    krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, d->minRequired != 0, {}, {}, {});
            }
            if (const auto column = relation->Column()) clsDefColumnInternal::SetRelation(*column, relation);
            return;
        }
        const auto tables = table->Tables();
        if (tables->Exist(CrossReferenceObjectName())) return;
        const auto crossTable = BuildCrossReferenceTable();
        clsTablesLibrary::AddTable(*tables, crossTable, true);
        const auto added = tables->Item(com::Variant(CrossReferenceObjectName()));
        clsTableLibrary::SetSystemTable(*added, true);
        clsTableLibrary::SetCrossReferenceTable(*added, true);
    } catch (const com::ComError &e) {
        throw com::ComError(e.number(), e.source(),
                            QLatin1Char('[') + d->name + QStringLiteral("], ") + e.description());
    }
}

// ------------------------------------------------------------------ the references row

com::Variant clsDefReference::DB_UpdateReferenceRow(clsConnection &connection, const clsTable *known,
                                                    const com::Variant &knownKey,
                                                    const ado::RecordsetPtr &addTo) const
{
    const auto table = container();
    const QString registry = clsDatabase::GetSysTableName_References();
    const bool own = table.get() == known;
    const com::Variant containerOID = own ? knownKey : clsTableLibrary::OwnRegistryKey(*table, connection);
    const bool unread = own && addTo;
    ado::RecordsetPtr rs = addTo;
    if (!unread) {
        const QString sql =
            QStringLiteral("SELECT * FROM ") + connection.GetCompleteName(registry) + QStringLiteral(" WHERE ")
            + modGlobal::GetRefOIDColumnName(kContainerTable) + QLatin1Char('=')
            + modGlobal::FormatQueryParameter(containerOID, modGlobal::GetOIDDataType(), connection.ProviderType(),
                                              false)
            + QStringLiteral(" AND ReferenceName=")
            + modGlobal::FormatQueryParameter(com::Variant(d->name), krxdText, connection.ProviderType(), false);
        rs = connection.GetRecordsetSys(sql, nullptr, registry, nullptr, vybFalse);
    }
    const bool isNew = unread || rs->EOF_();
    const auto fields = rs->Fields();
    if (isNew) {
        rs->AddNew();
        fields->Item(modGlobal::GetRefOIDColumnName(kContainerTable))->setValue(containerOID);
        fields->Item(QStringLiteral("ReferenceName"))->setValue(com::Variant(d->name));
        if (!connection.AutoIncFieldSupported()) {
            fields->Item(QStringLiteral("OID"))
                ->setValue(com::Variant(modGlobal::GetNextMaxValue(connection, registry, QStringLiteral("OID"))));
        }
    }
    fields->Item(modGlobal::GetRefOIDColumnName(kReferencedTable))
        ->setValue(clsTableLibrary::OwnRegistryKey(*ReferencedTable(), connection));
    fields->Item(QStringLiteral("MultipleReferences"))->setValue(com::Variant(d->multipleElements));
    fields->Item(QStringLiteral("MinRequired"))->setValue(com::Variant(d->minRequired));
    fields->Item(QStringLiteral("ReferencedOwner"))->setValue(com::Variant(d->referencedOwner));
    fields->Item(QStringLiteral("CodeColumnName"))->setValue(com::Variant(d->codeColumnName));
    fields->Item(QStringLiteral("DescriptionColumnName"))->setValue(com::Variant(DescriptionColumnName()));
    fields->Item(clsDefColumns::SignatureColumnName())->setValue(com::Variant(connection.GetCurrentSignature()));
    modGlobal::UpdateRecordset(rs, connection, isNew);
    const com::Variant oid = fields->Item(QStringLiteral("OID"))->Value();
    if (!unread) modGlobal::CloseRecordset(rs);
    return oid;
}

void clsDefReference::DB_DeleteReferenceRow(clsConnection &connection) const
{
    modGlobal::DeleteReferencesTableRow(connection, clsTableLibrary::OwnRegistryKey(*container(), connection), d->name);
}
