/*
 * Searches, filters and sorts one bound data source from a row of three widgets: field, comparison
 * and value. Binding fixes the mode: a source still closed is worked through selections run by
 * FindRow, an open one over the rows it already holds. Enter in the text box passes through the
 * event filter and doSearch to search, which builds the condition, positions the source and
 * signals the outcome to the host. Filter criteria are kept by lower-case field name and joined
 * with AND; every change to them is handed on by applyFilters. Field list, default field and row
 * limit depend on the mode, so bind must settle it first.
 */
#include "vy_short_search/VyShortSearch.h"

#include "vy_short_search/searchBar_p.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil.h"
#include "com/ComError.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace vy {

namespace {

// One row of the comparison box. A null toolTip means that choosing the row leaves the tool tip
// already shown.
struct CompareEntry {
    const char *text;
    Kestrel_MatchCriteria criteria;
    const char *toolTip;
};
// The position here is also the row in the combo box, and the tool tip is looked up by that index.
// The box must therefore never be sorted or filled in another order.
const CompareEntry kCompare[] = {
    {"", omcStrMatchInternal, "Uguale o contenente"},
    {"~>", omcStrMatchInitial, "Uguale nella parte iniziale"},
    {"==", omcMatchEqual, "Uguale per intero"},
    {">=", omcMatchGreaterOrEqual, "Maggiore o Uguale"},
    {"<=", omcMatchLessOrEqual, "Minore o Uguale"},
    {"!=", omcMatchNotEqual, "Diverso per intero"},
    {"!~>", omcStrNotMatchInitial, nullptr},
    {"!~", omcStrNotMatchInternal, "Diverso nel contenuto"},
};

} // namespace

// The three widgets get the control as parent, so Qt deletes them with it and Impl holds plain
// pointers.
VyShortSearch::Impl::Impl(VyShortSearch *owner) : q(owner)
{
    cboFieldSelection = new QComboBox(q);
    cboFieldSelection->setObjectName(QStringLiteral("cboFieldSelection"));
    cboFieldSelection->setToolTip(QStringLiteral("Campo su cui effettuare la ricerca / filtro"));
    cboCompareType = new QComboBox(q);
    cboCompareType->setObjectName(QStringLiteral("cboCompareType"));
    cboCompareType->setToolTip(QStringLiteral("Tipo di comparazione da usare per la ricerca / filtro"));
    QFont fixed(QStringLiteral("Courier New"), 9);
    cboCompareType->setFont(fixed);
    for (const CompareEntry &e : kCompare)
        cboCompareType->addItem(QString::fromLatin1(e.text), int(e.criteria));
    txtSearch = new QLineEdit(q);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setToolTip(QStringLiteral("Valore da cercare: [Invio] avvia la ricerca"));

    auto *row = new QHBoxLayout(q);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(3);
    row->addWidget(cboFieldSelection, 3);
    row->addWidget(cboCompareType, 1);
    row->addWidget(txtSearch, 5);

    // activated comes only from a person's choice. setCompare changes the row from code and leaves
    // the tool tip alone.
    QObject::connect(cboCompareType, &QComboBox::activated, q, [this](int index) {
        if (index >= 0 && index < int(std::size(kCompare)) && kCompare[index].toolTip)
            cboCompareType->setToolTip(QString::fromUtf8(kCompare[index].toolTip));
    });
    // eventFilter reads d, which is set only when this constructor has returned. That is why the
    // filter is installed after the layout is built; nothing below may send txtSearch an event.
    txtSearch->installEventFilter(q);
    setCompare(omcStrMatchInternal);
}

void VyShortSearch::Impl::setCompare(Kestrel_MatchCriteria criteria)
{
    // findData gives -1 for criteria kCompare does not list, and the box is then left without a
    // selection.
    const int index = cboCompareType->findData(int(criteria));
    cboCompareType->setCurrentIndex(index);
}

QString VyShortSearch::Impl::fieldName() const
{
    const int index = cboFieldSelection->currentIndex();
    // The list shows the upper-case presentation name, while the item data holds the field's own
    // name, which conditions and filters are built from.
    return index < 0 ? QString() : cboFieldSelection->itemData(index).toString();
}

// ---- binding -------------------------------------------------------------------

void VyShortSearch::Impl::bind(const std::shared_ptr<clsDataSource> &ds)
{
    // What belongs to the former source is reset before the null check, so binding null also
    // empties the bar. The default field goes too: the host has to set it after binding, not
    // before.
    dataSource = ds;
    cboFieldSelection->clear();
    queryMode = false;
    defaultFieldName.clear();
    filters.clear();
    txtSearch->clear();
    if (!ds) return;

    // The mode is read once, here. A source opened later by a search stays in query mode until the
    // next bind.
    if (ds->DataClosed()) {
        queryMode = true;
        // The host's selection restricts every query of the bar from now on.
        if (!ds->SelWhere().isEmpty()) {
            const QString where = ds->SelWhere();
            ds->SelWhereFixedAnd(where);
            ds->setSelWhere({});
        }
    }
    // 0 stands for no limit, the case of an open source, whose rows are already there.
    maxElements = queryMode ? kDefaultRowLimit : 0;
    // The order matters: filling the list finds the candidate field that chooseDefaultField takes
    // up.
    fillFieldList();
    chooseDefaultField();
    applyRowLimit();
    if (queryMode && startSearchOnEntry) {
        // The first search runs once the binding has returned to the host.
        QTimer::singleShot(1, q, [this, bound = std::weak_ptr<clsDataSource>(ds)] {
            // The weak pointer does not keep the source alive for the timer. If the bar has been
            // bound to another source meanwhile, the search is dropped; if both are null, doSearch
            // returns at once.
            if (bound.lock() != dataSource) return;
            try {
                doSearch(true);
            } catch (const com::ComError &e) {
                ui::MsgBox(e.description(), ui::vbExclamation);
            }
        });
    }
}

void VyShortSearch::Impl::addField(const std::shared_ptr<clsDefColumn> &column)
{
    if (!column || column->SystemField() || !column->CanUserView()) return;
    const QString name = column->Name(false);
    // The first column of a name wins. The table chain is walked from child to parent, so a
    // child's column hides one of the same name in its parent.
    if (cboFieldSelection->findData(name) >= 0) return;
    cboFieldSelection->addItem(column->PresentationName(false).toUpper(), name);
    // The best default: a text column of a usual length, a longer text
    // winning over a short code.
    if (column->StringFieldType(false) && (column->DataSize() <= 128 || column->IndexedField(true))) {
        // A candidate gives way while it is not indexed, or while it is under 16 and shorter than
        // the new column. An indexed code of 10 yields to a text of 40; if that is indexed too, a
        // text of 60 no longer replaces it, since 40 is not under 16.
        if (candidateField.isEmpty() || !candidateIndexed
            || (candidateSize < column->DataSize() && candidateSize < 16)) {
            candidateField = name;
            candidateSize = column->DataSize();
            candidateIndexed = column->IndexedField(false);
        }
    }
}

void VyShortSearch::Impl::fillFieldList()
{
    candidateField.clear();
    candidateSize = 0;
    candidateIndexed = false;
    if (queryMode) {
        // A closed source is described by its table, so the columns come from the table and then
        // from each parent up the chain. The collections count from 1.
        for (auto table = dataSource->Table(); table; table = table->HaveParent() ? table->ParentTable() : nullptr) {
            const auto columns = table->Columns();
            for (int i = 1; i <= columns->Count(); ++i) addField(columns->Item(i));
        }
    } else {
        // An open source offers only the columns it really holds.
        for (int16_t i = 1; i <= dataSource->ColCount(); ++i) addField(dataSource->ColField(com::Variant(int32_t(i))));
    }
    // Sorted by the text shown. The candidate is remembered by name, so moving the rows does not
    // affect it.
    cboFieldSelection->model()->sort(0);
}

void VyShortSearch::Impl::chooseDefaultField()
{
    // The choices in order: a name set by the host, the candidate from the list, the search field
    // declared by the table's indexes if that column exists, and last the first row,
    // alphabetically. The result is stored and becomes what DefaultFieldName returns.
    if (defaultFieldName.isEmpty()) defaultFieldName = candidateField;
    if (defaultFieldName.isEmpty()) {
        const QString declared = dataSource->Table()->Indexes()->DefaultSearchFieldName();
        if (!declared.isEmpty() && dataSource->Table()->ColExist(declared)) defaultFieldName = declared;
    }
    if (defaultFieldName.isEmpty() && cboFieldSelection->count() > 0)
        defaultFieldName = cboFieldSelection->itemData(0).toString();
    if (!defaultFieldName.isEmpty()) selectField(defaultFieldName);
}

bool VyShortSearch::Impl::selectField(const QString &name)
{
    // Names are compared without regard to case. The selection changes only on success, so an
    // unknown name leaves the current field.
    for (int i = 0; i < cboFieldSelection->count(); ++i) {
        if (cboFieldSelection->itemData(i).toString().compare(name, Qt::CaseInsensitive) == 0) {
            cboFieldSelection->setCurrentIndex(i);
            return true;
        }
    }
    if (!dataSource) return false;
    // A field the list lacks is listed when the host asks for it by name.
    std::shared_ptr<clsDefColumn> column;
    // In query mode the table is asked, since the source is bound while closed; otherwise the
    // column must be among those of the open source.
    if (queryMode ? dataSource->Table()->ColExist(name) : dataSource->ColExist(name))
        column = dataSource->ColField(com::Variant(name));
    if (!column) return false;
    cboFieldSelection->addItem(column->PresentationName(false).toUpper(), column->Name(false));
    // The new row is added at the end and not sorted in, so its index is count - 1.
    cboFieldSelection->setCurrentIndex(cboFieldSelection->count() - 1);
    return true;
}

void VyShortSearch::Impl::applyRowLimit()
{
    if (!dataSource || !queryMode) return;
    const bool changed = dataSource->SelParamChanged();
    // One row more than the limit is asked for, which tells "exactly the limit" from "more than
    // that". With a limit of 100 the source gets 101, and a count of 101 means too many.
    dataSource->setSelMaxRows(maxElements > 0 ? maxElements + 1 : 0);
    // On an open source whose parameters were unchanged the mark is taken back, so the limit alone
    // does not count as a change. A change that was pending before stays marked.
    if (!dataSource->DataClosed() && !changed) dataSource->setSelParamChanged(false);
}

// ---- searching -------------------------------------------------------------------

QString VyShortSearch::Impl::filterText(bool forQuery) const
{
    QStringList parts;
    for (const Criterion &c : filters) parts << (forQuery ? c.query : c.local);
    // Criteria A and B give "(A) AND (B)". The inner brackets keep an OR inside one criterion from
    // reaching the next; without criteria the text is empty, not "()".
    return parts.isEmpty() ? QString() : QLatin1Char('(') + parts.join(QStringLiteral(") AND (")) + QLatin1Char(')');
}

bool VyShortSearch::Impl::search(bool next, bool querySelected, bool noMessage)
{
    const QString field = fieldName();
    if (!dataSource || field.isEmpty()) return false;
    ui::BusyCursor busy;
    std::shared_ptr<clsSearch> searchData;
    bool managed = false;
    if (querySelected) {
        querying = true;
        // A handler that sets managed does the query itself. Everything up to endQuery is then
        // skipped, OnFound included, and the result is false.
        emit q->OnQuery(dataSource, searchData, noMessage, managed);
    }
    bool found = false;
    QString value = txtSearch->text();
    try {
        if (!managed) {
            QString where = querySelected ? filterText(true) : QString();
            if (querySelected && dataSource->OnlyForAddingRecords()) dataSource->setOnlyForAddingRecords(false);
            bool setsSelection = querySelected;
            // With no value typed the stored filters alone make the selection, and without filters
            // the condition is empty.
            if (value.isEmpty() && setsSelection) {
                // A silent search with no value and no filter on an open source does not pass an
                // empty condition. It uses one built on the row OID and a null value, unless the
                // host asked for a search on entry.
                if (noMessage && where.isEmpty() && !dataSource->DataClosed() && !startSearchOnEntry)
                    where = dataSource->RowOIDQueryString(true, com::Variant::null(), omcMatchEqual);
                found = dataSource->FindRow(where, true, false);
            } else if (value.isEmpty()) {
                found = !dataSource->DataEmpty();
                // Nothing is searched here: any row at all counts as found. The flag is turned on
                // so that the row limit check below applies to this case as well.
                setsSelection = true;
            } else {
                // The stored filters become one bracketed term before the typed condition: "(A)
                // AND (B)" turns into "((A) AND (B)) AND ...".
                if (!where.isEmpty()) where = QLatin1Char('(') + where + QStringLiteral(") AND ");
                where += dataSource->ColQueryString(com::Variant(field), setsSelection, com::Variant(value),
                                                    Kestrel_MatchCriteria(cboCompareType->currentData().toInt()),
                                                    com::Variant::missing(), QStringLiteral("%"), !setsSelection);
                found = dataSource->FindRow(where, setsSelection, next);
            }
            if (found) {
                // Works because applyRowLimit asked for one row beyond the limit. A yes runs a
                // second search inside this one, with events of its own; it cannot ask again,
                // because maxElements is 0 by then.
                if (maxElements != 0 && setsSelection && !noMessage && dataSource->RowCount(true) > maxElements) {
                    bool ask = false;
                    q->RefreshWithoutMaxRecords(ask);
                }
                bool byFilter = false;
                emit q->OnFound(dataSource, byFilter);
            } else {
                // The focus returns to the text box only if the bar already had it, so a search
                // started by the host does not pull it from another control.
                if (q->hasFocus() || txtSearch->hasFocus()) q->SetFocusSearch();
                if (!noMessage) {
                    // The flag is used again with another meaning: now a handler sets it to
                    // replace the message below. A "next" search that finds nothing does not raise
                    // the event, but still shows its own text.
                    managed = false;
                    if (!next) emit q->OnRequestedNotFound(dataSource, managed);
                    if (!managed && (dataSource->DataEmpty() || !value.isEmpty())) {
                        const QString title = QStringLiteral("Ricerca in ")
                            + dataSource->ColField(com::Variant(field))->PresentationName(false);
                        ui::MsgBox(next ? QStringLiteral("Ulteriori dati non trovati...")
                                        : QStringLiteral("dati non trovati..."),
                                   ui::vbInformation, title);
                    }
                }
                // A miss leaves the source on its first row if it has rows.
                if (!dataSource->DataEmpty()) dataSource->RowFirst();
            }
        }
    } catch (const com::ComError &) {
        // Closes the query on failure too, so OnQuery is followed by OnEndQuery and querying does
        // not stay set. The error itself goes on to the caller.
        if (querySelected) endQuery(searchData);
        throw;
    }
    if (querySelected) endQuery(searchData);
    return found;
}

void VyShortSearch::Impl::endQuery(std::shared_ptr<clsSearch> &searchData)
{
    // The signal goes out before the flag is cleared, so its handlers still run with querying set.
    emit q->OnEndQuery(dataSource, searchData);
    querying = false;
}

void VyShortSearch::Impl::doSearch(bool noMessage)
{
    if (!dataSource) return;
    // An open source is asked through RowChanging first, and a true answer stops the search. A
    // closed one has no current row and is not asked.
    if (!dataSource->DataClosed() && dataSource->RowChanging(false, false)) return;
    search(false, queryMode, noMessage);
}

// ---- the control -----------------------------------------------------------------

VyShortSearch::VyShortSearch(QWidget *parent) : QFrame(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(QStringLiteral("VyShortSearch"));
    setFrameShape(QFrame::NoFrame);
    // Focus given to the control lands in the text box.
    setFocusProxy(d->txtSearch);
}

// Defined here because unique_ptr needs the complete Impl to delete it, and searchBar_p.h provides
// that.
VyShortSearch::~VyShortSearch() = default;

void VyShortSearch::ManageDataSource(std::shared_ptr<clsDataSource> &p_objDS) { d->bind(p_objDS); }

std::shared_ptr<clsDataSource> VyShortSearch::DataSource() const { return d->dataSource; }

QString VyShortSearch::SearchFieldName() const { return d->fieldName(); }

void VyShortSearch::setSearchFieldName(const QString &value) { d->selectField(value); }

com::Variant VyShortSearch::SearchValue() const { return com::Variant(d->txtSearch->text()); }

void VyShortSearch::setSearchValue(const com::Variant &value)
{
    // Null, empty and missing all clear the box, so none of them is turned into text.
    d->txtSearch->setText(value.isNull() || value.isEmpty() || value.isMissing() ? QString() : value.toString());
}

Kestrel_MatchCriteria VyShortSearch::SearchCompare() const
{
    return Kestrel_MatchCriteria(d->cboCompareType->currentData().toInt());
}

void VyShortSearch::setSearchCompare(Kestrel_MatchCriteria value) { d->setCompare(value); }

QString VyShortSearch::DefaultFieldName() const { return d->defaultFieldName; }

void VyShortSearch::setDefaultFieldName(const QString &value)
{
    d->defaultFieldName = value;
    // On a bound source the field is selected at once. An empty name starts the choice over from
    // the candidate.
    if (d->dataSource) d->chooseDefaultField();
}

bool VyShortSearch::StartSearchOnEntry() const { return d->startSearchOnEntry; }
void VyShortSearch::setStartSearchOnEntry(bool value) { d->startSearchOnEntry = value; }
bool VyShortSearch::InteractiveEnabled() const { return d->interactiveEnabled; }
void VyShortSearch::setInteractiveEnabled(bool value) { d->interactiveEnabled = value; }
int32_t VyShortSearch::MaxElements() const { return d->maxElements; }
void VyShortSearch::setMaxElements(int32_t value) { d->maxElements = value; }

bool VyShortSearch::ApplySearch(bool &p_blnNext, bool &p_blnQuerySelected, bool &p_blnNoMessage)
{
    return d->search(p_blnNext, p_blnQuerySelected, p_blnNoMessage);
}

bool VyShortSearch::ApplyFilter(bool &p_blnUseSelected, bool &p_blnToggleClearIfEqual)
{
    auto &ds = d->dataSource;
    const QString field = d->fieldName();
    if (!ds || field.isEmpty()) return false;
    const QString value = d->txtSearch->text();
    // The lower-case key gives each field one criterion, however its name is spelled. A new value
    // for a field replaces the old one.
    const QString key = field.toLower();
    const auto compare = SearchCompare();
    Impl::Criterion c;
    c.value = value;
    c.compare = compare;
    // Applying the same value with the same comparison twice switches the filter off. contains is
    // tested first, because indexing a missing key could add an empty criterion.
    if (p_blnToggleClearIfEqual && d->filters.contains(key) && d->filters[key].value == value
        && d->filters[key].compare == compare) {
        d->filters.remove(key);
    } else if (value.isEmpty()) {
        d->filters.remove(key);
    } else {
        // Both forms are built whatever the mode: query for FindRow, local for the source's own
        // filter. filterText picks the one the mode needs.
        c.query = ds->ColQueryString(com::Variant(field), true, com::Variant(value), compare, com::Variant::missing(),
                                     QStringLiteral("%"), false);
        c.local = ds->ColFilterString(com::Variant(field), com::Variant(value), compare);
        d->filters.insert(key, c);
    }
    // Runs after a removal as well, since the remaining criteria have to be applied again.
    d->applyFilters();
    // true tells the handlers of OnFound that a filter, not a search, led to these rows.
    bool byFilter = true;
    if (!ds->DataEmpty()) emit OnFound(ds, byFilter);
    return true;
}

void VyShortSearch::Impl::applyFilters()
{
    ui::BusyCursor busy;
    // Only the stored criteria count here; text typed but not applied as a filter plays no part.
    // With none left, the empty text lifts the restriction.
    if (queryMode) {
        dataSource->FindRow(filterText(true), true, false);
    } else {
        dataSource->setFilter(filterText(false));
    }
}

bool VyShortSearch::ApplyOrder(bool &p_blnUseSelected, const com::Variant &p_strCustomOrder)
{
    auto &ds = d->dataSource;
    if (!ds) return false;
    QString order = p_blnUseSelected ? d->fieldName()
        : (p_strCustomOrder.isMissing() || p_strCustomOrder.isNull() ? QString() : p_strCustomOrder.toString());
    if (order.isEmpty()) return false;
    ui::BusyCursor busy;
    if (d->queryMode) {
        ds->setSelOrderBy(order);
        // A closed source only keeps the order for its first query; an open one has to be read
        // again to show it.
        if (!ds->DataClosed()) ds->Refresh(false, true, false);
    } else {
        ds->setSortOrder(order);
    }
    return true;
}

void VyShortSearch::ClearFilter()
{
    d->filters.clear();
    // In query mode applyFilters runs a query, so a closed source is left closed.
    if (d->dataSource && !d->dataSource->DataClosed()) d->applyFilters();
}

void VyShortSearch::ClearFilterField()
{
    // remove returns how many entries it took out, so clearing a field without a filter does not
    // run the query again.
    if (d->filters.remove(d->fieldName().toLower()) > 0 && d->dataSource) d->applyFilters();
}

void VyShortSearch::ClearOrder()
{
    if (!d->dataSource) return;
    if (d->queryMode) d->dataSource->setSelOrderBy({});
    else d->dataSource->setSortOrder({});
}

// No return value is needed here or in the next method, because raiseNotAvailable is declared
// [[noreturn]].
QString VyShortSearch::ActivateOrderComplex() { raiseNotAvailable(QStringLiteral("ActivateOrderComplex")); }

bool VyShortSearch::ViewFilterSettings(const QString &) { raiseNotAvailable(QStringLiteral("ViewFilterSettings")); }

bool VyShortSearch::FoundTooMuchRecords() const
{
    const auto &ds = d->dataSource;
    // The source's limit is already one above maxElements, hence >= here and > in search: with 100
    // wanted, both are true from 101 rows on.
    return ds && !ds->DataClosed() && ds->SelMaxRows() != 0 && d->maxElements != 0 && d->queryMode
        && ds->RowCount(true) >= ds->SelMaxRows();
}

bool VyShortSearch::RefreshWithoutMaxRecords(bool &p_blnNoMsg)
{
    if (!p_blnNoMsg) {
        // The second button, No, is the default, so pressing Enter does not start the heavy query.
        const auto answer = ui::MsgBox(
            QStringLiteral("Sono stati identificati più di ") + QString::number(d->maxElements)
                + QStringLiteral(" elementi, vuoi visualizzarli tutti  ?\r\rN.B.: una conferma potrebbe richiedere "
                                 "molte risorse e tempi di risposta prolungati."),
            ui::vbYesNo | ui::vbInformation | ui::vbDefaultButton2, QStringLiteral("ATTENZIONE"));
        if (answer != ui::vbYes) return false;
    }
    // The limit is lifted before the search. Otherwise search would find too many rows again and
    // come back to this question.
    d->maxElements = 0;
    d->applyRowLimit();
    if (d->dataSource && !d->dataSource->DataClosed()) d->search(false, true, false);
    return true;
}

void VyShortSearch::SetFocusSearch()
{
    // A hidden widget cannot take the focus, so the wish is noted and showEvent fulfils it.
    if (!isVisible()) {
        d->focusPending = true;
        return;
    }
    d->txtSearch->setFocus(Qt::OtherFocusReason);
    d->txtSearch->selectAll();
    d->focusPending = false;
}

QLineEdit *VyShortSearch::searchEditor() const { return d->txtSearch; }

void VyShortSearch::showEvent(QShowEvent *e)
{
    QFrame::showEvent(e);
    // By the time of the show event the control counts as visible, so the call goes through and
    // clears the mark.
    if (d->focusPending) SetFocusSearch();
}

bool VyShortSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->txtSearch && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        try {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                d->doSearch(false);
                return true;
            }
            // Down and Page Down announce the rows already there through OnFound, without a new
            // search. On a closed or empty source the key goes on to the text box.
            if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) && d->dataSource
                && !d->dataSource->DataClosed() && !d->dataSource->DataEmpty()) {
                bool byFilter = false;
                emit OnFound(d->dataSource, byFilter);
                return true;
            }
        } catch (const com::ComError &e) {
            ui::MsgBox(QStringLiteral("VyShortSearch.DoSearch: Ricerca non riuscita\r\r") + e.description(),
                       ui::vbExclamation);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// The call inside has to leave by an exception: returning from a [[noreturn]] function is
// undefined behaviour.
[[noreturn]] void raiseNotAvailable(const QString &member)
{
    ::modOSWinUtil::RaiseNotAvailable(QStringLiteral("VyShortSearch"), QStringLiteral("VyShortSearch"), member);
}

} // namespace vy
