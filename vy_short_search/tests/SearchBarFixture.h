// The search bar's test fixture: a host form named frmMain with the bar on
// it over the browser archive, recording what the bar tells its host.

#pragma once

#include "kestrel_forms/tests/BrowserArchive.h"

#include "vy_short_search/VyShortSearch.h"
#include "vy_short_search/VyShortSearchObject.h"
#include "vy_short_search/search_window/searchWindow_p.h"

#include "connection/clsConnectionEvents.h"
#include "datasource/clsSearch.h"
#include "table/clsTable.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/plain/Graphics.h"
#include "ui/runtime/Twips.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Screen.h"
#include "ui/testing/UiTestSupport.h"

#include "os/modOSWinUtil_ini.h"
#include "com/TypeInfo.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QDir>
#include <QFontDatabase>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTest>

namespace sbtest {

using namespace Qt::StringLiterals;

/// What the program's main window hears through the database: action and detail.
class RecordingNotifications final : public itfNotifyEvent {
public:
    // Only the action and the detail are kept. The object the event concerns is dropped, so a test
    // can check what was told and in what order, but not about which object.
    void OnEvent(Kestrel_ActionEvents action, const KestrelObject &, const QString &detail) override
    {
        events.push_back({action, detail});
    }
    struct Event {
        Kestrel_ActionEvents action;
        QString detail;
    };
    std::vector<Event> events;
};

// One bar on one form serves each test. The tests set the `manage...` flags to choose the host's
// answers and read `log` for the events in the order they came.
class SearchBar : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        // The base comes first because it provides `db`. If it fails fatally, the macro returns
        // here and no bar is built on a half-made archive.
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        db->setEventNotificationObject(notifications);
        // The name matters beyond looks: the bar derives its settings context from it, so
        // `frmMain` gives `Main_`, and with the table Articoli the section `Main_Articoli` that
        // `settings()` reads.
        form.setObjectName(u"frmMain"_s);
        form.resize(900, 120);
        bar = new vy::VyShortSearch(&form);
        bar->setGeometry(0, 0, 860, 60);
        connect();
    }
    void TearDown() override
    {
        // The bar lets go of its data source first, while both the bar and the archive still
        // exist. The base's teardown comes last for the same reason.
        std::shared_ptr<clsDataSource> none;
        bar->ManageDataSource(none);
        // Deleting a child widget also takes it off its parent's list, so `form` does not delete
        // the bar a second time when it is destroyed.
        delete bar;
        db->setEventNotificationObject(nullptr);
        BrowserArchive::TearDown();
    }
    void connect()
    {
        // The handlers answer by writing to `managed`, a reference into the emitting call. They
        // must therefore run inside the emit, before the bar reads the answer; a queued call would
        // come too late.
        const auto direct = Qt::DirectConnection;
        QObject::connect(bar, &vy::VyShortSearch::OnQuery, bar, [this](auto &, auto &, bool, bool &managed) {
            log << u"OnQuery"_s;
            managed = manageQuery;
        }, direct);
        QObject::connect(bar, &vy::VyShortSearch::OnEndQuery, bar, [this](auto &, auto &) { log << u"OnEndQuery"_s; },
                         direct);
        QObject::connect(bar, &vy::VyShortSearch::OnSearch, bar,
                         [this](auto &, const com::Variant &, Kestrel_MatchCriteria, const com::Variant &, bool,
                                bool &managed) {
                             log << u"OnSearch"_s;
                             managed = manageSearch;
                         },
                         direct);
        QObject::connect(bar, &vy::VyShortSearch::OnFound, bar, [this](auto &, bool &) { log << u"OnFound"_s; },
                         direct);
        QObject::connect(bar, &vy::VyShortSearch::OnRequestedNotFound, bar, [this](auto &, bool &managed) {
            log << u"OnRequestedNotFound"_s;
            managed = manageNotFound;
        }, direct);
    }
    // Gives null when no combo box of that name exists under the bar, so a renamed control shows
    // up at the first use in a test.
    QComboBox *list(const char *name) const { return bar->findChild<QComboBox *>(QString::fromLatin1(name)); }
    QLineEdit *text() const { return bar->searchEditor(); }
    ui::TimerControl *timer() const { return bar->findChild<ui::TimerControl *>(u"tmInteractive"_s); }
    ui::Toolbar *toolbar() const { return bar->findChild<ui::Toolbar *>(u"tbFunc"_s); }
    ui::ButtonPtr button(const char *key) const { return toolbar()->Buttons().Item(com::Variant(QString::fromLatin1(key))); }
    ui::ButtonMenuPtr entry(const char *buttonKey, const char *key) const
    {
        return button(buttonKey)->ButtonMenus().Item(com::Variant(QString::fromLatin1(key)));
    }
    QToolButton *buttonWidget(const char *key) const
    {
        return qobject_cast<QToolButton *>(toolbar()->buttonWidget(button(key)));
    }
    /// A click on the menu entry, the button's menu opened as the user opens it.
    void clickMenu(const char *buttonKey, const char *key) const
    {
        QToolButton *shown = buttonWidget(buttonKey);
        ASSERT_TRUE(shown && shown->menu());
        QMenu *menu = shown->menu();
        // `popup` returns at once, unlike `exec`, so the test can go on and click in the open
        // menu.
        menu->popup(shown->mapToGlobal(QPoint(0, shown->height())));
        ui::testing::settle();
        QAction *action = nullptr;
        // The action is found by its caption, read only now because captions change with the
        // state, as from `Venti` to `Venti  (*)`.
        const QString text = entry(buttonKey, key)->Text();
        for (QAction *a : menu->actions())
            if (a->text() == text) action = a;
        // A fatal assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(action) << key;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        ui::testing::settle();
    }
    /// A click on the button itself (not on its arrow).
    void clickButton(const char *key) const
    {
        QToolButton *shown = buttonWidget(key);
        ASSERT_TRUE(shown && shown->isVisible()) << key;
        // Four pixels from the left edge at half height hits the button's face and stays off the
        // arrow.
        QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(4, shown->height() / 2));
        ui::testing::settle();
    }
    bool search(bool next, bool query, bool quiet = false) const { return bar->ApplySearch(next, query, quiet); }
    /// The user switched typing's own search off: values set here search
    /// only when the test says.
    void typingOff() const
    {
        bar->setInteractiveMode(vy::simUserMode);
        // Changing the mode comes first, then a pause already being counted is stopped, so that no
        // earlier typing searches later.
        timer()->setEnabled(false);
    }
    void bind(std::shared_ptr<clsDataSource> ds)
    {
        // The fixture keeps its own share of the source, so `current()` and the row counts still
        // work after the bar has been unbound.
        bound = std::move(ds);
        bar->ManageDataSource(bound);
    }
    QString current(const char *column) const
    {
        return bound->ColValue(com::Variant(QString::fromLatin1(column))).toString();
    }
    QStringList prompts_() const
    {
        QStringList out;
        for (const auto &m : prompts->msgBoxes()) out << m.prompt;
        return out;
    }
    QString settings(const char *key) const
    {
        return modOSWinUtil::ReadIniString(db->GetDefaultINIFile(), u"Main_Articoli"_s, QString::fromLatin1(key),
                                           u"<none>"_s);
    }

    // Held by shared pointer because the database is given the same object; the tests read the
    // events through this one.
    std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
    QWidget form;
    vy::VyShortSearch *bar = nullptr;
    std::shared_ptr<clsDataSource> bound;
    QStringList log;
    // The answers start as false, meaning that the bar does its own work unless a test says
    // otherwise.
    bool manageQuery = false, manageSearch = false, manageNotFound = false;
};

} // namespace sbtest
