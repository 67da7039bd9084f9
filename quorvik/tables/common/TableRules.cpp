/*
 * Implements the small rules that table classes call from their data events and upgrades. The row
 * helpers compare current with stored values and raise refusals or questions through the data
 * source. The upgrade helpers choose a statement's text for the connection's engine, run it, and
 * either let a failure through or drop it.
 */
#include "quorvik/tables/common/TableRules.h"

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "util/modGlobal_types.h"

#include "ado/Recordset.h"

#include "com/ComError.h"

#include <QStringList>

namespace quorvik::tables {

void BusinessTable::DefineDefaultData(std::shared_ptr<itfSetData> &p_objSetData)
{
    // The object must already be owned by a shared_ptr, otherwise shared_from_this throws; the
    // pointer handed out shares that ownership.
    p_objSetData = std::static_pointer_cast<itfSetData>(shared_from_this());
}

void refuseChange(clsDataSource &ds, const QString &moreText)
{
    ds.RaiseException(QStringLiteral("Non è possibile modificare questo elemento") + moreText);
}

void refuseDeletion(clsDataSource &ds) { ds.RaiseException(QStringLiteral("Non è possibile eliminare questo elemento")); }

bool textIs(const clsDataSource &ds, const QString &column, const QString &value)
{
    return ds.ColValueStr(column) == value;
}

QString trimmedEnd(const QString &text)
{
    // Only the space character is cut, not tabs or line ends: "ab  " goes from 4 to 2, and a text
    // of blanks alone ends at 0, giving an empty text.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' ')) --end;
    return text.left(end);
}

bool editingStoredRow(const clsDataSource &ds) { return !ds.RowAdding() && !ds.RowCanceling(); }

bool firstChangeOfStored(clsDataSource &ds, const QString &column)
{
    // Both sides are read in their database form, so the comparison does not depend on how the
    // value is presented.
    return clsKestrel::IsSameValue(ds.ColValueDB(column), ds.ColValueOriginalDB(column));
}

void takeStoredParentOfTypedKey(clsDataSource &ds, const QString &column, const QString &keyColumn)
{
    // Both the row and its inherited row must be new: a stored row keeps the parent it has,
    // whatever key is typed.
    if (column != keyColumn || !ds.RowAdding() || !ds.ParentRowAdding()) return;
    ds.SetUniqueParentIdentifyFinal();
}

void confirmRenaming(clsDataSource &ds, const QString &column, const QString &question)
{
    // A new row has no earlier name in use, and a column that already differs from its stored
    // value has had its question.
    if (ds.RowAdding() || !firstChangeOfStored(ds, column)) return;
    ds.RaiseConfirmation(oqmtGeneric, question, true);
}

void writeFilePattern(clsDataSource &ds, const QString &column, const QString &pattern)
{
    // The earlier setting is kept and not assumed false, so a caller that had already switched the
    // copy off finds it still off.
    const bool ignoring = ds.IgnoreEmbeddedFilesCopy();
    ds.setIgnoreEmbeddedFilesCopy(true);
    try {
        ds.setColValue(column, pattern);
    } catch (...) {
        // A failed write must not leave the flag on, or later writes of real files through this
        // data source would skip their copy.
        ds.setIgnoreEmbeddedFilesCopy(ignoring);
        throw;
    }
    ds.setIgnoreEmbeddedFilesCopy(ignoring);
}

void addRow(clsDataSource &ds, std::initializer_list<Field> fields)
{
    clsDataSource::FieldValues values;
    values.reserve(fields.size());
    // Names are decoded as UTF-8, which accented column names need.
    for (const Field &f : fields) values.emplace_back(QString::fromUtf8(f.name), f.value);
    ds.AddRow(values);
}

QString upgradeText(const clsConnection &cn, const UpgradeSql &sql)
{
    // Only the old local archives understand the old SQL as it was written.
    const bool oldSql = modGlobal::IsJetDatabase(cn.ProviderType()) || !sql.portable;
    // A statement without a portable form sends its jet text to whichever engine is connected.
    return QString::fromUtf8(oldSql ? sql.jet : sql.portable);
}

void runUpgrade(clsConnection &cn, std::span<const UpgradeSql> statements)
{
    for (const UpgradeSql &sql : statements) cn.ExecuteQueryDirect(upgradeText(cn, sql));
}

void runUpgradeIgnoringErrors(clsConnection &cn, std::span<const UpgradeSql> statements)
{
    // The guard is around a single statement, so those after a failed one still run.
    for (const UpgradeSql &sql : statements) ignoringErrors([&] { cn.ExecuteQueryDirect(upgradeText(cn, sql)); });
}

void ignoringErrors(const std::function<void()> &step)
{
    try {
        // Only ComError is dropped; an exception of another type still leaves the upgrade.
        step();
    } catch (const com::ComError &) {
        // The upgrade goes on: a statement may name a column that only some
        // older layouts had.
    }
}

void markRowsOfQuery(clsConnection &cn, const QString &table, const QString &column, const QString &query,
                     const std::function<bool(const UpgradeField &field)> &marked)
{
    const auto rs = cn.ExecuteQueryDirect(query);
    // The position is wrapped as a 32-bit integer variant so that the field is looked up by index,
    // not by name. The reader follows the recordset's current row, so `marked` must not keep it
    // for later.
    const UpgradeField field = [&](int i) { return rs->Fields()->Item(com::Variant(int32_t(i)))->Value(); };
    QStringList oids;
    for (; rs && !rs->EOF_(); rs->MoveNext())
        if (marked(field)) oids << field(0).toString();
    // The OIDs are collected before the first UPDATE, so the query is not read while its table
    // changes. 1200 of them give statements of 500, 500 and 200; none gives no statement.
    constexpr qsizetype kPerStatement = 500;
    for (qsizetype at = 0; at < oids.size(); at += kPerStatement)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE OID IN (%3)")
                                  .arg(table, column, oids.mid(at, kPerStatement).join(u',')));
}

void raiseNewDatabaseRequired(clsDataSource &ds)
{
    ds.RaiseException(QStringLiteral("La nuova versione richiede la creazione di un nuovo Database, i dati precedenti "
                                     "possono essere importati mediante le apposite funzioni...\r\rN.B.: Verificare "
                                     "che i nomi dei campi (presenti nella versione precedente) siano stati rinominati "
                                     "nel modo corretto (in caso usare Microsoft Access)"));
}

} // namespace quorvik::tables
