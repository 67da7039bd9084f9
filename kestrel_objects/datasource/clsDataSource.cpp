#include "datasource/clsDataSource.h"

#include "connection/clsConnection.h"
#include "connection/clsConnectionInternal_p.h"
#include "connection/clsConnectionEvents.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReferences.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

namespace {

/// Closes the data when the connection disconnects, as every data source of
/// the connection does; a failure is saved for the disconnecting connection.
class DisconnectListener final : public ConnectionEventsListener {
public:
    explicit DisconnectListener(const std::weak_ptr<clsDataSource> &ds) : m_ds(ds) {}
    void OnDisconnect() override
    {
        const auto ds = m_ds.lock();
        if (!ds) return;
        try {
            ds->CloseData(false);
        } catch (const com::ComError &e) {
            modGlobal::SaveError(e);
        }
    }

private:
    std::weak_ptr<clsDataSource> m_ds;
};

} // namespace

class clsDataSource::Impl {
public:
    std::shared_ptr<clsTable> table;
    std::weak_ptr<clsConnection> connection;
    DataSourceQuery query;
    QString filter;
    QString sortOrder;
    bool adding = false;
    ado::RecordsetPtr rs;
    std::shared_ptr<DisconnectListener> listener;

    bool open() const { return rs && (rs->State() & ado::adStateOpen) != 0; }
    bool atRow() const { return open() && !rs->EOF_() && !rs->BOF(); }
};

clsDataSource::clsDataSource() : d(std::make_unique<Impl>()) {}
clsDataSource::~clsDataSource()
{
    // Also drops the entries of data sources gone before.
    if (const auto cn = d->connection.lock(); cn && d->listener) cn->Events()->removeListener(d->listener.get());
}

std::shared_ptr<clsDataSource> clsDataSourceInternal::Create(const std::shared_ptr<clsTable> &table,
                                                             const std::shared_ptr<clsConnection> &connection,
                                                             const DataSourceQuery &query)
{
    if (!connection)
        modGlobal::RaiseLibraryError(QStringLiteral("clsDataSource"), krxrInvalidArgument,
                                     QStringLiteral("Connessione non specificata"));
    std::shared_ptr<clsDataSource> ds(new clsDataSource());
    ds->d->table = table;
    ds->d->connection = connection;
    ds->d->query = query;
    ds->d->listener = std::make_shared<DisconnectListener>(ds);
    connection->Events()->addListener(ds->d->listener);
    ds->open();
    return ds;
}

std::shared_ptr<clsConnection> clsDataSource::Connection() const
{
    auto cn = d->connection.lock();
    if (!cn)
        modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                     QStringLiteral("La connessione del data source non esiste più"));
    return cn;
}

std::shared_ptr<clsDatabase> clsDataSource::Database() const { return d->table->Database(); }
QString clsDataSource::ObjectName() const { return d->table->ObjectName(); }

std::shared_ptr<clsTable> clsDataSource::Table(const QString &objectName) const
{
    if (objectName.isEmpty()) return d->table;
    return d->table->Tables()->Item(objectName);
}

std::shared_ptr<clsTable> clsDataSourceInternal::RebindTable(clsDataSource &ds,
                                                             const std::shared_ptr<clsDatabase> &database)
{
    if (!database) return nullptr;
    ds.d->table = database->Tables()->Item(ds.d->table->ObjectName());
    return ds.d->table;
}

// ------------------------------------------------------------------ selection and rows

void clsDataSource::open()
{
    const auto cn = Connection();
    const DataSourceQuery &q = d->query;
    QString sql = QStringLiteral("SELECT ") + (q.fields.isEmpty() ? QStringLiteral("*") : q.fields)
        + QStringLiteral(" FROM ") + cn->GetCompleteName(d->table->Name());
    if (!q.where.isEmpty()) sql += QStringLiteral(" WHERE ") + q.where;
    if (!q.groupBy.isEmpty()) sql += QStringLiteral(" GROUP BY ") + q.groupBy;
    if (!q.having.isEmpty()) sql += QStringLiteral(" HAVING ") + q.having;
    if (!q.orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + q.orderBy;
    ado::RecordsetPtr target = modGlobal::NewADORecordset();
    if (q.maxRows > 0) target->setMaxRecords(q.maxRows);
    if (d->rs) modGlobal::CloseRecordset(d->rs);
    d->adding = false;
    const auto database = d->table->Database();
    d->rs = clsConnectionInternal::UseSystemConnection(*cn, *d->table)
        ? cn->GetRecordsetSys(sql, database, d->table->Name(), target, vybFalse)
        : cn->GetRecordset(sql, database, d->table->Name(), target, vybDefault);
    if (!d->sortOrder.isEmpty()) d->rs->setSort(d->sortOrder);
    if (!d->filter.isEmpty()) d->rs->setFilter(com::Variant(d->filter));
}

bool clsDataSource::DataClosed() const { return !d->open(); }
bool clsDataSource::DataEmpty() const { return !d->open() || d->rs->RecordCount() == 0; }
QString clsDataSource::Filter() const { return d->filter; }

void clsDataSource::setFilter(const QString &criteria)
{
    d->filter = criteria;
    if (d->open()) d->rs->setFilter(com::Variant(criteria));
}

QString clsDataSource::SortOrder() const { return d->sortOrder; }

void clsDataSource::setSortOrder(const QString &columns)
{
    d->sortOrder = columns;
    if (d->open()) d->rs->setSort(columns);
}

QString clsDataSource::SelWhere() const { return d->query.where; }
QString clsDataSource::SelOrderBy() const { return d->query.orderBy; }

void clsDataSource::setSelOrderBy(const QString &orderBy)
{
    d->query.orderBy = orderBy;
    open();
}

std::shared_ptr<clsDataSource> clsDataSource::Refresh(bool, bool, bool)
{
    open();
    return shared_from_this();
}

int32_t clsDataSource::FindQuery(const QString &criteria)
{
    d->query.where = criteria;
    if (!kestrel::SavedErrorScope().run([&] { open(); })) return 0;
    return d->rs->RecordCount();
}

bool clsDataSource::FindRow(const QString &criteria, bool setSelectionAndRefresh, bool findNext)
{
    if (setSelectionAndRefresh) return FindQuery(criteria) > 0;
    if (!d->open() || d->rs->RecordCount() == 0) return false;
    const com::Variant from = findNext && d->atRow() ? d->rs->Bookmark() : com::Variant();
    // The rows that meet the criteria are the filtered ones; the first of
    // them past the starting row becomes current in the unfiltered rows.
    com::Variant found;
    d->rs->setFilter(com::Variant(criteria));
    for (; !d->rs->EOF_(); d->rs->MoveNext()) {
        const com::Variant mark = d->rs->Bookmark();
        if (from.isEmpty() || d->rs->CompareBookmarks(mark, from) == ado::adCompareGreaterThan) {
            found = mark;
            break;
        }
    }
    d->rs->setFilter(d->filter.isEmpty() ? com::Variant() : com::Variant(d->filter));
    if (found.isEmpty()) return false;
    d->rs->setBookmark(found);
    return true;
}

int32_t clsDataSource::RowCount(bool) const { return d->open() ? d->rs->RecordCount() : 0; }

bool clsDataSource::RowFirst()
{
    if (DataEmpty()) return false;
    d->rs->MoveFirst();
    return !d->rs->EOF_();
}

bool clsDataSource::RowLast()
{
    if (DataEmpty()) return false;
    d->rs->MoveLast();
    return !d->rs->EOF_();
}

bool clsDataSource::RowNext()
{
    if (!d->atRow()) return false;
    d->rs->MoveNext();
    return !d->rs->EOF_();
}

bool clsDataSource::EOF_() const { return !d->open() || d->rs->EOF_(); }

com::Variant clsDataSourceInternal::GetCurrentRowOID(const clsDataSource &ds)
{
    if (!ds.d->atRow()) return com::Variant::null();
    return ds.ColValue(ds.d->table->OIDColumnName());
}

ado::RecordsetPtr clsDataSourceInternal::GetRecordsetNoRefresh(const clsDataSource &ds) { return ds.d->rs; }

void clsDataSource::CloseData(bool)
{
    d->adding = false;
    if (d->rs) modGlobal::CloseRecordset(d->rs);
}

// ------------------------------------------------------------------ values

QString clsDataSource::columnOf(const QString &name) const
{
    std::shared_ptr<clsDefReference> reference;
    if (!d->table->Columns()->Exist(name) && d->table->References()->ExistEx(name, reference))
        return d->table->ReferenceOIDColumnName(reference->Name());
    return name;
}

com::Variant clsDataSource::ColValue(const QString &name) const
{
    if (!d->open())
        modGlobal::RaiseLibraryError(this, krxrGetFieldValueError,
                                     QStringLiteral("[") + d->table->ObjectName() + QLatin1Char('.') + name
                                         + QStringLiteral("] dati non aperti"));
    return d->rs->Fields()->Item(columnOf(name))->Value();
}

void clsDataSource::setColValue(const QString &name, const com::Variant &value)
{
    if (!d->open())
        modGlobal::RaiseLibraryError(this, krxrSetDataError,
                                     QStringLiteral("[") + d->table->ObjectName() + QLatin1Char('.') + name
                                         + QStringLiteral("] dati non aperti"));
    d->rs->Fields()->Item(columnOf(name))->setValue(value);
}

bool clsDataSource::ColValueBool(const QString &name) const
{
    const com::Variant v = ColValue(name);
    return !v.isNullish() && v.toBool();
}

com::Date clsDataSource::ColValueDateTime(const QString &name) const
{
    const com::Variant v = ColValue(name);
    return v.isNullish() ? com::Date{} : v.toDate();
}

bool clsDataSource::ColValueIsNull(const QString &name) const { return ColValue(name).isNullish(); }

com::Variant clsDataSource::ColReferenceOID(const QString &referenceName) const
{
    return ColValue(d->table->ReferenceOIDColumnName(referenceName));
}

QString clsDataSource::ColQueryString(const QString &name, bool completeName, const com::Variant &value,
                                      Kestrel_MatchCriteria criteria, const com::Variant &valueTo,
                                      const QString &wildcard, bool forLocalFilter) const
{
    return ColQueryStringEx(name, completeName, value, criteria, valueTo, wildcard, forLocalFilter, krxtMSJet);
}

QString clsDataSource::ColQueryStringEx(const QString &name, bool completeName, const com::Variant &value,
                                        Kestrel_MatchCriteria criteria, const com::Variant &valueTo,
                                        const QString &wildcard, bool forLocalFilter,
                                        Kestrel_DatabaseType dbType) const
{
    const auto column = d->table->Columns()->Item(columnOf(name));
    const com::Variant v = value.isMissing() ? ColValue(name) : value;
    return column->QueryStringEx(v, completeName, criteria, valueTo, wildcard, forLocalFilter, dbType);
}

QString clsDataSource::ColRefQueryString(const QString &referenceName, bool completeName, const com::Variant &oid,
                                         Kestrel_MatchCriteria criteria) const
{
    return ColRefQueryStringEx(referenceName, completeName, oid, criteria, krxtMSJet);
}

QString clsDataSource::ColRefQueryStringEx(const QString &referenceName, bool completeName, const com::Variant &oid,
                                           Kestrel_MatchCriteria criteria, Kestrel_DatabaseType dbType) const
{
    const auto column = d->table->References()->Item(referenceName)->UniqueContainerRefOIDColumn();
    const com::Variant v = oid.isMissing() ? ColReferenceOID(referenceName) : oid;
    return column->QueryStringEx(v, completeName, criteria, com::Variant::missing(), QStringLiteral("%"), false, dbType);
}

// ------------------------------------------------------------------ related rows

std::shared_ptr<clsDataSource> clsDataSource::GetContainer(const QString &item)
{
    const qsizetype dot = item.lastIndexOf(QLatin1Char('.'));
    const auto container = Table(item.left(dot));
    const auto reference = container->References()->Item(item.mid(dot + 1));
    const auto cn = Connection();
    const QString where = reference->UniqueContainerRefOIDColumn()->QueryStringEx(
        clsDataSourceInternal::GetCurrentRowOID(*this), true, omcMatchEqual, com::Variant::missing(),
        QStringLiteral("%"), false, cn->ProviderType());
    return container->GetDataSource(cn, DataSourceQuery{.where = where});
}

std::shared_ptr<clsDataSource> clsDataSource::GetReference(const QString &referenceName)
{
    const auto referenced = d->table->References()->Item(referenceName)->ReferencedTable();
    const auto cn = Connection();
    const QString where = referenced->OIDColumn()->QueryStringEx(
        ColReferenceOID(referenceName), true, omcMatchEqual, com::Variant::missing(), QStringLiteral("%"), false,
        cn->ProviderType());
    return referenced->GetDataSource(cn, DataSourceQuery{.where = where});
}

void clsDataSourceInternal::SetReference(clsDataSource &ds, const QString &referenceName, const clsDataSource &element)
{
    ds.setColValue(ds.d->table->ReferenceOIDColumnName(referenceName), GetCurrentRowOID(element));
}

std::shared_ptr<clsDataSource> clsDataSource::GetDataSource(const QString &objectName, const DataSourceQuery &query)
{
    return Table(objectName)->GetDataSource(Connection(), query);
}

// ------------------------------------------------------------------ writing

std::shared_ptr<clsDataSource> clsDataSource::NewRow(const FieldValues &values)
{
    if (!d->open()) open();
    if (d->adding) CancelRow();
    d->rs->AddNew();
    d->adding = true;
    if (const auto setData = d->table->SetDataObject()) setData->OnNewRow(*this);
    // A new row of a table with initial values has them in its empty columns.
    if ((!d->table->SystemTable() || d->table->VirtualTable())
        && (!modOSWinUtil::IsNullOrEmpty(d->table->InitialNumericFieldsValue())
            || !modOSWinUtil::IsNullOrEmpty(d->table->InitialTextFieldsValue())))
        InitializeEmptyColValues();
    for (const auto &[name, value] : values) setColValue(name, value);
    return shared_from_this();
}

void clsDataSource::afterChange()
{
    // Other workstations learn of the change of an application table through
    // its data-change signature.
    if (!d->table->SystemTable()) clsConnectionInternal::SetTableDataChanged(*Connection(), *d->table);
}

com::Variant clsDataSource::UpdateRow(bool)
{
    if (!d->open()) return com::Variant();
    const auto cn = Connection();
    if (d->table->Columns()->Exist(QStringLiteral("vy_Signature")))
        setColValue(QStringLiteral("vy_Signature"), cn->GetCurrentSignature());
    if (const auto setData = d->table->SetDataObject()) setData->OnUpdateRow(*this);
    modGlobal::UpdateRecordset(d->rs, *cn, d->adding);
    d->adding = false;
    afterChange();
    return clsDataSourceInternal::GetCurrentRowOID(*this);
}

com::Variant clsDataSource::AddRow(const FieldValues &values)
{
    NewRow(values);
    return UpdateRow(false);
}

bool clsDataSource::CancelRow()
{
    if (d->open()) d->rs->CancelUpdate();
    d->adding = false;
    return true;
}

bool clsDataSource::RowAdding() const { return d->adding; }

bool clsDataSource::RowChanging() const
{
    return d->adding || (d->atRow() && d->rs->EditMode() != ado::adEditNone);
}

com::Variant clsDataSource::RowOID() const { return clsDataSourceInternal::GetCurrentRowOID(*this); }

bool clsDataSource::MoveToRowOID(const com::Variant &oid)
{
    return FindRow(RowOIDQueryString(false, oid, omcMatchEqual), false, false);
}

QString clsDataSource::RowOIDQueryString(bool completeName, const com::Variant &oid,
                                         Kestrel_MatchCriteria criteria) const
{
    const com::Variant value = oid.isMissing() ? RowOID() : oid;
    return d->table->OIDColumn()->QueryStringEx(value, completeName, criteria, com::Variant::missing(),
                                                QStringLiteral("%"), false, Connection()->ProviderType());
}

bool clsDataSource::DeleteSelectedRows()
{
    if (DataEmpty()) return false;
    if (d->adding) CancelRow();
    d->rs->Delete(ado::adAffectGroup);
    afterChange();
    return true;
}

bool clsDataSource::DeleteRow(const com::Variant &oid)
{
    if (!oid.isMissing() && !FindRow(d->table->OIDColumn()->QueryString(oid, false, omcMatchEqual,
                                                                       com::Variant::missing(), QStringLiteral("%"),
                                                                       true)))
        return false;
    if (!d->atRow()) return false;
    d->rs->Delete();
    afterChange();
    return true;
}

void clsDataSource::RaiseMessage(const QString &message)
{
    if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(this, QStringLiteral("RaiseMessage: ") + message);
    const auto database = Database();
    if (const auto notify = database ? database->EventNotificationObject() : nullptr)
        notify->OnInternalMessage(shared_from_this(), message);
}
