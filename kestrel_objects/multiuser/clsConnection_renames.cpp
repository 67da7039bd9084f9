// The renames of a connection's tables and references: the physical object
// and the rows of the system tables that name it (the registry, and the
// parent links of the tables that inherit from a renamed one).

#include "connection/clsConnection.h"

#include "connection/connectionState_p.h"
#include "connection/connection_p.h"
#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"

namespace {

QString textLiteral(const QString &text, Kestrel_DatabaseType kind)
{
    return modGlobal::FormatQueryParameter(com::Variant(text), krxdText, kind, false);
}

/// The physical table of a registry name ("object:physical" or the name alone).
QString physicalNameOf(const QString &registryName)
{
    const qsizetype colon = registryName.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? registryName : registryName.mid(colon + 1);
}

const QString kParentPrefix = QStringLiteral("vyParent_");

} // namespace

void clsConnection::RenameTable(const QString &p_strTableName, const QString &p_strNewName)
{
    modGlobal::RenameCatalogTable(modGlobal::CatalogSource(*this), p_strTableName, p_strNewName);

    const QString registry = clsDatabase::GetSysTableName_Tables();
    const QString references = clsDatabase::GetSysTableName_References();
    ado::RecordsetPtr rs = GetRecordsetSys(QStringLiteral("SELECT * FROM ") + GetCompleteName(registry)
                                               + QStringLiteral(" WHERE Name=") + textLiteral(p_strTableName, d->providerType),
                                           nullptr, registry, nullptr, vybFalse);
    if (!rs->EOF_()) {
        rs->Fields()->Item(QStringLiteral("Name"))->setValue(com::Variant(p_strNewName));
        modGlobal::UpdateRecordset(rs, *this, false);
    }
    modGlobal::CloseRecordset(rs);

    // The parent links of the tables that inherit from the renamed one.
    rs = GetRecordsetSys(QStringLiteral("SELECT ") + references + QStringLiteral(".*, ") + registry
                             + QStringLiteral(".Name FROM ") + GetCompleteName(references) + QLatin1Char(',')
                             + GetCompleteName(registry) + QStringLiteral(" WHERE ReferenceName=")
                             + textLiteral(kParentPrefix + p_strTableName, d->providerType) + QStringLiteral(" AND ")
                             + references + QLatin1Char('.') + modGlobal::GetRefOIDColumnName(QStringLiteral("ContainerTable"))
                             + QLatin1Char('=') + registry + QStringLiteral(".OID"),
                         nullptr, references, nullptr, vybFalse);
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString child = physicalNameOf(rs->Fields()->Item(QStringLiteral("Name"))->Value().toString());
        const QString oldLink = rs->Fields()->Item(QStringLiteral("ReferenceName"))->Value().toString();
        RenameField(child, modGlobal::GetRefOIDColumnName(oldLink),
                    modGlobal::GetRefOIDColumnName(kParentPrefix + p_strNewName));
        rs->Fields()->Item(QStringLiteral("ReferenceName"))->setValue(com::Variant(kParentPrefix + p_strNewName));
        modGlobal::UpdateRecordset(rs, *this, false);
    }
    modGlobal::CloseRecordset(rs);
}

void clsConnection::RenameReference(const QString &p_strTableName, const QString &p_strReferenceName,
                                    const QString &p_strNewName)
{
    modGlobal::RenameCatalogTable(modGlobal::CatalogSource(*this),
                                  modGlobal::GetCrossRefTableName(p_strTableName, p_strReferenceName, false),
                                  modGlobal::GetCrossRefTableName(p_strTableName, p_strNewName, false));
    const QString registry = clsDatabase::GetSysTableName_Tables();
    const QString references = clsDatabase::GetSysTableName_References();
    const ado::RecordsetPtr rs = GetRecordsetSys(
        QStringLiteral("SELECT ") + references + QStringLiteral(".* FROM ") + GetCompleteName(references)
            + QLatin1Char(',') + GetCompleteName(registry) + QStringLiteral(" WHERE ") + registry
            + QStringLiteral(".Name=") + textLiteral(p_strTableName, d->providerType) + QStringLiteral(" AND ")
            + references + QStringLiteral(".ReferenceName=") + textLiteral(p_strReferenceName, d->providerType)
            + QStringLiteral(" AND ") + references + QLatin1Char('.')
            + modGlobal::GetRefOIDColumnName(QStringLiteral("ContainerTable")) + QLatin1Char('=') + registry
            + QStringLiteral(".OID"),
        nullptr, references, nullptr, vybFalse);
    if (!rs->EOF_()) {
        rs->Fields()->Item(QStringLiteral("ReferenceName"))->setValue(com::Variant(p_strNewName));
        modGlobal::UpdateRecordset(rs, *this, false);
        RenameField(p_strTableName, modGlobal::GetRefOIDColumnName(p_strReferenceName),
                    modGlobal::GetRefOIDColumnName(p_strNewName));
    }
    modGlobal::CloseRecordset(rs);
}
