// The application-wide filter behind key preview, the controls' key
// handlers, Enter and Esc for a form's default and cancel controls, and
// Validate before the focus moves.

#include "ui/runtime/Form.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/ModalKeys.h"
#include "ui/runtime/UserControl.h"
#include "ui/runtime/controls_p.h"
#include "ui/runtime/forms_p.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>

#include <memory>

namespace ui::detail {

namespace {

class InputRouter final : public QObject {
public:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return routeKey(obj, static_cast<QKeyEvent *>(e));
        case QEvent::FocusIn: return focusIn(obj);
        case QEvent::FocusOut: return focusOut(obj, static_cast<QFocusEvent *>(e));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: return swallowClick(obj, e->type());
        default: return false;
        }
    }

private:
    // --- keys ------------------------------------------------------------------

    // A key event of a form is routed at its first receiver and then goes on
    // as a copy that this router delivers; the original stops there. The
    // copy's way up to the parents is told by the copy's address, which
    // stays taken while the copy lives, so a later key that Qt happens to
    // build at a reused address is never taken for a step of an earlier one.
    void deliver(QWidget *to, const QKeyEvent &copy)
    {
        const QScopedValueRollback routing(m_routing, &copy);
        QCoreApplication::sendEvent(to, const_cast<QKeyEvent *>(&copy));
    }

    void deliver(QWidget *to, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString &text,
                 bool autoRepeat)
    {
        deliver(to, QKeyEvent(type, key, mods, text, autoRepeat));
    }

    bool routeKey(QObject *obj, QKeyEvent *e)
    {
        auto *w = qobject_cast<QWidget *>(obj);
        if (!w || e == m_routing) return false;
        auto *form = qobject_cast<Form *>(w->window());
        if (!form || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) return false;
        const QPointer<QWidget> alive(w);
        const bool consumed = e->type() == QEvent::KeyPress ? keyPress(form, w, e) : keyRelease(form, w, e);
        if (!consumed && alive) {
            const std::unique_ptr<QKeyEvent> copy(e->clone());
            deliver(w, *copy);
        }
        e->accept();
        return true;
    }

    // Enter reaches the focused control that takes it itself or else the
    // default control; Esc reaches the cancel control. The key then goes no
    // further.
    static bool defaultOrCancel(Form *form, QWidget *w, QKeyEvent *e)
    {
        if (e->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) return false;
        UserControl *target = nullptr;
        int16_t ascii = 0;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            auto *focused = qobject_cast<UserControl *>(w);
            target = focused && focused->takesEnterWhenFocused() ? focused : form->defaultControl();
            ascii = 13;
        } else if (e->key() == Qt::Key_Escape) {
            target = form->cancelControl();
            ascii = 27;
        }
        if (!target || !target->isVisible()) return false;
        target->AccessKeyPress(ascii);
        return true;
    }

    // The key handlers of the control a key reaches: a control made of an
    // inner editor (a masked box, a data combo) has the focus in that
    // editor, its focus proxy, while its handlers are set on the control.
    static ControlData *handlersOf(QWidget *w)
    {
        for (QWidget *c = w; c; c = c->parentWidget()) {
            if (ControlData *cd = controlData(c)) return cd;
            QWidget *outer = c->parentWidget();
            if (!outer || outer->focusProxy() != c || outer->isWindow()) return nullptr;
        }
        return nullptr;
    }

    // The control whose Validate runs when the focus leaves `w`: `w` itself
    // or the control made of it, whose focus proxy it is (a masked box, a
    // reference box): the first of them with a Validate handler.
    static QWidget *validatingControl(QWidget *w)
    {
        for (QWidget *c = w; c; c = c->parentWidget()) {
            if (const ControlData *cd = controlData(c); cd && cd->validate) return c;
            QWidget *outer = c->parentWidget();
            if (!outer || outer->focusProxy() != c || outer->isWindow()) return nullptr;
        }
        return nullptr;
    }

    // The outermost control `w` is the focus proxy of (itself when none).
    static QWidget *outerControl(QWidget *w)
    {
        while (QWidget *outer = w->parentWidget()) {
            if (outer->focusProxy() != w || outer->isWindow()) break;
            w = outer;
        }
        return w;
    }

    // True when the key went no further: consumed, passed to a default or
    // cancel control, or delivered changed; false delivers it as it came.
    bool keyPress(Form *form, QWidget *w, QKeyEvent *e)
    {
        if (defaultOrCancel(form, w, e)) return true;
        const bool formSees = form->KeyPreview() || w == form;
        ControlData *cd = w == form ? nullptr : handlersOf(w);
        const int16_t shift = shiftFromQt(e->modifiers());
        QPointer<QWidget> target(w);

        const int16_t code0 = keyCodeOf(*e);
        int16_t code = code0;
        if (code && formSees) FormAccess::keyDown(*form, code, shift);
        if (code && cd && cd->keyDown) cd->keyDown(code, shift);

        // The character still comes when the key-down was consumed, as on
        // the old platform: a handler that wants neither zeroes both.
        const int16_t ascii0 = keyAsciiOf(*e);
        int16_t ascii = ascii0;
        if (ascii && formSees) FormAccess::keyPress(*form, ascii);
        if (ascii && cd && cd->keyPress) cd->keyPress(ascii);
        if (!target) return true; // a handler closed the window

        if (ascii == 13 && form->EnterAsTab() && w != form) {
            deliver(w, QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QString(), false);
            return true;
        }
        if (code == code0 && ascii == ascii0) return false;
        if (code == 0 && ascii == 0) return true;
        int key = e->key();
        Qt::KeyboardModifiers mods = e->modifiers();
        if (code == 0) {
            key = Qt::Key_unknown; // only the character: no key action
        } else if (code != code0) {
            Qt::KeyboardModifiers keypad;
            key = qtKeyFromKeyCode(code, &keypad);
            mods = (mods & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) | keypad;
        }
        const QString text = ascii == ascii0 ? e->text() : textFromKeyAscii(ascii);
        deliver(w, QEvent::KeyPress, key, mods, text, e->isAutoRepeat());
        return true;
    }

    // True when a handler consumed the key.
    bool keyRelease(Form *form, QWidget *w, QKeyEvent *e)
    {
        const bool formSees = form->KeyPreview() || w == form;
        ControlData *cd = w == form ? nullptr : handlersOf(w);
        const int16_t shift = shiftFromQt(e->modifiers());
        int16_t code = keyCodeOf(*e);
        if (!code) return false;
        if (formSees) FormAccess::keyUp(*form, code, shift);
        if (code && cd && cd->keyUp) cd->keyUp(code, shift);
        return code == 0;
    }

    // --- focus and Validate ---------------------------------------------------

    bool focusIn(QObject *obj)
    {
        if (obj != m_swallowFocusIn) return false;
        m_swallowFocusIn = nullptr;
        return true;
    }

    bool focusOut(QObject *obj, QFocusEvent *e)
    {
        if (obj == m_swallowFocusOut) {
            m_swallowFocusOut = nullptr;
            return true;
        }
        if (m_validating) return false;
        auto *leaving = qobject_cast<QWidget *>(obj);
        switch (e->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason: break;
        default: return false; // another window or a pop-up: no validation
        }
        QWidget *owner = validatingControl(leaving);
        ControlData *cd = owner ? controlData(owner) : nullptr;
        QWidget *coming = QApplication::focusWidget();
        // A move inside a control made of inner editors does not leave it.
        if (!cd || !coming || coming == owner || owner->isAncestorOf(coming) || coming->window() != leaving->window()
            || !CausesValidation(coming) || !CausesValidation(outerControl(coming)))
            return false;
        bool cancel = false;
        {
            const QScopedValueRollback validating(m_validating, true);
            cd->validate(cancel);
        }
        if (!cancel) return false;
        // The focus stays: the control that was to get it never sees it, the
        // one that keeps it never lost it, and a click that moved it is void.
        if (e->reason() == Qt::MouseFocusReason) m_swallowClicksOf = coming;
        m_swallowFocusOut = coming;
        m_swallowFocusIn = leaving;
        leaving->setFocus(Qt::OtherFocusReason);
        m_swallowFocusOut = nullptr;
        m_swallowFocusIn = nullptr;
        return true;
    }

    bool swallowClick(QObject *obj, QEvent::Type type)
    {
        if (!m_swallowClicksOf) return false;
        auto *w = qobject_cast<QWidget *>(obj);
        if (!w || (w != m_swallowClicksOf && !m_swallowClicksOf->isAncestorOf(w))) {
            if (type == QEvent::MouseButtonPress) m_swallowClicksOf = nullptr; // a new click elsewhere
            return false;
        }
        if (type == QEvent::MouseButtonRelease) m_swallowClicksOf = nullptr;
        return true;
    }

    const QKeyEvent *m_routing = nullptr; // the copy on its way, while it is
    bool m_validating = false;
    QObject *m_swallowFocusIn = nullptr;
    QObject *m_swallowFocusOut = nullptr;
    QPointer<QWidget> m_swallowClicksOf;
};

} // namespace

void ensureInputRouter()
{
    static InputRouter *router = nullptr;
    if (router || !qApp) return;
    router = new InputRouter;
    router->setParent(qApp);
    qApp->installEventFilter(router);
    ignoreLateFocusOfHiddenWindows();
}

} // namespace ui::detail
