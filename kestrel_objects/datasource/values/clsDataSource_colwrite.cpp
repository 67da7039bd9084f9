// Writing the values of the current row: an item (a field position, a
// column, a reference, a parent column, a reference's query field or a data
// path) gets its new value in stored form, written by the field's type into
// the record, which starts the row's edit and raises the field events. A
// failed write puts the old value back, cancels an edit it started and is
// reported with the column; a row changed by another workstation since it was
// read is read again and the write retried.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/dataSource_p.h"
#include "datasource/values/valuesRoad_p.h"
#include "datasource/events/sinks_p.h"
#include "datasource/values/writeByFacts_p.h"
#include "datasource/rows/writtenNames_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_runtime.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/AdoEnums.h"
#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/TextValues.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cmath>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceValuesRoad;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;
using datasource::knownName;
using datasource::lastWritten;
using datasource::recordField;
using datasource::referenceOfLink;
using datasource::writtenColumn;

namespace {

/// Empty, Null or Missing.
bool nothing(const com::Variant &v) { return v.isNullish(); }

/// Number and date types that a filler-padded table writes as text.
bool fillerNumberType(int type)
{
    using namespace ado::engine;
    return (isNumericType(type) && type != adBoolean && type != adError) || isDateType(type) || type == adFileTime;
}

/// Types a filler-padded table writes as they come: objects, long texts and
/// variable binary data.
bool unpaddedType(int type)
{
    switch (type) {
    case ado::adIUnknown: case ado::adUserDefined: case ado::adLongVarChar: case ado::adLongVarWChar:
    case ado::adVarBinary: case ado::adLongVarBinary:
        return true;
    default:
        return false;
    }
}

/// Re-reads of a row changed elsewhere before the user is asked.
constexpr int kConcurrentChangeRetries = 20;

/// Waits while the program's events run: a timer or the user may act meanwhile.
void waitSeconds(double seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < qint64(seconds * 1000)) {
        modGlobal::ProcessPendingMessages();
        QThread::msleep(5);
    }
}

/// The link column of a single reference, the OID or the parent OID: fields
/// that the record holds without a column definition of their own.
bool keyField(const clsTable &table, const QString &name)
{
    return !table.SearchRefNameFromOIDField(name).isEmpty()
           || name.compare(table.OIDColumnName(), Qt::CaseInsensitive) == 0
           || (!table.ParentOIDColumnName().isEmpty()
               && name.compare(table.ParentOIDColumnName(), Qt::CaseInsensitive) == 0);
}

[[noreturn]] void raiseInhibited(const clsDataSource &ds, const std::shared_ptr<clsDefColumn> &column,
                                 const QString &name)
{
    modGlobal::RaiseLibraryError(column ? column->CompleteObjectName() : ds.ObjectName() + QLatin1Char('.') + name,
                                 krxrInhibitedOperation, datasource::inhibitedChangeDetail(ds, ds.ReadOnly()));
    Q_UNREACHABLE();
}

} // namespace

namespace {
/// Writes the value under a resolved name: a column of the table or of a
/// parent table, a reference, a reference's query field or a data path.
/// `known`, when given, is the entry of the name written before, just found.
void writeNamed(clsDataSource &ds, const QString &name, com::Variant &value, bool disableCustomDBEncode,
                const datasource::WrittenName *known = nullptr);
/// Road::SetTextFieldValue; `held`, when given, is what the field holds (see writeFieldByFacts).
void setTextField(clsDataSource &ds, const ado::FieldPtr &field, const com::Variant &value, const com::Variant *held);
} // namespace

// ------------------------------------------------------------------ the public setters

namespace {

/// setColValue where the plain write did not take the value: the item
/// resolved and written, traced when the trace is on. `known` is the entry
/// of a name written before, when the caller looked for it already.
[[gnu::noinline]] void setColValueWhole(clsDataSource &ds, const com::Variant &item, const com::Variant &value,
                                        const datasource::WrittenName *known, bool looked)
{
    const bool trace = modLibTools::IsTraceEnabled();
    const float started = trace ? modOSWinUtil::GetTimer() : 0.0f;
    try {
        if (!looked) known = item.isString() ? knownName(ds, item.rawString()) : nullptr;
        if (known && !known->plainName) known = nullptr;
        com::Variant given = value;
        const QString name = known ? known->name : DSI::ItemName(ds, item);
        const auto &d = Access::d(ds);
        const QString referenceName =
            known ? referenceOfLink(ds, *known) : d.binding.table()->SearchRefNameFromOIDField(name);
        // A reference's link column is set as the reference is, its events
        // raised, unless every event is off.
        const auto &ev = *d.listeners.events();
        if (!referenceName.isEmpty() && !(ev.DisableEvents() && ev.DisableDataTableEvents())
            && name.compare(d.binding.table()->ParentOIDColumnName(), Qt::CaseInsensitive) != 0) {
            DSI::SetReferenceByRefOID(ds, referenceName, given);
        } else {
            writeNamed(ds, name, given, false, known);
        }
    } catch (const com::ComError &e) {
        datasource::raiseWriteFailure(e, item, value);
    }
    if (trace) Road::TraceColumn(ds, QStringLiteral("ColSet"), item, value, started);
}

} // namespace

void datasource::raiseWriteFailure(const com::ComError &e, const com::Variant &item, const com::Variant &value)
{
    QString shown;
    try {
        shown = nothing(value) ? QString() : value.toString();
    } catch (const com::ComError &) {
        shown = QStringLiteral("[...]");
    }
    throw modGlobal::ErrorWithDescription(e, item.toString() + QLatin1Char('=') + shown + QStringLiteral(", ")
                                                 + e.description());
}

void datasource::DataSourceValues::setColValue(const com::Variant &item, const com::Variant &value)
{
    if (d.waiting() && datasource::valueWaits(self(), item, value)) return;
    // A name written before is known by its text at once, and a plain
    // column's value that nobody hears of (nor traces) is written at once.
    const datasource::WrittenName *known = nullptr;
    if (item.isString()) {
        known = knownName(self(), item.rawString());
        if (known && known->plainName && !modLibTools::IsTraceEnabled()) {
            try {
                if (datasource::writePlainColumn(self(), *known, value)) return;
            } catch (const com::ComError &e) {
                datasource::raiseWriteFailure(e, item, value);
            }
        }
    }
    setColValueWhole(self(), item, value, known, true);
}

void datasource::DataSourceValues::setColValueDB(const com::Variant &item, const com::Variant &value)
{
    com::Variant given = value;
    SetColValueInternal(item, given, true);
}

void DSI::setColValueDB(DS &ds, const QString &name, const com::Variant &value)
{
    ds.setColValueDB(com::Variant(name), value);
}

// ------------------------------------------------------------------ where the item leads

void datasource::DataSourceValues::SetColValueInternal(const com::Variant &item, com::Variant &value, bool disableCustomDBEncode)
{
    writeNamed(self(), DSI::ItemName(self(), item), value, disableCustomDBEncode);
}

namespace {

void writeNamed(clsDataSource &ds, const QString &name, com::Variant &value, bool disableCustomDBEncode,
                const datasource::WrittenName *known)
{
    auto &d = Access::d(ds);
    const auto &table = d.binding.table();
    // A name written before is a column's (never a data path).
    if (known || knownName(ds, name) || !name.contains(QLatin1Char('.'))) {
        std::shared_ptr<clsDefColumn> column;
        if ((known && d.written.columnOfKnown(*known, column)) || writtenColumn(ds, name, column)
            || keyField(*table, name)) {
            Road::WriteColumn(ds, name, column, value, disableCustomDBEncode);
            return;
        }
        const auto owner = table->SearchColInTableChain(name, false);
        if (owner && owner != table) {
            ds.GetParent(true)->SetColValueInternal(com::Variant(name), value, disableCustomDBEncode);
            return;
        }
        std::shared_ptr<clsDefReference> reference;
        if (table->SearchRefInTableChainEx(name, reference) && reference) {
            DSI::SetReferenceByRefOID(ds, reference->Name(), value);
            return;
        }
        const QString referenceName = table->SearchRefNameFromQueryField(name);
        if (!referenceName.isEmpty()) {
            const auto queried = table->ColReference(referenceName);
            if (queried && queried->IsCodeQueryField(name)) {
                // A code without its prefix is a code all the same.
                const QString code = value.toString();
                Road::SetReferenceByCode(ds, queried->Name(),
                                        code.left(5).toUpper() == QStringLiteral("CODE:")
                                            ? code.mid(5)
                                            : code);
                return;
            }
            if (queried && queried->IsDescriptionQueryField(name)) {
                DSI::SetReferenceByRefOID(ds, queried->Name(), value);
                return;
            }
        }
        modGlobal::RaiseLibraryError(ds.ObjectName(), krxrInvalidArgument,
                                     QStringLiteral("Campo [") + name + QStringLiteral("] non definito nella ")
                                         + QStringLiteral("tabella [") + ds.ObjectName()
                                         + QStringLiteral("] o nelle tabelle Parent"));
    }

    // A data path: the data source reached starts its own edit.
    QString column;
    const auto current = DSI::WalkDataPath(ds, name, true, column);
    current->setColValue(com::Variant(column), value);
}

} // namespace

bool DSI::SetReferenceByRefOID(DS &ds, const QString &referenceName, const com::Variant &oid)
{
    ReferenceElementOptions options;
    options.handleErrors = true;
    LevelPtr level;
    return CancelReferenceInternal(ds, referenceName, oid, nullptr, options, level);
}

void Road::SetReferenceByCode(DS &ds, const QString &referenceName, const QString &code)
{
    std::shared_ptr<clsDefReference> reference;
    ds.d->binding.table()->SearchRefInTableChainEx(referenceName, reference);
    const auto referenced = reference->ReferencedTable();
    const auto cn = ds.Connection();
    const auto codeColumn = referenced->Columns()->Item(reference->CodeColumnName());
    auto rows = referenced->GetDataSource(
        cn, codeColumn->QueryStringEx(com::Variant(code), true, omcMatchEqual, com::Variant::missing(),
                                      QStringLiteral("%"), false, cn->ProviderType()));
    if (rows->DataEmpty())
        modGlobal::RaiseLibraryError(ds.ObjectName() + QLatin1Char('.') + referenceName, krxrInvalidArgument,
                                     QStringLiteral("Codice [") + code + QStringLiteral("] non trovato nella tabella [")
                                         + referenced->ObjectName() + QLatin1Char(']'));
    SetReferenceByRefOID(ds, referenceName, GetCurrentRowOID(*rows));
}

// ------------------------------------------------------------------ writing a column of this table

void Road::WriteColumn(DS &ds, const QString &name, const std::shared_ptr<clsDefColumn> &column, com::Variant &value,
                      bool disableCustomDBEncode)
{
    auto &d = *ds.d;
    auto &ev = *d.listeners.events();
    const auto table = d.binding.table();
    com::Variant oldValue;  // Empty: not read yet
    bool wasNotEditing = false;
    int attempts = 0;
    ado::FieldPtr field;
    ado::RecordsetPtr record;
    // What is written: the value given itself, or one made from it (decoded,
    // an initial value, an embedded file's) in newValue.
    com::Variant newValue;
    const com::Variant *written = &newValue;
    // Handlers report through the saved error: the write reads its own, and
    // a failure the caller kept is back in place when it ends.
    kestrel::SavedErrorScope scope;
    // A row the own rows cannot take a write for is edited in a record of its own.
    if (!d.records.temporaryChecked() && !ds.ReadOnly() && !d.shares.clone())
        OpenTemporaryRecordIfNeeded(ds, ds.RowAdding(), false);
    // The link to the parent row is the row's parent: it is set as the parent
    // is, with that road's events and checks, outside this write's recovery.
    const auto *known = lastWritten(ds, name);
    const QString parentColumn = known ? QString() : table->ParentOIDColumnName();
    const bool parentLink = known ? known->parentLink
                                  : !parentColumn.isEmpty() && name.compare(parentColumn, Qt::CaseInsensitive) == 0;
    for (;;) {
        try {
            if (const auto *pending = d.editor.pendingValues()) {
                // Values given to NewRow win over the defaults its handlers
                // write: the row's value is read for a name given one (and
                // under the trace, which notes each read, for every name).
                const auto listed = std::find_if(pending->begin(), pending->end(), [&](const auto &entry) {
                    return entry.first.compare(name, Qt::CaseInsensitive) == 0;
                });
                const bool given =
                    listed != pending->end() && !listed->second.isEmpty() && !listed->second.isMissing();
                if ((given || modLibTools::IsTraceEnabled()) && nothing(ds.ColValue(com::Variant(name))) && given)
                    value = column && !column->CustomDataFormatDB().isEmpty() && disableCustomDBEncode
                                ? column->CustomFormatDecode(listed->second)
                                : listed->second;
            }
            if (ds.ReadOnly() || d.shares.clone()) raiseInhibited(ds, column, name);
            if (parentLink) break;
            if (column) SetColStatusOf(ds, *column, 1, false);
            scope.forget();
            if (column && (column->CustomCalculateField() || column->CustomQuerySelectionField()))
                modGlobal::RaiseLibraryError(column->CompleteObjectName(), krxrInhibitedOperation,
                                             QStringLiteral("I valori dei campi calcolati o ricavati indirettamente "
                                                            "non possono essere modificati (sola lettura)"));
            // Only a row not being added has an edit for a failure to cancel.
            if (oldValue.isEmpty() && attempts == 0)
                wasNotEditing = !IsRecordAdding(ds) && !ds.RowEditing(false, false);
            const bool custom = column && column->CustomField();
            if (custom) {
                field.reset();
                if (oldValue.isEmpty()) oldValue = ds.ColValue(com::Variant(name));
            } else {
                record = ds.Record();
                field = recordField(ds, record, name);
                if (oldValue.isEmpty()) {
                    oldValue = field->Value();
                    // Empty stands for "not read": a field that holds nothing reads as Null.
                    if (oldValue.isEmpty()) oldValue = com::Variant::null();
                }
            }
            if (disableCustomDBEncode || !column || column->CustomDataFormatDB().isEmpty()) {
                written = &value;
            } else {
                newValue = column->CustomFormatDecode(value);
                written = &newValue;
            }
            // A text that could not be looked for as given is not stored:
            // the engines would keep it differently, or not at all.
            if (written->isString() && !(column && column->dataType() == krxdBlob))
                modGlobal::RefuseNulCharacter(written->rawString(), ds.ObjectName());
            if (custom) {
                WriteCustomColumn(ds, column, oldValue, *written, disableCustomDBEncode);
            } else {
                if (nothing(*written) && column && datasource::initialValue(*table, *column, newValue))
                    written = &newValue;
                // Told to leave the files alone, the data source stores the text only.
                if (column && !d.options.ignoreEmbeddedFilesCopy()
                    && (column->dataType() == krxdTextFileEmbedded || column->dataType() == krxdImageFileEmbedded)) {
                    newValue = ManageEmbeddedFile(ds, column, oldValue, *written);
                    written = &newValue;
                }
                if (!datasource::writeFieldQuietly(ds, record, name, column, field, oldValue, *written, false))
                    WriteFieldByType(ds, name, column, field, oldValue, *written);
            }
            if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
            if (column) SetColStatusOf(ds, *column, 1, true);
            return;
        } catch (const com::ComError &e) {
            const auto failure = datasource::takeFailure(e);
            const int32_t number = failure.Number;
            const QString description = failure.Description;
            bool hadBit1 = false;
            if (column && (SetColStatusOf(ds, *column, 0, false) & 1)) {
                hadBit1 = true;
                SetColStatusOf(ds, *column, 1, true);
            }
            // Another workstation changed the row since it was read: read it
            // again and retry, unless it changed this very column. The row's
            // stamp is no value of the user's: an edit starting on a row
            // changed elsewhere starts from the row read again.
            if (number == modGlobal::kErrorBase + krxrDataChangedAfterRead && !ds.RowChanging(true, false)
                && ev.ChangingColValueEventPending() == 0) {
                bool retry = false;
                if (attempts < kConcurrentChangeRetries) {
                    waitSeconds(0.1);
                    ++attempts;
                    if (TryRefreshRecord(ds)) {
                        if (name.compare(table->SignatureColumnName(false), Qt::CaseInsensitive) == 0) {
                            // The stamp read again is the one to put back on a failure.
                            oldValue = com::Variant();
                            retry = true;
                        } else if (!modGlobal::IsSameValue(ds.ColValueDB(com::Variant(name)), oldValue)) {
                            oldValue = com::Variant();
                        } else {
                            if (modLibTools::IsTraceEnabled())
                                modLibTools::TraceClass(
                                    &ds, QStringLiteral("Riletto record durante la modifica del campo [")
                                             + ds.ObjectName() + QLatin1Char('.') + name
                                             + QStringLiteral("] per concomitanza di modifiche con altri "
                                                              "utenti/terminali (eventuali modifiche di altri campi "
                                                              "potrebbero essere sovrascritte)"));
                            retry = true;
                        }
                    }
                } else {
                    ds.RaiseConfirmationReset();
                    if (ds.RaiseConfirmationEx(oqmtGeneric, description + QStringLiteral("\r\rRiprovare ?"), false,
                                               true, true)) {
                        attempts = 0;
                        retry = true;
                    }
                }
                if (retry) {
                    if (hadBit1) SetColStatusOf(ds, *column, 1, false);
                    continue;
                }
            }
            FailWrite(ds, name, column, field, oldValue, *written, value, wasNotEditing, number, description);
        }
    }
    ds.SetParent(value);
}

void Road::FailWrite(DS &ds, const QString &name, const std::shared_ptr<clsDefColumn> &column,
                    const ado::FieldPtr &field, const com::Variant &oldValue, const com::Variant &newValue,
                    const com::Variant &given, bool wasNotEditing, int32_t number, QString description)
{
    auto &d = *ds.d;
    auto &ev = *d.listeners.events();
    if (!oldValue.isEmpty()) {
        com::Variant present;
        try {
            present = field ? field->Value() : ds.ColValue(com::Variant(name));
        } catch (const com::ComError &) {
            present = oldValue;
        }
        if (!modGlobal::IsSameValue(present, oldValue)) RestoreColValueOnError(ds, name, oldValue, description);
    }
    if ((oldValue.isEmpty() || wasNotEditing) && !ev.RowCanceling() && ev.ChangingColValueEventPending() == 0
        && !ds.RowAdding())
        CancelRowOnError(ds, description);
    d.editor.remarkableFieldIs(name);
    if (field && column && field->DefinedSize() > 0 && column->StringFieldTypeDB(false) && !newValue.isEmpty()
        && !newValue.isNull() && newValue.toString().size() > field->DefinedSize())
        description += QStringLiteral("\rLa dimensione del campo (") + QString::number(field->DefinedSize())
                       + QStringLiteral(") non è sufficiente per contenere il valore da impostare (")
                       + QString::number(newValue.toString().size()) + QLatin1Char(')');
    const QString source = ds.ObjectName() + QLatin1Char('.') + name;
    if (datasource::cancelLikeNumber(number))
        modGlobal::RaiseLibraryError(source, krxrInternalCancelException, description, number);
    if (clsKestrel::EnableDebug()) {
        QString shown;
        try {
            shown = nothing(given) ? QString() : given.toString();
        } catch (const com::ComError &) {
        }
        description += QStringLiteral("\rVALUE: '") + shown + QLatin1Char('\'');
    }
    modGlobal::RaiseLibraryError(source, krxrSetDataError, description, number);
}

void Road::WriteCustomColumn(DS &ds, const std::shared_ptr<clsDefColumn> &column, const com::Variant &oldValue,
                            const com::Variant &newValue, bool disableCustomDBEncode)
{
    const auto write = [&](const QString &text) { SetCustomFieldValue(ds, column, text); };
    if (nothing(newValue)) {
        if (column->NumericFieldType(false)) {
            if (!nothing(oldValue)) write(QString());
        } else if (!modGlobal::IsSameValue(oldValue, com::Variant(QString()))) {
            write(QString());
        }
        return;
    }
    if (modGlobal::IsSameValue(oldValue, newValue)) return;
    if (column->CustomDirectRedefinitionField()) {
        com::Variant value = newValue;
        ds.SetColValueInternal(com::Variant(column->CustomDefinition()), value, disableCustomDBEncode);
    } else {
        write(newValue.toString());
    }
}

// ------------------------------------------------------------------ writing a field by its type

bool datasource::nonTextFieldType(int type)
{
    using namespace ado::engine;
    return (isNumericType(type) && type != ado::adError) || isDateType(type) || type == ado::adFileTime
        || type == ado::adGUID || (isBinaryType(type) && type != ado::adUserDefined);
}

bool datasource::initialValue(const clsTable &table, const clsDefColumn &column, com::Variant &value)
{
    if ((column.SystemField() && !column.SystemFieldCustom()) || (table.SystemTable() && !table.VirtualTable()))
        return false;
    if (column.NumericFieldType(false)) {
        value = table.InitialNumericFieldsValue();
        if (!nothing(value)) return true;
    }
    if (column.StringFieldType(false)) {
        value = table.InitialTextFieldsValue();
        if (!nothing(value)) return true;
    }
    value = com::Variant();
    return false;
}

bool datasource::writeFieldQuietly(clsDataSource &ds, const ado::RecordsetPtr &record, const QString &name,
                                   const std::shared_ptr<clsDefColumn> &column, const ado::FieldPtr &field,
                                   const com::Variant &oldValue, const com::Variant &value, bool markChanging,
                                   const FieldWriteFacts *facts)
{
    // Where nobody hears of the change, the recordset raises no field event
    // and the data source keeps its books itself.
    const auto &d = Access::d(ds);
    if (!column || !record || (record != d.rows.recordset() && record != d.records.temporary()) || !d.listeners.recordSink()
        || !EvI::FieldNotificationsPlain(*column) || !datasource::fieldChangesUnheard(ds, *column)
        || !record->muteNextFieldEvents(*d.listeners.recordSink()))
        return false;
    if (markChanging) DSI::SetColStatusOf(ds, *column, 1, false);
    try {
        if (facts) writeFieldByFacts(ds, *facts, field, oldValue, value);
        else DSI::WriteFieldByType(ds, name, column, field, oldValue, value);
    } catch (...) {
        record->unmuteFieldEvents();
        if (markChanging) DSI::SetColStatusOf(ds, *column, 1, true);
        throw;
    }
    if (record->unmuteFieldEvents())
        keepBooksOfQuietFieldWrite(ds, *record, *column, modOSWinUtil::IsNullOrEmpty(oldValue), field);
    if (markChanging) DSI::SetColStatusOf(ds, *column, 1, true);
    return true;
}

void DSI::WriteFieldByType(DS &ds, const QString &item, const std::shared_ptr<clsDefColumn> &column,
                           const ado::FieldPtr &field, const com::Variant &oldValue, const com::Variant &newValue)
{
    Q_UNUSED(item);
    datasource::writeFieldByFacts(ds, datasource::FieldWriteFacts::of(column.get(), field->Type()), field, oldValue,
                                  newValue);
}

datasource::FieldWriteFacts datasource::FieldWriteFacts::of(const clsDefColumn *column, int fieldType)
{
    FieldWriteFacts facts;
    facts.fieldType = fieldType;
    if (column) {
        facts.column = true;
        facts.dataTypeDB = column->DataTypeDB();
        facts.numericDB = column->NumericFieldTypeDB(false);
        facts.stringDB = column->StringFieldTypeDB(false);
    }
    return facts;
}

void datasource::writeFieldByFacts(clsDataSource &ds, const FieldWriteFacts &facts, const ado::FieldPtr &field,
                                   const com::Variant &oldValue, const com::Variant &newValue, const com::Variant *held)
{
    // Through the field, heard as any write of it.
    struct ToField {
        clsDataSource &ds;
        const ado::FieldPtr &field;
        const com::Variant *held;
        void value(const com::Variant &v) { field->setValue(v); }
        bool text(const com::Variant &v)
        {
            setTextField(ds, field, v, held);
            return true;
        }
        void nothing()
        {
            try {
                field->setValue(com::Variant::null());
            } catch (const com::ComError &first) {
                try {
                    field->setValue(com::Variant());
                } catch (const com::ComError &) {
                    throw first;
                }
            }
        }
    } to{ds, field, held};
    writeByFacts(facts, field, oldValue, newValue, to);
}

void Road::SetTextFieldValue(DS &ds, const ado::FieldPtr &field, const com::Variant &value)
{
    setTextField(ds, field, value, nullptr);
}

namespace {

void setTextField(clsDataSource &ds, const ado::FieldPtr &field, const com::Variant &value, const com::Variant *held)
{
    if (nothing(value)) {
        field->setValue(value);
        return;
    }
    const QString filler = Access::d(ds).binding.table()->TextFillerChar();
    com::Variant read;
    const com::Variant &current = held ? *held : (read = field->Value());
    if (filler.isEmpty()) {
        if (nothing(current)) {
            if (modGlobal::IsSameValue(current, value)) return;
        } else if (current.toString() == value.toString()) {
            return;
        }
        field->setValue(value);
        return;
    }
    const QString text = value.toString();
    const int type = field->Type();
    QString written;
    if (unpaddedType(type)) {
        written = text;
    } else if (type == ado::adBoolean) {
        written = modOSWinUtil::TextToBoolean(text) ? QStringLiteral("True") : QStringLiteral("False");
    } else if (fillerNumberType(type)) {
        written = modOSWinUtil::IsNumericValue(value) ? text : QStringLiteral("0");
    } else {
        const int size = field->DefinedSize();
        if (size > 0 && text.size() < size) written = text.leftJustified(size, filler.at(0));
        else if (size > 0 && text.size() > size) written = text.left(size);
        else written = text;
    }
    if (!nothing(current) && current.toString() == written) return;
    field->setValue(com::Variant(written));
}

} // namespace

// ------------------------------------------------------------------ putting things back after a failure

void Road::RestoreColValueOnError(DS &ds, const QString &name, const com::Variant &value, QString &description)
{
    auto &ev = *ds.d->listeners.events();
    const bool canceling = ev.ColExceptionCanceling();
    ev.setColExceptionCanceling(true);
    kestrel::SavedErrorScope scope;
    const bool done = scope.run([&] { ds.Record()->Fields()->Item(name)->setValue(value); });
    if (!done && scope.error())
        description += QStringLiteral("\r\rTENTATIVO DI RIPRISTINO VALORE:\r") + scope.error()->description();
    ev.setColExceptionCanceling(canceling);
}

void Road::CancelRowOnError(DS &ds, QString &description)
{
    kestrel::SavedErrorScope scope;
    if (!scope.run([&] { ds.CancelRow(); }) && scope.error())
        description += QStringLiteral("\r\rTENTATIVO DI RIPRISTINO VALORI:\r") + scope.error()->description();
}

bool Road::TryRefreshRecord(DS &ds)
{
    kestrel::SavedErrorScope scope;  // a failed re-read is dropped, not what the caller kept
    bool refreshed = false;
    const bool ran = scope.run([&] {
        if (ds.d->records.externRecord()) DSI::UnshareRecordEx(ds, false, com::Variant::missing(), false, false);
        refreshed = ds.d->records.externRecord() || DSI::ResyncRecordKept(ds, ds.Record());
    });
    if (!ran && modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(&ds, QStringLiteral("TryRefreshRecord: Rilettura record con OID [")
                                          + DSI::GetCurrentRowOID(ds).toString()
                                          + QStringLiteral("] non riuscito per la tabella [") + ds.ObjectName()
                                          + QStringLiteral("], Errore: ") + scope.error()->description());
    return ran && refreshed;
}

bool DSI::CheckPessimisticRowRefresh(DS &ds)
{
    if (ds.d->options.ignoreMultiUserAccess()) return false;
    if (!ds.d->query.excludeAllSysField()) {
        if (ds.Connection()->AccessType() != kratMultiUser) return false;
        if (!DSI::LockedRowByThis(ds) && !DSI::LockedRowByContainer(ds) && !DSI::LockedRowByConnection(ds))
            return false;
    }
    const float elapsed = std::abs(modOSWinUtil::GetTimer() - ds.d->refresh.lastAccess());
    if (elapsed >= ds.Connection()->MultiUserPessimisticTime() && ds.d->listeners.events()->ChangingColValueEventPending() == 0
        && !ds.DataClosed() && !ds.RowChanging(false, false) && ds.RowSignatureChanged())
        Road::TryRefreshRecord(ds);
    return false;
}
