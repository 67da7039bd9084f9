// Binding the bar to a data source: the reset of its state, the two working
// modes, the list of searchable fields and the field chosen first, the row
// limit, what the bar hears of its data source and connection, and
// clearing everything.

#include "vy_short_search/search_bar/searchBar_p.h"
#include "vy_short_search/search_bar/searchBarRules.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/clsSearch.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QComboBox>

namespace vy {

// The connection's events are heard through a listener that the connection
// holds weakly: letting it go is how the bar stops hearing them.
class VyShortSearch::Impl::QueryListener final : public ConnectionEventsListener {
public:
    explicit QueryListener(Impl *bar) : ConnectionEventsListener(HearsQuerying), m_bar(bar) {}
    void OnQuerying(bool &p_blnCancel) override { m_bar->onQuerying(p_blnCancel); }

private:
    // Not owned. The bar holds this listener in m_queryListener and lets it go in releaseEvents.
    Impl *m_bar;
};

bool VyShortSearch::Impl::listening() const { return m_objDataSource && m_objDSEvents; }

void VyShortSearch::Impl::releaseEvents()
{
    // The listener is removed while both the events object and the listener still exist, so the
    // resets must follow. With nothing bound, this method does nothing.
    if (m_objCnnEvents && m_queryListener) m_objCnnEvents->removeListener(m_queryListener.get());
    m_queryListener.reset();
    m_dsLink.reset();
    m_objCnnEvents.reset();
    m_objDSEvents.reset();
}

// Resets the state, reads the new data source's mode and settings, subscribes to its events and
// then fills the field list. A null `ds` unbinds the bar and leaves an empty, disabled list.
void VyShortSearch::Impl::bind(const std::shared_ptr<clsDataSource> &ds)
{
    releaseEvents();
    // The filter holds its data source: the data source let go of goes now,
    // not later while the new one is being bound.
    m_objFilterData.reset();
    m_objDataSource = ds;
    {
        // Emptying the combo box would otherwise signal a selection change while the rest of the
        // state still belongs to the old data source.
        const QSignalBlocker quiet(cboFieldSelection);
        cboFieldSelection->clear();
    }

    m_blnQueryMode = false;
    m_lngMaxElements = 0;
    m_blnInteractiveEnabled = false;
    m_blnInteractiveUseFilter = false;
    m_blnInteractiveUseSeek = false;
    // The search on entry keeps the host's own setting (the row browser's
    // design asks for one): the container rule below may only switch it on,
    // and the per-table settings read it as their default.
    m_blnRapidSimpleView = false;
    // Lets fillFieldList run again below; it returns at once while this flag is set.
    m_blnFieldListFilled = false;
    m_blnLoadingCriterion = false;
    m_strCandidateField.clear();
    m_strDefaultFieldName.clear();
    m_strSelLastOrder.clear();
    tmInteractive->setEnabled(false);

    setButtonValue(QStringLiteral("Filter"), ui::tbrUnpressed);
    setButtonValue(QStringLiteral("Search"), ui::tbrUnpressed);
    m_colFieldNames.clear();

    if (ds) {
        m_strINIFile = ds->Database()->GetDefaultINIFile();
        if (ds->DataClosed()) {
            // A data source that is still closed puts the bar in query mode, where searches fetch
            // the rows; an open one leaves it working on the rows already there.
            m_blnQueryMode = true;
            // The host's selection restricts every query of the bar from now on.
            if (!ds->SelWhere().isEmpty()) {
                // The selection is copied into the fixed condition before it is emptied; the other
                // order would lose it.
                ds->SelWhereFixedAnd(ds->SelWhere());
                ds->setSelWhere({});
            }
        }
        if (const auto reference = ds->ContainerReference();
            reference && (reference->ReferencedOwner() || ds->ContainerForSelection()))
            m_blnStartSearchOnEntry = true;
        // Interactive typing filters only when the data is already open, and not at all when the
        // interactive mode is disabled.
        if (m_lngInteractiveMode != simDisabled) m_blnInteractiveUseFilter = !m_blnQueryMode;
        loadSettings();
        // Set after loadSettings, so the default limit stands in query mode and 0, meaning no
        // limit, otherwise.
        m_lngMaxElements = ds->DataClosed() && m_blnQueryMode ? kDefaultRowLimit : 0;
        menuEntry(QStringLiteral("Search"), QStringLiteral("MaxRecords"))->setEnabled(m_blnQueryMode);

        clearSearch();
        clearFilter();

        m_objCnnEvents = ds->Connection()->Events();
        // m_queryListener has to keep the listener alive, because the connection's own hold on it
        // is weak.
        m_queryListener = std::make_shared<QueryListener>(this);
        m_objCnnEvents->addListener(m_queryListener);
        m_objDSEvents = ds->Events();
        // The token ties the refresh handler to this binding; releaseEvents drops it, and the next
        // bind makes a new one.
        m_dsLink = std::make_shared<int>(0);
        m_objDSEvents->OnRefreshRecordset.connect(m_dsLink, [this](clsDataSource &) { onRefreshRecordset(); });

        fillFieldList();
    } else {
        menuEntry(QStringLiteral("Search"), QStringLiteral("MaxRecords"))->setEnabled(false);
        clearSearch();
        clearFilter();
        fillFieldList();
    }

    // Cleared after the steps above, so whatever they marked as changed while binding is not taken
    // for a change by the user.
    m_blnSettingsChanged = false;
    m_blnOrderChanged = false;
    m_blnValueSetByCode = false;
    refreshSearchMenu();
    applyRowLimit(false);
    applyOrder(false, com::Variant::missing());
    if (ds) setFocusSearch();
}

// ---- the field list ------------------------------------------------------------------

void VyShortSearch::Impl::fillFieldList()
{
    if (m_blnFieldListFilled) return;
    // Set before the filling starts: onRefreshRecordset also calls this method, and a refresh
    // heard while OpenData runs below must not start a second fill.
    m_blnFieldListFilled = true;
    {
        const QSignalBlocker quiet(cboFieldSelection);
        cboFieldSelection->clear();
    }
    m_strCandidateField.clear();
    m_colFieldNames.clear();
    const auto &ds = m_objDataSource;
    if (!ds) {
        cboFieldSelection->setEnabled(false);
        return;
    }
    std::shared_ptr<clsSearch> endSearch;
    try {
        if (m_blnQueryMode) {
            // In query mode there may be no rows to take columns from, so the list comes from the
            // definitions: the table, then its parents one after the other, each with the
            // description and code columns its references name. Columns and references count from
            // 1.
            for (auto table = ds->Table(); table; table = table->HaveParent() ? table->ParentTable() : nullptr) {
                const int columns = table->Columns()->Count();
                for (int i = 1; i <= columns; ++i) addFieldItem(table->col(com::Variant(int32_t(i))), false);
                const int references = table->References()->Count();
                for (int i = 1; i <= references; ++i) {
                    const auto reference = table->ref(com::Variant(int32_t(i)));
                    if (!reference) continue;
                    if (!reference->ContainerDescriptionColumnName().isEmpty())
                        addFieldItem(reference->ContainerDescriptionColumn(), false);
                    if (!reference->ContainerCodeColumnName().isEmpty())
                        addFieldItem(reference->ContainerCodeColumn(), false);
                }
            }
            if (ds->DataClosed() && m_blnStartSearchOnEntry) startTimer(1);
        } else {
            if (ds->DataClosed()) {
                ui::BusyCursor busy;
                // While this is set, onQuerying offers to interrupt on Escape. It is cleared after
                // the opening and also in the catch below.
                m_blnQuerying = true;
                // One row more than the limit is requested, so that reaching it proves there are
                // too many.
                if (m_lngMaxElements > 0) ds->setSelMaxRows(m_lngMaxElements + 1);
                bool managed = true;
                emit q->OnQuery(m_objDataSource, m_objSearchData, false, managed);
                m_objDataSource->OpenData();
                emit q->OnEndQuery(m_objDataSource, m_objSearchData);
                m_blnQuerying = false;
            }
            const int16_t count = m_objDataSource->ColCount();
            for (int16_t i = 1; i <= count; ++i) addFieldItem(m_objDataSource->ColField(com::Variant(int32_t(i))), false);
        }
        // Needs the complete list, since both the candidate gathered by addFieldItem and the first
        // sorted item can become the default.
        chooseDefaultField();
        fillCompareTypes();
        cboFieldSelection->setEnabled(true);
        q->setSearchCompare(Kestrel_MatchCriteria(m_lngSelLastCompareType));
    } catch (const com::ComError &) {
        // A host that heard OnQuery still gets its OnEndQuery when the opening fails; the error
        // then goes on to the caller.
        if (m_blnQuerying) emit q->OnEndQuery(m_objDataSource, m_objSearchData);
        m_blnQuerying = false;
        throw;
    }
}

void VyShortSearch::Impl::addFieldItem(const std::shared_ptr<clsDefColumn> &column, bool force)
{
    if (!column) return;
    // `force` lists system columns and those the user may not view; a null column is skipped even
    // then.
    if (!force && (column->SystemField() || !column->CanUserView())) return;
    const QString text = column->PresentationName(false).toUpper();
    m_colFieldNames << column->Name(false);
    // The list is sorted by its text, as the old sorted combo box kept it.
    int at = 0;
    // Equal texts are passed over, so fields with the same caption keep the order in which they
    // were added.
    while (at < cboFieldSelection->count() && cboFieldSelection->itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
        ++at;
    {
        const QSignalBlocker quiet(cboFieldSelection);
        const int current = cboFieldSelection->currentIndex();
        // The list is sorted but m_colFieldNames is not, so each item carries its name's position,
        // counted from 1. Adding NOME and then CODICE puts CODICE in row 0 with data 2.
        cboFieldSelection->insertItem(at, text, int(m_colFieldNames.size()));
        // Inserting into an empty list chooses the item: the old list chose none.
        cboFieldSelection->setCurrentIndex(current < 0 ? -1 : (current >= at ? current + 1 : current));
    }

    // A table that names its own default search field needs no candidate; chooseDefaultField reads
    // that name itself.
    if (!m_objDataSource->Table()->Indexes()->DefaultSearchFieldName().isEmpty()) return;
    const auto described = [](const clsDefColumn &c) {
        // The values are given by position, so they must follow the field order of
        // CandidateColumn. The last one asks about unique indexes only.
        return searchbar::CandidateColumn{c.StringFieldType(false), c.DataSize(), c.IndexedField(false),
                                          c.IndexedField(true)};
    };
    if (!searchbar::mayBeCandidate(described(*column))) return;
    if (m_strCandidateField.isEmpty()) {
        m_strCandidateField = column->Name(false);
        return;
    }
    // A candidate the data source can't find by name has nothing to compare and gives way to the
    // new column.
    const auto candidate = m_objDataSource->ColField(com::Variant(m_strCandidateField));
    if (!candidate || searchbar::replacesCandidate(described(*candidate), described(*column)))
        m_strCandidateField = column->Name(false);
}

void VyShortSearch::Impl::chooseDefaultField()
{
    if (!m_strSelLastField.isEmpty()) {
        selectField(m_strSelLastField);
        // The last field used has first claim, but if it is not in the list nothing gets selected
        // and the default is worked out below.
        if (cboFieldSelection->currentIndex() >= 0) return;
    }
    if (m_strDefaultFieldName.isEmpty()) m_strDefaultFieldName = m_strCandidateField;
    const auto &ds = m_objDataSource;
    if (!ds) return;
    // A container reference overrides the default or candidate found so far, its description
    // column before its code column.
    if (const auto reference = ds->ContainerReference()) {
        if (!reference->DescriptionColumnName().isEmpty()) m_strDefaultFieldName = reference->DescriptionColumnName();
        else if (!reference->CodeColumnName().isEmpty()) m_strDefaultFieldName = reference->CodeColumnName();
    }
    if (m_strDefaultFieldName.isEmpty() && cboFieldSelection->count() > 0) {
        QString name = ds->Table()->Indexes()->DefaultSearchFieldName();
        // A default name that is not a column of the table is dropped, so the search goes on to
        // the first text column of size 1 to 128, and then to the first listed item.
        if (!name.isEmpty() && !ds->Table()->ColExist(name)) name.clear();
        if (name.isEmpty() && !ds->DataClosed()) {
            const int16_t count = ds->ColCount();
            for (int16_t i = 1; i <= count && name.isEmpty(); ++i) {
                const auto column = ds->ColField(com::Variant(int32_t(i)));
                if (!column) continue;
                const Kestrel_DataType type = column->dataType();
                if ((type == krxdText || type == krxdUnicodeText || type == krxdTextFilePath || type == krxdUCaseText)
                    && column->DataSize() >= 1 && column->DataSize() <= 128)
                    name = column->Name(false);
            }
        }
        // The item data counts from 1, hence the subtraction. With no data the index is -1, and
        // value() gives an empty name instead of failing.
        if (name.isEmpty()) name = m_colFieldNames.value(cboFieldSelection->itemData(0).toInt() - 1);
        m_strDefaultFieldName = name;
    }
    if (!m_strDefaultFieldName.isEmpty()) selectField(m_strDefaultFieldName);
}

// ---- the row limit -------------------------------------------------------------------

void VyShortSearch::Impl::applyRowLimit(bool requery)
{
    if (!m_objDataSource) return;
    const auto entry = menuEntry(QStringLiteral("Search"), QStringLiteral("MaxRecords"));
    // bind disables this entry outside query mode; it then shows its plain design text from Tag
    // and the limit is not applied.
    if (!entry->Enabled()) {
        entry->setText(entry->Tag());
        return;
    }
    // Remembered because setting the row maximum below may mark the parameters as changed; without
    // a requery the former state is put back.
    const bool changed = m_objDataSource->SelParamChanged();
    if (m_lngMaxElements <= 0) {
        entry->setText(entry->Tag() + QStringLiteral("  (senza limite)"));
        m_objDataSource->setSelMaxRows(0);
    } else {
        entry->setText(entry->Tag() + QStringLiteral("  (") + QString::number(m_lngMaxElements) + QLatin1Char(')'));
        // A limit of 100 asks for 101 rows, which FoundTooMuchRecords relies on.
        m_objDataSource->setSelMaxRows(m_lngMaxElements + 1);
    }
    if (m_objDataSource->DataClosed()) return;
    if (requery) applySearch(false, true, false);
    else m_objDataSource->setSelParamChanged(changed);
}

// With a limit of 100 the maximum is 101: 101 rows mean too many, while exactly 100 do not. A
// limit of 0 gives false.
bool VyShortSearch::FoundTooMuchRecords() const
{
    const auto &ds = d->m_objDataSource;
    return ds && !ds->DataClosed() && ds->SelMaxRows() != 0 && d->m_lngMaxElements != 0 && d->m_blnQueryMode
        && ds->RowCount(true) >= ds->SelMaxRows();
}

// Returns false, with the limit untouched, when the user declines. With `p_blnNoMsg` set it lifts
// the limit without asking.
bool VyShortSearch::RefreshWithoutMaxRecords(bool &p_blnNoMsg)
{
    if (!p_blnNoMsg) {
        const auto answer = ui::MsgBox(
            QStringLiteral("Sono stati identificati più di ") + QString::number(d->m_lngMaxElements)
                + QStringLiteral(" elementi, vuoi visualizzarli tutti  ?\r\rN.B.: una conferma potrebbe richiedere "
                                 "molte risorse e tempi di risposta prolungati."),
            ui::vbYesNo | ui::vbInformation | ui::vbDefaultButton2, QStringLiteral("ATTENZIONE"));
        if (answer != ui::vbYes) return false;
    }
    // Zeroed only after the question, whose text shows the old limit; applyRowLimit then runs the
    // search again without one.
    d->m_lngMaxElements = 0;
    d->applyRowLimit(true);
    return true;
}

// ---- what the bar hears ----------------------------------------------------------------

void VyShortSearch::Impl::notify(const QString &detail) const
{
    // Needs a bound data source, which onRefreshRecordset checks first. Without a notification
    // object the message is dropped.
    const auto notification = m_objDataSource->Database()->EventNotificationObject();
    if (notification) notification->OnEvent(krxeSearchData, KestrelObject(m_objDataSource), detail);
}

void VyShortSearch::Impl::onRefreshRecordset()
{
    if (!m_objDataSource) return;
    try {
        // Returns at once when the list is already filled, so later refreshes only stop the timer
        // and report the row count.
        fillFieldList();
        tmInteractive->setEnabled(false);
        if (m_lngMaxElements != 0 && m_blnQueryMode && q->FoundTooMuchRecords()) {
            setButtonValue(QStringLiteral("Search"), ui::tbrPressed);
            notify(QStringLiteral("Sono stati identificati OLTRE ") + QString::number(m_lngMaxElements)
                   + QStringLiteral(" elementi"));
        } else {
            notify(QStringLiteral("Sono stati identificati ") + QString::number(m_objDataSource->RowCount(false))
                   + QStringLiteral(" elementi"));
        }
    } catch (const com::ComError &e) {
        // The error is shown here and goes no further, so it doesn't reach the data source that
        // raised the event.
        com::Err().set(e);
        showHandlerError(QStringLiteral("VyShortSearch.OnRefreshRecordset: Operazione non completata"));
    }
}

void VyShortSearch::Impl::onQuerying(bool &cancel)
{
    // Only a query the bar itself is running, with Escape held down, brings up the question.
    // `cancel` is set to true or left alone, so a cancellation by another listener stands.
    if (!m_blnQuerying || !isKeyPressed(ui::vbKeyEscape)) return;
    if (ui::MsgBox(QStringLiteral("Vuoi interrompere l'operazione corrente ?"),
                   ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
        == ui::vbYes)
        cancel = true;
}

// ---- clearing everything -----------------------------------------------------------------

void VyShortSearch::Impl::clearAll()
{
    // Emptied first, because chooseDefaultField would otherwise select the last field again
    // instead of the default.
    m_strSelLastField.clear();
    m_strSelLastOrder.clear();
    q->setSearchCompare(omcStrMatchInternal);
    clearFilter();
    clearSearch();
    // Replaces a default taken from a reference or an earlier choice. If the table names none,
    // chooseDefaultField falls back to the candidate.
    if (m_objDataSource) m_strDefaultFieldName = m_objDataSource->Table()->Indexes()->DefaultSearchFieldName();
    chooseDefaultField();
    applyOrder(false, com::Variant::missing());
    // Comes last, so that the cleared state is what gets stored.
    saveSettings();
}

void VyShortSearch::ClearAll() { d->clearAll(); }

void VyShortSearch::ManageDataSource(std::shared_ptr<clsDataSource> &p_objDS)
{
    // The copy keeps the data source alive through the whole bind, even if the caller's variable,
    // passed by reference, changes meanwhile.
    const std::shared_ptr<clsDataSource> ds = p_objDS;
    d->bind(ds);
}

} // namespace vy
