#pragma once

// The program's icon in the desktop's notification area, with the mouse
// notifications the main window answers: a double click brings the window
// up, the right button opens a small menu.
//
// The icon goes through a backend: the desktop's tray (QSystemTrayIcon) in
// the program, a RecordingTray in tests, so that no test touches the real
// desktop (setTrayBackendFactory).

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ui {

/// What reached the icon.
enum class TrayActivation { LeftButtonDown, RightButtonDown, DoubleClick };

class TrayBackend {
public:
    virtual ~TrayBackend();
    /// Shows the icon; false when the desktop has no notification area.
    virtual bool add(const QIcon &icon, const QString &tip) = 0;
    virtual void modify(const QIcon &icon, const QString &tip) = 0;
    virtual void remove() = 0;
    /// Set by the TrayIcon that owns the backend.
    std::function<void(TrayActivation)> activated;
};

using TrayBackendFactory = std::function<std::unique_ptr<TrayBackend>()>;
/// Makes the backend of every TrayIcon created afterwards; an empty factory
/// puts the desktop's tray back.
void setTrayBackendFactory(TrayBackendFactory factory);

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject *parent = nullptr);
    /// Removes the icon when it is shown.
    ~TrayIcon() override;

    /// Shows the icon with its tip, removing first an icon already shown, so
    /// that there is never more than one; true when the desktop accepted it.
    bool IconStart(const QIcon &icon, const QString &tip);
    /// Removes the icon; nothing when it is not shown.
    void IconStop();
    void ChangeIcon(const QIcon &icon);
    void ChangeTip(const QString &tip);
    bool isShown() const { return m_shown; }
    QString tip() const { return m_tip; }

signals:
    void LeftButtonDown();
    void RightButtonDown();
    void DoubleClick();

private:
    std::unique_ptr<TrayBackend> m_backend;
    QIcon m_icon;
    QString m_tip;
    bool m_shown = false;
};

/// A test double: records what the program asked of the tray ("add:<tip>",
/// "modify:<tip>", "remove") and lets the test click the icon.
class RecordingTray final : public TrayBackend {
public:
    /// The calls of every RecordingTray made by `factory()`, in order.
    struct Log {
        std::vector<QString> calls;
        RecordingTray *last = nullptr;
    };
    static TrayBackendFactory factory(std::shared_ptr<Log> log, bool desktopHasTray = true);

    bool add(const QIcon &icon, const QString &tip) override;
    void modify(const QIcon &icon, const QString &tip) override;
    void remove() override;
    ~RecordingTray() override;
    /// As if the user did `what` on the icon.
    void click(TrayActivation what);

private:
    std::shared_ptr<Log> m_log;
    bool m_hasTray = true;
};

} // namespace ui
