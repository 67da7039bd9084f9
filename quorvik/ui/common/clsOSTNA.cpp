#include "quorvik/ui/common/clsOSTNA.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace quorvik {

struct clsOSTNA::Private {
    std::unique_ptr<QSystemTrayIcon> icon;
    std::unique_ptr<QMenu> menu;
    QString tip;
};

clsOSTNA::clsOSTNA(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

clsOSTNA::~clsOSTNA() { IconStop(); }

bool clsOSTNA::IconStart(const QIcon &icon, const QString &tip)
{
    // The old notification area kept 63 characters of a tip and a terminator.
    d->tip = tip.left(63);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    if (!d->icon) {
        d->icon = std::make_unique<QSystemTrayIcon>();
        d->menu = std::make_unique<QMenu>();
        connect(d->menu->addAction(QStringLiteral("&Visualizza")), &QAction::triggered, this, [this] {
            if (onShow) onShow();
        });
        connect(d->menu->addAction(QStringLiteral("&Chiudi")), &QAction::triggered, this, [this] {
            if (onClose) onClose();
        });
        d->icon->setContextMenu(d->menu.get());
        connect(d->icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            if (why == QSystemTrayIcon::DoubleClick && onShow) onShow();
        });
    }
    d->icon->setIcon(icon);
    d->icon->setToolTip(d->tip);
    d->icon->show();
    return true;
}

void clsOSTNA::IconStop()
{
    if (d->icon) d->icon->hide();
    d->icon.reset();
    d->menu.reset();
}

bool clsOSTNA::IconShown() const { return d->icon && d->icon->isVisible(); }

QString clsOSTNA::Tip() const { return d->tip; }

} // namespace quorvik
