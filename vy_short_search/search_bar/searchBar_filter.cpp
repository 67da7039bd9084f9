// The filter: criteria kept beside the search, laid on the rows read or run
// as a query, edited in the search window, taken from a saved search
// profile, and shown on the Filter button and its menu.

#include "vy_short_search/search_bar/searchBar_p.h"
#include "vy_short_search/search_bar/searchBarRules.h"

#include "vy_short_search/frmSearchForm.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsSearch.h"
#include "table/clsTable.h"

#include "ui/controls/Toolbar.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QComboBox>

namespace vy {

namespace {

// Marks the menu entries made from saved profiles. menuClick tests for the same prefix as a
// literal, so the two must be changed together.
const QString kSavedFilterKey = QStringLiteral("FilterPrf_");

// Works on the text of the value, so the 0 of a "NO" choice counts as a value and only a missing
// or empty one does not.
bool hasValue(const com::Variant &v) { return !modOSWinUtil::IsMissingValue(v) && !v.toString().isEmpty(); }

} // namespace

// Tells whether the filter must run as a query: always in query mode, and otherwise when part of
// it cannot be expressed as a filter on the rows already read.
bool VyShortSearch::Impl::filterByQuery() const
{
    return m_blnQueryMode || (m_objFilterData && !m_objFilterData->UnsupportedFilterString().isEmpty());
}

// The second argument asks for a query even outside query mode, which is needed for criteria the
// row filter does not support.
void VyShortSearch::Impl::runFilterQuery(bool noMessage)
{
    applySearch(false, true, noMessage);
    refreshFilterStatus();
}

// Lays the filter on the data source and returns true when rows are shown as a result. When a
// handler of OnFilter takes over, true means instead that criteria remain. Missing data or an
// error gives false.
bool VyShortSearch::Impl::applyFilter(bool useSelected, bool toggleClearIfEqual)
{
    if (!m_objDataSource || !m_objFilterData) return false;
    bool result = false;
    try {
        // Merges the criterion on screen into the filter, which is looked up by field name: an
        // existing entry is overwritten, a new one is added, and an empty value removes the entry.
        if (useSelected) {
            const QString field = q->SearchFieldName();
            const com::Variant value = currentValue();
            const Kestrel_MatchCriteria compare = q->SearchCompare();
            if (m_objFilterData->Exist(field)) {
                if (!hasValue(value)) {
                    m_objFilterData->Delete(com::Variant(field));
                } else {
                    const auto item = m_objFilterData->Item(com::Variant(field));
                    item->setValue(value);
                    item->setMatchCriteria(compare);
                }
            } else if (hasValue(value)) {
                m_objFilterData->Add(field, value, compare);
            }
        }
        const QString filterText = m_objFilterData->FilterString(false, true);
        // There is work to do if query mode has criteria, if a filter is laid that may have to
        // come off, or if the data is open. Otherwise only the button and the menu are refreshed.
        if ((!filterText.isEmpty() && m_blnQueryMode) || !m_objDataSource->Filter().isEmpty()
            || !m_objDataSource->DataClosed()) {
            ui::Screen::setMousePointer(ui::vbHourglass);
            bool managed = false;
            // A handler can lay the filter itself and set managed, in which case the standard
            // handling is skipped.
            emit q->OnFilter(m_objDataSource, m_objFilterData, managed);
            if (managed) {
                result = m_objFilterData->Count() > 0;
            } else {
                // This is the toggle: if the source already carries this very text, the criteria
                // are cleared. The text is then built again, comes out empty, differs from the
                // source's filter, and so the rows are given back.
                if (toggleClearIfEqual && m_objDataSource->Filter() == filterText) m_objFilterData->Clear();
                const QString text = m_objFilterData->FilterString(false, true);
                // An unchanged filter on open data is not laid again, and the result stays false.
                if (text != m_objDataSource->Filter() || m_objDataSource->DataClosed()) {
                    // A filter that the query already selects exactly lays
                    // nothing on top; an emptied one always gives the rows back.
                    if (m_objFilterData->QueryString(true, true) != m_objDataSource->SelWhere() || text.isEmpty())
                        m_objDataSource->setFilter(text);
                    // OnFound is raised only when rows are left; a filter that matches nothing
                    // returns false.
                    if (!m_objDataSource->DataEmpty()) {
                        result = true;
                        bool byFilter = false;
                        emit q->OnFound(m_objDataSource, byFilter);
                    }
                }
            }
            if (m_blnSettingsChanged) saveSettings();
            ui::Screen::setMousePointer(ui::vbDefault);
        }
        refreshFilterStatus();
    } catch (const com::ComError &e) {
        showPlainError(e.description());
    }
    return result;
}

bool VyShortSearch::ApplyFilter(bool &p_blnUseSelected, bool &p_blnToggleClearIfEqual)
{
    return d->applyFilter(p_blnUseSelected, p_blnToggleClearIfEqual);
}

void VyShortSearch::Impl::refreshFilterStatus()
{
    auto filter = tbFunc->Buttons().Item(com::Variant(QStringLiteral("Filter")));
    auto &menu = filter->ButtonMenus();
    // Saved entries sit at the end of the menu, so the walk goes backwards and stops at the first
    // fixed entry. Removing from the end also keeps the remaining positions, counted from 1,
    // valid.
    for (int i = menu.Count(); i >= 1; --i) {
        if (!menu.Item(com::Variant(int32_t(i)))->Key().startsWith(kSavedFilterKey)) break;
        menu.Remove(com::Variant(int32_t(i)));
    }
    if (!m_objFilterData) {
        filter->setValue(ui::tbrUnpressed);
        menu.Item(com::Variant(QStringLiteral("CancelFilter")))->setEnabled(false);
        return;
    }
    // The button shows whether the filter has criteria, not whether rows were found.
    const bool inForce = !m_objFilterData->FilterString(false, true).isEmpty();
    filter->setValue(inForce ? ui::tbrPressed : ui::tbrUnpressed);
    menu.Item(com::Variant(QStringLiteral("CancelFilter")))->setEnabled(inForce);
    const QString profiles = m_objFilterData->GetProfileDescriptions(false);
    if (profiles.isEmpty()) return;
    // The separator carries the bare prefix as its key, so the next refresh removes it with the
    // entries. The names arrive joined by "|": "A|B" gives the separator and two entries, with the
    // one now loaded marked.
    menu.Add({}, kSavedFilterKey, QStringLiteral("-"));
    const QString current = m_objFilterData->Description();
    for (const QString &description : profiles.split(QLatin1Char('|')))
        menu.Add({}, kSavedFilterKey + description, searchbar::markedCaption(description, description == current));
}

void VyShortSearch::RefreshFilterStatus() { d->refreshFilterStatus(); }

// Drops every criterion by starting a new filter object and empties the editor, then lays the
// empty filter so that the rows come back.
void VyShortSearch::Impl::clearFilter()
{
    // In query mode the open rows are the result of the old criteria, so they are closed rather
    // than kept.
    if (m_objDataSource && m_blnQueryMode && m_objDSEvents && !m_objDataSource->DataClosed())
        m_objDataSource->CloseData(false);
    m_objFilterData = m_objDataSource ? m_objDataSource->NewFilter() : nullptr;
    q->setSearchValue(com::Variant(QString()));
    if (m_objFilterData) m_objFilterData->Clear();
    applyFilter(false, false);
    // applyFilter returns before its own refresh when there is no filter data, so the button and
    // menu are updated here.
    if (!m_objFilterData) refreshFilterStatus();
}

void VyShortSearch::ClearFilter() { d->clearFilter(); }

// Empties the editor in any case, but lays the filter again only if it held a criterion for the
// current field.
void VyShortSearch::Impl::clearFilterField()
{
    if (!m_objFilterData) return;
    q->setSearchValue(com::Variant(QString()));
    const QString field = q->SearchFieldName();
    if (field.isEmpty() || !m_objFilterData->Exist(field)) return;
    m_objFilterData->Delete(com::Variant(field));
    applyFilter(false, false);
}

void VyShortSearch::ClearFilterField() { d->clearFilterField(); }

bool VyShortSearch::Impl::viewFilterSettings(const QString &defaultFields)
{
    if (!m_objFilterData) return false;
    try {
        const QString field = q->SearchFieldName();
        const com::Variant value = currentValue();
        const Kestrel_MatchCriteria compare = q->SearchCompare();
        // The first comparison in the list, or none at all, counts as not chosen on purpose.
        const bool firstComparison = cboCompareType->currentIndex() <= 0;
        // The criterion on screen is merged before the window opens, so the user finds it there.
        // Unlike in applyFilter, an empty value is kept when another comparison than the first is
        // selected; with the first one, the field's entry is deleted.
        if (!field.isEmpty()) {
            if (m_objFilterData->Exist(field)) {
                const auto item = m_objFilterData->Item(com::Variant(field));
                if (!hasValue(value) && firstComparison) m_objFilterData->Delete(com::Variant(field));
                else if (hasValue(value) || item->MatchCriteria() == compare) {
                    item->setValue(value);
                    item->setMatchCriteria(compare);
                }
            } else if (hasValue(value) || !firstComparison) {
                m_objFilterData->Add(field, value, compare);
            }
        }
        std::shared_ptr<clsConnection> connection = m_objDataSource->Connection();
        const QString title = QStringLiteral("Impostazione Filtro ") + m_objFilterData->Table()->PresentationName(false);
        const QString fixed = defaultFields.isEmpty() ? QString() : QStringLiteral("DEFAULT:") + defaultFields;
        frmSearchForm window;
        if (window.Edit(m_objFilterData, true, {}, false, title, fixed, false, parentForm(), connection)) {
            // The bar is brought in line with the edited filter before that filter runs, so that
            // editor and rows agree.
            loadFilterCriterion();
            if (filterByQuery()) runFilterQuery(false);
            else applyFilter(false, false);
            return true;
        }
        refreshFilterStatus();
        return false;
    } catch (const com::ComError &e) {
        showPlainError(e.description());
        // Dropped here so that an error on the way cannot leave the bar in its loading state.
        m_blnLoadingCriterion = false;
        return false;
    }
}

bool VyShortSearch::ViewFilterSettings(const QString &p_strDefaultFields)
{
    return d->viewFilterSettings(p_strDefaultFields);
}

// The profile name is whatever follows the prefix: "FilterPrf_Open" loads "Open". The menu may be
// older than the profiles, so a failed load is reported and the current rows are left alone.
void VyShortSearch::Impl::chooseSavedFilter(const QString &key)
{
    if (!m_objFilterData) return;
    const QString description = key.mid(kSavedFilterKey.size());
    if (!m_objFilterData->LoadProfile(description, false)) {
        ui::MsgBox(QStringLiteral("Filtro non trovato, potrebbe essere stato eliminato."), ui::vbOKOnly);
        return;
    }
    loadFilterCriterion();
    // The same choice as after editing, except that the query is asked to run without messages.
    if (filterByQuery()) runFilterQuery(true);
    else applyFilter(false, false);
}

} // namespace vy
