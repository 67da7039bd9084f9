#pragma once

// The mark of a focus that a mouse press gave: the user's choice of the
// field it lands on. An entry that asks whether the user is moving by hand
// reads the left button's state at that moment, which a tap (press and
// release sent together, as a touchpad or a remote desktop sends them) has
// up again by the time the focus is looked at; the mark tells it anyway.
//
// The mark is set when a watched editor, or a widget its focus passes to
// (its focus proxies), takes the focus with Qt::MouseFocusReason, or by the
// host itself for a press that gives the focus from code (a field's label);
// the host's focus entry takes it for that one entry:
//
//     m_pointerFocus = new ui::PointerFocusMark(this);
//     m_pointerFocus->watch(editor);
//     ...
//     // in the focus handler
//     const QScopedValueRollback byPointer(m_pointerNavigating, m_pointerFocus->take());

#include <QObject>

#include <utility>

class QWidget;

namespace ui {

class PointerFocusMark final : public QObject {
public:
    explicit PointerFocusMark(QObject *parent) : QObject(parent) {}

    /// Watches `editor` and the widgets its focus passes to.
    void watch(QWidget *editor);
    /// The mark itself, for a host that sets it around a focus it gives
    /// from code (QScopedValueRollback).
    bool &marked() { return m_marked; }
    /// Whether the focus change under way came from a mouse press; the mark
    /// is cleared.
    bool take() { return std::exchange(m_marked, false); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_marked = false;
};

} // namespace ui
