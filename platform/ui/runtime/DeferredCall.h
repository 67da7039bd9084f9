#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace ui {

/// A function run by name once the event loop is free again: the caller
/// queues a name and returns at once; the name runs on the next turn of the
/// loop. One name is pending at a time (queuing another replaces it), and a
/// name queued while one runs waits until that run is over, so that runs
/// never overlap.
class DeferredCall final : public QObject {
    Q_OBJECT
public:
    using Runner = std::function<void(const QString &name)>;
    /// `intervalMs` is the wait after the loop is free (the old timers ran
    /// deferred functions after 1 ms).
    DeferredCall(Runner runner, QObject *parent = nullptr, int intervalMs = 1);

    /// Puts `name` as the pending function and arms the call.
    void queue(const QString &name);
    /// The pending name; empty when none.
    QString pending() const { return m_pending; }
    bool isArmed() const { return m_timer.isActive(); }
    bool isRunning() const { return m_running; }
    /// Drops the pending name.
    void cancel();

private:
    void fire();

    Runner m_runner;
    QTimer m_timer;
    QString m_pending;
    bool m_running = false;
};

/// Runs `call` once the paints already asked for are done: the widgets post
/// their paints at low priority, and a queued call would come before them.
/// Nothing runs when `context` is destroyed first.
void callAfterPaints(QObject *context, std::function<void()> call);

} // namespace ui
