/*
 * Gets codes and the base price list through whatever data source the caller has at hand, leaving
 * the numbering itself to the data source.
 */
#include "quorvik/documents/flows/modGlobal_codes.h"

#include "datasource/clsDataSource.h"

#include "com/ComError.h"

namespace quorvik::modGlobal {

void AssignNextCode(clsDataSource &ds, const QString &column, int16_t length)
{
    // Covers the calculation and the assignment alike: a ComError from either becomes a notice and
    // the caller carries on, while other exceptions pass through.
    try {
        ds.setColValue(column, ds.CalculateColNextProgressive(column, length));
    } catch (const com::ComError &e) {
        ds.RaiseMessage(e.description() + QStringLiteral("\r\rControllare le impostazioni..."));
    }
}

QString GetNextCodiceRapido(clsDataSource &anyDataSource)
{
    const auto articles = anyDataSource.GetDataSource(QStringLiteral("Articoli"), oqoSimple);
    return articles->CalculateColNextCode(QStringLiteral("CodiceRapido"));
}

std::shared_ptr<clsDataSource> GetListinoBase(clsDataSource &anyDataSource)
{
    const auto lists = anyDataSource.GetDataSource(QStringLiteral("Listini"), oqoSimple);
    lists->SelWhereAnd(lists->ColQueryString(QStringLiteral("Descrizione"), true, QStringLiteral("< BASE >")));
    // The notice does not end the call, so callers must check for a row before reading the list.
    if (lists->DataEmpty()) lists->RaiseMessage(QStringLiteral("Il listino di base non è stato identificato!"));
    return lists;
}

} // namespace quorvik::modGlobal
