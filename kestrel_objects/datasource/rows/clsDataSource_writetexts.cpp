// The INSERT and UPDATE statements of the current row, for the writes made
// with direct SQL instead of through the recordset: the table's own columns
// with their values as literals of the connection's DBMS, and the values a
// literal cannot carry as parameters of a command.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/rows/rowsRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"

#include "ado/Command.h"
#include "ado/Recordset.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceRowsRoad;

namespace {

/// The field status of a value set on a row that the recordset has not
/// compared with the stored one yet.
constexpr int kFieldStatusSetUncompared = 6;

/// What every statement of one data source shares.
struct Statement {
    clsDataSource &ds;
    clsConnection &cn;
    Kestrel_DatabaseType dbType;
    const kestrel::SqlDialect &dialect;
    QString nameOpen, nameClose;
    /// The command that receives the parameters; made on the first one.
    ado::CommandPtr &cmd;

    Statement(clsDataSource &source, ado::CommandPtr &command)
        : ds(source), cn(*source.Connection()), dbType(cn.ProviderType()), dialect(kestrel::sqlDialect(dbType)),
          cmd(command)
    {
        modGlobal::GetNameDelimiters(dbType, nameOpen, nameClose);
    }

    QString tableName() const
    {
        const auto &table = *ds.Table();
        return dialect.tableSchemas ? table.GetSchemaQualifiedName(cn.UserSchema()) : table.Name();
    }
    QString columnName(const clsDefColumn &column) const
    {
        return modGlobal::DelimitName(column.Name(), nameOpen, nameClose);
    }
    /// The key the DBMS numbers itself: never written by an UPDATE, and by an
    /// INSERT only where the library draws it from a sequence first, or the
    /// row's write engine finds one the program gave.
    bool generatedKey(const clsDefColumn &column) const { return column.Autoincrement() && cn.AutoIncFieldSupported(); }
    /// The stored value as a literal. A time of day goes with its day zero:
    /// a column that keeps a date and a time would add today's date to it.
    QString literal(const clsDefColumn &column) const
    {
        if (column.DataTypeDB() == krxdTime)
            return modGlobal::FormatValueForQuery(ds.ColValueDB(com::Variant(column.Name())), krxdDateTime, dbType);
        return DSI::ColValueForQueryDB(ds, column.Name());
    }
    /// A value of the column that a literal cannot carry on this DBMS.
    bool travelsAsParameter(const clsDefColumn &column) const
    {
        if (dialect.plainTextLimit <= 0) return false;
        const Kestrel_DataType type = column.DataTypeDB();
        return (type == krxdBlob || type == krxdLargeText || column.DataSizeDB() > dialect.plainTextLimit)
            && !ds.ColValueIsNull(column.Name());
    }

    /// Appends the column's stored value as the next parameter ("@" and the
    /// column's name), its length checked first against what the field holds.
    void appendParameter(const clsDefColumn &column, const ado::FieldPtr &field)
    {
        const com::Variant value = ds.ColValueDB(com::Variant(column.Name()));
        int32_t size = 0;
        if (!value.isNullish()) {
            size = value.isArray() ? int32_t(value.array().size()) : int32_t(value.toString().size());
            QString name = column.Name();
            const Kestrel_DataType type =
                field ? modGlobal::GetDataTypeFromADOType(field->Type()) : column.DataTypeDB();
            DSI::CheckOracleTextLength(ds, name, type, size, dbType);
        }
        if (!cmd) cmd = ado::Command::create();
        cmd->Parameters()->Append(
            cmd->CreateParameter(QLatin1Char('@') + column.Name(), ado::adBSTR, ado::adParamInput, size, value));
    }

    /// The next value of the sequence that numbers the column, written into
    /// the row. A sequence starts at 1, which is drawn and passed over.
    QString nextKey(const clsDefColumn &column)
    {
        const QString sequence =
            cn.GetCompleteName(modGlobal::GetSequenceName(ds.Table()->Name(), column.Name()));
        const QString query = QStringLiteral("SELECT ") + sequence + QStringLiteral(".nextval FROM DUAL");
        const auto draw = [&] {
            const auto rs = DSI::OpenQueryRecordset(ds, query, nullptr, false);
            return rs->EOF_() ? com::Variant::null() : rs->Fields()->Item(com::Variant(int32_t(0)))->Value();
        };
        com::Variant value = draw();
        if (value.isNumericType() && value.toDouble() == 1) value = draw();
        if (!value.isNumericType() || value.toDouble() <= 1) {
            ds.RaiseException(QStringLiteral("Impossibile determinare il valore successivo per SEQUENCE [") + sequence
                                  + QStringLiteral("], verificare i permessi di esecuzione SEQUENCE per l'utente [")
                                  + cn.UserName() + QStringLiteral("], il comando non riuscito è [") + query
                                  + QLatin1Char(']'),
                              true);
        }
        DSI::setColValueDB(ds, column.Name(), value);
        return value.toString();
    }
};

} // namespace

namespace {

/// The INSERT of the row. `heldKey`: a key the server would number that the
/// row holds already (the program gave it) goes in as it stands, as the
/// cursor stores it; left out, the server would number the row otherwise
/// than the row and its links know it.
QString insertText(clsDataSource &ds, const clsTable &table, Statement &st, bool heldKey, QString *retAddCols,
                   QString *retAddValues)
{
    QStringList names, values;
    const auto columns = table.Columns();
    for (int i = 1; i <= columns->Count(); ++i) {
        const auto column = columns->Item(i);
        if (column->CustomField()) continue;
        const bool drawn = st.generatedKey(*column);
        const bool held = drawn && ds.ColValueNum(column->Name()).toDouble() != 0;
        QString value;
        if (!drawn || (held && heldKey)) {
            value = st.literal(*column);
        } else if (st.dialect.autoincKeyBySequence && !held) {
            value = st.nextKey(*column);
        } else {
            continue;
        }
        if (value.isEmpty()) continue;
        if (st.travelsAsParameter(*column)) {
            st.appendParameter(*column, DSI::ColExistInternal(ds, column->Name(), nullptr));
            names << column->Name();
            values << QStringLiteral("?");
        } else {
            names << st.columnName(*column);
            values << value;
        }
    }
    if (names.isEmpty()) return {};
    const QString columnList = names.join(QLatin1Char(','));
    const QString valueList = values.join(QLatin1Char(','));
    if (retAddCols) *retAddCols = columnList;
    if (retAddValues) *retAddValues = valueList;
    return QStringLiteral("INSERT INTO ") + st.tableName() + QStringLiteral(" (") + columnList
        + QStringLiteral(") VALUES (") + valueList + QLatin1Char(')');
}

} // namespace

QString datasource::DataSourceReading::GetQueryInsertString(QString *retAddCols, QString *retAddValues, ado::CommandPtr *cmd)
{
    ado::CommandPtr ownCommand;
    Statement st(self(), cmd ? *cmd : ownCommand);
    return insertText(self(), *d->binding.table(), st, false, retAddCols, retAddValues);
}

QString Road::RowInsertStatement(DS &ds, ado::CommandPtr &cmd)
{
    Statement st(ds, cmd);
    return insertText(ds, *ds.d->binding.table(), st, true, nullptr, nullptr);
}

QString datasource::DataSourceReading::GetQueryUpdateString(QString *retUpdateCols, QString *retUpdateWhere, ado::CommandPtr *cmd)
{
    ado::CommandPtr ownCommand;
    Statement st(self(), cmd ? *cmd : ownCommand);
    QStringList pieces;
    const auto columns = d->binding.table()->Columns();
    for (int i = 1; i <= columns->Count(); ++i) {
        const auto column = columns->Item(i);
        if (column->CustomField() || st.generatedKey(*column)) continue;
        const auto field = DSI::ColExistInternal(self(), column->Name(), nullptr);
        if (!field) continue;
        if (field->Status() != kFieldStatusSetUncompared
            && modGlobal::IsSameValue(field->Value(), field->OriginalValue()))
            continue;
        if (st.travelsAsParameter(*column)) {
            st.appendParameter(*column, field);
            pieces << column->Name() + QStringLiteral("=?");
        } else {
            pieces << st.columnName(*column) + QLatin1Char('=') + st.literal(*column);
        }
    }
    if (pieces.isEmpty()) return {};
    const QString where = RowOIDQueryString(false, DSI::GetCurrentRowOID(self()), omcMatchEqual);
    const QString setList = pieces.join(QLatin1Char(','));
    if (retUpdateCols) *retUpdateCols = setList;
    if (retUpdateWhere) *retUpdateWhere = where;
    return QStringLiteral("UPDATE ") + st.tableName() + QStringLiteral(" SET ") + setList + QStringLiteral(" WHERE ")
        + where;
}

void DSI::CheckOracleTextLength(DS &ds, QString &fieldName, Kestrel_DataType dataType, int32_t length,
                                Kestrel_DatabaseType dbType)
{
    const int limit = kestrel::sqlDialect(dbType).plainTextLimit;
    if (limit <= 0 || dataType != krxdText || length <= limit) return;
    ds.RaiseException(QStringLiteral("Non è possibile inserire dati di oltre 4000 caratteri nel campo [") + fieldName
                      + QStringLiteral("], per supportare tali lunghezze è necessario ridefinirlo di tipo "
                                       "<krxdLargeText>")
                      + QStringLiteral(" inoltre non devono essere presenti altri campi (precedenti) di lunghezza "
                                       "superiore")
                      + QStringLiteral(" ai 4000 caratteri nella stessa tabella (Oracle supporta un solo campo di "
                                       "tipo LONG per tabella)"));
}
