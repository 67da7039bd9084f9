// The physical write of the row being added or edited: through the cursor,
// or by an INSERT or UPDATE of the data source's own when the trace is on,
// the data source asks for it (always on providers that write by SQL) or the
// cursor cannot locate the row. A new row's key is read back, the local
// record completes its edit without a second write, and the row is read
// again when what is stored may differ from what the record holds.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsDatabase.h"
#include "datasource/dataSource_p.h"
#include "datasource/rows/rowsRoad_p.h"
#include "datasource/events/sinks_p.h"
#include "datasource/rows/writtenNames_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Command.h"
#include "ado/Connection.h"
#include "ado/engine/Engine.h"
#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/TextValues.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceRowsRoad;
using EvI = clsDataSourceEventsInternal;

namespace {

/// Writes the new row of the own rows that the data source's sink alone
/// hears of, answering the sink's RecordChangeComplete of the write at
/// once, as the recordset would have told it last. False, with nothing
/// done, where the recordset tells the sink itself.
bool updateUnheard(clsDataSource &ds, const ado::RecordsetPtr &record)
{
    datasource::RecordsetSink *sink = datasource::ownRowsSink(ds, record);
    if (!sink) return false;
    bool completed = false;
    if (!record->UpdateLeavingCompletion(*sink, completed)) return false;
    if (completed) {
        ado::EventStatusEnum status = ado::adStatusOK;
        sink->RecordChangeComplete(ado::adRsnUpdate, 1, nullptr, status, *record);
    }
    return true;
}

/// A waiting row whose insert failed before it was placed meets that failure
/// here, as the recordset's write would have told it: its sink hears the
/// change fail, and the failure is raised.
void replayInsertFailure(clsDataSource &ds, const ado::RecordsetPtr &record)
{
    auto failure = datasource::Access::d(ds).editor.takeInsertFailure();
    if (!failure) return;
    if (datasource::RecordsetSink *sink = datasource::ownRowsSink(ds, record)) {
        ado::EventStatusEnum status = ado::adStatusErrorsOccurred;
        sink->RecordChangeComplete(ado::adRsnUpdate, 1, &*failure, status, *record);
    }
    throw *failure;
}

constexpr int kSupportsUpdate = 0x1008000;
constexpr int kAffectCurrent = 1;
constexpr int kAffectAll = 3;
constexpr int kExecuteNoRecords = 128;

/// Cursor failures after which the row is written by a statement instead.
bool cursorCannotWrite(int32_t number)
{
    return number == int32_t(0x80004005) || number == int32_t(0x80040E38) || number == int32_t(0x80040E21);
}

bool zeroOrBlank(const com::Variant &oid)
{
    return modGlobal::IsBlankValue(oid) || (modOSWinUtil::IsNumericValue(oid) && oid.toDouble() == 0.0);
}

/// Notes the row the write stored by its key, so that the transaction's
/// next questions whether it is stored, or was written since a read, need
/// no statement.
void noteStoredRow(clsConnection &cn, const clsTable &table, const ado::RecordsetPtr &record,
                   const com::Variant &newOID, const com::Variant &readAfterWrite, bool added, bool standing)
{
    // The key the record sink read from the row the cursor just stored is
    // the stored row's own.
    com::Variant oid = newOID.isEmpty() ? readAfterWrite : newOID;
    if (oid.isEmpty()) {
        kestrel::SavedErrorScope quiet;
        if (!quiet.run([&] { oid = record->Fields()->Item(table.OIDColumnName())->Value(); })) oid = com::Variant();
    }
    if (zeroOrBlank(oid)) clsConnectionLibrary::ForgetWrittenRows(cn, table);
    else clsConnectionLibrary::NoteWrittenRow(cn, table, oid, added, standing);
}

/// Whether an edit keeps the row's key: one that may give it another is
/// not noted.
bool keepsKey(const clsTable &table, const ado::RecordsetPtr &record)
{
    const auto key = table.OIDColumn();
    if (!key || key->CustomField()) return false;
    bool kept = false;
    kestrel::SavedErrorScope quiet;
    quiet.run([&] {
        const auto field = record->Fields()->Item(table.OIDColumnName());
        kept = modGlobal::IsSameValue(field->Value(), field->OriginalValue());
    });
    return kept;
}

/// The query with each column read under its own name ("T.C AS C") said
/// once ("T.C").
QString withoutOwnNameAliases(const QString &sql)
{
    static const QRegularExpression alias(
        QStringLiteral("([\\w\\]`\"]+)\\.([\\[`\"]?)(\\w+)([\\]`\"]?)\\s+AS\\s+[\\[`\"]?\\3[\\]`\"]?(?!\\w)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    out.replace(alias, QStringLiteral("\\1.\\2\\3\\4"));
    return out;
}

/// How many times `name` stands in `sql` as a word of its own, up to two.
int countNamed(const QString &sql, const QString &name)
{
    int found = 0;
    const auto isNamePart = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype at = sql.indexOf(name, 0, Qt::CaseInsensitive); at >= 0 && found < 2;
         at = sql.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        if ((at > 0 && isNamePart(sql[at - 1])) || (end < sql.size() && isNamePart(sql[end]))) continue;
        ++found;
    }
    return found;
}

/// How many times `name` stands in the query `sql` as a word of its own
/// (up to two), each column read under its own name counted once. A data
/// source edits row after row under one query: its text is read once.
int timesNamed(const QString &sql, const QString &name)
{
    struct Read {
        QString sql, plain;
        QHash<QString, int> counts;
    };
    thread_local Read last;
    if (last.sql != sql || last.sql.isNull() != sql.isNull()) {
        last.sql = sql;
        last.plain = withoutOwnNameAliases(sql);
        last.counts.clear();
    }
    const auto found = last.counts.constFind(name);
    if (found != last.counts.constEnd()) return *found;
    const int count = countNamed(last.plain, name);
    last.counts.insert(name, count);
    return count;
}

/// Whether a value of the field's type is stored as it is written: not a
/// date or time (fractions of a second go), an exact decimal or currency
/// (the column's scale rounds), a fixed-length text (padded) or a GUID.
bool storedAsWritten(int type)
{
    switch (type) {
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTime:
    case ado::adDBTimeStamp:
    case ado::adFileTime:
    case ado::adCurrency:
    case ado::adNumeric:
    case ado::adDecimal:
    case ado::adVarNumeric:
    case ado::adChar:
    case ado::adWChar:
    case ado::adGUID: return false;
    default: return true;
    }
}

/// Whether a value a new row holds in a field of its own table's column is
/// the one both engines store and read back: whole numbers, Booleans,
/// doubles, currency (four decimals, which a stored double and an exact
/// decimal of four places or more give back), binary data, a text of
/// variable length without characters beyond the basic plane (a server
/// table of three-byte characters would not keep them), a date and time of
/// whole seconds (what both keep of a date). Anything else, or a value of
/// another kind than the field's, is not known to be stored so.
bool storedExactly(const ado::Field &field, const com::Variant &value)
{
    using namespace ado;
    switch (field.Type()) {
    case adNumeric:
    case adDecimal:
    case adVarNumeric: {
        // An exact decimal keeps a number of no more decimals than its
        // scale, within its whole digits (and, for a double, within the
        // digits a double gives back).
        const int scale = field.NumericScale();
        int whole = field.Precision() - scale;
        double number = 0;
        if (value.kind() == com::Variant::Kind::Currency) {
            if (scale < 4) return false;
            number = value.rawCurrency().toDouble();
        } else if (value.kind() == com::Variant::Kind::Double) {
            number = value.rawDouble();
            whole = std::min(whole, 15 - scale);
            if (!std::isfinite(number) || QString::number(number, 'f', scale).toDouble() != number) return false;
        } else {
            return false;
        }
        return whole > 0 && std::abs(number) < std::pow(10.0, whole);
    }
    case adDate:
    case adDBTimeStamp: {
        if (value.kind() != com::Variant::Kind::Date) return false;
        const com::Date date = value.toDate();
        if (!(date.serial >= com::kMinDateSerial && date.serial <= com::kMaxDateSerial)) return false;
        const com::DateParts p = com::splitDate(date);
        return com::makeDate(p.year, p.month, p.day, p.hour, p.minute, p.second).serial == date.serial;
    }
    case adTinyInt:
    case adSmallInt:
    case adInteger:
    case adBigInt:
    case adUnsignedTinyInt:
    case adUnsignedSmallInt:
    case adUnsignedInt:
    case adUnsignedBigInt:
    case adBoolean:
    case adVarBinary:
    case adLongVarBinary: return true;
    case adDouble: return value.kind() == com::Variant::Kind::Double && std::isfinite(value.rawDouble());
    // An amount kept as a double (SQLite) comes back to the fourth decimal
    // below 10^11 only.
    case adCurrency:
        return value.kind() == com::Variant::Kind::Currency && std::abs(value.rawCurrency().toDouble()) < 1e11;
    case adVarChar:
    case adVarWChar:
    case adLongVarChar:
    case adLongVarWChar:
    case adBSTR: {
        if (!value.isString()) return false;
        const QString &text = value.rawString();
        return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
    }
    default: return false;
    }
}

/// Whether a row the cursor just inserted holds what the database stored,
/// so that reading it back would bring nothing: every field is a column of
/// the table itself (none of another table, no expression), the key holds
/// the key the insert gave, a column left empty takes no default (the
/// library's own tables give one only to a required column added to a
/// table with rows), no other counter, and each value is stored exactly
/// (storedExactly). A column the server fills by a default, a trigger or a
/// formula of its own making is the connection's to tell (see
/// AutoIncFieldsNeedResync), as for a row read without a joined query.
bool insertedRowHoldsStored(clsDataSource &ds, const ado::RecordsetPtr &record, const QString &sql)
{
    const auto table = ds.Table();
    const auto columns = table->Columns();
    if (sql.isEmpty() || columns->CustomFieldCount() > 0) return false;
    const QString keyName = table->OIDColumnName();
    // The fields are those the text names before its first FROM: a
    // subquery among them is a field of no column, which decides alone.
    // The text is looked through only once a field asks it: a joined
    // query's first field, of another table, answers before.
    QString selected;
    bool cut = false;
    const auto selectedText = [&]() -> const QString & {
        if (!cut) {
            const qsizetype from = sql.indexOf(QStringLiteral(" FROM "), 0, Qt::CaseInsensitive);
            selected = from < 0 ? sql : sql.left(from);
            cut = true;
        }
        return selected;
    };
    const auto fields = record->Fields();
    const int n = fields->Count();
    std::shared_ptr<clsDefColumn> column;
    for (int i = 0; i < n; ++i) {
        const auto field = fields->Item(i);
        const QString name = field->Name();
        const com::Variant value = field->Value();
        if (name.compare(keyName, Qt::CaseInsensitive) == 0) {
            if (zeroOrBlank(value)) return false;
            continue;
        }
        // A field the query reads from another table or works out is not
        // updatable; a column it reads twice may be read under another name.
        if (!(field->Attributes() & ado::adFldUpdatable) || !columns->ExistEx(name, false, column) || !column
            || column->Autoincrement() || !datasource::storedAsWritten(*column) || timesNamed(selectedText(), name) > 1)
            return false;
        if (value.isNullish()) {
            if (column->Required()) return false;
            continue;
        }
        // A text longer than its column would not be kept whole by every server.
        const int size = field->DefinedSize();
        if (!storedExactly(*field, value)
            || (value.isString() && size > 0 && !ado::engine::isLongType(field->Type()) && value.rawString().size() > size))
            return false;
    }
    return n > 0;
}

/// Whether the values the edit changed are all plain columns of the table
/// that the rows' query names once, as columns it reads: no key, no link of
/// a reference, no indexed or custom column, none that an expression of
/// the query (a conversion, a column of a referenced row found through it)
/// reads, each of a type stored as written. The row then holds after its
/// write what a read-back would bring.
bool changesOnlyPlainColumns(clsDataSource &ds, const ado::RecordsetPtr &record, const QString &sql)
{
    const auto table = ds.Table();
    if (sql.isEmpty() || table->Columns()->CustomFieldCount() > 0) return false;
    const auto fields = record->Fields();
    const int n = fields->Count();
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const auto field = fields->Item(i);
        if (modGlobal::IsSameValue(field->Value(), field->OriginalValue())) continue;
        const QString name = field->Name();
        std::shared_ptr<clsDefColumn> column;
        if (!storedAsWritten(field->Type()) || !table->Columns()->ExistEx(name, false, column) || !column
            || column->CustomField()
            || column->Autoincrement() || column->IndexedField(false)
            || name.compare(table->OIDColumnName(), Qt::CaseInsensitive) == 0
            || ds.IsColTypeReferenceOID(com::Variant(name)) || timesNamed(sql, name) > 1)
            return false;
        any = true;
    }
    return any;
}

} // namespace

bool Road::WriteRowInternal(DS &ds, bool adding, const com::Variant &storedByParent)
{
    auto &d = *ds.d;
    auto &ev = *d.listeners.events();
    // Handlers report through the saved error: this write reads its own,
    // and a failure the caller kept is back in place when it ends.
    kestrel::SavedErrorScope scope;
    const auto cn = ds.Connection();
    const auto table = d.binding.table();
    const auto record = ds.Record();
    const auto &dialect = kestrel::sqlDialect(cn->ProviderType());
    modGlobal::ErrorInfo failure;
    QString cursorError;
    // The row's key as the record sink reads it once the cursor stored the
    // row stays right unless something else rewrites the record after.
    d.currentRow.keyReadAfterWrite(false);
    bool oidStillRight = false;
    bool bySql = false;
    // The parent's part of a row shared with it was written just now: this
    // part is written into that row, by statement, as the parent left it.
    const bool intoParentsRow = !storedByParent.isEmpty();
    const bool inserting = adding && !intoParentsRow;
    d.written.setSignatureReplaced(com::Variant());
    d.rowChanges.forgetReadBack();
    // An edit of plain columns alone needs no read-back (taken before the
    // write completes the edit).
    const bool plainEdit = !adding && storedByParent.isEmpty() && d.query.completeInfo() != oqoSimple
                           && d.selection.fields().isEmpty() && d.selection.passThroughQuery().isEmpty()
                           && record == d.rows.recordset() && !d.refresh.autoResyncDisabled()
                           && changesOnlyPlainColumns(ds, record, d.selection.lastQuery());
    com::Variant replaced = inserting ? com::Variant() : SignatureAsRead(ds, record, storedByParent);

    // A custom connection has no data-layer connection to ask for: its rows
    // are written to the recordset, which its provider receives later.
    const bool custom = cn->IsCustom();
    const ado::ConnectionPtr adoConnection =
        custom ? nullptr : clsConnectionLibrary::GetADOConnectionInternal(*cn, d.options.useSystemAccess());
    if (custom || !adoConnection || adoConnection->ConnectionString().isEmpty()) {
        try {
            record->UpdateBatch(kAffectAll);
        } catch (const com::ComError &e) {
            failure = datasource::takeFailure(e);
        }
    } else {
        const bool trace = modLibTools::IsTraceEnabled();
        // The temporary record is the library's own: a row its batch kept
        // would never be sent by the program. Its row goes by statement, at
        // once, and a refused one stays in its edit as on any other lock type.
        bool useSql = trace || d.options.useDirectSqlForUpdate() || !record->Supports(kSupportsUpdate) || intoParentsRow
                      || (inserting && dialect.autoincKeyBySequence)
                      || (record == d.records.temporary() && record->LockType() == ado::adLockBatchOptimistic);
        const float started = trace ? modOSWinUtil::GetTimer() : 0.0f;
        // Whether the writes this transaction noted for the table stood
        // just before this write's statement, and whether it wrote the row
        // (an edit that may give the row another key is not noted).
        const auto keyColumn = table->OIDColumn();
        const bool noted = keyColumn && !keyColumn->CustomField() && (inserting || keepsKey(*table, record));
        bool writtenStanding = false, rowStored = false;
        if (!useSql) {
            try {
                writtenStanding = clsConnectionLibrary::WrittenRowsStanding(*cn, *table);
                kestrel::raiseFailureOf([&] {
                    if (inserting) replayInsertFailure(ds, record);
                    if (!inserting || !updateUnheard(ds, record)) record->Update();
                });
                rowStored = true;
            } catch (const com::ComError &e) {
                failure = datasource::takeFailure(e);
                cursorError = failure.Description;
                useSql = cursorCannotWrite(failure.Number);
            }
        }
        com::Variant newOID;
        bool resynced = false;
        oidStillRight = !useSql && d.currentRow.oidReadAfterWrite();
        bySql = useSql;
        if (useSql) {
            // The parent's write gave the shared row its key just now.
            if (intoParentsRow && adding) d.currentRow.keyUnknown();
            ado::CommandPtr cmd;
            const QString text =
                inserting ? RowInsertStatement(ds, cmd) : ds.GetQueryUpdateString(nullptr, nullptr, &cmd);
            bool written = false;
            try {
                if (!text.isEmpty()) {
                    // An edited row is written only as it was read: a row
                    // another workstation wrote meanwhile is not found, and the
                    // write is refused instead of covering that change. One
                    // statement checks and writes, so no write slips between.
                    const QString guard = inserting ? QString() : SignatureWriteGuard(ds, record, storedByParent);
                    const QString statement = text + guard;
                    if (trace)
                        modLibTools::TraceClass(&ds, QStringLiteral("UPDATE START: [") + table->Name()
                                                         + QStringLiteral("] SQL [") + statement + QLatin1Char(']'));
                    int affected = 1;
                    writtenStanding = clsConnectionLibrary::WrittenRowsStanding(*cn, *table);
                    if (!cmd && guard.isEmpty()) {
                        clsConnectionLibrary::ExecuteQueryDirectInternal(*cn, statement, d.options.useSystemAccess());
                    } else if (!cmd) {
                        affected =
                            clsConnectionLibrary::ExecuteCountedInternal(*cn, statement, d.options.useSystemAccess());
                    } else {
                        cmd->setActiveConnection(com::Variant(adoConnection));
                        cmd->setCommandType(ado::adCmdText);
                        cmd->setCommandText(statement);
                        cmd->Execute(&affected, com::Variant::missing(), kExecuteNoRecords);
                    }
                    if (affected == 0 && !guard.isEmpty()) RefuseWriteOverChange(ds);
                    rowStored = true;
                }
                if (inserting && !text.isEmpty() && dialect.identityQuery && !table->OIDColumn()->CustomField()
                    && zeroOrBlank(record->Fields()->Item(table->OIDColumnName())->Value())) {
                    try {
                        const auto rs = clsConnectionLibrary::ExecuteQueryDirectInternal(
                            *cn, QString::fromLatin1(dialect.identityQuery), d.options.useSystemAccess());
                        newOID = rs->Fields()->Item(0)->Value();
                        rs->Close();
                    } catch (const com::ComError &e) {
                        throw modGlobal::ErrorWithDescription(
                            e, QStringLiteral("Impossibile identificare l'OID progressivo (identity) dopo "
                                              "l'inserimento, ")
                                   + e.description());
                    }
                }
                written = true;
            } catch (const com::ComError &e) {
                failure = datasource::takeFailure(e);
            }
            if (!written) rowStored = false;
            if (written) {
                failure = {};
                cursorError.clear();
                resynced = CompleteWrittenRow(ds, record, newOID, adding, failure);
            }
        }
        if (failure.Number != 0) rowStored = false;
        if (rowStored && noted) {
            const bool keyRead = !useSql && d.currentRow.oidReadAfterWrite();
            noteStoredRow(*cn, *table, record, newOID, keyRead ? d.currentRow.oid() : com::Variant(), inserting,
                          writtenStanding);
        }
        else if (rowStored) clsConnectionLibrary::ForgetWrittenRows(*cn, *table);
        if (failure.Number == 0) {
            if (!resynced && !newOID.isEmpty() && zeroOrBlank(d.currentRow.oid())) d.currentRow.keyKnown(newOID);
            // No key known before the write (a new row's own key is in the
            // row now): it is read again at the next use.
            else if (modGlobal::IsBlankValue(d.currentRow.oid())) d.currentRow.keyUnknown();
            else if (!adding && !ds.RowAdded()) d.currentRow.keyUnknown();
            // A row kept unsent has nothing stored to read back (nor, for a
            // key still to be numbered, a key to read it by).
            if (!d.refresh.autoResyncDisabled() && !resynced && d.selection.passThroughQuery().isEmpty()
                && (useSql || !datasource::writeWaitsInBatch(*record))) {
                bool resync = adding && !newOID.isEmpty() && !modGlobal::IsSameOID(newOID, ds.RowOID());
                // A server that does not tell what it stored beyond the key it
                // counted: a row with more counters, or with a key of the
                // program's own, is read back for what the server gave it.
                if (!resync && adding && cn->AutoIncFieldsNeedResync())
                    resync = table->Columns()->AutoIncFieldCount() > 1 || !table->OIDColumn()->Autoincrement();
                if (!resync && !ev.RowDeleting() && !ev.RowCanceling()) {
                    resync = !d.selection.fields().isEmpty() || d.query.completeInfo() != oqoSimple;
                    // A new row of the table's own columns holds what a read-back would bring.
                    // Not by statement: what the server keeps of its literals depends on its SQL
                    // modes and the columns' character sets and types, which the row cannot tell.
                    if (resync && inserting && !useSql && record == d.rows.recordset()
                        && insertedRowHoldsStored(ds, record, d.selection.lastQuery()))
                        resync = false;
                }
                if (resync && plainEdit) {
                    // What a read-back would bring is in the row already.
                    resync = false;
                    d.rowChanges.rowReadBack(ConnectionGeneration(ds));
                }
                if (resync) {
                    oidStillRight = false;
                    try {
                        // A new row is read back by the key it was given.
                        const com::Variant key = adding && !newOID.isEmpty() ? newOID : com::Variant::missing();
                        bool read = false;
                        const bool found = ResyncRecord(ds, record, QString(), key, &read);
                        if (read && !adding && record == d.rows.recordset()) d.rowChanges.rowReadBack(ConnectionGeneration(ds));
                        if (!found) {
                            if (!newOID.isEmpty() && adding) ds.SetRowUpdated(true, newOID);
                            else ds.SetRowUpdated(true);
                            d.rowChanges.note(datasource::RowChanges::Change::RowUpdated);
                        }
                    } catch (const com::ComError &e) {
                        failure = datasource::takeFailure(e);
                    }
                }
            }
        }
        if (trace)
            modLibTools::TraceClass(&ds, QStringLiteral("UPDATE END: [") + table->Name() + QStringLiteral("] (Sec. ")
                                             + QString::number(modOSWinUtil::GetTimer() - started) + QLatin1Char(')'));
    }

    if (failure.Number != 0 && !cursorError.isEmpty() && cursorError != failure.Description)
        failure.Description = cursorError + QStringLiteral("\r\r") + failure.Description;
    ev.setRowCreating(false);
    d.editor.setCreating(false);
    clsConnectionLibrary::AddTransUpdate(*cn);
    d.currentRow.keyReadAfterWrite(false);
    if (failure.Number != 0) modGlobal::RaiseErrorInfo(failure);
    d.written.setSignatureReplaced(replaced);
    if (!oidStillRight) d.currentRow.keyUnknown();
    // Completed in the local rows without their notices, a row written by
    // statement becomes the row the data source stands at as the cursor's
    // write makes it: the next row reached is a move away from it.
    if (bySql)
        d.currentRow.moveToldOf(IsRecordInvalid(ds, ds.Record()) ? com::Variant::null() : GetCurrentRowOID(ds));
    if (!d.records.externRecord() && datasource::rowNoticeHeard(ds, false) && ds.ColExistOID()) {
        oidStillRight = false;
        datasource::raiseTableRowChangeNotify(ds, GetCurrentRowOID(ds), true);
    }
    d.currentRow.changeNoticeEnds();
    return oidStillRight;
}

bool Road::CompleteWrittenRow(DS &ds, const ado::RecordsetPtr &record, const com::Variant &newOID, bool adding,
                             modGlobal::ErrorInfo &failure)
{
    auto &d = *ds.d;
    auto &ev = *d.listeners.events();
    const auto table = d.binding.table();
    const bool resyncing = ev.ResyncInProgress();
    EvI::setResyncInProgress(ev, true);
    const auto connection = record->ActiveConnection();
    record->setActiveConnection(com::Variant());
    bool oidSetFailed = false;
    bool batchDone = false;
    if (!newOID.isEmpty()) {
        try {
            const auto field = record->Fields()->Item(table->OIDColumnName());
            if (zeroOrBlank(field->Value()) || adding) field->setValue(newOID);
        } catch (const com::ComError &) {
            oidSetFailed = true;
        }
    }
    try {
        // Disconnected, the recordset accepts the row as it stands.
        record->UpdateBatch(kAffectCurrent);
        batchDone = true;
    } catch (const com::ComError &e) {
        failure = datasource::takeFailure(e);
    }
    record->setActiveConnection(connection ? com::Variant(connection) : com::Variant());
    bool resynced = false;
    if (!newOID.isEmpty() && batchDone && oidSetFailed) {
        resynced = kestrel::runIgnoringFailure([&] { record->Resync(ado::adAffectCurrent, ado::adResyncAllValues); });
        if (!resynced) d.currentRow.keyKnown(newOID);
    }
    EvI::setResyncInProgress(ev, resyncing);
    return resynced;
}

void Road::RecoverFailedUpdate(DS &ds, QString &description, bool wasAdding, bool inAfterUpdate)
{
    if (IsRecordChanging(ds, false) || ds.Connection()->IsCustom()) return;
    auto &d = *ds.d;
    kestrel::SavedErrorScope scope;
    if (d.options.multiUserDataLock() != oloLockManual && LockedRowByThis(ds)) scope.run([&] { LockRow(ds, false); });
    if (wasAdding) {
        kestrel::SavedErrorScope deletion;
        if (!deletion.run([&] { ds.DeleteRow(); }) && deletion.error()) {
            const auto database = ds.Database();
            const bool italian = !database || database->LocaleLanguage() == ollItalian;
            description += QStringLiteral("\r\r")
                           + (italian ? QStringLiteral("TENTATIVO DI ANNULLAMENTO RECORD AGGIUNTO:")
                                      : QStringLiteral("TRY TO CANCEL RECORD ADDED:"))
                           + QLatin1Char('\r') + deletion.error()->description();
        }
    } else if (inAfterUpdate) {
        scope.run([&] { ds.EditRow(); });
    }
}

QString DSI::GetUpdateKeyFields(DS &ds)
{
    const auto indexes = ds.d->binding.table()->Indexes();
    const QString named = ds.UseIndexForCustomConnection();
    if (!ds.d->options.useIndexForCustomConnection().isEmpty()) return indexes->Item(named)->GetFields(false);
    if (!ds.RowAdding() && !modOSWinUtil::IsNullOrEmpty(ds.RowOID())) {
        if (const auto key = indexes->GetOIDIndex()) {
            const QString fields = key->GetFields(false);
            if (!fields.isEmpty()) return fields;
        }
    }
    QStringList keys;
    for (int i = 1; i <= indexes->Count(); ++i) {
        const auto index = indexes->Item(i);
        if (index->Unique() && !index->SystemIndex()) keys << index->GetFields(false);
    }
    return keys.join(QStringLiteral(",,"));
}
