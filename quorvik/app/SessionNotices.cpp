#include "quorvik/app/SessionNotices.h"

#include "quorvik/services/AppUpdate.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"
#include "ui/runtime/Prompts.h"

#include <QDate>

#include <cmath>
#include <functional>

namespace quorvik {

using namespace Qt::StringLiterals;

QString AppTitleText(const QString &operatorName, const QString &computerName, const QString &archiveName,
                     bool backupMode)
{
    QString title = kProductName + u"  ("_s + operatorName + u" su "_s + computerName + u")"_s;
    if (backupMode) return u"BACKUP - "_s + title;
    if (!archiveName.isEmpty()) title += u" - "_s + archiveName.toUpper();
    return title;
}

bool ShowReleaseNotesOnce(const QString &rootDir, const ProgramVersion &version)
{
    const QString versionText = FormatVersionNumber(version.major, version.minor, version.revision);
    const QString notes = GetUpdateFilePath(u"Note_"_s + kExecutableName, version.major, version.minor,
                                            version.revision, rootDir) + u".TXT"_s;
    if (vb::GetSetting(kExecutableName, u"Configuration"_s, u"LastSoftwareVersion"_s) == versionText) return false;
    if (!modOSWinUtil::FileExists(notes)) return false;
    // From here a failure stops nothing: each step is tried on its own.
    const auto tried = [](const std::function<void()> &run) {
        try {
            run();
        } catch (const com::ComError &) {
        }
    };
    QString text;
    tried([&] { text = modOSWinUtil::ReadFileText(notes); });
    tried([&] {
        ui::MsgBox(kExecutableName + u" v."_s + QString::number(version.major) + u"."_s
                       + QString::number(version.minor) + u"."_s + QString::number(version.revision) + u"\r\r"_s
                       + u"NOTE SULLA VERSIONE:"_s + u"\r"_s + text,
                   ui::vbInformation);
    });
    tried([&] { vb::SaveSetting(kExecutableName, u"Configuration"_s, u"LastSoftwareVersion"_s, versionText); });
    return true;
}

bool BackupReminderDue(int32_t bkpSaveNotify, const QString &lastNotification, const com::Date &today)
{
    if (bkpSaveNotify == 0) return false;
    bool due = lastNotification.isEmpty();
    if (!due) {
        com::Date last;
        // A hand-edited or foreign text must not silence the reminder for good.
        due = !com::parseDateText(lastNotification, last) || std::floor(last.serial) < std::floor(today.serial);
    }
    if (!due) return false;
    const QDate day = com::toQDateTime(today).date();
    if (bkpSaveNotify == 3) return day.day() == 1;
    if (bkpSaveNotify == 2) return day.dayOfWeek() == Qt::Monday;
    return true;
}

namespace {

QString periodLine(int32_t bkpSaveNotify)
{
    switch (bkpSaveNotify) {
    case 1: return u"E' iniziato un nuovo giorno lavorativo"_s;
    case 2: return u"E' iniziata una nuova settimana lavorativa"_s;
    case 3: return u"E' iniziato un nuovo mese lavorativo"_s;
    default: return {};
    }
}

} // namespace

void RemindBackup(int32_t bkpSaveNotify, const std::function<void()> &backup)
{
    const QString last = vb::GetSetting(kProductName, u"Backup"_s, u"LastNotification"_s);
    const com::Date today = clock::today();
    if (!BackupReminderDue(bkpSaveNotify, last, today)) return;
    vb::SaveSetting(kProductName, u"Backup"_s, u"LastNotification"_s, vb::CStr(com::Variant(today)).toString());
    const auto answer = ui::MsgBox(u"< BACKUP >\r\r"_s + periodLine(bkpSaveNotify)
                                       + u"\r\rVuoi effettuare i salvataggi adesso ?"_s,
                                   ui::vbQuestion | ui::vbOKCancel);
    if (answer == ui::vbOK) {
        if (backup) backup();
        return;
    }
    ui::MsgBox(u"< INFORMAZIONI >\r\rPuoi effettuare il salvataggio dei dati in qualunque momento selezionando la "
               u"voce:\r<Salva / Ripristina> dal menù <Dati>"_s,
               ui::vbInformation);
}

} // namespace quorvik
