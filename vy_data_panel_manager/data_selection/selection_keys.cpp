// The selection combo's keys, focus and validation: the combo's key
// handler before the text box's, clearing an empty text, the typed text
// checked on every exit, and entering and leaving.

#include "vy_data_panel_manager/data_selection/selection_p.h"

#include "forms_common/frmFieldHelp.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Timer.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLineEdit>

namespace vy {

void ctlVyDataSelection::Impl::connectInput()
{
    QObject::connect(txtSelContent, &QLineEdit::textChanged, q, [this](const QString &text) {
        if (text == textTag || helpLocked) return;
        bool cancel = false;
        emit q->OnSearchChange(text, cancel);
        textTag = text;
        if (cancel) return;
        tmFieldHelp->setEnabled(true);
    });
    QObject::connect(tmFieldHelp, &ui::TimerControl::Timer, q, [this] { tmFieldHelpTick(); });
    QObject::connect(cmdRefSel, &ctlVyCommand::Click, q, [this] { cmdRefSelClick(); });
    QObject::connect(
        cmdRefSel, &ctlVyCommand::KeyDown, q, [this](int16_t &code, int16_t) { sendKeysToText(code); },
        Qt::DirectConnection);
    ui::setKeyDownHandler(txtSelContent, [this](int16_t &code, int16_t shift) {
        controlKeyDown(code, shift);
        if (code) textKeyDown(code, shift);
    });
    ui::setKeyPressHandler(txtSelContent, [this](int16_t &ascii) { emit q->KeyPress(ascii); });
    ui::setKeyUpHandler(txtSelContent, [this](int16_t &code, int16_t shift) { emit q->KeyUp(code, shift); });
    txtSelContent->installEventFilter(q);
    txtDetails->installEventFilter(q);
}

bool ctlVyDataSelection::Impl::inputEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched != txtSelContent) return false;
        if (!entered) EnterFocus();
        textGotFocus();
        return false;
    case QEvent::FocusOut: {
        if (watched != txtSelContent) return false;
        textBoxLeft(txtSelContent, helpForm);
        if (txtSelContent->text().isEmpty() && !selectedOID.isNull()) q->setSelectedOID(com::Variant::null());
        QWidget *coming = QApplication::focusWidget();
        if (!coming || !q->isAncestorOf(coming)) LostFocus();
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (watched == txtSelContent) emit q->Click();
        return false;
    case QEvent::MouseButtonDblClick:
        if (watched != txtSelContent) return false;
        emit q->DblClick();
        txtSelContent->selectAll();
        return false;
    default: return false;
    }
}

void ctlVyDataSelection::Impl::controlKeyDown(int16_t &keyCode, int16_t shift)
{
    try {
        const bool listOpen = bool(helpList);
        bool withheld = false;
        if (keyCode == ui::vbKeyReturn && !txtSelContent->text().isEmpty() && !listOpen) {
            if (tmFieldHelp->Enabled()) {
                tmFieldHelpTick();
                keyCode = 0;
                return;
            }
            withheld = !ValidateContent(false);
        } else if (keyCode == ui::vbKeyEscape && !listOpen) {
            if (ds && hasFields()) ReloadSelectionItem();
        }
        if (txtSelContent->text().isEmpty() && shift == 0 && !withheld && !listOpen
            && (keyCode == ui::vbKeyDelete || keyCode == ui::vbKeyReturn || keyCode == ui::vbKeyBack)
            && !modGlobal::IsBlankValue(selectedOID)) {
            q->setSelectedOID(com::Variant::null());
            ValidateContent(false);
            withheld = true;
        }
        if (keyCode && !withheld) emit q->KeyDown(keyCode, shift);
    } catch (const com::ComError &e) {
        showControlError(QStringLiteral("KeyDown"), e);
    }
}

void ctlVyDataSelection::Impl::textKeyDown(int16_t &keyCode, int16_t shift)
{
    if (keyCode == ui::vbKeyDown && shift == 0 && cmdRefSel->isVisible() && !helpList) {
        keyCode = 0;
        cmdRefSelClick();
    } else {
        MoveHelpSelection(keyCode);
    }
    entered = true;
}

void ctlVyDataSelection::Impl::MoveHelpSelection(int16_t &keyCode)
{
    if (!helpList || !helpForm || !helpForm->isVisible()) return;
    if (keyCode != ui::vbKeyUp && keyCode != ui::vbKeyDown) return;
    moveListSelection(*helpList, keyCode);
}

// ---- validation -----------------------------------------------------------------------

bool ctlVyDataSelection::Impl::ValidateContent(bool leaving)
{
    if (validating) return true;
    validating = true;
    bool result = true;
    try {
        const QString text = txtSelContent->text();
        if (leaving) entered = false;
        if (!SearchContent(text)) {
            emit q->OnSearchNotFound(text);
            result = false;
        } else if (text.isEmpty() && hasFields() && !selectedOID.isNull()) {
            q->setSelectedOID(com::Variant::null());
            emit q->OnSearchNotFound(text);
        }
        if (ds && hasFields()) ReloadSelectionItem();
    } catch (const com::ComError &e) {
        showControlError(QStringLiteral("ValidateContent"), e);
    }
    validating = false;
    return result;
}

bool ctlVyDataSelection::Impl::SearchContent(const QString &text)
{
    if (!ds || !hasFields()) return true;
    auto rows = clonedRows();
    const auto equal = [&](const QString &field, const com::Variant &value) {
        return rows->ColQueryString(com::Variant(field), true, value, omcMatchEqual, com::Variant::missing(),
                                    QStringLiteral("%"), false);
    };
    if (!::modOSWinUtil::IsNullOrEmpty(selectedOID) && rows->FindRow(equal(useOIDField, selectedOID), true, false)) {
        const QString typed = rightTrimmed(text);
        if (!fldCode.isEmpty() && typed == rightTrimmed(rows->ColValueStr(com::Variant(fldCode)))) return true;
        if (!fldFirstDescription.isEmpty() && typed == rightTrimmed(rows->ColValueStr(com::Variant(fldFirstDescription))))
            return true;
    }
    rows = clonedRows();
    if (!fldCode.isEmpty() && rows->FindRow(equal(fldCode, com::Variant(text)), true, false)) return true;
    rows = clonedRows();
    return !fldFirstDescription.isEmpty() && rows->FindRow(equal(fldFirstDescription, com::Variant(text)), true, false);
}

// ---- focus ----------------------------------------------------------------------------

void ctlVyDataSelection::Impl::EnterFocus()
{
    entered = true;
    try {
        if (!ds) return;
        if (ds->RowCanceling() || ds->RowDeleting()) return;
        if (!managerLookedUp) FindDataPanelManager();
        if (!hasFields() || helpList || searching) return;
        ReloadSelectionItem();
    } catch (const com::ComError &e) {
        showControlError(QStringLiteral("EnterFocus"), e);
    }
}

void ctlVyDataSelection::Impl::textGotFocus()
{
    if (helpList || searching) {
        txtSelContent->setCursorPosition(int(txtSelContent->text().size()));
        searching = false;
        return;
    }
    txtSelContent->selectAll();
    if (helpActivated) {
        helpActivated = false;
        emit q->GotFocusAfterHelp();
    }
}

void ctlVyDataSelection::Impl::LostFocus()
{
    try {
        helpActivated = false;
        if (searching) return;
        if (connectionQuerying(ds)) {
            txtSelContent->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (txtSelContent->isVisible() && entered && !locked) ValidateContent(true);
        entered = false;
    } catch (const com::ComError &e) {
        showControlError(QStringLiteral("ExitFocus"), e);
    }
}

} // namespace vy
