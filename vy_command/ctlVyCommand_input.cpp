// How the command button reacts to the mouse, the keyboard and the focus,
// and when it raises Click.
//
// The old platform's mouse capture is kept as a flag: while the button holds
// it, mouse input reaches the button wherever the pointer is; without it,
// only input over the button's shape does. Qt delivers a press's moves and
// release to the pressed widget in any case, so input that the capture rules
// would have sent elsewhere is dropped here.

#include "vy_command/vycommand_p.h"

#include "ui/runtime/KeyCodes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

namespace vy {

namespace {

bool overShape(const QWidget *w, const QPoint &pos)
{
    if (!w->rect().contains(pos)) return false;
    const QRegion mask = w->mask();
    return mask.isEmpty() || mask.contains(pos);
}

} // namespace

// --- looks of the states --------------------------------------------------------

void ctlVyCommand::Impl::viewDown()
{
    armed = true;
    hasFocus = true;
    if (picOn) q->ChangePicture(picOn);
    viewCaption(true);
}

void ctlVyCommand::Impl::viewHighlight()
{
    // A pressed button keeps its pressed look.
    if (picCurrent == picOn && picOn) return;
    if (picFocus) q->ChangePicture(picFocus);
    labelColor = hasFocus ? focusColor : moveForeColor;
    q->update();
}

void ctlVyCommand::Impl::viewNormal()
{
    q->ChangePicture(picOff);
    viewCaption(false);
}

void ctlVyCommand::Impl::takeCapture() { capture = true; }

void ctlVyCommand::Impl::releaseCapture() { capture = false; }

void ctlVyCommand::Impl::processRelease(bool noClick)
{
    if (mouseOver) {
        releaseCapture();
        mouseOver = false;
    }
    q->ChangePicture(picFocus ? picFocus : picOff);
    viewCaption(false);
    if (noClick || !hasFocus || !armed) return;
    raiseClick();
    armed = false;
    if (QApplication::focusWidget() == q) return;
    // The handler moved the focus to another window.
    hasFocus = false;
    q->ChangePicture(picOff);
}

void ctlVyCommand::Impl::processMouseDown()
{
    guarded("ProcessMouseDown", [&] {
        if (!clickInProgress) viewDown();
    });
}

void ctlVyCommand::Impl::processMouseUp()
{
    guarded("ProcessMouseUp", [&] {
        if (!clickInProgress) processRelease(false);
    });
}

void ctlVyCommand::Impl::processMouseMove(int x, int y)
{
    guarded("ProcessMouseMove", [&] {
        if (clickInProgress || !focusOnMove) return;
        if (!mouseOver) {
            // The pointer has just come in.
            viewHighlight();
            takeCapture();
            mouseOver = true;
            return;
        }
        if (x >= 0 && x <= q->width() && y >= 0 && y <= q->height()) {
            takeCapture();
            return;
        }
        // The pointer went out: the capture goes back, so that a release
        // out there reaches another window and clicks nothing.
        releaseCapture();
        mouseOver = false;
        if (hasFocus) processRelease(true); // the release look; a pending press stays armed
        else viewNormal();
    });
}

void ctlVyCommand::Impl::raiseClick()
{
    clickInProgress = true;
    transparent = false;
    updateShape();
    q->update();
    guarded("RaiseClick", [&] { emit q->Click(); });
    transparent = true;
    updateShape();
    q->update();
    clickInProgress = false;
}

// --- mouse -------------------------------------------------------------------

void ctlVyCommand::mousePressEvent(QMouseEvent *e)
{
    if (!overShape(this, e->position().toPoint())) {
        e->ignore();
        return;
    }
    d->takeCapture(); // the platform captures the mouse for a pressed window
    d->processMouseDown();
}

void ctlVyCommand::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second press of a double click presses the button again.
    mousePressEvent(e);
}

void ctlVyCommand::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (!d->capture && !overShape(this, pos)) return;
    d->processMouseMove(pos.x(), pos.y());
}

void ctlVyCommand::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const bool reachesButton = d->capture || overShape(this, pos);
    d->releaseCapture(); // the platform's capture of the press ends with it
    if (reachesButton) d->processMouseUp();
}

void ctlVyCommand::leaveEvent(QEvent *e)
{
    UserControl::leaveEvent(e);
    // With the capture the button would see the pointer's next move outside.
    if (d->capture && QApplication::mouseButtons() == Qt::NoButton) d->processMouseMove(-1, -1);
}

// --- keyboard -----------------------------------------------------------------

void ctlVyCommand::keyPressEvent(QKeyEvent *e)
{
    guarded("KeyDown", [&] {
        int16_t code = ui::keyCodeOf(*e);
        const int16_t shift = ui::shiftFromQt(e->modifiers());
        if (code == ui::vbKeySpace) d->viewDown();
        else if (code != 0) emit KeyDown(code, shift);
    });
    // The host's key handlers could let an error escape into the event
    // loop; it is shown like the others instead.
    guarded("KeyPress", [&] {
        int16_t ascii = ui::keyAsciiOf(*e);
        if (ascii != 0) emit KeyPress(ascii);
    });
}

void ctlVyCommand::keyReleaseEvent(QKeyEvent *e)
{
    guarded("KeyUp", [&] { d->keyUp(e); });
}

void ctlVyCommand::Impl::keyUp(QKeyEvent *e)
{
    int16_t code = ui::keyCodeOf(*e);
    const int16_t shift = ui::shiftFromQt(e->modifiers());
    if (code == ui::vbKeySpace) {
        processRelease(false);
        return;
    }
    if (code == 0) return;
    const QChar c = accessCharacter();
    const bool accessKey = !c.isNull() && (code == c.toUpper().unicode() || code == c.toLower().unicode());
    // The release of an access key that clicked on its press, with Alt let go first or not.
    if (accessKey && std::exchange(accessKeyClicked, false)) return;
    if (caption.isEmpty() || shift != ui::vbAltMask) {
        emit q->KeyUp(code, shift);
        return;
    }
    // Alt with the caption's access character clicks the button.
    if (!accessKey) return;
    armed = true;
    processRelease(false);
}

void ctlVyCommand::AccessKeyPress(int16_t keyAscii)
{
    guarded("AccessKeyPress", [&] {
        if (!Enabled()) return;
        if (keyAscii == 13) d->raiseClick();
        else if (keyAscii == 27 && (d->commandType == ictBigCancel || Cancel())) d->raiseClick();
        else if (QChar(keyAscii).toLower() == d->accessCharacter().toLower() && !d->accessCharacter().isNull()) {
            // The access key presses the button when it goes down, as on any
            // button: people let Alt go before the letter as often as after.
            d->accessKeyClicked = true;
            d->raiseClick();
        }
    });
}

QChar ctlVyCommand::Impl::accessCharacter() const
{
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    return amp >= 0 && amp + 1 < caption.size() ? caption.at(amp + 1) : QChar();
}

// --- focus --------------------------------------------------------------------

namespace {

// Focus that comes or goes with another window or a popup is not the user
// entering or leaving the button.
bool movesWithinTheWindow(const QFocusEvent *e)
{
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

} // namespace

void ctlVyCommand::focusInEvent(QFocusEvent *e)
{
    UserControl::focusInEvent(e);
    if (!movesWithinTheWindow(e)) return;
    guarded("EnterFocus", [&] {
        d->hasFocus = true;
        d->viewHighlight();
    });
}

void ctlVyCommand::focusOutEvent(QFocusEvent *e)
{
    UserControl::focusOutEvent(e);
    if (!movesWithinTheWindow(e)) return;
    guarded("ExitFocus", [&] {
        d->hasFocus = false;
        d->viewNormal();
    });
}

} // namespace vy
