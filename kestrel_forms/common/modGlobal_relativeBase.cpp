#include "kestrel_forms/common/modGlobal_relativeBase.h"

#include "database/clsKestrel.h"
#include "util/modGlobal_config.h"

#include <QHash>

namespace kforms::modGlobal {

namespace {

// One per process, kept while the library is loaded; keys without regard
// to case, as the object library's.
class FormsBaseFolders final : public ::modGlobal::BaseFolderCache {
public:
    std::optional<QString> find(const QString &key) const override
    {
        const auto it = m_folders.constFind(key.toLower());
        if (it == m_folders.constEnd()) return std::nullopt;
        return *it;
    }
    void keep(const QString &key, const QString &folder) override { m_folders.insert(key.toLower(), folder); }
    // Through the object library's entry members, which need no entry object.
    void trace(const QString &text) override
    {
        if (clsKestrel::LibraryTraceEnabled()) clsKestrel::TraceClass(nullptr, text);
    }
    bool tracing() const override { return clsKestrel::LibraryTraceEnabled(); }

private:
    QHash<QString, QString> m_folders;
};

FormsBaseFolders &cache()
{
    static FormsBaseFolders folders;
    return folders;
}

} // namespace

QString GetRelativeBaseFilePath(const QString &key, bool tryAlternatives)
{
    return ::modGlobal::GetRelativeBaseFilePath(key, tryAlternatives, cache());
}

} // namespace kforms::modGlobal
