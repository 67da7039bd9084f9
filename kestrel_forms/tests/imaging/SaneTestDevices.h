#pragma once

// SANE's own software scanner for the acquisition tests: a configuration
// folder naming only its "test" backend, with the settings the test chooses
// (number of devices, picture, mode, delays, a forced read status), or
// naming the tests' own scanner (ScriptedScanner.cpp) instead. The library
// reads it when it starts, so each test starts it afresh.

#include "../FormsTestSupport.h"

#include "os/UserSettings.h"
#include "testing/ScopedEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace imagingtest {

/// A key of the acquisition settings, "<none>" when absent.
inline QString wiaSetting(const char *key)
{
    return vb::GetSetting(QStringLiteral("KestrelForm"), QStringLiteral("WiaAutomation"), QLatin1String(key),
                          QStringLiteral("<none>"));
}
inline void storeWia(const char *key, const QString &value)
{
    vb::SaveSetting(QStringLiteral("KestrelForm"), QStringLiteral("WiaAutomation"), QLatin1String(key), value);
}

class SaneTestDevices {
public:
    /// `settings`: lines of the backend's configuration; an empty backend
    /// list (`withBackend` false) leaves the machine without scanners.
    explicit SaneTestDevices(const QByteArray &settings = {}, bool withBackend = true)
    {
        write(QStringLiteral("dll.conf"), withBackend ? QByteArray("test\n") : QByteArray());
        // The backend's own defaults where the test says nothing: 50 dpi,
        // grey, an area of 80 by 100 mm (157 by 196 pixels).
        write(QStringLiteral("test.conf"), QByteArray("number_of_devices 2\nmode Gray\ndepth 8\nresolution_min 1.0\n"
                                                      "resolution_max 1200.0\nresolution_quant 1.0\nresolution 50.0\n"
                                                      "test-picture \"Solid black\"\ngeometry_min 0.0\n"
                                                      "geometry_max 200.0\ngeometry_quant 1.0\ntl_x 0.0\ntl_y 0.0\n"
                                                      "br_x 80.0\nbr_y 100.0\n") +
                                               settings);
    }
    /// The tests' own scanner, "scripted:0", alone; `settings`: lines of
    /// its configuration.
    struct Scripted {
        QByteArray settings;
    };
    explicit SaneTestDevices(const Scripted &scripted)
    {
        const QByteArray old = qgetenv("LD_LIBRARY_PATH");
        m_libraryPath.emplace("LD_LIBRARY_PATH", QByteArray(KF_SCRIPTED_SANE_DIR) +
                                                     (old.isEmpty() ? QByteArray() : ':' + old));
        write(QStringLiteral("dll.conf"), QByteArray("scripted\n"));
        write(QStringLiteral("scripted.conf"), scripted.settings);
        QFile::remove(folder().filePath(QStringLiteral("scripted.log")));
    }
    /// What the tests' own scanner recorded: a line "init" each time the
    /// library started it, "devices" each time its devices were listed.
    static QByteArray scriptedLog()
    {
        QFile f(folder().filePath(QStringLiteral("scripted.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ~SaneTestDevices() { write(QStringLiteral("dll.conf"), QByteArray()); }

    /// The tests' configuration folder taken, no scanner in it yet.
    static void configure() { folder(); }

private:
    // SANE's loader looks for backends in these folders before its own.
    std::optional<quorviktest::ScopedEnv> m_libraryPath;
    // The library keeps the configuration folder it found first for the
    // rest of the process: one folder serves every test, its files
    // rewritten by each, removed as the process ends.
    static const QTemporaryDir &folder()
    {
        static const QTemporaryDir dir;
        static const bool named = (qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit()), true);
        (void)named;
        return dir;
    }
    static void write(const QString &name, const QByteArray &text)
    {
        QFile f(folder().filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

// Taken before the first test, so that no window a test opens (the image
// manager asks the library as it loads) reaches the machine's own
// configuration first.
inline const bool kSaneConfigured = (SaneTestDevices::configure(), true);

/// Runs `act` on the window named `name` once it is the active modal
/// window and `ready` (when given) holds of it; a window still open
/// afterwards fails the test and is closed.
inline void whenModal(const QString &name, std::function<void(QWidget &)> act,
                      std::function<bool(QWidget &)> ready = {},
                      QDeadlineTimer limit = QDeadlineTimer(kftest::kShowLimitMs))
{
    QTimer::singleShot(10, [name, act = std::move(act), ready = std::move(ready), limit]() mutable {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w->objectName() != name || !QTest::qWaitForWindowActive(w, 0) || (ready && !ready(*w))) {
            if (!limit.hasExpired()) whenModal(name, std::move(act), std::move(ready), limit);
            else ADD_FAILURE() << "the window " << name.toStdString() << " did not show ready";
            return;
        }
        QPointer<QWidget> alive(w);
        act(*w);
        if (alive && alive->isVisible() && QApplication::activeModalWidget() == alive) {
            ADD_FAILURE() << "the window " << name.toStdString() << " is still open";
            alive->close();
        }
    });
}

} // namespace imagingtest
