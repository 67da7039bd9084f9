#include "events_p.h"

#include "ui/data/KeyCodes.h"

#include <QApplication>
#include <QWidget>

namespace ui::detail {

namespace {

// Raises KeyUp for a released key; false when a handler consumed it.
bool runKeyUp(QKeyEvent *e, const std::function<void(int &, int)> &keyUp)
{
    int code = keyCodeOf(*e);
    if (code == 0 || !keyUp) return true;
    keyUp(code, shiftFromQt(e->modifiers()));
    return code != 0;
}

} // namespace

QKeyEvent *runKeyHandlers(QKeyEvent *e, std::unique_ptr<QKeyEvent> &replacement,
                          const std::function<void(int &, int)> &keyDown, const std::function<void(int &)> &keyPress)
{
    int code = keyCodeOf(*e);
    if (code != 0 && keyDown) {
        keyDown(code, shiftFromQt(e->modifiers()));
        if (code == 0) return nullptr;
    }
    const int typed = keyAsciiOf(*e);
    if (typed == 0 || !keyPress) return e;
    int ascii = typed;
    keyPress(ascii);
    if (ascii == 0) return nullptr;
    if (ascii == typed) return e;
    const QChar c = QChar(char16_t(ascii));
    replacement = std::make_unique<QKeyEvent>(QEvent::KeyPress, c.isLetterOrNumber() ? int(c.toUpper().unicode()) : 0,
                                              e->modifiers() & ~Qt::KeypadModifier, QString(c));
    return replacement.get();
}

void finishKeyPress(QKeyEvent *e, QKeyEvent *ev, const std::function<void(QKeyEvent *)> &act)
{
    if (!ev) {
        e->accept();
        return;
    }
    act(ev);
    e->setAccepted(ev->isAccepted());
}

void releaseKey(QKeyEvent *e, const std::function<void(int &, int)> &keyUp,
                const std::function<void(QKeyEvent *)> &act)
{
    if (!runKeyUp(e, keyUp)) {
        e->accept();
        return;
    }
    act(e);
}

void watchFocus(QWidget *control, const std::function<void()> &got, const std::function<void()> &lost)
{
    // The old runtime knew focus moves between the controls of the program
    // only: no LostFocus when another application is activated or when the
    // control is destroyed (the focus then goes to no widget), and so no
    // second GotFocus when the program comes back.
    auto inside = std::make_shared<bool>(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));
    QObject::connect(qApp, &QApplication::focusChanged, control, [control, got, lost, inside](QWidget *, QWidget *now) {
        const bool isIn = now && (now == control || control->isAncestorOf(now));
        if (isIn && !*inside) {
            *inside = true;
            got();
        } else if (!isIn && now && *inside) {
            *inside = false;
            lost();
        }
    });
}

} // namespace ui::detail
