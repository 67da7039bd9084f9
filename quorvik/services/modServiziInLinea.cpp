#include "quorvik/services/modServiziInLinea.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"

namespace quorvik::modServiziInLinea {

std::shared_ptr<clsDataSource> FindOnLineServices(clsDataSource &ds, const QString &serviceName)
{
    std::shared_ptr<clsDataSource> parent;
    clsDataSource *source = &ds;
    for (;;) {
        QString where = QStringLiteral("NomeTabellaOrigine=") + clsDatabase::FormatStringForQuery(source->Table()->Name());
        if (!serviceName.isEmpty())
            where += QStringLiteral(" AND NomeServizio=") + clsDatabase::FormatStringForQuery(serviceName);
        auto services = source->GetDataSource(QStringLiteral("TabServiziInLinea"), oqoSimple, false, where,
                                              QStringLiteral("NomeServizio"), {}, 0, QStringLiteral("*,NomeServizio"));
        if (!services->DataEmpty()) return services;
        if (!source->Table()->HaveParent()) return nullptr;
        parent = source->GetParent(true, vybDefault);
        source = parent.get();
    }
}

bool RunOnLineService(QObject *, clsDataSource &, QObject *, QString &, const QString &, const com::Variant &, bool,
                      const std::shared_ptr<void> &, const com::Variant &, int, int)
{
    throw com::ComError(int32_t(0x80040000), QStringLiteral("modServiziInLinea"),
                        QStringLiteral("Servizi in linea: funzione non ancora disponibile su questo sistema."));
}

} // namespace quorvik::modServiziInLinea
