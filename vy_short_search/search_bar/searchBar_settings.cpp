// What the user last chose, per host form and table, in the database's
// default INI file: read at every binding, written when it changed.

#include "vy_short_search/search_bar/searchBar_p.h"
#include "vy_short_search/search_bar/searchBarRules.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include "com/ComError.h"
#include "com/Variant.h"

namespace vy {

namespace {

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

// The context name and table name are joined without a separator. loadSettings and saveSettings
// both use the result, so after a change here values stored earlier would no longer be found. The
// data source has to be set; both callers test it first.
QString VyShortSearch::Impl::settingsSection() const { return m_strContextName + m_objDataSource->Table()->Name(); }

// Returns false only when no data source is bound. Otherwise it returns true even if nothing was
// stored: field and order then become empty, while the mode and the two switches keep their
// current values, which are passed as the defaults.
bool VyShortSearch::Impl::loadSettings()
{
    if (!m_objDataSource) return false;
    prepareDisplay();
    // A missing file, section or key gives the defaults; nothing is told.
    const modOSWinUtil::IniSection section = modOSWinUtil::ReadIniSection(m_strINIFile, settingsSection());
    m_strSelLastField = section.value(QStringLiteral("SelLastField"));
    m_lngSelLastCompareType = searchbar::storedCompareType(section.value(QStringLiteral("SelLastCompareType")));
    m_strSelLastOrder = section.value(QStringLiteral("SelLastOrder"));
    const QString mode =
        section.value(QStringLiteral("InteractiveMode"), QString::number(int32_t(m_lngInteractiveMode)));
    // Text that is no whole number, or a number outside simAutomatic to simDisabled, leaves the
    // current mode in place, so the cast below gets only values in that range.
    if (const auto stored = searchbar::storedWholeNumber(mode); stored && *stored >= simAutomatic && *stored <= simDisabled)
        m_lngInteractiveMode = SearchInteractiveMode(*stored);
    m_blnStartSearchOnEntry = modOSWinUtil::TextToBoolean(
        section.value(QStringLiteral("StartSearchOnEntry"), flag(m_blnStartSearchOnEntry)));
    m_blnRapidSimpleView =
        modOSWinUtil::TextToBoolean(section.value(QStringLiteral("RapidSimpleView"), flag(m_blnRapidSimpleView)));
    return true;
}

// Writes the keys in table order and stops at the first failure, so earlier keys may already hold
// new values while later ones keep the old. A com::ComError is reported here and not passed on to
// the caller.
void VyShortSearch::Impl::saveSettings()
{
    if (!m_objDataSource) return;
    QString section;
    try {
        section = settingsSection();
        struct Key {
            const char *name;
            QString value;
            QString shown;  ///< the value as the error message tells it
        };
        const auto boolText = [](bool on) { return com::Variant(on).toString(); };
        const Key keys[] = {
            {"SelLastField", m_strSelLastField, m_strSelLastField},
            {"SelLastCompareType", QString::number(m_lngSelLastCompareType), QString::number(m_lngSelLastCompareType)},
            {"SelLastOrder", m_strSelLastOrder, m_strSelLastOrder},
            {"StartSearchOnEntry", flag(m_blnStartSearchOnEntry), boolText(m_blnStartSearchOnEntry)},
            {"RapidSimpleView", flag(m_blnRapidSimpleView), boolText(m_blnRapidSimpleView)},
            {"SelMaxRecords", QString::number(m_lngMaxElements), QString::number(m_lngMaxElements)},
            {"InteractiveMode", QString::number(int32_t(m_lngInteractiveMode)),
             QString::number(int32_t(m_lngInteractiveMode))},
        };
        for (const Key &key : keys) {
            const QString name = QString::fromLatin1(key.name);
            if (modOSWinUtil::WriteIniString(m_strINIFile, section, name, key.value)) continue;
            try {
                // Raised only to be caught just below: com::Err() then holds the component error,
                // and the handler name carries the failing key, such as SelLastField_Err.
                modOSWinUtil::RaiseComponentError(productName(), section, 1,
                                                  QStringLiteral("Errore in scrittura del valore <") + key.shown
                                                      + QStringLiteral("> nella proprietà <") + name
                                                      + QStringLiteral("> del file <") + m_strINIFile
                                                      + QLatin1Char('>'));
            } catch (const com::ComError &e) {
                com::Err().set(e);
                showHandlerError(name + QStringLiteral("_Err"));
            }
            return;
        }
        // Reached only after every key was written; a failed write returns above, so the settings
        // still count as changed.
        m_blnSettingsChanged = false;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showHandlerError({});
    }
}

} // namespace vy
