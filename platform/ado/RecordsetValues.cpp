// The client cursor's field values: type checks and coercion, the current,
// original and underlying values, and a field's change with its events.

#include "connection_p.h"
#include "pendingRead_p.h"
#include "recordset_p.h"

#include "com/Dispatch.h"
#include "com/TextValues.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ado::detail {

using com::ComError;
using com::Variant;

namespace {

bool isLong(const FieldDef &f)
{
    return engine::isLongType(f.type) || (f.attributes != adFldUnspecified && (f.attributes & adFldLong));
}

/// A text longer than the field holds.
bool textOverflows(const FieldDef &f, const Variant &v)
{
    return v.isString() && f.definedSize > 0 && v.rawString().size() > f.definedSize && engine::isTextType(f.type)
        && !isLong(f);
}

/// A value that coerce leaves as it is, with nothing to refuse: of the
/// field's own kind (no object, Empty or Null) and, a text, within its size.
bool keptAsIs(const FieldDef &f, const Variant &v)
{
    return !v.isObject() && !v.isNullish() && hasFieldType(f.type, v) && !textOverflows(f, v);
}

} // namespace

bool hasFieldType(int type, const Variant &v)
{
    switch (v.kind()) {
    case Variant::Kind::String: return engine::isTextType(type) || type == adGUID || type == adVariant;
    case Variant::Kind::Long: return type == adInteger || type == adUnsignedSmallInt || type == adError || type == adVariant;
    case Variant::Kind::Integer: return type == adSmallInt || type == adVariant;
    case Variant::Kind::Double:
        return type == adDouble || type == adNumeric || type == adDecimal || type == adVarNumeric || type == adVariant;
    case Variant::Kind::Currency: return type == adCurrency || type == adVariant;
    case Variant::Kind::Date: return type == adDate || type == adDBTimeStamp || type == adVariant;
    case Variant::Kind::Boolean: return type == adBoolean || type == adVariant;
    case Variant::Kind::Single: return type == adSingle || type == adVariant;
    case Variant::Kind::Byte: return type == adUnsignedTinyInt || type == adVariant;
    default: return type == adVariant;
    }
}

Variant convertToFieldType(int type, const Variant &v)
{
    if (engine::isTextType(type) || type == adGUID) return v.isString() ? v : Variant(v.toString());
    switch (type) {
    case adInteger:
    case adUnsignedSmallInt:
    case adError: return v.kind() == Variant::Kind::Long ? v : Variant(v.toLong());
    case adSmallInt: return v.toInteger();
    case adTinyInt: {
        const int16_t i = v.toInteger();
        if (i < -128 || i > 127) com::raiseError(com::vbErrOverflow);
        return i;
    }
    case adUnsignedTinyInt: return v.toByte();
    case adBigInt:
    case adUnsignedInt:
    case adUnsignedBigInt: return com::roundHalfEven(v.toDouble());
    case adSingle: return v.toSingle();
    case adDouble:
    case adNumeric:
    case adDecimal:
    case adVarNumeric: return v.kind() == Variant::Kind::Double ? v : Variant(v.toDouble());
    case adCurrency: return v.kind() == Variant::Kind::Currency ? v : Variant(v.toCurrency());
    case adDate:
    case adDBTimeStamp: return v.kind() == Variant::Kind::Date ? v : Variant(v.toDate());
    case adDBDate: {
        const com::Date d = v.toDate();
        return com::Date{d.serial >= 0 ? std::floor(d.serial) : std::ceil(d.serial)};
    }
    case adDBTime: {
        const com::Date d = v.toDate();
        return com::Date{std::fabs(d.serial - std::trunc(d.serial))};
    }
    case adBoolean: return v.toBool();
    case adBinary:
    case adVarBinary:
    case adLongVarBinary:
    case adUserDefined:
        if (v.isArray() && v.rawArray()->elementType() == com::vbByte) return v;
        if (v.isString()) return com::SafeArray::fromBytes(v.rawString().toUtf8());
        com::raiseError(com::vbErrTypeMismatch);
    default: return v;
    }
}

void RecordsetCore::coerce(const FieldDef &f, Variant &v, QString &reason, int32_t &status) const
{
    status = adFieldOK;
    if (v.isObject()) {
        try {
            v = com::defaultValue(v);
        } catch (const ComError &) {
            reason = QStringLiteral("an object is no value");
            status = adFieldCantConvertValue;
            return;
        }
    }
    if (v.isNullish()) {
        if (!f.nullable()) {
            reason = QStringLiteral("it does not take Null");
            status = adFieldIsNull;
        } else if (!v.isNull()) {
            putValue(v, Variant::null());
        }
        return;
    }
    if (!hasFieldType(f.type, v)) {
        try {
            putValue(v, convertToFieldType(f.type, v));
        } catch (const ComError &e) {
            reason = QStringLiteral("the value cannot become %1 (%2)").arg(f.type).arg(e.description());
            status = e.number() == com::vbErrOverflow ? adFieldDataOverflow : adFieldCantConvertValue;
            return;
        }
    }
    if (textOverflows(f, v)) {
        reason = QStringLiteral("the text is longer than %1 characters").arg(f.definedSize);
        status = adFieldDataOverflow;
    }
}

Variant RecordsetCore::fieldValueElsewhere(int i)
{
    // The buffer, which a program reads after each value it writes.
    if (const Variant *buffered = bufferedFieldValue(i)) return *buffered;
    checkOpen();
    if (editMode != adEditNone && editRowInView()) return editValues[size_t(i)];
    return currentRow().values[size_t(i)];
}

const Row &RecordsetCore::valuesRow()
{
    // The row being edited is read as it is, without currentRow()'s checks.
    return editMode != adEditNone && editRow && cur == editRow ? *editRow : currentRow();
}

Variant RecordsetCore::fieldOriginalValue(int i) { return valuesRow().originalValues()[size_t(i)]; }

Variant RecordsetCore::fieldUnderlyingValue(int i) { return valuesRow().underlyingValues()[size_t(i)]; }

void RecordsetCore::beginEdit()
{
    editMode = adEditInProgress;
    editRow = cur;
    editValues = cur->values.toVector();
    editChanged.assign(editValues.size(), 0);
}

void RecordsetCore::putFirstAddedValue(int i, Variant &&value)
{
    // What the muted setFieldValue comes to for a value coerce would leave
    // alone, a field of the row being added and the one listener doing the
    // field events' work: its status, the buffer, the field written.
    if (editMode != adEditNone && !listeners.empty() && writesPlainly() && size_t(i) < editValues.size()
        && size_t(i) < editChanged.size() && keptAsIs(store->fields[size_t(i)], value)) {
        fieldEventsMuted = false;
        if (size_t(i) < fieldStatus.size()) fieldStatus[size_t(i)] = adFieldOK;
        putValue(editValues[size_t(i)], std::move(value));
        editChanged[size_t(i)] = 1;
        mutedWriteMade = false;
        return;
    }
    fieldEventsMuted = true;
    setFieldValue(i, std::move(value));
    mutedWriteMade = false;
}

void RecordsetCore::placeAppended(const RowPtr &row)
{
    syncView();
    // A filter's view shows a new row whatever it holds.
    if (!view.identity && view.filtered) {
        view.rows.push_back(row);
        view.pos.clear();
        view.countVersion = ~0ull;
    }
    placeAt(row);
    hint = viewSize() - 1;
}

bool RecordsetCore::appendStored(std::vector<Variant> &values, const std::vector<uint8_t> &given)
{
    const size_t n = store ? store->fields.size() : 0;
    if (async || state != adStateOpen || lockType == adLockReadOnly || !writesThrough() || values.size() != n
        || given.size() != n)
        return false;
    // Each value as a first added one is put: kept, or converted, or refused
    // before anything changed.
    for (size_t i = 0; i < n; ++i) {
        if (!given[i]) continue;
        const FieldDef &f = store->fields[i];
        if (keptAsIs(f, values[i])) continue;
        QString reason;
        int32_t status;
        coerce(f, values[i], reason, status);
        if (status != adFieldOK) {
            throw ComError(AdoErrors::kMultipleStep, QStringLiteral("ADODB.Field"),
                           QStringLiteral("Multiple-step operation generated errors: the field \"%1\" refused the value, %2.")
                               .arg(f.name, reason));
        }
    }
    // A new row comes after every row of the query.
    readAllRows();
    sendInsert(values, given);
    RowPtr row = store->append(RowValues(values, *store->arena));
    store->valuesChanged(*row);
    row->settle();
    if (store->pending) notePendingWrite(*store->pending, row, +1);
    placeAppended(row);
    for (size_t i = 0; i < n && i < fieldStatus.size(); ++i) {
        if (given[i]) fieldStatus[i] = adFieldOK;
    }
    return true;
}

void RecordsetCore::setFieldValue(int i, Variant &&value)
{
    // A mute is for the write it was asked for, not for one a handler makes.
    const bool muted = std::exchange(fieldEventsMuted, false);
    // The usual case in one test; the checks that raise only when it fails.
    if (!writesPlainly()) {
        checkWritable();
        currentRow();
    }
    const FieldDef &f = store->fields[size_t(i)];
    QString reason;
    int32_t status;
    coerce(f, value, reason, status);
    if (size_t(i) < fieldStatus.size()) fieldStatus[size_t(i)] = status;
    if (status != adFieldOK) {
        throw ComError(AdoErrors::kMultipleStep, QStringLiteral("ADODB.Field"),
                       QStringLiteral("Multiple-step operation generated errors: the field \"%1\" refused the value, %2.")
                           .arg(f.name, reason));
    }
    const bool firstChange = editMode == adEditNone;
    if (muted && !firstChange && hasListeners()) {
        // Its one listener does the work of the field events itself.
        putValue(editValues[size_t(i)], std::move(value));
        editChanged[size_t(i)] = 1;
        mutedWriteMade = true;
        return;
    }
    if (!hasListeners()) {
        if (firstChange) beginEdit();
        putValue(editValues[size_t(i)], std::move(value));
        editChanged[size_t(i)] = 1;
        return;
    }
    if (firstChange) {
        askChangeRecord(adRsnFirstChange, 1);
        // A handler may have moved or started the edit itself.
        currentRow();
        if (editMode == adEditNone) beginEdit();
    }
    // Each recordset is told of its own field: a clone's is the field of
    // the row the clone stands on. The own list is made once for both events.
    std::vector<FieldPtr> nested, clone;
    const bool outermost = !changedFieldInUse;
    std::vector<FieldPtr> &own = outermost ? changedField : nested;
    changedFieldInUse = true;
    const auto release = qScopeGuard([&] {
        if (!outermost) return;
        changedField.clear();
        changedFieldInUse = false;
    });
    const auto changed = [&](RecordsetCore &c) -> const std::vector<FieldPtr> & {
        auto &list = &c == this ? own : clone;
        const FieldPtr &field = c.fields->Item(i);
        if (list.empty() || list.front() != field) list.assign(1, field);
        return list;
    };
    const bool go = fireShared(EvWillChangeField, 0, [&](RecordsetCore &c, RecordsetEvents &l, EventStatusEnum &s) {
        l.WillChangeField(1, changed(c), s, c.owner);
    });
    if (!go || editMode == adEditNone) {
        const ComError told = cancelledInEvent();
        fireShared(EvFieldChangeComplete, 0, [&](RecordsetCore &c, RecordsetEvents &l, EventStatusEnum &s) {
            s = adStatusErrorsOccurred;
            l.FieldChangeComplete(1, changed(c), &told, s, c.owner);
        });
        if (firstChange && editMode == adEditInProgress) {
            bool untouched = true;
            for (uint8_t c : editChanged) untouched &= c == 0;
            if (untouched) {
                editMode = adEditNone;
                editRow.reset();
            }
            recordChangeComplete(adRsnFirstChange, 1, &told);
        }
        raiseCanceled();
    }
    putValue(editValues[size_t(i)], std::move(value));
    editChanged[size_t(i)] = 1;
    fireShared(EvFieldChangeComplete, 0, [&](RecordsetCore &c, RecordsetEvents &l, EventStatusEnum &s) {
        l.FieldChangeComplete(1, changed(c), nullptr, s, c.owner);
    });
    if (firstChange) recordChangeComplete(adRsnFirstChange, 1, nullptr);
}

} // namespace ado::detail
