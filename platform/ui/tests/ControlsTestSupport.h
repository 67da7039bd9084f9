#pragma once

// Helpers shared by the tests of the common controls.

#include "ui/testing/UiTestSupport.h"

#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace ui::testing {

/// A double click as a window system delivers it: press and release, then a
/// double-click press and its release.
inline void doubleClick(QWidget *widget, QPoint pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

/// A left click delivered, as the window system would, to the child of
/// `top` that lies under `pos` (in `top`'s coordinates).
inline void clickAt(QWidget *top, QPoint pos)
{
    QWidget *target = top->childAt(pos);
    if (!target) target = top;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, pos));
}

/// A plain square picture of one colour.
inline QPixmap square(Qt::GlobalColor colour, int size = 16)
{
    QPixmap p(size, size);
    p.fill(colour);
    return p;
}

} // namespace ui::testing
