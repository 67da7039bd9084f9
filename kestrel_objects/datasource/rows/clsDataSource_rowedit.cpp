// One row's values taken into another data source's current row, a file
// stored into an embedded-file column of the current row, and the start of
// a row's edit: the record shared with a data source editing the same row,
// or read again when the multi-user settings ask for it, then the row
// signed, which puts it into edit.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/rows/rowsRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/modGlobal_config.h"

#include "ado/Recordset.h"

using com::Variant;
using DSI = clsDataSourceInternal;
using Road = clsDataSourceRowsRoad;
using datasource::Access;

namespace {

/// Readies a row in no edit for its edit: the record another data source of
/// the table edits for the same row is shared, else the row is read again
/// when the automatic resynchronisation asks for it.
void prepareRowEdit(clsDataSource &ds)
{
    if (ds.ColExistOID() && !DSI::TryShareCurrentRecord(ds)) DSI::AutoResyncIfNeeded(ds);
}

/// A path that names no root (a name or a relative path) belongs to the
/// source connection's file folder when one is given.
QString fromSourceConnection(const clsDataSource &ds, const QString &path, const clsConnection *source)
{
    if (!source || path.isEmpty()) return path;
    return modGlobal::GetAbsoluteFilePathBase(source->RelativeBaseFilePath(ds.DatabaseAppName().toString()), path,
                                              QString());
}

} // namespace

bool datasource::DataSourceRows::CopyValues(clsDataSource &destination, const QString &excludeFields, bool ignoreParent,
                                            bool basicCopy, const Variant &overwriteRelated, bool disableEvents,
                                            bool disableAllParentIdentify)
{
    return CopyValuesEx(destination, QString(), excludeFields, ignoreParent, basicCopy, overwriteRelated,
                        disableEvents, disableAllParentIdentify);
}

bool datasource::DataSourceRows::CopyValuesEx(clsDataSource &destination, const QString &onlyFields, const QString &excludeFields,
                                              bool ignoreParent, bool basicCopy, const Variant &overwriteRelated,
                                              bool disableEvents, bool disableAllParentIdentify)
{
    if (destination.RowInvalid()) return false;
    const bool wasChanging = DSI::IsRecordChanging(destination, false);
    if (!wasChanging) destination.EditRow();
    QString indexName;
    self().CopyRowEx(destination, false, overwriteRelated, &indexName, basicCopy, disableEvents, nullptr, excludeFields,
              ignoreParent, true, disableAllParentIdentify, nullptr, true, onlyFields);
    // The edit this copy started and left to the caller.
    return !wasChanging && DSI::IsRecordChanging(destination, false);
}

QString datasource::DataSourceRows::CopyColEmbeddedFile(const Variant &item, const QString &filePath,
                                                        const std::shared_ptr<clsConnection> &sourceConnection)
{
    const auto column = ColField(item);
    const QString name = column->Name();
    const Variant current = ColValue(Variant(name));
    const size_t staged = d->pendingFiles.stagedCount();
    const Variant stored = DSI::ManageEmbeddedFile(
        self(), column, current, Variant(fromSourceConnection(self(), filePath, sourceConnection.get())), nullptr, true);
    setColValue(Variant(name), stored);
    // A new content for the row's own file is the row's change: the row's
    // write puts it in place, a cancel drops it.
    if (d->pendingFiles.stagedCount() > staged && !DSI::IsRecordChanging(self(), false)) EditRow();
    return ColValue(item).toString();
}

bool datasource::DataSourceRows::EditRowEx(bool /*ignoreResyncOperations: the preparation is the same either way*/)
{
    // A row being added in the own rows (UpdateRow asks this of every new
    // row) starts no edit: it is only signed again. A new row whose write
    // waits in the program's batch is added no more: it is edited again.
    if (datasource::addingInOwnRows(self()) && datasource::rowEditMode(*d->rows.recordset()) == ado::adEditAdd
        && !d->rows.recordset()->BOF() && !d->rows.recordset()->EOF_()) {
        Road::RefreshRowSignatureOf(self(), false, true);
        return false;
    }
    if (!Record() || RowInvalid()) return false;
    // True when this call starts the edit (a shared record's edit included).
    const bool result = !DSI::IsRecordChanging(self(), true);
    if (result) prepareRowEdit(self());
    // A row enters its edit with a new signature, which its write stores;
    // a row already in add or edit is only signed again.
    const auto record = Record();
    // The row's own edit: a write waiting in the batch is no edit of it.
    const bool wasIdle = datasource::rowEditMode(*record) == ado::adEditNone;
    const auto touch = [&] {
        const auto fields = record->Fields();
        const QString oidName = d->binding.table()->OIDColumnName();
        for (int i = 0; i < fields->Count(); ++i) {
            const auto field = fields->Item(i);
            if (field->Name().compare(oidName, Qt::CaseInsensitive) == 0) continue;
            field->setValue(field->Value());
            break;
        }
    };
    if (wasIdle && (d->binding.table()->Columns()->DisableSignatureColumn()
                    || !DSI::ColExistInternal(self(), d->binding.table()->SignatureColumnName(false), record)))
        touch();
    RefreshRowSignature(false);
    // A signature equal to the stored one (signed again within the same
    // instant as the last write, or kept by a copy) changes nothing: the row
    // must still be in edit.
    if (wasIdle && record == Record() && datasource::rowEditMode(*record) == ado::adEditNone) touch();
    return result;
}

// The field a row's edit names as remarkable, and the row transaction.

QString datasource::DataSourceCore::RemarkableFieldName() const
{
    if (!d->editor.remarkableField().isEmpty()) return d->editor.remarkableField();
    return d->links.parent() ? d->links.parent()->RemarkableFieldName() : QString();
}

void datasource::DataSourceCore::setRemarkableFieldName(const QString &value)
{
    d->editor.setRemarkableField(value);
    if (value.isEmpty() && d->links.parent()) d->links.parent()->setRemarkableFieldName({});
}

bool datasource::DataSourceCore::RowTransStarted() const { return d->editor.rowTransStarted(); }

bool datasource::DataSourceCore::RowTransStart()
{
    const auto cn = Connection();
    if (cn->TransStarted()) return false;
    // A connection that keeps its transactions off keeps them off for its
    // rows too; the numbers taken for a row force one of their own.
    cn->BeginTrans(false);
    d->editor.setRowTransStarted(true);
    return true;
}

bool datasource::DataSourceCore::RowTransEnd(bool rollback)
{
    if (!d->editor.rowTransStarted()) return false;
    const auto cn = Connection();
    if (rollback) cn->RollbackTrans(false);
    else cn->CommitTrans(false);
    d->editor.setRowTransStarted(false);
    return true;
}
