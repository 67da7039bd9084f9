/*
 * Drives the backup and restore dialog under a fixed clock and an Italian locale, and checks the
 * dates it proposes, the choices it hands back, the settings it stores and how its tool tips wrap.
 * The date test loads the dialog directly; the others go through query(), which runs an action on
 * the shown dialog and returns whether it was confirmed. Choices are read from the dialog's
 * members after it has closed, and stored values from the settings. Clock, program options and
 * stored settings feed the dialog, so they are put in place before it loads.
 */
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/configuration/frmBackupRestore.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "os/UserSettings.h"

#include "com/Runtime.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QTest>
#include <QToolTip>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <string_view>

using namespace Qt::StringLiterals;
using quorvik::frmBackupRestore;
using quorvik::program;

namespace {

class BackupDialog : public kftest::UserScope {
protected:
    void SetUp() override
    {
        // The base scope is set up first; the program state is then replaced by a fresh one, so
        // that an option set by an earlier test, such as BkpSaveNotify, does not reach this one.
        kftest::UserScope::SetUp();
        program() = quorvik::ProgramState();
    }
    void TearDown() override
    {
        // The fixed time is set through a free function and outlives the test's own objects, so it
        // has to be released here.
        quorvik::clock::release();
        program() = quorvik::ProgramState();
    }
    static QString setting(const char *key)
    {
        // The fallback text tells a key that was never written from one stored as empty or as
        // False.
        return vb::GetSetting(u"Quorvik"_s, u"BackupRestore"_s, QString::fromUtf8(key), u"(none)"_s);
    }
    static QString day(const QDate &d)
    {
        // Formats with the same Short Date rule and the locale in scope, so the expected texts
        // follow the user's format instead of spelling it out.
        return vb::Format(com::Variant(com::fromQDateTime(QDateTime(d, QTime()))), com::Variant(u"Short Date"_s))
            .toString();
    }
    static ui::CheckBox *box(frmBackupRestore &d, const char *name) { return ui::control<ui::CheckBox>(&d, name); }
    /// The dialog shown as the command shows it; `act` runs on it, then it closes.
    bool query(frmBackupRestore &dialog, bool restore, const std::function<void(frmBackupRestore &)> &act)
    {
        // The action has to be registered before QuerySelections, because that call returns only
        // once the dialog has closed.
        kftest::whenShown<frmBackupRestore>([act](frmBackupRestore &shown) { act(shown); });
        return dialog.QuerySelections(nullptr, restore ? u"Ripristina dati..."_s : u"Salva dati..."_s, restore);
    }
    // A member of the fixture, so the locale is already in force when a test body builds its
    // expected dates with day().
    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
};

// A stored LastToDate wins over the reminder. Without it, 0 leaves the first day empty, 1 gives
// yesterday, 2 the Monday of the week before and 3 the first of the month before. Weeks count from
// Sunday here: Wednesday 30 December gives the 21st, while Sunday 3 January already opens a new
// week and gives 28 December. A first day later than today pulls the last day up to itself.
TEST_F(BackupDialog, TheFirstDayFollowsTheLastBackupOrTheReminder)
{
    struct Case {
        const char *what;
        QDate today;
        int32_t frequency;
        QString lastToDate;
        QString from, to;
    } const cases[] = {
        {"never reminded", QDate(2026, 12, 30), 0, {}, {}, day(QDate(2026, 12, 30))},
        {"daily", QDate(2026, 12, 30), 1, {}, day(QDate(2026, 12, 29)), day(QDate(2026, 12, 30))},
        {"weekly on a Wednesday", QDate(2026, 12, 30), 2, {}, day(QDate(2026, 12, 21)), day(QDate(2026, 12, 30))},
        {"weekly on a Sunday", QDate(2027, 1, 3), 2, {}, day(QDate(2026, 12, 28)), day(QDate(2027, 1, 3))},
        {"monthly", QDate(2026, 12, 30), 3, {}, day(QDate(2026, 11, 1)), day(QDate(2026, 12, 30))},
        {"last backup", QDate(2026, 12, 30), 1, day(QDate(2026, 12, 1)), day(QDate(2026, 12, 1)), day(QDate(2026, 12, 30))},
        {"last backup after today", QDate(2026, 12, 30), 0, day(QDate(2027, 2, 1)), day(QDate(2027, 2, 1)), day(QDate(2027, 2, 1))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        quorvik::clock::fix(QDateTime(c.today, QTime(10, 0)));
        program().options.BkpSaveNotify = c.frequency;
        // The iterations share one settings store, so a row without a last backup removes the key
        // rather than relying on the order of the table.
        if (c.lastToDate.isEmpty()) vb::DeleteSetting(u"Quorvik"_s, u"BackupRestore"_s, u"LastToDate"_s);
        else vb::SaveSetting(u"Quorvik"_s, u"BackupRestore"_s, u"LastToDate"_s, c.lastToDate);
        frmBackupRestore dialog;
        dialog.Load();
        EXPECT_EQ(ui::control<QLineEdit>(&dialog, "txtFromDate")->text(), c.from);
        EXPECT_EQ(ui::control<QLineEdit>(&dialog, "txtToDate")->text(), c.to);
        dialog.Unload();
    }
}

TEST_F(BackupDialog, AvviaPassesTheChoicesAndRemembersThem)
{
    quorvik::clock::fix(QDateTime(QDate(2026, 12, 30), QTime(10, 0)));
    // With the daily reminder the first day starts as 2026-12-29; with 0 it would start empty.
    program().options.BkpSaveNotify = 1;
    frmBackupRestore dialog;
    const bool confirmed = query(dialog, false, [](frmBackupRestore &d) {
        ui::testing::saveWindowArtifact(&d, u"frmBackupRestore.png"_s);
        EXPECT_TRUE(ui::testing::layoutFaults(&d).isEmpty()) << ui::testing::layoutFaults(&d).join(u'|').toStdString();
        EXPECT_EQ(d.Caption(), u"Salva dati..."_s);
        EXPECT_FALSE(box(d, "chkExclude_Movimenti")->isEnabled()) << "movements chosen at first";
        // Cleared before remove-only is ticked, since that tick disables the copy options; the
        // value set here is the one expected in m_blnDelData afterwards.
        box(d, "chkRemoveData")->setValue(0);
        box(d, "chkRemoveOnly")->setValue(1);
        EXPECT_FALSE(box(d, "chkCopyRelate")->isEnabled());
        box(d, "chkConflictAutoResolution")->setValue(1);
        ui::control<QLineEdit>(&d, "txtExecProgram")->setText(u"/opt/trasferisci.sh"_s);
        d.cmdExecute_Click();
    });

    ASSERT_TRUE(confirmed);
    EXPECT_FALSE(dialog.m_blnAllData);
    EXPECT_TRUE(dialog.m_blnRemoveOnly);
    EXPECT_FALSE(dialog.m_blnDelData) << "kept as it was when remove-only disabled it";
    EXPECT_TRUE(dialog.m_blnConflictAutoResolution);
    EXPECT_EQ(dialog.m_strExecuteProgram, u"/opt/trasferisci.sh"_s);
    // Booleans are stored as the words True and False, also under the Italian locale.
    EXPECT_EQ(setting("DeleteData"), u"False"_s);
    EXPECT_EQ(setting("ExecuteProgram"), u"/opt/trasferisci.sh"_s);
    // A stored last day would become the first day proposed by the next backup, as the date test
    // shows.
    EXPECT_EQ(setting("LastToDate"), u"(none)"_s) << "a remove-only run keeps no last day";

    // The whole archive afterwards: remove-only is no longer passed.
    frmBackupRestore again;
    ASSERT_TRUE(query(again, true, [](frmBackupRestore &d) {
        EXPECT_FALSE(ui::control<QLineEdit>(&d, "txtExecProgram")->isEnabled()) << "a restore starts no program";
        box(d, "chkRemoveOnly")->setValue(1);
        // Choosing the whole archive disables remove-only but does not clear its tick.
        ui::control<ui::OptionButton>(&d, "optAllData")->setValue(true);
        EXPECT_FALSE(box(d, "chkRemoveOnly")->isEnabled());
        // Back to the movements with remove-only still ticked: the choice
        // enables the copy options again, until remove-only is clicked.
        ui::control<ui::OptionButton>(&d, "optMovData")->setValue(true);
        EXPECT_TRUE(box(d, "chkRemoveOnly")->isEnabled());
        for (const char *copyOption : {"chkCopyRelate", "chkRemoveData", "chkArticoli"})
            EXPECT_TRUE(box(d, copyOption)->isEnabled()) << copyOption;
        ui::control<ui::OptionButton>(&d, "optAllData")->setValue(true);
        EXPECT_TRUE(box(d, "chkExclude_Articoli")->isEnabled());
        box(d, "chkExclude_Articoli")->setValue(1);
        EXPECT_FALSE(box(d, "chkOnly_Giacenza")->isEnabled());
        d.cmdExecute_Click();
    }));
    EXPECT_TRUE(again.m_blnAllData);
    // The box was still ticked when the dialog was confirmed; under the whole archive its tick is
    // not handed over.
    EXPECT_FALSE(again.m_blnRemoveOnly);
    EXPECT_TRUE(again.m_blnExclude_Articoli);
    EXPECT_FALSE(again.m_blnExclude_Movimenti);
    // The field is disabled for a restore, yet its text is still handed back.
    EXPECT_EQ(again.m_strExecuteProgram, u"/opt/trasferisci.sh"_s) << "loaded from the setting";
}

TEST_F(BackupDialog, EscConfirmsNothingAndWritesNoSetting)
{
    quorvik::clock::fix(QDateTime(QDate(2026, 12, 30), QTime(10, 0)));
    frmBackupRestore dialog;
    EXPECT_FALSE(query(dialog, false, [](frmBackupRestore &d) {
        // The key goes to a check box rather than to the dialog, so Esc has to work while a
        // control has the focus.
        QTest::keyClick(ui::control<ui::CheckBox>(&d, "chkCopyRelate"), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << "Esc closes the dialog";
        // Were Esc to fail, this lets QuerySelections return, and the test fails instead of
        // hanging.
        if (d.isVisible()) d.Unload();
    }));
    EXPECT_EQ(setting("CopyRelated"), u"(none)"_s);
}

// The pointer rested on the dialog's controls: a tip longer than the
// dialog is wide reads in lines that end within it, every word kept.
TEST_F(BackupDialog, ItsLongTipsReadInLinesNoWiderThanTheDialog)
{
    quorvik::clock::fix(QDateTime(QDate(2026, 12, 30), QTime(10, 0)));
    frmBackupRestore dialog;
    QStringList tooWide;
    int hovered = 0;
    query(dialog, false, [&](frmBackupRestore &d) {
        if (!ui::testing::waitUntilActive(&d)) ADD_FAILURE() << "the dialog never became active";
        // Tips are drawn in their own font, so widths are measured with that one and not with the
        // dialog's.
        const QFontMetrics metrics(QToolTip::font());
        for (const char *name : {"optAllData", "chkConflictAutoResolution", "chkCopyRelate", "lblExecPrg"}) {
            QWidget *control = ui::controlNamed(&d, name);
            // A tip that fits the dialog on one line has nothing to wrap and is not counted.
            if (metrics.horizontalAdvance(control->toolTip()) <= d.width()) continue;
            ++hovered;
            const QString shown = ui::testing::personHovers(control, QPoint(8, control->height() / 2));
            // Splitting at white space makes a line break equal to the blank it replaced, so only
            // a lost or altered word makes the lists differ.
            if (shown.split(QRegularExpression(u"\\s+"_s)) != control->toolTip().split(QRegularExpression(u"\\s+"_s)))
                tooWide << name + (u": words lost in "_s + shown);
            // The room runs from the pointer to the dialog's right edge: in a dialog 600 wide, a
            // control at x 40 is hovered at 48, which leaves 552.
            const int room = d.width() - control->mapTo(&d, QPoint(8, 0)).x();
            for (const QString &line : shown.split(u'\n'))
                if (metrics.horizontalAdvance(line) > room) tooWide << name + (u": "_s + line);
            if (std::string_view(name) == "optAllData")
                ui::testing::saveWindowArtifact(&d, u"frmBackupRestore-tooltip.png"_s);
        }
        QToolTip::hideText();
        d.Unload();
    });

    // Without this count the test would pass with no long tip at all, because tooWide would stay
    // empty.
    EXPECT_GE(hovered, 2) << "the dialog's long tips were read";
    EXPECT_TRUE(tooWide.isEmpty()) << tooWide.join(u'\n').toStdString();
}

} // namespace
