#include "quorvik/services/modServiziInLinea.h"

#include "com/ComError.h"

namespace quorvik::modServiziInLinea {

bool RunOnLineService(QObject *, clsDataSource &, QObject *, QString &, const QString &, const com::Variant &, bool,
                      const std::shared_ptr<void> &, const com::Variant &, int, int)
{
    throw com::ComError(int32_t(0x80040000), QStringLiteral("modServiziInLinea"),
                        QStringLiteral("Servizi in linea: funzione non ancora disponibile su questo sistema."));
}

} // namespace quorvik::modServiziInLinea
