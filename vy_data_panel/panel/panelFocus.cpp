// Where the focus goes inside the panel. Three requests compete, served in
// this order: the remarkable field the data source asks for, the initial
// field the host asked for (both served once), and the field the user
// worked in last. Entering the panel lands on the last field, or on the
// next valid editor; a click on a label focuses its field; the wheel
// scrolls the focused panel.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "datasource/clsDataSource.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/PointerFocus.h"
#include "ui/controls/Tag.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/Graphics.h"
#include "ui/runtime/Controls.h"


#include "com/ComError.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace vy {

namespace {

// A left click on a field's label focuses its field; the wheel over the
// editors scrolls them while the panel has the focus.
class PanelPointerFilter final : public QObject {
public:
    PanelPointerFilter(ctlVyDataPanel::Impl *panel, QObject *parent) : QObject(parent), m_panel(panel) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress) {
            auto *label = qobject_cast<QLabel *>(watched);
            if (label && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
                const QString field = m_panel->GetLabelFieldName(label);
                if (!field.isEmpty()) {
                    const QScopedValueRollback byPointer(m_panel->pointerFocus->marked(), true);
                    m_panel->q->SetFocusControl(field, false);
                }
            }
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            // A double click on a text, large-text or multi-line editor opens its functions.
            auto *w = qobject_cast<QWidget *>(watched);
            const QString array = w ? w->objectName() : QString();
            if (array == QLatin1String("atxtString") || array == QLatin1String("atxtLargeText")
                || array == QLatin1String("atxtMultiLine"))
                m_panel->ShowFieldFunctionMenu(m_panel->GetControlFieldName(w, false));
            else if (auto *line = qobject_cast<QLineEdit *>(w); line && array == QLatin1String("atxtDateTime"))
                m_panel->OpenDateTimeEditor(line);
        } else if (e->type() == QEvent::Wheel) {
            m_panel->wheel(static_cast<QWheelEvent *>(e)->angleDelta().y());
        }
        return false;
    }

private:
    ctlVyDataPanel::Impl *m_panel;
};

bool holdsFocus(const QWidget *w)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
}

} // namespace

void ctlVyDataPanel::Impl::hookPointer(QWidget *editor)
{
    if (!pointerFilter) {
        pointerFilter = new PanelPointerFilter(this, q);
        frmClip->installEventFilter(pointerFilter);
    }
    editor->installEventFilter(pointerFilter);
    if (QLabel *label = labelOf(editor)) label->installEventFilter(pointerFilter);
    if (!pointerFocus) pointerFocus = new ui::PointerFocusMark(q);
    pointerFocus->watch(editor);
}

// One notch scrolls a large change toward the top or the bottom.
void ctlVyDataPanel::Impl::wheel(int delta)
{
    if (!hasFocus || !vsScroll->isVisible()) return;
    const int step = vsScroll->pageStep();
    vsScroll->setValue(std::clamp(vsScroll->value() + (delta >= 0 ? -step : step), vsScroll->minimum(), vsScroll->maximum()));
}

// ---- focus entering and leaving --------------------------------------------------------

void ctlVyDataPanel::Impl::focusMoved(QWidget *old, QWidget *now)
{
    // For this one entry: a move the entry makes itself is no click.
    const QScopedValueRollback byPointer(pointerNavigating, pointerFocus && pointerFocus->take());
    const auto within = [this](const QWidget *w) { return w && (w == q || q->isAncestorOf(w)); };
    // The field the panel had before the focus went to another window (a
    // list, a question, another program) and came back.
    const QString lastBefore = !old || old->window() != q->window() ? lastActiveField : QString();
    if (within(now)) {
        if (!within(old)) EnterFocus(now);
        // Where the focus settled (landing may have moved it): its field
        // marked and its buttons beside it.
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !within(focus) || busy || loading || composing) return;
        try {
            if (QWidget *editor = focusedEditor()) {
                // Lists keep the focus to choose from; a lookup box sending
                // its own Tab moves on by itself.
                auto *reference = qobject_cast<ctlVyDataReference *>(editor);
                // The focus given back to the field it left for another
                // window is no new arrival there: the person is typing in it
                // (a lookup's list gave the keys back), and the assisted
                // entry passing over the field would take the rest of the
                // keys elsewhere.
                const bool givenBack =
                    !lastBefore.isEmpty() && GetControlFieldName(editor, false).compare(lastBefore, Qt::CaseInsensitive) == 0;
                const bool noAdvance = editor->objectName() == QLatin1String("acboSelection")
                                       || (reference && reference->SendingTabKey()) || givenBack;
                // From one editor to the next the user has moved on: a host's
                // request still waiting is no reason to send the focus back.
                if (old && frmScroll->isAncestorOf(old) && old != focus) userMovedOn = true;
                if (restoringFocus) {
                    HighlightActiveField(false);
                    RefreshFieldButtons(true);
                } else if (GotFocusControl(false, noAdvance)) {
                    RefreshFieldButtons(true);
                }
            } else if (focus != q && focus->parentWidget() != frmScroll) {
                HighlightActiveField(false);
            }
        } catch (const com::ComError &) {
            // An editor gone with its composition shows nothing.
        }
    } else if (within(old) && now) {
        hasFocus = false;
        try {
            if (!busy) RefreshFieldButtons(false);
            HighlightActiveField(true);
        } catch (const com::ComError &) {
            // Nothing is left to unmark.
        }
    }
}

void ctlVyDataPanel::Impl::EnterFocus(QWidget *now)
{
    const bool before = hasFocus;
    hasFocus = true;
    // Landing moves the focus again: that move is no new entry.
    if (enteringFocus) return;
    const QScopedValueRollback entering(enteringFocus, true);
    if (!ds || ds->DataQuerying() || ds->RowCanceling() || ds->RowDeleting()) return;
    if (!fieldIndex || fieldIndex->isEmpty()) return;
    if (!busy && (dataInvalid || ds->RowDeleted())) {
        // Told once the focus has settled: clearing the editors inside the
        // focus change would move the focus again under it.
        QTimer::singleShot(0, q, [this] {
            if (!busy && ds && (dataInvalid || ds->RowDeleted())) NotifyDataInvalid();
        });
        return;
    }
    SetPanelActive();
    // Changes made before the focus came in are not the user's typing here.
    // The focus back from nowhere (the editors' frame disabled while a value
    // is written) is no entry: the panel kept it meanwhile.
    if (!before) {
        pendingSendKeys.clear();
        processedFields = changedFields;
    }
    if (!frmClip->isEnabled() || busy) return;
    // The focus may sit in an editor's inner box (a reference's or a masked one's).
    QWidget *const editor = editorHolding(now);
    const QString field = editor ? GetControlFieldName(editor, false) : QString();
    const QString last = lastActiveField;
    if (field.isEmpty() && !initialFocusedField.isEmpty()) {
        // The panel itself took the focus: the host's field first.
        ValidateControlActivation(true);
        return;
    }
    if (last.isEmpty() && initialFocusedField.isEmpty() && field.isEmpty()) {
        enterByTab(now, before, field);
        return;
    }
    if (!field.isEmpty() && !last.isEmpty() && last != field && initialFocusedField.isEmpty() && userNavigating()) {
        // A click, Shift+Tab or a page key chose this editor: the user's choice wins.
        initialFocusedField = field;
        lastActiveField = field;
        return;
    }
    if (!last.isEmpty() && last != field) {
        if (!before) q->SetFocusControl(last, true);
        return;
    }
    if (last.isEmpty() && !field.isEmpty() && initialFocusedField.isEmpty()) lastActiveField = field;
    enterByTab(now, before, field);
}

bool ctlVyDataPanel::Impl::userNavigating() const
{
    auto &keys = ui::keyboardState();
    return pointerNavigating || (QGuiApplication::mouseButtons() & Qt::LeftButton) || keys.isDown(0x01) || (keys.isDown(0x10) && keys.isDown(0x09))
           || keys.isDown(0x21) || keys.isDown(0x22);
}

void ctlVyDataPanel::Impl::enterByTab(QWidget *now, bool before, const QString &field)
{
    if (!ui::keyboardState().isDown(0x09)) {
        // Entered by a click or from code on no editor: the next valid one.
        if (field.isEmpty() && !before) MoveToNextValidControl(false, false);
        return;
    }
    if (ui::keyboardState().isDown(0x10)) {
        // Backwards into the panel: the last editor is the one to land on.
        QWidget *lastEditor = nullptr;
        for (const auto &c : controls)
            if (c && IsDataControl(c, true)) lastEditor = c;
        if (lastEditor) q->SetFocusControl(GetControlFieldName(lastEditor, false), true);
        return;
    }
    if (!IsDataControl(now, false) || !before) MoveToNextValidControl(false, false);
}

// ---- an editor taking the focus --------------------------------------------------------

bool ctlVyDataPanel::Impl::GotFocusControl(bool force, bool noAdvance)
{
    if (busy || raisingEvent || loading || !ds) return false;
    try {
        if (!viewInitialised) {
            InitPanelView();
            hasFocus = false;
        }
        if (!hasFocus) {
            hasFocus = true;
            SetPanelActive();
        }
        // What the editor left held was written by its validation before the
        // focus moved: writing here, inside the focus change, would take the
        // focus away again for the busy state.
        if (ds->DataQuerying() || ds->RowInvalid() || !q->window()) return false;
        QWidget *editor = focusedEditor();
        const QString field = editor ? GetControlFieldName(editor, false) : QString();
        bool handled = false;
        // The data source's field and then the host's come first: the
        // focus goes on to them, served once.
        const QString remarkable = ds->RemarkableFieldName();
        if (!remarkable.isEmpty()) {
            if (remarkable.compare(field, Qt::CaseInsensitive) != 0) {
                q->SetFocusControl(remarkable, false);
                return false;
            }
            ds->setRemarkableFieldName({});
            handled = true;
        }
        if (!initialFocusedField.isEmpty()) {
            const bool movedOn = std::exchange(userMovedOn, false);
            if (initialFocusedField.compare(field, Qt::CaseInsensitive) != 0 && !movedOn) {
                q->SetFocusControl(initialFocusedField, false);
                return false;
            }
            initialFocusedField.clear();
            handled = true;
        }
        userMovedOn = false;
        if (!editor) return false;
        if (ui::Tag(editor) != lastRefControlTag) lastRefControlTag.clear();
        // Assisted entry passes over the fields it needs nothing in.
        if ((force || !(settingFocus || functionMenuUp || busy)) && !handled && !noAdvance) {
            const bool findHere = cmdFind->isVisible() && ui::Tag(cmdFind) == field;
            bool keep = findHere;
            if (!keep && !initialFocusedField.isEmpty() && field.compare(initialFocusedField, Qt::CaseInsensitive) == 0) {
                initialFocusedField.clear();
                keep = true;
            }
            if (!keep && !q->ValidTabStopField(field) && MoveToNextValidControl(false, false)) return false;
        }
        CloseFieldContentHelp();
        RefreshFieldButtons(false);
        scrollIntoView(editor);
        HighlightActiveField(false);
        return true;
    } catch (const com::ComError &e) {
        showMessage(e.description(), QStringLiteral("GotFocusControl"));
        return false;
    }
}

namespace {

// The value a bar must take for [start, start + size) to show in a view of
// `view`, moved by thirds of the view and kept inside the bar's range.
int visibleValue(int value, double start, double size, double view, int min, int max)
{
    const int step = int(std::nearbyint(view / 3));
    if (step <= 0) return value;
    while (start + size - value >= view && value < max) value = std::min(value + step, max);
    while (start - value < 0 && value > min) value = std::max(value - step, min);
    return value;
}

} // namespace

void ctlVyDataPanel::Impl::scrollIntoView(const QWidget *editor)
{
    const auto e = ui::twipsGeometry(editor);
    const auto clip = ui::twipsGeometry(frmClip);
    const int top = vsScroll->isVisible()
                        ? visibleValue(vsScroll->Value(), e.top, e.height, clip.height, vsScroll->Min(), vsScroll->Max())
                        : 0;
    ScrollSmoothlyTo(vsScroll, top);
    ScrollSmoothlyTo(hsScroll, visibleValue(hsScroll->Value(), e.left, e.width, clip.width, hsScroll->Min(), hsScroll->Max()));
}

void ctlVyDataPanel::Impl::ScrollSmoothlyTo(ui::ScrollBar *bar, int target)
{
    // Every step moves the frame: the move shows, slowing to its end.
    int value = bar->Value();
    while (value != target) {
        int step = int(std::nearbyint((target - value) / 10.0));
        if (step == 0) step = target > value ? 1 : -1;
        value += step;
        bar->setValue(int64_t(value));
    }
}

// ---- moving the focus --------------------------------------------------------------------

bool ctlVyDataPanel::SetFocusControl(const QString &p_strFieldName, bool p_blnForceFocus)
{
    if (d->busy) {
        d->initialFocusedField = p_strFieldName;
        return false;
    }
    if (d->settingFocus) return false;
    d->settingFocus = true;
    bool answer = false;
    try {
        if (!ExistFieldControl(p_strFieldName)) {
            if (p_strFieldName.compare(d->initialFocusedField, Qt::CaseInsensitive) == 0) d->initialFocusedField.clear();
            d->settingFocus = false;
            return false;
        }
        QWidget *editor = d->GetFieldEditor(p_strFieldName);
        if (!d->frmClip->isEnabled()) d->frmClip->setEnabled(true);
        if (!editor->isVisibleTo(this) && d->essentialFormat) setEssentialFormat(false);
        if (!editor->isVisibleTo(this) || !editor->isEnabled()) {
            d->settingFocus = false;
            return false;
        }
        const bool focused = holdsFocus(editor);
        if (!focused || p_blnForceFocus) {
            if (!focused && p_blnForceFocus && QApplication::focusWidget()) d->initialFocusedField = p_strFieldName;
            if (d->hasFocus || p_blnForceFocus || holdsFocus(this) || !QApplication::focusWidget()) {
                editor->setFocus(Qt::OtherFocusReason);
                d->hasFocus = true;
            }
        }
        answer = true;
        if (!d->initialFocusedField.isEmpty()
            && d->initialFocusedField.compare(d->lastActiveField, Qt::CaseInsensitive) == 0) {
            d->initialFocusedField.clear();
            if (d->ds) d->ds->setRemarkableFieldName({});
        }
        if (holdsFocus(editor)) {
            d->lastActiveField = d->GetControlFieldName(editor, false);
            if (d->initialFocusedField.compare(d->lastActiveField, Qt::CaseInsensitive) == 0) d->initialFocusedField.clear();
        }
    } catch (const com::ComError &) {
        d->initialFocusedField = p_strFieldName;
        answer = false;
    }
    d->settingFocus = false;
    return answer;
}

bool ctlVyDataPanel::Impl::MoveToNextValidControl(bool notEmptyField, bool forceNext)
{

    if (!ds) return false;
    const QString remarkable = ds->RemarkableFieldName();
    QWidget *focusedEd = focusedEditor();
    const QString focusedField = focusedEd ? GetControlFieldName(focusedEd, false) : QString();
    if (!remarkable.isEmpty()) {
        if (remarkable.compare(focusedField, Qt::CaseInsensitive) != 0) {
            q->SetFocusControl(remarkable, false);
            ds->setRemarkableFieldName(remarkable);
            lastActiveField.clear();
        } else {
            ds->setRemarkableFieldName({});
        }
        return false;
    }
    QWidget *start = focusedEd;
    if (!start && !lastActiveField.isEmpty() && q->ExistFieldControl(lastActiveField)) start = GetFieldEditor(lastActiveField);
    size_t limit = 0;
    int reference = 0;
    if (start) {
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i] == start) limit = i;
        reference = ui::TabIndex(start);
    }
    const size_t n = controls.size();
    if (n == 0) return false;
    QWidget *candidate = nullptr;
    bool wrapped = false;
    for (size_t step = 1; step <= n; ++step) {
        const size_t at = (limit + step) % n;
        if (at == 0 && step > 0 && limit + step >= n && !wrapped) {
            wrapped = true;
            candidate = nullptr;
            if (autoCompile) q->setAutoCompile(false);
        }
        if (at == limit) return false;
        if (candidate) {
            const int tab = ui::TabIndex(candidate);
            if (tab > 0 && (at < limit || tab > reference)) {
                if (!holdsFocus(candidate)) q->SetFocusControl(GetControlFieldName(candidate, false), forceNext);
                return true;
            }
        }
        QWidget *w = controls[at];
        if (!w || !IsDataControl(w, true) || IsCustomControl(w)) continue;
        if (notEmptyField && !q->ValidTabStopField(GetControlFieldName(w, false))) continue;
        candidate = w;
    }
    return false;
}

void ctlVyDataPanel::Impl::ValidateControlActivation(bool refreshFocus)
{
    if (!initialFocusedField.isEmpty()) {
        if (!q->SetFocusControl(initialFocusedField, true)) MoveToNextValidControl(false, false);
        return;
    }
    if (!lastActiveField.isEmpty()) {
        try {
            if (refreshFocus) q->SetFocusControl(lastActiveField, true);
            else if (!q->ExistFieldControl(lastActiveField) || !holdsFocus(GetFieldEditor(lastActiveField)))
                q->SetFocusControl(lastActiveField, false);
        } catch (const com::ComError &) {
            return;
        }
        QWidget *editor = focusedEditor();
        if (ds && ds->RowAdding() && !editor && QApplication::focusWidget() != static_cast<QWidget *>(cmdFind)) MoveToNextValidControl(false, false);
        return;
    }
    QWidget *editor = focusedEditor();
    if (!editor) MoveToNextValidControl(true, false);
    else if (refreshFocus) q->SetFocusControl(GetControlFieldName(editor, false), refreshFocus);
}

bool ctlVyDataPanel::ActivateLastValidInputControl()
{
    const QString field = d->lastActiveField;
    if (field.isEmpty() || d->busy) return false;
    // A last field without editor in this composition raises to the caller.
    QWidget *editor = d->GetFieldEditor(field);
    if (holdsFocus(editor)) return false;
    if (!editor->isVisibleTo(this) || !editor->isEnabled()) return false;
    SetFocusControl(field, false);
    return true;
}

} // namespace vy
