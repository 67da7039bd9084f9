#pragma once

// Library-private: reading many columns of the ancestor tables of one row in
// a row, as the notifications of a new parent link do, without walking the
// row's whole road to the parent row for each of them.

#include "datasource/clsDataSource.h"

#include "com/Variant.h"

#include <QString>

namespace datasource {

/// ColValueIsNull of a stored column an ancestor table declares, with
/// `value` its ColValue. `again` (every read of a walk after its first)
/// asks the linked parent row directly while the row's own road would lead
/// there unchanged.
bool ancestorColValueIsNull(clsDataSource &ds, const QString &name, bool again, com::Variant &value);

/// The read of an ancestor's name from the linked parent row, without the
/// road to it; false, with nothing read, where that road might lead
/// elsewhere or do more than read.
bool readFromLinkedParentRow(clsDataSource &ds, const QString &name, com::Variant &value, bool &nullState);

/// ColExist of a name, a declared column of the open recordset the row is
/// read from answered as ColExist answers it first, without its copies: the
/// reads and relative changes through a parent row ask it of the link.
bool hasColumn(const clsDataSource &ds, const QString &name);

} // namespace datasource
