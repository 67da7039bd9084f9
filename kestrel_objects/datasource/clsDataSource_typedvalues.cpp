// Column values by type: the readers settle what an empty or unconvertible
// value becomes so that callers get a number, a text, a yes/no or a date
// without testing for Null; the writers convert and hand the value to
// setColValue, which starts the edit and raises the field events.

#include "connection/clsConnection.h"
#include "datasource/ancestorReads_p.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/SavedErrorScope.h"
#include "util/modOSWinUtil.h"
#include "util/sqlDialect_p.h"

#include "com/ComError.h"
#include "com/Operators.h"
#include "com/Runtime.h"

#include <cmath>
#include <optional>

using DSI = clsDataSourceInternal;

namespace {

/// The value as a date when it is one or reads as one; null otherwise.
std::optional<com::Date> dateOf(const com::Variant &value)
{
    if (modOSWinUtil::IsNullOrEmpty(value)) return std::nullopt;
    if (value.kind() == com::Variant::Kind::Date) return value.rawDate();
    if (!vb::IsDate(value)) return std::nullopt;
    return value.toDate();
}

/// The time of day of a date serial: hours, minutes and seconds only.
com::Date timeOfDay(com::Date date)
{
    const double fraction = std::fabs(date.serial - std::trunc(date.serial));
    double seconds = std::round(fraction * 86400.0);
    if (seconds >= 86400.0) seconds = 0;
    return com::Date{seconds / 86400.0};
}

} // namespace

// ------------------------------------------------------------------ readers

com::Variant datasource::DataSourceValues::ColValueNum(const com::Variant &item) const { return DSI::ToNumericValue(ColValue(item)); }

QString datasource::DataSourceValues::ColValueStr(const com::Variant &item) const
{
    bool empty = false;
    const com::Variant value =
        DSI::GetColValueNullState(const_cast<clsDataSource &>(self()), item, com::Variant::missing(), empty);
    if (empty || modOSWinUtil::IsNullOrEmpty(value)) return {};
    return value.toString();
}

bool datasource::DataSourceValues::ColValueBool(const com::Variant &item) const
{
    const com::Variant value = ColValue(item);
    // A number first, so that "0" is False and "2" True; then the words.
    if (value.kind() == com::Variant::Kind::Boolean) return value.rawBool();
    if (modOSWinUtil::IsNullOrEmpty(value)) return false;
    if (modOSWinUtil::IsNumericValue(value)) return value.toDouble() != 0.0;
    return modOSWinUtil::TextToBoolean(value.toString());
}

com::Variant datasource::DataSourceValues::ColValueDate(const com::Variant &item) const
{
    const auto date = dateOf(ColValue(item));
    if (!date) return com::Variant(int16_t(0));
    return com::Variant(com::Date{std::trunc(date->serial)});
}

com::Variant datasource::DataSourceValues::ColValueDateTime(const com::Variant &item) const
{
    const auto date = dateOf(ColValue(item));
    return date ? com::Variant(*date) : com::Variant(int16_t(0));
}

com::Variant datasource::DataSourceValues::ColValueTime(const com::Variant &item) const
{
    const auto date = dateOf(ColValue(item));
    return date ? com::Variant(timeOfDay(*date)) : com::Variant(int16_t(0));
}

namespace {

/// Whether a value read with its null state counts as no value.
bool countsAsNull(clsDataSource &ds, const com::Variant &item, const com::Variant &value, bool empty)
{
    if (empty || modOSWinUtil::IsNullOrEmpty(value)) return true;
    // The DBMS that keeps no empty texts: a required one being added is still missing.
    if (value.isString() && value.rawString().isEmpty()
        && kestrel::sqlDialect(ds.Connection()->ProviderType()).emptyTextIsNull && ds.RowAdding()) {
        const auto column = clsDataSourceInternal::FindColField(ds, DSI::ItemName(ds, item));
        return column && column->Required();
    }
    return false;
}

} // namespace

bool datasource::DataSourceValues::ColValueIsNull(const com::Variant &item) const
{
    auto &self = const_cast<clsDataSource &>(this->self());
    bool empty = false;
    const com::Variant value = DSI::GetColValueNullState(self, item, com::Variant::missing(), empty);
    return countsAsNull(self, item, value, empty);
}

bool datasource::ancestorColValueIsNull(clsDataSource &ds, const QString &name, bool again, com::Variant &value)
{
    bool empty = false;
    // A stored column has no blank template: the null state of the read is the whole answer.
    if (!again || !readFromLinkedParentRow(ds, name, value, empty))
        value = DSI::GetColValueNullState(ds, com::Variant(name), com::Variant::missing(), empty);
    return countsAsNull(ds, com::Variant(name), value, empty);
}

bool datasource::DataSourceValues::ColValueIsSame(const com::Variant &item, const com::Variant &value) const
{
    return modGlobal::IsSameValue(ColValue(item), value);
}

com::Variant datasource::DataSourceValues::ColValueFilled(const com::Variant &item, bool onlyIfRequired) const
{
    return ColValueFilledEx(item, onlyIfRequired, com::Variant::missing(), true);
}

com::Variant datasource::DataSourceValues::ColValueFilledEx(const com::Variant &item, bool onlyIfRequired,
                                                            const com::Variant &customValue, bool dbForm) const
{
    const auto column = datasource::requireColumn(self(), DSI::ItemName(const_cast<clsDataSource &>(self()), item));
    const com::Variant value = !customValue.isMissing() ? customValue : dbForm ? ColValueDB(item) : ColValue(item);
    return column->FormatValueFilled(value, onlyIfRequired, dbForm);
}

// ------------------------------------------------------------------ writers

void DSI::SetColValueStr(DS &ds, const com::Variant &item, const com::Variant &value)
{
    ds.setColValue(item, com::Variant(modOSWinUtil::IsNullOrEmpty(value) ? QString() : value.toString()));
}

void DSI::SetColValueBool(DS &ds, const com::Variant &item, const com::Variant &value)
{
    if (value.kind() == com::Variant::Kind::Boolean) {
        ds.setColValue(item, value);
        return;
    }
    const QString text = modOSWinUtil::IsNullOrEmpty(value) ? QString() : value.toString();
    ds.setColValue(item, com::Variant(modOSWinUtil::TextToBoolean(text)));
}

void DSI::SetColValueTime(DS &ds, const com::Variant &item, const com::Variant &value)
{
    // toDate raises for what cannot be a date, before anything is written.
    ds.setColValue(item, com::Variant(timeOfDay(value.toDate())));
}

void datasource::DataSourceValues::setColValueStr(const com::Variant &item, const QString &value)
{
    DSI::SetColValueStr(self(), item, com::Variant(value));
}

void datasource::DataSourceValues::setColValueBool(const com::Variant &item, bool value)
{
    DSI::SetColValueBool(self(), item, com::Variant(value));
}

void datasource::DataSourceValues::setColValueTime(const com::Variant &item, const com::Variant &value)
{
    DSI::SetColValueTime(self(), item, value);
}

namespace {

/// The column of that name in the table chain of the data source, if any.
std::shared_ptr<clsDefColumn> columnInChain(clsDataSource &ds, const QString &name)
{
    const auto owner = ds.Table() ? ds.Table()->SearchColInTableChain(name, false) : nullptr;
    std::shared_ptr<clsDefColumn> column;
    if (!owner || !owner->Columns()->ExistEx(name, false, column)) return nullptr;
    return column;
}

/// A column's value with `value` added. The amounts of a currency column
/// add as currency, exactly, as its field holds them.
com::Variant relativeSum(clsDataSource &ds, const com::Variant &item, double value)
{
    const com::Variant current = ds.ColValueNum(item);
    const auto column = columnInChain(ds, DSI::ItemName(ds, item));
    if (column && column->dataType() == krxdCurrency)
        return com::Variant(current.toCurrency() + com::Currency::fromDouble(value));
    return com::opAdd(current, com::Variant(value));
}

} // namespace

std::shared_ptr<clsDataSource> DSI::HoldRowForRelativeChange(DS &ds, const com::Variant &item)
{
    // Only workstations that lock the rows they edit wait for each other.
    if (ds.d->options.ignoreMultiUserAccess() || ds.d->options.multiUserDataLock() != oloLockEditRow) return nullptr;
    if (ds.Connection()->AccessType() != kratMultiUser) return nullptr;
    // The column may belong to a parent table: its row is the one to hold.
    const QString name = ItemName(ds, item);
    std::shared_ptr<clsDataSource> holder = ds.shared_from_this();
    for (int depth = 0; depth < 16; ++depth) {
        const auto &table = holder->d->binding.table();
        const auto owner = table ? table->SearchColInTableChain(name, false) : nullptr;
        if (!owner || owner == table) break;
        auto parent = holder->GetParent(true);
        if (!parent || parent == holder) break;
        holder = std::move(parent);
    }
    auto &h = *holder;
    const auto &d = *h.d;
    if (d.options.ignoreMultiUserAccess() || d.options.multiUserDataLock() != oloLockEditRow) return nullptr;
    if (h.Connection()->AccessType() != kratMultiUser) return nullptr;
    if (h.DataClosed() || h.RowInvalid() || h.RowAdding() || IsRecordChanging(h, false)) return nullptr;
    const bool heldBefore = LockedRowByThis(h);
    // Whoever changes the row waits here for the workstation that holds it;
    // a lock taken in a transaction is held to its end, so what that
    // workstation wrote is stored by now and read again below.
    LockRowIfNeeded(h);
    const bool lockedHere = !heldBefore && LockedRowByThis(h);
    if (h.RowSignatureChanged()) TryRefreshRecord(h);
    return lockedHere ? holder : nullptr;
}

void DSI::LetGoOfUnchangedHeldRow(const std::shared_ptr<DS> &held)
{
    if (!held || held->DataClosed() || IsRecordChanging(*held, false) || !LockedRowByThis(*held)) return;
    // Inside a transaction the connection keeps the lock to its end.
    kestrel::SavedErrorScope().run([&] { LockRow(*held, false); });
}

namespace {

/// A relative change with its row held while it runs: a row the hold locked
/// and the change did not start editing is let go, also when it fails.
template <class Change> void heldRelativeChange(clsDataSource &ds, const com::Variant &item, Change &&change)
{
    const auto held = DSI::HoldRowForRelativeChange(ds, item);
    try {
        change();
    } catch (...) {
        DSI::LetGoOfUnchangedHeldRow(held);
        throw;
    }
    DSI::LetGoOfUnchangedHeldRow(held);
}

} // namespace

void datasource::DataSourceValues::setColValueAdd(const com::Variant &item, double value)
{
    heldRelativeChange(self(), item, [&] { setColValue(item, relativeSum(self(), item, value)); });
}

void datasource::DataSourceValues::setColValueSub(const com::Variant &item, double value)
{
    heldRelativeChange(self(), item, [&] { setColValue(item, relativeSum(self(), item, -value)); });
}

void datasource::DataSourceValues::setColValueMult(const com::Variant &item, double value)
{
    heldRelativeChange(self(), item,
                       [&] { setColValue(item, com::opMul(com::Variant(value), ColValueNum(item))); });
}

void datasource::DataSourceValues::setColValueDiv(const com::Variant &item, double value)
{
    // The division raises (division by zero) before anything is written.
    heldRelativeChange(self(), item, [&] { setColValue(item, com::opDiv(ColValueNum(item), com::Variant(value))); });
}
