#pragma once

// The per-user settings store of the old runtime (GetSetting, SaveSetting,
// DeleteSetting): values by application, section and key, kept as INI files
// "<application>.conf" in the user's configuration folder
// (XDG_CONFIG_HOME/quorvik). Every value is a text.
//
//     vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, u"UseTransaction"_s, u"True"_s);
//     vb::GetSetting(u"Quorvik"_s, u"Configuration"_s, u"BackupDir"_s, QString());
//
// A store that cannot be written raises Permission denied (70). A file
// with lines that cannot be read loses them at the first write, which goes
// in with every value that could be read; the file as it was is kept as
// "<file>.danneggiato" and the user told (SetDamagedSettingsNotice).

#include <QString>

#include <functional>

#include <utility>
#include <vector>

namespace vb {

/// The key's text; `defaultValue` when the key is missing.
QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue = QString());
/// Whether the key is present (with any text, the empty one included).
bool HasSetting(const QString &appName, const QString &section, const QString &key);
void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value);
/// Removes one key, or the whole section when `key` is empty.
void DeleteSetting(const QString &appName, const QString &section, const QString &key = QString());
/// Every key of the section with its text, in the order the store lists
/// them (by name); empty when the section holds none.
std::vector<std::pair<QString, QString>> GetAllSettings(const QString &appName, const QString &section);
/// The file that holds the application's settings.
QString SettingsFilePath(const QString &appName);
/// Tells the user, with `message`, that a damaged settings file was kept
/// aside and replaced; without a notice the message goes to the log.
void SetDamagedSettingsNotice(std::function<void(const QString &message)> notice);

} // namespace vb
