// The commands that act on the view without rebuilding it: column filters
// and searches through the search bar, the row count and column totals, the
// refresh and the currency switch, and the search bar's order events.

#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/shell/dataview/dataview_p.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/reports/frmCustomReportSetting.h"
#include "forms_common/clsGridSetting.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_short_search/VyShortSearch.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Operators.h"
#include "com/Runtime.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"

#include <QAction>
#include <QPointer>
#include <QScopeGuard>

namespace quorvik {

using namespace Qt::StringLiterals;
using namespace dataview;

namespace {

// Pairs a menu's object name with the member function that serves it, so attachCommands can wire
// them in one loop. A new command needs only a row here and its handler.
struct Command {
    const char *menu;
    void (DataView::*click)();
};

// Two names may share one handler: mnuFieldFilterCancelAll and mnuFilterCancel both clear the
// whole filter. A name the window does not have is skipped when the rows are wired.
const Command kCommands[] = {
    {"mnuFieldFilter", &DataView::mnuFieldFilter_Click},
    {"mnuFieldSearchNext", &DataView::mnuFieldSearchNext_Click},
    {"mnuFieldFilterCancel", &DataView::mnuFieldFilterCancel_Click},
    {"mnuFilterCancel", &DataView::mnuFilterCancel_Click},
    {"mnuFilterComplex", &DataView::mnuFilterComplex_Click},
    {"mnuOrderComplex", &DataView::mnuOrderComplex_Click},
    {"mnuAssociateReport", &DataView::mnuAssociateReport_Click},
    {"mnuFieldFilterCancelAll", &DataView::mnuFilterCancel_Click},
    {"mnuOrderCancel", &DataView::mnuOrderCancel_Click},
    {"mnuSearch", &DataView::mnuSearch_Click},
    {"mnuTotalCount", &DataView::mnuTotalCount_Click},
    {"mnuViewRefresh", &DataView::mnuViewRefresh_Click},
    {"mnuDataSelBeforeQuery", &DataView::mnuDataSelBeforeQuery_Click},
    {"mnuDataSelCancel", &DataView::mnuDataSelCancel_Click},
    {"mnuViewCurrencyConversion", &DataView::mnuViewCurrencyConversion_Click},
    {"mnuSelAll", &DataView::mnuSelAll_Click},
    {"mnuSelCurYear", &DataView::mnuSelCurYear_Click},
    {"mnuSelPrevYear", &DataView::mnuSelPrevYear_Click},
    {"mnuSelDate", &DataView::mnuSelDate_Click},
    {"mnuSelMonth", &DataView::mnuSelMonth_Click},
    {"mnuSelPeriod", &DataView::mnuSelPeriod_Click},
    {"mnuSelYear", &DataView::mnuSelYear_Click},
};

// The name of a dynamic property set on the action, button, menu array or timer itself once it is
// wired. Because the mark lives on the control, repeated calls do not connect it a second time.
const char kConnected[] = "dataViewCommand";

// The related-data items queue these, followed by the item's number and ")".
const QString kContItem = u"mnuContItem("_s;
// This prefix and the one for referenced items part right after "mnuRef", so neither is the start
// of the other and the order of the startsWith tests in tmFunc_Timer does not matter.
const QString kRefItem = u"mnuRefItem("_s;
const QString kReferencedItem = u"mnuReferencedItem("_s;

} // namespace

// May be called again: controls already marked are passed over, and a menu that was missing
// earlier is wired once it exists.
void DataView::attachCommands()
{
    for (const Command &c : kCommands) {
        QAction *action = menu(m_window, c.menu);
        if (!action || action->property(kConnected).toBool()) continue;
        action->setProperty(kConnected, true);
        const auto click = c.click;
        // With setCommand present the handler is handed over under the menu's name and no signal
        // is connected here, so a command has one route and not two.
        if (setCommand) {
            // The stored function may outlive the view. The QPointer turns null when the view is
            // destroyed, and a late call then does nothing.
            QPointer<DataView> self(this);
            setCommand(QString::fromLatin1(c.menu), [self, click] {
                if (self) (self.data()->*click)();
            });
            continue;
        }
        // A window's own handler of the same menu would run it twice.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        // With the view as receiver, Qt drops the connection when the view is destroyed.
        connect(action, &QAction::triggered, this, click);
    }
    // The button is known here only as a QWidget, so its signal is looked up by signature at run
    // time.
    if (QWidget *button = control(m_window, "cmdDateSel"); button && !button->property(kConnected).toBool()) {
        button->setProperty(kConnected, true);
        // Click() is preferred and clicked(bool) is only the alternative. Connecting both would
        // open the menu twice on a control that emits both.
        if (button->metaObject()->indexOfSignal("Click()") >= 0)
            connect(button, SIGNAL(Click()), this, SLOT(periodButtonClicked()));
        else if (button->metaObject()->indexOfSignal("clicked(bool)") >= 0)
            connect(button, SIGNAL(clicked(bool)), this, SLOT(periodButtonClicked()));
    }
}

// The string-based connects in attachCommands find this slot by its signature. Renaming it would
// still compile and fail only at run time.
void DataView::periodButtonClicked() { cmdDateSel_Click(); }

// Nothing is marked here, unlike in attachCommands: a second call on the same search bar would
// connect every handler again, so one call per bar is the rule.
void DataView::connectSearchBar()
{
    connect(ShortSearch, &vy::VyShortSearch::OnEndQuery, this, [this](auto &, auto &) { closeSearchMessage(); });
    connectSearchMessages();
    // The bar gets its answer through the reference arguments. The direct connection makes the
    // lambda fill them before the emit returns; a queued one would come too late.
    connect(
        ShortSearch, &vy::VyShortSearch::OnGetOrderDefault, this,
        [this](std::shared_ptr<clsDataSource> &, QString &criteria, bool &managed) {
            // Without a grid setting the criterion stays as the bar passed it in, yet the request
            // still counts as managed.
            if (const auto setting = dgView->GridSetting()) criteria = setting->OrderBy();
            managed = true;
        },
        Qt::DirectConnection);
    connect(
        ShortSearch, &vy::VyShortSearch::OnSetOrderDefault, this,
        [this](std::shared_ptr<clsDataSource> &, QString &criteria, bool &managed) {
            if (const auto setting = dgView->GridSetting()) setting->setOrderBy(criteria);
            ui::MsgBox(u"Il criterio di ordinamento predefinito è stato "_s
                           + (criteria.isEmpty() ? u"annullato."_s : u"memorizzato.\rCRITERIO: "_s + criteria),
                       ui::vbInformation);
            managed = true;
        },
        Qt::DirectConnection);
}

// --- column filters and searches ------------------------------------------------------

namespace {

// Points the search bar at the selected column and tells whether there is one. Callers must stop
// on false, since the bar would otherwise keep the field name of an earlier command.
bool prepareColumn(const DataView &view)
{
    if (!view.m_objCurDataSource || view.dgView->CurSelFieldName().isEmpty()) return false;
    view.ShortSearch->setSearchFieldName(view.dgView->CurSelFieldName());
    return true;
}

} // namespace

void DataView::mnuFieldFilter_Click()
{
    if (!prepareColumn(*this)) return;
    // The value comes from the selected cell, so the filter is built from what the user has under
    // the cursor and not from text typed in the bar.
    ShortSearch->setSearchValue(com::Variant(dgView->CurSelFieldValue()));
    bool useSelected = true, toggle = false;
    ShortSearch->ApplyFilter(useSelected, toggle);
}

// Differs from mnuSearch_Click in that it first loads the field and value of the selected cell
// into the bar; the other searches with whatever the bar already holds.
void DataView::mnuFieldSearchNext_Click()
{
    if (!prepareColumn(*this)) return;
    ShortSearch->setSearchValue(com::Variant(dgView->CurSelFieldValue()));
    bool next = true, query = false, quiet = false;
    ShortSearch->ApplySearch(next, query, quiet);
}

// ClearFilterField takes no argument, so the column must be set by prepareColumn beforehand. No
// search value is needed.
void DataView::mnuFieldFilterCancel_Click()
{
    if (!prepareColumn(*this)) return;
    ShortSearch->ClearFilterField();
}

void DataView::mnuFilterCancel_Click() { ShortSearch->ClearFilter(); }

void DataView::mnuOrderCancel_Click() { ShortSearch->ClearOrder(); }

void DataView::mnuSearch_Click()
{
    // isHidden looks at the bar's own state: a bar that is out of sight only because a parent is
    // hidden still searches.
    if (ShortSearch->isHidden()) return;
    bool next = true, query = false, quiet = false;
    ShortSearch->ApplySearch(next, query, quiet);
}

namespace {

// The name for the window's own timer only: the scheduler has no part in it.
void queueOnTimer(ui::TimerControl *timer, const QString &name)
{
    if (!timer) return;
    // The tag is the whole queue and holds one name. A second command given before the tick
    // replaces the first.
    timer->setTag(name);
    timer->setEnabled(true);
}

} // namespace

// The bar's dialogs open after the menu has closed.
void DataView::mnuFilterComplex_Click() { queueOnTimer(deferredTimer(), u"mnuFilterComplex"_s); }
// The text must match the literal tested in tmFunc_Timer. A name that differs falls through to the
// registered functions and, if not found there, is dropped.
void DataView::mnuOrderComplex_Click() { queueOnTimer(deferredTimer(), u"mnuOrderComplex"_s); }
void DataView::mnuAssociateReport_Click() { queueOnTimer(deferredTimer(), u"mnuAssociateReport"_s); }

// --- the related-data menus ------------------------------------------------------------

void DataView::refreshRelatedMenus(bool resetOnly)
{
    using modZentoFormUtility::RelatedMenu;
    // Each related-data menu gets its own handler because the Click signal carries only the index,
    // not which of the three menus it came from.
    const std::pair<RelatedMenu, void (DataView::*)(int)> clicks[] = {
        {RelatedMenu::References, &DataView::mnuReferencedItem_Click},
        {RelatedMenu::Containers, &DataView::mnuRefItem_Click},
        {RelatedMenu::Children, &DataView::mnuContItem_Click},
    };
    for (const auto &[which, click] : clicks) {
        ui::MenuArray *array = modZentoFormUtility::RelatedMenuArray(m_window, which);
        // An array that does not exist yet gets no mark, so a later refresh can still connect it.
        if (!array || array->property(kConnected).toBool()) continue;
        array->setProperty(kConnected, true);
        connect(array, &ui::MenuArray::Click, this, click);
    }
    // Runs on every call, also when the three arrays were connected long ago.
    modZentoFormUtility::RefreshRelatedMenus(m_window, m_objCurDataSource, resetOnly);
}

// Turns a click into a name for the timer, so the related rows open from tmFunc_Timer and not from
// inside the menu's own signal.
void DataView::queueRelatedItem(ui::MenuArray *array, int index, const QString &prefix)
{
    // Index 0 is never accepted, and an index whose element has been unloaded is ignored.
    if (!array || index <= 0 || !array->exists(index)) return;
    if (!m_objCurDataSource || m_objCurDataSource->DataEmpty()) return;
    ui::TimerControl *timer = deferredTimer();
    // The number is taken from the item's Tag, not from its index: element 2 with Tag 7 under the
    // prefix "mnuContItem(" queues "mnuContItem(7)".
    timer->setTag(prefix + QString::number(array->Item(index)->Tag().toInt()) + u")"_s);
    timer->setEnabled(true);
}

// The names are easily confused: mnuRefItem belongs to Containers and ends in ShowContainerRows,
// while mnuReferencedItem belongs to References and ends in ShowReferencedRows.
void DataView::mnuRefItem_Click(int Index)
{
    queueRelatedItem(modZentoFormUtility::RelatedMenuArray(m_window, modZentoFormUtility::RelatedMenu::Containers),
                     Index, kRefItem);
}

void DataView::mnuContItem_Click(int Index)
{
    queueRelatedItem(modZentoFormUtility::RelatedMenuArray(m_window, modZentoFormUtility::RelatedMenu::Children),
                     Index, kContItem);
}

void DataView::mnuReferencedItem_Click(int Index)
{
    queueRelatedItem(modZentoFormUtility::RelatedMenuArray(m_window, modZentoFormUtility::RelatedMenu::References),
                     Index, kReferencedItem);
}

// --- deferred functions -----------------------------------------------------------------

ui::TimerControl *DataView::deferredTimer()
{
    // The window's own: the data grid control keeps a timer of that name too.
    auto *timer = m_window->findChild<ui::TimerControl *>(u"tmFunc"_s, Qt::FindDirectChildrenOnly);
    if (!timer) {
        // The window is the parent and so the owner. The view must not delete the timer.
        timer = new ui::TimerControl(m_window);
        timer->setObjectName(u"tmFunc"_s);
        // Kept off until a name is queued.
        timer->setEnabled(false);
        timer->setInterval(1);
    }
    // Tested apart from the creation, because a timer the window already had must be connected as
    // well, and only once.
    if (!timer->property(kConnected).toBool()) {
        timer->setProperty(kConnected, true);
        connect(timer, &ui::TimerControl::Timer, this, &DataView::tmFunc_Timer);
    }
    return timer;
}

// Gives the name to the scheduler, when the window has one at any depth, and to the window's own
// timer. queueOnTimer is the variant that leaves the scheduler out.
void DataView::QueueDeferredFunction(const QString &name)
{
    if (auto *scheduler = m_window->findChild<ui::TimerControl *>(u"tmProcessControl"_s)) {
        scheduler->setEnabled(true);
        scheduler->setTag(name);
    }
    ui::TimerControl *timer = deferredTimer();
    timer->setEnabled(true);
    timer->setTag(name);
}

// Registering a name again replaces its function. The lookup happens at the tick, so a name may be
// queued before it is registered. The built-in names and prefixes are tested first, so a function
// stored under one of those would not run.
void DataView::setDeferredFunction(const QString &name, std::function<void()> function)
{
    m_deferred[name] = std::move(function);
}

void DataView::tmFunc_Timer()
{
    // A function that opens a dialog turns the event loop: a name queued
    // meanwhile stays in the timer and runs once this one has finished.
    if (m_deferredBusy) return;
    // The early return above leaves the timer enabled with its tag intact, which is what lets the
    // waiting name be picked up at a later tick.
    m_deferredBusy = true;
    // Clears the flag on every way out, the returns inside the try and unexpected exceptions
    // included. A flag left set would block all later names.
    const auto idle = qScopeGuard([this] { m_deferredBusy = false; });
    ui::TimerControl *timer = deferredTimer();
    // Makes each tick a single shot. It has to come before the function runs, since that function
    // may queue another name and enable the timer again.
    timer->setEnabled(false);
    const QString name = timer->Tag();
    // Emptied before the call for the same reason: clearing it afterwards would wipe out a name
    // queued meanwhile.
    timer->setTag({});
    // Cuts off the prefix and the closing bracket: "mnuRefItem(7)" loses its first 11 characters,
    // leaving "7)", then the last one, giving 7.
    const auto number = [&name](const QString &prefix) { return name.mid(prefix.size()).chopped(1).toInt(); };
    try {
        if (name.startsWith(kContItem)) return modZentoFormUtility::ShowChildRows(m_objCurDataSource, number(kContItem));
        if (name.startsWith(kRefItem))
            return modZentoFormUtility::ShowContainerRows(m_objCurDataSource, number(kRefItem));
        if (name.startsWith(kReferencedItem))
            return modZentoFormUtility::ShowReferencedRows(m_objCurDataSource, number(kReferencedItem));
        if (name == u"mnuFilterComplex"_s) {
            ShortSearch->ViewFilterSettings();
            return;
        }
        if (name == u"mnuOrderComplex"_s) {
            ShortSearch->ActivateOrderComplex();
            return;
        }
        if (name == u"mnuAssociateReport"_s) {
            // The report profiles of the section's table, its references included.
            if (!m_objCurDataSource) return;
            QString tables = m_objCurDataSource->Table()->Name(), contexts;
            bool withReferences = true, notes = false;
            kforms::frmCustomReportSetting::instance().EditSetting(m_window, program().database, program().connection,
                                                                   tables, withReferences, notes, contexts);
            return;
        }
        // A name without a registered function, or with an empty one, ends here without effect.
        const auto found = m_deferred.find(name);
        if (found != m_deferred.end() && found->second) found->second();
    } catch (const com::ComError &e) {
        // Nothing above the timer would hear of it: the user is told here.
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

// --- counts and totals ------------------------------------------------------------------

void DataView::mnuTotalCount_Click()
{
    if (!m_objCurDataSource) return;
    try {
        const int32_t rows = m_objCurDataSource->RowCount(true);
        ui::MsgBox(QString::number(rows) + u" Elementi."_s);
    } catch (const com::ComError &) {
        // Counting is a courtesy: a failure says nothing.
    }
}

namespace {

// The menu item carries both texts: its Tag is the column name used for the calculation, its
// caption goes into the heading. A ComError from the calculation is not caught here and reaches
// the caller.
void showAggregate(const DataView &view, const QAction *item, Kestrel_QueryCalcFunction function)
{
    if (!item || !view.m_objCurDataSource) return;
    const QString column = ui::Tag(item);
    const com::Variant value = view.m_objCurDataSource->CalculateColValue(column, function, false, false);
    const auto field = view.m_objCurDataSource->ColField(com::Variant(column));
    // A null or empty result shows only the heading; formatting is left to the column's own data
    // format otherwise.
    const QString shown =
        value.isNullish() ? QString() : vb::Format(value, com::Variant(field->DataFormat(true))).toString();
    // Anything other than krxcSum is titled as an average, so a further function would need a
    // heading of its own.
    const QString heading = function == krxcSum ? u"Totale < "_s : u"Media < "_s;
    ui::MsgBox(heading + item->text() + u" >\r\r"_s + shown);
}

} // namespace

void DataView::mnuTotalItems_Click(int index)
{
    // Menu indexes start at 1 and the vector at 0: index 3 reads items[2]. The test for index > 0
    // is needed because 0 would pass the size test and then wrap round to a huge position.
    if (index > 0 && size_t(index) <= m_totalItems.items.size())
        showAggregate(*this, m_totalItems.items[size_t(index - 1)], krxcSum);
}

void DataView::mnuAverageItems_Click(int index)
{
    if (index > 0 && size_t(index) <= m_averageItems.items.size())
        showAggregate(*this, m_averageItems.items[size_t(index - 1)], krxcAvg);
}

// Adds up the column row by row. Values of 10, Empty and 5 give 15, but 10, Null and 5 give Null,
// since the first Null ends the loop.
com::Variant DataView::CalculateTotalColumn(const QString &p_strColName)
{
    // A missing data source raises error 91 instead of returning a value, so callers must be ready
    // for a ComError; an empty one simply gives 0.
    if (!m_objCurDataSource) com::Err().raise(91, u"frmMain"_s, u"Variabile oggetto non impostata"_s);
    if (m_objCurDataSource->DataEmpty()) return com::Variant(int32_t(0));
    // The walk moves the current row, so it is done on a clone and not on the source the view is
    // using.
    auto clone = m_objCurDataSource->Clone(true);
    clone->Refresh();
    // Starts as a 32-bit integer. opAdd works on variants, so the total can take on the type the
    // column's values call for.
    com::Variant sum(int32_t(0));
    for (bool more = clone->RowFirst(); more; more = clone->RowNext()) {
        const com::Variant value = clone->ColValue(com::Variant(p_strColName));
        if (value.isNull()) return com::Variant::null();
        if (value.isEmpty()) continue;
        sum = com::opAdd(sum, value);
    }
    return sum;
}

// --- refresh and currency -------------------------------------------------------------

void DataView::mnuViewRefresh_Click()
{
    // Only a visible grid bound to data is refreshed; in the other cases the user hears a beep.
    if (!dgView->isHidden() && dgView->DataSource() && m_objCurDataSource) {
        m_objCurDataSource->Refresh();
        return;
    }
    ui::Beep();
}

void DataView::mnuViewCurrencyConversion_Click()
{
    ConfigurationValues &o = program().options;
    // The new state is the opposite of the menu's tick, not of the stored option. It is set before
    // the rebuild, while the tick and the saved configuration follow after it, so an exception in
    // the rebuild leaves both as they were.
    o.CurrencyConversion = !menuChecked(m_window, "mnuViewCurrencyConversion");
    RefreshDetailView({}, false);
    setMenuChecked(m_window, "mnuViewCurrencyConversion", o.CurrencyConversion);
    SaveConfiguration();
}

} // namespace quorvik
