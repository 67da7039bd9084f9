#include "ui/data/UpDown.h"

#include "ui/runtime/UiErrors.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVariant>

namespace ui {

class UpDown::Impl {
public:
    UpDown *q;
    QToolButton *up = nullptr;
    QToolButton *down = nullptr;
    QBoxLayout *layout = nullptr;
    int value = 0;
    int min = 0;
    int max = 10;
    int increment = 1;
    bool wrap = false;
    int orientation = cc2OrientationVertical;
    QPointer<QWidget> buddy;
    QString buddyProperty;
    bool syncBuddy = true;

    QByteArray propertyName() const { return buddyProperty.isEmpty() ? QByteArrayLiteral("text") : buddyProperty.toUtf8(); }
    void readBuddy();
    void writeBuddy();
    void step(bool towardsMax);
    void arrange();
};

void UpDown::Impl::readBuddy()
{
    if (!syncBuddy || !buddy) return;
    bool ok = false;
    const int typed = buddy->property(propertyName().constData()).toString().trimmed().toInt(&ok);
    if (ok && typed >= std::min(min, max) && typed <= std::max(min, max)) value = typed;
}

void UpDown::Impl::writeBuddy()
{
    if (syncBuddy && buddy) buddy->setProperty(propertyName().constData(), QString::number(value));
}

void UpDown::Impl::step(bool towardsMax)
{
    readBuddy();
    const int target = towardsMax ? max : min;
    const int other = towardsMax ? min : max;
    const int dir = target >= other ? 1 : -1;
    int next = value + dir * increment;
    if ((dir > 0 && next > target) || (dir < 0 && next < target)) next = value == target ? (wrap ? other : target) : target;
    if (next != value) {
        value = next;
        writeBuddy();
        emit q->Change();
    }
    if (towardsMax) emit q->UpClick();
    else emit q->DownClick();
}

void UpDown::Impl::arrange()
{
    const bool vertical = orientation == cc2OrientationVertical;
    layout->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::RightToLeft);
    up->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
    down->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
}

UpDown::UpDown(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    d->q = this;
    d->layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    // The first button, on top or to the right, counts up.
    for (QToolButton **b : {&d->up, &d->down}) {
        *b = new QToolButton(this);
        (*b)->setAutoRepeat(true);
        (*b)->setFocusPolicy(Qt::NoFocus);
        (*b)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        d->layout->addWidget(*b);
    }
    d->arrange();
    connect(d->up, &QToolButton::clicked, this, [this] { d->step(true); });
    connect(d->down, &QToolButton::clicked, this, [this] { d->step(false); });
    setFocusPolicy(Qt::TabFocus);
}

UpDown::~UpDown() = default;

int UpDown::Value() const { return d->value; }

void UpDown::setValue(int value)
{
    if (value < std::min(d->min, d->max) || value > std::max(d->min, d->max))
        throw uiError(uiErrInvalidPropertyValue, QStringLiteral("UpDown"));
    if (value == d->value) return;
    d->value = value;
    d->writeBuddy();
    emit Change();
}

int UpDown::Min() const { return d->min; }
int UpDown::Max() const { return d->max; }

// A range that no longer holds Value pulls it to its nearest end.
static int clampTo(int v, int a, int b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }

void UpDown::setMin(int v)
{
    d->min = v;
    setValue(clampTo(d->value, d->min, d->max));
}

void UpDown::setMax(int v)
{
    d->max = v;
    setValue(clampTo(d->value, d->min, d->max));
}

int UpDown::Increment() const { return d->increment; }

void UpDown::setIncrement(int v)
{
    if (v < 1) throw uiError(uiErrInvalidPropertyValue, QStringLiteral("UpDown"));
    d->increment = v;
}

bool UpDown::Wrap() const { return d->wrap; }
void UpDown::setWrap(bool v) { d->wrap = v; }
int UpDown::Orientation() const { return d->orientation; }

void UpDown::setOrientation(int v)
{
    d->orientation = v == cc2OrientationHorizontal ? cc2OrientationHorizontal : cc2OrientationVertical;
    d->arrange();
}

QWidget *UpDown::BuddyControl() const { return d->buddy; }

void UpDown::setBuddyControl(QWidget *buddy)
{
    d->buddy = buddy;
    d->writeBuddy();
}

QString UpDown::BuddyProperty() const { return d->buddyProperty; }
void UpDown::setBuddyProperty(const QString &name) { d->buddyProperty = name; }
bool UpDown::SyncBuddy() const { return d->syncBuddy; }
void UpDown::setSyncBuddy(bool v) { d->syncBuddy = v; }

QSize UpDown::sizeHint() const
{
    return d->orientation == cc2OrientationVertical ? QSize(17, 22) : QSize(34, 17);
}

void UpDown::keyPressEvent(QKeyEvent *e)
{
    const bool vertical = d->orientation == cc2OrientationVertical;
    const int upKey = vertical ? Qt::Key_Up : Qt::Key_Right;
    const int downKey = vertical ? Qt::Key_Down : Qt::Key_Left;
    if (e->key() == upKey || e->key() == downKey) {
        d->step(e->key() == upKey);
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace ui
