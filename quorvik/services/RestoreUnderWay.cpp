#include "quorvik/services/RestoreUnderWay.h"

#include "quorvik/services/BackupArchive.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"

#include "com/ComError.h"
#include "com/TextValues.h"
#include "os/UserSettings.h"

#include <QDateTime>
#include <QFile>
#include <QUuid>

#include <optional>

#include <sys/stat.h>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"RestoreUnderWay"_s;
const QString kBackup = u"Backup"_s, kMade = u"Made"_s, kStarted = u"Started"_s, kRestored = u"Restored"_s;
const QString kSwapFile = u"SwapTarget"_s, kSwapIdentity = u"SwapIdentity"_s, kMark = u"Mark"_s;
/// The archive's parameter that the restore's last transaction sets to the note's mark.
const QString kMarkParameter = u"RipristinoTerminato"_s;

/// The file as the file system knows it, whatever its name: a rename keeps
/// it. Empty for a file that is not there.
QString fileIdentity(const QString &file)
{
    struct stat st {};
    if (stat(QFile::encodeName(file).constData(), &st) != 0) return {};
    return QString::number(qulonglong(st.st_dev)) + u':' + QString::number(qulonglong(st.st_ino));
}

/// Whether the restore the note tells of took its last step, as far as
/// can be told without the archive; nullopt where the archive must say.
std::optional<bool> lastStepTaken(clsDatabase *database, clsConnection *cn)
{
    if (!vb::GetSetting(kExecutableName, kSection, kRestored).isEmpty()) return true;
    const QString identity = vb::GetSetting(kExecutableName, kSection, kSwapIdentity);
    if (!identity.isEmpty())
        return fileIdentity(vb::GetSetting(kExecutableName, kSection, kSwapFile)) == identity;
    const QString mark = vb::GetSetting(kExecutableName, kSection, kMark);
    if (mark.isEmpty()) return false;
    if (!database || !cn) return std::nullopt;
    try {
        return database->DB_GetParam(*cn, kMarkParameter) == mark;
    } catch (const com::ComError &) {
        // An archive whose parameters cannot be read holds no mark.
        return false;
    }
}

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

void RestoreUnderWay::swapping(const QString &built, const QString &target)
{
    vb::SaveSetting(kExecutableName, kSection, kSwapFile, target);
    vb::SaveSetting(kExecutableName, kSection, kSwapIdentity, fileIdentity(built));
}

void RestoreUnderWay::committing(clsDatabase &database, clsConnection &cn)
{
    const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Noted first: a mark in the archive that the note does not name would
    // tell nothing.
    vb::SaveSetting(kExecutableName, kSection, kMark, mark);
    // The parameter's row is made through the library's own connection,
    // which on a server writes outside the transaction; its value is then
    // written inside it, and becomes the archive's with the rows restored.
    database.DB_SetParam(cn, kMarkParameter, QString());
    cn.ExecuteQueryDirect(u"UPDATE "_s + cn.GetCompleteName(u"vy_Parameters"_s) + u" SET Value="_s
                          + clsKestrel::FormatValueForQuery(mark, krxdText, cn.ProviderType()) + u" WHERE Name="_s
                          + clsKestrel::FormatValueForQuery(kMarkParameter, krxdText, cn.ProviderType()));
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

QString StoppedRestoreNotice(clsDatabase *database, clsConnection *cn)
{
    const QString backup = vb::GetSetting(kExecutableName, kSection, kBackup);
    if (backup.isEmpty()) return {};
    const QDateTime started =
        QDateTime::fromString(vb::GetSetting(kExecutableName, kSection, kStarted), u"yyyy-MM-dd hh:mm:ss"_s);
    for (const auto &[key, file] : vb::GetAllSettings(kExecutableName, kSection))
        if (key.startsWith(kMade, Qt::CaseInsensitive) && !file.isEmpty()) RemoveUnfinished(file);
    const std::optional<bool> taken = lastStepTaken(database, cn);
    if (!taken) return {};
    vb::DeleteSetting(kExecutableName, kSection);
    if (*taken) return {};
    return u"Il ripristino dei dati dall'archivio:"_s + u'\r' + backup + u'\r'
           + (started.isValid() ? u"avviato il "_s + started.toString(u"dd/MM/yyyy"_s) + u" alle "_s
                                      + started.toString(u"hh:mm"_s) + u' '
                                : QString())
           + u"non è terminato: il programma è stato chiuso prima della fine."_s + u"\r\r"_s
           + u"Un ripristino non terminato non lascia nulla di sé: l'archivio di lavoro è com'era prima del "_s
             u"ripristino. Per ripristinare i dati ripetere il ripristino."_s;
}

} // namespace quorvik
