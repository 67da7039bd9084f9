// What the session start tells the user: the title, the release notes of a
// new version (once), and the backup reminder by its period under a fixed
// clock.

#include "quorvik/app/SessionNotices.h"
#include "quorvik/services/AppUpdate.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/UserSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using quorvik::kExecutableName;
using quorvik::kProductName;

// In backup mode the archive name is dropped and a prefix is put in front; otherwise a non-empty
// archive is appended in capitals, so "negozio" ends the title as " - NEGOZIO". An empty archive
// leaves no dangling dash.
TEST(SessionTitle, NamesOperatorComputerAndArchiveOrTheBackupMode)
{
    struct Case {
        const char *archive;
        bool backup;
        const char *title;
    } cases[] = {
        {"", false, "Quorvik  (Cassa su PC1)"},
        {"negozio", false, "Quorvik  (Cassa su PC1) - NEGOZIO"},
        {"negozio", true, "BACKUP - Quorvik  (Cassa su PC1)"},
        {"", true, "BACKUP - Quorvik  (Cassa su PC1)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quorvik::AppTitleText(u"Cassa"_s, u"PC1"_s, QString::fromUtf8(c.archive), c.backup),
                  QString::fromUtf8(c.title))
            << c.archive << " " << c.backup;
}

com::Date day(int y, int m, int d) { return com::makeDate(y, m, d); }
// Passing a date through CStr gives the cases their text by conversion, so they do not depend on
// how a date is spelled.
QString text(const com::Date &d) { return vb::CStr(com::Variant(d)).toString(); }

TEST(BackupReminder, IsDueOnTheFirstActivationOfTheDayTheChosenPeriodBegins)
{
    // 2026-03-01 is a Sunday (first of the month), 2026-03-02 a Monday.
    const com::Date sunday1st = day(2026, 3, 1), monday = day(2026, 3, 2), tuesday = day(2026, 3, 3);
    // Period 1 is due daily, 2 on a Monday, 3 on the first of the month, and 0 not at all. A
    // matching day is not enough: a readable last reminder must also lie before today, which is
    // why Monday's own date stops period 2 on that Monday.
    struct Case {
        int notify;
        QString last;
        com::Date today;
        bool due;
    } cases[] = {
        {1, {}, tuesday, true},
        {1, text(day(2026, 3, 2)), tuesday, true},    // yesterday
        {1, text(tuesday), tuesday, false},           // already today
        {1, text(day(2026, 3, 4)), tuesday, false},   // a later date: not earlier than today
        {1, u"abc"_s, tuesday, true},                 // no date: as never reminded
        {2, {}, monday, true},
        {2, {}, tuesday, false},
        {2, text(monday), monday, false},
        {3, {}, sunday1st, true},
        {3, {}, monday, false},
        {0, {}, monday, false},
        {4, {}, monday, true},                        // an unknown period reminds daily
    };
    for (const Case &c : cases)
        EXPECT_EQ(quorvik::BackupReminderDue(c.notify, c.last, c.today), c.due)
            << c.notify << " [" << c.last.toStdString() << "] " << com::formatIsoDate(c.today).toStdString();
}

class SessionNotices : public kftest::UserScope {
protected:
    // The fixed clock is shared state outside the fixture, so it is released after each test;
    // otherwise a later test would still run on this one's date.
    void TearDown() override { quorvik::clock::release(); }
    // Reads the setting afresh at each call, so a test sees what RemindBackup has just stored;
    // empty means no reminder was recorded.
    QString lastNotification() const { return vb::GetSetting(kProductName, u"Backup"_s, u"LastNotification"_s); }
};

TEST_F(SessionNotices, AWeeklyReminderAsksOnMondayOnceAndRunsTheBackupOnOK)
{
    int backups = 0;
    // Period 2 on a Tuesday is not due, so no answer is queued and the callback must stay unused.
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 3), QTime(9, 0)));   // Tuesday
    quorvik::RemindBackup(2, [&] { ++backups; });
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_TRUE(lastNotification().isEmpty()) << "nothing is stored on a day that is not due";

    quorvik::clock::fix(QDateTime(QDate(2026, 3, 9), QTime(8, 30)));   // Monday
    // The answer is queued before the call because RemindBackup shows its box and acts on the
    // reply before it returns.
    prompts->answerMsgBox(ui::vbOK);
    quorvik::RemindBackup(2, [&] { ++backups; });
    // A fatal assertion, since the next lines index the first box.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"< BACKUP >\r\rE' iniziata una nuova settimana lavorativa\r\rVuoi effettuare i salvataggi adesso ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbQuestion | ui::vbOKCancel);
    EXPECT_EQ(backups, 1);
    com::Date stored;
    // The stored text is parsed back and compared by serial, which checks the day without fixing
    // the format it is written in.
    ASSERT_TRUE(com::parseDateText(lastNotification(), stored)) << lastNotification().toStdString();
    EXPECT_EQ(stored.serial, day(2026, 3, 9).serial);

    // Six and a half hours later the stored day equals today, so both counts stay at one. A
    // comparison that took the time into account would ask again here.
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 9), QTime(15, 0)));   // the same Monday, later
    quorvik::RemindBackup(2, [&] { ++backups; });
    EXPECT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(backups, 1);
}

TEST_F(SessionNotices, ACancelledReminderTellsWhereTheBackupIs)
{
    // 1 April 2026 is the first of a month but not a Monday, so this box comes from period 3
    // alone.
    quorvik::clock::fix(QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    prompts->answerMsgBox(ui::vbCancel);
    bool ran = false;
    quorvik::RemindBackup(3, [&] { ran = true; });
    // The cancelled question is followed by an information box, hence two boxes for one queued
    // answer.
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.contains(u"E' iniziato un nuovo mese lavorativo"_s));
    EXPECT_EQ(prompts->msgBoxes()[1].prompt,
              u"< INFORMAZIONI >\r\rPuoi effettuare il salvataggio dei dati in qualunque momento selezionando la "
              u"voce:\r<Salva / Ripristina> dal menù <Dati>"_s);
    EXPECT_FALSE(ran);
    // Cancelling also counts as having been reminded: the date is stored although no backup ran,
    // so the question does not return that day.
    EXPECT_FALSE(lastNotification().isEmpty());
}

TEST_F(SessionNotices, TheReleaseNotesOfAVersionShowOnceAndOnlyWhenTheirFileIsThere)
{
    const QString root = folders.path() + u"/work"_s;
    const quorvik::ProgramVersion version{3, 1, 12};
    // The same zero-padded text serves as part of the notes' file name and as the remembered
    // version, so its format must stay the same for both.
    EXPECT_EQ(quorvik::FormatVersionNumber(3, 1, 12), u"0003_0001_0012"_s);
    const QString notes = root + u"/Updates/Note_Quorvik_0003_0001_0012.TXT"_s;
    // A lambda rather than a value, because the setting is read before and after the notes are
    // shown.
    const auto stored = [] { return vb::GetSetting(kExecutableName, u"Configuration"_s, u"LastSoftwareVersion"_s); };

    EXPECT_FALSE(quorvik::ShowReleaseNotesOnce(root, version));
    EXPECT_TRUE(stored().isEmpty()) << "without the file nothing is remembered";

    ASSERT_TRUE(QDir().mkpath(root + u"/Updates"_s));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Nuova stampa delle etichette.\r\n");
    // Closing writes the buffered text to disk before ShowReleaseNotesOnce reads it.
    file.close();
    EXPECT_TRUE(quorvik::ShowReleaseNotesOnce(root, version));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"Quorvik v.3.1.12\r\rNOTE SULLA VERSIONE:\rNuova stampa delle etichette.\r\n"_s);
    EXPECT_EQ(stored(), u"0003_0001_0012"_s);

    // The file is still there; the remembered 0003_0001_0012 is what keeps the box away.
    EXPECT_FALSE(quorvik::ShowReleaseNotesOnce(root, version));
    EXPECT_EQ(prompts->msgBoxes().size(), 1u);
    // A newer version shows its own notes again.
    QFile::copy(notes, root + u"/Updates/Note_Quorvik_0003_0002_0000.TXT"_s);
    // The copied file has the same text, so the new version number alone makes the notes appear
    // again.
    EXPECT_TRUE(quorvik::ShowReleaseNotesOnce(root, {3, 2, 0}));
}

} // namespace
