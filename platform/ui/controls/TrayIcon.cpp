/*
 * Puts one icon in the desktop's tray and turns what the user does on it into Qt signals. Calls go
 * from TrayIcon down to the backend it owns; clicks come back up through the backend's activated
 * callback. The TrayIcon constructor picks the backend once, so a factory has to be installed
 * before the icon is created.
 */
#include "TrayIcon.h"

#include <QSystemTrayIcon>

namespace ui {

TrayBackend::~TrayBackend() = default;

namespace {

class DesktopTray final : public TrayBackend {
public:
    DesktopTray()
    {
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason r) {
            // Read at each activation, since the callback is empty until TrayIcon assigns it and
            // again after TrayIcon clears it.
            if (!activated) return;
            if (r == QSystemTrayIcon::DoubleClick) activated(TrayActivation::DoubleClick);
            if (r == QSystemTrayIcon::Context) activated(TrayActivation::RightButtonDown);
            if (r == QSystemTrayIcon::Trigger) activated(TrayActivation::LeftButtonDown);
        });
    }

    bool add(const QIcon &icon, const QString &tip) override
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
        // The picture is set before show(), because QSystemTrayIcon needs an icon to display.
        modify(icon, tip);
        m_icon.show();
        return true;
    }
    void modify(const QIcon &icon, const QString &tip) override
    {
        m_icon.setIcon(icon);
        m_icon.setToolTip(tip);
    }
    void remove() override { m_icon.hide(); }

private:
    QSystemTrayIcon m_icon;
};

// The function-local static is built on first use, so even a static initialiser elsewhere can set
// the factory.
TrayBackendFactory &factorySlot()
{
    static TrayBackendFactory slot;
    return slot;
}

} // namespace

void setTrayBackendFactory(TrayBackendFactory factory) { factorySlot() = std::move(factory); }

TrayIcon::TrayIcon(QObject *parent) : QObject(parent)
{
    // The result is dereferenced at once, so a factory must not return null.
    m_backend = factorySlot() ? factorySlot()() : std::make_unique<DesktopTray>();
    m_backend->activated = [this](TrayActivation what) {
        switch (what) {
        case TrayActivation::LeftButtonDown: emit LeftButtonDown(); break;
        case TrayActivation::RightButtonDown: emit RightButtonDown(); break;
        case TrayActivation::DoubleClick: emit DoubleClick(); break;
        }
    };
}

TrayIcon::~TrayIcon()
{
    IconStop();
    m_backend->activated = nullptr;
}

bool TrayIcon::IconStart(const QIcon &icon, const QString &tip)
{
    IconStop();
    m_icon = icon;
    m_tip = tip;
    // Records that add() was called, not its answer: after a refusal, IconStop still calls
    // remove().
    m_shown = true;
    return m_backend->add(icon, tip);
}

void TrayIcon::IconStop()
{
    if (!m_shown) return;
    m_backend->remove();
    m_shown = false;
}

void TrayIcon::ChangeIcon(const QIcon &icon)
{
    // modify() takes picture and tip together, so the last value of each is kept and sent again.
    m_icon = icon;
    m_backend->modify(m_icon, m_tip);
}

void TrayIcon::ChangeTip(const QString &tip)
{
    m_tip = tip;
    m_backend->modify(m_icon, m_tip);
}

// ---------------------------------------------------------------- RecordingTray

TrayBackendFactory RecordingTray::factory(std::shared_ptr<Log> log, bool desktopHasTray)
{
    return [log, desktopHasTray] {
        auto tray = std::make_unique<RecordingTray>();
        tray->m_log = log;
        tray->m_hasTray = desktopHasTray;
        log->last = tray.get();
        return tray;
    };
}

RecordingTray::~RecordingTray()
{
    // With trays A and then B in one log, destroying A leaves last on B.
    if (m_log && m_log->last == this) m_log->last = nullptr;
}

bool RecordingTray::add(const QIcon &, const QString &tip)
{
    m_log->calls.push_back(QStringLiteral("add:") + tip);
    return m_hasTray;
}

void RecordingTray::modify(const QIcon &, const QString &tip) { m_log->calls.push_back(QStringLiteral("modify:") + tip); }

void RecordingTray::click(TrayActivation what)
{
    if (activated) activated(what);
}

void RecordingTray::remove() { m_log->calls.push_back(QStringLiteral("remove")); }

} // namespace ui
