// Reading the values of the current row: one resolver turns an item (a
// field position, a column, a reference, a reference's query field, a column
// of a parent table or a dotted data path) into its value, in the form the
// program sees or as stored, and reports every failure with the column.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/links/ancestorReads_p.h"
#include "datasource/dataSource_p.h"
#include "datasource/values/valuesRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/SavedErrorScope.h"
#include "util/lib/libraryState.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"
#include "util/lib/sqlDialect.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <algorithm>
#include <cmath>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceValuesRoad;
using datasource::Access;

namespace {

constexpr int32_t kObjectVariableNotSet = com::vbErrObjectNotSet;

bool nothing(const com::Variant &v) { return modOSWinUtil::IsNullOrEmpty(v); }

QString rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    return text.left(end);
}

/// The record field of a name, or null; never raises.
ado::FieldPtr fieldOf(const ado::RecordsetPtr &record, const QString &name)
{
    if (!record || !(record->State() & ado::adStateOpen)) return nullptr;
    try {
        return record->Fields()->find(name);
    } catch (const com::ComError &) {
        return nullptr;
    }
}

/// Selected fields, as a list with commas at both ends, hold the item as the column.
bool selFieldsName(const QString &selFields, const QString &item, const QString &column)
{
    const QString list = QLatin1Char(',') + selFields + QLatin1Char(',');
    const QString key = QLatin1Char(',') + item;
    return list.contains(key + QLatin1Char(','), Qt::CaseInsensitive)
           || list.contains(key + QStringLiteral(" AS ") + column + QLatin1Char(','), Qt::CaseInsensitive)
           || list.contains(key + QLatin1Char(' ') + column + QLatin1Char(','), Qt::CaseInsensitive);
}

} // namespace

bool datasource::hasColumn(const clsDataSource &ds, const QString &name)
{
    const auto &d = Access::d(ds);
    if (d.rows.recordset() && datasource::currentRecord(ds) == d.rows.recordset()) {
        const auto *entry = datasource::recordsetName(ds, name);
        if (entry && entry->field && entry->column) return true;
    }
    return ds.ColExist(name);
}

const datasource::FieldNameCache::Entry *datasource::recordsetName(const clsDataSource &ds, const QString &name)
{
    const auto &d = Access::d(ds);
    return d.rows.recordset() ? d.fieldNames.find(*d.rows.recordset(), *d.binding.table(), name) : nullptr;
}

const datasource::FieldNameCache::Entry *datasource::recordsetKey(const clsDataSource &ds)
{
    const auto &d = Access::d(ds);
    return d.rows.recordset() ? d.fieldNames.findKey(*d.rows.recordset(), *d.binding.table()) : nullptr;
}

bool datasource::cancelLikeNumber(int32_t number)
{
    using modGlobal::kErrorBase;
    return number == kErrorBase + krxrInternalCancelException || number == kErrorBase + krxrDataChangedAfterRead
           || number == kErrorBase + krxrCustomError || number == modGlobal::kMessageErrorNumber;
}

modGlobal::ErrorInfo datasource::takeFailure(const com::ComError &caught)
{
    if (const auto saved = kestrel::takeSavedFailure())
        return {saved->number(), saved->source(), saved->description(), saved->helpFile(), saved->helpContext()};
    return {caught.number(), caught.source(), caught.description(), {}, 0};
}

QString DSI::ItemName(DS &ds, const com::Variant &item)
{
    // A name without a digit or an ampersand cannot read as a number in any
    // locale: most items are such names, and skip the number parser.
    if (item.isString()) {
        const QString &text = item.rawString();
        if (std::none_of(text.cbegin(), text.cend(),
                         [](QChar c) { return c.isDigit() || c == QLatin1Char('&'); }))
            return text;
    }
    if (modOSWinUtil::IsNumericValue(item)) {
        const int position = int(std::lround(item.toDouble()));
        return ds.Recordset()->Fields()->Item(position - 1)->Name();
    }
    return item.toString();
}

namespace {

/// The parent row's own read of a name the row reads from it.
com::Variant valueOfParentRow(clsDataSource &parent, const QString &name, bool original, bool dbForm,
                              com::Variant &customValue, bool &nullState)
{
    ado::RecordsetPtr none;
    std::shared_ptr<clsDefColumn> fresh;
    return DSI::GetColValueInternal(parent, com::Variant(name), original, dbForm, customValue, nullState, none, fresh);
}

/// A column or reference of an ancestor, asked while the row is in change,
/// is read from the parent row: what the whole resolver below comes to for
/// it (ColValueOther), without its lookups. An heir's rules and its parent
/// link's notifications ask for the ancestor's columns over and over.
bool readFromParentRow(clsDataSource &ds, const QString &name, bool original, bool dbForm, com::Variant &customValue,
                       bool &nullState, com::Variant &value)
{
    // Most rows read are not in change: that is asked first, the name's
    // road through the ancestors (a look-up) only for a row in change.
    bool changing = true;
    try {
        changing = DSI::IsRecordChanging(ds, false);
    } catch (const com::ComError &) {
        // The resolver takes a row it cannot ask for one in change.
    }
    if (!changing) return false;
    const auto road = clsTableLibrary::AncestorNameOf(*Access::d(ds).binding.table(), name);
    if (!road) return false;
    try {
        if (!datasource::hasColumn(ds, road->link)) return false;
        const auto parent = ds.GetParent(true);
        value = valueOfParentRow(*parent, name, original, dbForm, customValue, nullState);
    } catch (const com::ComError &e) {
        Road::RaiseReadFailure(ds, name, e);
    }
    if (nothing(customValue) || nothing(value)) nullState = true;
    return true;
}

using datasource::readsOwnRows;

/// Whether the own row's record may hold other values than the row's: the
/// row is in change in memory or, its selection holding every column,
/// added or written here (or without a key). A value is then taken from
/// its source; a row that cannot be asked counts as in change.
bool recordInChange(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    try {
        if (DSI::IsRecordChanging(ds, false)) return true;
        if (!d.open()) return false;
        const auto &oid = d.currentRow.oid();
        if (!oid.isNull() && (oid.isEmpty() || !(ds.RowAddedByOID(oid) || ds.RowUpdatedByOID(oid)))) return false;
        return d.selection.fields().startsWith(QLatin1Char('*'))
               || (d.selection.fields().isEmpty() && !d.query.excludeAllSysField());
    } catch (const com::ComError &) {
        return true;
    }
}

/// Whether a row whose record is not in change counts as in change all
/// the same for `name`, a name of no column of the table: the row changing
/// or changed, or, on a multi-user archive, a row with parent rows (which
/// another workstation may have written) for a name no reference brings.
bool rowStateInChange(clsDataSource &ds, const clsTable &table, const QString &name)
{
    const auto &d = Access::d(ds);
    if (d.query.excludeAllSysField()) return false;
    return ds.RowChanging() || ds.RowChanged()
           || (ds.Connection()->AccessType() == kratMultiUser && !d.options.ignoreMultiUserAccess()
               && table.HaveParent() && table.SearchRefNameFromQueryField(name).isEmpty());
}

/// A field of the own rows that names no column or reference of the table
/// (an ancestor's column the query brought along), asked on a row that is
/// not in change: what the whole resolver comes to for it (ColValueOther
/// takes the record's value as it stands), without its lookups. Whatever
/// may make the row count as in change there, a multi-user archive's
/// parent rows included, takes the whole road; so does any failure.
bool readStoredUndeclaredField(clsDataSource &ds, const com::Variant &item, bool original, com::Variant &value)
{
    if (original || !item.isString() || !readsOwnRows(ds)) return false;
    auto &d = Access::d(ds);
    if (!d.open()) return false;
    const auto *known = datasource::recordsetName(ds, item.rawString());
    if (!known || !known->field || known->column) return false;
    // The entry may move when the checks below read other names (a row's
    // signature): its field is held here.
    const ado::FieldPtr field = known->field;
    const QString name = known->name;
    try {
        const auto table = d.binding.table();
        std::shared_ptr<clsDefReference> reference;
        if (table->References()->ExistEx(name, reference)) return false;
        // The name cache keeps a name it found no column for across
        // declaration changes: a column added since under the name is read
        // as a column, by the whole road.
        std::shared_ptr<clsDefColumn> column;
        if (table->Columns()->ExistEx(name, false, column)) return false;
        // Where the resolver would not take the record's value as it stands.
        if (recordInChange(ds) || rowStateInChange(ds, *table, name)) return false;
        // Still the own rows' field, on the row they stand on.
        if (!field->attached() || !readsOwnRows(ds)) return false;
        value = field->Value();
    } catch (const com::ComError &) {
        return false;
    }
    return true;
}

} // namespace

bool datasource::readFromLinkedParentRow(clsDataSource &ds, const QString &name, com::Variant &value, bool &nullState)
{
    // What readFromParentRow would come to, when every step of its road
    // stands as the previous read left it: the row in change, with its own
    // record, open on a valid row, holding the parent link, and the linked
    // parent open on a valid row that GetParent would hand back as it is.
    // Anything else takes the whole road.
    const auto &d = Access::d(ds);
    const std::shared_ptr<clsDataSource> parent = d.links.parent();
    if (!parent || d.records.externRecord() || !d.open() || ds.DataClosed() || parent->DataClosed()
        || parent->RowInvalid())
        return false;
    const auto road = clsTableLibrary::AncestorNameOf(*d.binding.table(), name);
    if (!road) return false;
    try {
        if (!DSI::IsRecordChanging(ds, false) || !datasource::hasColumn(ds, road->link)) return false;
    } catch (const com::ComError &) {
        return false;
    }
    const Kestrel_QueryOptions level = parent->CompleteInfo();
    if (ds.Connection()->UseSimpleInfoDataSource() && level != oqoSimple && level != oqoComplete) return false;
    com::Variant customValue = com::Variant::missing();
    try {
        value = valueOfParentRow(*parent, name, false, false, customValue, nullState);
    } catch (const com::ComError &e) {
        Road::RaiseReadFailure(ds, name, e);
    }
    if (nothing(customValue) || nothing(value)) nullState = true;
    return true;
}

// ------------------------------------------------------------------ the resolver

com::Variant DSI::GetColValueInternal(DS &ds, const com::Variant &item, bool original, bool dbForm,
                                      com::Variant &customValue, bool &nullState, ado::RecordsetPtr &record,
                                      std::shared_ptr<clsDefColumn> &column)
{
    auto &d = *ds.d;
    if (!record) {
        com::Variant value;
        if (Road::ReadStoredColumn(ds, item, dbForm, value, &customValue, &nullState, &column, original)) {
            record = d.rows.recordset();
            return value;
        }
        if (readStoredUndeclaredField(ds, item, original, value)) {
            record = d.rows.recordset();
            customValue = value;
            if (nothing(value)) nullState = true;
            return value;
        }
    }
    const bool ownRow = !record;
    if (!record) record = ds.Record();
    QString name = ItemName(ds, item);
    const auto table = d.binding.table();

    // A path the query selected as a field of its own is read as that field.
    if (name.contains(QLatin1Char('.')) && !IsRecordChanging(ds, false) && !ds.RowChanged()) {
        if (!column) table->ColExistEx(name, column);
        if (column && column->CustomDataPathField() && d.selection.fields().contains(name, Qt::CaseInsensitive)
            && !d.selection.fields().contains(QLatin1Char(' ') + column->Name(), Qt::CaseInsensitive)
            && fieldOf(record, column->Name()))
            name = column->Name();
        if (name.contains(QLatin1Char('.'))) {
            DataPathObject object;
            Kestrel_DataPathNodeType type = dpntUnknown;
            QString objectPath;
            QString alias;
            try {
                alias = table->ConvertDataPathToAlias(name, object, type, objectPath);
            } catch (const com::ComError &) {
                type = dpntUnknown;
            }
            if ((type == dpntColumn || type == dpntRedefined) && !alias.isEmpty()) {
                if (fieldOf(record, alias)) {
                    name = alias;
                } else if (object.column && table->Columns()->Exist(object.column->Name())
                           && table->Columns()->Item(object.column->Name()) == object.column
                           && fieldOf(record, object.column->Name())
                           && selFieldsName(d.selection.fields(), item.toString(), object.column->Name())) {
                    name = object.column->Name();
                }
            }
        }
    }
    if (name.contains(QLatin1Char('.')))
        return Road::ColValuePath(ds, name, original, dbForm, customValue, nullState, column);
    if (ownRow) {
        com::Variant value;
        if (readFromParentRow(ds, name, original, dbForm, customValue, nullState, value)) return value;
    }

    // Is the row in change: values that may differ from what the record holds
    // are taken from their source.
    const bool inChange = ownRow && recordInChange(ds);

    // The record.
    com::Variant value;
    bool found = false;
    modGlobal::ErrorInfo pending;
    ado::FieldPtr field = fieldOf(record, name);
    if (field) {
        try {
            value = original ? field->OriginalValue() : field->Value();
            found = true;
        } catch (const com::ComError &e) {
            if (e.number() == modGlobal::kProviderConcurrencyViolation && !value.isEmpty()) {
                found = true;
            } else {
                pending = {e.number(), e.source(), e.description(), {}, 0};
            }
        }
    } else if (record) {
        // The lookup error the data layer gives is the one reported.
        try {
            record->Fields()->Item(name);
        } catch (const com::ComError &e) {
            pending = {e.number(), e.source(), e.description(), {}, 0};
        }
    } else {
        pending = {kObjectVariableNotSet, {}, QStringLiteral("Object variable not set"), {}, 0};
    }

    std::shared_ptr<clsDefColumn> ownColumn;
    try {
        if (table->Columns()->ExistEx(name, false, ownColumn)) {
            column = ownColumn;
            // A column the selection left out: the row's own temporary record
            // (all its columns) may hold it.
            bool temporaryTried = false;
            if (ownRow && !found && !d.records.temporaryChecked() && !IsRecordChanging(ds, false) && ds.ColExistOID()
                && (!ownColumn->CustomField() || ds.ColExistRecordEx(name, false, true))
                && OpenTemporaryRecordIfNeeded(ds, false, false)) {
                temporaryTried = true;
                record = ds.Record();
                if ((field = fieldOf(record, name))) {
                    value = original ? field->OriginalValue() : field->Value();
                    found = true;
                }
            }
            // A custom column is composed from its segments when the rows do
            // not hold it, or hold what may be stale.
            bool composed = false;
            if (ownColumn->CustomField() && !ownColumn->CustomQuerySelectionField()
                && (!found || inChange || temporaryTried
                    || (nothing(value) && (ownColumn->Required() || ds.DataChanged(false))))) {
                try {
                    value = ParseCustomFieldDefinition(ds, ownColumn->CustomDefinition(), false, original, true,
                                                       nullState, record);
                    found = composed = true;
                } catch (const com::ComError &e) {
                    pending.Description += QStringLiteral(" (") + e.description() + QLatin1Char(')');
                }
            }
            if (ownColumn->CustomField() && !composed
                && (!found || inChange || temporaryTried || (nothing(value) && ownColumn->Required()))
                && (ownColumn->QueryField() || ownColumn->CustomQuerySelectionField()
                    || ownColumn->CustomCalculateField())) {
                if (ownRow && IsRecordAdding(ds)) {
                    value = com::Variant::null();
                    found = true;
                } else if (ownRow) {
                    try {
                        value = QueryColValue(ds, ownColumn->CompleteObjectName());
                        found = true;
                    } catch (const com::ComError &e) {
                        pending.Description += QStringLiteral(" (") + e.description() + QLatin1Char(')');
                        value = com::Variant::null();
                    }
                }
            }
            if (ownRow && !found && record != ds.Recordset()) {
                const auto rs = ds.Recordset();
                if (const auto other = fieldOf(rs, name)) {
                    value = original ? other->OriginalValue() : other->Value();
                    found = true;
                }
            }
            if (!found) {
                if (pending.Number == kObjectVariableNotSet) {
                    pending.Description = datasource::italian(ds) ? QStringLiteral("Campo non incluso nei dati")
                                                                  : QStringLiteral("Missing Field in resultset");
                }
                modGlobal::RaiseErrorInfo(pending);
            }
            Road::PresentColumnValue(ds, *ownColumn, value, dbForm, &customValue, &nullState);
        } else {
            std::shared_ptr<clsDefReference> reference;
            if (table->References()->ExistEx(name, reference)) {
                if (reference->MultipleElements()) {
                    if (field) value = original ? field->OriginalValue() : field->Value();
                    customValue = value;
                } else if (!found || inChange) {
                    auto referenced = ds.GetReference(reference->Name());
                    if (referenced->DataEmpty()) {
                        value = com::Variant::null();
                        customValue = com::Variant();
                    } else {
                        ado::RecordsetPtr none;
                        std::shared_ptr<clsDefColumn> shown;
                        value = GetColValueInternal(*referenced, com::Variant(reference->DefaultName()), original,
                                                    dbForm, customValue, nullState, none, shown);
                    }
                } else {
                    customValue = value;
                }
            } else {
                value = Road::ColValueOther(ds, name, value, found, inChange, original, dbForm, customValue, nullState,
                                      record);
            }
        }
    } catch (const com::ComError &e) {
        Road::RaiseReadFailure(ds, name, e);
    }
    if (nothing(customValue) || nothing(value)) nullState = true;
    return value;
}

bool datasource::readsOwnRows(const clsDataSource &ds)
{
    const auto &d = Access::d(ds);
    return d.binding.connection() && !(d.records.externRecord() && !d.records.unsharing()) && !d.records.temporary()
           && d.rows.recordset() && d.rows.recordset()->AtRow();
}

namespace {

/// A declared, not custom, column of the own recordset.
bool storedColumn(const datasource::FieldNameCache::Entry *known)
{
    return known && known->column && !known->custom;
}

/// The value of a stored column's entry, presented.
bool readEntry(clsDataSource &ds, const datasource::FieldNameCache::Entry &known, bool dbForm, com::Variant &value,
               com::Variant *customValue, bool *nullState, std::shared_ptr<clsDefColumn> *column, bool original)
{
    // The entry may move when other names are read (none is below): its objects stay.
    const ado::Field &field = *known.field;
    const clsDefColumn &declared = *known.column;
    if (original) {
        // A value the layer cannot give is left to the whole resolver, which
        // reports it with the column.
        try {
            value = field.OriginalValue();
        } catch (const com::ComError &) {
            return false;
        }
    } else {
        value = field.Value();
        // Nothing to present, and nothing asked beside the value.
        if (!customValue && !nullState && !column && !known.presents(value)) return true;
    }
    if (column) *column = known.column;
    try {
        Road::PresentColumnValue(ds, declared, value, dbForm, customValue, nullState);
    } catch (const com::ComError &e) {
        Road::RaiseReadFailure(ds, known.name, e);
    }
    if (nullState && ((customValue && nothing(*customValue)) || nothing(value))) *nullState = true;
    return true;
}

} // namespace

bool DSI::ReadStoredKey(DS &ds, com::Variant &value)
{
    if (!readsOwnRows(ds)) return false;
    const auto *known = datasource::recordsetKey(ds);
    return storedColumn(known) && readEntry(ds, *known, false, value, nullptr, nullptr, nullptr, false);
}

bool Road::ReadStoredColumn(DS &ds, const com::Variant &item, bool dbForm, com::Variant &value,
                           com::Variant *customValue, bool *nullState, std::shared_ptr<clsDefColumn> *column,
                           bool original)
{
    // A declared column of the current row, read as the own rows hold it
    // (stored, or pending in an edit or an add): what the whole resolver
    // comes to for it, without its lookups. Whether the row is in change
    // matters there only to custom columns and to names without a column.
    if (!item.isString() || !readsOwnRows(ds)) return false;
    const auto *known = datasource::recordsetName(ds, item.rawString());
    return storedColumn(known) && readEntry(ds, *known, dbForm, value, customValue, nullState, column, original);
}

void Road::PresentColumnValue(DS &ds, const clsDefColumn &column, com::Variant &value, bool dbForm,
                             com::Variant *customValue, bool *nullState)
{
    // The stored form becomes the presented one.
    if (customValue) *customValue = value;
    if (!dbForm && clsDefColumnLibrary::HasCustomDataFormatDB(column)) value = column.CustomFormatEncode(value);
    if (value.isNull() && column.Required() && (column.StringFieldType(false) || column.DataTypeDB() == krxdBlob)
        && kestrel::sqlDialect(ds.Connection()->ProviderType()).emptyTextIsNull) {
        value = com::Variant(QString());
        if (customValue) *customValue = value;
        if (ds.RowAdding() && nullState) *nullState = true;
    }
    if (value.isString() && column.NumericFieldType(false) && column.DataTypeDB() != krxdBoolean
        && rightTrimmed(value.rawString()).isEmpty()) {
        value = com::Variant::null();
        if (customValue) *customValue = value;
    }
    if (!dbForm && column.DataTypeDB() == krxdBoolean && !nothing(value)) {
        try {
            value = com::Variant(value.toBool());
        } catch (const com::ComError &) {
        }
    }
}

void Road::RaiseReadFailure(DS &ds, const QString &name, const com::ComError &e)
{
    const auto failure = datasource::takeFailure(e);
    modGlobal::RaiseLibraryError(ds.ObjectName() + QLatin1Char('.') + name,
                                 datasource::cancelLikeNumber(failure.Number) ? krxrInternalCancelException
                                                                              : krxrGetFieldValueError,
                                 failure.Description, failure.Number);
}

com::Variant Road::ColValueOther(DS &ds, const QString &name, com::Variant value, bool found, bool inChange,
                                bool original, bool dbForm, com::Variant &customValue, bool &nullState,
                                const ado::RecordsetPtr &record)
{
    auto &d = *ds.d;
    const auto table = d.binding.table();
    if (!inChange) inChange = rowStateInChange(ds, *table, name);
    if (found && !inChange) {
        customValue = value;
        return value;
    }
    std::shared_ptr<clsTable> owner = table->SearchColInTableChain(name, false);
    if (!owner) owner = table->SearchRefInTableChain(name);
    if (owner && owner != table) {
        if (!ds.ColExist(table->ParentOIDColumnName())) {
            nullState = true;
            customValue = value;
            return value;
        }
        auto parent = ds.GetParent(true);
        ado::RecordsetPtr none;
        std::shared_ptr<clsDefColumn> fresh;
        return GetColValueInternal(*parent, com::Variant(name), original, dbForm, customValue, nullState, none, fresh);
    }
    if (owner) {
        customValue = value;
        return value;
    }
    const QString referenceName = table->SearchRefNameFromQueryField(name);
    if (!referenceName.isEmpty()) {
        const auto reference = table->ColReference(referenceName);
        // A code is read from one row of the code column alone.
        const bool code = reference->IsCodeQueryField(name);
        auto referenced = code ? ds.GetReference(reference->Name(), {}, com::Variant::missing(), vybDefault,
                                                 reference->CodeColumnName(), oqoSimple, 1)
                               : ds.GetReference(reference->Name());
        if (referenced->DataEmpty()) {
            customValue = com::Variant::null();
            return com::Variant::null();
        }
        ado::RecordsetPtr none;
        std::shared_ptr<clsDefColumn> shown;
        if (code) {
            return GetColValueInternal(*referenced, com::Variant(reference->CodeColumnName()), original, dbForm,
                                       customValue, nullState, none, shown);
        }
        if (reference->IsCountQueryField(name)) {
            value = customValue = com::Variant(referenced->RowCount());
            return value;
        }
        std::shared_ptr<clsDefColumn> extended;
        QString path;
        if (reference->IsExtendRelateField(name, extended, path, false) && extended) {
            referenced->setSelMaxRows(1);
            const QString target = path.isEmpty() ? extended->Name() : path + QLatin1Char('.') + extended->Name();
            return GetColValueInternal(*referenced, com::Variant(target), original, dbForm, customValue, nullState,
                                       none, shown);
        }
        customValue = value;
        return value;
    }
    // An undeclared name: the record's field when it has one, else Null.
    if (!found && record != ds.Recordset()) {
        try {
            const auto field = ds.Recordset()->Fields()->Item(name);
            value = original ? field->OriginalValue() : field->Value();
        } catch (const com::ComError &e) {
            throw modGlobal::ErrorWithDescription(e, QStringLiteral("Campo [") + name
                                                         + QStringLiteral("] non trovato nella tabella [")
                                                         + table->ObjectName()
                                                         + QStringLiteral("] o nelle tabelle Parent, ")
                                                         + e.description());
        }
    }
    if (value.isEmpty()) value = com::Variant::null();
    customValue = value;
    return value;
}

com::Variant DSI::GetColValueNullState(DS &ds, const com::Variant &item, const com::Variant &customValue,
                                       bool &nullState)
{
    com::Variant value;
    std::shared_ptr<clsDefColumn> column;
    if (customValue.isMissing()) {
        com::Variant stored = com::Variant::missing();
        ado::RecordsetPtr record;
        value = GetColValueInternal(ds, item, false, false, stored, nullState, record, column);
    } else {
        value = customValue;
        if (nothing(value)) nullState = true;
    }
    if (nothing(value)) return value;
    if (!column) {
        const QString name = ItemName(ds, item);
        const auto road = clsTableLibrary::AncestorNameOf(*ds.d->binding.table(), name);
        column = road ? road->column : clsDataSourceInternal::FindColField(ds, name);
    }
    // A segmented text whose segments are all blank is its empty template.
    if (column && column->CustomField() && !column->QueryField() && column->StringFieldType(false)) {
        const QString blank =
            clsTableLibrary::EvaluateCustomFieldValue(*ds.d->binding.table(), column->CustomDefinition(), com::Variant(QString()),
                                                      false, false, nullptr, nullptr, nullptr);
        if (rightTrimmed(value.toString()) == blank) nullState = true;
    }
    return value;
}

// ------------------------------------------------------------------ public readers

namespace {

/// What the current value's road below leaves: a stored value asked for
/// as read first, then the whole resolver.
[[gnu::noinline]] com::Variant readElsewhere(clsDataSource &ds, const com::Variant &item, bool original, bool dbForm)
{
    com::Variant value;
    if (original && Road::ReadStoredColumn(ds, item, dbForm, value, nullptr, nullptr, nullptr, original)) return value;
    com::Variant custom = com::Variant::missing();
    bool nullState = false;
    ado::RecordsetPtr record;
    std::shared_ptr<clsDefColumn> column;
    value = DSI::GetColValueInternal(ds, item, original, dbForm, custom, nullState, record, column);
    return value;
}

/// A stored value that presenting changes, presented.
[[gnu::noinline]] void presentStored(clsDataSource &ds, const datasource::FieldNameCache::Entry &known, bool dbForm,
                                     com::Variant &value)
{
    try {
        Road::PresentColumnValue(ds, *known.column, value, dbForm, nullptr, nullptr);
    } catch (const com::ComError &e) {
        Road::RaiseReadFailure(ds, known.name, e);
    }
}

/// A stored column's value, presented; made where it is returned.
[[gnu::always_inline]] inline com::Variant readStored(clsDataSource &ds, const datasource::FieldNameCache::Entry &known,
                                                      bool dbForm)
{
    com::Variant value = known.field->Value();
    if (known.presents(value)) presentStored(ds, known, dbForm, value);
    return value;
}

[[gnu::always_inline]] inline com::Variant read(const clsDataSource &ds, const com::Variant &item, bool original,
                                                bool dbForm)
{
    auto &self = const_cast<clsDataSource &>(ds);
    // Only the value is wanted: the stored road makes no copy of it. A
    // program's walk asks this for every value of every row, so the current
    // value's road is readEntry's own, written out here without its calls.
    if (!original && item.isString() && readsOwnRows(self)) {
        const auto *known = datasource::recordsetName(self, item.rawString());
        if (storedColumn(known)) return readStored(self, *known, dbForm);
    }
    return readElsewhere(self, item, original, dbForm);
}

} // namespace

namespace {

/// ColValue, traced: out of the untraced road, which then needs no frame
/// of its own for the trace.
[[gnu::noinline]] com::Variant tracedColValue(const clsDataSource &ds, const com::Variant &item)
{
    const float started = modOSWinUtil::GetTimer();
    com::Variant value = read(ds, item, false, false);
    Road::TraceColumn(ds, QStringLiteral("ColGet"), item, value, started);
    return value;
}

} // namespace

com::Variant datasource::DataSourceValues::ColValue(const com::Variant &item) const
{
    if (kestrel::traceEnabled()) [[unlikely]] return tracedColValue(self(), item);
    return read(self(), item, false, false);
}

com::Variant datasource::DataSourceValues::ColValueOriginal(const com::Variant &item) const { return read(self(), item, true, false); }
com::Variant datasource::DataSourceValues::ColValueDB(const com::Variant &item) const { return read(self(), item, false, true); }
com::Variant datasource::DataSourceValues::ColValueOriginalDB(const com::Variant &item) const { return read(self(), item, true, true); }

ado::FieldPtr datasource::DataSourceValues::GetColRecodsetField(const com::Variant &item)
{
    const QString name = DSI::ItemName(self(), item);
    const auto table = d->binding.table();
    if (DSI::IsRecordChanging(self(), false) || self().RowChanged() || !ColExist(name)) {
        std::shared_ptr<clsDefReference> reference;
        if (table->References()->ExistEx(name, reference)) {
            if (reference->MultipleElements()) return Recordset()->Fields()->Item(name);
            auto referenced = self().GetReference(reference->Name());
            if (referenced->DataEmpty()) return nullptr;
            return referenced->GetColRecodsetField(com::Variant(reference->DefaultColumnName()));
        }
        if (!table->Columns()->Exist(name)) {
            std::shared_ptr<clsTable> owner = table->SearchColInTableChain(name, false);
            if (!owner) owner = table->SearchRefInTableChain(name);
            if (owner && owner != table) return self().GetParent(true)->GetColRecodsetField(com::Variant(name));
            const QString referenceName = table->SearchRefNameFromQueryField(name);
            if (referenceName.isEmpty()) return nullptr;
            const auto queried = table->ColReference(referenceName);
            auto referenced = self().GetReference(queried->Name());
            if (referenced->DataEmpty()) return nullptr;
            if (queried->IsCodeQueryField(name))
                return referenced->GetColRecodsetField(com::Variant(queried->CodeColumnName()));
            if (queried->IsCountQueryField(name)) return fieldOf(Recordset(), name);
            return nullptr;
        }
    }
    return Recordset()->Fields()->Item(name);
}
