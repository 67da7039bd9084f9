// The ASP stub's embedded files and application messages: raw requests of
// the pages "/SetEmbeddedFile", "/GetEmbeddedFile" and "/MoveEmbeddedFile",
// never compressed, never repeated. Remote paths use "\" between folders.

#include "kestrel_web/clsWebConnectionStub_p.h"

#include "kestrel_web/webErrors_p.h"

#include "util/modGlobal_sql.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QDir>
#include <QFileInfo>

namespace kweb {

namespace {

QString joinRemote(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : folder + QLatin1Char('\\') + name;
}

// A local folder as this system writes it: "\" is its separator too.
QString localPath(const QString &path) { return QDir::fromNativeSeparators(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))); }

void raiseReply(clsWebConnectionStub *stub, const QString &reply)
{
    RaiseLibraryError(stub, krxrCustomError, reply.startsWith(QLatin1String("ERR:")) ? reply.mid(4) : reply);
}

} // namespace

void clsWebConnectionStub::OnSetEmbeddedFile(const QString &p_strSourcePath, const QString &p_strDestinationPath)
{
    const QString sourceFolder = modOSWinUtil::ExtractFilePath(p_strSourcePath);
    const QString pattern = modOSWinUtil::ExtractFileName(p_strSourcePath);
    // The names stay a list: a name holding "," is one name.
    const QStringList names = QDir(localPath(sourceFolder)).entryList({pattern}, QDir::Files, QDir::Name);
    const QString remoteFolder = p_strDestinationPath.isEmpty() ? sourceFolder : p_strDestinationPath;
    for (const QString &name : names) {
        FormParams params(this);
        params.add(QStringLiteral("AppName"), d->m_strAppName).add(QStringLiteral("FilePath"), joinRemote(remoteFolder, name));
        const QString content = modOSWinUtil::ReadFileText(localPath(sourceFolder) + QLatin1Char('/') + name);
        const QString reply = d->postRaw(QStringLiteral("/SetEmbeddedFile"), params, content);
        if (!reply.isEmpty()) RaiseLibraryError(this, krxrCustomError, reply);
    }
}

void clsWebConnectionStub::OnGetEmbeddedFile(const QString &p_strSourcePath, const QString &p_strDestinationPath)
{
    const QString folder = modOSWinUtil::ExtractFilePath(p_strSourcePath);
    for (const QString &element : p_strSourcePath.split(QLatin1Char(','))) {
        // The server's name stays in the destination folder: a name that
        // climbs out of it keeps only its last part, one that names no file
        // is refused before anything is asked.
        const QString destination = modOSWinUtil::ReceivedFilePath(localPath(p_strDestinationPath), element);
        const QString name = modOSWinUtil::ReceivedFileName(element);
        FormParams params(this);
        params.add(QStringLiteral("AppName"), d->m_strAppName).add(QStringLiteral("FilePath"), joinRemote(folder, name));
        const QString reply = d->postRaw(QStringLiteral("/GetEmbeddedFile"), params, {}, destination);
        if (!reply.isEmpty()) raiseReply(this, reply);
    }
}

void clsWebConnectionStub::OnGetEmbeddedFileInfo(const QString &p_strSourcePath, int32_t &p_nReturnSize,
                                                 com::Variant &p_ReturnDateTime, QString &p_strRetFileName)
{
    const auto end = [&] {
        p_nReturnSize = 0;
        p_ReturnDateTime = com::Variant(com::Date{0});
        p_strRetFileName.clear();
        d->m_strInfoPath.clear();
    };
    QString path = p_strSourcePath;
    const QString previous = p_strRetFileName;
    bool skipping = false;
    if (path.isEmpty() && d->m_strInfoPending.isEmpty()) {
        if (previous.isEmpty() || d->m_strInfoPath.isEmpty()) return end();
        // The lines ran out: the path is asked again and read past the previous name.
        path = d->m_strInfoPath;
        skipping = true;
    }
    QString asked;
    if (!path.isEmpty()) {
        asked = joinRemote(modOSWinUtil::ExtractFilePath(path),
                           modOSWinUtil::ExtractFileName(path.section(QLatin1Char(','), 0, 0)));
        FormParams params(this);
        params.add(QStringLiteral("AppName"), d->m_strAppName)
            .add(QStringLiteral("FilePath"), asked)
            .flag(QStringLiteral("OnlyInfo"), true);
        d->m_strInfoPending = d->postRaw(QStringLiteral("/GetEmbeddedFile"), params, {});
        if (!d->m_strInfoPending.startsWith(QLatin1String("INF:"))) {
            const QString reply = std::exchange(d->m_strInfoPending, QString());
            raiseReply(this, reply);
        }
    }
    d->m_strInfoPath = p_strSourcePath;

    for (;;) {
        if (d->m_strInfoPending.isEmpty()) return end();
        QString &pending = d->m_strInfoPending;
        QString line;
        const qsizetype cr = pending.indexOf(QLatin1Char('\r'), 1);
        const qsizetype nextInfo = pending.indexOf(QLatin1String("INF:"), 1);
        if (cr > 0) {
            line = pending.left(cr);
            pending.remove(0, cr + 1);
            if (pending.startsWith(QLatin1Char('\n'))) pending.remove(0, 1);
        } else if (nextInfo > 0) {
            line = pending.left(nextInfo);
            pending.remove(0, nextInfo);
        } else {
            line = std::exchange(pending, QString());
            d->m_strInfoPath.clear();
        }
        const QStringList fields = line.mid(4).split(QLatin1Char(','));
        const int32_t size = fields.value(0).trimmed().toInt();
        if (size == 0) return end();
        const QString name = fields.size() > 2 ? fields[2] : modOSWinUtil::ExtractFileName(asked);
        if (skipping) {
            if (name.endsWith(previous)) {
                skipping = false;
                d->m_strInfoPath.clear();
            }
            continue;
        }
        p_nReturnSize = size;
        p_ReturnDateTime = ::modGlobal::GetTypeValueFromStr(fields.value(1), krxdDateTime);
        p_strRetFileName = name;
        return;
    }
}

void clsWebConnectionStub::OnDelEmbeddedFile(const QString &p_strSourcePath)
{
    // A store without content is a deletion; each file of a list goes alone.
    for (const QString &element : p_strSourcePath.split(QLatin1Char(','))) {
        FormParams params(this);
        params.add(QStringLiteral("AppName"), d->m_strAppName).add(QStringLiteral("FilePath"), element);
        const QString reply = d->postRaw(QStringLiteral("/SetEmbeddedFile"), params, {});
        if (!reply.isEmpty()) RaiseLibraryError(this, krxrCustomError, reply);
    }
}

void clsWebConnectionStub::OnMoveEmbeddedFile(const QString &p_strSourcePath, const QString &p_strDestinationPath)
{
    FormParams params(this);
    params.add(QStringLiteral("AppName"), d->m_strAppName)
        .add(QStringLiteral("FilePath"), p_strSourcePath)
        .add(QStringLiteral("DestinationPath"), p_strDestinationPath);
    const QString reply = d->postRaw(QStringLiteral("/MoveEmbeddedFile"), params, {});
    if (!reply.isEmpty()) RaiseLibraryError(this, krxrCustomError, reply);
}

void clsWebConnectionStub::OnSetAppMessage(const QString &p_strID, const QString &p_strMessage, bool p_blnAppend)
{
    FormParams params(this);
    params.add(QStringLiteral("AppName"), d->m_strAppName)
        .add(QStringLiteral("FilePath"), p_strID)
        .add(QStringLiteral("AppTextInfoFile"), p_blnAppend ? QStringLiteral("Append") : QStringLiteral("True"));
    const QString reply = d->postRaw(QStringLiteral("/SetEmbeddedFile"), params, p_strMessage);
    if (!reply.isEmpty()) RaiseLibraryError(this, krxrCustomError, reply);
}

void clsWebConnectionStub::OnGetAppMessage(const QString &p_strID, QString &p_strMessage, bool)
{
    const QString url = d->pageURL(QStringLiteral("/GetEmbeddedFile"));
    try {
        FormParams params(this);
        params.add(QStringLiteral("AppName"), d->m_strAppName)
            .add(QStringLiteral("FilePath"), p_strID)
            .flag(QStringLiteral("AppTextInfoFile"), true);
        const QString reply = d->postRaw(QStringLiteral("/GetEmbeddedFile"), params, {});
        if (reply.startsWith(QLatin1String("ERR:"))) RaiseLibraryError(this, krxrCustomError, reply.mid(4));
        p_strMessage = reply;
    } catch (const com::ComError &e) {
        RaiseErrorMsg(this, QStringLiteral("Errore durante la lettura messaggio HTTP: ") + e.description()
                                + QStringLiteral("\rURL: ") + shownAddress(url));
    }
}

} // namespace kweb
