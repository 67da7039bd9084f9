#include "quorvik/services/RestoreUnderWay.h"

#include "quorvik/services/BackupArchive.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "com/ComError.h"
#include "com/TextValues.h"
#include "os/UserSettings.h"

#include <QDateTime>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"RestoreUnderWay"_s;
const QString kBackup = u"Backup"_s, kMade = u"Made"_s, kStarted = u"Started"_s, kRestored = u"Restored"_s;

} // namespace

RestoreUnderWay::RestoreUnderWay(const QString &backup, const QStringList &made)
{
    vb::DeleteSetting(kExecutableName, kSection);
    vb::SaveSetting(kExecutableName, kSection, kStarted,
                    com::toQDateTime(clock::now()).toString(u"yyyy-MM-dd hh:mm:ss"_s));
    for (qsizetype i = 0; i < made.size(); ++i)
        vb::SaveSetting(kExecutableName, kSection, kMade + QString::number(i), made[i]);
    // The backup's name last: a note is read only once it names its backup.
    vb::SaveSetting(kExecutableName, kSection, kBackup, backup);
}

void RestoreUnderWay::restored()
{
    try {
        vb::SaveSetting(kExecutableName, kSection, kRestored, u"1"_s);
    } catch (const com::ComError &) {
        // The restore is whole all the same: at worst the next start tells
        // of it as of one that did not end.
    }
}

RestoreUnderWay::~RestoreUnderWay()
{
    try {
        vb::DeleteSetting(kExecutableName, kSection);
    } catch (const com::ComError &) {
        // A note left behind tells the next start of a restore that ended
        // as this one did, with the archive as before: nothing else is lost.
    }
}

QString StoppedRestoreNotice()
{
    const QString backup = vb::GetSetting(kExecutableName, kSection, kBackup);
    if (backup.isEmpty()) return {};
    const QDateTime started =
        QDateTime::fromString(vb::GetSetting(kExecutableName, kSection, kStarted), u"yyyy-MM-dd hh:mm:ss"_s);
    for (const auto &[key, file] : vb::GetAllSettings(kExecutableName, kSection))
        if (key.startsWith(kMade, Qt::CaseInsensitive) && !file.isEmpty()) RemoveUnfinished(file);
    const bool restored = !vb::GetSetting(kExecutableName, kSection, kRestored).isEmpty();
    vb::DeleteSetting(kExecutableName, kSection);
    if (restored) return {};
    return u"Il ripristino dei dati dall'archivio:"_s + u'\r' + backup + u'\r'
           + (started.isValid() ? u"avviato il "_s + started.toString(u"dd/MM/yyyy"_s) + u" alle "_s
                                      + started.toString(u"hh:mm"_s) + u' '
                                : QString())
           + u"non è terminato: il programma è stato chiuso prima della fine."_s + u"\r\r"_s
           + u"Un ripristino non terminato non lascia nulla di sé: l'archivio di lavoro è com'era prima del "_s
             u"ripristino. Per ripristinare i dati ripetere il ripristino."_s;
}

} // namespace quorvik
