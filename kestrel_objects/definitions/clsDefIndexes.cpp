#include "definitions/clsDefIndexes.h"

#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"

clsDefIndex::clsDefIndex(const std::shared_ptr<clsDefIndexes> &indexes, const QStringList &columns, bool unique,
                         const QString &name)
    : m_indexes(indexes), m_items(columns), m_unique(unique), m_name(name)
{
}

std::shared_ptr<clsDefIndex> clsDefIndex::AddCol(const QString &p_strColumnName)
{
    m_items.append(p_strColumnName);
    return shared_from_this();
}

namespace {

/// The single reference of the table named `name`, or null.
std::shared_ptr<clsDefReference> singleReference(const std::shared_ptr<clsDefIndexes> &indexes, const QString &name)
{
    const auto table = indexes ? indexes->Table() : nullptr;
    if (!table) return nullptr;
    const auto references = table->References();
    std::shared_ptr<clsDefReference> reference;
    if (!references->Exist(name, reference) || reference->MultipleElements()) return nullptr;
    return reference;
}

} // namespace

bool clsDefIndex::ExistCol(const QString &p_strName) const
{
    for (const QString &item : m_items) {
        if (item.compare(p_strName, Qt::CaseInsensitive) == 0) return true;
    }
    if (p_strName.compare(QLatin1String("OID"), Qt::CaseInsensitive) == 0 || !modGlobal::IsSystemFieldName(p_strName))
        return false;
    const auto indexes = m_indexes.lock();
    for (const QString &item : m_items) {
        const auto reference = singleReference(indexes, item);
        if (reference && modGlobal::GetRefOIDColumnName(reference->Name()).compare(p_strName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList clsDefIndex::PhysicalColumns() const
{
    const auto indexes = m_indexes.lock();
    QStringList columns;
    for (const QString &item : m_items) {
        const auto reference = singleReference(indexes, item);
        columns.append(reference ? modGlobal::GetRefOIDColumnName(reference->Name()) : item);
    }
    return columns;
}

QString clsDefIndex::Name() const { return m_name.isEmpty() ? m_items.join(QLatin1Char('_')) : m_name; }

std::shared_ptr<clsDefIndex> clsDefIndexes::Add(const QString &p_strColumnNames, bool p_blnUnique,
                                               const QString &p_strIndexName)
{
    const QStringList columns = p_strColumnNames.isEmpty() ? QStringList() : p_strColumnNames.split(QLatin1Char(','));
    auto index = std::make_shared<clsDefIndex>(shared_from_this(), columns, p_blnUnique, p_strIndexName);
    m_items.push_back(index);
    return index;
}

std::shared_ptr<clsDefIndex> clsDefIndexes::Item(int position) const
{
    if (position < 1 || size_t(position) > m_items.size()) com::raiseError(com::vbErrSubscript);
    return m_items[size_t(position - 1)];
}
