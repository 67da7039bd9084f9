// Column values by type: the readers settle what an empty or unconvertible
// value becomes so that callers get a number, a text, a yes/no or a date
// without testing for Null; the writers convert and hand the value to
// setColValue, which starts the edit and raises the field events.

#include "connection/clsConnection.h"
#include "datasource/links/ancestorReads_p.h"
#include "datasource/query/fieldNames_p.h"
#include "datasource/dataSource_p.h"
#include "datasource/values/valuesRoad_p.h"
#include "datasource/rows/writtenNames_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/definitions_p.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/SavedErrorScope.h"
#include "util/modOSWinUtil.h"
#include "util/lib/hearing.h"
#include "util/lib/sqlDialect.h"

#include "ado/Recordset.h"

#include "com/ComError.h"
#include "com/Operators.h"
#include "com/Runtime.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceValuesRoad;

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

com::Variant datasource::DataSourceValues::ColValueNum(const com::Variant &item) const
{
    return Road::ToNumericValue(ColValue(item));
}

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

// ------------------------------------------------------------------ a walk over the parent's columns

namespace datasource {

/// What the row's table makes of its parent table's columns, by their
/// numbers, while the declarations stay as they are; and where they lie
/// in the parent rows' fields of one layout.
struct InheritedPlan {
    std::weak_ptr<const clsTable> table;
    const clsDefColumns *columns = nullptr;
    uint64_t generation = 0;
    /// The columns are the parent table's, which the linked parent row
    /// is a row of; a table further up is read by the whole road.
    bool ofParentTable = false;
    /// The link column the row's reads of an ancestor's name go through.
    QString link;
    /// By number: the column it was asked for (null: not asked yet), and
    /// whether the row reads it from the parent row as a stored column of
    /// the parent table's own (no column or reference of the row's table
    /// under its name, no format of its own, a name the field names take).
    std::vector<const clsDefColumn *> asked;
    std::vector<bool> fromParentRow;
    /// The layout `fieldAt` holds the positions of, and by number the
    /// position of the column's field there (-1 none, -2 not asked yet).
    uint64_t layout = 0;
    std::vector<int> fieldAt;
};

} // namespace datasource

namespace {

std::shared_ptr<datasource::InheritedPlan> inheritedPlan(const clsTable &table, const clsTable &owner,
                                                        const clsDefColumns &columns)
{
    using Plan = datasource::InheritedPlan;
    const uint64_t generation = kestrel::definitionsGeneration();
    using Key = std::pair<const clsTable *, const clsDefColumns *>;
    thread_local QHash<Key, std::shared_ptr<Plan>> kept;
    const Key key{&table, &columns};
    if (const auto it = kept.constFind(key); it != kept.constEnd()) {
        const Plan &plan = **it;
        if (plan.generation == generation && plan.table.lock().get() == &table) return *it;
    }
    auto made = std::make_shared<Plan>();
    made->table = table.weak_from_this();
    made->columns = &columns;
    made->generation = generation;
    made->ofParentTable = table.ParentTable().get() == &owner && owner.Columns().get() == &columns;
    const size_t numbers = size_t(columns.Count()) + 1;
    made->asked.assign(numbers, nullptr);
    made->fromParentRow.assign(numbers, false);
    if (kept.size() >= 256) kept.clear();
    kept.insert(key, made);
    return made;
}

} // namespace

datasource::InheritedReads::InheritedReads(clsDataSource &ds) : m_ds(ds) {}

datasource::InheritedReads::~InheritedReads() = default;

bool datasource::InheritedReads::isNull(const clsTable &owner, const clsDefColumns &columns, int number,
                                        const clsDefColumn &column, const QString &name, com::Variant &value)
{
    const bool again = std::exchange(m_readBefore, true);
    bool empty = false;
    if (!again || !readByNumber(owner, columns, number, column, name, value, empty))
        return ancestorColValueIsNull(m_ds, name, again, value);
    // countsAsNull's item only where it is asked for.
    if (empty || modOSWinUtil::IsNullOrEmpty(value)) return true;
    return value.isString() && value.rawString().isEmpty() && countsAsNull(m_ds, com::Variant(name), value, empty);
}

bool datasource::InheritedReads::readByNumber(const clsTable &owner, const clsDefColumns &columns, int number,
                                              const clsDefColumn &column, const QString &name, com::Variant &value,
                                              bool &nullState)
{
    const clsTable *checked = std::exchange(m_checked, nullptr);
    const auto &table = Access::d(m_ds).binding.table();
    if (!table || number <= 0 || number > columns.Count()) return false;
    if (!m_plan || m_plan->columns != &columns || m_plan->generation != kestrel::definitionsGeneration()) {
        m_plan = inheritedPlan(*table, owner, columns);
        checked = nullptr;
    }
    InheritedPlan &plan = *m_plan;
    if (!plan.ofParentTable) return false;
    const auto at = size_t(number);
    if (plan.asked[at] != &column) {
        // What readFromLinkedParentRow's road and the parent row's own read
        // of the name come to, asked once.
        const auto road = clsTableLibrary::AncestorNameOf(*table, name);
        std::shared_ptr<clsDefColumn> declared;
        plan.fromParentRow[at] = road && FieldNameCache::resolvable(name) && !column.CustomField()
                                 && !clsDefColumnLibrary::HasCustomDataFormatDB(column)
                                 && owner.Columns()->ExistEx(name, false, declared) && declared.get() == &column;
        if (road) plan.link = road->link;
        plan.asked[at] = &column;
    }
    if (!plan.fromParentRow[at]) return false;
    if (checked != &owner && !roadStands(owner, plan)) return false;

    int &position = plan.fieldAt[at];
    if (position == -2) {
        const auto field = m_fields->find(name);
        position = field ? field->index() : -1;
    }
    if (position < 0) return false;
    value = m_fields->Item(position)->Value();
    com::Variant customValue;
    try {
        try {
            Road::PresentColumnValue(*m_parent, column, value, false, &customValue, &nullState);
        } catch (const com::ComError &e) {
            Road::RaiseReadFailure(*m_parent, name, e);
        }
    } catch (const com::ComError &e) {
        Road::RaiseReadFailure(m_ds, name, e);
    }
    if (modOSWinUtil::IsNullOrEmpty(customValue) || modOSWinUtil::IsNullOrEmpty(value)) nullState = true;
    m_checked = &owner;
    return true;
}

bool datasource::InheritedReads::roadStands(const clsTable &owner, InheritedPlan &plan)
{
    // readFromLinkedParentRow's, in its order.
    const auto &d = Access::d(m_ds);
    m_parent = d.links.parent();
    const auto &parent = m_parent;
    if (!parent || d.records.externRecord() || !d.open() || m_ds.DataClosed() || parent->DataClosed()
        || parent->RowInvalid())
        return false;
    try {
        if (!DSI::IsRecordChanging(m_ds, false) || !hasColumn(m_ds, plan.link)) return false;
    } catch (const com::ComError &) {
        return false;
    }
    const Kestrel_QueryOptions level = parent->CompleteInfo();
    if (m_ds.Connection()->UseSimpleInfoDataSource() && level != oqoSimple && level != oqoComplete) return false;

    // The parent row's read of a stored column of its own rows.
    const auto &p = Access::d(*parent);
    if (p.binding.table().get() != &owner || !readsOwnRows(*parent)) return false;
    m_fields = p.rows.recordset()->Fields().get();
    const uint64_t layout = m_fields->layout();
    if (layout == 0) return false;
    if (plan.layout != layout) {
        plan.layout = layout;
        plan.fieldAt.assign(plan.asked.size(), -2);
    }
    return true;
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

void Road::SetColValueStr(DS &ds, const com::Variant &item, const com::Variant &value)
{
    ds.setColValue(item, com::Variant(modOSWinUtil::IsNullOrEmpty(value) ? QString() : value.toString()));
}

void Road::SetColValueBool(DS &ds, const com::Variant &item, const com::Variant &value)
{
    if (value.kind() == com::Variant::Kind::Boolean) {
        ds.setColValue(item, value);
        return;
    }
    const QString text = modOSWinUtil::IsNullOrEmpty(value) ? QString() : value.toString();
    ds.setColValue(item, com::Variant(modOSWinUtil::TextToBoolean(text)));
}

void Road::SetColValueTime(DS &ds, const com::Variant &item, const com::Variant &value)
{
    // toDate raises for what cannot be a date, before anything is written.
    ds.setColValue(item, com::Variant(timeOfDay(value.toDate())));
}

void datasource::DataSourceValues::setColValueStr(const com::Variant &item, const QString &value)
{
    Road::SetColValueStr(self(), item, com::Variant(value));
}

void datasource::DataSourceValues::setColValueBool(const com::Variant &item, bool value)
{
    Road::SetColValueBool(self(), item, com::Variant(value));
}

void datasource::DataSourceValues::setColValueTime(const com::Variant &item, const com::Variant &value)
{
    Road::SetColValueTime(self(), item, value);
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
com::Variant relativeSum(const com::Variant &current, const clsDefColumn *column, double value)
{
    if (column && column->dataType() == krxdCurrency)
        return com::Variant(current.toCurrency() + com::Currency::fromDouble(value));
    return com::opAdd(current, com::Variant(value));
}

/// An ancestor's column that a relative change of a row reads and writes
/// in the parent row, with that row: taken once for the read and the write.
struct AncestorColumn {
    std::shared_ptr<clsDataSource> parent;
    std::shared_ptr<clsDefColumn> column;
    QString name;
};

/// The parent row a row in change reads an ancestor's column from, as its
/// own read would take it (a failure on the way is that read's), where the
/// row's write of the name would go there too; none where the row's own
/// roads must run: another item, a row not in change, one reading a
/// shared or temporary record, or the trace on (it tells of the row).
std::optional<AncestorColumn> ancestorColumnOf(clsDataSource &ds, const com::Variant &item)
{
    if (!item.isString() || modLibTools::IsTraceEnabled()) return std::nullopt;
    const auto &d = datasource::Access::d(ds);
    const auto &table = d.binding.table();
    if (!table || !d.binding.connection() || (d.records.externRecord() && !d.records.unsharing())
        || d.records.temporary() || !d.open())
        return std::nullopt;
    // Reading a stored column runs nothing that could change the rows in
    // between.
    const auto road = clsTableLibrary::AncestorNameOf(*table, item.rawString());
    if (!road || !road->writtenInParent || road->column->CustomField()) return std::nullopt;
    AncestorColumn found{nullptr, road->column, item.rawString()};
    try {
        if (!DSI::IsRecordChanging(ds, false)) return std::nullopt;
    } catch (const com::ComError &) {
        return std::nullopt;
    }
    try {
        if (!datasource::hasColumn(ds, road->link)) return std::nullopt;
        found.parent = ds.GetParent(true);
    } catch (const com::ComError &e) {
        Road::RaiseReadFailure(ds, found.name, e);
    }
    return found;
}

/// The row's read of an ancestor's column, in the parent row it leads to.
com::Variant ancestorValueNum(clsDataSource &ds, const AncestorColumn &ancestor)
{
    com::Variant value;
    try {
        com::Variant custom = com::Variant::missing();
        bool nullState = false;
        ado::RecordsetPtr none;
        std::shared_ptr<clsDefColumn> fresh;
        value = DSI::GetColValueInternal(*ancestor.parent, com::Variant(ancestor.name), false, false, custom,
                                         nullState, none, fresh);
    } catch (const com::ComError &e) {
        Road::RaiseReadFailure(ds, ancestor.name, e);
    }
    return Road::ToNumericValue(value);
}

/// Whether the row would hand out the same parent row again, doing nothing
/// more: still linked, open, on a valid row, with no pessimistic re-read
/// that could take another workstation's value in between.
bool sameParentAgain(clsDataSource &ds, const clsDataSource &parent, bool parentWasOpen)
{
    const auto &d = datasource::Access::d(ds);
    if (!parentWasOpen || ds.DataClosed() || d.links.parent().get() != &parent || parent.DataClosed()
        || parent.RowInvalid())
        return false;
    const auto level = parent.CompleteInfo();
    if (ds.Connection()->UseSimpleInfoDataSource() && level != oqoSimple && level != oqoComplete) return false;
    const auto &p = datasource::Access::d(parent);
    return p.options.ignoreMultiUserAccess()
           || (!p.query.excludeAllSysField() && parent.Connection()->AccessType() != kratMultiUser);
}

/// The row's write of an ancestor's column, in the parent row it leads to.
void writeAncestorValue(clsDataSource &ds, const AncestorColumn &ancestor, bool parentWasOpen,
                        const com::Variant &item, const com::Variant &value)
{
    // A handler that turned the trace on while the value was read hears of
    // the row's write as the row tells of it.
    if (modLibTools::IsTraceEnabled()) {
        ds.setColValue(item, value);
        return;
    }
    try {
        const auto parent = sameParentAgain(ds, *ancestor.parent, parentWasOpen) ? ancestor.parent
                                                                                 : ds.GetParent(true);
        com::Variant given = value;
        parent->SetColValueInternal(com::Variant(ancestor.name), given, false);
    } catch (const com::ComError &e) {
        datasource::raiseWriteFailure(e, item, value);
    }
}

/// A change of a column's value relative to what it holds: `next` makes the
/// new value of the current one (as a number) and the column, if declared.
/// An heir's row changes an ancestor's column in the parent row, found once
/// for the read and the write, where the row's own roads both lead there.
template <class Next> void changeRelatively(clsDataSource &ds, const com::Variant &item, Next &&next)
{
    if (const auto ancestor = ancestorColumnOf(ds, item)) {
        const bool parentWasOpen = !ancestor->parent->DataClosed();
        const com::Variant value = next(ancestorValueNum(ds, *ancestor), ancestor->column.get());
        writeAncestorValue(ds, *ancestor, parentWasOpen, item, value);
        return;
    }
    // A column of the row's own, read where the row's read finds it first,
    // comes with its declaration.
    com::Variant current;
    std::shared_ptr<clsDefColumn> column;
    if (!modLibTools::IsTraceEnabled()
        && Road::ReadStoredColumn(ds, item, false, current, nullptr, nullptr, &column, false)) {
        current = Road::ToNumericValue(current);
    } else {
        current = ds.ColValueNum(item);
        column = columnInChain(ds, DSI::ItemName(ds, item));
    }
    ds.setColValue(item, next(current, column.get()));
}

} // namespace

std::shared_ptr<clsDataSource> Road::HoldRowForRelativeChange(DS &ds, const com::Variant &item)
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

void Road::LetGoOfUnchangedHeldRow(const std::shared_ptr<DS> &held)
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
    const auto held = Road::HoldRowForRelativeChange(ds, item);
    try {
        change();
    } catch (...) {
        Road::LetGoOfUnchangedHeldRow(held);
        throw;
    }
    Road::LetGoOfUnchangedHeldRow(held);
}

} // namespace

void datasource::DataSourceValues::setColValueAdd(const com::Variant &item, double value)
{
    heldRelativeChange(self(), item, [&] {
        changeRelatively(self(), item, [&](const com::Variant &current, const clsDefColumn *column) {
            return relativeSum(current, column, value);
        });
    });
}

void datasource::DataSourceValues::setColValueSub(const com::Variant &item, double value)
{
    heldRelativeChange(self(), item, [&] {
        changeRelatively(self(), item, [&](const com::Variant &current, const clsDefColumn *column) {
            return relativeSum(current, column, -value);
        });
    });
}

void datasource::DataSourceValues::setColValueMult(const com::Variant &item, double value)
{
    heldRelativeChange(self(), item, [&] {
        changeRelatively(self(), item, [&](const com::Variant &current, const clsDefColumn *) {
            return com::opMul(com::Variant(value), current);
        });
    });
}

void datasource::DataSourceValues::setColValueDiv(const com::Variant &item, double value)
{
    // The division raises (division by zero) before anything is written.
    heldRelativeChange(self(), item, [&] {
        changeRelatively(self(), item, [&](const com::Variant &current, const clsDefColumn *) {
            return com::opDiv(current, com::Variant(value));
        });
    });
}
