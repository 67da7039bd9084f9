// Figures over the rows a data source selects: sums, averages and extremes of
// a column, the row count, and the next progressive number or code. The
// database computes them from the data source's own selection, unless the
// rows read hold what a query cannot reproduce (a local filter, a grouping,
// fields of the open rows only): then they are computed over a copy of them.

#include "connection/ScopedUncommittedReads.h"
#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsDatabase.h"
#include "datasource/dataSource_p.h"
#include "datasource/query/queryRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/definitions_p.h"
#include "table/clsTable.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/Operators.h"
#include "com/Runtime.h"

#include <algorithm>
#include <cmath>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceQueryRoad;
using datasource::Access;

namespace {

const char *functionName(Kestrel_QueryCalcFunction func)
{
    switch (func) {
    case krxcAvg: return "AVG";
    case krxcMax: return "MAX";
    case krxcMin: return "MIN";
    default: return "SUM";
    }
}

/// A dialect pattern with the expression put in place of {0}.
QString withExpression(const char *pattern, const QString &expression)
{
    return QString::fromLatin1(pattern).replace(QLatin1String("{0}"), expression);
}

/// The rows read answer for a figure a query could not give.
bool computedInMemory(clsDataSource &ds, const QString &item)
{
    if (ds.DataClosed() || !ds.DataCacheable() || ds.DataChanged(false) || DSI::IsRecordChanging(ds, false))
        return false;
    if (!ds.Filter().isEmpty() || !ds.FilterFixed().isEmpty() || !ds.SelGroupBy().isEmpty()) return true;
    const auto table = ds.Table();
    if (table->ColExist(item)) {
        const QString referenceName = table->SearchRefNameFromQueryField(item);
        if (referenceName.isEmpty()) return false;
        const auto owner = table->SearchRefInTableChain(referenceName);
        std::shared_ptr<clsDefReference> reference;
        return owner && owner->References()->ExistEx(referenceName, reference) && reference->IsCountQueryField(item);
    }
    return !item.contains(QLatin1Char('.')) && !table->SearchColInTableChain(item, false)
        && !table->SearchColInTableChain(item, true) && ds.ColExist(item);
}

com::Variant aggregateInMemory(clsDataSource &ds, const QString &field, Kestrel_QueryCalcFunction func,
                               const com::Variant &skipOID, int decimals)
{
    if (ds.DataEmpty()) return {};
    const auto source = ds.Recordset();
    const auto rows = source->Clone();
    rows->setFilter(source->Filter());
    const QString oidColumn = ds.Table()->OIDColumnName();
    com::Variant total;
    int32_t kept = 0;
    if (!rows->EOF_()) rows->MoveFirst();
    for (; !rows->EOF_(); rows->MoveNext()) {
        if (!skipOID.isMissing() && modGlobal::IsSameOID(rows->Fields()->Item(oidColumn)->Value(), skipOID)) continue;
        com::Variant value = rows->Fields()->Item(field)->Value();
        if (decimals >= 0 && !modOSWinUtil::IsNullOrEmpty(value)) value = com::Variant(value.toCurrency().roundedTo(decimals));
        if (kept++ == 0) {
            total = value;
            continue;
        }
        if (modOSWinUtil::IsNullOrEmpty(value)) continue;
        if (modOSWinUtil::IsNullOrEmpty(total)) total = com::Variant(int16_t(0));
        switch (func) {
        case krxcMax:
            if (com::compare(value, total) == com::CmpResult::Greater) total = value;
            break;
        case krxcMin:
            if (com::compare(value, total) == com::CmpResult::Less) total = value;
            break;
        default:
            total = com::opAdd(total, value);
        }
    }
    rows->Close();
    if (func == krxcAvg) {
        // No row kept divides zero by zero: the runtime's error reaches the caller.
        return com::opDiv(modOSWinUtil::IsNullOrEmpty(total) ? com::Variant(int16_t(0)) : total, com::Variant(kept));
    }
    return total;
}

/// Whether the rows the data source selects hold the column, as ColExist
/// answers: a column the table declares is held whatever the recordset
/// has, unless only the selected fields count, so closed data is not
/// opened (and read) for that answer alone.
bool selectable(clsDataSource &ds, const QString &field)
{
    if (ds.DataClosed() && !Access::d(ds).query.excludeAllSysField()) {
        std::shared_ptr<clsDefColumn> declared;
        if (ds.Table()->ColExistEx(field, declared)) return true;
    }
    return ds.ColExist(field);
}

/// A data source on the table for the highest value under `where`.
std::shared_ptr<clsDataSource> highestSource(clsDataSource &ds, const QString &where)
{
    // Only the database's aggregate is asked of it: reading every row of the
    // selection first made each new number cost as much as the table is long.
    return ds.Table()->GetDataSource(ds.Connection(), DataSourceQuery{.where = where, .maxRows = 1});
}

/// A data path's names without their delimiters, each part on its own
/// (`[Articoli].[Prezzo]` is `Articoli.Prezzo`).
QString withoutNameDelimiters(const QString &path)
{
    QStringList parts = path.split(QLatin1Char('.'));
    for (QString &part : parts) {
        part = modGlobal::RemoveNameDelimiters(part.trimmed());
        if (part.size() >= 2 && part.startsWith(QLatin1Char('`')) && part.endsWith(QLatin1Char('`')))
            part = part.mid(1, part.size() - 2);
    }
    return parts.join(QLatin1Char('.'));
}

/// A number's lock: the schema (empty: the connection's) and table.column.
struct NumberLock {
    QString schema;
    QString name;
};

/// The physical column a number is unique over, which names its lock: the
/// declaring table, in the schema the statements use, and the column.
/// Every definition over that column (a narrower object, an inherited
/// column, a field that only names or renames it, through a data path or
/// not) then waits on the one lock; a computed field is named by its
/// expression.
NumberLock numberLock(clsDataSource &ds, const clsDefColumn &column)
{
    std::shared_ptr<clsTable> owner = clsDefColumnLibrary::Table(column);
    if (!owner) owner = ds.Table();
    QString field = column.Name();
    const clsDefColumn *named = &column;
    std::shared_ptr<clsDefColumn> found;
    // A field named after another may itself only name a further one; the
    // bound keeps a definition naming itself from looping.
    for (int depth = 0; depth < 8 && (named->QueryField() || named->CustomField()); ++depth) {
        const QString definition = withoutNameDelimiters(named->CustomDefinition().trimmed());
        std::shared_ptr<clsDefColumn> next;
        if (definition.isEmpty() || !ds.Table()->SearchColInTableChainEx(definition, false, next) || !next
            || next.get() == named) {
            if (named->QueryField()) {
                owner = ds.Table();
                field = modGlobal::RemoveNameDelimiters(named->CustomDefinition().trimmed());
            }
            break;
        }
        found = next;
        named = found.get();
        if (const auto declaring = clsDefColumnLibrary::Table(*found)) owner = declaring;
        field = found->Name();
    }
    QString schema = ds.UserSchema();
    if (schema.isEmpty()) schema = owner->UserSchema();
    return {schema, owner->Name() + QLatin1Char('.') + field};
}

/// Two workstations must never take the same number: while this data
/// source adds or edits a row, the number is read holding the DBMS's lock,
/// so that the next workstation reads it only once the row is written (it
/// then reads the next one) or given back by a cancel (it then reads the
/// same one). Outside a transaction the row's own one is started here.
/// Inside the program's transaction the row lets the lock go as it is
/// written, not when the transaction ends: a document kept open in a form
/// would make every other workstation wait for its confirmation to number
/// one of its own, and the next taker reads the number from the row
/// written, uncommitted as it is (see uncommittedHighest). A number read
/// in the program's transaction outside an edit is held to its end.
/// Outside both nothing could hold the number: it is only read.
void holdNumbers(clsDataSource &ds, const clsDefColumn &column)
{
    const auto cn = ds.Connection();
    const bool changing = DSI::IsRecordChanging(ds, false);
    if (!cn->TransStarted()) {
        if (!changing) return;
        // The row's transaction, begun at the provider also where the
        // connection keeps its transactions off: without one nothing holds.
        clsConnectionLibrary::BeginAllOrNothing(*cn);
        Access::d(ds).editor.rowTransactionBegun();
    }
    const NumberLock lock = numberLock(ds, column);
    using Hold = clsConnectionLibrary::NumberHold;
    auto &editor = Access::d(ds).editor;
    Hold hold = Hold::ToTransactionEnd;
    if (changing && !editor.rowTransStarted() && clsConnectionLibrary::ReadsUncommittedElsewhere(*cn))
        hold = editor.numberLockTaken(lock.schema, lock.name) ? Hold::NewRow : Hold::SameRow;
    clsConnectionLibrary::TakeNumberLock(*cn, lock.schema, lock.name, hold);
}

/// The highest value of the column among the rows `where` selects, as the
/// next taker must see it: a number written by another workstation's row in
/// a transaction still open is that workstation's, though not committed
/// (it let the number's lock go with the row's write). The program's
/// session reads as its transaction began, so the system session, outside
/// it, reads them; without one of its own the program's session reads what
/// is committed, and its rows hold their numbers to the transaction's end.
com::Variant uncommittedHighest(clsDataSource &ds, const QString &column, const QString &where)
{
    clsConnection &cn = *ds.Connection();
    const auto highest = highestSource(ds, where);
    if (!clsConnectionLibrary::ReadsUncommittedElsewhere(cn))
        return highest->CalculateColValue(column, krxcMax, false, false);
    highest->setUseSystemAccess(true);
    ScopedUncommittedReads written(cn, true);
    return highest->CalculateColValue(column, krxcMax, false, false);
}

} // namespace

void datasource::letGoNumbersOfRow(clsDataSource &ds)
{
    auto &editor = Access::d(ds).editor;
    const auto held = editor.takeRowNumberLocks();
    if (held.empty()) return;
    const auto cn = ds.Connection();
    if (!cn) return;
    for (const auto &[schema, name] : held) clsConnectionLibrary::LetGoNumberLockOfRow(*cn, schema, name);
}

namespace {

/// One aggregate of the selection as a query's column: the function over
/// the field's definition, named after both; `ownColumn` when the field is
/// a column of the table itself.
struct Aggregate {
    QString field;
    QString selection;
    bool ownColumn = false;
};

Aggregate aggregateOf(clsDataSource &ds, const QString &item, Kestrel_QueryCalcFunction func, int decimals)
{
    const auto table = ds.Table();
    QString tableName, alias;
    Aggregate a;
    a.field = table->SplitFieldName(item, tableName, alias);
    const Kestrel_DatabaseType dbType = ds.Connection()->ProviderType();
    QString expression = item, aliasText;
    if (const auto column = clsDataSourceInternal::FindColField(ds, a.field); column && selectable(ds, a.field)) {
        expression = column->DefinitionForQuery(false, {}, true, dbType);
        aliasText = modGlobal::GetAliasKeyword(dbType) + QLatin1String(functionName(func)) + a.field;
        a.ownColumn = table->Columns()->Exist(a.field, false);
    }
    if (decimals >= 0) expression = modGlobal::GetRoundedForQuery(expression, decimals, dbType);
    a.selection = QLatin1String(functionName(func)) + QLatin1Char('(') + expression + QLatin1Char(')') + aliasText;
    return a;
}

/// A figure as the column stores it: its custom format encoded, or its
/// display text.
com::Variant asStored(clsDataSource &ds, const QString &item, com::Variant result, bool formatted)
{
    std::shared_ptr<clsDefColumn> column;
    if (!ds.Table()->ColExistEx(item, column) || !column) return result;
    if (!column->CustomDataFormatDB().isEmpty()) result = column->CustomFormatEncode(result);
    if (formatted) result = com::Variant(ds.Database()->FormatValue(result, column->dataType(), false));
    return result;
}

} // namespace

namespace {

/// The aggregates `selections` of the data source's selection (its filter
/// too, the row `skipOID` left out) in one query; 0 for Null, Empty for each
/// when the query gives no row.
std::vector<com::Variant> aggregatesByQuery(clsDataSource &ds, const QStringList &selections, bool ownColumns,
                                            const com::Variant &skipOID)
{
    auto *d = &Access::d(ds);
    const auto table = d->binding.table();
    const Kestrel_DatabaseType dbType = ds.Connection()->ProviderType();
    const QString keptWhere = d->selection.where();
    QString where = d->selection.where();
    if (!skipOID.isMissing()) {
        if (!where.isEmpty()) where = QLatin1Char('(') + where + QStringLiteral(") AND ");
        where += table->OIDColumnName(true) + QStringLiteral("<>")
            + modGlobal::FormatValueForQuery(skipOID, table->OIDColumn()->DataTypeDB(), dbType);
    }
    QString filter = ds.FilterComplete();
    if (!filter.isEmpty()) {
        // The filter's wildcards inside quotes, written for SQL.
        filter.replace(QStringLiteral("'*"), QStringLiteral("'%"));
        filter.replace(QStringLiteral("*'"), QStringLiteral("%'"));
        where = where.isEmpty() ? filter
                                : QLatin1Char('(') + where + QStringLiteral(") AND (") + filter + QLatin1Char(')');
    }
    std::vector<com::Variant> results(size_t(selections.size()));
    d->selection.setWhere(where);
    try {
        d->selection.setLastSummaryQuery(Road::GetQueryStringInternal(
            ds, com::Variant(selections.join(QStringLiteral(", "))), ownColumns ? 0 : -1, true, true, true, 0, false,
            ownColumns, com::Variant::missing(), nullptr, vybTrue, dbType, ds.UserSchema(), vybDefault, vybTrue,
            vybDefault, vybDefault));
        const auto rs =
            DSI::OpenQueryRecordset(ds, d->selection.lastSummaryQuery(), nullptr, d->options.queryModeAsync());
        d->selection.setWhere(keptWhere);
        if (rs->RecordCount() >= 1 || (!rs->BOF() && !rs->EOF_())) {
            for (int32_t i = 0; i < int32_t(results.size()); ++i) {
                const com::Variant value = rs->Fields()->Item(i)->Value();
                results[size_t(i)] = value.isNull() ? com::Variant(int16_t(0)) : value;
            }
        }
        rs->Close();
    } catch (...) {
        d->selection.setWhere(keptWhere);
        throw;
    }
    return results;
}

/// One aggregate of the selection as the column stores it (see asStored),
/// each row's amount rounded to `decimals` first where that is 0 or more.
com::Variant figureOf(clsDataSource &ds, const QString &item, Kestrel_QueryCalcFunction func,
                      const com::Variant &skipOID, int decimals, bool formatted)
{
    if (computedInMemory(ds, item)) {
        QString tableName, alias;
        const com::Variant result =
            aggregateInMemory(ds, ds.Table()->SplitFieldName(item, tableName, alias), func, skipOID, decimals);
        return result.isEmpty() ? result : asStored(ds, item, result, formatted);
    }
    const Aggregate a = aggregateOf(ds, item, func, decimals);
    return asStored(ds, item, aggregatesByQuery(ds, {a.selection}, a.ownColumn, skipOID).front(), formatted);
}

} // namespace

com::Variant datasource::DataSourceValues::CalculateColValue(const QString &item, Kestrel_QueryCalcFunction func, bool excludeCurrent,
                                                             bool formatted)
{
    com::Variant skipOID = com::Variant::missing();
    if (excludeCurrent && !self().RowInvalid() && !self().RowAdding() && ColExistOID()) skipOID = DSI::GetCurrentRowOID(self());

    return figureOf(self(), item, func, skipOID, -1, formatted);
}

std::vector<com::Variant> datasource::DataSourceValues::CalculateColValues(const QStringList &items,
                                                                           Kestrel_QueryCalcFunction func,
                                                                           const std::vector<int> &rowDecimals)
{
    const auto decimalsOf = [&rowDecimals](qsizetype i) { return size_t(i) < rowDecimals.size() ? rowDecimals[size_t(i)] : -1; };
    // The table's own columns the database answers for are asked in one
    // query, which reads the rows once; any other item alone.
    QStringList selections;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (computedInMemory(self(), items[i])) break;
        const Aggregate a = aggregateOf(self(), items[i], func, decimalsOf(i));
        if (!a.ownColumn) break;
        selections << a.selection;
    }
    std::vector<com::Variant> results;
    if (selections.size() != items.size() || items.size() < 2) {
        for (qsizetype i = 0; i < items.size(); ++i)
            results.push_back(figureOf(self(), items[i], func, com::Variant::missing(), decimalsOf(i), false));
        return results;
    }
    results = aggregatesByQuery(self(), selections, true, com::Variant::missing());
    for (int i = 0; i < items.size(); ++i) results[size_t(i)] = asStored(self(), items[i], results[size_t(i)], false);
    return results;
}

double datasource::DataSourceValues::CalculateColValueNum(const QString &item, Kestrel_QueryCalcFunction func, bool excludeCurrent,
                                                          bool formatted)
{
    const com::Variant value = CalculateColValue(item, func, excludeCurrent, formatted);
    if (modOSWinUtil::IsNullOrEmpty(value) || !modOSWinUtil::IsNumericValue(value)) return 0;
    return value.toDouble();
}

double datasource::DataSourceValues::CalculateColValueStr(const QString &item, Kestrel_QueryCalcFunction func, bool excludeCurrent,
                                                          bool formatted)
{
    // A figure that is no number raises the runtime's type mismatch.
    const com::Variant value = CalculateColValue(item, func, excludeCurrent, formatted);
    return com::Variant(modOSWinUtil::IsNullOrEmpty(value) ? QString() : value.toString()).toDouble();
}

com::Variant datasource::DataSourceValues::CalculateRowCount()
{
    const auto table = d->binding.table();
    const auto oid = table->OIDColumn();
    const Kestrel_DatabaseType dbType = Connection()->ProviderType();
    const QString count = oid->CustomField()
        ? QStringLiteral("COUNT(*)")
        : QStringLiteral("COUNT(") + oid->DefinitionForQuery(false, {}, true, dbType) + QLatin1Char(')');
    const QString fields = count + QStringLiteral(" As COUNT_") + table->OIDColumnName(false);
    const QString query = GetQueryString(com::Variant(fields), 0, true, true, true, 0, false, false,
                                         com::Variant::missing(), nullptr, false, vybTrue);
    const auto rs = DSI::OpenQueryRecordset(self(), query, nullptr, d->options.queryModeAsync());
    com::Variant result;
    if (rs->RecordCount() > 0 || (!rs->BOF() && !rs->EOF_())) result = rs->Fields()->Item(0)->Value();
    rs->Close();
    return result;
}

com::Variant datasource::DataSourceValues::CalculateColNextProgressive(const QString &item, int16_t stringLength, const QString &where)
{
    const auto column = datasource::requireColumn(self(), item);
    const auto cn = Connection();
    const auto &dialect = kestrel::sqlDialect(cn->ProviderType());
    const bool italian = datasource::italian(self());
    QString criterion;
    if (column->StringFieldType(false) && stringLength > 0) {
        const QString name = column->CompleteObjectName();
        criterion = withExpression(dialect.textLength, name) + QLatin1Char('=') + QString::number(stringLength)
            + QStringLiteral(" AND ") + withExpression(dialect.numericTextTest, name);
    }
    if (!where.isEmpty())
        criterion = criterion.isEmpty() ? where : criterion + QStringLiteral(" AND (") + where + QLatin1Char(')');
    holdNumbers(self(), *column);
    const com::Variant highest = uncommittedHighest(self(), column->Name(), criterion);

    if (!modOSWinUtil::IsNumericValue(highest)) {
        RaiseException((italian ? QStringLiteral("Impossibile determinare il progressivo successivo di < ")
                                : QStringLiteral("Impossible determine the progressive following to < "))
                       + (modOSWinUtil::IsNullOrEmpty(highest) ? QString() : highest.toString())
                       + QStringLiteral(" >"));
        return {};
    }
    const double next = modOSWinUtil::ValInvariant(highest.toString()) + 1;
    const bool text = column->StringFieldType(false);
    int length = stringLength;
    if (text && length <= 0) {
        if (!highest.isString() && highest.toDouble() == 0) {
            RaiseException(italian
                               ? QStringLiteral("Progressivo non inizializzato, specificare il numero di caratteri "
                                                "per ottenere il primo")
                               : QStringLiteral("Progressive not initialized, specify the number of characters for "
                                                "get the first"));
            length = 0;
        } else {
            length = int(highest.toString().size());
        }
    }
    // A text column, or a length asked for, gets the number zero-padded.
    if (text || length > 0) return com::Variant(QStringLiteral("%1").arg(qint64(next), length, 10, QLatin1Char('0')));
    return com::Variant(next);
}

QString datasource::DataSourceValues::CalculateColNextCode(const QString &item, const QString &where)
{
    const auto column = datasource::requireColumn(self(), item);
    const auto &dialect = kestrel::sqlDialect(Connection()->ProviderType());
    holdNumbers(self(), *column);
    const auto highestWhere = [&](const QString &criterion) { return uncommittedHighest(self(), item, criterion); };
    const auto numericText = [](const QString &text) { return vb::IsNumeric(com::Variant(text)); };
    com::Variant highest = highestWhere(where);
    const auto ended = [](const com::Variant &v) {
        return modOSWinUtil::IsNullOrEmpty(v) || v.toString() == QStringLiteral("0") || v.toString().isEmpty();
    };
    if (ended(highest)) return {};
    // Text order is not numeric order (9 sorts after 10): the longest codes are searched.
    QString head, suffix;
    com::Variant lastOther = com::Variant::missing();
    do {
        const QString text = highest.toString();
        if (head.isEmpty() || numericText(text.left(head.size()))) {
            head = text;
            suffix.clear();
            while (!head.isEmpty() && !numericText(head)) {
                suffix.prepend(head.back());
                head.chop(1);
            }
        } else {
            if (!lastOther.isMissing() && modGlobal::IsSameValue(highest, lastOther)) {
                head.clear();
                break;
            }
            lastOther = highest;
        }
        highest = highestWhere(withExpression(dialect.textLength, item) + QLatin1Char('>')
                               + QString::number(head.size() + suffix.size()));
    } while (!ended(highest));
    if (head.isEmpty()) return {};
    return QString::number(com::Variant(head).toLong() + 1) + suffix;
}
