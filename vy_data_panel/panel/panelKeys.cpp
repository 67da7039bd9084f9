// The panel's keyboard: the keys its editors leave unhandled reach one set
// of routines: page moves by ten tab stops, the function keys, Enter and
// Esc to confirm or drop the changed row (the host may take both over),
// Ctrl alone for equivalent data, Ctrl+Tab between the field groups, and
// the maintenance switch Ctrl+Shift+Alt+R.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "util/modGlobal_errors.h"

#include "ui/controls/TabStrip.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/SendKeys.h"

#include "com/ComError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace vy {

namespace {

// Bits that add up: Ctrl+Shift is 3, all three together 7. Comparing with == demands exactly that
// combination, while & accepts further keys held with it.
constexpr int16_t kKeyShift = 1, kKeyCtrl = 2, kKeyAlt = 4;
constexpr int16_t kPageUp = 33, kPageDown = 34, kUp = 38, kDown = 40, kEsc = 27, kEnter = 13, kTab = 9, kCtrl = 17;
constexpr int16_t kF2 = 113, kF7 = 118, kF8 = 119, kF11 = 122, kF12 = 123, kR = 82;

// The lists whose own keys the page moves and Esc leave alone.
const QString kOwnKeyLists = QStringLiteral(",flbFileSelection,lstSelectionFieldHelp,");

/// Hands the keys an editor left unhandled to the panel's key routines.
class PanelKeyFilter final : public QObject {
public:
    PanelKeyFilter(ctlVyDataPanel::Impl *panel, QObject *parent) : QObject(parent), m_panel(panel) {}

protected:
    // Translates Qt key events into key code and shift state. The routines receive the code by
    // reference and set it to zero to claim the key, which then does not reach the editor.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease && e->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(e);
        int16_t code = ui::keyCodeOf(*key);
        const int16_t shift = ui::shiftFromQt(key->modifiers());
        if (!code) return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // Tab with Ctrl must reach the key routine, not the focus chain.
            if (code == kTab && (shift & kKeyCtrl)) e->accept();
            return false;
        }
        // Plain F2 ends here, even when no editor holds the focus; with a modifier it goes on to
        // the general routine.
        if (e->type() == QEvent::KeyPress && code == kF2 && shift == 0) {
            // The editor's own F2: its field's functions.
            if (QWidget *editor = m_panel->focusedEditor()) m_panel->ShowFieldFunctionMenu(m_panel->GetControlFieldName(editor, false));
            return true;
        }
        if (e->type() == QEvent::KeyPress) m_panel->UserControl_KeyDown(code, shift);
        else m_panel->UserControl_KeyUp(code, shift);
        return code == 0;
    }

private:
    ctlVyDataPanel::Impl *m_panel;
};

} // namespace

// Key events arrive at the widget that really has the focus, so the filter goes on the proxy when
// there is one. That widget owns the filter. A second call would handle each key twice.
void ctlVyDataPanel::Impl::hookPanelKeys(QWidget *editor)
{
    QWidget *target = editor->focusProxy() ? editor->focusProxy() : editor;
    target->installEventFilter(new PanelKeyFilter(this, target));
}

bool ctlVyDataPanel::Impl::ownKeyList(const QWidget *w) const
{
    return w && kOwnKeyLists.contains(QLatin1Char(',') + w->objectName() + QLatin1Char(','));
}

// Gives null both for a missing child and for a hidden one.
QWidget *ctlVyDataPanel::Impl::visibleChild(const char *name) const
{
    auto *w = q->findChild<QWidget *>(QString::fromLatin1(name));
    return w && w->isVisible() ? w : nullptr;
}

// Handles a pressed key. Setting code to zero claims it; returning with the code intact leaves it
// to the editor.
void ctlVyDataPanel::Impl::UserControl_KeyDown(int16_t &code, int16_t shift)
{
    // Stands before the busy test, so the switch works even while the panel is occupied.
    if (code == kR && shift == (kKeyShift | kKeyCtrl | kKeyAlt)) {
        code = 0;
        q->setMaintenanceData(true);
        ui::MsgBox(QStringLiteral("Abilitato funzione di rielaborazione Reference e manutenzione dati, vedi nei relativi "
                                  "menù contestuali [F2]..."),
                   ui::vbInformation);
        return;
    }
    if (busy) return;
    try {
        // Any further key cancels a waiting Ctrl: in Ctrl+C the press of C clears the flag, and
        // releasing Ctrl then triggers nothing.
        findKeyPressed = false;
        QWidget *focused = QApplication::focusWidget();
        QWidget *editor = focusedEditor();
        switch (code) {
        case kPageUp:
        case kPageDown:
            if (shift != 0 || ownKeyList(focused)) return;
            pageMove(code == kPageDown, editor);
            code = 0;
            return;
        case kF7:
            code = 0;
            // F7 is claimed in any case, but does something just in an index code field.
            if (editor && IsIndexCodeField(GetControlFieldName(editor, false))) IndexCodeNew(editor);
            return;
        case kF8:
            code = 0;
            imageFieldJump(editor);
            return;
        case kF11:
            code = 0;
            if (shift & kKeyCtrl) CalcPercFormula();
            else CalcUtility();
            return;
        case kF12:
            code = 0;
            ReadCalcUtility();
            return;
        case kCtrl:
            if (cmdFind->isVisible()) {
                // The press merely notes Ctrl; the search starts at its release, when it is
                // certain that no other key followed.
                findKeyPressed = true;
                code = 0;
            }
            return;
        case kUp:
        case kDown:
            // The content-help list moves its selection with its own keys.
            return;
        case kEsc:
            if (!focused) return;
            // Esc in one of these lists closes the list and leaves the changed row alone.
            if (ownKeyList(focused)) {
                focused->setVisible(false);
                code = 0;
                return;
            }
            if (shift != 0) return;
            if (CancelChanges(false)) code = 0;
            return;
        case kEnter:
            // While the help list shows, Enter belongs to it and must not confirm the row.
            if (shift != 0 || visibleChild("lstSelectionFieldHelp") || busy) return;
            if (ConfirmChanges(false)) code = 0;
            return;
        case kTab: {
            if (!enableFieldGroups || tsFieldGroups->Tabs().Count() < 2) return;
            const int count = tsFieldGroups->Tabs().Count();
            const auto selected = tsFieldGroups->SelectedItem();
            // With no tab selected, counting starts from the first.
            const int index = selected ? selected->Index() : 1;
            // Wraps around at both ends: with three tabs, forward from 3 leads to 1 and backward
            // from 1 leads to 3. The number is passed as an index, not a group name.
            if (shift == kKeyCtrl) q->SetActiveGroup(com::Variant(int32_t(index >= count ? 1 : index + 1)));
            else if (shift == (kKeyCtrl | kKeyShift)) q->SetActiveGroup(com::Variant(int32_t(index <= 1 ? count : index - 1)));
            else return;
            code = 0;
            return;
        }
        default:
            return;
        }
    } catch (const com::ComError &e) {
        showMessage(e.description(), QStringLiteral("UserControl_KeyDown"));
        // A key whose handling failed is claimed too, so the editor does not act on it after the
        // message.
        code = 0;
    }
}

// Completes the Ctrl key: the find button is clicked if Ctrl was pressed, no other key followed,
// and the button is still visible.
void ctlVyDataPanel::Impl::UserControl_KeyUp(int16_t &code, int16_t)
{
    if (busy) return;
    try {
        if (code == kCtrl && findKeyPressed && cmdFind->isVisible()) emit cmdFind->Click();
    } catch (const com::ComError &e) {
        showMessage(e.description(), QStringLiteral("KeyUp"));
    }
    findKeyPressed = false;
}

QWidget *ctlVyDataPanel::Impl::focusedEditor() const { return editorHolding(QApplication::focusWidget()); }

// The focus may sit on an inner part of an editor, so the search climbs through the parents to the
// nearest data control and stops at the panel. Null in gives null out.
QWidget *ctlVyDataPanel::Impl::editorHolding(QWidget *w) const
{
    for (; w && w != q; w = w->parentWidget())
        if (IsDataControl(w, false)) return w;
    return nullptr;
}

// Relies on controls being in tab order, as the loop stops at the first index past the target.
// Without a current editor it counts from 0.
void ctlVyDataPanel::Impl::pageMove(bool down, QWidget *current)
{
    const int now = current ? ui::TabIndex(current) : 0;
    const int target = down ? now + 10 : now - 10;
    QWidget *choice = nullptr;
    for (const auto &c : controls) {
        QWidget *w = c;
        if (!w || !IsDataControl(w, true)) continue;
        const int index = ui::TabIndex(w);
        if (index == target) {
            choice = w;
            break;
        }
        // Going up from 25 with fields at 5, 12, 20 and 25, the target is 15: 5 and 12 are noted,
        // then 20 is taken and ends the loop. From 5 the target is -5, and the first field is
        // chosen.
        if (!down) {
            if (index < now) choice = w;
            if (index > target) break;
        } else if (index > now) {
            choice = w;
            if (index > target) break;
        }
    }
    if (choice && choice != current) q->SetFocusControl(GetControlFieldName(choice, false), false);
}

// Moves to the next image field after the current one. If none follows, the last one before it is
// used: with image fields at 3 and 8, both position 5 and position 10 lead to 8.
void ctlVyDataPanel::Impl::imageFieldJump(QWidget *current)
{
    const int now = current ? ui::TabIndex(current) : 0;
    QWidget *choice = nullptr;
    for (const auto &c : controls) {
        QWidget *w = c;
        if (!w || w == current || !IsDataControl(w, true) || IsCustomControl(w)) continue;
        const DataSourcePtr level = GetControlDataSource(w);
        const QString field = GetControlFieldName(w, false);
        // The column is read in the next step, so names that are no column of this level are left
        // out first.
        if (!level || !level->IsColTypeField(com::Variant(field))) continue;
        if (level->ColField(com::Variant(field))->dataType() != krxdImageFilePath) continue;
        choice = w;
        if (ui::TabIndex(w) > now) break;
    }
    if (!choice) return;
    try {
        if (QApplication::focusWidget() != choice) q->SetFocusControl(GetControlFieldName(choice, false), false);
        // The editor that now has the focus opens its view on its own F8.
        QTimer::singleShot(0, q, [] { ui::SendKeys(QStringLiteral("{F8}")); });
    } catch (const com::ComError &) {
        // The focus stays where it was.
    }
}

// The result tells the key routine whether Enter was used up, not whether the row was saved. force
// saves without asking.
bool ctlVyDataPanel::Impl::ConfirmChanges(bool force)
{
    bool answer = false;
    try {
        // A true result from committing the open editor ends the call here, unless force is set.
        if (CommitEditingControl(false) && !force) return false;
        bool managed = false;
        // The host can do the confirming itself by setting managed; the panel then leaves the row
        // alone.
        raise([&] { emit q->OnRequestDataConfirm(ds, managed); });
        if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError({});
        if (hasFocus) ValidateControlActivation(true);
        if (managed) return true;
        if (ds && ds->RowChanging(false, false)) {
            com::Variant oid;
            if (force) {
                q->Update(oid);
                return true;
            }
            if (enableApplyCancelKeys) {
                if (ui::MsgBox(QStringLiteral("Confermare le modifiche?"), ui::vbYesNo | ui::vbQuestion) == ui::vbYes)
                    q->Update(oid);
                // Answering no also returns true: the key has been dealt with, and the changes
                // stay pending.
                return true;
            }
        }
    } catch (const com::ComError &e) {
        showMessage(e.description());
        ValidateControlActivation(true);
    }
    return answer;
}

// Counterpart of ConfirmChanges for Esc. The open editor is committed first, so that its text
// counts when the row is tested for changes.
bool ctlVyDataPanel::Impl::CancelChanges(bool force)
{
    try {
        CommitEditingControl(false);
        bool managed = false;
        raise([&] { emit q->OnRequestDataCancel(ds, managed); });
        if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError({});
        if (managed) return false;
        if (ds && ds->RowChanging(false, false)) {
            if (force) {
                q->Cancel();
                return true;
            }
            // Without force the question appears just when the confirm and cancel keys are
            // enabled; otherwise the result is false and Esc keeps its code.
            if (enableApplyCancelKeys) {
                if (ui::MsgBox(QStringLiteral("Annullare le modifiche?"), ui::vbYesNo | ui::vbQuestion) == ui::vbYes)
                    q->Cancel();
                return true;
            }
        }
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
    return false;
}

} // namespace vy
