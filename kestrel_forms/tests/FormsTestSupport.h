#pragma once

// What the forms library's widget tests share: acting on a window once it is
// on screen (most windows of the library are modal, so the test acts from
// inside their loop), and the user's folders and prompts of one test.

#include "database/clsKestrel.h"

#include "ui/controls/Timer.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "testing/ScopedEnvironment.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kftest {

/// How long a window may take to come on screen. The wait ends as soon as
/// it shows; the limit is only reached by a window that never does, and a
/// slow run (a sanitized build, a busy machine) may spend seconds making an
/// archive before the window it is asked for.
constexpr int kShowLimitMs = 30000;

/// Runs `act` once a visible top-level window of class T is on screen (a
/// modal window shows from inside the call that the test makes next). A
/// window still open after `act` fails the test and is closed, and so does
/// a failure `act` throws: out of the event loop's timer it would end the
/// process.
template <class T>
void whenShown(std::function<void(T &)> act, QDeadlineTimer limit = QDeadlineTimer(kShowLimitMs), int delay = 0)
{
    QTimer::singleShot(delay, [act = std::move(act), limit]() mutable {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<T *>(w);
            if (!window || !window->isVisible()) continue;
            QPointer<T> alive(window);
            const std::string name = window->objectName().toStdString();
            try {
                act(*window);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "acting on " << name << ": " << e.what();
            }
            if (alive && alive->isVisible()) {
                ADD_FAILURE() << "the window " << alive->objectName().toStdString() << " is still open";
                alive->hide();
            }
            return;
        }
        if (!limit.hasExpired()) whenShown<T>(std::move(act), limit, 10);
        else ADD_FAILURE() << "the window did not show";
    });
}

/// Runs `act` once a window of class T other than `over` is on screen and
/// active: one a window of the same class opened over itself (a row form
/// from its reference's "Vuoi inserirlo?"). `act` closes it.
template <class T>
void whenAnotherShown(const T &over, std::function<void(T &)> act, QDeadlineTimer limit = QDeadlineTimer(kShowLimitMs))
{
    QTimer::singleShot(10, [&over, act = std::move(act), limit]() mutable {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<T *>(w);
            if (!window || window == &over || !window->isVisible()) continue;
            if (!ui::testing::waitUntilActive(window)) ADD_FAILURE() << "the second window did not become active";
            act(*window);
            return;
        }
        if (!limit.hasExpired()) whenAnotherShown<T>(over, std::move(act), limit);
        else ADD_FAILURE() << "no second window showed";
    });
}

/// Runs `act` once `window` is on screen; the window still open after it
/// fails the test and is closed.
inline void whenVisible(QWidget &window, std::function<void()> act, QDeadlineTimer limit = QDeadlineTimer(kShowLimitMs),
                        int delay = 0)
{
    QPointer<QWidget> target(&window);
    QTimer::singleShot(delay, [target, act = std::move(act), limit]() mutable {
        if (!target) return;
        if (!target->isVisible()) {
            if (!limit.hasExpired()) whenVisible(*target, std::move(act), limit, 10);
            else ADD_FAILURE() << "the window did not show";
            return;
        }
        act();
        if (target && target->isVisible()) {
            ADD_FAILURE() << "the window " << target->objectName().toStdString() << " is still open";
            target->hide();
        }
    });
}

/// Presses a key on the window of `w`, as a person would, `times` times.
inline void press(QWidget &w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1)
{
    for (int i = 0; i < times; ++i) QTest::keyClick(w.windowHandle(), key, mods);
}

/// Types the text into the control that has the focus.
inline void typeText(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }

/// The tick of a window's list following the shared archive (its timer
/// "tmFollowArchive"), as it comes every few seconds, and what it set off.
inline void followArchiveTick(QWidget &window)
{
    auto *follow = window.findChild<ui::TimerControl *>(QStringLiteral("tmFollowArchive"));
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->Enabled());
    EXPECT_GT(follow->Interval(), 0);
    EXPECT_LE(follow->Interval(), 5000) << "a person waits no longer for the other workstation's rows";
    emit follow->Timer();
    ui::testing::settle();
}

/// The user's folders of one test in a temporary folder, the library's
/// configuration file among them: the library keeps the file it finds first
/// for the rest of the process, so the test's own is looked for again when
/// the folders come and when they go.
class UserFolders : public quorviktest::ScopedUserFolders {
public:
    UserFolders() { clsKestrel::setConfigINIFilePath({}); }
    ~UserFolders() { clsKestrel::setConfigINIFilePath({}); }
    UserFolders(const UserFolders &) = delete;
    UserFolders &operator=(const UserFolders &) = delete;
};

/// The user's folders in a temporary folder and a fresh recording of the
/// prompts, for one test.
class UserScope : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
    }

    UserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts;
};

} // namespace kftest
