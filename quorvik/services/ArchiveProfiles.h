#pragma once

// The archive profiles of the per-user settings store: the selected profile's
// name (ArchiveName) and the list of names (ConfiguredArchiveNames) in
// section "Configuration"; a profile's connection string, work folder
// (RootDir) and image folder (ImgDocDir) in section "Configuration" followed
// by its name. The default profile has the empty name, shown as
// "< PREDEFINITO >".

#include <QString>

namespace quorvik {

inline const QString kDefaultProfileCaption = QStringLiteral("< PREDEFINITO >");
inline const QString kNewProfilePlaceholder = QStringLiteral("{ARCHIVE_NAME_NEW}");

/// Reads a profile (the selected one when `profileName` is empty) of
/// `application` (empty: the program's). The default profile's work folder
/// defaults to the program's data folder; a missing image folder is the base
/// folder of relative file paths recorded for the profile's connection, or
/// for the program.
void ReadArchiveProfile(QString &profileName, QString &connectionString, QString &rootDir,
                        QString &configuredNames, const QString &application, QString &imageFolder);
/// Stores a profile and selects it. A profile still named
/// "{ARCHIVE_NAME_NEW}" is refused with a message and nothing is stored.
void SaveArchiveProfile(QString &profileName, const QString &connectionString, const QString &rootDir,
                        const QString &configuredNames, const QString &application, const QString &imageFolder);
/// The stored image folder of a profile, empty when none.
QString StoredProfileImageFolder(const QString &profileName, const QString &application);
/// The program's data folder: the user's data folder, with the program's own
/// subfolder (made when missing) when `withProgramFolder`.
QString GetAppDataFolder(bool withProgramFolder, bool forced);

} // namespace quorvik
