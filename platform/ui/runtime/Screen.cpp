/*
 * Keeps one registry of loaded forms with the active one among them, and one pointer state that
 * decides the application's override cursor. The functions in detail feed the registry; Forms,
 * Screen and DoEvents read it and skip forms that are gone. Screen's pointer and the BusyCursor
 * holders change their own part of the pointer state, then call applyOverride, which settles what
 * is shown.
 */
#include "ui/runtime/Screen.h"

#include "ui/runtime/Form.h"
#include "ui/runtime/Twips.h"
#include "ui/runtime/forms_p.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace ui {

namespace detail {

FormRegistry &formRegistry()
{
    static FormRegistry r;
    return r;
}

void addLoadedForm(Form *form)
{
    auto &loaded = formRegistry().loaded;
    // A form that is added again keeps its first place, so indexes don't shift.
    if (!loaded.contains(form)) loaded.append(form);
}

void removeLoadedForm(Form *form)
{
    auto &r = formRegistry();
    // Entries whose form was already destroyed are swept out as well.
    r.loaded.removeIf([form](const QPointer<Form> &p) { return !p || p == form; });
    if (r.active == form) r.active = nullptr;
}

void formActivated(Form *form)
{
    auto &r = formRegistry();
    if (r.active == form || !form->isLoaded()) return;
    QPointer<Form> previous = r.active;
    // Set before the two notifications, so code they run already sees the new active form.
    r.active = form;
    if (previous && previous->isLoaded()) FormAccess::deactivate(*previous);
    FormAccess::activate(*form);
}

} // namespace detail

namespace {

struct PointerState {
    int16_t screenPointer = vbDefault;
    int busy = 0;
    // Qt stacks override cursors; this tells whether our single entry is on that stack.
    std::optional<Qt::CursorShape> applied; // the override we put on the application
};

PointerState &pointerState()
{
    static PointerState s;
    return s;
}

// One override cursor for the whole program: the hourglass while busy work
// holds it, else the screen's pointer when one is set.
void applyOverride()
{
    PointerState &s = pointerState();
    std::optional<Qt::CursorShape> wanted;
    if (s.busy > 0) wanted = Qt::WaitCursor;
    else if (s.screenPointer != vbDefault) wanted = cursorShapeOf(s.screenPointer);
    // Without an application, applied stays as it was, so a later call can still catch up.
    if (wanted == s.applied || !qApp) return;
    // With pointer 2 set, the first busy holder changes the cross to the hourglass, the last one's
    // end changes it back, and pointer 0 then restores, leaving the stack balanced.
    if (!wanted) QApplication::restoreOverrideCursor();
    else if (s.applied) QApplication::changeOverrideCursor(QCursor(*wanted));
    else QApplication::setOverrideCursor(QCursor(*wanted));
    s.applied = wanted;
}

} // namespace

Qt::CursorShape cursorShapeOf(int16_t mousePointer)
{
    switch (mousePointer) {
    case vbCrosshair: return Qt::CrossCursor;
    case vbIbeam: return Qt::IBeamCursor;
    case vbIconPointer: return Qt::ArrowCursor;
    case vbSizePointer:
    case vbSizeAll: return Qt::SizeAllCursor;
    case vbSizeNESW: return Qt::SizeBDiagCursor;
    case vbSizeNS: return Qt::SizeVerCursor;
    case vbSizeNWSE: return Qt::SizeFDiagCursor;
    case vbSizeWE: return Qt::SizeHorCursor;
    case vbUpArrow: return Qt::UpArrowCursor;
    case vbHourglass: return Qt::WaitCursor;
    case vbNoDrop: return Qt::ForbiddenCursor;
    case vbArrowHourglass: return Qt::BusyCursor;
    case vbArrowQuestion: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

void setMousePointer(QWidget *control, int16_t mousePointer)
{
    // The number is kept because the shape can't give it back: 5 and 15 both show SizeAllCursor.
    control->setProperty("ui_MousePointer", int(mousePointer));
    if (mousePointer == vbDefault) control->unsetCursor();
    else control->setCursor(cursorShapeOf(mousePointer));
}

int16_t MousePointer(const QWidget *control)
{
    const QVariant v = control->property("ui_MousePointer");
    return v.isValid() ? int16_t(v.toInt()) : int16_t(vbDefault);
}

namespace Forms {

int Count()
{
    int n = 0;
    for (const auto &f : detail::formRegistry().loaded) n += f ? 1 : 0;
    return n;
}

Form *Item(int index)
{
    // The index counts live forms only, so it can differ from the position in the registry.
    const QList<Form *> forms = all();
    return index >= 0 && index < forms.size() ? forms[index] : nullptr;
}

QList<Form *> all()
{
    QList<Form *> out;
    for (const auto &f : detail::formRegistry().loaded) {
        if (f) out.append(f);
    }
    return out;
}

} // namespace Forms

namespace Screen {

Form *ActiveForm()
{
    Form *f = detail::formRegistry().active;
    return f && f->isLoaded() ? f : nullptr;
}

QWidget *ActiveControl()
{
    Form *f = ActiveForm();
    return f ? f->focusWidget() : nullptr;
}

int16_t MousePointer() { return pointerState().screenPointer; }

void setMousePointer(int16_t mousePointer)
{
    pointerState().screenPointer = mousePointer;
    applyOverride();
}

double TwipsPerPixelX() { return screenTwipsPerPixelX(); }
double TwipsPerPixelY() { return screenTwipsPerPixelY(); }

double Width()
{
    // Sizes come from the primary screen; without one the result is 0.
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? pixelsToTwipsX(s->geometry().width()) : 0.0;
}

double Height()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? pixelsToTwipsY(s->geometry().height()) : 0.0;
}

} // namespace Screen

BusyCursor::BusyCursor()
{
    ++pointerState().busy;
    applyOverride();
}

BusyCursor::~BusyCursor()
{
    // Nested holders only lower the count; the hourglass goes when it reaches 0.
    --pointerState().busy;
    applyOverride();
}

int BusyCursor::depth() { return pointerState().busy; }

int DoEvents()
{
    // Handlers run here may load or unload forms, so the count is taken afterwards.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return Forms::Count();
}

} // namespace ui
