#pragma once

// The timer control: raises Timer every Interval milliseconds while Enabled.
// Forms keep in its Tag the name of a function to run once the current event
// is over (the deferred-function pattern: set the Tag, enable the timer; the
// handler disables it, takes the Tag and runs the name).

#include <QObject>
#include <QString>

#include <memory>

namespace ui {

class TimerControl : public QObject {
    Q_OBJECT
public:
    /// Enabled, with an Interval of 0 (no ticks), as the old control starts.
    explicit TimerControl(QObject *parent = nullptr);
    ~TimerControl() override;

    int Interval() const;
    /// 0 to 65535 ms, else 380; a new interval starts the count again.
    void setInterval(int milliseconds);
    bool Enabled() const;
    /// Enabling a disabled timer starts the count from the beginning;
    /// enabling an enabled one changes nothing.
    void setEnabled(bool enabled);
    QString Tag() const;
    void setTag(const QString &tag);
    QString Name() const { return objectName(); }

signals:
    /// The interval has passed.
    void Timer();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ui
