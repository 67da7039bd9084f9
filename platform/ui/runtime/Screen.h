#pragma once

#include <QList>
#include <Qt>

#include <cstdint>

class QWidget;

namespace ui {

class Form;

/// Mouse pointers with the old runtime's values.
enum MousePointerConstants : int16_t {
    vbDefault = 0,
    vbArrow = 1,
    vbCrosshair = 2,
    vbIbeam = 3,
    vbIconPointer = 4,
    vbSizePointer = 5,
    vbSizeNESW = 6,
    vbSizeNS = 7,
    vbSizeNWSE = 8,
    vbSizeWE = 9,
    vbUpArrow = 10,
    vbHourglass = 11,
    vbNoDrop = 12,
    vbArrowHourglass = 13,
    vbArrowQuestion = 14,
    vbSizeAll = 15,
    vbCustom = 99,
};

/// The Qt cursor of a mouse pointer (vbDefault and vbCustom: the arrow).
Qt::CursorShape cursorShapeOf(int16_t mousePointer);
/// A control's own MousePointer: its cursor while the mouse is over it.
void setMousePointer(QWidget *control, int16_t mousePointer);
int16_t MousePointer(const QWidget *control);

/// The loaded forms in the order they were loaded (the old runtime's Forms
/// collection).
namespace Forms {
int Count();
/// The form at `index` (0-based); nullptr past the end.
Form *Item(int index);
QList<Form *> all();
} // namespace Forms

/// The screen object.
namespace Screen {
/// The form that was activated last and is still loaded; nullptr when none.
Form *ActiveForm();
/// The control that has the focus in the active form; nullptr when none.
QWidget *ActiveControl();
/// The pointer shown over the whole program; vbDefault lets each window
/// show its own. Busy work shown through `BusyCursor` takes precedence.
int16_t MousePointer();
void setMousePointer(int16_t mousePointer);
double TwipsPerPixelX();
double TwipsPerPixelY();
/// The screen's size in twips.
double Width();
double Height();
} // namespace Screen

/// The busy cursor as one counted service: the hourglass shows while at
/// least one piece of work holds it, whatever nested work does.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
    /// How many holders there are now.
    static int depth();
};

/// The old runtime's DoEvents: lets the event loop process what is pending
/// (input, timers, repaints) and returns the number of loaded forms.
int DoEvents();

} // namespace ui
