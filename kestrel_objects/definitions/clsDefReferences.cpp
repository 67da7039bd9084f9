#include "definitions/clsDefReferences.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefColumnsInternal_p.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_types.h"

QString clsDefReference::DescriptionColumnName() const
{
    return m_descriptionColumnNames.section(QLatin1Char(','), 0, 0).trimmed();
}

std::shared_ptr<clsTable> clsDefReference::ContainerTable() const { return m_table.lock(); }

std::shared_ptr<clsTable> clsDefReference::ReferencedTable() const
{
    const auto table = m_table.lock();
    const auto database = table ? table->Database() : nullptr;
    if (!database)
        modGlobal::RaiseLibraryError(QStringLiteral("clsDefReference"), krxrMissingTable,
                                     QStringLiteral("Riferimento [") + m_name + QStringLiteral("] senza database"));
    return database->Tables()->Item(m_referencedObjectName);
}

std::shared_ptr<clsDefColumn> clsDefReference::UniqueContainerRefOIDColumn() const
{
    const auto table = m_table.lock();
    if (!table || m_multiple) return nullptr;
    const QString name =
        m_customContainerOIDName.isEmpty() ? modGlobal::GetRefOIDColumnName(m_name) : m_customContainerOIDName;
    return table->Columns()->Item(name);
}

std::shared_ptr<clsDefColumn> clsDefReference::LinkedContainerOID() const
{
    const auto table = m_table.lock();
    if (!table) return nullptr;
    if (!m_customContainerOIDName.isEmpty()) return table->Columns()->Item(m_customContainerOIDName);
    return m_multiple ? table->OIDColumn() : UniqueContainerRefOIDColumn();
}

std::shared_ptr<clsDefColumn> clsDefReference::CodeColumn() const
{
    if (m_codeColumnName.isEmpty()) return nullptr;
    return ReferencedTable()->ColField(m_codeColumnName, true);
}

std::shared_ptr<clsDefColumn> clsDefReference::DescriptionColumn() const
{
    const QString name = DescriptionColumnName();
    if (name.isEmpty()) return nullptr;
    return ReferencedTable()->ColField(name, true);
}

std::shared_ptr<clsDefReference> clsDefReference::SetCustomDefinition(const QString &p_strContainerOIDName,
                                                                      const QString &p_strReferencedOIDName,
                                                                      const QString &p_strCrossRefTableName,
                                                                      Kestrel_OptionBoolean p_DisableDBReferentialIntegrity)
{
    const auto container = ContainerTable();
    const QString containerName = container ? container->ObjectName() : QString();
    const QString subject = containerName + QLatin1Char('.') + m_name;
    QString crossRefTable = p_strCrossRefTableName;
    if (m_multiple && !crossRefTable.isEmpty()) {
        const auto database = container ? container->Database() : nullptr;
        if (!database || !database->Tables()->Exist(crossRefTable)) {
            modGlobal::RaiseLibraryError(subject, krxrMissingTable,
                                         QStringLiteral("Aggiungere la Tabella di raccordo [") + crossRefTable
                                             + QStringLiteral("] prima della Tabella [") + containerName
                                             + QStringLiteral("] nella definizione del database"));
        }
        if (p_strReferencedOIDName.isEmpty() || p_strContainerOIDName.isEmpty()) {
            modGlobal::RaiseLibraryError(subject, krxrMissingColumnSpec,
                                         QStringLiteral("Le specifiche personalizzate (Custom) della Reference non sono "
                                                        "complete, specificare anche i campi OIDs (Container/Referenced) "
                                                        "della tabella [")
                                             + crossRefTable + QLatin1Char(']'));
        }
    } else if (m_multiple && (!p_strContainerOIDName.isEmpty() || !p_strReferencedOIDName.isEmpty())) {
        // The referenced table itself then holds the pairs.
        crossRefTable = m_referencedObjectName;
    }
    const QString containerOID =
        p_strContainerOIDName.isEmpty() && container ? container->OIDColumnName() : p_strContainerOIDName;
    const QString referencedOID =
        p_strReferencedOIDName.isEmpty() ? ReferencedTable()->OIDColumnName() : p_strReferencedOIDName;
    bool disable = p_DisableDBReferentialIntegrity != vybFalse;
    if (p_DisableDBReferentialIntegrity == vybDefault) disable = m_minRequired == 0 && !m_multiple;

    m_customCrossRefTableName = crossRefTable;
    m_customContainerOIDName = containerOID;
    m_customReferencedOIDName = referencedOID;
    m_disableDBReferentialIntegrity = disable;
    return shared_from_this();
}

std::shared_ptr<clsDefReference> clsDefReferences::Add(const QString &p_strName,
                                                       const QString &p_strReferencedObjectName,
                                                       bool p_blnMultipleElements, bool p_blnReferencedOwner,
                                                       const QString &p_strCodeColumnName,
                                                       const QString &p_strDescriptionColumnName,
                                                       Kestrel_UserAccessLevel, Kestrel_UserAccessLevel,
                                                       Kestrel_UserAccessLevel, const QString &, Kestrel_OptionBoolean,
                                                       int16_t p_intMinRequired, const QString &)
{
    std::shared_ptr<clsDefReference> existing;
    const auto table = m_table.lock();
    if (Exist(p_strName, existing)) {
        modGlobal::RaiseLibraryError(table ? table->ObjectName() : QString(), krxrInvalidArgument,
                                     QStringLiteral("Riferimento [") + p_strName
                                         + QStringLiteral("] gia' definito nella tabella"));
    }
    auto reference = std::make_shared<clsDefReference>();
    reference->m_table = table;
    reference->m_name = p_strName;
    reference->m_referencedObjectName = p_strReferencedObjectName;
    reference->m_multiple = p_blnMultipleElements;
    reference->m_referencedOwner = p_blnReferencedOwner;
    reference->m_codeColumnName = p_strCodeColumnName;
    reference->m_descriptionColumnNames = p_strDescriptionColumnName;
    reference->m_minRequired = p_intMinRequired;
    reference->m_systemReference = table && table->SystemTable();
    // A single reference lives in a column of the container table; a
    // multiple one in a cross-reference table of its own.
    if (table && !p_blnMultipleElements) {
        clsDefColumnsInternal::AddInternal(*table->Columns(), modGlobal::GetRefOIDColumnName(p_strName),
                                           modGlobal::GetOIDDataType(), 0, {}, {}, false, {}, {});
    }
    m_items.push_back(reference);
    return reference;
}

void clsDefReferences::raiseMissing(const QString &item) const
{
    const auto table = m_table.lock();
    modGlobal::RaiseLibraryError(table ? table->ObjectName() : QString(), krxrInvalidArgument,
                                 QStringLiteral("Riferimento [") + item + QStringLiteral("] non trovato"));
    Q_UNREACHABLE();
}

std::shared_ptr<clsDefReference> clsDefReferences::Item(int position) const
{
    if (position < 1 || size_t(position) > m_items.size()) raiseMissing(QString::number(position));
    return m_items[size_t(position - 1)];
}

std::shared_ptr<clsDefReference> clsDefReferences::Item(const QString &name) const
{
    std::shared_ptr<clsDefReference> reference;
    if (!Exist(name, reference)) raiseMissing(name);
    return reference;
}

bool clsDefReferences::Exist(const QString &name, std::shared_ptr<clsDefReference> &reference) const
{
    for (const auto &item : m_items) {
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0) {
            reference = item;
            return true;
        }
    }
    return false;
}
