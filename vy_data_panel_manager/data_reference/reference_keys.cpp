// The reference box's keys, focus and validation: the control's key
// handler before the text box's, the keys with a meaning of their own
// (drop-down, insert request, clearing, moving in the open help list,
// restoring), entering and leaving, and the validation of a typed text.

#include "vy_data_panel_manager/data_reference/reference_p.h"

#include "forms_common/frmFieldHelp.h"
#include "forms_common/modForm_reference.h"

#include "ui/data/FlexGrid.h"
#include "ui/plain/ListControls.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Timer.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

namespace vy {

namespace {


// Tested next to ui::vbKeyAdd in textKeyDown, so that either plus key can ask for an insert.
constexpr int16_t kKeyPlusMain = 187;

void showLeavingError(const com::ComError &e)
{
    ui::MsgBox(QStringLiteral("ctlVyDataReference: (") + QString::number(e.number()) + QStringLiteral(") ")
                   + e.description(),
               ui::vbOKOnly);
}

} // namespace

void ctlVyDataReference::Impl::connectInput()
{
    QObject::connect(txtRefContent, &QLineEdit::textChanged, q, [this] {
        // Text written by a reload is not typing. Without this test it would start a lookup and
        // mark the box as changed, and leaving it would validate for nothing.
        if (reloading) return;
        // Typing overrides a button request still waiting for the tick, which then runs as an
        // automatic lookup.
        tmFieldHelp->setTag({});
        tmFieldHelp->setEnabled(true);
        changed = true;
    });
    QObject::connect(tmFieldHelp, &ui::TimerControl::Timer, q, [this] { tmFieldHelpTick(); });
    QObject::connect(cmdRefSel, &ctlVyCommand::Click, q, [this] { cmdRefSelClick(); });
    QObject::connect(
        cmdRefSel, &ctlVyCommand::KeyDown, q, [this](int16_t &code, int16_t) { sendKeysToText(code); },
        Qt::DirectConnection);
    // The control sees every key first (its key preview), then the text box.
    ui::setKeyDownHandler(txtRefContent, [this](int16_t &code, int16_t shift) {
        // A handler sets the code to 0 when it has used the key, and the text box's own handling
        // is then skipped.
        controlKeyDown(code, shift);
        if (code) textKeyDown(code, shift);
    });
    ui::setKeyPressHandler(txtRefContent, [this](int16_t &ascii) {
        // The character of a + the host took over never reaches the text.
        if (insertTaken && ascii == '+') ascii = 0;
        // Holds for one key press only, so the next + typed is an ordinary character again.
        insertTaken = false;
        if (ascii) emit q->KeyPress(ascii);
    });
    ui::setKeyUpHandler(txtRefContent, [this](int16_t &code, int16_t shift) { emit q->KeyUp(code, shift); });
    txtRefContent->installEventFilter(q);
    txtDetails->installEventFilter(q);
}

// Watches focus and mouse on the two text fields. It returns false in every case, so Qt's own
// handling of the event still follows.
bool ctlVyDataReference::Impl::inputEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched != txtRefContent) return false;
        // EnterFocus comes first because its reload can replace the text, and textGotFocus then
        // selects what is finally shown.
        if (!entered) EnterFocus();
        textGotFocus();
        return false;
    case QEvent::FocusOut: {
        if (watched != txtRefContent) return false;
        textBoxLeft(txtRefContent, helpForm);
        if (selectionOnly && txtRefContent->text().isEmpty()) selectedOID = com::Variant::null();
        QWidget *coming = QApplication::focusWidget();
        // A move to another child, such as the drop-down button, is not leaving the control. A
        // missing focus widget counts as leaving.
        if (!coming || !q->isAncestorOf(coming)) LostFocus();
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (watched == txtRefContent) emit q->Click();
        return false;
    case QEvent::MouseButtonDblClick:
        emit q->DblClick();
        txtRefContent->selectAll();
        return false;
    default: return false;
    }
}

// ---- keys -----------------------------------------------------------------------------

void ctlVyDataReference::Impl::controlKeyDown(int16_t &keyCode, int16_t shift)
{
    const bool listOpen = helpList || helpGrid;
    if (keyCode == ui::vbKeyReturn && !txtRefContent->text().isEmpty() && !listOpen) {
        // A lookup still waiting for its tick is run at once and uses up the Enter; validation
        // waits for a later one.
        if (tmFieldHelp->Enabled()) {
            tmFieldHelpTick();
            keyCode = 0;
            return;
        }
        // Read before ValidateContent, which clears the flag.
        const bool editedBefore = changed;
        bool ok = true;
        try {
            ok = ValidateContent(false);
        } catch (const com::ComError &e) {
            // The Enter key has no caller to take it: shown as on leaving.
            modGlobal::ClearError();
            showLeavingError(e);
            ok = false;
        }
        // The host sees Enter only for a text that was valid and not edited. After typing, the
        // first Enter just validates and the second is passed on.
        if (!editedBefore && ok) emit q->KeyDown(keyCode, shift);
        return;
    }
    if (keyCode == ui::vbKeyEscape && !listOpen) {
        if (ds && reference) ReloadReferenceItem(nullptr, false);
        emit q->KeyDown(keyCode, shift);
        return;
    }
    if (keyCode) emit q->KeyDown(keyCode, shift);
}

void ctlVyDataReference::Impl::textKeyDown(int16_t &keyCode, int16_t shift)
{
    // The timer tick and LostFocus both depend on this flag, so a key press sets it even if
    // EnterFocus did not run.
    entered = true;
    const bool listOpen = helpList || helpGrid;
    // Down opens the help only while it is closed. With the help open it falls through to
    // MoveHelpSelection at the end.
    if (keyCode == ui::vbKeyDown && shift == 0 && cmdRefSel->isVisible() && !listOpen) {
        cmdRefSelClick();
        keyCode = 0;
        return;
    }
    if ((keyCode == ui::vbKeyAdd || keyCode == kKeyPlusMain) && shift == 0 && txtRefContent->text().isEmpty()
        && !readOnly && !isLocked()) {
        // Keeps the timer from starting a lookup while the host handles the request, which may
        // take long and process events.
        helpLocked = true;
        bool managed = false;
        emit q->OnInsertRequest(managed);
        if (managed) {
            keyCode = 0;
            insertTaken = true;
            tmFieldHelp->setEnabled(false);
            if (txtRefContent->text() == QStringLiteral("+")) txtRefContent->clear();
        }
        helpLocked = false;
        return;
    }
    // Delete or Backspace in an empty box clears the reference itself, provided it is optional (a
    // minimum of 0) or has a custom OID name.
    if ((keyCode == ui::vbKeyDelete || keyCode == ui::vbKeyBack) && txtRefContent->text().isEmpty() && reference
        && (reference->MinRequired() == 0 || !reference->CustomReferencedOIDName().isEmpty())) {
        q->setSelectedOID(com::Variant::null());
        return;
    }
    if (keyCode == ui::vbKeyUp || keyCode == ui::vbKeyDown) MoveHelpSelection(keyCode);
}

void ctlVyDataReference::Impl::MoveHelpSelection(int16_t &keyCode)
{
    // Only the list is moved from the text box; with a grid the key passes on unchanged.
    if (!helpList || !helpForm || !helpForm->isVisible()) return;
    if (keyCode != ui::vbKeyUp && keyCode != ui::vbKeyDown) return;
    moveListSelection(*helpList, keyCode);
}

// ---- validation -----------------------------------------------------------------------

bool ctlVyDataReference::Validate() { return d->ValidateContent(false); }
// False is also the answer when nothing was changed, so a caller cannot read it as an invalid
// text.
bool ctlVyDataReference::ValidateIfNeeded() { return d->changed ? d->ValidateContent(false) : false; }
bool ctlVyDataReference::Validating() const { return d->validating; }
bool ctlVyDataReference::Updating() const { return d->updating; }
bool ctlVyDataReference::SendingTabKey() const { return d->sendingTabKey; }
void ctlVyDataReference::setSendingTabKey(bool value) { d->sendingTabKey = value; }

// Settles the typed text: it is matched against the referenced rows, an empty one clears the
// reference, and for an unknown one the host is asked and the match tried again. The reload at the
// end shows what is really stored. The result is true when the text was accepted.
bool ctlVyDataReference::Impl::ValidateContent(bool leaving)
{
    // A nested call, for example from a host reacting to OnSearchNotFound, gets true at once, so
    // it neither starts over nor reports a failure.
    if (updating || reloading || validating) return true;
    validating = true;
    changed = false;
    try {
        const QString text = txtRefContent->text();
        // Has to come before the match, which compares with searchText while entered and with
        // referenceText otherwise.
        if (leaving) entered = false;
        bool found = SetReferenceFromContent(text);
        if (text.isEmpty() && !found && reference) {
            // A string key is cleared to a string and any other kind to null. A key that is
            // already blank or null is not set again.
            if (selectedOID.isString()) {
                if (!rightTrimmed(selectedOID.toString()).isEmpty()) q->setSelectedOID(com::Variant(QString()));
            } else if (!selectedOID.isNull()) {
                q->setSelectedOID(com::Variant::null());
            }
            found = true;
        }
        if (!found) {
            emit q->OnSearchNotFound(text);
            // The host may have added the row or corrected the text in its handler, so the box is
            // read again and the copy from above is not reused.
            found = SetReferenceFromContent(txtRefContent->text());
        }
        validating = false;
        if (reference && ds) ReloadReferenceItem(nullptr, false);
        return found;
    } catch (const com::ComError &e) {
        modGlobal::SaveError(e);
        // Left set, it would make each later call return true without looking at the text.
        validating = false;
        throw;
    }
}

// Finds the row for the text and stores it as the reference. True also covers the cases with
// nothing to decide: no reference, an unchanged text or an invalid row. The cheap comparisons come
// first, so the referenced rows are searched only for a text that really differs.
bool ctlVyDataReference::Impl::SetReferenceFromContent(const QString &text)
{
    if (!reference || !ds) return true;
    if (selectedItem && !selectedItem->RowInvalid() && !selectedItem->DataClosed() && !selectedItem->DataEmpty()) {
        const QString shown = entered ? searchText() : referenceText();
        if (text == shown) return true;
    }
    if (selectionOnly) {
        // A selecting box does not search for the text. It only checks that the selected OID still
        // exists in the referenced table.
        if (::modOSWinUtil::IsNullOrEmpty(selectedOID)) return false;
        auto rows = ds->GetDataSource(reference->ReferencedTableName(), oqoSimple, false, {}, {}, {}, 0, {}, vybDefault,
                                      vybDefault, {}, true);
        return rows->FindRowOID(selectedOID, true);
    }
    if (ds->RowInvalid()) return true;
    const auto searchAll = [&]() {
        auto rows = referenceRows();
        // A hit leaves rows standing on the found row, and that position is what SetReference
        // receives. A miss changes nothing.
        if (!rows->RefFindRow(com::Variant(text), true)) return false;
        ds->SetReference(reference->Name(), rows->ThisDS(), false, false, false, false, false);
        return true;
    };
    // An empty reference takes the row whose code or description was typed:
    // a user who leaves before the lookup help opens typed an existing code
    // all the same, and was offered to insert it again. An empty text stays
    // empty (the caller clears the field), whatever row has a blank name.
    if (::modOSWinUtil::IsNullOrEmpty(ds->ColReferenceOID(com::Variant(reference->Name()), false)))
        return !text.trimmed().isEmpty() && searchAll();
    auto current = ds->GetReference(reference->Name(), {}, com::Variant::missing(), vybDefault, {}, oqoMissingParam);
    // The row is read in the next statement, so the query must have finished by then.
    current->setQueryModeAsync(false);
    if (current->DataEmpty()) return searchAll();
    // Both sides are trimmed and put in upper case, so " ab1 " equals "AB1". The text may match
    // the search column alone or the whole displayed text.
    const QString typed = text.trimmed().toUpper();
    const QString search = current->FormattedColValue(com::Variant(reference->SearchColumnName())).trimmed().toUpper();
    const QString whole = ::modForm::GetReferenceText(*current, *reference, ignoreMultiple, DescriptionOnly())
                              .trimmed()
                              .toUpper();
    if (typed == search || typed == whole) return true;
    return searchAll();
}

// ---- focus ----------------------------------------------------------------------------

void ctlVyDataReference::Impl::EnterFocus()
{
    entered = true;
    try {
        if (!ds) return;
        // A row being cancelled or deleted is not reloaded; a box that only selects does not
        // depend on that row.
        if (!selectionOnly && (ds->RowCanceling() || ds->RowDeleting())) return;
        if (!managerLookedUp) FindDataPanelManager();
        // During a lookup the reload would write over the text just typed.
        if (!reference || helpList || helpGrid || searching) return;
        if (!connectionQuerying(ds) && !updating) ReloadReferenceItem(nullptr, false);
    } catch (const com::ComError &e) {
        showControlError({}, e);
    }
}

void ctlVyDataReference::Impl::textGotFocus()
{
    // The focus returns in the middle of a lookup: the caret goes to the end so that typing
    // continues, where selecting everything would let the next key erase the text.
    if (helpList || helpGrid || searching) {
        txtRefContent->setCursorPosition(int(txtRefContent->text().size()));
        searching = false;
        return;
    }
    txtRefContent->selectAll();
    if (helpActivated) {
        // Cleared before the signal, so a handler that moves the focus away and back does not
        // receive it twice.
        helpActivated = false;
        emit q->GotFocusAfterHelp();
    }
}

void ctlVyDataReference::Impl::LostFocus()
{
    try {
        if (!reference || reloading || validating) {
            entered = false;
            return;
        }
        helpActivated = false;
        // The focus went to the pop-up or the row list, so the box still counts as entered.
        if (searching) return;
        // Nothing can be validated while the connection is busy, so the user is kept in the box.
        if (connectionQuerying(ds)) {
            txtRefContent->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (changed) {
            if (!isLocked() && entered && txtRefContent->isVisible()) {
                if (ValidateContent(true)) {
                    entered = false;
                } else if (txtRefContent->isEnabled() && !selectionOnly) {
                    modGlobal::ClearError();
                    // ValidateContent(true) has cleared this flag. It is set again before
                    // setFocus, because FocusIn would otherwise run EnterFocus anew. A disabled or
                    // merely selecting box is let go in spite of the failure.
                    entered = true;
                    txtRefContent->setFocus(Qt::OtherFocusReason);
                }
            } else {
                entered = false;
            }
        } else if (entered) {
            // Cleared before the reload, since the text that belongs in the box depends on whether
            // it is entered.
            entered = false;
            ReloadReferenceItem(nullptr, false);
        }
        if (modGlobal::HasSavedError()) {
            const QString message = modGlobal::ExtractPlainMessage(modGlobal::GetErrorInfo().Description);
            // The message is copied out and the error cleared before the box opens, because events
            // handled while it is open may read data again.
            modGlobal::ClearError();
            ui::MsgBox(message, ui::vbOKOnly);
        }
    } catch (const com::ComError &e) {
        // Shown here, the error is no longer pending: a saved error left
        // behind would fail the next unrelated read of the data layer.
        modGlobal::ClearError();
        showLeavingError(e);
    }
}

} // namespace vy
