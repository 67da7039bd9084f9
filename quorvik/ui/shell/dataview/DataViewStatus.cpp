// The status bar's texts, the totals and averages menus, and the library's
// questions and action events.

#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/shell/dataview/dataview_p.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"

#include "com/ComError.h"
#include "ui/controls/Menus.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Tag.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

#include <string>

namespace quorvik {

using namespace Qt::StringLiterals;
using namespace dataview;

void DataView::SetStatusMsg(const QString &sMsg)
{
    if (auto panel = statusPanel(m_window, 1)) panel->setText(sMsg);
}

// A window without the first panel reads as an empty text, the same as a blank panel.
QString DataView::GetStatusMsg() const
{
    const auto panel = statusPanel(m_window, 1);
    return panel ? panel->Text() : QString();
}

// Shows the row count in the second panel. Without a data source, or with a closed one, the panel
// is blanked so that the count of earlier data does not stay on screen.
void DataView::SetStatusRecords()
{
    const auto panel = statusPanel(m_window, 2);
    if (!panel) return;
    const auto &ds = m_objCurDataSource;
    if (!ds || ds->DataClosed()) {
        panel->setText({});
        return;
    }
    // The row limit goes along because a count that reached it is not the full one: 101 rows under
    // a limit of 101 read ">> 100 Elementi".
    panel->setText(RowCountText(ds->RowCount(false), ds->SelMaxRows()));
}

namespace {

// A column is offered when it is no system field, holds a double, currency or integer, and its
// name does not begin with "OID". The prefix is matched by case: "OIDCliente" is left out,
// "oidCliente" is not.
bool offeredForTotals(const clsDefColumn &column)
{
    if (column.SystemField()) return false;
    const Kestrel_DataType type = column.dataType();
    if (type != krxdDouble && type != krxdCurrency && type != krxdInteger) return false;
    return !column.Name().startsWith(u"OID"_s, Qt::CaseSensitive);
}

} // namespace

// Finds the menu's first element on first use and keeps it. The array name "mnuTotalItems(0)" is
// tried before the plain "mnuTotalItems". Null means that the window has no such menu; the search
// is then repeated at the next call.
DataView::TotalsMenu *DataView::totalsMenu(bool averages)
{
    TotalsMenu &array = averages ? m_averageItems : m_totalItems;
    if (!array.element0) {
        const char *name = averages ? "mnuAverageItems" : "mnuTotalItems";
        array.element0 = menu(m_window, (std::string(name) + "(0)").c_str());
        if (!array.element0) array.element0 = menu(m_window, name);
    }
    return array.element0 ? &array : nullptr;
}

// Removes the loaded items from both menus but keeps element 0, which came with the window. With
// the lists empty, SetTotalMenus can fill them again.
void DataView::unloadTotalsItems()
{
    for (TotalsMenu *array : {totalsMenu(false), totalsMenu(true)}) {
        if (!array) continue;
        // The highest element first, as the items were loaded.
        while (!array->items.empty()) {
            // Deleting the action also takes it out of the menu that shows it.
            delete array->items.back().data();
            array->items.pop_back();
        }
    }
}

// Adds one item next to those already loaded. The caption is what the user reads, while the tag
// keeps the column's own name. Null when element 0 sits in no QMenu.
QAction *DataView::loadTotalsItem(TotalsMenu &array, const QString &caption, const QString &column, bool averages)
{
    QMenu *container = nullptr;
    for (QObject *o : array.element0->associatedObjects())
        if ((container = qobject_cast<QMenu *>(o))) break;
    if (!container) return nullptr;
    auto *item = new QAction(caption, container);
    // The elements of an array share its name; the index tells them apart.
    item->setObjectName(array.element0->objectName());
    ui::setTag(item, column);
    // The new item goes right after the last one loaded, or after element 0, so the menu keeps the
    // column order and whatever follows the group stays below it. A null position appends at the
    // end.
    QAction *previous = array.items.empty() ? array.element0.data() : array.items.back().data();
    const QList<QAction *> actions = container->actions();
    const qsizetype at = actions.indexOf(previous);
    container->insertAction(at >= 0 && at + 1 < actions.size() ? actions.at(at + 1) : nullptr, item);
    array.items.emplace_back(item);
    // Taken after the append, so the first loaded item has index 1 and element 0 keeps index 0.
    const int index = int(array.items.size());
    connect(item, &QAction::triggered, this, [this, index, averages] {
        if (averages) mnuAverageItems_Click(index);
        else mnuTotalItems_Click(index);
    });
    return item;
}

void DataView::SetTotalMenus()
{
    TotalsMenu *totals = totalsMenu(false);
    TotalsMenu *averages = totalsMenu(true);
    // Once per view: either menu may be the one the window has.
    const auto loaded = [](const TotalsMenu *array) { return array && !array->items.empty(); };
    // One filled menu is enough to stop, since a second pass would add each column twice;
    // unloadTotalsItems must run before a refill.
    if (!m_objCurDataSource || loaded(totals) || loaded(averages)) return;
    const auto &ds = m_objCurDataSource;
    // Columns are numbered from 1, so the last one is ColCount() itself.
    for (int16_t i = 1; i <= ds->ColCount(); ++i) {
        const auto column = ds->ColField(com::Variant(int32_t(i)));
        if (!column || !offeredForTotals(*column)) continue;
        if (totals) loadTotalsItem(*totals, column->PresentationName(false), column->Name(), false);
        if (averages) loadTotalsItem(*averages, column->PresentationName(false), column->Name(), true);
    }
}

// p_blnCancel works both ways: on entry it is the proposed answer and picks the default button, on
// return it is the user's. With true on entry the second button, Cancel, is preselected; only OK
// returns false.
void DataView::OnQueryMessage(Kestrel_QueryMessageType p_MessageType, const QString &p_strQueryMessage,
                              bool &p_blnCancel)
{
    const int32_t icon = p_MessageType == oqmtRelateDataChangingAlert ? ui::vbExclamation : ui::vbQuestion;
    const int32_t button = p_blnCancel ? ui::vbDefaultButton2 : ui::vbDefaultButton1;
    p_blnCancel = ui::MsgBox(p_strQueryMessage, ui::vbOKCancel | icon | button) != ui::vbOK;
}

void DataView::OnEvent(Kestrel_ActionEvents p_evtAction, const QString &p_strDetail)
{
    QString text = clsKestrel::GetActionEventDescription(p_evtAction, ollItalian);
    // The detail follows the description in angle brackets: a detail of "Clienti" adds "
    // <Clienti>...".
    if (!p_strDetail.isEmpty()) text += u" <"_s + p_strDetail + u">..."_s;
    SetStatusMsg(text);
    // The long structure operations let the window repaint meanwhile.
    if (p_evtAction == 1001 || p_evtAction == 1005 || p_evtAction == 1006) QCoreApplication::processEvents();
}

namespace {

/// The main window as the library's notification object: action events in
/// the status bar, its messages and questions in message boxes. It outlives
/// no view it serves: once the view is gone, questions keep their proposed
/// answer and events are not shown.
class ViewNotifications final : public itfNotifyEvent {
public:
    explicit ViewNotifications(DataView *view) : m_view(view) {}
    void OnEvent(Kestrel_ActionEvents action, const KestrelObject &, const QString &detail) override
    {
        if (m_view) m_view->OnEvent(action, detail);
    }
    void OnInternalMessage(const KestrelObject &, const QString &detail) override
    {
        // Needs no view, so these messages still appear after the view is gone.
        ui::MsgBox(detail, ui::vbExclamation);
    }
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType type, const QString &message, bool &cancel) override
    {
        if (m_view) m_view->OnQueryMessage(type, message, cancel);
    }
    void OnReportRequest(const std::shared_ptr<clsDataSource> &source, Kestrel_ReportRequest function, const QString &,
                         const QString &) override
    {
        // The report hook is optional; a request is dropped when the view or its hook is missing.
        if (m_view && m_view->reportRequest) m_view->reportRequest(source, int16_t(function));
    }

private:
    // Becomes null by itself when the view is destroyed, which is what the checks above rely on.
    QPointer<DataView> m_view;
};

} // namespace

// The receiver holds the view only weakly, so whoever keeps this pointer does not prolong the
// view's life.
std::shared_ptr<itfNotifyEvent> DataView::makeNotificationReceiver() { return std::make_shared<ViewNotifications>(this); }

} // namespace quorvik
