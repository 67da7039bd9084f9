#pragma once

// What the table classes share: the base every table class derives from,
// the refusals of protected rows, the question before renaming a row that
// documents show, rows given as name/value pairs, and the upgrade
// statements kept in the old archive's SQL with the form this system's
// engines run.

#include "definitions/itfDefTable.h"

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>

class clsConnection;
class clsDataSource;

namespace quorvik::tables {

/// A table class: its declaration (itfDefTable) and its rules (itfSetData),
/// one object that the library asks for both.
class BusinessTable : public itfDefTable, public itfSetData, public std::enable_shared_from_this<BusinessTable> {
public:
    /// The class itself receives the table's data events.
    void DefineDefaultData(std::shared_ptr<itfSetData> &p_objSetData) override;
};

/// "Non è possibile modificare questo elemento", with a further line when given.
void refuseChange(clsDataSource &ds, const QString &moreText = {});
/// "Non è possibile eliminare questo elemento".
void refuseDeletion(clsDataSource &ds);

/// The column's current value, read as text (Null reads as the empty
/// text), is exactly `value`: letter case and trailing blanks count.
bool textIs(const clsDataSource &ds, const QString &column, const QString &value);
/// The text without its trailing blanks.
QString trimmedEnd(const QString &text);
/// The data source writes a row of its own: not adding, not cancelling.
bool editingStoredRow(const clsDataSource &ds);

/// Before a field changes: the column still holds its stored value, so
/// this is the first change of it in the edit. (The edit's own mark of
/// changed data is already on before a field's first change.)
bool firstChangeOfStored(clsDataSource &ds, const QString &column);
/// The question before the description of a stored row changes, once per
/// edit: a refusal (the answer proposed) cancels the change.
void confirmRenaming(clsDataSource &ds, const QString &column, const QString &question);

/// After `column` of a new row changed: when the row's inherited row is new
/// too and `column` is `keyColumn` (a unique key of the inherited table),
/// a stored row of that key becomes the row's inherited row (a free row
/// typed with the description of a free article already there takes that
/// free article), as a row begun with the key among its values does.
void takeStoredParentOfTypedKey(clsDataSource &ds, const QString &column, const QString &keyColumn);

/// Writes the pattern that names a row's files (a folder and "*.*") into
/// an embedded-file column as its text: a pattern is no file to bring in.
void writeFilePattern(clsDataSource &ds, const QString &column, const QString &pattern);

/// A column or reference and the value it gets.
struct Field {
    const char *name;
    com::Variant value;
};
/// Adds a row with the values given (the table's new-row defaults fill the rest).
void addRow(clsDataSource &ds, std::initializer_list<Field> fields);

/// An upgrade statement in the old archive's SQL and, where that SQL is not
/// what this system's engines run (UCase, a multi-table UPDATE), the form
/// SQLite and MariaDB run.
struct UpgradeSql {
    const char *jet;
    const char *portable = nullptr;
};
/// The text the connection's engine runs: the old SQL on the old local
/// archives, the portable form (where one is given) on the others.
QString upgradeText(const clsConnection &cn, const UpgradeSql &sql);
/// Runs the statements in order; a failure stops them and is raised.
void runUpgrade(clsConnection &cn, std::span<const UpgradeSql> statements);
/// Runs the statements in order, each failure skipped.
void runUpgradeIgnoringErrors(clsConnection &cn, std::span<const UpgradeSql> statements);
/// Runs a step whose failure the upgrade passes over; the failure is dropped.
void ignoringErrors(const std::function<void()> &step);
/// The value of a field of a row an upgrade's query read, by position.
using UpgradeField = std::function<com::Variant(int)>;
/// An upgrade step that marks rows: `column` is set to 1 on the rows of
/// `table` whose OID is the first field of a row `query` reads and that
/// `marked` accepts from that row's fields, a few hundred rows a statement.
void markRowsOfQuery(clsConnection &cn, const QString &table, const QString &column, const QString &query,
                     const std::function<bool(const UpgradeField &field)> &marked);

/// The refusal of an upgrade that needs a new archive (an old table that
/// holds rows).
void raiseNewDatabaseRequired(clsDataSource &ds);

} // namespace quorvik::tables
