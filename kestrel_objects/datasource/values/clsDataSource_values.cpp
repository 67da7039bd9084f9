// Columns of the current row: their fields, definitions and status bits.

#include "connection/clsConnection.h"
#include "connection/modGlobal_catalog.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using datasource::Access;

QString datasource::columnOf(const clsDataSource &ds, const QString &name, const ado::RecordsetPtr &rows)
{
    if (rows && rows->Fields()->find(name)) return name;
    const auto table = ds.Table();
    if (table->Columns()->Exist(name)) return name;
    std::shared_ptr<clsDefReference> reference;
    if (table->SearchRefInTableChainEx(name, reference) && reference && !reference->MultipleElements())
        return reference->UniqueContainerRefOIDColName(false);
    return name;
}

using datasource::columnOf;

std::shared_ptr<clsDefColumn> datasource::requireColumn(const clsDataSource &ds, const QString &name)
{
    auto column = DSI::FindColField(ds, name);
    if (!column) {
        // A field of the data source's own selection (an expression named
        // with AS) is no column of the table: its definition comes from the
        // rows read, as ColField gives it.
        try {
            QString path;
            column = DSI::GetColFieldInternal(const_cast<clsDataSource &>(ds), com::Variant(name), path, false);
        } catch (const com::ComError &) {
            column.reset();   // no such field either: the error below names the column
        }
    }
    if (!column)
        modGlobal::RaiseLibraryError(ds.ObjectName() + QLatin1Char('.') + name, krxrInvalidArgument,
                                     QStringLiteral("Colonna [") + name + QStringLiteral("] non trovata nella tabella"));
    return column;
}

QString datasource::rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    return text.left(end);
}

QString DSI::ColValueForQueryDB(const DS &ds, const QString &name)
{
    const auto column = DSI::FindColField(ds, name);
    const com::Variant value = ds.ColValueDB(name);
    const Kestrel_DatabaseType dbType = ds.Connection()->ProviderType();
    return column ? column->FormatValueForQueryEx(value, dbType) : value.toString();
}

ado::FieldPtr DSI::ColExistInternal(const DS &ds, const QString &name, const ado::RecordsetPtr &rs)
{
    const ado::RecordsetPtr record = rs ? rs : const_cast<DS &>(ds).Record();
    if (!record) return nullptr;
    return record->Fields()->find(columnOf(ds, name, record));
}

com::Variant DSI::QueryColValue(DS &ds, const QString &name)
{
    const QString query =
        ds.GetQueryString(com::Variant(name), -1, false, false, true, 1, ds.d->selection.onlyForAdding(), true,
                          com::Variant::missing(), nullptr, false, vybDefault);
    const auto rs = OpenQueryRecordset(ds, query, nullptr, false);
    com::Variant value = com::Variant::null();
    if (!rs->BOF() && !rs->EOF_()) value = rs->Fields()->Item(0)->Value();
    rs->Close();
    return value;
}
