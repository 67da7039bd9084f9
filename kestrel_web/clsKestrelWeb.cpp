#include "kestrel_web/clsKestrelWeb.h"

#include "util/KestrelTypes.h"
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

} // namespace kweb
