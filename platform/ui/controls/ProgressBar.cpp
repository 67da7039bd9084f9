/*
 * Wraps a QProgressBar that fills the widget, keeping Min below Max and Value between them. The
 * bar itself holds all three numbers, and bad arguments raise an error before anything changes.
 */
#include "ProgressBar.h"

#include "ControlErrors.h"
#include "controls_p.h"

#include <QProgressBar>

namespace ui {

namespace {
const QString kSource = QStringLiteral("ProgressBar");
}

class ProgressBar::Impl {
public:
    QProgressBar *bar = nullptr;
};

ProgressBar::ProgressBar(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    d->bar = new QProgressBar(this);
    d->bar->setRange(0, 100);
    d->bar->setValue(0);
    d->bar->setTextVisible(false);
    detail::fillWith(this, d->bar);
}

ProgressBar::~ProgressBar() = default;

int ProgressBar::Min() const { return d->bar->minimum(); }
int ProgressBar::Max() const { return d->bar->maximum(); }
int ProgressBar::Value() const { return d->bar->value(); }

void ProgressBar::setMin(int value)
{
    if (value >= Max()) raiseControlError(uiErrInvalidPropertyValue, kSource);
    // QProgressBar resets its value when a new range excludes it, so the value is worked out first
    // and written back last. With Value 10, setMin(20) gives 20.
    const int v = std::max(Value(), value);
    d->bar->setMinimum(value);
    d->bar->setValue(v);
}

void ProgressBar::setMax(int value)
{
    if (value <= Min()) raiseControlError(uiErrInvalidPropertyValue, kSource);
    // Mirrors setMin: with Value 80, setMax(50) gives 50.
    const int v = std::min(Value(), value);
    d->bar->setMaximum(value);
    d->bar->setValue(v);
}

void ProgressBar::setValue(int value)
{
    if (value < Min() || value > Max()) raiseControlError(uiErrInvalidPropertyValue, kSource);
    d->bar->setValue(value);
}

} // namespace ui
