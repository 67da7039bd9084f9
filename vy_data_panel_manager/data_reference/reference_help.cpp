// The reference box's lookup help: the staged lookup (code, description,
// neighbours), the pop-up placed under the text box and shown modally,
// its keys and clicks, taking a row (the full row list behind " ... "),
// the 150 ms lookup timer and the drop-down button.

#include "vy_data_panel_manager/data_reference/reference_p.h"

#include "vy_data_panel_manager/ctlVyDataPnlManager.h"
#include "vy_data_panel_manager/support/controlSupport.h"

#include "forms_common/frmFieldHelp.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"
#include "ui/runtime/UiErrors.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>

#include <cmath>

namespace vy {

namespace {

// The staged lookup compares its row count with this before it widens the search: with 14 rows the
// next stage still runs, with 15 it does not.
constexpr int kShownRows = 15;


} // namespace

// Only the pointer belonging to the current mode is tested. holdHelp sets it before any row is
// read, so this can be true while the pop-up is still filling and not yet visible.
bool ctlVyDataReference::Impl::helpOpen() const { return UsesHelpGrid() ? bool(helpGrid) : bool(helpList); }

// ---- HelpActivation -------------------------------------------------------------------

void ctlVyDataReference::HelpActivation(RefHelpActivation p_nFunc) { d->runHelpActivation(p_nFunc); }

// Runs one lookup from start to end. rhaDeactivate only closes, rhaAutomatic comes from typing,
// and rhaActivate comes from the drop-down button and is the one mode that accepts an empty text.
// The rows are filled first and the pop-up is shown last, so a lookup without rows never opens a
// window.
void ctlVyDataReference::Impl::runHelpActivation(RefHelpActivation mode)
{
    // These conditions are tested before the mode, so they hold for a close request as well.
    if (!reference || !ds || connectionQuerying(ds) || reference->ReferencedOwner()) return;
    QString text = txtRefContent->text();
    
    if (mode == rhaDeactivate || (mode == rhaAutomatic && text.isEmpty())) {
        CloseHelp();
        return;
    }
    kforms::frmFieldHelp &help = libraryFieldHelp();
    // When the pop-up is up and its current row already stands for the text, the lookup ends here,
    // which keeps the rows and the selection as they are.
    if (help.isVisible()) {
        if (helpList && helpList->ListIndex() >= 0 && GetHelpItemKey(helpList->List(helpList->ListIndex())) == text)
            return;
        if (helpGrid && helpGrid->Rows() > 1 && helpGrid->Row() > 0 && helpGrid->TextMatrix(helpGrid->Row(), 0) == text)
            return;
    }
    // A selection that starts after the first character is left out of the search: with "Berlin"
    // in the box and "lin" selected, the start is 3 and the search text is "Ber". A selection from
    // position 0, as selectAll makes it on entering, leaves the whole text in use.
    if (txtRefContent->selectionLength() > 0 && txtRefContent->selectionStart() > 0)
        text = text.left(txtRefContent->selectionStart());

    ui::Screen::setMousePointer(ui::vbHourglass);
    // While the lock is set, tmFieldHelpTick returns without starting a second lookup. The earlier
    // value is kept because textKeyDown sets the same flag around an insert request.
    const bool lockedBefore = helpLocked;
    helpLocked = true;
    bool restored = false;
    // Runs once, either by hand before the pop-up is shown or through the guard on an early return
    // or exception. Without the flag the guard would write pointer and lock a second time when the
    // pop-up call ends, over whatever was set in between.
    const auto restore = [&] {
        if (restored) return;
        restored = true;
        ui::Screen::setMousePointer(ui::vbDefault);
        helpLocked = lockedBefore;
    };
    const auto atExit = qScopeGuard(restore);
    try {
        holdHelp(help, UsesHelpGrid());
        // CloseHelp does not reset this flag; textGotFocus reads it afterwards to know that the
        // focus comes back from the help, and then clears it.
        helpActivated = true;

        const QString code = reference->CodeColumnName();
        const QString description = reference->DescriptionColumnName();
        const bool showAll = text.isEmpty() && mode == rhaActivate;
        // The connection of the selected item decides the SQL dialect when there is one, otherwise
        // that of the data source.
        const Kestrel_DatabaseType dbType =
            selectedItem && selectedItem->Connection() ? selectedItem->Connection()->ProviderType()
                                                       : ds->Connection()->ProviderType();
        // Condition that the column does not begin with the text. The neighbour fills pass it on
        // so that they leave such rows out.
        const auto notBeginning = [&](const std::shared_ptr<clsDefColumn> &column) {
            return column->QueryStringEx(com::Variant(text), true, omcStrNotMatchInitial, com::Variant::missing(),
                                         QStringLiteral("%"), false, dbType);
        };
        // A text longer than the code column can hold matches no code, so 12 characters against a
        // size of 10 go straight to the description. The code is still searched when there is no
        // description column, or when the size is 0 and gives no limit to test.
        if (!code.isEmpty() && !DescriptionOnly()
            && (text.size() <= reference->CodeColumn()->DataSize() || description.isEmpty()
                || reference->CodeColumn()->DataSize() == 0)) {
            FillHelpList(code, text, description, {}, showAll, false, omcStrMatchInternal);
            // Neighbours are added to a single hit only on an explicit request with text; during
            // typing one hit stays alone. Greater codes come first, smaller ones only while there
            // are fewer than 15 rows.
            if (mode == rhaActivate && !text.isEmpty() && helpRowCount() == 1) {
                const QString x = notBeginning(reference->CodeColumn());
                FillHelpList(code, text, description, x, true, true, omcMatchGreater);
                if (helpRowCount() < kShownRows) FillHelpList(code, text, description, x, true, true, omcMatchLess);
            }
        }
        // With typed text the description is searched whenever the codes gave fewer than 15 rows.
        // With an empty text it is searched only if the code stage gave none, so 3 rows listed by
        // code are left as they are.
        if (!description.isEmpty() && ((!text.isEmpty() && helpRowCount() < kShownRows) || helpRowCount() == 0)) {
            const QString other = DescriptionOnly() ? QString() : code;
            FillHelpList(description, text, other, {}, showAll, true, omcStrMatchInternal);
            // Unlike the code stage this also accepts zero rows: a request for a text found
            // nowhere can still offer the rows around it.
            if (mode == rhaActivate && !text.isEmpty() && helpRowCount() <= 1) {
                const QString x = notBeginning(reference->DescriptionColumn());
                FillHelpList(description, text, other, x, true, true, omcMatchGreater);
                if (helpRowCount() < kShownRows) FillHelpList(description, text, other, x, true, true, omcMatchLess);
            }
        }
        // Row 0 is the header, and both TakeHelpRow and the check above treat it as no selection,
        // so the first data row is made current.
        if (helpGrid) {
            if (helpGrid->Cols() > 0) helpGrid->setCol(0);
            if (helpGrid->Rows() > 1 && helpGrid->Row() == 0) helpGrid->setRow(1);
        } else if (helpList && helpList->ListCount() > 0 && helpList->ListIndex() < 0) {
            helpList->setListIndex(0);
        }
        // The lock has to go before the pop-up is shown. Kept through the modal call, it would
        // make each timer tick return early, and typing would no longer refresh the rows.
        restore();
        if (tmFieldHelp->Enabled()) return;   // typed meanwhile: the next tick looks up again
        if (helpRowCount() == 0) {
            CloseHelp();
            return;
        }
        placeHelp();
        // With this set, LostFocus does not take the move of the focus to the pop-up for leaving
        // the box, and so does not validate the half-typed text.
        searching = true;
        showHelpModal(help, q);
    } catch (const com::ComError &e) {
        // This error brings neither a message nor CloseHelp, so a pop-up already on the screen
        // stays there with the rows just filled.
        if (e.number() == ui::uiErrAlreadyShown) return;
        showControlError({}, e);
        CloseHelp();
    }
}

// Ties the pop-up to this box: picks list or grid, empties it and connects its signals. It runs on
// every lookup, also while the pop-up is open, so all of it must bear repeating. CloseHelp undoes
// the links and filters.
void ctlVyDataReference::Impl::holdHelp(kforms::frmFieldHelp &help, bool grid)
{
    // Links to a different form go first. They would still deliver its signals here, and a
    // non-empty helpLinks would also keep the new form from being connected below.
    if (helpForm != &help) {
        for (const auto &c : helpLinks) QObject::disconnect(c);
        helpLinks.clear();
    }
    helpForm = &help;
    if (grid) {
        help.lstFieldHelp->hide();
        helpList = nullptr;
        helpGrid = help.grdFieldHelp;
        // One header row; every column holds data, the OID last.
        helpGrid->setFixedCols(0);
        helpGrid->setRows(1);
        helpGrid->setCols(0);
        helpGrid->show();
    } else {
        help.grdFieldHelp->hide();
        helpGrid = nullptr;
        helpList = help.lstFieldHelp;
        helpList->Clear();
        helpList->show();
    }
    // Rows are matched to these OIDs by position, so an entry left from the last lookup could be
    // taken for a new row.
    rowOIDs.fill(com::Variant());
    // A refresh of the open pop-up keeps its links. Connecting again would call TakeHelpRow twice
    // for one double click.
    if (!helpLinks.empty()) return;
    helpLinks.push_back(QObject::connect(&help, &kforms::frmFieldHelp::Activate, q, [this] { helpActivated = true; }));
    // The handler answers through the reference, setting the code to 0 when it has used the key,
    // so it must run directly inside the sender's emit.
    helpLinks.push_back(QObject::connect(
        &help, &kforms::frmFieldHelp::KeyDown, q, [this](int16_t &code, int16_t) { helpKeyDown(code); },
        Qt::DirectConnection));
    helpLinks.push_back(QObject::connect(&help, &ui::Form::unloaded, q, [this] { CloseHelp(); }));
    helpLinks.push_back(QObject::connect(help.lstFieldHelp, &ui::ListBox::DblClick, q, [this] { TakeHelpRow(); }));
    helpLinks.push_back(QObject::connect(help.grdFieldHelp, &ui::MSFlexGrid::DblClick, q, [this] { TakeHelpRow(); }));
    helpLinks.push_back(QObject::connect(
        help.grdFieldHelp, &ui::MSFlexGrid::KeyDown, q,
        [this](int &code, int) {
            // The grid reports an int while the handler takes an int16_t reference, so the code is
            // copied in and the possibly cleared value is copied back.
            int16_t c = int16_t(code);
            helpListKeyDown(c);
            code = c;
        },
        Qt::DirectConnection));
    helpLinks.push_back(QObject::connect(
        help.grdFieldHelp, &ui::MSFlexGrid::KeyPress, q,
        [this](int &ascii) {
            if (ascii == 13) TakeHelpRow();
        },
        Qt::DirectConnection));
    helpLinks.push_back(QObject::connect(help.grdFieldHelp, &ui::MSFlexGrid::MouseDown, q,
                                         [this](int button, int, double, double) {
                                             if (button != 1 || !helpForm || !helpForm->isVisible()) return;
                                             // The press picks the row under it first, as the list's does.
                                             if (helpGrid && helpGrid->MouseRow() >= helpGrid->FixedRows())
                                                 helpGrid->setRow(helpGrid->MouseRow());
                                             // Called before TakeHelpRow, which hides the pop-up:
                                             // the release belonging to this press must not reach
                                             // whatever then lies under the pointer.
                                             ui::swallowRestOfClick();
                                             TakeHelpRow();
                                         }));
    ui::setKeyDownHandler(help.lstFieldHelp, [this](int16_t &code, int16_t) { helpListKeyDown(code); });
    ui::setKeyPressHandler(help.lstFieldHelp, [this](int16_t &ascii) {
        if (ascii == 13) TakeHelpRow();
    });
    // Mouse presses on a Qt item view arrive at its viewport, not at the list widget itself, so
    // the click needs a filter of its own.
    help.lstFieldHelp->viewport()->installEventFilter(q);
    // Tab never reaches the window's key handler: the list and the grid
    // hand it over before they would move the focus with it.
    help.lstFieldHelp->installEventFilter(q);
    help.grdFieldHelp->installEventFilter(q);
}


void ctlVyDataReference::Impl::placeHelp()
{
    kforms::frmFieldHelp &help = *helpForm;
    placeHelpUnder(help, txtRefContent);
    if (helpGrid) {
        double sum = 0;
        for (int c = 0; c < helpGrid->Cols(); ++c)
            if (helpGrid->ColWidth(c) > 0) sum += helpGrid->ColWidth(c);
        // The grid fills the pop-up less a pixel; a hidden pop-up lays its
        // grid out only when shown, so its width is taken from the pop-up's.
        const double avail =
            std::nearbyint(ui::pixelsToTwipsX(help.width() - 1) - textWidth(QStringLiteral("####")));
        // The visible columns share the difference in proportion to their widths: 1000 and 3000
        // with 6000 available become 1500 and 4500. Columns of width 0 or less stay hidden, and
        // the sum test avoids a division by zero.
        if (avail != 0 && sum > 0) {
            for (int c = 0; c < helpGrid->Cols(); ++c) {
                const double w = helpGrid->ColWidth(c);
                if (w > 0) helpGrid->setColWidth(c, std::nearbyint(w + w / sum * (avail - sum)));
            }
        }
    }
    if (!fontNames.isEmpty() && !curFontName.isEmpty()) {
        QWidget *target = helpGrid ? static_cast<QWidget *>(helpGrid.data()) : helpList.data();
        QFont f = target->font();
        f.setFamily(curFontName);
        target->setFont(f);
    }
}

// ---- taking a row ---------------------------------------------------------------------

void ctlVyDataReference::Impl::TakeHelpRow()
{
    try {
        // Waits until the left button is up, handling events meanwhile so that the release is
        // delivered. Those events may close the help, so the row is read only after the loop.
        while (ui::GetAsyncKeyState(ui::vbKeyLButton) < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QString taken;
        com::Variant oid;
        bool any = false;
        if (helpGrid) {
            if (helpGrid->Rows() > 1 && helpGrid->Row() > 0) {
                taken = helpGrid->TextMatrix(helpGrid->Row(), 0);
                // Grid row 1 belongs to rowOIDs[0] because of the header row. An empty last column
                // means the row has no OID, and oid stays empty.
                if (!helpGrid->TextMatrix(helpGrid->Row(), helpGrid->Cols() - 1).isEmpty())
                    oid = rowOIDs[size_t(helpGrid->Row() - 1)];
                any = true;
            }
        } else if (helpList && helpList->ListIndex() >= 0) {
            taken = helpList->List(helpList->ListIndex());
            // The item data holds the position in rowOIDs, not the list position; a value outside
            // the array leaves oid empty.
            const int at = helpList->ItemData(helpList->ListIndex());
            if (at >= 0 && at < int(rowOIDs.size())) oid = rowOIDs[size_t(at)];
            any = true;
        }
        // Text and OID are copied by now, since this call drops the list and grid pointers. It has
        // to run for an empty selection too, so the test for a row comes after it.
        CloseHelp();
        if (!any) return;
        if (taken == QStringLiteral(" ... ")) {
            oid = selectedOID;
            // CloseHelp has just cleared this flag. It is set again so that LostFocus does not
            // validate while the full row list has the focus.
            searching = true;
            bool managed = false;
            if (dataPanelManager && ds && reference) {
                if (auto *manager = qobject_cast<ctlVyDataPnlManager *>(dataPanelManager.data())) {
                    auto rows = ds->GetReferenceSelection(reference->Name(), {}, vybDefault, {}, 0, oqoComplete,
                                                          false, false);
                    int32_t x = 0;
                    // Qt's bottom() is top plus height minus 1, so one pixel is added to reach the
                    // first line below the box: top 4 and height 20 give 23, and then 24.
                    int32_t y = int32_t(std::lround(ui::pixelsToTwipsY(txtRefContent->geometry().bottom() + 1)));
                    modOSWinUtil::ClientToScreenPoint(txtRefContent, x, y);
                    manager->RequestDataRows(rows, {}, y, -1, true, reference->DescriptionColumnName(),
                                             reference->CodeColumnName(), false, oid, managed);
                }
            }
            // If no manager dealt with the request, the host is asked with the typed text. If one
            // did, an empty OID means no row was chosen and the reference stays as it was.
            if (!managed) emit q->OnSearchMoreRequest(txtRefContent->text());
            else if (!oid.isEmpty()) q->setSelectedOID(oid);
            searching = false;
        } else if (!modGlobal::IsBlankValue(oid)) {
            // The selection is set before the signal, so a receiver of OnSearchFound already sees
            // the new reference.
            q->setSelectedOID(oid);
            emit q->OnSearchFound(oid);
        }
        if (entered) {
            txtRefContent->setFocus(Qt::OtherFocusReason);
            // If the box had the focus already, setFocus raises no FocusIn and the flag is still
            // set, so the step is made by hand. After a FocusIn the flag is cleared, and
            // GotFocusAfterHelp is not sent twice.
            if (helpActivated) textGotFocus();
        }
    } catch (const com::ComError &e) {
        // Left set by a failed row list, the flag would make the next LostFocus return without
        // validating.
        searching = false;
        showControlError({}, e);
        try {
            ReloadReferenceItem(nullptr, false);
        } catch (const com::ComError &) {
            // The box keeps what it showed.
        }
    }
}

// ---- the pop-up's keys ----------------------------------------------------------------

void ctlVyDataReference::Impl::helpKeyDown(int16_t &keyCode)
{
    try {
        if (keyCode == ui::vbKeyTab) {
            keyCode = 0;
            const bool hasRow = helpGrid ? helpGrid->Rows() > 1 : (helpList && helpList->ListIndex() >= 0);
            // Tab takes the row only where there is no bound data, the box merely selects, or the
            // row is being added. In an existing row it just closes the help and leaves the
            // reference alone.
            const bool mayTake = !(ds && reference) || selectionOnly || ds->RowAdding();
            if (hasRow && mayTake) TakeHelpRow();
            else CloseHelp();
            if (sendingTabKey) {
                // The host asked to move on: the next control in tab order.
                if (entered) vy::focusNextControl(q);
                // The host's request counts for one Tab only, and it is used up even if the box
                // was no longer entered.
                sendingTabKey = false;
            }
        } else if (keyCode == ui::vbKeyEscape) {
            keyCode = 0;
            CloseHelp();
            // With a selection present the reload replaces the half-typed text; without one the
            // typed text stays.
            if (!::modOSWinUtil::IsMissingValue(selectedOID)) ReloadReferenceItem(nullptr, false);
        } else if (keyCameToTheHelpItself(helpForm)) {
            sendKeysToText(keyCode);
        }
    } catch (const com::ComError &e) {
        showControlError(QStringLiteral("DataReference.KeyDown"), e);
    }
}

void ctlVyDataReference::Impl::helpListKeyDown(int16_t &keyCode) { sendKeysToText(keyCode); }

void ctlVyDataReference::Impl::sendKeysToText(int16_t &keyCode)
{
    QString keys;
    // A key without a text form leaves the pop-up open and its code unchanged, so the sender can
    // still handle it.
    if (!::modOSWinUtil::KeyCodeToSendKeys(keyCode, keys)) return;
    keyCode = 0;
    CloseHelp();
    // Set after CloseHelp, which clears it, and before setFocus: a focus event that finds it set
    // puts the caret at the end instead of selecting the text, so the keys are added and do not
    // replace it.
    searching = true;
    txtRefContent->setFocus(Qt::OtherFocusReason);
    // Typed at the caret as the user would; the change starts the timer again.
    typeKeysInto(txtRefContent, keys);
}

// ---- closing --------------------------------------------------------------------------

void ctlVyDataReference::Impl::CloseHelp()
{
    // Remembered before the pointers are cleared: a call with no help open must not pull the focus
    // into the box.
    const bool held = helpForm || helpList || helpGrid;
    QPointer<kforms::frmFieldHelp> form = helpForm;
    if (form) {
        ui::setKeyDownHandler(form->lstFieldHelp, nullptr);
        ui::setKeyPressHandler(form->lstFieldHelp, nullptr);
        form->lstFieldHelp->viewport()->removeEventFilter(q);
        form->lstFieldHelp->removeEventFilter(q);
        form->grdFieldHelp->removeEventFilter(q);
    }
    for (const auto &c : helpLinks) QObject::disconnect(c);
    helpLinks.clear();
    helpForm = nullptr;
    helpList = nullptr;
    helpGrid = nullptr;
    // A pending tick or button request is dropped too; otherwise the next tick could open the help
    // again.
    tmFieldHelp->setEnabled(false);
    tmFieldHelp->setTag({});
    // The window is hidden only after links and pointers are gone, so a signal it sends while
    // closing cannot enter CloseHelp a second time.
    if (form && form->isVisible()) form->Hide();
    searching = false;
    if (held && q->isVisible()) txtRefContent->setFocus(Qt::OtherFocusReason);
}

bool ctlVyDataReference::eventFilter(QObject *watched, QEvent *event)
{
    if (d->helpForm && (watched == d->helpForm->lstFieldHelp || watched == d->helpForm->grdFieldHelp)
        && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        int16_t code = ui::vbKeyTab;
        d->helpKeyDown(code);
        return true;
    }
    if (d->helpList && watched == d->helpList->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton && d->helpForm && d->helpForm->isVisible()) {
            // The press picks the item under it first, as the list would.
            if (const auto *item = d->helpList->itemAt(e->position().toPoint()))
                d->helpList->setListIndex(d->helpList->row(item));
            ui::swallowRestOfClick();
            d->TakeHelpRow();
            return true;
        }
    }
    if ((watched == d->txtRefContent || watched == d->txtDetails) && d->inputEvent(watched, event)) return true;
    return ui::UserControl::eventFilter(watched, event);
}

// ---- timer and drop-down button -------------------------------------------------------

void ctlVyDataReference::Impl::tmFieldHelpTick()
{
    try {
        // These returns leave the timer running, so the lookup is tried again on the next tick.
        // Past them it is switched off, and one change of text gives one lookup.
        if (helpLocked || !ds || connectionQuerying(ds)) return;
        tmFieldHelp->setEnabled(false);
        if (!entered) return;
        const QString tag = tmFieldHelp->Tag();
        if (!tag.isEmpty()) {
            // Cleared before the lookup so that the button's request runs once. Typing after the
            // click also clears it, which turns the request into an automatic lookup.
            tmFieldHelp->setTag({});
            if (tag == QStringLiteral("Activate")) runHelpActivation(rhaActivate);
            else if (tag == QStringLiteral("Deactivate")) runHelpActivation(rhaDeactivate);
            return;
        }
        // Without the focus and without open help there is nothing to look up. If another window
        // is active the help is closed; if the pop-up is the active one, the focus is brought back
        // to the text box, and the lookup goes on only if it arrived there.
        if (QApplication::focusWidget() != txtRefContent) {
            if (!helpList && !helpGrid) return;
            if (QApplication::activeWindow() != helpForm.data()) {
                CloseHelp();
                return;
            }
            txtRefContent->setFocus(Qt::OtherFocusReason);
            if (QApplication::focusWidget() != txtRefContent) return;
        }
        if (txtDetails->isVisible()) txtDetails->hide();
        runHelpActivation(rhaAutomatic);
    } catch (const com::ComError &e) {
        modGlobal::ClearError();
        ui::MsgBox(QStringLiteral("Field Help: ") + e.description(), ui::vbOKOnly);
    }
}

// Opens or closes the help by way of the timer: only the tag is set here, and the tick runs the
// lookup, so the click or key handler returns before the modal pop-up opens. The tick gives up
// unless entered is set, hence the last step.
void ctlVyDataReference::Impl::cmdRefSelClick()
{
    try {
        if (ds && connectionQuerying(ds)) return;
        tmFieldHelp->setTag(helpOpen() ? QStringLiteral("Deactivate") : QStringLiteral("Activate"));
        tmFieldHelp->setEnabled(true);
        entered = true;
    } catch (const com::ComError &e) {
        showControlError({}, e);
    }
}

// Remains true after CloseHelp until textGotFocus or LostFocus clears the flag.
bool ctlVyDataReference::DroppedDown() const { return d->helpActivated; }
bool ctlVyDataReference::Searching() const { return d->searching; }

} // namespace vy
