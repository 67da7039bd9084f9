// A new row whose write meets a duplicate key: when the row is an owned
// element of a container, the engine can make room for it. First the
// container row lets go of the element it owned (its reference emptied in
// the database, the elements the edit recorded for it cancelled); then,
// after asking the user, the rows that hold the new row's unique values are
// deleted. Either way the write is tried again.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <vector>

using DSI = clsDataSourceInternal;
using datasource::Access;

bool datasource::duplicateKeyFailure(const modGlobal::ErrorInfo &failure)
{
    return (failure.Number == modGlobal::kErrorBase + krxrUpdateDataError || failure.Number == int32_t(0x80004005))
           && failure.Description.contains(QStringLiteral("duplicat"), Qt::CaseInsensitive);
}

namespace {

/// The container's row gives up the owned element it holds for the
/// reference, so that the new element can take its place. False (with the
/// reason below the description) when it could not.
bool releaseContainerElement(clsDataSource &ds, modGlobal::ErrorInfo &failure)
{
    const auto container = ds.ContainerDataSource();
    const auto reference = ds.ContainerReference();
    if (!container || !reference || !reference->ReferencedOwner() || reference->MinRequired() != 0) return false;
    const auto cache = DSI::GetSharedCache(*container, reference->Name(), false);
    if (!cache || cache->Count() == 0 || !DSI::IsRecordEditing(*container, true)) return false;
    try {
        const auto table = container->Table();
        const auto cn = container->Connection();
        const QString where = table->OIDColumn()->QueryStringEx(DSI::GetCurrentRowOID(*container), false,
                                                                 omcMatchEqual, com::Variant::missing(),
                                                                 QStringLiteral("%"), false, cn->ProviderType());
        clsConnectionLibrary::ExecuteQueryDirectInternal(
            *cn,
            QStringLiteral("UPDATE ") + table->Name() + QStringLiteral(" SET ")
                + reference->UniqueContainerRefOIDColName(false) + QStringLiteral(" = NULL WHERE ") + where,
            ds.UseSystemAccess());
        DSI::CancelOwnedReferenceElements(*container, reference);
        return true;
    } catch (const com::ComError &e) {
        failure.Description += QStringLiteral("\r\r")
                               + (datasource::italian(ds) ? QStringLiteral("TENTATIVO DI AGGIORNAMENTO RECORD PER SOSTITUZIONE REFERENCE:")
                                          : QStringLiteral("TRY TO UPDATE RECORD FOR REPLACE REFERENCE:"))
                               + QLatin1Char('\r') + datasource::takeFailure(e).Description;
        return false;
    }
}

/// The rows that hold the new row's unique values are deleted once the user
/// agrees. False when there are none or the user refuses.
bool deleteDuplicateRows(clsDataSource &ds)
{
    const auto reference = ds.ContainerReference();
    if (ds.Table()->Indexes()->UniqueIndexCount() <= 1 || !reference || !reference->ReferencedOwner()) return false;
    const auto duplicates = ds.GetSameIndexDataSource({}, 0, false);
    if (duplicates->DataEmpty()) return false;
    const QString question =
        QStringLiteral("Sono stati identificati N.") + QString::number(duplicates->RowCount(true))
        + QStringLiteral(" elementi duplicati nella tabella [") + ds.Table()->PresentationName(false) + QLatin1Char(']')
        + QStringLiteral(" che sono in conflitto con i dati in inserimento, vuoi risolvere automaticamente il "
                         "conflitto eliminando i dati duplicati ?")
        + QStringLiteral("\r\rCHIAVE CONFLITTO: [") + datasource::duplicateKeyCriteria(ds) + QLatin1Char(']');
    if (!ds.RaiseConfirmation(oqmtDataDelete, question, true, true)) return false;
    std::vector<com::Variant> rows;
    for (bool more = duplicates->RowFirst(); more; more = duplicates->RowNext()) rows.push_back(duplicates->RowOID());
    for (const auto &oid : rows) duplicates->DeleteRow(oid);
    return true;
}

} // namespace

bool DSI::ResolveDuplicateKey(DS &ds, modGlobal::ErrorInfo &failure)
{
    if (!ds.RowAdding()) return false;
    if (releaseContainerElement(ds, failure)) return true;
    return deleteDuplicateRows(ds);
}
