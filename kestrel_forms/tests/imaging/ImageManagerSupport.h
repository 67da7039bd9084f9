#pragma once

// What the image manager's tests share: a folder of pictures, the window
// opened on a path with the test acting on it once it shows, and its
// controls by name.

#include "SaneTestDevices.h"

#include "kestrel_forms/devices/frmImaging.h"

#include "ui/controls/Menus.h"
#include "ui/testing/UiTestSupport.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace imagingtest {

template <class T>
T *ctl(const QWidget &w, const char *name)
{
    auto *c = w.findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class ImageManagerTest : public kftest::UserScope {
protected:
    void SetUp() override
    {
        kftest::UserScope::SetUp();
        ui::setPopupPresenter(popups);
    }
    void TearDown() override { ui::setPopupPresenter(nullptr); }

    QString file(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    /// A picture of one colour.
    void picture(const QString &name, QSize size, QColor colour = Qt::darkCyan) const
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(file(name))) << name.toStdString();
    }
    /// Opens the window on `path` and runs `act` once it shows; the window
    /// is closed with Esc afterwards if `act` left it open.
    bool open(QString &path, std::function<void(kforms::frmImaging &)> act, bool readOnly = false)
    {
        kftest::whenShown<kforms::frmImaging>([act = std::move(act)](kforms::frmImaging &w) {
            ui::testing::waitUntilActive(&w);
            act(w);
            if (w.isVisible()) kftest::press(w, Qt::Key_Escape);
        });
        QWidget *owner = nullptr;
        kforms::frmImaging window;
        return window.ImageManager(owner, path, readOnly);
    }
    /// Chooses an item of the acquisition menu, as "&Imposta" pops it up.
    void choose(kforms::frmImaging &w, const char *item)
    {
        popups->choose(QLatin1String(item));
        click(ctl<QWidget>(w, "mcdSetScanner"));
    }
    /// A person's click in the middle of the control.
    static void click(QWidget *control) { ui::testing::personClicks(control, control->rect().center()); }
    /// The menu item of that name, for its checks.
    static ui::MenuItem *menu(const kforms::frmImaging &w, const char *name)
    {
        return w.findChild<ui::MenuItem *>(QLatin1String(name));
    }
    static QString pathText(const kforms::frmImaging &w) { return ctl<QLineEdit>(w, "txtImagePath")->text(); }
    static QString countText(const kforms::frmImaging &w) { return ctl<QLabel>(w, "lblCount")->text(); }

    // No scanner unless a test connects SANE's own: the machine's are not
    // looked for.
    SaneTestDevices m_noScanners{{}, false};
    std::shared_ptr<ui::RecordingPopups> popups = std::make_shared<ui::RecordingPopups>();
    QTemporaryDir m_dir;
};

} // namespace imagingtest
