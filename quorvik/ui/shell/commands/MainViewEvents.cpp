// The grid's and the data panel's events of the main window's view: typing
// in a cell being edited, right clicks, heading clicks and totals on the
// grid; leaving the panel and the composition of its groups.

#include "quorvik/ui/shell/commands/MainViewCommands.h"

#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/commands/viewCommands_p.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_short_search/VyShortSearch.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Operators.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/controls/Menus.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"

#include <QCursor>
#include <QMenu>
#include <QSet>

#include <memory>
#include <utility>

namespace quorvik {

using namespace Qt::StringLiterals;
using namespace viewcommands;

namespace {

/// How many of the documents a list totals are not confirmed (an abnormal
/// end left them, or a workstation is entering them), counted once for
/// each refresh of the strip, which asks of each of its columns once.
struct Unconfirmed {
    std::weak_ptr<clsDataSource> list;
    QSet<QString> asked;
    double count = 0;
};

/// The count, and whether `field` is the first column the strip asks of.
std::pair<double, bool> unconfirmedOf(const std::shared_ptr<clsDataSource> &list, const QString &field)
{
    static Unconfirmed kept;
    if (kept.list.lock() == list && !kept.asked.contains(field)) {
        kept.asked.insert(field);
        return {kept.count, false};
    }
    kept = {};
    kept.list = list;
    kept.asked.insert(field);
    // The list's own selection, of the documents not confirmed, counted by
    // the database (the clone reads no row).
    auto open = list->Clone(true);
    open->SelWhereAnd(u"NOT Archiviato"_s);
    const com::Variant rows = open->CalculateRowCount();
    kept.count = rows.isNullish() || rows.isEmpty() ? 0 : rows.toDouble();
    return {kept.count, true};
}

} // namespace

void MainViewCommands::connectEvents()
{
    if (vy::ctlVyDataGrid *grid = m_view.dgView) {
        QObject::connect(grid, &vy::ctlVyDataGrid::KeyDown, m_window,
                         [this](int &code, int shift) { dgView_KeyDown(code, shift); }, Qt::DirectConnection);
        QObject::connect(grid, &vy::ctlVyDataGrid::MouseDown, m_window,
                         [this](int button, int shift, double x, double y) { dgView_MouseDown(button, shift, x, y); });
        QObject::connect(
            grid, &vy::ctlVyDataGrid::OnHeadClick, m_window,
            [this](std::shared_ptr<clsDataSource> &ds, const QString &field, bool &managed) {
                dgView_OnHeadClick(ds, field, managed);
            },
            Qt::DirectConnection);
        QObject::connect(
            grid, &vy::ctlVyDataGrid::OnTotalizeField, m_window,
            [this](std::shared_ptr<clsDataSource> &ds, const QString &field, com::Variant &total) {
                dgView_OnTotalizeField(ds, field, total);
            },
            Qt::DirectConnection);
    }
    if (vy::ctlVyDataPanel *panel = m_view.DataPanel) {
        QObject::connect(panel, &vy::ctlVyDataPanel::LostFocus, m_window, [this] { DataPanel_LostFocus(); });
        QObject::connect(
            panel, &vy::ctlVyDataPanel::OnBuildPanel, m_window,
            [this](std::shared_ptr<clsDataSource> &ds, const QString &group, QString &exclude, bool &ignore) {
                DataPanel_OnBuildPanel(ds, group, exclude, ignore);
            },
            Qt::DirectConnection);
    }
}

// --- the grid ---------------------------------------------------------------------------

void MainViewCommands::dgView_KeyDown(int &KeyCode, int Shift)
{
    vy::ctlVyDataGrid *grid = m_view.dgView;
    std::shared_ptr<clsDataSource> &ds = m_view.m_objCurDataSource;
    try {
        QString typed;
        if (grid->hwndGridEditor() != 0 && KeyCode != 27 && Shift == 0
            && modOSWinUtil::KeyCodeToSendKeys(KeyCode, typed) && ds && !ds->RowInvalid()
            && ds->CanUserEdit()
            && ui::MsgBox(u"Vuoi modificare questo elemento ?"_s, ui::vbYesNo | ui::vbQuestion) == ui::vbYes) {
            const QString field = grid->CurSelFieldName();
            if (!m_view.DataPanel->isHidden()) {
                m_view.completeSection();
                m_view.DataPanel->SetFocusControl(field, true);
            } else {
                QString keys;
                auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(ds, m_window, keys);
                if (!form->EditRow(true, field, true).isEmpty()) ds->RefreshIfNeeded();
            }
            KeyCode = 0;
            return;
        }
    } catch (const com::ComError &e) {
        showPendingError(e);
        KeyCode = 0;
        return;
    }
    if (!windowKeyDown) return;
    int16_t code = int16_t(KeyCode);
    windowKeyDown(code, int16_t(Shift));
    KeyCode = code;
}

void MainViewCommands::dgView_MouseDown(int Button, int, double, double y)
{
    if (Button != ui::vbRightButton) return;
    const vy::ctlVyDataGrid *grid = m_view.dgView;
    const char *name = grid->hwndGridEditor() != 0 ? "mnuFieldFuncs"
                       : grid->RowHeight() < y    ? "mnuAssociation"
                                                  : "mnuOrder";
    if (QMenu *menu = m_frame.menus().menu(QString::fromLatin1(name))) ui::popupPresenter().popup(menu, QCursor::pos());
}

void MainViewCommands::dgView_OnHeadClick(std::shared_ptr<clsDataSource> &, const QString &p_strFieldName,
                                          bool &p_blnManaged)
{
    if (!m_view.m_objCurDataSource) return;
    vy::VyShortSearch *search = m_view.ShortSearch;
    try {
        const com::Variant value = search->SearchValue();
        if (value.isNullish() || value.toString().isEmpty()) {
            // No value typed: the column becomes the one searched too.
            search->setSearchFieldName(p_strFieldName);
            bool useSelected = true;
            search->ApplyOrder(useSelected);
        } else {
            bool useSelected = false;
            search->ApplyOrder(useSelected, com::Variant(p_strFieldName));
        }
    } catch (const com::ComError &e) {
        showPendingError(e);
    }
    p_blnManaged = true;
}

void MainViewCommands::dgView_OnTotalizeField(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strFieldName,
                                              com::Variant &p_nTotalValue)
{
    try {
        if (!p_objDS) return;
        // The totals hold the documents not confirmed too, as they hold a
        // document while it is typed: the strip says how many they are.
        if (p_objDS->Table()->ColExist(u"Archiviato"_s) && p_objDS->SelGroupBy().isEmpty()) {
            const auto [count, first] = unconfirmedOf(p_objDS, p_strFieldName);
            if (first && count > 0)
                m_view.dgView->AddTotalElement(u"Non confermati"_s, com::Variant(int32_t(count)), krxdInteger);
        }
        if (p_objDS->Table()->Name() != u"PrimaNota"_s || p_strFieldName != u"ImportoDareAvere"_s) return;
        const com::Variant balance(m_view.OpeningBalance);
        m_view.dgView->AddTotalElement(u"Saldo Iniaziale"_s, balance, 0);
        p_nTotalValue = com::opAdd(p_nTotalValue, balance);
    } catch (const com::ComError &e) {
        showPendingError(e);
    }
}

// --- the data panel ---------------------------------------------------------------------

void MainViewCommands::DataPanel_LostFocus()
{
    vy::ctlVyDataPanel *panel = m_view.DataPanel;
    QWidget *active = m_window->ActiveControl();
    if ((active && (active == panel || panel->isAncestorOf(active))) || !panel->DataSource()) return;
    try {
        std::shared_ptr<clsDataSource> ds = panel->DataSource();
        if (!ds->RowEditing(false, false)) return;
        const bool keep = ui::MsgBox(u"Memorizzare i dati modificati ?"_s, ui::vbYesNo | ui::vbQuestion) == ui::vbYes;
        BusyPointer busy(m_window);
        if (keep) ds->UpdateRow(false);
        else ds->CancelRow();
    } catch (const com::ComError &e) {
        showPendingError(e);
    }
}

void MainViewCommands::DataPanel_OnBuildPanel(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strGroupName,
                                              QString &p_strExcludeFields, bool &p_blnIgnoreDefault)
{
    try {
        kforms::clsKestrelForm::Implicit()->CustomizeDataPanel(p_objDS, m_view.DataPanel, p_strGroupName,
                                                               p_strExcludeFields, p_blnIgnoreDefault);
    } catch (const com::ComError &e) {
        showPendingError(e);
    }
}

} // namespace quorvik
