/*
 * Puts a scriptable face on a data source: a table maps the names a script uses to member
 * functions, and those forward to the one clsDataSource the adapter holds. Arguments a script may
 * omit arrive as std::optional and get their default here, before the call goes on. Data sources
 * leave through wrap and come back from script values through unwrap, so a script handles adapters
 * and the C++ code behind them handles clsDataSource. The adapter keeps no row, filter or value of
 * its own.
 */
#include "datasource/DataSourceDispatch.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "com/ComError.h"

using com::Variant;

// A script reaches a member by the name registered here, so a new member needs an entry in this
// table as well as its function. Entries with two functions can be read and assigned; a property
// with one function has a getter only, as with ColValueNum or ReadOnly. ColValue is the default
// member, so ds("Codice") stands for ds.ColValue("Codice").
const com::DispatchTable<DataSourceDispatch> &DataSourceDispatch::dispatchTable()
{
    using D = DataSourceDispatch;
    // Built on the first call and then shared by all adapters; being static, it also keeps the
    // returned reference valid until the program ends.
    static const auto t =
        com::DispatchTable<D>(QStringLiteral("clsDataSource"))
            .property(QStringLiteral("ColValue"), &D::ColValue, &D::setColValue)
            .property(QStringLiteral("ColValueNum"), &D::ColValueNum)
            .property(QStringLiteral("ColValueStr"), &D::ColValueStr)
            .property(QStringLiteral("ColValueBool"), &D::ColValueBool)
            .property(QStringLiteral("ColValueDate"), &D::ColValueDate)
            .property(QStringLiteral("ColValueIsNull"), &D::ColValueIsNull)
            .property(QStringLiteral("ColValueOriginal"), &D::ColValueOriginal)
            .property(QStringLiteral("FormattedColValue"), &D::FormattedColValue)
            .method(QStringLiteral("ColExist"), &D::ColExist)
            .property(QStringLiteral("MemoVars"), &D::MemoVars, &D::setMemoVars)
            .method(QStringLiteral("RowFirst"), &D::RowFirst)
            .method(QStringLiteral("RowLast"), &D::RowLast)
            .method(QStringLiteral("RowNext"), &D::RowNext)
            .method(QStringLiteral("RowPrevious"), &D::RowPrevious)
            .property(QStringLiteral("EOF"), &D::EOF_)
            .property(QStringLiteral("BOF"), &D::BOF)
            .property(QStringLiteral("RowCount"), &D::RowCount)
            .property(QStringLiteral("DataEmpty"), &D::DataEmpty)
            .property(QStringLiteral("RowInvalid"), &D::RowInvalid)
            .property(QStringLiteral("AbsolutePosition"), &D::AbsolutePosition)
            .property(QStringLiteral("Bookmark"), &D::Bookmark, &D::setBookmark)
            .property(QStringLiteral("RowOID"), &D::RowOID)
            .method(QStringLiteral("MoveToRowOID"), &D::MoveToRowOID)
            .method(QStringLiteral("FindRowOID"), &D::FindRowOID)
            .method(QStringLiteral("FindRowColValue"), &D::FindRowColValue)
            .method(QStringLiteral("UpdateRow"), &D::UpdateRow)
            .method(QStringLiteral("CancelRow"), &D::CancelRow)
            .property(QStringLiteral("Filter"), &D::Filter, &D::setFilter)
            .property(QStringLiteral("SortOrder"), &D::SortOrder, &D::setSortOrder)
            .property(QStringLiteral("SelWhere"), &D::SelWhere, &D::setSelWhere)
            .property(QStringLiteral("SelOrderBy"), &D::SelOrderBy, &D::setSelOrderBy)
            .property(QStringLiteral("SelMaxRows"), &D::SelMaxRows, &D::setSelMaxRows)
            .property(QStringLiteral("ReadOnly"), &D::ReadOnly)
            .method(QStringLiteral("Refresh"), &D::Refresh)
            .property(QStringLiteral("ObjectName"), &D::ObjectName)
            .property(QStringLiteral("TableName"), &D::TableName)
            .property(QStringLiteral("TableDescription"), &D::TableDescription)
            .method(QStringLiteral("GetReference"), &D::GetReference)
            .property(QStringLiteral("ContainerReferenceName"), &D::ContainerReferenceName)
            .property(QStringLiteral("ContainerDataSource"), &D::ContainerDataSource)
            .method(QStringLiteral("GetSysParam"), &D::GetSysParam)
            .method(QStringLiteral("GetSysParamDetails"), &D::GetSysParamDetails)
            .defaultMember(QStringLiteral("ColValue"));
    return t;
}

// Each call makes a new adapter, so wrapping one data source twice gives two different objects
// over the same rows. To tell whether two adapters stand for the same data source, compare their
// dataSource(), not the adapters.
std::shared_ptr<DataSourceDispatch> DataSourceDispatch::wrap(std::shared_ptr<clsDataSource> ds)
{
    // A null data source gives a null adapter, never an adapter around null; GetReference and
    // ContainerDataSource rely on this to pass on "none".
    return ds ? std::make_shared<DataSourceDispatch>(std::move(ds)) : nullptr;
}

// Sorts a script value into three cases: an adapter gives its data source, Nothing gives nullptr,
// and the rest raises a type mismatch. The number 5 fails the first test; an object of another
// class passes it and fails at the cast. Callers must therefore be ready for nullptr as a valid
// answer.
std::shared_ptr<clsDataSource> DataSourceDispatch::unwrap(const Variant &value)
{
    if (!value.isObject()) com::raiseError(com::vbErrTypeMismatch);
    com::DispatchPtr object = value.toObject();
    // Has to come before the cast: casting a null pointer also gives null, and Nothing would then
    // raise the mismatch meant for foreign objects.
    if (!object) return nullptr;
    auto adapter = std::dynamic_pointer_cast<DataSourceDispatch>(object);
    if (!adapter) com::raiseError(com::vbErrTypeMismatch);
    return adapter->m_ds;
}

// Takes the pointer unchecked while the forwarding members dereference it without a test, so ds
// must not be null here; wrap keeps to that. The adapter shares ownership, so the data source
// lives at least as long as a script holds the adapter.
DataSourceDispatch::DataSourceDispatch(std::shared_ptr<clsDataSource> ds) : m_ds(std::move(ds)) {}

Variant DataSourceDispatch::ColValue(const Variant &item) const { return m_ds->ColValue(item); }
void DataSourceDispatch::setColValue(const Variant &item, const Variant &value) { m_ds->setColValue(item, value); }
Variant DataSourceDispatch::ColValueNum(const Variant &item) const { return m_ds->ColValueNum(item); }
QString DataSourceDispatch::ColValueStr(const Variant &item) const { return m_ds->ColValueStr(item); }
bool DataSourceDispatch::ColValueBool(const Variant &item) const { return m_ds->ColValueBool(item); }
Variant DataSourceDispatch::ColValueDate(const Variant &item) const { return m_ds->ColValueDate(item); }
bool DataSourceDispatch::ColValueIsNull(const Variant &item) const { return m_ds->ColValueIsNull(item); }
Variant DataSourceDispatch::ColValueOriginal(const Variant &item) const { return m_ds->ColValueOriginal(item); }
QString DataSourceDispatch::FormattedColValue(const Variant &item, std::optional<bool> convertValue,
                                              std::optional<bool> forQuery) const
{
    // Omitted flags count as False: FormattedColValue("Codice") passes false, false and
    // FormattedColValue("Codice", True) passes true, false.
    return m_ds->FormattedColValue(item, convertValue.value_or(false), forQuery.value_or(false));
}
bool DataSourceDispatch::ColExist(const QString &name) const { return m_ds->ColExist(name); }

// Moves act on the shared data source itself, so a script that changes row also changes it for the
// other holders of that data source, and must restore the position if they depend on it.
bool DataSourceDispatch::RowFirst() { return m_ds->RowFirst(); }
int32_t DataSourceDispatch::RowLast() { return m_ds->RowLast(); }
bool DataSourceDispatch::RowNext() { return m_ds->RowNext(); }
bool DataSourceDispatch::RowPrevious() { return m_ds->RowPrevious(); }
// The trailing underscore avoids the EOF macro of the C library; scripts still use the name EOF,
// as registered in the table.
bool DataSourceDispatch::EOF_() { return m_ds->EOF_(); }
bool DataSourceDispatch::BOF() { return m_ds->BOF(); }
int32_t DataSourceDispatch::RowCount(std::optional<bool> testLastRow) { return m_ds->RowCount(testLastRow.value_or(false)); }
bool DataSourceDispatch::DataEmpty() { return m_ds->DataEmpty(); }
bool DataSourceDispatch::RowInvalid() const { return m_ds->RowInvalid(); }
int32_t DataSourceDispatch::AbsolutePosition() { return m_ds->AbsolutePosition(); }
Variant DataSourceDispatch::Bookmark() { return m_ds->Bookmark(); }
void DataSourceDispatch::setBookmark(const Variant &value) { m_ds->setBookmark(value); }
Variant DataSourceDispatch::RowOID(std::optional<bool> formatted) { return m_ds->RowOID(formatted.value_or(false)); }
void DataSourceDispatch::MoveToRowOID(const Variant &oid) { m_ds->MoveToRowOID(oid); }
// Without the second argument the search runs with refresh false; FindRowColValue treats its last
// argument the same way.
bool DataSourceDispatch::FindRowOID(const Variant &oid, std::optional<bool> refresh)
{
    return m_ds->FindRowOID(oid, refresh.value_or(false));
}
bool DataSourceDispatch::FindRowColValue(const Variant &item, const Variant &value, std::optional<bool> refresh)
{
    return m_ds->FindRowColValue(item, value, refresh.value_or(false));
}
Variant DataSourceDispatch::UpdateRow(std::optional<bool> ignore) { return m_ds->UpdateRow(ignore.value_or(false)); }
bool DataSourceDispatch::CancelRow() { return m_ds->CancelRow(); }

QString DataSourceDispatch::Filter() const { return m_ds->Filter(); }
// Set on the shared data source, not on the adapter, so the filter outlasts the script's object;
// the other selection setters behave alike.
void DataSourceDispatch::setFilter(const QString &value) { m_ds->setFilter(value); }
QString DataSourceDispatch::SortOrder() const { return m_ds->SortOrder(); }
void DataSourceDispatch::setSortOrder(const QString &value) { m_ds->setSortOrder(value); }
QString DataSourceDispatch::SelWhere() const { return m_ds->SelWhere(); }
void DataSourceDispatch::setSelWhere(const QString &value) { m_ds->setSelWhere(value); }
QString DataSourceDispatch::SelOrderBy() const { return m_ds->SelOrderBy(); }
void DataSourceDispatch::setSelOrderBy(const QString &value) { m_ds->setSelOrderBy(value); }
int32_t DataSourceDispatch::SelMaxRows() const { return m_ds->SelMaxRows(); }
void DataSourceDispatch::setSelMaxRows(int32_t value) { m_ds->setSelMaxRows(value); }
bool DataSourceDispatch::ReadOnly() const { return m_ds->ReadOnly(); }
void DataSourceDispatch::Refresh() { m_ds->Refresh(); }

QString DataSourceDispatch::ObjectName() const { return m_ds->ObjectName(); }
// Table() without a name means the data source's own table, asked for anew at each call rather
// than kept in the adapter.
QString DataSourceDispatch::TableName() const { return m_ds->Table()->Name(); }
QString DataSourceDispatch::TableDescription() const { return m_ds->Table()->Description(); }

std::shared_ptr<DataSourceDispatch> DataSourceDispatch::GetReference(const QString &referenceName,
                                                                     std::optional<QString> orderBy,
                                                                     const Variant &oid)
{
    // The result is wrapped so that the script gets an object it can use in turn, or Nothing when
    // there is no data source. An omitted order becomes an empty string, while oid is handed on
    // untouched, leaving its interpretation to the data source.
    return wrap(m_ds->GetReference(referenceName, orderBy.value_or(QString()), oid));
}

QString DataSourceDispatch::GetSysParam(const QString &name, std::optional<QString> defaultValue)
{
    // An omitted default becomes an empty string, so the data source gets the same call as for an
    // explicit "".
    return m_ds->GetSysParam(name, defaultValue.value_or(QString()));
}

QString DataSourceDispatch::GetSysParamDetails(const QString &name, std::optional<QString> defaultValue)
{
    return m_ds->GetSysParamDetails(name, defaultValue.value_or(QString()));
}

// Rows without a container reference give an empty string instead of an error, so a script can
// test the name before it uses ContainerDataSource.
QString DataSourceDispatch::ContainerReferenceName() const
{
    const auto reference = m_ds->ContainerReference();
    return reference ? reference->Name() : QString();
}

std::shared_ptr<DataSourceDispatch> DataSourceDispatch::ContainerDataSource() const
{
    return wrap(m_ds->ContainerDataSource());
}

Variant DataSourceDispatch::MemoVars(const Variant &item) const { return m_ds->MemoVars(item); }

void DataSourceDispatch::setMemoVars(const Variant &item, const Variant &value) { m_ds->setMemoVars(item, value); }
