/*
 * Keeps archive profiles as settings sections whose name is "Configuration" plus the profile name,
 * so "Sede2" lives in "ConfigurationSede2". The default profile adds nothing and therefore shares
 * its section with the selected name and the list of names. Reading and saving both turn the
 * default's caption into the empty name, in the caller's variable too. Missing folders are filled
 * in on reading only.
 */
#include "quorvik/services/ArchiveProfiles.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "database/clsKestrel.h"
#include "util/modLibTools.h"

#include "os/modOSWinUtil.h"

namespace quorvik {

namespace {

const QString kConfiguration = QStringLiteral("Configuration");

QString applicationOr(const QString &application) { return application.isEmpty() ? kProductName : application; }

} // namespace

QString GetAppDataFolder(bool withProgramFolder, bool forced)
{
    const QString folder = modOSWinUtil::GetDefaultDataFolder(forced);
    if (!withProgramFolder) return folder;
    const QString own = modOSWinUtil::BuildFilePath(folder, kExecutableName);
    // The path is passed with a closing slash but returned without it. If the subfolder can't be
    // made, the caller gets the plain data folder, not an empty path.
    if (modOSWinUtil::CreateFileFolders(own + QLatin1Char('/'), false)) return own;
    return folder;
}

void ReadArchiveProfile(QString &profileName, QString &connectionString, QString &rootDir, QString &configuredNames,
                        const QString &application, QString &imageFolder)
{
    const QString app = applicationOr(application);
    const SettingsSection general(app, kConfiguration);
    // The caption and the empty name differ here: the caption asks for the default profile
    // outright, while an empty name takes the stored selection, which may itself be empty and so
    // mean the default.
    if (profileName == kDefaultProfileCaption) profileName.clear();
    else if (profileName.isEmpty()) profileName = general.text(QStringLiteral("ArchiveName"));

    configuredNames = general.text(QStringLiteral("ConfiguredArchiveNames"));
    const SettingsSection profile(app, kConfiguration + profileName);
    // Worked out for the default profile alone, since the call may create a folder; a named
    // profile without RootDir gets an empty one.
    const QString defaultRoot = profileName.isEmpty() ? GetAppDataFolder(true, false) : QString();
    rootDir = profile.text(QStringLiteral("RootDir"), defaultRoot);
    connectionString = profile.text(QStringLiteral("ConnectionString"));
    imageFolder = profile.text(QStringLiteral("ImgDocDir"));
    // The connection string is part of the lookup key, so without one this step is skipped and the
    // program-wide folder below is used.
    if (imageFolder.isEmpty() && !connectionString.isEmpty())
        imageFolder = clsKestrel::RelativeBaseFilePath(kExecutableName + QLatin1Char('|') + connectionString);
    if (imageFolder.isEmpty()) imageFolder = clsKestrel::RelativeBaseFilePath(kExecutableName);
}

void SaveArchiveProfile(QString &profileName, const QString &connectionString, const QString &rootDir,
                        const QString &configuredNames, const QString &application, const QString &imageFolder)
{
    const QString app = applicationOr(application);
    // Tested before the first write, so a refusal leaves the stored selection and list as they
    // were.
    if (profileName == kNewProfilePlaceholder) {
        modLibTools::MsgBox(QStringLiteral("La Configurazione non è valida o incompleta."), modLibTools::vbOKOnly,
                            QString());
        return;
    }
    if (profileName == kDefaultProfileCaption) profileName.clear();
    const SettingsSection general(app, kConfiguration);
    general.write(QStringLiteral("ArchiveName"), profileName);
    general.write(QStringLiteral("ConfiguredArchiveNames"), configuredNames);
    const SettingsSection profile(app, kConfiguration + profileName);
    profile.write(QStringLiteral("ConnectionString"), connectionString);
    profile.write(QStringLiteral("RootDir"), rootDir);
    profile.write(QStringLiteral("ImgDocDir"), imageFolder);
}

QString StoredProfileImageFolder(const QString &profileName, const QString &application)
{
    // An empty name means the default profile here, not the selected one as in ReadArchiveProfile,
    // and no fallback folder is looked up.
    QString name = profileName == kDefaultProfileCaption ? QString() : profileName;
    return SettingsSection(applicationOr(application), kConfiguration + name).text(QStringLiteral("ImgDocDir"));
}

} // namespace quorvik
