/*
 * Keeps the interval and the enabled flag apart from the QTimer; both setters store their value,
 * then let apply() start or stop it.
 */
#include "Timer.h"

#include "ControlErrors.h"
#include "Tag.h"

#include <QTimer>

namespace ui {

class TimerControl::Impl {
public:
    QTimer timer;
    int interval = 0;
    bool enabled = true;

    // Ticks run only while the timer is enabled with an interval above 0.
    void apply()
    {
        if (enabled && interval > 0)
            timer.start(interval);
        else
            timer.stop();
    }
};

TimerControl::TimerControl(QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    connect(&d->timer, &QTimer::timeout, this, &TimerControl::Timer);
}

TimerControl::~TimerControl() = default;

int TimerControl::Interval() const { return d->interval; }

void TimerControl::setInterval(int milliseconds)
{
    if (milliseconds < 0 || milliseconds > 65535)
        raiseControlError(uiErrInvalidPropertyValue, QStringLiteral("Timer"));
    d->interval = milliseconds;
    // Setting the same interval again also restarts the count while enabled, since start() on a
    // running QTimer begins anew.
    d->apply();
}

bool TimerControl::Enabled() const { return d->enabled; }

void TimerControl::setEnabled(bool enabled)
{
    // Without this return, enabling a running timer would reach start() and put off its next tick.
    if (enabled == d->enabled) return;
    d->enabled = enabled;
    d->apply();
}

QString TimerControl::Tag() const { return ui::Tag(this); }
void TimerControl::setTag(const QString &tag) { ui::setTag(this, tag); }

} // namespace ui
