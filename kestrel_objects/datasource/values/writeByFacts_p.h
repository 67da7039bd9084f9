// The write of a column's value by its field's type: one set of decisions,
// whichever way the value reaches the field.

#pragma once

#include "datasource/rows/writtenColumns_p.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"
#include "ado/engine/Engine.h"
#include "com/Variant.h"

#include <utility>

namespace datasource {

/// What the write by the field's type (writeFieldByFacts) makes of
/// `newValue` over `oldValue`, the field holding `oldValue`, told to `to`:
/// `to.value(v)` puts v as the field's setValue does, `to.text(v)` puts a
/// text as the table's filler pads it (false: it declines, nothing put),
/// `to.nothing()` makes the field hold nothing. A value the check refuses
/// raises before anything is told. False where `to.text` declined.
template <class To>
bool writeByFacts(const FieldWriteFacts &facts, const ado::FieldPtr &field, const com::Variant &oldValue,
                  const com::Variant &newValue, To &to)
{
    const int type = facts.fieldType;
    const bool column = facts.column;
    const Kestrel_DataType dataType = facts.dataTypeDB;
    if (column && (dataType == krxdTextFileEmbedded || dataType == krxdImageFileEmbedded))
        return modGlobal::IsSameValue(oldValue, newValue) || to.text(newValue);
    if (newValue.isString() && newValue.rawString().isEmpty()) {
        if (nonTextFieldType(type)) {
            if (!oldValue.isNullish()) to.nothing();
            return true;
        }
        if (oldValue.isNullish() || !modGlobal::IsSameValue(oldValue, newValue)) return to.text(newValue);
        return true;
    }
    if (newValue.isNullish()) {
        if (!oldValue.isNullish()) to.nothing();
        return true;
    }
    com::Variant checked = checkedFieldValue(facts, field, newValue);
    if (fractionalFieldType(type)) {
        if (oldValue.isNullish() || oldValue.toDouble() != checked.toDouble()) to.value(std::move(checked));
        return true;
    }
    if (ado::engine::isDateType(type)) {
        if (oldValue.isNullish() || !modGlobal::IsSameValue(oldValue, checked)) to.value(std::move(checked));
        return true;
    }
    if (column && facts.numericDB) {
        const bool boolean = type == ado::adBoolean || dataType == krxdBoolean;
        if (oldValue.isNullish()) {
            if (boolean) to.value(com::Variant(newValue.toBool()));
            else if (checked.isEmpty()) to.value(newValue);
            else to.value(std::move(checked));
            return true;
        }
        if (boolean) {
            if (oldValue.toBool() != newValue.toBool()) to.value(com::Variant(newValue.toBool()));
            return true;
        }
        if (modGlobal::IsSameValue(oldValue, newValue)) return true;
        if (newValue.isString() && !checked.isEmpty()) {
            // The text's whole number, so that the same text gives the same
            // number whatever the field held.
            if (field->Value().isNullish() || field->Value().toDouble() != checked.toDouble())
                to.value(std::move(checked));
            return true;
        }
        to.value(newValue);
        return true;
    }
    if (dataType == krxdUCaseText) return to.text(com::Variant(newValue.toString().toUpper()));
    if (!column || facts.stringDB) {
        if (!column && !newValue.isString()) {
            if (oldValue.isNullish() || !modGlobal::IsSameValue(oldValue, newValue)) to.value(newValue);
            return true;
        }
        return to.text(newValue);
    }
    to.value(newValue);
    return true;
}

} // namespace datasource
