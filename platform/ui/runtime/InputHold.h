#pragma once

// The person's keys and clicks that come to a part of a window while the
// program is busy there, kept back in their order and handed over once it
// is done, as a program that does not read its input while it works finds
// it waiting afterwards. A busy part takes nothing meanwhile (the work does
// not see its editors change under it), and nothing typed ahead is lost:
//
//     ui::InputHold hold(frame);      // or hold.hold() ... hold.release()
//     doTheWork();                    // may let the program's events run
//     // going out of scope: what came meanwhile is handed over
//
// Kept: keys, and a click into a field that takes typing (with its
// release), which is handed over with the focus it gives, so the keys that
// followed it go where it went. A click on anything else in a busy part
// (a button, a list) is dropped, as a disabled part drops it: a command is
// never run for a click the person made while it could not answer. While
// anything is kept for a window, what comes to the rest of that window
// waits behind it, so nothing overtakes what came before it. What is kept
// is handed to its window as it came, once no hold covers the window: keys
// go to the widget that then has the focus, a click to what lies where it
// was made; a hold taken again while it is handed over keeps the rest.

#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

class InputHold final : public QObject {
public:
    /// A hold over `area` (the widget and what lies inside it, in its
    /// window), taken at once unless `now` is false.
    explicit InputHold(QWidget *area, bool now = true, QObject *parent = nullptr);
    ~InputHold() override;

    void hold();
    /// What came while held is handed over as soon as the program's events
    /// run again (not from inside this call: the code that releases the
    /// hold finishes first).
    void release();
    bool isHolding() const { return m_holding; }
    QWidget *area() const { return m_area; }

private:
    QPointer<QWidget> m_area;
    bool m_holding = false;
};

} // namespace ui
