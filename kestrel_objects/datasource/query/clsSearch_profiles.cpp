// Search profiles: searches saved under a description in the database's INI
// file, a list section per table ("SearchProfiles_" and the table's object
// name, keys "ProfileDescription0", "ProfileDescription1", ...) and a section
// per profile with its criteria. A deleted profile keeps its slot, marked,
// for the next one saved.

#include "datasource/clsSearch.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/query/clsSearchInternal_p.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

namespace {

const QString kDeletedMarker = QStringLiteral("<*-DeletedProfile-*>");

/// A description as a caller gives it: no list separator, no private marker.
QString cleaned(QString description)
{
    return description.remove(QLatin1Char('|')).remove(clsSearchInternal::PrivateMarker);
}

/// A value as the file keeps it: empty for none, else its text in the
/// user's locale.
QString storedText(const com::Variant &value)
{
    return value.isNullish() ? QString() : value.toString();
}

QString key(const char *name, int i) { return QLatin1String(name) + QString::number(i); }

} // namespace

QString clsSearchInternal::GetProfileSectionName(const clsSearch &search, int16_t id)
{
    return QStringLiteral("Search_") + search.Table()->ObjectName() + QString::number(id);
}

QString clsSearch::ConfigurationFile() const { return m_table->Database()->GetDefaultINIFile(); }

QString clsSearch::listSection() const { return QStringLiteral("SearchProfiles_") + m_table->ObjectName(); }

QString clsSearch::profileSection(int16_t id) const { return clsSearchInternal::GetProfileSectionName(*this, id); }

QString clsSearch::readProfileDescription(int16_t id) const
{
    return modOSWinUtil::ReadIniString(ConfigurationFile(), listSection(), key("ProfileDescription", id));
}

int16_t clsSearch::GetDescriptionProfileID(const QString &description, bool isPrivate) const
{
    const QString sought = isPrivate ? clsSearchInternal::PrivateMarker + description : description;
    int16_t firstDeleted = -1;
    int16_t id = 0;
    const auto list = modOSWinUtil::ReadIniSection(ConfigurationFile(), listSection());
    for (;; ++id) {
        const QString stored = list.value(key("ProfileDescription", id));
        if (stored == kDeletedMarker) {
            if (firstDeleted < 0) firstDeleted = id;
        } else if (stored.compare(sought, Qt::CaseInsensitive) == 0) {
            return id;
        } else if (stored.isEmpty()) {
            break;
        }
    }
    return firstDeleted >= 0 ? firstDeleted : id;
}

void clsSearch::SaveProfile(const QString &description, bool substIfDescriptionChange, bool isPrivate)
{
    const QString file = ConfigurationFile();
    const QString given = cleaned(description);
    bool privateProfile = isPrivate;
    if (!given.isEmpty()) {
        m_description = isPrivate ? clsSearchInternal::PrivateMarker + given : given;
    } else {
        privateProfile = PrivateProfile();
    }
    if (!m_savedDescription.isEmpty() && substIfDescriptionChange)
        DeleteProfile(m_savedDescription, privateProfile);

    QString text = m_description;
    if (text.startsWith(clsSearchInternal::PrivateMarker)) text = text.mid(clsSearchInternal::PrivateMarker.size());
    const int16_t id = GetDescriptionProfileID(text, privateProfile);
    if (m_description.isEmpty()) {
        text = QString::number(id);
        m_description = privateProfile ? clsSearchInternal::PrivateMarker + text : text;
    }
    m_savedDescription = m_description;

    const QString listed = privateProfile ? clsSearchInternal::PrivateMarker + text : text;
    if (!modOSWinUtil::WriteIniString(file, listSection(), key("ProfileDescription", id), listed)) {
        modOSWinUtil::RaiseErrorMsg(this, QStringLiteral("Errore in salvataggio profilo [") + listed
                                              + QStringLiteral("] nel file [") + file + QLatin1Char(']'));
    }
    const QString section = profileSection(id);
    modOSWinUtil::WriteIniString(file, section, {}, {});
    const auto fail = [&](const QString &what) {
        modOSWinUtil::RaiseErrorMsg(this, QStringLiteral("Errore in salvataggio ") + what + QStringLiteral(" nel file [")
                                              + file + QLatin1Char(']'));
    };
    for (int i = 0; i < int(m_items.size()); ++i) {
        const clsSearchItem &item = *m_items[size_t(i)];
        const QString name = item.FieldName();
        if (!modOSWinUtil::WriteIniString(file, section, key("Field_", i), name))
            fail(QStringLiteral("criterio [") + name + QLatin1Char(']'));
        if (!modOSWinUtil::WriteIniString(file, section, key("Value_", i), storedText(item.m_value)))
            fail(QStringLiteral("criterio [Value_") + name + QLatin1Char(']'));
        if (!modOSWinUtil::WriteIniString(file, section, key("Match_", i), QString::number(int(item.MatchCriteria()))))
            fail(QStringLiteral("criterio [Match_") + name + QLatin1Char(']'));
        if (!item.m_valueTo.isMissing()
            && !modOSWinUtil::WriteIniString(file, section, key("To_", i), storedText(item.m_valueTo)))
            fail(QStringLiteral("criterio [To_") + name + QLatin1Char(']'));
    }
    if (!modOSWinUtil::WriteIniString(file, section, QStringLiteral("NeededFieldNames"), m_neededNames))
        fail(QStringLiteral("[NeededFieldNames]"));
    if (!modOSWinUtil::WriteIniString(file, section, QStringLiteral("ExtendedWhere"), m_extWhere))
        fail(QStringLiteral("[ExtendedWhere]"));
}

bool clsSearch::LoadProfile(const QString &description, bool isPrivate)
{
    const QString file = ConfigurationFile();
    const int16_t id = GetDescriptionProfileID(cleaned(description), isPrivate);
    m_description = readProfileDescription(id);
    const bool exists = !m_description.isEmpty() && m_description != kDeletedMarker;
    if (!exists) m_description = QString::number(id);
    m_savedDescription = m_description;

    const auto profile = modOSWinUtil::ReadIniSection(file, profileSection(id));
    QStringList read;
    Kestrel_MatchCriteria criteria = omcMatchEqual;
    for (int i = 0;; ++i) {
        const QString name = profile.value(key("Field_", i));
        if (name.isEmpty()) break;
        std::shared_ptr<clsDefColumn> column;
        if (!m_dataSource || m_dataSource->DataClosed()) m_table->ColExistEx(name, column);
        else if (m_dataSource->ColExist(name)) column = m_dataSource->ColField(name);
        if (column) {
            const Kestrel_DataType type = column->dataType();
            const com::Variant value =
                modGlobal::GetTypeValueFromStr(profile.value(key("Value_", i)), type);
            const QString match = profile.value(key("Match_", i));
            bool numeric = false;
            const int kind = match.trimmed().toInt(&numeric);
            // A kind that cannot be read keeps the one read before it.
            if (numeric) criteria = Kestrel_MatchCriteria(kind);
            const com::Variant valueTo =
                modGlobal::GetTypeValueFromStr(profile.value(key("To_", i)), type);
            Add(name, value, criteria, valueTo);
        }
        read << name;
    }
    m_neededNames = profile.value(QStringLiteral("NeededFieldNames"));
    m_extWhere = profile.value(QStringLiteral("ExtendedWhere"));
    if (!exists) return false;
    std::erase_if(m_items, [&](const std::shared_ptr<clsSearchItem> &item) {
        return !read.contains(item->FieldName(), Qt::CaseInsensitive);
    });
    return true;
}

void clsSearch::DeleteProfile(const QString &description, bool isPrivate)
{
    const QString file = ConfigurationFile();
    const int16_t id = GetDescriptionProfileID(cleaned(description), isPrivate);
    const QString own = isPrivate ? clsSearchInternal::PrivateMarker + m_description : m_description;
    if (!modOSWinUtil::WriteIniString(file, listSection(), key("ProfileDescription", id), kDeletedMarker)) {
        modOSWinUtil::RaiseErrorMsg(this, QStringLiteral("Errore in eliminazione profilo [") + own
                                              + QStringLiteral("] nel file [") + file + QLatin1Char(']'));
    }
    if (!modOSWinUtil::WriteIniString(file, profileSection(id), {}, {})) {
        modOSWinUtil::RaiseErrorMsg(this, QStringLiteral("Errore in eliminazione dati del profilo [") + own
                                              + QStringLiteral("] nel file [") + file + QLatin1Char(']'));
    }
}

QString clsSearch::GetProfileDescriptions(bool isPrivate) const
{
    QStringList found;
    for (int16_t id = 0;; ++id) {
        const QString stored = readProfileDescription(id);
        if (stored.isEmpty()) break;
        if (stored == kDeletedMarker) continue;
        if (stored.startsWith(clsSearchInternal::PrivateMarker) == isPrivate) found << stored;
    }
    return found.join(QLatin1Char('|'));
}

bool clsSearch::ProfileExist(const QString &description, bool isPrivate) const
{
    const QString sought = (isPrivate ? clsSearchInternal::PrivateMarker : QString()) + cleaned(description);
    const QStringList listed = GetProfileDescriptions(isPrivate).split(QLatin1Char('|'));
    return listed.contains(sought, Qt::CaseInsensitive);
}
