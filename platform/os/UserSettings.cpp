#include "os/UserSettings.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QSettings>
#include <QStringList>

#include <memory>

namespace vb {

namespace {

// A section or key name holding "/" would make QSettings nest groups: the
// old store took any text, so the slash is kept under another spelling.
QString pathOf(const QString &section, const QString &key)
{
    QString s = section;
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (key.isEmpty()) return s;
    QString k = key;
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return s + QLatin1Char('/') + k;
}

std::unique_ptr<QSettings> open(const QString &appName)
{
    return std::make_unique<QSettings>(SettingsFilePath(appName), QSettings::IniFormat);
}

void commit(QSettings &store)
{
    store.sync();
    if (store.status() != QSettings::NoError) com::raiseError(com::vbErrPermissionDenied);
}

} // namespace

QString SettingsFilePath(const QString &appName)
{
    return modOSWinUtil::GetConfigurationFolder() + QLatin1Char('/') + appName + QStringLiteral(".conf");
}

QString GetSetting(const QString &appName, const QString &section, const QString &key, const QString &defaultValue)
{
    const QVariant value = open(appName)->value(pathOf(section, key));
    if (!value.isValid()) return defaultValue;
    // A text with commas written by hand, without quotes, comes back as a list.
    if (value.userType() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool HasSetting(const QString &appName, const QString &section, const QString &key)
{
    return open(appName)->contains(pathOf(section, key));
}

void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value)
{
    auto store = open(appName);
    store->setValue(pathOf(section, key), value);
    commit(*store);
}

std::vector<std::pair<QString, QString>> GetAllSettings(const QString &appName, const QString &section)
{
    auto store = open(appName);
    store->beginGroup(pathOf(section, QString()));
    std::vector<std::pair<QString, QString>> pairs;
    for (const QString &key : store->childKeys()) {
        const QVariant value = store->value(key);
        const QString text = value.userType() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                                         : value.toString();
        pairs.emplace_back(QString(key).replace(QLatin1Char('\\'), QLatin1Char('/')), text);
    }
    return pairs;
}

void DeleteSetting(const QString &appName, const QString &section, const QString &key)
{
    auto store = open(appName);
    store->remove(pathOf(section, key));
    commit(*store);
}

} // namespace vb
