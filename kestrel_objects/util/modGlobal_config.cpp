#include "util/modGlobal_config.h"

#include "util/modGlobal_config_p.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>
#include <QStringList>

#include <array>
#include <optional>

namespace modGlobal {

namespace {

const QString kConnectionString = QStringLiteral("ConnectionString");
const QString kRelativeBaseFilePath = QStringLiteral("RelativeBaseFilePath");
// The folder, under the user's configuration and data folders, that this
// system's libraries share.
const QString kSystemFolder = QStringLiteral("quorvik");

/// One copy per process: the configuration file path and the base folders
/// read or written so far, keyed without regard to case.
struct ConfigState {
    QMutex mutex;
    QString configPath;
    bool configPathSetByApplication = false;
    QHash<QString, QString> baseFolders;
};

ConfigState &state()
{
    static ConfigState s;
    return s;
}

/// The key as the cache holds it: a file column's every value asks again
/// for the same long identifier (the connection's), lowered once. A copy
/// between archives asks for two in turn (the source's and the
/// destination's), so a few are remembered, the oldest given up first.
const QString &lowered(const QString &key)
{
    struct Lowered {
        QString key, lower;
    };
    constexpr size_t kKept = 4;
    thread_local std::array<Lowered, kKept> kept;
    thread_local size_t next = 0;
    for (const Lowered &entry : kept)
        if (!entry.key.isNull() && entry.key == key) return entry.lower;
    Lowered &entry = kept[next];
    next = (next + 1) % kKept;
    entry.lower = key.toLower();
    entry.key = key;
    return entry.lower;
}

std::optional<QString> cachedFolder(const QString &key)
{
    const QString &folded = lowered(key);
    ConfigState &s = state();
    QMutexLocker lock(&s.mutex);
    const auto it = s.baseFolders.constFind(folded);
    if (it == s.baseFolders.constEnd()) return std::nullopt;
    return *it;
}

void cacheFolder(const QString &key, const QString &folder)
{
    ConfigState &s = state();
    QMutexLocker lock(&s.mutex);
    s.baseFolders.insert(key.toLower(), folder);
}

void trace(const QString &text)
{
    if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(nullptr, text);
}

QString readBaseFolder(const QString &file, const QString &section)
{
    return modOSWinUtil::ReadIniString(file, section, kRelativeBaseFilePath, QString());
}

QString libraryFolder() { return QFileInfo(modOSWinUtil::GetModuleFilePath()).absolutePath(); }

} // namespace

QString GetLibraryBaseName()
{
    QString name = QFileInfo(modOSWinUtil::GetModuleFilePath()).completeBaseName();
    if (name.startsWith(QLatin1String("lib"))) name.remove(0, 3);
    return name;
}

QString GetConfigINIFilePath()
{
    {
        ConfigState &s = state();
        QMutexLocker lock(&s.mutex);
        if (!s.configPath.isEmpty()) return s.configPath;
    }
    const QString path = GetDefaultConfigINIFilePath();
    ConfigState &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.configPath.isEmpty()) {
        s.configPath = path;
        s.configPathSetByApplication = false;
    }
    return s.configPath;
}

void SetConfigINIFilePath(const QString &path)
{
    ConfigState &s = state();
    QMutexLocker lock(&s.mutex);
    s.configPath = path;
    s.configPathSetByApplication = !path.isEmpty();
}

QString GetDefaultConfigINIFilePath()
{
    const QString fileName = GetLibraryBaseName() + QStringLiteral(".INI");
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!configHome.isEmpty()) {
        const QString folder = configHome + QLatin1Char('/') + kSystemFolder;
        if (QDir().mkpath(folder)) return folder + QLatin1Char('/') + fileName;
    }
    return libraryFolder() + QLatin1Char('/') + fileName;
}

QString GetRelativeBaseFileID(const QString &identifier, bool create, const QString &iniPath)
{
    const QStringList parts = identifier.split(QLatin1Char('|'));
    if (parts.size() == 1) return identifier;
    const QString &name = parts.at(0);
    const QString &identity = parts.at(1);
    const QString file = iniPath.isEmpty() ? GetConfigINIFilePath() : iniPath;

    QString section;
    bool freeFound = false;
    for (int n = 1; n <= 999; ++n) {
        section = name + QString::number(n);
        const QString stored = modOSWinUtil::ReadIniString(file, section, kConnectionString, QString());
        if (stored.isEmpty()) {
            freeFound = true;
            break;
        }
        if (stored.compare(identity, Qt::CaseInsensitive) == 0) return section;
    }
    if (!create || !freeFound) return section;
    if (!modOSWinUtil::WriteIniString(file, section, kConnectionString, identity)) {
        modOSWinUtil::RaiseErrorMsg(QStringLiteral("GetRelativeBaseFileID"),
                                    QStringLiteral("Errore in scrittura del valore [") + identity
                                        + QStringLiteral("] nella proprietà [ConnectionString] del file [") + file
                                        + QStringLiteral("]"));
    }
    return section;
}

namespace {

// The object library's own: the process-wide cache of the configuration
// state, traced through the library's trace file.
class LibraryBaseFolders final : public BaseFolderCache {
public:
    std::optional<QString> find(const QString &key) const override { return cachedFolder(key); }
    void keep(const QString &key, const QString &folder) override { cacheFolder(key, folder); }
    void trace(const QString &text) override { modGlobal::trace(text); }
    bool tracing() const override { return modLibTools::IsTraceEnabled(); }
};

} // namespace

BaseFolderCache::~BaseFolderCache() = default;

QString GetRelativeBaseFilePath(const QString &identifier, bool useAlternatives)
{
    LibraryBaseFolders cache;
    return GetRelativeBaseFilePath(identifier, useAlternatives, cache);
}

QString GetRelativeBaseFilePath(const QString &identifier, bool useAlternatives, BaseFolderCache &cache)
{
    // A file column's every value looks its folder up: the steps' texts are
    // made only for a trace that writes them.
    const bool traced = cache.tracing();
    if (traced) cache.trace(QStringLiteral("GetRelativeBaseFilePath: ") + identifier);
    if (identifier.isEmpty()) return {};

    const QStringList parts = identifier.split(QLatin1Char('|'));
    const std::optional<QString> cached = cache.find(identifier);
    bool allCached = cached.has_value();
    QString value = cached.value_or(QString());
    if (value.isEmpty() && useAlternatives && parts.size() > 1) {
        for (qsizetype i = parts.size() - 1; i >= 0; --i) {
            const std::optional<QString> alternative = cache.find(parts.at(i));
            if (!alternative) {
                allCached = false;
                continue;
            }
            if (!alternative->isEmpty()) {
                if (traced) cache.trace(QStringLiteral("GetRelativeBaseFilePath (try found): ") + parts.at(i));
                value = *alternative;
                break;
            }
        }
    }
    const QString file = GetConfigINIFilePath();
    if (traced && !value.isEmpty()) {
        cache.trace(QStringLiteral("GetRelativeBaseFilePath (config file): ") + file);
        cache.trace(QStringLiteral("GetRelativeBaseFilePath (cached): ") + value);
    }
    if (allCached) return value;

    value = readBaseFolder(file, GetRelativeBaseFileID(identifier, false));
    if (traced) {
        cache.trace(QStringLiteral("GetRelativeBaseFilePath (config file): ") + file);
        cache.trace(QStringLiteral("GetRelativeBaseFilePath (config found): '") + value + QLatin1Char('\''));
    }
    if (!value.isEmpty() || !useAlternatives) {
        cache.keep(identifier, value);
        return value;
    }
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        const QString &part = parts.at(i);
        const QString found = readBaseFolder(file, GetRelativeBaseFileID(part, false));
        if (found.isEmpty()) continue;
        if (traced)
            cache.trace(QStringLiteral("GetRelativeBaseFilePath (config found ") + part + QStringLiteral("): '") + found
                        + QLatin1Char('\''));
        cache.keep(part, found);
        return found;
    }
    return {};
}

void SetRelativeBaseFilePath(const QString &identifier, const QString &folder)
{
    const QString section = GetRelativeBaseFileID(identifier, true);
    const QString file = GetConfigINIFilePath();
    if (!modOSWinUtil::WriteIniString(file, section, kRelativeBaseFilePath, folder)) {
        modOSWinUtil::RaiseErrorMsg(QStringLiteral("SetRelativeBaseFilePath"),
                                    QStringLiteral("Errore in scrittura del valore [") + folder
                                        + QStringLiteral("] nella proprietà <RelativeBaseFilePath> del file [") + file
                                        + QStringLiteral("]"));
    }
    // The folder is a convenience: failing to create it is no error.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) QDir().mkpath(folder);
    cacheFolder(identifier, folder);
}

QString GetRelativeFilePathBase(const QString &basePath, const QString &absolutePath, const QString &subDir)
{
    const auto dropSeparators = [](QString s) {
        while (s.startsWith(QLatin1Char('\\')) || s.startsWith(QLatin1Char('/'))) s.remove(0, 1);
        return s;
    };
    QString rest = absolutePath;
    if (rest.startsWith(basePath, Qt::CaseInsensitive)) rest = dropSeparators(rest.mid(basePath.size()));
    if (!subDir.isEmpty() && rest.startsWith(subDir, Qt::CaseInsensitive)) rest = dropSeparators(rest.mid(subDir.size()));
    return rest;
}

bool IsWindowsRootedPath(const QString &path)
{
    if (path.startsWith(QLatin1Char('\\'))) return true;
    if (path.size() < 2 || path.at(1) != QLatin1Char(':')) return false;
    const char16_t drive = path.at(0).unicode();
    return (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
}

bool IsRootedPath(const QString &path) { return path.startsWith(QLatin1Char('/')) || IsWindowsRootedPath(path); }

QString GetAbsoluteFilePathBase(const QString &basePath, const QString &relativePath, const QString &subDir)
{
    QString base = basePath;
    if (!subDir.isEmpty() && !relativePath.startsWith(subDir, Qt::CaseInsensitive))
        base = (base.isEmpty() ? QString() : base + QLatin1Char('/')) + subDir;
    if (base.isEmpty()) return relativePath;
    if (relativePath.isEmpty()) return base + QLatin1Char('/');
    if (IsRootedPath(relativePath)) return relativePath;
    return base + QLatin1Char('/') + relativePath;
}

QString GetApplicationLogFolder()
{
    const QString config = GetConfigINIFilePath();
    bool besideConfig = false;
    {
        ConfigState &s = state();
        QMutexLocker lock(&s.mutex);
        besideConfig = s.configPathSetByApplication;
    }
    if (besideConfig) return modOSWinUtil::ExtractFilePath(config);
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty()) return modOSWinUtil::ExtractFilePath(config);
    return dataHome + QLatin1Char('/') + kSystemFolder;
}

void WriteApplicationLog(const QString &message, const QString &appName, bool ignoreErrors)
{
    WriteApplicationLogAt(message, appName, ignoreErrors, modOSWinUtil::GetLibraryNow());
}

void WriteApplicationLogAt(const QString &message, const QString &appName, bool ignoreErrors, com::Date when)
{
    try {
        const QString app = appName.isEmpty() ? GetLibraryBaseName() : appName;
        const QString folder = GetApplicationLogFolder();
        QDir().mkpath(folder);
        const com::DateParts p = com::splitDate(when);
        const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        const QString day = QStringLiteral("%1-%2-%3").arg(p.year, 4, 10, QLatin1Char('0')).arg(two(p.month), two(p.day));
        const QString time = two(p.hour) + QLatin1Char('.') + two(p.minute) + QLatin1Char('.') + two(p.second);
        const QString file = folder + QLatin1Char('/') + app + QLatin1Char('_') + day + QStringLiteral(".LOG");
        // The record ends with CR; the append adds CR LF, as the log's readers expect.
        modOSWinUtil::WriteTextFile(file, time + QStringLiteral(" # ") + message + QLatin1Char('\r'), true);
    } catch (const com::ComError &) {
        if (!ignoreErrors) throw;
    }
}

} // namespace modGlobal
