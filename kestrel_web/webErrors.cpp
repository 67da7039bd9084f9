#include "kestrel_web/webErrors_p.h"

#include "util/modGlobal_errors.h"

#include "com/ComError.h"
#include "net/InetControl.h"
#include "os/modOSWinUtil.h"

#include <QFileDevice>
#include <QUrl>

#include <new>

namespace kweb {

namespace {

thread_local SavedError t_saved;

constexpr int32_t kProviderCancelled = int32_t(0x80040E4E);
constexpr int32_t kMessageCode = 32755;

} // namespace

void RaiseLibraryError(const kestrel::ErrorSource &source, Kestrel_ErrorCode code, const QString &detail)
{
    QString description;
    if (code == krxrCustomError && !detail.isEmpty()) {
        description = detail;
    } else {
        description = QLatin1Char('[') + source.name() + QStringLiteral("] - ")
                      + ::modGlobal::GetErrorDescription(code, ollItalian);
        if (!detail.isEmpty()) {
            if (detail.startsWith(QLatin1Char('['))) description += QLatin1Char('\r');
            else if (!description.endsWith(QStringLiteral("\r\r"))) description += QStringLiteral("\r\r");
            description += detail;
        }
    }
    throw com::ComError(kErrorBase + int32_t(code), QString::fromLatin1(kProductName), description);
}

void RaiseErrorMsg(const kestrel::ErrorSource &source, const QString &text)
{
    QString description = QLatin1Char('[') + source.name() + QLatin1Char(']');
    if (!text.isEmpty()) description += QStringLiteral(" \r") + text;
    throw com::ComError(kErrorBase + kMessageCode, QString::fromLatin1(kProductName), description);
}

void SaveError(const com::ComError &e)
{
    if (e.number() == kProviderCancelled && t_saved.number != 0) return;
    t_saved = {e.number(), e.source(), e.description(), e.helpFile(), e.helpContext()};
}

void ClearError()
{
    t_saved = {};
    com::Err().clear();
}

bool HasSavedError() { return t_saved.number != 0; }

SavedError &Saved() { return t_saved; }

void NamePageInSavedError(const QString &pageAddress, const QString &destinationFile)
{
    const QUrl url(pageAddress);
    QString shown = QLatin1Char('[') + (url.password().isEmpty() ? pageAddress : url.toDisplayString(QUrl::RemovePassword))
                    + QLatin1Char(']');
    if (!destinationFile.isEmpty()) shown += QStringLiteral(" -> [") + destinationFile + QLatin1Char(']');
    t_saved.description = shown + QLatin1Char('\r') + t_saved.description;
    if (t_saved.number == net::kInetCannotStartRequest) {
        t_saved.description += QStringLiteral(" [Verificare l'impostazione 'Non in Linea' (off-line) dal menù 'File' del "
                                              "browser (Internet Explorer), togliere la spunta se presente...]");
    }
}

com::ComError CaughtError()
{
    try {
        throw;
    } catch (const com::ComError &e) {
        return e;
    } catch (const std::bad_alloc &) {
        try {
            RaiseLibraryError(QString::fromLatin1(kProductName), krxrCustomError,
                              QStringLiteral("Memoria insufficiente per completare la richiesta al server"));
        } catch (const com::ComError &e) {
            return e;
        }
    }
}

void RaiseLocalFileError(const QFileDevice &file, int osError)
{
    try {
        modOSWinUtil::RaiseFileError(file, osError);
    } catch (const com::ComError &e) {
        throw com::ComError(e.number(), e.source(), e.description() + QStringLiteral(": [") + file.fileName()
                                                        + QLatin1Char(']'));
    }
}

void RaiseSavedError(const QString &sourceText)
{
    SavedError e = std::exchange(t_saved, {});
    QString description = e.description;
    if (!sourceText.isEmpty()) description = QLatin1Char('{') + sourceText + QStringLiteral("} ") + description;
    throw com::ComError(e.number, e.source, description).withHelp(e.helpFile, e.helpContext);
}

} // namespace kweb
