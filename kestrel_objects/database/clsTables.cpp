#include "database/clsTables.h"

#include "database/clsTablesInternal_p.h"
#include "table/clsTable.h"
#include "table/clsTableInternal_p.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

clsTables::clsTables(const std::shared_ptr<clsDatabase> &database) : m_database(database) {}

std::shared_ptr<clsTable> clsTables::find(const QString &key) const
{
    for (const auto &table : m_tables) {
        if (table->ObjectName().compare(key, Qt::CaseInsensitive) == 0
            || table->Name().compare(key, Qt::CaseInsensitive) == 0)
            return table;
    }
    for (const auto &table : m_tables) {
        const QString complete = table->CompleteObjectName();
        if (complete.endsWith(QLatin1Char(':') + key, Qt::CaseInsensitive)) return table;
    }
    return nullptr;
}

std::shared_ptr<clsTable> clsTables::Item(const com::Variant &key) const
{
    if (key.isNumericType()) {
        const long position = key.toLong();
        if (position >= 1 && size_t(position) <= m_tables.size()) return m_tables[size_t(position - 1)];
    } else if (auto table = find(key.toString())) {
        return table;
    }
    modOSWinUtil::RaiseErrorMsg(this, QStringLiteral("Specifiche della tabella [") + key.toString()
                                          + QStringLiteral("] non trovate"));
}

bool clsTables::Exist(const QString &objectName) const
{
    for (const auto &table : m_tables) {
        if (table->ObjectName().compare(objectName, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

void clsTablesInternal::AddTable(clsTables &tables, const std::shared_ptr<clsTable> &table, bool completeNow)
{
    try {
        std::erase_if(tables.m_tables, [&table](const std::shared_ptr<clsTable> &t) {
            return t->ObjectName().compare(table->ObjectName(), Qt::CaseInsensitive) == 0;
        });
        clsTableInternal::CompleteUALevels(*table);
        tables.m_tables.push_back(table);
        if (completeNow) clsTableInternal::CompleteReferencesAndIndexes(*table);
    } catch (const com::ComError &e) {
        throw com::ComError(e.number(), e.source(),
                            QLatin1Char('[') + table->ObjectName() + QStringLiteral("], ") + e.description());
    }
}

void clsTablesInternal::Truncate(clsTables &tables, size_t count)
{
    if (tables.m_tables.size() > count) tables.m_tables.resize(count);
}
