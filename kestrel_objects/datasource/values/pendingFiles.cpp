#include "datasource/values/pendingFiles_p.h"

#include <vector>

void datasource::PendingFiles::list(const QString &path)
{
    if (!listed(path)) m_deletes << path;
}

void datasource::PendingFiles::unlist(const QString &path)
{
    m_deletes.removeIf([&](const QString &entry) { return entry.compare(path, Qt::CaseInsensitive) == 0; });
}

void datasource::PendingFiles::dropStaged(const QString &file)
{
    std::erase_if(m_staged, [&](const auto &entry) { return entry.second == file; });
}
