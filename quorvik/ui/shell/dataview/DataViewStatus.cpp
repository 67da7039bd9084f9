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
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"

#include <QCoreApplication>
#include <QPointer>

#include <string>

namespace quorvik {

using namespace Qt::StringLiterals;
using namespace dataview;

void DataView::SetStatusMsg(const QString &sMsg)
{
    if (auto panel = statusPanel(m_window, 1)) panel->setText(sMsg);
}

QString DataView::GetStatusMsg() const
{
    const auto panel = statusPanel(m_window, 1);
    return panel ? panel->Text() : QString();
}

void DataView::SetStatusRecords()
{
    const auto panel = statusPanel(m_window, 2);
    if (!panel) return;
    const auto &ds = m_objCurDataSource;
    if (!ds || ds->DataClosed()) {
        panel->setText({});
        return;
    }
    panel->setText(RowCountText(ds->RowCount(false), ds->SelMaxRows()));
}

namespace {

bool offeredForTotals(const clsDefColumn &column)
{
    if (column.SystemField()) return false;
    const Kestrel_DataType type = column.dataType();
    if (type != krxdDouble && type != krxdCurrency && type != krxdInteger) return false;
    return !column.Name().startsWith(u"OID"_s, Qt::CaseSensitive);
}

} // namespace

ui::MenuArray *DataView::totalsMenu(bool averages)
{
    std::unique_ptr<ui::MenuArray> &array = averages ? m_averageItems : m_totalItems;
    if (!array) {
        const char *name = averages ? "mnuAverageItems" : "mnuTotalItems";
        auto *element0 = qobject_cast<ui::MenuItem *>(menu(m_window, (std::string(name) + "(0)").c_str()));
        if (!element0) element0 = qobject_cast<ui::MenuItem *>(menu(m_window, name));
        if (!element0) return nullptr;
        array = std::make_unique<ui::MenuArray>(element0, this);
        connect(array.get(), &ui::MenuArray::Click, this,
                averages ? &DataView::mnuAverageItems_Click : &DataView::mnuTotalItems_Click);
    }
    return array.get();
}

void DataView::unloadTotalsItems()
{
    for (auto *array : {totalsMenu(false), totalsMenu(true)}) {
        if (!array) continue;
        while (array->Count() > 1) array->Unload(array->UBound());
    }
}

void DataView::SetTotalMenus()
{
    ui::MenuArray *totals = totalsMenu(false);
    ui::MenuArray *averages = totalsMenu(true);
    if (!m_objCurDataSource || (totals && totals->Count() > 1)) return;
    const auto &ds = m_objCurDataSource;
    for (int16_t i = 1; i <= ds->ColCount(); ++i) {
        const auto column = ds->ColField(com::Variant(int32_t(i)));
        if (!column || !offeredForTotals(*column)) continue;
        for (ui::MenuArray *array : {totals, averages}) {
            if (!array) continue;
            ui::MenuItem *item = array->Load(array->UBound() + 1);
            item->setCaption(column->PresentationName(false));
            item->setTag(column->Name());
            item->setEnabled(true);
            item->setVisible(true);
        }
    }
}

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
        ui::MsgBox(detail, ui::vbExclamation);
    }
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType type, const QString &message, bool &cancel) override
    {
        if (m_view) m_view->OnQueryMessage(type, message, cancel);
    }

private:
    QPointer<DataView> m_view;
};

} // namespace

std::shared_ptr<itfNotifyEvent> DataView::makeNotificationReceiver() { return std::make_shared<ViewNotifications>(this); }

} // namespace quorvik
