#include "quorvik/ui/exchange/PendrixAcquire.h"

#include "quorvik/exchange/siblings/PendrixAcquisition.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/exchange/frmParamImportPendrixCli.h"
#include "quorvik/ui/exchange/frmParamImportPendrixForn.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "ui/runtime/Prompts.h"

namespace quorvik {

namespace {

/// The run's windows: the program's boxes, message window and data forms.
class WindowHost final : public siblings::AcquisitionHost {
public:
    WindowHost(QWidget *owner, std::function<void()> refresh) : m_owner(owner), m_refresh(std::move(refresh)) {}
    int ask(const QString &text, int buttons) override { return int(ui::MsgBox(text, buttons)); }
    void showMessage(const QString &text) override { m_window.ShowMsg(text, m_owner); }
    void startProgress(int32_t maximum) override { m_window.StartProgress(maximum, true); }
    bool progress() override { return m_window.Progress(0, true); }
    void closeMessage() override { m_window.Unload(); }
    com::Variant editRow(const std::shared_ptr<clsDataSource> &rows, const QString &field) override
    {
        return kforms::clsKestrelForm::Implicit()->GetDataForm(rows, m_owner)->EditRow(true, field, false);
    }
    void showError() override { modZentoFormUtility::ShowError({}, {}); }
    void refreshView() override
    {
        if (m_refresh) m_refresh();
    }

private:
    QWidget *m_owner;
    std::function<void()> m_refresh;
    kforms::frmMessage &m_window = kforms::frmMessage::Default();
};

/// The kind's dialog first: before it only the notices are asked for, the
/// rest is Empty or False.
template <class Dialog>
bool acquire(QWidget *mainWindow, const std::function<void()> &refreshView, siblings::PendrixKind kind)
{
    siblings::PendrixRequest r;
    r.notifyNews = true;
    com::Variant date, party;
    bool passThrough = false;
    if (!Dialog::ShowSelections(mainWindow, r.profile, date, r.dateFrom, r.dateTo, r.noteOrigin, r.invoiceOrigin,
                                r.returnOrigin, r.noteType, r.invoiceType, r.returnType, r.reason, r.returnReason, party,
                                r.single, passThrough, r.notifyNews, r.updateParties, r.option))
        return false;
    r.party = party.toString();
    WindowHost host(mainWindow, refreshView);
    return siblings::AcquireFromPendrix(host, kind, r);
}

} // namespace

bool AcquirePendrixSupplies(QWidget *mainWindow, const std::function<void()> &refreshView)
{
    return acquire<frmParamImportPendrixForn>(mainWindow, refreshView, siblings::PendrixKind::Supplies);
}

bool AcquirePendrixSales(QWidget *mainWindow, const std::function<void()> &refreshView)
{
    return acquire<frmParamImportPendrixCli>(mainWindow, refreshView, siblings::PendrixKind::Sales);
}

} // namespace quorvik
