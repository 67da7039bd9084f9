#pragma once

// The program's icon in the desktop's notification area: its tip, a double
// click that shows the main window, and a right click that opens the main
// window's pop-up menu ("&Visualizza", "&Chiudi"). Where the desktop has no
// notification area nothing is shown.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QIcon;
class QMenu;

namespace quorvik {

class clsOSTNA final : public QObject {
    Q_OBJECT
public:
    explicit clsOSTNA(QObject *parent = nullptr);
    ~clsOSTNA() override;

    /// What the icon's double click does.
    std::function<void()> onShow;
    /// The menu of a right click, owned by the window (null: none); taken
    /// at IconStart.
    QMenu *menu = nullptr;

    /// Puts the icon with `tip` (cut at 63 characters) in the area; False
    /// when the desktop has none.
    bool IconStart(const QIcon &icon, const QString &tip);
    void IconStop();
    bool IconShown() const;
    QString Tip() const;

    /// True when the desktop has a notification area to show the icon in.
    static bool DesktopHasTray();
    /// Answers DesktopHasTray in place of the desktop (an empty function puts
    /// the desktop back): a test says whether there is a notification area.
    static void setDesktopHasTray(std::function<bool()> answer);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace quorvik
