#pragma once

// Library-private: the parent of a row found from the values a new row or
// SetValues is given (an explicit link, or the unique values of the parent
// table), before and after the values are applied.

#include "datasource/clsDataSource.h"

#include <QString>

namespace datasource {

/// The list as the array of Variants the table's field tests read.
com::Variant pairArray(const clsDataSource::FieldValues &values);

/// What a new row's first identification left for the second.
struct ParentIdentification {
    /// The row's parent is still to be identified once the values are in.
    bool pending = false;
    /// The unique key of the ancestor row that took the ancestor's values, before them.
    QString ancestorKeyBefore;
};

/// A new row, before its values: the parent identified from the list, then
/// the first ancestor that the list names takes the whole list.
ParentIdentification identifyNewRowParent(clsDataSource &ds, const clsDataSource::FieldValues &values);
/// A new row, after its values: the parent identified again from the rows'
/// current values when the first pass left it pending or the values moved
/// the parent's unique key.
void identifyNewRowParentAgain(clsDataSource &ds, const clsDataSource::FieldValues &values,
                               const ParentIdentification &first, bool changed);
/// SetValues, before the values: the parent identified from the list, and
/// the first ancestor that the list names takes the whole list.
void identifyParentAndSetAncestorValues(clsDataSource &ds, const clsDataSource::FieldValues &values);
/// SetValues, after the values: the parent identified from the rows'
/// current values when something changed or the parent row is changing.
void identifyParentAfterValues(clsDataSource &ds, const clsDataSource::FieldValues &values, bool changed);

} // namespace datasource
