#include "quorvik/documents/flows/modGlobal_codes.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"

#include "com/ComError.h"

namespace quorvik::modGlobal {

void AssignNextCode(clsDataSource &ds, const QString &column, int16_t length)
{
    try {
        ds.setColValue(column, ds.CalculateColNextProgressive(column, length));
    } catch (const com::ComError &e) {
        ds.RaiseMessage(e.description() + QStringLiteral("\r\rControllare le impostazioni..."));
    }
}

QString GetNextCodiceRapido(clsDataSource &anyDataSource)
{
    const QString name = QStringLiteral("Articoli"), column = QStringLiteral("CodiceRapido");
    const QString next = anyDataSource.GetDataSource(name, oqoSimple)->CalculateColNextCode(column);
    // A code proposed to a new article is asked again through its own row,
    // which holds it till the row is written: another workstation's new
    // article then waits and gets the next one (the highest is read over
    // the whole table either way). Where the codes give none, nothing is
    // held and no other new article waits.
    if (next.isEmpty() || !anyDataSource.RowAdding()
        || anyDataSource.Table() != anyDataSource.Database()->Tables()->Item(com::Variant(name)))
        return next;
    return anyDataSource.CalculateColNextCode(column);
}

std::shared_ptr<clsDataSource> GetListinoBase(clsDataSource &anyDataSource)
{
    const auto lists = anyDataSource.GetDataSource(QStringLiteral("Listini"), oqoSimple);
    lists->SelWhereAnd(lists->ColQueryString(QStringLiteral("Descrizione"), true, QStringLiteral("< BASE >")));
    if (lists->DataEmpty()) lists->RaiseMessage(QStringLiteral("Il listino di base non è stato identificato!"));
    return lists;
}

} // namespace quorvik::modGlobal
