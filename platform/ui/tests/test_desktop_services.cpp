// Clipboard, opening with the desktop's handler, and the tray icon.

#include "ui/controls/Clipboard.h"
#include "ui/controls/Desktop.h"
#include "ui/controls/TrayIcon.h"

#include "com/SystemClipboard.h"

#include "ControlsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ui::testing::errorNumberOf;

namespace {

// Each format keeps its own slot: setting RTF leaves the plain text readable, and only Clear, or
// text written by the libraries below the GUI, takes the other forms away.
TEST(ClipboardTest, FormsAddUpUntilClearEmptiesThemAll)
{
    ui::Clipboard::Clear();
    ui::Clipboard::SetText("Codice: 001\r\n");
    ui::Clipboard::SetText("{\\rtf1 x}", ui::vbCFRTF);

    EXPECT_EQ(ui::Clipboard::GetText(), "Codice: 001\r\n");
    EXPECT_EQ(ui::Clipboard::GetText(ui::vbCFRTF), "{\\rtf1 x}");
    EXPECT_TRUE(ui::Clipboard::GetFormat(ui::vbCFText));

    ui::Clipboard::Clear();
    EXPECT_FALSE(ui::Clipboard::GetFormat(ui::vbCFText));
    EXPECT_TRUE(ui::Clipboard::GetText().isEmpty());

    // One SetHtml call fills two forms, the HTML and its plain text fallback, so GetText answers
    // "001" although SetText was not called after the Clear.
    ui::Clipboard::SetHtml("<table><tr><td>001</td></tr></table>", "001");
    EXPECT_EQ(ui::Clipboard::GetHtml(), "<table><tr><td>001</td></tr></table>");
    EXPECT_EQ(ui::Clipboard::GetText(), "001");
    // SetText takes only text formats; format 2 is refused with an error and not silently ignored.
    EXPECT_EQ(errorNumberOf([] { ui::Clipboard::SetText("x", 2); }), com::vbErrInvalidCall);
}

// The libraries below the GUI write through the installed clipboard: text
// they set replaces every form (an RTF left from before must not stay behind
// as the richer form a word processor would paste); without a GUI the write
// fails with the runtime's clipboard error.
TEST(ClipboardTest, TheInstalledSystemClipboardIsQtsAndNoneMeansCantOpen)
{
    // With nothing installed, systemClipboard() can still be called; it is the write that raises
    // the error.
    com::setSystemClipboard(nullptr);
    EXPECT_EQ(errorNumberOf([] { com::systemClipboard().setText("x"); }), com::vbErrCantOpenClipboard);

    ui::Clipboard::InstallAsSystemClipboard();
    ui::Clipboard::SetText("{\\rtf1 old}", ui::vbCFRTF);
    com::systemClipboard().clear();
    com::systemClipboard().setText("Codice: 001\r\nPrezzo: 1,50 \u20ac\r\n");
    EXPECT_EQ(ui::Clipboard::GetText(), "Codice: 001\r\nPrezzo: 1,50 \u20ac\r\n");
    EXPECT_FALSE(ui::Clipboard::GetFormat(ui::vbCFRTF));
    // The installed clipboard is shared by the whole process, so it is taken out again before the
    // next test runs.
    com::setSystemClipboard(nullptr);
}

TEST(DesktopTest, FilesMustExistAndAddressesNeedTheirScheme)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("AppHelp.pdf");
    // An empty file is enough, because only its existence counts.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    struct Case { QString target; QString url; };
    const Case cases[] = {
        {file, QUrl::fromLocalFile(file).toString()},
        {dir.path(), QUrl::fromLocalFile(dir.path()).toString()},
        {"mailto:?subject=Quorvik - Richiesta di supporto&body=DATI DELLA RICHIESTA:",
         "mailto:?subject=Quorvik - Richiesta di supporto&body=DATI DELLA RICHIESTA:"},
        {"http://www.example.it", "http://www.example.it"},
        {"www.example.it", ""},
        {"info@example.it", ""},
        {dir.filePath("missing.txt"), ""},
        {"C:\\Dati\\fattura.pdf", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        const QUrl url = ui::desktopUrl(c.target);
        // An invalid QUrl is compared as an empty string, which lets the refused targets share the
        // table with the accepted ones.
        EXPECT_EQ(url.isValid() ? url.toString() : QString(), c.url) << c.target.toStdString();
    }
    // Refused before anything is launched.
    EXPECT_FALSE(ui::SystemDesktop().open("www.example.it", "open"));
}

// ShellOpen hands its target to whichever desktop is installed. The test keeps its own shared
// pointer to the recorder, so the calls can still be read after setDesktop(nullptr) has put the
// recorder aside.
TEST(DesktopTest, ARecordingDesktopStandsInForTheRealOne)
{
    auto recorder = std::make_shared<ui::RecordingDesktop>();
    ui::setDesktop(recorder);

    // The results are held in variables and checked only after the desktop is reset, so a failing
    // ASSERT cannot leave the recorder installed for later tests.
    const bool refusedAsFile = ui::ShellOpen("www.example.it");
    const bool acceptedAsPage = ui::ShellOpen("http://www.example.it", "edit");
    recorder->refuseAll();
    const bool refusedByDesktop = ui::ShellOpen("mailto:info@example.it");
    ui::setDesktop(nullptr);

    EXPECT_FALSE(refusedAsFile);
    EXPECT_TRUE(acceptedAsPage);
    EXPECT_FALSE(refusedByDesktop);
    // Refused calls are recorded as well: one refused for its address, one accepted, one refused
    // by refuseAll.
    ASSERT_EQ(recorder->calls().size(), 3u);
    EXPECT_EQ(recorder->calls()[1].verb, "edit");
    EXPECT_EQ(recorder->calls()[2].url.scheme(), "mailto");
}

// The factory and the test share one log, which outlives the icons and so also holds what their
// destructors do.
class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override { ui::setTrayBackendFactory(ui::RecordingTray::factory(log)); }
    void TearDown() override { ui::setTrayBackendFactory({}); }
    std::shared_ptr<ui::RecordingTray::Log> log = std::make_shared<ui::RecordingTray::Log>();
};

// The inner block ends while the icon is shown, and the destructor adds the last "remove". The
// second IconStart replaces the icon with a "remove" and an "add", while the second IconStop finds
// nothing shown and logs nothing.
TEST_F(TrayIconTest, OneIconAtATimeAndEachStopRemovesItOnce)
{
    {
        ui::TrayIcon tray;
        EXPECT_TRUE(tray.IconStart(QIcon(), "Quorvik"));
        tray.IconStart(QIcon(), "Quorvik - Archivio");
        tray.ChangeTip("Quorvik - Backup");
        tray.IconStop();
        tray.IconStop();
        EXPECT_FALSE(tray.isShown());
        tray.IconStart(QIcon(), "Quorvik");
    }

    EXPECT_EQ(log->calls, std::vector<QString>({"add:Quorvik", "remove", "add:Quorvik - Archivio",
                                                "modify:Quorvik - Backup", "remove", "add:Quorvik", "remove"}));
}

TEST_F(TrayIconTest, ClicksOnTheIconBecomeItsEventsAndAMissingTrayIsReported)
{
    ui::TrayIcon tray;
    tray.IconStart(QIcon(), "Quorvik");
    QStringList events;
    QObject::connect(&tray, &ui::TrayIcon::DoubleClick, [&] { events << "double"; });
    QObject::connect(&tray, &ui::TrayIcon::RightButtonDown, [&] { events << "right"; });
    QObject::connect(&tray, &ui::TrayIcon::LeftButtonDown, [&] { events << "left"; });

    // The events are compared right after the clicks without running the event loop, so the
    // signals have to arrive inside click().
    log->last->click(ui::TrayActivation::LeftButtonDown);
    log->last->click(ui::TrayActivation::DoubleClick);
    log->last->click(ui::TrayActivation::RightButtonDown);

    EXPECT_EQ(events, QStringList({"left", "double", "right"}));

    // The factory's false argument makes a backend without a tray; IconStart then reports it by
    // returning false.
    ui::setTrayBackendFactory(ui::RecordingTray::factory(log, false));
    ui::TrayIcon noTray;
    EXPECT_FALSE(noTray.IconStart(QIcon(), "Quorvik"));
}

} // namespace
