#pragma once

// The program's icon in the desktop's notification area: its tip, a double
// click that shows the main window, and a menu with "&Visualizza" and
// "&Chiudi". Where the desktop has no notification area nothing is shown.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QIcon;

namespace quorvik {

class clsOSTNA final : public QObject {
    Q_OBJECT
public:
    explicit clsOSTNA(QObject *parent = nullptr);
    ~clsOSTNA() override;

    /// What the icon's double click and its two menu items do.
    std::function<void()> onShow;
    std::function<void()> onClose;

    /// Puts the icon with `tip` (cut at 63 characters) in the area; False
    /// when the desktop has none.
    bool IconStart(const QIcon &icon, const QString &tip);
    void IconStop();
    bool IconShown() const;
    QString Tip() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace quorvik
