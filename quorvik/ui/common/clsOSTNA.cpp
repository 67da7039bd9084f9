/*
 * Keeps a QSystemTrayIcon that exists from a successful IconStart until IconStop or destruction. A
 * double click on it calls onShow, while the right click is left to the context menu.
 */
#include "quorvik/ui/common/clsOSTNA.h"

#include <QIcon>
#include <QSystemTrayIcon>

namespace quorvik {

namespace {

std::function<bool()> &trayAnswer()
{
    static std::function<bool()> answer;
    return answer;
}

} // namespace

bool clsOSTNA::DesktopHasTray()
{
    return trayAnswer() ? trayAnswer()() : QSystemTrayIcon::isSystemTrayAvailable();
}

void clsOSTNA::setDesktopHasTray(std::function<bool()> answer) { trayAnswer() = std::move(answer); }

struct clsOSTNA::Private {
    std::unique_ptr<QSystemTrayIcon> icon;
    QString tip;
};

clsOSTNA::clsOSTNA(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

clsOSTNA::~clsOSTNA() { IconStop(); }

bool clsOSTNA::IconStart(const QIcon &icon, const QString &tip)
{
    // The old notification area kept 63 characters of a tip and a terminator.
    d->tip = tip.left(63);
    // The tip is already stored here, so Tip() answers even where no icon can be shown.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    // A repeated start reuses the icon, so the signal is connected once and one double click calls
    // onShow once.
    if (!d->icon) {
        d->icon = std::make_unique<QSystemTrayIcon>();
        connect(d->icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            // onShow is read at the click and may be set after IconStart.
            if (why == QSystemTrayIcon::DoubleClick && onShow) onShow();
        });
    }
    d->icon->setContextMenu(menu);
    d->icon->setIcon(icon);
    d->icon->setToolTip(d->tip);
    d->icon->show();
    return true;
}

void clsOSTNA::IconStop()
{
    if (d->icon) d->icon->hide();
    d->icon.reset();
}

bool clsOSTNA::IconShown() const { return d->icon && d->icon->isVisible(); }

QString clsOSTNA::Tip() const { return d->tip; }

} // namespace quorvik
