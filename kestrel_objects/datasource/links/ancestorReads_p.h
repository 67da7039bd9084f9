#pragma once

// Library-private: reading many columns of the ancestor tables of one row in
// a row, as the notifications of a new parent link do, without walking the
// row's whole road to the parent row for each of them.

#include "datasource/clsDataSource.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsDefColumn;
class clsDefColumns;
class clsTable;
namespace ado {
class Fields;
}

namespace datasource {

struct InheritedPlan;

/// The reads of one walk over the stored columns the parent table
/// declares, in their order, as the notifications of a new parent link
/// make them: ancestorColValueIsNull of each, its first read by the whole
/// road and every later one from the linked parent row by the column's
/// number, where the checks of readFromLinkedParentRow pass as they would
/// there and the parent row holds the column as a field of its own rows.
/// What the row's table makes of each number is worked out once while
/// the declarations stay as they are, and where each lies in the parent
/// row's fields once per layout of those fields. Those checks passed, they
/// hold for the next read until the walk says that other code ran between
/// (a listener, a handler, any read but these).
class InheritedReads {
public:
    explicit InheritedReads(clsDataSource &ds);
    ~InheritedReads();
    /// ColValueIsNull of `column`, the `number`-th of `columns` (the
    /// columns of `owner`, an ancestor table) and named `name`, with
    /// `value` its ColValue.
    bool isNull(const clsTable &owner, const clsDefColumns &columns, int number, const clsDefColumn &column,
                const QString &name, com::Variant &value);
    /// Code other than these reads ran since the last of them.
    void othersRan() { m_checked = nullptr; }

private:
    bool readByNumber(const clsTable &owner, const clsDefColumns &columns, int number, const clsDefColumn &column,
                      const QString &name, com::Variant &value, bool &nullState);
    /// The checks of readFromLinkedParentRow and of the parent row's own
    /// read, by the column's number.
    bool roadStands(const clsTable &owner, InheritedPlan &plan);

    clsDataSource &m_ds;
    bool m_readBefore = false;
    std::shared_ptr<InheritedPlan> m_plan;
    /// While the checks stand: the ancestor they were made for, the linked
    /// parent row and the fields it is read from.
    const clsTable *m_checked = nullptr;
    std::shared_ptr<clsDataSource> m_parent;
    const ado::Fields *m_fields = nullptr;
};

/// Whether the current row is one of the own recordset's, read there.
bool readsOwnRows(const clsDataSource &ds);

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
