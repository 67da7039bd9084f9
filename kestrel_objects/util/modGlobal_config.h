#pragma once

// The library's configuration file: where it lives, the connection-profile
// sections that hold each application's base folder for the relative paths
// of embedded files, the process-wide cache of those folders, the two path
// conversions, and the dated application log.
//
// On this system the configuration file is KestrelObjects.INI in the user's
// configuration folder (XDG_CONFIG_HOME/quorvik, normally ~/.config/quorvik)
// and the logs go to the user's data folder (XDG_DATA_HOME/quorvik, normally
// ~/.local/share/quorvik); when the application names a configuration file
// of its own, its logs are written beside it.

#include <QString>

#include <optional>

namespace modGlobal {

/// The configuration file path; the default is computed and kept on first use.
QString GetConfigINIFilePath();
/// Sets the path (nothing is checked or created); the empty text brings back
/// the default. Base folders cached from the old file stay cached.
void SetConfigINIFilePath(const QString &path);
/// The user's configuration folder, "/", the library's file name and ".INI";
/// the folders are created. Beside the library when they cannot be.
QString GetDefaultConfigINIFilePath();

/// The section that belongs to an identifier "name|identity": the first of
/// name1 ... name999 whose ConnectionString is the identity (any case), else
/// the first free one, written when `create` is set. An identifier without
/// "|" is its own section. `iniPath` empty means the configuration file. A
/// failed write raises the message error (80047FF3).
QString GetRelativeBaseFileID(const QString &identifier, bool create, const QString &iniPath = {});
/// The base folder of an identifier, from the cache or the configuration
/// file; with `useAlternatives` each "|"-separated part is tried too, last first.
QString GetRelativeBaseFilePath(const QString &identifier, bool useAlternatives);

/// What a lookup of base folders remembers and where it tells its steps:
/// the object library keeps one for the process, and a library that looks
/// base folders up on its own keeps another.
class BaseFolderCache {
public:
    virtual ~BaseFolderCache();
    /// The folder kept for the key (an empty one counts); none when the key
    /// was never kept.
    virtual std::optional<QString> find(const QString &key) const = 0;
    /// Keeps the folder, replacing what the key held.
    virtual void keep(const QString &key, const QString &folder) = 0;
    /// One step of the lookup, for the trace.
    virtual void trace(const QString &text) = 0;
    /// Whether trace() writes anything now: the steps' texts are made only then.
    virtual bool tracing() const { return true; }
};
/// GetRelativeBaseFilePath's rules over another cache and trace.
QString GetRelativeBaseFilePath(const QString &identifier, bool useAlternatives, BaseFolderCache &cache);
/// Writes the base folder of an identifier into the configuration file and
/// the cache, and creates the folder. A failed write raises the message error.
void SetRelativeBaseFilePath(const QString &identifier, const QString &folder);

/// `absolutePath` without `basePath` (a plain prefix, any case) and the
/// separators after it, then without `subDir`.
QString GetRelativeFilePathBase(const QString &basePath, const QString &absolutePath, const QString &subDir);
/// The path starts at a root of its own, so no base folder goes before it:
/// "/" on this system, or a Windows root (see below). A colon elsewhere is
/// an ordinary character of a name ("Fattura 12:30.txt").
bool IsRootedPath(const QString &path);
/// A path rooted the Windows way, "\" or a drive letter and ":" ("C:\x",
/// "c:x"): stored data may hold one, which names nothing reachable here.
bool IsWindowsRootedPath(const QString &path);
/// `relativePath` under `basePath` and `subDir`; a rooted path comes back
/// unchanged.
QString GetAbsoluteFilePathBase(const QString &basePath, const QString &relativePath, const QString &subDir);

/// The folder of the application logs.
QString GetApplicationLogFolder();
/// Appends "hh.nn.ss # message" to the day's log of the application
/// (AppName_yyyy-mm-dd.LOG); an empty name stands for the library's own.
/// File errors are raised unless `ignoreErrors`.
void WriteApplicationLog(const QString &message, const QString &appName, bool ignoreErrors);

/// The library's file name without folder, "lib" and extension: KestrelObjects.
QString GetLibraryBaseName();

} // namespace modGlobal
