// Memos: working values the program keeps with a data source under a text
// key. A memo stored while the data stand on a row follows the row: the
// table hands it to the other data sources on the same connection and row.
// Also the application messages, kept by the connection.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "table/clsTable.h"
#include "table/table_p.h"

#include <limits>

using DSI = clsDataSourceInternal;

void DSI::MemoSetItem(DS &ds, const com::Variant &key, const com::Variant &value)
{
    ds.d->memos.set(key.toString(), value);
}

com::Variant datasource::DataSourceValues::MemoVars(const com::Variant &item) const { return d->memos.valueOr(item, com::Variant()); }

void datasource::DataSourceValues::setMemoVars(const com::Variant &item, const com::Variant &value)
{
    DSI::MemoSetItem(self(), item, value);
    // Only a text key on a row with its OID follows the row.
    if (!item.isString() || DataClosed() || self().RowInvalid() || !ColExistOID()) return;
    com::Variant oid = RowOID(false);
    QString key = item.rawString();
    com::Variant sent = value;
    clsTableLibrary::RaiseOnNotifyEventChangeValue(*d->binding.table(), shared_from_this(), cetMemoVar, oid, key, sent);
}

com::Variant datasource::DataSourceValues::MemoNums(const com::Variant &item) const
{
    return d->memos.valueOr(item, com::Variant(int32_t(0)));
}
void datasource::DataSourceValues::setMemoNums(const com::Variant &item, const com::Variant &value) { setMemoVars(item, value); }

com::Variant datasource::DataSourceValues::MemoStrs(const com::Variant &item) const
{
    return d->memos.valueOr(item, com::Variant(QString()));
}
void datasource::DataSourceValues::setMemoStrs(const com::Variant &item, const com::Variant &value) { setMemoVars(item, value); }

com::Variant datasource::DataSourceValues::MemoObjs(const com::Variant &item) const
{
    const com::Variant value = d->memos.valueOr(item, com::Variant::nothing());
    return value.isObject() ? value : com::Variant::nothing();
}
void datasource::DataSourceValues::setMemoObjs(const com::Variant &item, const com::Variant &object) { setMemoVars(item, object); }

int16_t datasource::DataSourceValues::MemoVarsCount() const
{
    return int16_t(std::min<size_t>(d->memos.count(), size_t(std::numeric_limits<int16_t>::max())));
}

void datasource::DataSourceValues::MemoResetVars() { d->memos.clear(); }

void datasource::DataSourceValues::SetAppMessage(const QString &id, const QString &message, bool append)
{
    Connection()->SetAppMessage(DatabaseAppName().toString(), id, message, append);
}

com::Variant datasource::DataSourceValues::GetAppMessage(const QString &id, bool clearAfterRead)
{
    return com::Variant(Connection()->GetAppMessage(DatabaseAppName().toString(), id, clearAfterRead));
}
