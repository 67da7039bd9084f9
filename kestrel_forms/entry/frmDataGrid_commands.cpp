// The row browser: its commands, the grid's events and the window's keys.

#include "kestrel_forms/entry/frmDataGrid.h"

#include "kestrel_forms/common/modForm.h"
#include "forms_common/modForm_fields.h"
#include "forms_common/modForm_grid.h"
#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/dataGrid_p.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_short_search/VyShortSearch.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/data/DataGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil_ui.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace kforms {

using datagrid::dataForm;
using datagrid::showException;

namespace {

// A letter key's code equals the ASCII code of its capital letter, so 68 is D and 82 is R with or
// without Shift; keyDown tests the modifiers separately.
constexpr int kKeyD = 68;
constexpr int kKeyR = 82;
constexpr int kActionDeleteRows = 1014;     // Kestrel_ActionEvents: deleting table rows
constexpr int kActionSetReference = 1009;   // Kestrel_ActionEvents: setting data in a reference

bool sameValue(const com::Variant &a, const com::Variant &b)
{
    if (a.isNullish() || b.isNullish()) return a.isNullish() && b.isNullish();
    return a.toDouble() == b.toDouble();
}

} // namespace

// ---- wiring ---------------------------------------------------------------------------

void frmDataGrid::connectEvents()
{
    connect(cmdSelect, &vy::ctlVyCommand::Click, this, &frmDataGrid::cmdSelect_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmDataGrid::cmdCancel_Click);
    connect(cmdStop, &vy::ctlVyCommand::Click, this, &frmDataGrid::cmdStop_Click);
    connect(cmdAdd, &ui::CommandButton::Click, this, &frmDataGrid::cmdAdd_Click);
    connect(cmdEdit, &ui::CommandButton::Click, this, &frmDataGrid::cmdEdit_Click);
    connect(cmdDelete, &ui::CommandButton::Click, this, &frmDataGrid::cmdDelete_Click);
    connect(cmdFunc, &ui::CommandButton::Click, this, &frmDataGrid::cmdFunc_Click);
    connect(cmdMenu, &ui::CommandButton::Click, this, &frmDataGrid::cmdMenu_Click);
    connect(cmdGridSetting, &ui::CommandButton::Click, this, &frmDataGrid::cmdGridSetting_Click);
    connect(cmdPrint, &ui::CommandButton::Click, this, &frmDataGrid::cmdPrint_Click);

    connect(dgView, &ui::DataGrid::Click, this, &frmDataGrid::dgView_Click);
    // The direct connections run their slot inside the emit. Where a signal passes an argument by
    // reference, as KeyDown does with the key code, what the slot writes there is back with the
    // sender when the emit returns.
    connect(dgView, &ui::DataGrid::SelChange, this, [this](int &) { dgView_Click(); }, Qt::DirectConnection);
    connect(dgView, &ui::DataGrid::ColResize, this, &frmDataGrid::dgView_ColResize, Qt::DirectConnection);
    connect(dgView, &ui::DataGrid::DblClick, this, &frmDataGrid::dgView_DblClick);
    connect(dgView, &ui::DataGrid::HeadClick, this, &frmDataGrid::dgView_HeadClick);
    connect(dgView, &ui::DataGrid::KeyDown, this, &frmDataGrid::dgView_KeyDown, Qt::DirectConnection);
    connect(dgView, &ui::DataGrid::MouseMove, this, &frmDataGrid::dgView_MouseMove);
    connect(dgView, &ui::DataGrid::MouseDown, this, &frmDataGrid::dgView_MouseDown);
    connect(dgView, &ui::DataGrid::RowColChange, this, [this](const com::Variant &, int) { dgView_RowColChange(); });
    connect(dgView, &ui::DataGrid::GotFocus, this, &frmDataGrid::dgView_GotFocus);

    connect(tmFunc, &ui::TimerControl::Timer, this, &frmDataGrid::tmFunc_Timer);
    connect(tmHourglass, &ui::TimerControl::Timer, this, &frmDataGrid::tmHourglass_Timer);
    connect(tmToMuchSignal, &ui::TimerControl::Timer, this, &frmDataGrid::tmToMuchSignal_Timer);
    connect(tbCustomGrid, &ui::Toolbar::ButtonClick, this,
            [this](const ui::ButtonPtr &button) { tbCustomGrid_ButtonClick(button->Key()); });

    connect(ctlShortSearch, &vy::VyShortSearch::OnQuery, this,
            [this](auto &, auto &, bool, bool &) { searchBar_OnQuery(); }, Qt::DirectConnection);
    connect(ctlShortSearch, &vy::VyShortSearch::OnFound, this,
            [this](std::shared_ptr<clsDataSource> &ds, bool &) { searchBar_OnFound(ds); }, Qt::DirectConnection);
    // The managed flag is handed on by reference, so searchBar_OnRequestedNotFound can answer the
    // bar before the emit returns.
    connect(ctlShortSearch, &vy::VyShortSearch::OnRequestedNotFound, this,
            [this](auto &, bool &managed) { searchBar_OnRequestedNotFound(managed); }, Qt::DirectConnection);
    connect(ctlShortSearch, &vy::VyShortSearch::OnEndQuery, this, [this](auto &, auto &) { searchBar_OnEndQuery(); },
            Qt::DirectConnection);

    // A button may be built of inner widgets, and focus events go to the part that takes the
    // focus, so the parts are filtered too. findChildren sees only the children that exist now:
    // the buttons must be complete before this runs.
    for (QWidget *button : {static_cast<QWidget *>(cmdAdd), static_cast<QWidget *>(cmdEdit),
                            static_cast<QWidget *>(cmdDelete), static_cast<QWidget *>(cmdPrint),
                            static_cast<QWidget *>(cmdSelect)}) {
        button->installEventFilter(this);
        for (QWidget *part : button->findChildren<QWidget *>()) part->installEventFilter(this);
    }
    imgSplitterV->installEventFilter(this);
    pnlBottom->installEventFilter(this);
    lblNumElements->installEventFilter(this);
    setMouseTracking(true);
}

// Watches the events of the filtered widgets without consuming them: whatever a case does, the
// answer is the base class's, and the widget still gets its event unless the base stops it.
bool frmDataGrid::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // The event may come from an inner part of a button, so the loop climbs the parents until
        // it meets one of the five buttons. It ends at null for a widget outside them, such as the
        // splitter, and then no focus handling follows.
        QWidget *button = widget;
        while (button && button != cmdAdd && button != cmdEdit && button != cmdDelete && button != cmdPrint
               && button != cmdSelect)
            button = button->parentWidget();
        if (button) buttonFocus(button, event->type() == QEvent::FocusIn);
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The splitter and the counter label react to a press of any mouse button, the bottom
        // panel only to the right one. The null passed to popStartMenu places the menu at cmdMenu.
        if (watched == imgSplitterV) ShowCommandPanel();
        else if (watched == lblNumElements) lblNumElements_Click();
        else if (watched == pnlBottom && (mouse->button() & Qt::RightButton)) popStartMenu(nullptr);
        break;
    }
    case QEvent::MouseMove:
    // The pointer coming over the splitter, no button pressed, is told as
    // it enters: a move without a button reaches no widget that does not
    // track the mouse.
    case QEvent::Enter:
        if (watched == imgSplitterV) ShowCommandPanel();
        break;
    default:
        break;
    }
    return ui::Form::eventFilter(watched, event);
}

// Shows the focused button in bold, except cmdSelect, which keeps its font. Focus gained while a
// navigation key is held is handed back to the grid; focus gained by Tab or the mouse stays on the
// button.
void frmDataGrid::buttonFocus(QWidget *button, bool in)
{
    if (button != cmdSelect) {
        QFont f = button->font();
        f.setBold(in);
        button->setFont(f);
    }
    if (!in || !IsNavigationKeyDown()) return;
    // Arrow and paging keys never leave the grid for the panel.
    if (button == cmdEdit && !(dgView->isVisible() && dgView->isEnabled())) return;
    focusGrid();
}

bool frmDataGrid::IsNavigationKeyDown() const
{
    // A negative result means the key is down at this moment. The keyboard's present state is
    // asked, not the event being handled, so the answer is also valid inside a focus event, which
    // carries no key.
    for (int key : {ui::vbKeyLeft, ui::vbKeyUp, ui::vbKeyRight, ui::vbKeyDown, ui::vbKeyPageUp, ui::vbKeyPageDown,
                    ui::vbKeyEnd, ui::vbKeyHome}) {
        if (ui::GetAsyncKeyState(key) < 0) return true;
    }
    return false;
}

void frmDataGrid::focusGrid()
{
    // A hidden or disabled grid is left alone, so callers can end with this call without checking
    // the grid first.
    if (dgView->isVisible() && dgView->isEnabled()) dgView->setFocus(Qt::OtherFocusReason);
}

// A nullish bookmark means the grid stands on no row. The commands test this before they give the
// grid's bookmark to the recordset.
bool frmDataGrid::gridHasCurrentRow() const { return !dgView->Bookmark().isNullish(); }

bool frmDataGrid::searchBarHasFocus() const
{
    // The focus usually sits in a widget inside the bar, hence the ancestor test. focusWidget is
    // null when no widget of the application has the focus, which counts as no.
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == ctlShortSearch || ctlShortSearch->isAncestorOf(focus));
}

// ---- the command panel ----------------------------------------------------------------

void frmDataGrid::cmdSelect_Click()
{
    // Also reached by double click and by Enter. In a window not opened for choosing, all of these
    // edit the row instead.
    if (!m_blnSelectionEnabled) return cmdEdit_Click();
    // A start column of 0 or more means that columns are selected, not a row, so there is nothing
    // to choose. dgView_RowColChange puts the value back to -1.
    if (dgView->SelStartCol() >= 0) return;
    try {
        if (!m_objDS || m_objDS->DataEmpty() || !gridHasCurrentRow()) return ui::Beep();
        // With no marked row or just one, the choice is the grid's current row. The recordset is
        // moved to it first, because the resync and the column reads below work on the recordset's
        // row.
        if (dgView->selBookmarks().Count() < 2) {
            m_objDS->Recordset()->setBookmark(dgView->Bookmark());
            // The rows shown may be older than the archive: a row another
            // workstation deleted is not handed back as the choice.
            const bool readAgain = m_objDS->ResyncCurrentRow(false);
            // With an OID column a failed re-read also counts as a missing row; without one, only
            // the deleted state does.
            if (m_objDS->RowDeleted() || (m_objDS->ColExistOID() && !readAgain)) {
                ui::MsgBox(QStringLiteral("L'elemento selezionato non è più presente in archivio: l'elenco viene "
                                          "aggiornato."),
                           ui::vbExclamation);
                m_objDS->Refresh(false, true, false);
                focusGrid();
                return;
            }
            // The result is the first identifier available: the OID, then the code column, then
            // the description column, and null when none is set. With no OID and an empty code
            // column name, for example, the description's value is returned.
            if (m_objDS->ColExistOID()) m_vntSelectedOID = m_objDS->RowOID(false);
            else if (!m_strCodeColumnName.isEmpty()) m_vntSelectedOID = m_objDS->ColValue(com::Variant(m_strCodeColumnName));
            else if (m_strDescriptionColumnName.isEmpty()) m_vntSelectedOID = com::Variant::null();
            else m_vntSelectedOID = m_objDS->ColValue(com::Variant(m_strDescriptionColumnName));
            // The selected value and the confirmation are both set before Unload, since the window
            // is on its way out from that call on.
            m_blnConfirmed = true;
            Unload();
            return;
        }
        // With two or more rows marked nothing is chosen. The marks are then removed from the
        // front, each removal bringing the next one to index 0, until none is left.
        ui::MsgBox(QStringLiteral("Puoi selezionare un solo elemento..."), ui::vbExclamation);
        while (dgView->selBookmarks().Count() > 0) dgView->selBookmarks().Remove(0);
    } catch (const com::ComError &e) {
        showException(e, false);
    }
}

// Closes without touching m_blnConfirmed, which is what tells this exit from a choice.
void frmDataGrid::cmdCancel_Click() { Unload(); }

void frmDataGrid::cmdAdd_Click()
{
    // The Insert and plus keys call this method directly, past the button, so its enabled state
    // has to be tested here as well.
    if (m_blnReadOnly || !cmdAdd->isEnabled()) return;
    try {
        auto form = dataForm(m_objDS, this);
        // A value waiting in m_strNewRowValue is passed as a field and value pair for the new row.
        // The field is the one the bar searches, or the description column when the bar has none.
        if (!m_strNewRowValue.isEmpty()) {
            QString field = ctlShortSearch->SearchFieldName();
            if (field.isEmpty()) field = m_strDescriptionColumnName;
            m_vntSelectedOID = form->AddRow({com::Variant(field), com::Variant(m_strNewRowValue)});
        } else {
            m_vntSelectedOID = form->AddRow();
        }
        // The window may have been unloaded while the form was open; from here on its members are
        // then left alone.
        if (m_blnUnloaded) return;
        // The form may hand back another data source than the one it was given, so the member is
        // replaced before anything below uses it.
        m_objDS = form->DataSource();
        m_strNewRowValue.clear();
        // An empty result means no row was added: the list goes to its first row, if it has one.
        // Otherwise a browsing window refreshes and recounts, and a selecting window takes the new
        // row as the choice and closes.
        if (m_vntSelectedOID.isEmpty()) {
            if (!m_objDS->DataEmpty()) m_objDS->RowFirst();
            focusGrid();
        } else if (!m_blnSelectionEnabled) {
            m_objDS->Refresh(true, false, false);
            RefreshElementCount();
        } else {
            m_blnConfirmed = true;
            Unload();
        }
    } catch (const com::ComError &e) {
        showException(e);
    }
}

void frmDataGrid::cmdEdit_Click()
{
    if (!dgView->DataSource()) return;
    if (!gridHasCurrentRow()) return ui::Beep();
    try {
        const auto rs = m_objDS->Recordset();
        // The recordset is moved only when it is on another row than the grid, so a row already
        // current is not positioned again.
        if (!sameValue(rs->Bookmark(), dgView->Bookmark())) rs->setBookmark(dgView->Bookmark());
        if (m_objDS->RowInvalid()) return;
        auto form = dataForm(m_objDS, this);
        // Without the right to edit, the same command opens the row for viewing only. No result is
        // taken, so the window neither refreshes nor closes as chosen.
        if (!m_objDS->CanUserEdit() || m_blnReadOnly) {
            form->ShowRow(true, true);
            if (!m_blnUnloaded) {
                m_objDS = form->DataSource();
                focusGrid();
            }
            return;
        }
        m_vntSelectedOID = form->EditRow(true, {}, true);
        if (m_blnUnloaded) return;
        m_objDS = form->DataSource();
        // An empty result changes nothing in the list. Otherwise the outcome follows cmdAdd_Click:
        // refresh when browsing, confirm and close when selecting.
        if (m_vntSelectedOID.isEmpty()) {
            if (dgView->isEnabled()) focusGrid();
        } else if (!m_blnSelectionEnabled) {
            m_objDS->Refresh(true, false, false);
        } else {
            m_blnConfirmed = true;
            Unload();
        }
    } catch (const com::ComError &e) {
        showException(e);
    }
}

void frmDataGrid::cmdDelete_Click()
{
    // The Delete key also comes here without passing through the button, so the enabled state is
    // tested again.
    if (m_blnReadOnly || !cmdDelete->isEnabled()) return;
    if (!gridHasCurrentRow()) return ui::Beep();
    if (ui::MsgBox(QStringLiteral("Confermi l'eliminazione dei dati selezionati ?"), ui::vbYesNo | ui::vbQuestion)
        != ui::vbYes) {
        focusGrid();
        return;
    }
    try {
        auto &selected = dgView->selBookmarks();
        // With no row marked, the current one is added to the marks, so the loop below serves both
        // cases.
        if (selected.Count() == 0) selected.Add(dgView->Bookmark());
        // Taken before the loop, because Count falls with each pass: three marked rows report 1, 2
        // and 3 of 3.
        const int32_t total = selected.Count();
        // Commands stay disabled during the deletion. The normal end and the catch block each
        // enable them again; a new way out of this block must do so too.
        EnableCommands(false);
        int32_t count = 0;
        const auto rs = m_objDS->Recordset();
        while (selected.Count() > 0) {
            ++count;
            // A false answer ends the loop before the next row is touched; rows already deleted
            // are not restored.
            if (!OnProgress(Kestrel_ActionEvents(kActionDeleteRows), total, count, m_objDS, nullptr)) break;
            // The bookmark is used and then taken off the list at once, before the checks. A row
            // that is skipped therefore leaves the list as well, and the loop always comes to an
            // end.
            rs->setBookmark(selected.Item(0));
            selected.Remove(0);
            // A row in use ends the whole run, not just its own turn: with five rows marked and
            // the third locked, two have been handled and the last two are not tried.
            if (m_objDS->LockedRow(com::Variant::missing(), false)) {
                ui::MsgBox(QStringLiteral("Non puoi eliminare i dati perchè risultano in uso..."), ui::vbExclamation);
                break;
            }
            // An invalid row is passed over, unless it is being changed and the user agrees to go
            // on, which sets remove whatever the row's state.
            bool remove = !m_objDS->RowInvalid();
            if (m_objDS->RowChanging(false, false)) {
                if (ui::MsgBox(QStringLiteral("I dati risultano in modifica, continuare con l'eliminazione ?"),
                               ui::vbYesNo | ui::vbExclamation)
                    != ui::vbYes)
                    break;
                remove = true;
            }
            if (remove) m_objDS->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
        }
        EnableCommands(true);
        RefreshElementCount();
        focusGrid();
    } catch (const com::ComError &e) {
        showException(e);
        // Commands come back before the refresh is tried, so a second failure there cannot leave
        // them disabled.
        EnableCommands(true);
        try {
            if (m_objDS) m_objDS->Refresh(false, false, false);
        } catch (const com::ComError &) {
            // The rows shown stay as they were.
        }
    }
}

// Only raises a flag and returns; work in progress ends when it reads the flag itself.
void frmDataGrid::cmdStop_Click() { m_blnStopRequested = true; }

void frmDataGrid::popStartMenu(QWidget *button)
{
    ShowSearchBar(true);
    mnuAssociation->setVisible(true);
    std::optional<QPointF> at;
    // The menu's position is wanted in twips. A given button's corner is mapped from pixels in
    // this window's coordinates, so the button must lie inside the window; without a button the
    // place of cmdMenu is used.
    if (button) {
        QPoint origin = button->mapTo(this, QPoint(0, 0));
        at = QPointF(ui::pixelsToTwipsX(origin.x()), ui::pixelsToTwipsY(origin.y()));
    } else {
        const ui::TwipsRect menu = ui::twipsGeometry(cmdMenu);
        at = QPointF(menu.left, menu.top);
    }
    ui::PopupMenu(this, mnuStart, ui::vbPopupMenuLeftAlign, at);
    focusGrid();
}

void frmDataGrid::cmdFunc_Click() { popStartMenu(cmdFunc); }

void frmDataGrid::cmdMenu_Click() { popStartMenu(cmdMenu); }

void frmDataGrid::cmdGridSetting_Click() { ui::PopupMenu(this, mnuGrid); }

void frmDataGrid::cmdPrint_Click() { ui::PopupMenu(this, mnuPrint); }

// ---- the grid's events ----------------------------------------------------------------

void frmDataGrid::dgView_Click() { modForm::ExtendGridSelection(dgView); }

void frmDataGrid::dgView_ColResize(int colIndex, int &)
{
    ShowSearchBar(false);
    try {
        const ui::Column &column = dgView->columns().Item(colIndex);
        // The width is kept under the field's name rather than the column's index, so it does not
        // depend on the column order. It is rounded to a whole number, 1199.6 becoming 1200.
        // typeIntoSearchBar calls SaveSetting on this same object.
        m_objGridSetting->setFieldGridWidth(column.DataField(), int32_t(std::lround(column.Width())));
    } catch (const com::ComError &) {
        // A width that cannot be kept is only lost.
    }
}

void frmDataGrid::dgView_DblClick()
{
    // The choice waits for the button's release, so that the release does not
    // reach the window under the pointer once this one has closed; the window
    // goes on answering meanwhile.
    ui::whenKeyUp(ui::vbKeyLButton, this, [this] { cmdSelect_Click(); });
}

void frmDataGrid::dgView_HeadClick(int colIndex)
{
    if (!m_objDS) return;
    try {
        const QString field = dgView->columns().Item(colIndex).DataField();
        const com::Variant value = ctlShortSearch->SearchValue();
        // With no search text, the clicked column becomes the search field and the order follows
        // it. With text present the search field stays, since the text belongs to it, and the
        // clicked column is passed for the order alone.
        if (value.isNullish() || value.toString().isEmpty()) {
            ctlShortSearch->setSearchFieldName(field);
            bool useSelected = true;
            ctlShortSearch->ApplyOrder(useSelected);
        } else {
            bool useSelected = false;
            ctlShortSearch->ApplyOrder(useSelected, com::Variant(field));
        }
        if (ctlShortSearch->FoundTooMuchRecords()) startLimitBlinking();
    } catch (const com::ComError &e) {
        showException(e);
    }
}

void frmDataGrid::dgView_KeyDown(int &keyCode, int shift)
{
    // Form_KeyDown takes a 16-bit reference and the signal carries an int, so the code goes
    // through a local and is copied back. A 0 written by a command thus reaches the grid.
    int16_t code = int16_t(keyCode);
    Form_KeyDown(code, int16_t(shift));
    keyCode = code;
}

void frmDataGrid::dgView_MouseMove(int, int, double, double)
{
    if (!m_blnMouseTracking) m_blnMouseTracking = true;
}

void frmDataGrid::dgView_MouseDown(int button, int, double, double y)
{
    if (!(button & ui::vbRightButton)) return;
    try {
        // The right button does one of three things. On an open cell editor it filters by that
        // cell's text in its column; in the heading it starts the complex order; elsewhere it
        // opens the menu. The heading is taken to be one row high: with a row height of 255, y =
        // 120 is heading and y = 600 is not.
        if (dgView->hWndEditor() != 0) {
            ctlShortSearch->setSearchFieldName(dgView->columns().Item(dgView->Col()).DataField());
            ctlShortSearch->setSearchValue(com::Variant(dgView->Text()));
            bool useSelected = true, toggle = true;
            ctlShortSearch->ApplyFilter(useSelected, toggle);
            if (ctlShortSearch->FoundTooMuchRecords()) startLimitBlinking();
        } else if (dgView->RowHeight() >= y) {
            // This inner block makes a failed ordering visible; the outer one would drop it
            // silently.
            try {
                ctlShortSearch->ActivateOrderComplex();
            } catch (const com::ComError &e) {
                showException(e);
            }
            if (ctlShortSearch->FoundTooMuchRecords()) startLimitBlinking();
        } else {
            ui::PopupMenu(this, mnuAssociation);
        }
    } catch (const com::ComError &) {
        // Each step of the mouse handling ignores its own failure.
    }
    focusGrid();
}

void frmDataGrid::dgView_RowColChange()
{
    // With Shift held the user is extending a range, which must not be collapsed to one row.
    if (!m_objDS || m_objDS->DataClosed() || ui::GetAsyncKeyState(ui::vbKeyShift) < 0) return;
    auto &selected = dgView->selBookmarks();
    // Only an existing selection follows the current row; when nothing is marked, nothing gets
    // marked. A running operation, told by the visible stop button, or a refresh moves the row by
    // itself and must not alter the marks.
    if (selected.Count() == 0 || cmdStop->isVisible() || m_objDS->RefreshInProgress()) return;
    try {
        if (!m_objDS->DataEmpty()) selected.assign({});
        // -1 stands for no selected column; cmdSelect_Click refuses to choose while the start
        // column is 0 or more.
        dgView->setSelStartCol(-1);
        dgView->setSelEndCol(-1);
        if (gridHasCurrentRow()) selected.Add(dgView->Bookmark());
    } catch (const com::ComError &) {
        // The selection stays as it is.
    }
}

void frmDataGrid::dgView_GotFocus()
{
    if (!dgView->DataSource()) return;
    try {
        auto &selected = dgView->selBookmarks();
        if (selected.Count() > 0 && m_objDS && !m_objDS->RefreshInProgress() && !cmdStop->isVisible())
            selected.assign({});
        // Rows exist but the grid stands on none: the recordset goes to the first row, and only
        // then is its bookmark read and given to the grid.
        if (!gridHasCurrentRow() && m_objDS && m_objDS->RowCount(false) > 0) {
            m_objDS->RowFirst();
            dgView->setBookmark(m_objDS->Recordset()->Bookmark());
        }
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
    }
}

// ---- keys -----------------------------------------------------------------------------

void frmDataGrid::Form_KeyDown(int16_t &keyCode, int16_t shift)
{
    // Cleared at each key press. A command key such as F2 produces no character to use the flag
    // up, and a flag left standing would swallow the next letter typed.
    m_keyRanCommand = false;
    try {
        keyDown(keyCode, shift);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
        EnableCommands(true);
    }
}

// A key that ran a command types nothing after it: its character is dropped.
void frmDataGrid::keyDown(int16_t &keyCode, int16_t shift)
{
    // Marks the key as used in both stages: the zero code tells the caller, and the flag makes
    // Form_KeyPress drop the character that may follow.
    const auto ran = [&] {
        keyCode = 0;
        m_keyRanCommand = true;
    };
    if (shift == (ui::vbShiftMask | ui::vbCtrlMask | ui::vbAltMask) && keyCode == kKeyR) {
        rebuildReferences();
        ran();
        return;
    }
    // True when a cell editor is open and the key is not one the editor needs for itself: Escape,
    // Left, Right, Home and End are left out. Such a key offers to edit the row in its form.
    const bool editorOpen = dgView->hWndEditor() != 0 && shift == 0 && m_objDS
        && keyCode != ui::vbKeyEscape && keyCode != ui::vbKeyRight && keyCode != ui::vbKeyLeft
        && keyCode != ui::vbKeyHome && keyCode != ui::vbKeyEnd;
    if (editorOpen) {
        // A row that cannot be edited, or the answer No, falls through to the ordinary key
        // handling below.
        if (!m_objDS->RowInvalid() && m_objDS->CanUserEdit()) {
            if (ui::MsgBox(QStringLiteral("Vuoi modificare questo elemento ?"), ui::vbYesNo | ui::vbQuestion)
                == ui::vbYes) {
                auto form = dataForm(m_objDS, this);
                const QString field = dgView->columns().Item(dgView->Col()).DataField();
                // The field of the current column is passed along with the edit request. The
                // result matters only for the refresh, and only while this window is still loaded.
                const com::Variant result = form->EditRow(true, field, true);
                if (!m_blnUnloaded) {
                    m_objDS = form->DataSource();
                    if (!result.isEmpty()) m_objDS->RefreshIfNeeded();
                }
                ran();
                return;
            }
        }
    } else if (shift == ui::vbAltMask && (keyCode == ui::vbKeyC || keyCode == kKeyD)) {
        ui::MenuItem *item = keyCode == ui::vbKeyC ? mnuSearchCode : mnuSearchDescription;
        if (item->isEnabled()) item->trigger();
    }
    // From here on only keys without a modifier count; Shift+F3, for instance, runs nothing.
    if (shift != 0) return;
    switch (keyCode) {
    case ui::vbKeyF3:
        // Without a search field F3 does nothing and the key is left as it was. With a field but
        // no text it goes to that field, and with text it searches for the next match.
        if (!ctlShortSearch->SearchFieldName().isEmpty()) {
            if (ctlShortSearch->SearchValue().toString().isEmpty()) {
                FocusSearchField(ctlShortSearch->SearchFieldName());
            } else {
                bool next = true, query = false, quiet = false;
                ctlShortSearch->ApplySearch(next, query, quiet);
            }
            ran();
        }
        return;
    case ui::vbKeyF4:
        cmdMenu_Click();
        ran();
        return;
    case ui::vbKeyF2:
        cmdEdit_Click();
        ran();
        return;
    case ui::vbKeyAdd:
    case ui::vbKeyInsert:
        // These keys add a row only while the search text is empty. With "12" in the bar, the key
        // goes on to the translation below and may be typed there instead.
        if (ctlShortSearch->SearchValue().toString().isEmpty()) {
            cmdAdd_Click();
            ran();
            return;
        }
        break;
    case ui::vbKeyDelete:
        // With search text present Delete must not remove rows, so it too goes on to the
        // translation below.
        if (ctlShortSearch->SearchValue().toString().isEmpty()) {
            cmdDelete_Click();
            ran();
            return;
        }
        break;
    default:
        break;
    }
    QString keys;
    // A key that translates to text or an editing key goes to the search bar; the others are
    // treated as navigation.
    if (::modOSWinUtil::KeyCodeToSendKeys(keyCode, keys)) {
        typeIntoSearchBar(keyCode, keys);
        return;
    }
    if (!IsNavigationKeyDown()) return;
    // Left from the first column, Home and End lead to the search bar; the other navigation keys
    // bring the focus to the grid unless the bar has it.
    if ((keyCode == ui::vbKeyLeft && dgView->Col() == 0) || keyCode == ui::vbKeyEnd || keyCode == ui::vbKeyHome) {
        if (!searchBarHasFocus()) ctlShortSearch->SetFocusSearch();
    } else if (!searchBarHasFocus()) {
        focusGrid();
    }
}

void frmDataGrid::typeIntoSearchBar(int16_t &keyCode, const QString &keys)
{
    // When another window is active the key is swallowed, so it is not typed into that window by
    // SendKeys.
    if (ui::Screen::ActiveForm() != this) {
        keyCode = 0;
        return;
    }
    // The grid setting toolbar is open: placement and settings are saved before the search bar is
    // shown again.
    if (tbCustomGrid->isVisible()) {
        StoreWindowPlacement();
        m_objGridSetting->SaveSetting();
        ShowSearchBar(true);
    }
    // The bar receives this key by itself. The code stays untouched, as sending the key again
    // would type it twice.
    if (searchBarHasFocus()) return;
    if (ctlShortSearch->isVisible()) {
        try {
            // A single printable character starting an empty search is preceded by Home, so "a" is
            // sent as "{HOME}a". The length test keeps longer key names out of this.
            QString typed = keys;
            if (keys.size() == 1 && modForm::IsPrintableKeyAscii(keyCode)
                && ctlShortSearch->SearchValue().toString().isEmpty())
                typed = QStringLiteral("{HOME}") + keys;
            // The keys are typed at once, so the bar takes the focus first.
            ctlShortSearch->SetFocusSearch();
            ui::SendKeys(typed);
        } catch (const com::ComError &) {
            // The bar keeps what it has.
        }
    }
    // The key has been passed on as typed text, so the original is dropped, also when sending
    // failed or the bar is hidden.
    keyCode = 0;
}

void frmDataGrid::Form_KeyPress(int16_t &keyAscii)
{
    // The flag holds for one character only: it is cleared as it is used.
    if (m_keyRanCommand) {
        m_keyRanCommand = false;
        keyAscii = 0;
        return;
    }
    try {
        // Escape works in two steps: with the focus in a bar that holds text it clears the filter,
        // otherwise it closes the window. While the stop button is visible neither happens.
        if (keyAscii == 27 && !cmdStop->isVisible()) {
            keyAscii = 0;
            if (!ctlShortSearch->SearchValue().toString().isEmpty() && m_objDS && !m_objDS->DataClosed()
                && searchBarHasFocus()) {
                try {
                    ctlShortSearch->ClearFilter();
                } catch (const com::ComError &) {
                }
            } else {
                Unload();
            }
            return;
        }
        if (keyAscii == 13) {
            // Enter inside the search bar is left to the bar; elsewhere it chooses the row, as a
            // double click does.
            if (isVisible() && !searchBarHasFocus()) cmdSelect_Click();
            return;
        }
        if (dgView->hWndEditor() != 0 || ui::Screen::ActiveForm() != this || searchBarHasFocus()) return;
        if (ctlShortSearch->isVisible()) {
            const QString text = ui::textFromKeyAscii(keyAscii);
            ctlShortSearch->SetFocusSearch();
            // Braces make SendKeys take the character literally: a plus sign goes out as "{+}",
            // where a bare one would mean Shift.
            ui::SendKeys(QStringLiteral("{") + text + QStringLiteral("}"));
            keyAscii = 0;
        }
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
    }
}

// ---- the hidden maintenance command ---------------------------------------------------

void frmDataGrid::rebuildReferences()
{
    // The second button, No, is the default, so pressing Enter by habit does not start the
    // rebuild.
    if (ui::MsgBox(QStringLiteral("ATTENZIONE! - Questa operazione rielabora i dati dei Riferimenti e deve essere "
                                  "guidata da supporto tecnico...\r\rContinuare ?\r\r"),
                   ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    EnableCommands(false);
    try {
        // Goes from the recordset's current row to its end, without moving to the first row
        // beforehand.
        while (m_objDS && !m_objDS->EOF_()) {
            if (!OnProgress(Kestrel_ActionEvents(kActionSetReference), 0, 0, m_objDS->ThisDS(), nullptr)) break;
            // For each row the references of its table are handled first, then those of each
            // parent table up to the top. RowNext comes after the whole chain, so all of it is
            // done on the same row.
            for (auto table = m_objDS->Table(); table; table = table->HaveParent() ? table->ParentTable() : nullptr) {
                const auto references = table->References();
                // This collection counts from 1, unlike the grid's marks, which start at 0.
                for (int i = 1; i <= references->Count(); ++i) {
                    const auto reference = references->Item(i);
                    if (reference->ReferencedOwner()) m_objDS->RebuildReferenceEvent(reference->Name());
                }
            }
            m_objDS->RowNext();
        }
    } catch (const com::ComError &e) {
        // Commands are enabled here and the error is passed on to Form_KeyDown, which shows its
        // description.
        EnableCommands(true);
        throw;
    }
    EnableCommands(true);
}

} // namespace kforms
