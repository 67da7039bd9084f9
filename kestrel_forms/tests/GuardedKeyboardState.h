#pragma once

// The program's own keyboard state for a test that clicks as a person does,
// with a guard: after a time limit it answers that every key and button is
// up, so a loop that waits for the mouse button without letting events
// through ends, and the test fails instead of hanging.
//
//     auto guard = std::make_shared<kftest::GuardedKeyboardState>(std::chrono::seconds(5));
//     ui::setKeyboardStateSource(guard);
//     kftest::doubleClick(view->viewport(), at);
//     EXPECT_FALSE(guard->expired());

#include "ui/controls/KeyboardState.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kftest {

class GuardedKeyboardState final : public ui::KeyboardStateSource {
public:
    explicit GuardedKeyboardState(std::chrono::seconds limit)
        : m_watchdog([this, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) m_expired = true;
          })
    {
    }
    ~GuardedKeyboardState() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_watchdog.join();
    }
    /// Whether the time limit passed while the test was still running.
    bool expired() const { return m_expired; }
    bool isDown(int keyCode) override { return !m_expired && m_real.isDown(keyCode); }
    bool isToggled(int keyCode) override { return m_real.isToggled(keyCode); }

private:
    ui::QtKeyboardState m_real;
    std::atomic<bool> m_expired{false};
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_watchdog;
};

/// A double click at `at` of `widget` through its window, as the display
/// server delivers a person's: the button is still down while the second
/// press (and the double click it makes) is handled, and let go after.
inline void doubleClick(QWidget *widget, QPoint at)
{
    QWindow *window = widget->window()->windowHandle();
    QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(widget->mapToGlobal(at)));
}

} // namespace kftest
