#include "ui/runtime/Form.h"

#include "ui/runtime/Controls.h"
#include "ui/runtime/Layout.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"
#include "ui/runtime/UiErrors.h"
#include "ui/runtime/UserControl.h"
#include "ui/runtime/controls_p.h"
#include "ui/runtime/forms_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QPointer>
#include <QWindow>

#include <utility>

namespace ui {

struct Form::State {
    bool initialized = false;
    bool loaded = false;
    bool inLoad = false;
    bool inUnload = false;
    bool activeWhenUnloaded = false; // the active form when its unload took it out of the registry
    int16_t unloadAfterLoad = -1;
    bool keyPreview = false;
    bool enterAsTab = false;
    int16_t startUpPosition = vbStartUpManual;
    bool placed = false;
    bool focusGiven = false;
    QEventLoop *modalLoop = nullptr;
    /// The frame the window had when last seen on screen.
    QMargins lastFrame;
};

namespace {

// Sets a flag for the length of a scope, also when a handler throws.
class FlagScope {
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

Form::Form(QWidget *owner) : QWidget(owner, Qt::Window), d(std::make_unique<State>())
{
    detail::ensureInputRouter();
}

Form::~Form()
{
    if (d->modalLoop) d->modalLoop->quit();
    detail::removeLoadedForm(this);
}

void Form::Load()
{
    if (d->loaded) return;
    if (!d->initialized) {
        d->initialized = true;
        Form_Initialize();
    }
    // The form counts as loaded while its Load event runs, as it is in the
    // loaded forms for code that Form_Load calls.
    d->loaded = true;
    detail::addLoadedForm(this);
    {
        FlagScope inLoad(d->inLoad);
        Form_Load();
    }
    if (d->unloadAfterLoad >= 0) {
        const int16_t mode = d->unloadAfterLoad;
        d->unloadAfterLoad = -1;
        Unload(mode);
    }
}

bool Form::Unload(int16_t unloadMode)
{
    if (!d->loaded) return true;
    if (d->inLoad) {
        // Unloading from inside Form_Load happens once the load is over.
        d->unloadAfterLoad = unloadMode;
        return true;
    }
    if (d->inUnload) return false;
    FlagScope inUnload(d->inUnload);
    bool cancel = false;
    Form_QueryUnload(cancel, unloadMode);
    if (cancel) return false;
    for (Form *owned : findChildren<Form *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (owned->isLoaded() && !owned->Unload(vbFormOwner)) return false;
    }
    Form_Unload(cancel);
    if (cancel) return false;
    d->loaded = false;
    d->activeWhenUnloaded = detail::formRegistry().active == this;
    detail::removeLoadedForm(this);
    hide();
    d->activeWhenUnloaded = false;
    if (d->modalLoop) d->modalLoop->quit();
    emit unloaded();
    return true;
}

bool Form::isLoaded() const { return d->loaded; }

namespace {

// Where a form of `outer` size first appears, in screen pixels.
QPoint startUpPoint(int16_t position, const QWidget *owner, const QSize &outer)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (position == vbStartUpOwner && owner && owner->isVisible())
        return keptInside(QRect(centredIn(owner->window()->frameGeometry(), outer), outer), area).topLeft();
    return centredIn(area, outer);
}

} // namespace

void Form::placeOnFirstShow()
{
    if (d->placed) return;
    d->placed = true;
    if (d->startUpPosition != vbStartUpOwner && d->startUpPosition != vbStartUpScreen) return;
    // The frame is known once the platform made the window; a window's move
    // places its frame.
    if (!windowHandle()) create();
    move(startUpPoint(d->startUpPosition, parentWidget(), outerSize(size(), frameMargins())));
}

void Form::Show(int16_t modal, QWidget *owner)
{
    if (modal == vbModal && isVisible()) throw uiError(uiErrAlreadyShown, QStringLiteral("Show"));
    if (modal != vbModal && !isVisible() && detail::formRegistry().modalShown > 0)
        throw uiError(uiErrModelessOverModal, QStringLiteral("Show"));
    if (owner && owner->window() != parentWidget()) setParent(owner->window(), windowFlags() | Qt::Window);
    Load();
    if (!d->loaded) return; // unloaded while loading
    placeOnFirstShow();
    if (modal != vbModal) {
        show();
        raise();
        if (testAttribute(Qt::WA_ShowWithoutActivating)) {
            // A notice: the active form for the program, while the keyboard
            // stays with the window behind it. Asking the platform for the
            // activation would let it come only once a short notice is gone
            // again, leaving the keys to a window nobody sees.
            detail::formActivated(this);
            return;
        }
        activateWindow();
        activateIfActiveAlready();
        return;
    }
    // The form counts as shown modal from the moment it appears, so that its
    // Activate already sees it so.
    QPointer<Form> self(this);
    QEventLoop loop;
    d->modalLoop = &loop;
    ++detail::formRegistry().modalShown;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    activateIfActiveAlready();
    if (self && isVisible() && d->loaded) loop.exec(QEventLoop::DialogExec);
    --detail::formRegistry().modalShown;
    if (!self) return;
    d->modalLoop = nullptr;
    if (!isVisible()) setWindowModality(Qt::NonModal);
}

// A window that kept the platform's focus while it was hidden (nothing else
// took it) gets no new activation when it is shown again, so neither the
// widgets (keyboard shortcuts, access keys) nor the form would know it is
// active; it is made the active window all the same, as every showing after
// a load activates the form.
void Form::activateIfActiveAlready()
{
    if (!windowHandle() || QGuiApplication::focusWindow() != windowHandle()) return;
    if (QApplication::activeWindow() != this) QApplication::setActiveWindow(this);
    detail::formActivated(this);
}

void Form::Hide() { hide(); }

bool Form::isShownModal() const { return d->modalLoop != nullptr; }

bool Form::KeyPreview() const { return d->keyPreview; }
void Form::setKeyPreview(bool on) { d->keyPreview = on; }
bool Form::EnterAsTab() const { return d->enterAsTab; }
void Form::setEnterAsTab(bool on) { d->enterAsTab = on; }

QMargins Form::frameMargins() const
{
    // The place and size are the frame's: before the platform made the
    // window its frame is unknown, and a form placed or measured in its Load
    // would be off by the frame once shown. Making the (hidden) window
    // changes nothing else.
    if (isWindow() && !windowHandle()) const_cast<Form *>(this)->create();
    const QWindow *w = windowHandle();
    if (!w) return d->lastFrame;
    // A hidden window may report no frame; the frame it had on screen is
    // the one it will have when shown again.
    const QMargins frame = w->frameMargins();
    if (!frame.isNull()) d->lastFrame = frame;
    return frame.isNull() ? d->lastFrame : frame;
}

double Form::Left() const { return pixelsToTwipsX(geometry().x() - frameMargins().left()); }
double Form::Top() const { return pixelsToTwipsY(geometry().y() - frameMargins().top()); }
double Form::Width() const { return pixelsToTwipsX(outerSize(size(), frameMargins()).width()); }
double Form::Height() const { return pixelsToTwipsY(outerSize(size(), frameMargins()).height()); }
double Form::ScaleWidth() const { return pixelsToTwipsX(width()); }
double Form::ScaleHeight() const { return pixelsToTwipsY(height()); }

void Form::setLeft(double twips) { Move(twips, Top()); }
void Form::setTop(double twips) { Move(Left(), twips); }
void Form::setWidth(double twips) { Move(Left(), Top(), twips, -1); }
void Form::setHeight(double twips) { Move(Left(), Top(), -1, twips); }

void Form::MoveOrCentre(double left, double top)
{
    if (left == -1) left = double(roundHalfEven((Screen::Width() - Width()) / 2));
    if (top == -1) top = double(roundHalfEven((Screen::Height() - Height()) / 2));
    Move(left, top);
}

void Form::Move(double left, double top, double width, double height)
{
    const QMargins frame = frameMargins();
    QSize outer = outerSize(size(), frame);
    if (width >= 0) outer.setWidth(twipsToPixelsX(width));
    if (height >= 0) outer.setHeight(twipsToPixelsY(height));
    const QSize inner = innerSize(outer, frame);
    // A fixed border keeps the user from sizing the window, not the program.
    if (minimumSize() == maximumSize() && inner != size()) setFixedSize(inner);
    setGeometry(twipsToPixelsX(left) + frame.left(), twipsToPixelsY(top) + frame.top(), inner.width(),
                inner.height());
}

int16_t Form::StartUpPosition() const { return d->startUpPosition; }

void Form::setStartUpPosition(int16_t position)
{
    if (position < vbStartUpManual || position > vbStartUpWindowsDefault)
        throw uiError(uiErrInvalidPropertyValue, QStringLiteral("StartUpPosition"));
    d->startUpPosition = position;
}

double Form::TextWidth(const QString &text) const
{
    // The widest line, as the old runtime measures texts of several lines.
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
    return pixelsToTwipsX(widest);
}

double Form::TextHeight(const QString &text) const
{
    const QFontMetrics fm(font());
    return pixelsToTwipsY(fm.height() * (text.count(QLatin1Char('\n')) + 1));
}

int16_t Form::WindowState() const
{
    if (isMinimized()) return vbMinimized;
    if (isMaximized()) return vbMaximized;
    return vbNormal;
}

void Form::setWindowState(int16_t state)
{
    switch (state) {
    case vbNormal: QWidget::setWindowState(Qt::WindowNoState); break;
    case vbMinimized: QWidget::setWindowState(Qt::WindowMinimized); break;
    case vbMaximized: QWidget::setWindowState(Qt::WindowMaximized); break;
    default: throw uiError(uiErrInvalidPropertyValue, QStringLiteral("WindowState"));
    }
}

QWidget *Form::ActiveControl() const { return focusWidget(); }

bool Form::ValidateControls()
{
    QWidget *w = focusWidget();
    return !w || validateControl(w);
}

UserControl *Form::defaultControl() const
{
    for (UserControl *c : findChildren<UserControl *>()) {
        if (c->Default() && c->window() == this) return c;
    }
    return nullptr;
}

UserControl *Form::cancelControl() const
{
    for (UserControl *c : findChildren<UserControl *>()) {
        if (c->Cancel() && c->window() == this) return c;
    }
    return nullptr;
}

bool Form::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        detail::formActivated(this);
        break;
    case QEvent::DeferredDelete:
        // The object goes away: a loaded form is unloaded first (it cannot
        // refuse any more), then Terminate runs while the form is still whole.
        if (d->loaded) {
            bool ignored = false;
            Form_QueryUnload(ignored, vbFormCode);
            Form_Unload(ignored);
            d->loaded = false;
            detail::removeLoadedForm(this);
            hide();
        }
        if (d->initialized) Form_Terminate();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void Form::closeEvent(QCloseEvent *e)
{
    if (!d->loaded || Unload(vbFormControlMenu)) e->accept();
    else e->ignore();
}

void Form::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (d->loaded && !d->inUnload) Form_Resize();
}

void Form::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    if (d->modalLoop) d->modalLoop->quit();
}

void Form::giveFirstFocus()
{
    if (d->focusGiven) return;
    d->focusGiven = true;
    if (focusWidget()) return;
    // The control first in the tab order that can take the focus, as the old
    // runtime does; without tab indexes Qt's own choice stands. A user
    // control is one stop of the form's order: the tab indexes of its own
    // insides rank among themselves, after the form's controls before it.
    const auto formStop = [this](QWidget *w) {
        QWidget *stop = w;
        for (QWidget *p = w->parentWidget(); p && p != this; p = p->parentWidget())
            if (qobject_cast<UserControl *>(p) && TabIndex(p) >= 0) stop = p;
        return stop;
    };
    const auto rank = [&](QWidget *w) { return std::pair(TabIndex(formStop(w)), TabIndex(w)); };
    QWidget *first = nullptr;
    for (QWidget *w : findChildren<QWidget *>()) {
        if (TabIndex(w) < 0 || w->window() != this || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() ||
            !w->isVisibleTo(this))
            continue;
        if (!first || rank(w) < rank(first)) first = w;
    }
    if (first) first->setFocus(Qt::OtherFocusReason);
}

void Form::setVisible(bool visible)
{
    if (visible) giveFirstFocus();
    // Unloading has already taken the form out of the registry, but the
    // platform still has it as the active window until it is hidden.
    const bool wasActive = !visible && isVisible() &&
                           (detail::formRegistry().active == this || d->activeWhenUnloaded ||
                            QApplication::activeWindow() == this);
    QWidget::setVisible(visible);
    if (!wasActive) return;
    // The window that owns this one, or else the last visible form, becomes
    // the active window, as the desktop does when a window goes away.
    Form *next = nullptr;
    if (auto *owner = qobject_cast<Form *>(parentWidget() ? parentWidget()->window() : nullptr);
        owner && owner->isVisible() && !owner->d->inUnload)
        next = owner;
    const auto &loaded = detail::formRegistry().loaded;
    for (auto it = loaded.crbegin(); !next && it != loaded.crend(); ++it) {
        if (*it && *it != this && (*it)->isVisible() && !(*it)->d->inUnload) next = *it;
    }
    if (!next) return;
    // The platform's keyboard may never have left it (a notice that did not
    // take it): then only the program learns it is active again.
    if (QApplication::activeWindow() == next) detail::formActivated(next);
    else next->activateWindow();
}

} // namespace ui
