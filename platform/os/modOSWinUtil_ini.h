#pragma once

// INI files with the private-profile rules the library's files were written
// under: sections and keys without regard to letter case, a default for a
// missing key or file, values trimmed and freed of enclosing quotes, an empty
// key name deleting a whole section. Files are text in the ANSI code page;
// a file name without a folder is a file of the configuration folder
// (GetConfigurationFolder), where the old system kept its own INI files.

#include <QHash>
#include <QString>

namespace modOSWinUtil {

/// The keys of one section, read in a single pass over the file: each
/// key's value as ReadIniString gives it.
class IniSection {
public:
    /// The key's value (any case), at most 32767 characters; `defaultValue`
    /// when the section lacks it.
    QString value(const QString &key, const QString &defaultValue = {}) const;
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    friend IniSection ReadIniSection(const QString &file, const QString &section);
    QHash<QString, QString> m_values;  ///< by case-folded key; the first line of a key wins
};

/// The section of the file (empty when the file or section is missing).
IniSection ReadIniSection(const QString &file, const QString &section);

/// The value of the key in the section of the file, at most 32767
/// characters; `defaultValue` when the file, section or key is missing.
QString ReadIniString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue = {});
/// Writes the key's value, creating the file, section and key as needed; an
/// empty key name deletes the section instead. Other lines are kept as they
/// are. A value with blanks at its ends or enclosing quotes is written in
/// quotes, so that it reads back unchanged. False when the file cannot be
/// written, and when a line break, a "]" in the section, or a "=" in the key
/// (or a key that starts with ";" or "[") would make the text read back as
/// other lines; never raises.
bool WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value);

} // namespace modOSWinUtil
