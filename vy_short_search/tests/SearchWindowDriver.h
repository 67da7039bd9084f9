#pragma once

// Driving the modal search window from a test as a person would: the test's
// steps run once the window is on screen and active, and a window the steps
// leave open fails the test and is closed.

#include "vy_short_search/search_window/searchWindow_p.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace vytest {

/// Runs `open` (which shows the search window and returns when it closes)
/// with `drive` started once the window is active; its answer comes back.
inline bool driveSearchWindow(const std::function<void(vy::search::SearchWindow &)> &drive,
                              const std::function<bool()> &open)
{
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<vy::search::SearchWindow *>(QApplication::activeModalWidget());
        if (!w) {
            ADD_FAILURE() << "the search window is not shown";
            return;
        }
        if (!QTest::qWaitForWindowActive(w)) ADD_FAILURE() << "the search window did not become active";
        driven = true;
        drive(*w);
        if (w->isVisible()) {
            ADD_FAILURE() << "the search window is still open";
            w->Unload();
        }
    });
    const bool confirmed = open();
    EXPECT_TRUE(driven);
    return confirmed;
}

} // namespace vytest
