#include "kestrel_web/clsKestrelWeb.h"

#include "util/KestrelTypes.h"

#include "com/ComError.h"
#include "util/modGlobal_errors.h"

namespace kweb {

clsKestrelWeb &clsKestrelWeb::Default()
{
    static clsKestrelWeb instance;
    return instance;
}

std::shared_ptr<clsConnection> clsKestrelWeb::GetWebConnection(const QString &, std::shared_ptr<clsDatabase> &,
                                                               const QString &address, QObject *, const QString &,
                                                               const QString &, std::shared_ptr<itfProgress> &, int,
                                                               bool, bool)
{
    modGlobal::RaiseLibraryError(QStringLiteral("clsKestrelWeb"), krxrInvalidOperation,
                                 QStringLiteral("Connessione web a [") + address
                                     + QStringLiteral("] non disponibile: il servizio dati web non è ancora "
                                                      "disponibile in questa versione"));
}

QString clsKestrelWeb::HTTP_AppUpdateDownload(QObject *&, const QString &pageAddress, const QString &, int, int, int,
                                             const QString &, std::shared_ptr<itfProgress> &)
{
    throw com::ComError(int32_t(0x80040000) + 500, QStringLiteral("clsKestrelWeb"),
                        QStringLiteral("Scaricamento da [") + pageAddress
                            + QStringLiteral("]: servizio di aggiornamento web non ancora disponibile"));
}

QString clsKestrelWeb::HTTP_FileDownload(QObject *&, const QString &serverAddress, const QString &remoteFile,
                                        const QString &, std::shared_ptr<itfProgress> &)
{
    const QString address = serverAddress.isEmpty() || remoteFile.isEmpty() ? serverAddress + remoteFile
                                                                              : serverAddress + QLatin1Char('/') + remoteFile;
    return QStringLiteral("Scaricamento di [") + address + QStringLiteral("]: servizio di scaricamento web non ancora disponibile");
}

} // namespace kweb
