#include "os/UserSettings.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <functional>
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

std::function<void(const QString &)> &damageNotice()
{
    static std::function<void(const QString &)> notice;
    return notice;
}

/// The file's bytes as they are before a write: the store rewrites a file
/// with lines it cannot read without them.
QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Writes the change of `store`, opened on a file that held `before`.
/// `written` tells, on a store of its own, whether the change is in the
/// file. A file with lines the store could not read is written without
/// them: the file as it was is kept aside and the user told.
template <class Written>
void commit(QSettings &store, const QByteArray &before, Written written)
{
    store.sync();
    const QSettings::Status status = store.status();
    if (status == QSettings::NoError) return;
    // A failed write after a reading error reports the reading error only:
    // the file itself says whether the change went in.
    if (status != QSettings::FormatError || !written(QSettings(store.fileName(), QSettings::IniFormat)))
        com::raiseError(com::vbErrPermissionDenied);
    const QString file = store.fileName();
    const QString aside = file + QStringLiteral(".danneggiato");
    QFile kept(aside);
    const bool keptAside = kept.open(QIODevice::WriteOnly | QIODevice::Truncate) && kept.write(before) == before.size();
    kept.close();
    QString text = QStringLiteral("Il file delle impostazioni \"%1\" conteneva righe non leggibili, ora tolte: "
                                  "l'impostazione è stata scritta.")
                       .arg(QDir::toNativeSeparators(file));
    text += keptAside ? QStringLiteral(" Il file com'era è conservato come \"%1\".").arg(QDir::toNativeSeparators(aside))
                      : QStringLiteral(" Non è stato possibile conservare il file com'era in \"%1\".")
                            .arg(QDir::toNativeSeparators(aside));
    if (damageNotice()) damageNotice()(text);
    else qWarning("%s", qPrintable(text));
}

} // namespace

void SetDamagedSettingsNotice(std::function<void(const QString &message)> notice)
{
    damageNotice() = std::move(notice);
}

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
    const QString path = pathOf(section, key);
    auto store = open(appName);
    // A write rewrites the whole file: a value the file holds as it is
    // (a window's place at each unload) is not written again.
    if (store->status() == QSettings::NoError) {
        const QVariant held = store->value(path);
        if (held.userType() == QMetaType::QString && held.toString() == value) return;
    }
    const QByteArray before = contentOf(SettingsFilePath(appName));
    store->setValue(path, value);
    commit(*store, before, [&](const QSettings &file) { return file.value(path).toString() == value; });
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
    const QString path = pathOf(section, key);
    const QByteArray before = contentOf(SettingsFilePath(appName));
    auto store = open(appName);
    store->remove(path);
    commit(*store, before, [&](const QSettings &file) {
        const QString within = path + QLatin1Char('/');
        const QStringList keys = file.allKeys();
        return std::none_of(keys.begin(), keys.end(),
                            [&](const QString &k) { return k == path || k.startsWith(within); });
    });
}

} // namespace vb
