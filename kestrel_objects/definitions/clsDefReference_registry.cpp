// A reference's row of vy_References, identified by the container's registry
// OID and the reference's name, and the name of a multiple reference's
// cross-reference table.

#include "definitions/clsDefReferencesInternal_p.h"

#include "connection/clsConnection.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "table/clsTable.h"
#include "connection/modGlobal_connection.h"
#include "util/modGlobal_names.h"
#include "connection/modGlobal_references.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"

// A custom name wins. Otherwise the name is derived from the container's object name and the
// reference's name, with an empty container name when the container is gone.
QString clsDefReference::CrossReferenceObjectName() const
{
    if (!m_customCrossRefTableName.isEmpty()) return m_customCrossRefTableName;
    const auto container = ContainerTable();
    return modGlobal::GetCrossRefTableName(container ? container->ObjectName() : QString(), m_name, false);
}

// Writes the reference's registry row, adding it when there is none, and returns the row's OID.
// The container must still be alive.
com::Variant clsDefReferenceInternal::DB_UpdateReferenceRow(const clsDefReference &reference, clsConnection &connection)
{
    const auto container = reference.ContainerTable();
    const QString table = clsDatabase::GetSysTableName_References();
    const com::Variant containerOID = container->DB_OID(connection);
    const QString containerColumn = modGlobal::GetRefOIDColumnName(QStringLiteral("ContainerTable"));
    // The container's OID and the reference name together identify the row. The name goes in as a
    // text literal formatted for the connection's provider.
    const ado::RecordsetPtr rs = connection.GetRecordsetSys(
        QStringLiteral("SELECT * FROM ") + connection.GetCompleteName(table) + QStringLiteral(" WHERE ")
            + containerColumn + QLatin1Char('=') + containerOID.toString() + QStringLiteral(" AND ReferenceName=")
            + modGlobal::FormatValueForQuery(com::Variant(reference.Name()), krxdText, connection.ProviderType()),
        nullptr, table, nullptr, vybFalse);
    const bool isNew = rs->EOF_();
    const auto field = [&](const QString &name) { return rs->Fields()->Item(name); };
    // The identifying fields are set only on a new row, since an existing one was found by these
    // very values.
    if (isNew) {
        rs->AddNew();
        field(containerColumn)->setValue(containerOID);
        field(QStringLiteral("ReferenceName"))->setValue(com::Variant(reference.Name()));
        // Where the database does not number rows itself, the OID is taken from the next value
        // above those in the table.
        if (!connection.AutoIncFieldSupported())
            field(QStringLiteral("OID"))->setValue(
                com::Variant(modGlobal::GetNextMaxValue(connection, table, QStringLiteral("OID"))));
    }
    // From here on the fields are written for new and existing rows alike, so a changed
    // declaration overwrites what was registered.
    field(modGlobal::GetRefOIDColumnName(QStringLiteral("ReferencedTable")))
        ->setValue(reference.ReferencedTable()->DB_OID(connection));
    field(QStringLiteral("MultipleReferences"))->setValue(com::Variant(reference.MultipleElements()));
    field(QStringLiteral("MinRequired"))->setValue(com::Variant(int32_t(reference.MinRequired())));
    field(QStringLiteral("ReferencedOwner"))->setValue(com::Variant(reference.ReferencedOwner()));
    field(QStringLiteral("CodeColumnName"))->setValue(com::Variant(reference.CodeColumnName()));
    field(QStringLiteral("DescriptionColumnName"))->setValue(com::Variant(reference.DescriptionColumnName()));
    field(QStringLiteral("vy_Signature"))->setValue(com::Variant(connection.GetCurrentSignature()));
    modGlobal::UpdateRecordset(rs, connection, isNew);
    // Read after the update, when a number given by the database is available, and before the
    // recordset is closed.
    const com::Variant oid = field(QStringLiteral("OID"))->Value();
    modGlobal::CloseRecordset(rs);
    return oid;
}

void clsDefReferenceInternal::DB_DeleteReferenceRow(const clsDefReference &reference, clsConnection &connection)
{
    // Uses the same pair that DB_UpdateReferenceRow searches by, so it removes the row that method
    // wrote.
    modGlobal::DeleteReferencesTableRow(connection, reference.ContainerTable()->DB_OID(connection), reference.Name());
}
