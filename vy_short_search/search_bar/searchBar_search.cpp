// The search: as a query that selects the rows anew under the row limit,
// or as a seek among the rows read; Enter's and the timer's search, the
// filter's criterion shown in the bar, the focus and clearing the search.

#include "vy_short_search/search_bar/searchBar_p.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsSearch.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QComboBox>
#include <QLineEdit>

namespace vy {

namespace {

// Tells an empty string from Null and from values such as 0; the search treats an empty text and
// Null differently.
bool isEmptyText(const com::Variant &v) { return v.isString() && v.rawString().isEmpty(); }

/// The pointer shows the hourglass from the start of a search to its end,
/// also when the search fails.
class HourglassPointer {
public:
    HourglassPointer() { ui::Screen::setMousePointer(ui::vbHourglass); }
    // Sets the default pointer, not the shape it had before the search.
    ~HourglassPointer() { ui::Screen::setMousePointer(ui::vbDefault); }
};

} // namespace

// `querySelected` chooses between a new query and a seek. The result is true only when the bar
// itself found a row: it stays false when the host managed the search. A ComError raised in the
// search itself is shown here and not passed on.
bool VyShortSearch::Impl::applySearch(bool next, bool querySelected, bool noMessage)
{
    auto &ds = m_objDataSource;
    if (!ds || cboFieldSelection->currentIndex() < 0) return false;
    if (ds->Connection()->Querying()) {
        // Tried again once the running query is over.
        if (ui::Screen::MousePointer() != ui::vbHourglass) tmInteractive->setEnabled(true);
        return false;
    }
    // Held in an optional so that it can end early, before the filter takes over or an error is
    // shown.
    std::optional<HourglassPointer> hourglass(std::in_place);
    const QString field = q->SearchFieldName();
    const bool qs = querySelected;
    bool found = false;
    try {
        // A typed value replaces the one the filter holds for this field; a blank one leaves it.
        // With `Rome` in the filter, typing `Milan` changes the item to `Milan`, while an empty
        // box keeps `Rome`. The bar is then filled from the item, so both show the same criterion.
        if (qs && m_objFilterData) {
            if (m_objFilterData->Exist(field)) {
                const com::Variant value = currentValue();
                if (!modOSWinUtil::IsMissingValue(value) && !value.toString().isEmpty()) {
                    const auto item = m_objFilterData->Item(com::Variant(field));
                    item->setValue(value);
                    item->setMatchCriteria(q->SearchCompare());
                }
                loadFilterCriterion();
            } else if (!m_blnInteractiveUseFilter) {
                const bool searchable = ds->DataClosed() ? ds->Table()->ColExist(field) : ds->ColExist(field);
                if (!searchable) {
                    // A field that is no column of the table can only filter the rows read.
                    hourglass.reset();
                    // These flags stay set after this call. `doSearch` reads them, so later typed
                    // searches go straight to the filter.
                    m_blnInteractiveUseFilter = true;
                    m_blnQueryMode = false;
                    m_blnInteractiveUseSeek = false;
                    return applyFilter(true, false);
                }
            }
        }

        bool managed = false;
        if (qs) {
            // Set while an `OnQuery` still awaits its `OnEndQuery`; the error handler relies on it
            // to send the closing signal.
            m_blnQuerying = true;
            emit q->OnQuery(m_objDataSource, m_objFilterData, noMessage, managed);
        } else {
            emit q->OnSearch(m_objDataSource, com::Variant(field), q->SearchCompare(), currentValue(), next, managed);
        }

        if (!managed) {
            QString where = qs && m_objFilterData ? m_objFilterData->QueryString(true, true) : QString();
            if (qs && ds->OnlyForAddingRecords()) ds->setOnlyForAddingRecords(false);
            if (qs) {
                const QString order = getDefaultOrder();
                // The order goes into the selection before `FindRow` runs the query, so the rows
                // arrive sorted.
                if (!order.isEmpty() && order != ds->SelOrderBy()) ds->setSelOrderBy(order);
                if (m_blnRapidSimpleView) ds->setCompleteInfo(Kestrel_QueryOptions(0));
            }
            bool s = qs;
            const com::Variant value = currentValue();
            if (value.isNull()) {
                // Null adds no condition on the field. A seek has no filter condition either, so
                // it finds nothing here.
                if (!where.isEmpty() || s) found = ds->FindRow(where, s, next);
            } else if (isEmptyText(value) && s) {
                // A silent query without any condition would select the rows freely. Over open
                // data it asks for a Null row identifier instead, unless a search on entry is
                // wanted.
                if (noMessage && where.isEmpty() && !ds->DataClosed() && !m_blnStartSearchOnEntry)
                    found = ds->FindRow(ds->RowOIDQueryString(true, com::Variant::null(), omcMatchEqual), true, false);
                else
                    found = ds->FindRow(where, true, false);
            } else if (isEmptyText(value)) {
                // Seeking an empty text runs nothing: it succeeds if there are rows at all. `s` is
                // raised so that the row limit below is still checked.
                found = !ds->DataEmpty();
                s = true;
            } else {
                // The brackets keep an OR inside the filter together: `x = 1 OR y = 2` becomes `(x
                // = 1 OR y = 2) AND ` followed by the field's own condition.
                if (!where.isEmpty()) where = QLatin1Char('(') + where + QStringLiteral(") AND ");
                where += ds->ColQueryString(com::Variant(field), s, value, q->SearchCompare(), com::Variant::missing(),
                                            QStringLiteral("%"), !s);
                found = ds->FindRow(where, s, next);
            }

            if (found) {
                // A limit of 0 means none. With a limit of 200, a count of 201 leads to the call
                // and a count of 200 does not.
                if (m_lngMaxElements != 0 && s && !noMessage && ds->RowCount(true) > m_lngMaxElements) {
                    bool ask = false;
                    q->RefreshWithoutMaxRecords(ask);
                }
                bool byFilter = false;
                emit q->OnFound(m_objDataSource, byFilter);
            } else {
                if (m_blnHasFocus) setFocusSearch();
                if (!noMessage) {
                    managed = false;
                    // The host is asked only after a first search, not when a search for further
                    // rows ends. The box below also stays away if rows exist and no value was
                    // given.
                    if (!next) emit q->OnRequestedNotFound(m_objDataSource, managed);
                    if (!managed && (ds->DataEmpty() || !(value.isNull() || isEmptyText(value)))) {
                        const auto column = ds->ColField(com::Variant(field));
                        const QString title =
                            QStringLiteral("Ricerca in ") + (column ? column->PresentationName(false) : field);
                        ui::Screen::setMousePointer(ui::vbDefault);
                        ui::MsgBox((next ? QStringLiteral("Ulteriori ") : QString()) + QStringLiteral("dati non trovati..."),
                                   ui::vbInformation | ui::vbOKOnly, title);
                    }
                }
                if (!ds->DataEmpty()) ds->RowFirst();
            }
        }
        // Sent even when the host managed the query, so that each `OnQuery` that got this far is
        // closed.
        if (qs) {
            emit q->OnEndQuery(m_objDataSource, m_objSearchData);
            m_blnQuerying = false;
        }
        // The missing value makes `applyOrder` take the default order.
        if (!getDefaultOrder().isEmpty()) applyOrder(false, com::Variant::missing());
        refreshSearchButton(qs);
        if (m_blnSettingsChanged) saveSettings();
    } catch (const com::ComError &e) {
        // The error is recorded first because the display works from the pending error.
        com::Err().set(e);
        hourglass.reset();
        // The flag is cleared before the error is shown; the copy remembers whether `OnEndQuery`
        // is still owed.
        const bool wasQuerying = m_blnQuerying;
        m_blnQuerying = false;
        showHandlerError({});
        try {
            if (qs && wasQuerying) emit q->OnEndQuery(m_objDataSource, m_objSearchData);
        } catch (const com::ComError &) {
            // Further errors are not told: the first one was.
        }
    }
    return found;
}

// Needs a bound data source, which it uses without a test. The button is pressed for a query with
// a condition, or when the row limit cut the rows: with a limit of 200, from a count of 201 on.
void VyShortSearch::Impl::refreshSearchButton(bool querySelected)
{
    const auto &ds = m_objDataSource;
    bool pressed = false;
    if (querySelected && !ds->SelWhere().isEmpty()) pressed = true;
    // Closed data were cut by nothing; counting them would run a query.
    else if (m_lngMaxElements > 0 && ds->SelMaxRows() != 0 && !ds->DataClosed() && ds->RowCount(true) > m_lngMaxElements)
        pressed = true;
    setButtonValue(QStringLiteral("Search"), pressed ? ui::tbrPressed : ui::tbrUnpressed);
}

bool VyShortSearch::ApplySearch(bool &p_blnNext, bool &p_blnQuerySelected, bool &p_blnNoMessage)
{
    return d->applySearch(p_blnNext, p_blnQuerySelected, p_blnNoMessage);
}

void VyShortSearch::Impl::doSearch(bool noMessage)
{
    // Filling the bar from the filter changes its controls, and those changes must not start a
    // search of their own.
    if (m_blnLoadingCriterion) return;
    // Leaves before the timer is stopped, so a pending tick can try again after the query.
    if (m_objDataSource && m_objDataSource->Connection()->Querying()) return;
    tmInteractive->setEnabled(false);
    try {
        if (m_objDataSource && !m_objDataSource->DataClosed() && m_objDataSource->RowChanging(false, false)) return;
        // The filter mode wins over the seek mode, and both win over `m_blnQueryMode`.
        if (m_blnInteractiveUseFilter) applyFilter(true, false);
        else if (m_blnInteractiveUseSeek) applySearch(false, false, noMessage);
        else applySearch(false, m_blnQueryMode, noMessage);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showHandlerError(QStringLiteral("VyShortSearch.DoSearch: Ricerca non riuscita"));
    }
}

void VyShortSearch::Impl::loadFilterCriterion()
{
    m_blnLoadingCriterion = true;
    try {
        const QString field = q->SearchFieldName();
        if (m_objFilterData && !field.isEmpty() && m_objFilterData->Exist(field)) {
            const auto item = m_objFilterData->Item(com::Variant(field));
            q->setSearchCompare(item->MatchCriteria());
            // The comparison is read back because the bar may not take it for this field. The
            // value is then left Null instead of being shown under a comparison it does not belong
            // to.
            if (q->SearchCompare() == item->MatchCriteria()) q->setSearchValue(item->Value());
            else q->setSearchValue(com::Variant::null());
        } else {
            q->setSearchValue(com::Variant(QString()));
        }
    } catch (const com::ComError &) {
        // The flag must fall on this path too, or `doSearch` would go on ignoring requests. The
        // error itself goes on to the caller.
        m_blnLoadingCriterion = false;
        throw;
    }
    m_blnLoadingCriterion = false;
}

void VyShortSearch::Impl::setFocusSearch()
{
    if (!q->isVisible()) {
        // A hidden bar cannot take the focus, so the wish is only noted.
        m_blnFocusPending = true;
        return;
    }
    if (txtSearch->isVisible() && txtSearch->isEnabled()) {
        if (m_strLastText.isEmpty() && m_blnHasFocus) textLostFocus();
        txtSearch->setFocus(Qt::OtherFocusReason);
        // Qt sends no focus event to a field that already has the focus, so the entry routine is
        // called directly when no text is selected.
        if (txtSearch->selectionLength() <= 0) textGotFocus();
    } else if (cboSelection->isVisible() && cboSelection->isEnabled()) {
        cboSelection->setFocus(Qt::OtherFocusReason);
    } else if (cboFieldSelection->isVisible() && cboFieldSelection->isEnabled()) {
        cboFieldSelection->setFocus(Qt::OtherFocusReason);
    }
    m_blnFocusPending = false;
}

void VyShortSearch::SetFocusSearch()
{
    // A host that sends the focus in from elsewhere starts a new search: the
    // whole text is selected, so that what the user types next replaces it.
    const bool fromOutside = !d->m_blnHasFocus;
    d->setFocusSearch();
    // The focus may have gone to one of the lists, where there is no text to select.
    if (fromOutside && d->txtSearch->hasFocus()) d->txtSearch->selectAll();
}

// The bar goes back to its default field, if one is known and the data source is heard, and the
// value is emptied. An interactive bar then searches again without messages and goes to the first
// row; closed data are not opened for this.
void VyShortSearch::Impl::clearSearch()
{
    if (cboFieldSelection->count() > 0 && !m_strDefaultFieldName.isEmpty() && listening())
        q->setSearchFieldName(m_strDefaultFieldName);
    q->setSearchValue(com::Variant(QString()));
    resetLastText();
    if (m_objDataSource && m_blnInteractiveEnabled && !m_objDataSource->DataClosed()) {
        applySearch(false, m_blnQueryMode, true);
        if (!m_objDataSource->DataEmpty()) m_objDataSource->RowFirst();
    }
}

void VyShortSearch::ClearSearch() { d->clearSearch(); }

} // namespace vy
