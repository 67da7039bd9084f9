#pragma once

// Driving a modal dialog from a test as a person would: the test's steps
// run once the dialog is on screen and active, keys go to its window, and a
// dialog the steps leave open fails the test and is closed.

#include "ui/runtime/Form.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace kformstest {

/// Runs `open` (which shows `dlg` modally and returns when it closes) with
/// `drive` started once the dialog is active.
template <class Open>
auto runModal(ui::Form &dlg, const std::function<void()> &drive, Open open)
{
    QTimer::singleShot(0, &dlg, [&] {
        if (!QTest::qWaitForWindowActive(&dlg)) ADD_FAILURE() << "the dialog did not become active";
        drive();
        if (dlg.isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dlg.Unload();
        }
    });
    return open();
}

inline void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1)
{
    for (int i = 0; i < times; ++i) QTest::keyClick(window->windowHandle(), key, mods);
}

/// Types a text into the focused control, one key per character.
inline void type(QWidget *window, const QString &text)
{
    for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : window, QString(c));
}

/// A double click as a window system delivers it: press and release, then a
/// double-click press and its release.
inline void doubleClick(QWidget *widget, QPoint pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

/// The design name of the control that has the focus.
inline QString focusedName()
{
    QWidget *w = QApplication::focusWidget();
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))) w = w->parentWidget();
    return w ? w->objectName() : QString();
}

} // namespace kformstest
