// Row signatures: every row carries the workstation and the time of day of
// its last edit, stamped when an edit starts and compared with what is stored
// before the cursor changes the row, so that a change made elsewhere since
// the row was read is noticed instead of overwritten.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/dataSource_p.h"
#include "datasource/rows/rowsRoad_p.h"
#include "datasource/datasource_p.h"
#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "datasource/events/sinks_p.h"
#include "datasource/rows/writtenNames_p.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <cmath>
#include <optional>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceRowsRoad;
using datasource::Access;

namespace {

/// What is kept of the data source's table for its signatures: renewed
/// when the data source works on another table.
const datasource::SignatureColumn &signatureFacts(clsDataSource &ds, const QString &name)
{
    auto &d = Access::d(ds);
    return d.written.signature(*d.binding.table(), name);
}

/// The signature of a row being added, written into its field where nobody
/// hears of a change of its column: what the whole column write comes to
/// for it (the value as the field's type takes it, the column's changing
/// bits, the change counted), without its steps. Nothing is there to put
/// back on a failure: a cancel takes the added row away whole. False when
/// the row or the column asks for the whole write, which then writes it.
bool signAddedRowQuietly(clsDataSource &ds, const QString &name, const com::Variant &value, bool addingInOwnRows)
{
    auto &d = Access::d(ds);
    if (d.editor.pendingValues() || !d.records.temporaryChecked() || d.shares.clone() || ds.ReadOnly()
        || !(addingInOwnRows || DSI::IsRecordAdding(ds)))
        return false;
    const auto record = addingInOwnRows ? d.rows.recordset() : ds.Record();
    if (!record) return false;
    const auto &kept = signatureFacts(ds, name);
    const auto &column = kept.column;
    if (!column || !d.written.signaturePlain()) return false;
    const ado::FieldPtr field = d.written.signatureFieldIn(record, name);
    if (!field) return false;
    const datasource::FieldWriteFacts facts = kept.facts;
    com::Variant old = field->Value();
    if (old.isEmpty()) old = com::Variant::null();
    // The whole write sets aside a failure saved before it (a refused sort
    // leaves one) and keeps its books as if none were saved; so does this
    // one. With none saved nothing it does reads or moves either error.
    std::optional<kestrel::SavedErrorScope> scope;
    if (modGlobal::HasSavedError()) scope.emplace();
    try {
        return datasource::writeFieldQuietly(ds, record, name, column, field, old, value, true, &facts);
    } catch (const com::ComError &) {
        // The whole write tries again and reports a failure its own way.
        return false;
    }
}

/// Databases of structure version 1.5 or lower have no signatures. The
/// table's database is kept with its signature column `name`.
bool signedDatabase(clsDataSource &ds, const QString &name)
{
    const auto database = signatureFacts(ds, name).database.lock();
    return database && database->Version() > 1.5;
}

double numberOf(const com::Variant &value)
{
    return modOSWinUtil::IsNullOrEmpty(value) || value.isMissing() ? 0.0 : value.toDouble();
}

/// How far apart two signatures may lie and still be the same one: a stamp
/// written as a literal with its eleven decimals comes back within this.
constexpr double kSameSignature = 5e-12;
/// The smallest step of a signature: its eleventh decimal.
constexpr double kSignatureStep = 1e-11;

/// The clock's step in a signature: one millisecond of the day.
constexpr double kClockStep = 1.0 / 86400000.0;

/// A row written again by the same workstation within the instant of its
/// last stamp gets a stamp of its own, past that one: a write whose
/// signature stays the same, or comes back to one the row had before, could
/// not be told from no write by another workstation's check.
double stampApartFrom(double signature, const com::Variant &before)
{
    if (modOSWinUtil::IsNullOrEmpty(before)) return signature;
    const double last = before.toDouble();
    if (std::trunc(signature) != std::trunc(last) || signature - last >= kSameSignature
        || last - signature >= kClockStep)
        return signature;
    return std::round((last + kSignatureStep) / kSignatureStep) * kSignatureStep;
}

double stampOfItsOwn(clsDataSource &ds, const QString &column, double signature)
{
    const auto field = DSI::ColExistInternal(ds, column, nullptr);
    return field ? stampApartFrom(signature, field->OriginalValue()) : signature;
}

double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

double cutTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::trunc(value * scale) / scale;
}

} // namespace

bool datasource::sameStamp(const com::Variant &a, const com::Variant &b)
{
    const bool noA = modOSWinUtil::IsNullOrEmpty(a), noB = modOSWinUtil::IsNullOrEmpty(b);
    if (noA || noB) return noA == noB;
    return std::abs(a.toDouble() - b.toDouble()) < kSameSignature;
}

double datasource::DataSourceCore::RowSignature(bool formattedForQuery)
{
    if (!d->binding.table()) return 0.0;
    const QString column = d->binding.table()->SignatureColumnName(false);
    if (!signedDatabase(self(), column)) return 0.0;
    if (!formattedForQuery) return numberOf(self().ColValue(column));
    // The value as a query sees it: the literal of the DBMS read back.
    return modOSWinUtil::ValInvariant(self().ColValueForQuery(column));
}

void datasource::DataSourceCore::RefreshRowSignature(bool forceSign)
{
    Road::RefreshRowSignatureOf(self(), forceSign, false);
}

void Road::RefreshRowSignatureOf(DS &ds, bool forceSign, bool addingInOwnRows)
{
    auto &d = *ds.d;
    bool sign = !d.binding.table()->Columns()->DisableSignatureColumn();
    const QString column = d.binding.table()->SignatureColumnName(false);
    if (sign && !forceSign && ds.RowCopying()) {
        // A copied row keeps the signature it brought.
        const auto field = ColExistInternal(ds, column, nullptr);
        sign = !field || modOSWinUtil::IsNullOrEmpty(field->Value());
    }
    if (sign && signedDatabase(ds, column)) {
        if (d.query.excludeAllSysField() && !ColExistInternal(ds, column, nullptr)) {
            sign = false;
        } else {
            double signature = ds.Connection()->GetCurrentSignature();
            if (!addingInOwnRows) signature = stampOfItsOwn(ds, column, signature);
            com::Variant value(signature);
            if (!signAddedRowQuietly(ds, column, value, addingInOwnRows))
                ds.SetColValueInternal(com::Variant(column), value, true);
        }
    } else {
        sign = false;
    }
    if (sign) return;
    if (d.options.multiUserDataLock() == oloLockEditRow && !IsRecordChanging(ds, false)
        && !LockedRowByConnection(ds, GetCurrentRowOID(ds)))
        LockRowIfNeeded(ds);
}

bool datasource::DataSourceCore::RowSignatureChanged()
{
    QString text;
    double stored = 0;
    return Road::TestRowSignature(self(), text, stored);
}

namespace {

/// The statement that reads a row's stored signature by its key; empty for
/// a table whose key is no plain column or whose rows another store keeps:
/// those are read by a composed query.
QString composeSignatureRead(const clsTable &table, const QString &column, Kestrel_DatabaseType type,
                             const QString &schema)
{
    const auto key = table.OIDColumn();
    if (!key || key->CustomField() || table.SystemTable() || table.VirtualTable() || table.TemporaryData()) return {};
    return datasource::oneRowStatement(table, column, key->Name() + QStringLiteral(" = ?"), type, schema);
}

/// The stored signature read by the kept statement with the row's key
/// bound; nothing when the row is read by a composed query: a connection a
/// program supplies rows for, a trace that shows the query, a key that is
/// no plain number, a failure (the composed query reports it its own way).
std::optional<std::optional<com::Variant>> boundSignature(clsDataSource &ds, clsConnection &cn, const QString &column)
{
    if (cn.IsCustom() || modLibTools::IsTraceEnabled()) return std::nullopt;
    const auto table = ds.Table();
    const Kestrel_DatabaseType type = cn.ProviderType();
    const QString schema = cn.UserSchema();
    const QString &sql = datasource::keptTableStatement(table, datasource::TableStatement::StoredSignature, type,
                                                        schema,
                                                        [&] { return composeSignatureRead(*table, column, type, schema); });
    if (sql.isEmpty()) return std::nullopt;
    const com::Variant key = ds.ColValueDB(table->OIDColumn()->Name());
    const auto kind = key.kind();
    if ((kind != com::Variant::Kind::Integer && kind != com::Variant::Kind::Long) || key.toLong() <= 0)
        return std::nullopt;
    try {
        return clsConnectionLibrary::FirstValueBound(cn, sql, {key}, ds.Database(), table->Name(),
                                                     Access::d(ds).options.useSystemAccess());
    } catch (const com::ComError &) {
        return std::nullopt;
    }
}

/// The signature stored now for the current row, read by the data source's
/// own query (never through its cursor); `found` False when no row is stored.
com::Variant storedSignature(clsDataSource &ds, const QString &column, bool &found)
{
    const auto cn = ds.Connection();
    if (const auto bound = boundSignature(ds, *cn, column)) {
        found = bound->has_value();
        return found ? **bound : com::Variant();
    }
    const QString query = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ")
                          + ds.Table()->GetSchemaQualifiedName(cn->UserSchema()) + QStringLiteral(" WHERE ")
                          + ds.RowOIDQueryString(false);
    const auto rs = DSI::OpenQueryRecordset(ds, query, nullptr, false);
    found = !rs->BOF() && !rs->EOF_();
    com::Variant read = found ? rs->Fields()->Item(0)->Value() : com::Variant();
    rs->Close();
    return read;
}

} // namespace

bool Road::TestRowSignature(DS &ds, QString &text, double &stored)
{
    const auto table = ds.d->binding.table();
    if (table->Columns()->DisableSignatureColumn()) return false;
    const QString column = table->SignatureColumnName(false);
    bool found = false;
    com::Variant read = storedSignature(ds, column, found);
    const bool none = !found;
    const auto record = ds.Record();
    const auto field = ColExistInternal(ds, column, record);
    if (none) {
        if (!record || record->BOF() || record->EOF_()) {
            text = QStringLiteral("Signature: INVALID");
            return true;
        }
        // A row deleted elsewhere is compared with what the cursor holds.
        read = field ? field->Value() : com::Variant();
    }
    stored = numberOf(read);
    if (modOSWinUtil::IsNullOrEmpty(read)) text = QStringLiteral("Signature: EMPTY");
    const double current = field ? numberOf(field->Value()) : 0.0;
    int16_t decimals = 0;
    if (modGlobal::IsSameNumber(stored, current, decimals)) return false;
    // This data source's own new stamp differs; what it read must still agree.
    const com::Variant original = field ? field->OriginalValue() : com::Variant();
    if (modOSWinUtil::IsNullOrEmpty(original)) return false;
    const double reported = original.toDouble();
    if (modGlobal::IsSameNumber(stored, reported, decimals)) return false;
    // Both as the language shows a Double.
    const auto shown = [](double value) { return com::Variant(value).toString(); };
    text = QStringLiteral("Signature: ") + shown(stored) + QStringLiteral(" <> ") + shown(reported);
    if (clsKestrel::EnableDebug() || clsKestrel::LibraryTraceEnabled()) {
        text += QStringLiteral("; ROUND(") + QString::number(decimals) + QStringLiteral("): ")
                + shown(roundTo(stored, decimals)) + QStringLiteral(" <> ") + shown(roundTo(reported, decimals))
                + QStringLiteral("); FIX(") + QString::number(decimals) + QStringLiteral("): ")
                + shown(cutTo(stored, decimals)) + QStringLiteral(" <> ") + shown(cutTo(reported, decimals))
                + QLatin1Char(')');
    }
    return true;
}

namespace {

/// The record stands on a row read by a query after which its connection
/// may have written nothing, in the same snapshot.
bool readRowStands(clsDataSource &ds, const clsConnection &cn)
{
    const auto record = ds.Record();
    if (!record || record->BOF() || record->EOF_()) return false;
    const uint64_t generation = record->ReadGeneration();
    return generation != 0 && cn.UnchangedSince(generation);
}

/// The record stands on a row read by a query after which, in the same
/// snapshot, only the library's own writes of other rows of the table have
/// changed it: a document's rows edited one after another each find
/// theirs as it was read.
bool rowUnwrittenSinceRead(clsDataSource &ds, const clsConnection &cn, const com::Variant &oid)
{
    const auto record = ds.Record();
    if (!record || record->BOF() || record->EOF_()) return false;
    return clsConnectionLibrary::RowUnwrittenSince(cn, *ds.Table(), oid, record->ReadGeneration());
}

/// The record holds what its own last write of the row read back, and in
/// the same snapshot only the library's own writes of other rows of the
/// table have changed it since: a document's header rewritten after each
/// of its rows finds itself as it stored itself.
bool rowUnwrittenSinceReadBack(clsDataSource &ds, const clsConnection &cn, const com::Variant &oid)
{
    uint64_t since = 0;
    return Access::d(ds).rowChanges.readBackStands(oid, &since)
           && clsConnectionLibrary::RowUnwrittenSince(cn, *ds.Table(), oid, since);
}

} // namespace

void DSI::TestRowEditedByOthers(DS &ds, bool testNeeded)
{
    auto &d = *ds.d;
    const auto table = d.binding.table();
    const bool italian = datasource::italian(ds);
    if (d.query.excludeAllSysField()
        && (!ds.ColExistOID()
            || (!(d.options.ignoreMultiUserAccess() && !testNeeded)
                && !ds.ColExist(table->SignatureColumnName(false)))))
        modGlobal::RaiseLibraryError(&ds, krxrInsufficientData,
                                     italian ? QStringLiteral("Le limitazioni nella selezione dei campi non permettono "
                                                              "l'operazione richiesta")
                                             : QStringLiteral("The limitations in the selection of the fields don't "
                                                              "allow the request operation"));

    // The same element edited by another data source of this program.
    std::shared_ptr<clsDataSource> editor;
    const com::Variant oid = GetCurrentRowOID(ds);
    if (table->QueryEditingDataSource(ds.shared_from_this(), oid, editor, ds.shared_from_this(), true)) {
        const QString key = oid.isNullish() ? QString() : oid.toString();
        modGlobal::RaiseLibraryError(
            &ds, krxrInvalidOperation,
            italian ? QStringLiteral("Dati relativi allo stesso elemento (OID=") + key + QStringLiteral(") della tabella [")
                          + ds.ObjectName() + QStringLiteral("] risultano già in modifica, verificare le operazioni precedenti")
                    : QStringLiteral("Relative data to the same element (OID=") + key + QStringLiteral(") of the table [")
                          + ds.ObjectName() + QStringLiteral("] result already changing, verify the precedents operations"),
            0, true);
    }
    if (d.options.ignoreMultiUserAccess() && !testNeeded) return;
    const auto cn = ds.Connection();
    if (cn->AccessType() == kratMultiUser && !testNeeded) {
        if (LockedRowByConnection(ds)) return;
        if (HasOwnerContainer(ds) && !d.links.container()->RowInvalid() && LockedRowByConnection(*d.links.container()))
            return;
    }
    // Nothing may have written since the record's rows were read, in the
    // transaction they were read in, on an engine whose transaction reads
    // one snapshot: the stored row is the row read, which the check would
    // find unchanged.
    if (readRowStands(ds, *cn) || rowUnwrittenSinceRead(ds, *cn, oid) || rowUnwrittenSinceReadBack(ds, *cn, oid))
        return;
    QString text;
    double stored = 0;
    if (!Road::TestRowSignature(ds, text, stored)) return;
    Road::ReportRowChangedByOthers(ds, text, stored, false);
}

void Road::ReportRowChangedByOthers(DS &ds, const QString &signatureText, double stored, bool evenUnnamed)
{
    const auto table = ds.d->binding.table();
    const auto database = ds.Database();
    const auto cn = ds.Connection();
    // The table's own record of its last change: when, and by whom.
    std::shared_ptr<clsDataSource> changeUser;
    double changeSignature = 0;
    com::Variant changeDate;
    clsConnectionLibrary::CheckTableDataChanges(*cn, *table, changeUser, false, false, changeSignature, changeDate);
    const bool changeFound = !modOSWinUtil::IsNullOrEmpty(changeDate);

    // The signature names the workstation's login row and the time of day;
    // the day is the table's change's, when there is one.
    QString computer, user;
    com::Date when;
    if (stored != 0) {
        auto users = database->Tables()->Item(com::Variant(clsDatabase::GetSysTableName_LoggedUsers()))
                         ->GetDataSource(cn, QString());
        if (users->FindRowOID(cn->GetUserOIDFromSignature(stored), true)) {
            computer = users->ColValueStr(QStringLiteral("ComputerName"));
            user = users->ColValueStr(QStringLiteral("UserName"));
            const double day = changeFound ? changeDate.toDate().serial : modOSWinUtil::GetLibraryNow().serial;
            when = com::Date{std::floor(day) + cn->GetTimeFromSignature(stored)};
        }
    }
    const auto nobody = [&] { return user.isEmpty() && computer.isEmpty(); };
    if (nobody() && changeUser) {
        computer = changeUser->ColValueStr(QStringLiteral("ComputerName"));
        user = changeUser->ColValueStr(QStringLiteral("UserName"));
        when = changeDate.toDate();
    }
    bool named = !nobody() || changeFound;
    if (nobody() && cn->MultiUserDataChangesInfo(*table, computer, user, when)) named = true;
    if (!named && !evenUnnamed) return;
    const QString time = database->FormatValue(com::Variant(when), krxdDateTime);
    modGlobal::RaiseLibraryError(
        table->PresentationName(false), krxrDataChangedAfterRead,
        datasource::italian(ds)
            ? QStringLiteral("Ultima modifica dell'utente [") + user + QStringLiteral("], Computer: ") + computer
                  + QStringLiteral(", Data/Ora: ") + time + QStringLiteral(", ") + signatureText
            : QStringLiteral("Last modification from the user [") + user + QStringLiteral("], Computer: ") + computer
                  + QStringLiteral(", Date/Time: ") + time + QStringLiteral(", ") + signatureText);
}

QString Road::SignatureWriteGuard(DS &ds, const ado::RecordsetPtr &record, const com::Variant &storedByParent)
{
    const auto table = ds.d->binding.table();
    if (table->Columns()->DisableSignatureColumn()) return {};
    // The library's own tables keep rows that every workstation writes over
    // on purpose (a table's last change) or rows of one workstation alone.
    if (table->SystemTable()) return {};
    const QString column = table->SignatureColumnName(false);
    const auto field = ColExistInternal(ds, column, record);
    if (!field) return {};
    const com::Variant read = storedByParent.isEmpty() ? field->OriginalValue() : storedByParent;
    if (read.isMissing()) return {};
    if (modOSWinUtil::IsNullOrEmpty(read)) return QStringLiteral(" AND ") + column + QStringLiteral(" IS NULL");
    // A value stored from a literal may differ from the one read in its
    // last bits; every write's stamp differs from the one before by a step.
    const double signature = read.toDouble();
    const auto bound = [](double value) { return QString::number(value, 'f', 14); };
    return QStringLiteral(" AND ") + column + QStringLiteral(" > ") + bound(signature - kSameSignature)
           + QStringLiteral(" AND ") + column + QStringLiteral(" < ") + bound(signature + kSameSignature);
}

void Road::RefuseWriteOverChange(DS &ds)
{
    const auto table = ds.d->binding.table();
    const QString column = table->SignatureColumnName(false);
    bool found = false;
    const com::Variant read = storedSignature(ds, column, found);
    if (!found)
        modGlobal::RaiseLibraryError(
            table->PresentationName(false), krxrInvalidOperation,
            datasource::italian(ds)
                ? QStringLiteral("I dati non sono più disponibili oppure sono stati eliminati, annullare e ripetere "
                                 "l'intera operazione")
                : QStringLiteral("Data unavailable in this context or deleted, cancel and repeat entire operation"));
    const auto field = ColExistInternal(ds, column, ds.Record());
    const double stored = numberOf(read);
    const com::Variant shownStored = modOSWinUtil::IsNullOrEmpty(read) ? com::Variant(0.0) : com::Variant(stored);
    const com::Variant original = field ? field->OriginalValue() : com::Variant();
    const com::Variant shownRead = modOSWinUtil::IsNullOrEmpty(original) ? com::Variant(0.0) : original;
    ReportRowChangedByOthers(ds, QStringLiteral("Signature: ") + shownStored.toString() + QStringLiteral(" <> ")
                                     + com::Variant(shownRead.toDouble()).toString(),
                             stored, true);
}

// ------------------------------------------------------------------ a row shared with the parent

bool Road::SharesRowWith(const DS &child, const DS &parent)
{
    const auto &table = child.d->binding.table();
    const auto &parentTable = parent.d->binding.table();
    return table && parentTable && table != parentTable && table->InheritanceType() == oitExtendParent
           && table->Name().compare(parentTable->Name(), Qt::CaseInsensitive) == 0
           && child.Connection() == parent.Connection();
}

namespace {

ado::FieldPtr signatureFieldOf(const clsDataSource &ds)
{
    const auto record = const_cast<clsDataSource &>(ds).Record();
    if (!record || record->BOF() || record->EOF_()) return nullptr;
    return DSI::ColExistInternal(ds, Access::d(ds).binding.table()->SignatureColumnName(false), record);
}

com::Variant heldSignature(const clsDataSource &ds)
{
    const auto field = signatureFieldOf(ds);
    if (!field) return {};
    const com::Variant value = field->Value();
    return value.isEmpty() ? com::Variant::null() : value;
}

/// The record, not in change, takes `signature` as what its row holds now,
/// as if read again, when it still holds the one that write replaced:
/// another part of the shared row wrote it.
void settleSignature(clsDataSource &ds, const com::Variant &signature, const com::Variant &replaced)
{
    if (ds.DataClosed() || DSI::IsRecordChanging(ds, true)) return;
    const auto field = signatureFieldOf(ds);
    if (!field || !datasource::sameStamp(field->OriginalValue(), replaced)) return;
    if (datasource::sameStamp(field->Value(), signature) && datasource::sameStamp(field->OriginalValue(), signature))
        return;
    const auto record = ds.Record();
    // Disconnected and unheard, the record takes the value as it stands.
    auto &ev = *Access::d(ds).listeners.events();
    const bool resyncing = ev.ResyncInProgress();
    clsDataSourceEventsInternal::setResyncInProgress(ev, true);
    const auto connection = record->ActiveConnection();
    std::optional<com::ComError> failure;
    try {
        record->setActiveConnection(com::Variant());
        field->setValue(signature);
        record->UpdateBatch(ado::adAffectCurrent);
    } catch (const com::ComError &e) {
        failure = e;
    }
    record->setActiveConnection(connection ? com::Variant(connection) : com::Variant());
    clsDataSourceEventsInternal::setResyncInProgress(ev, resyncing);
    if (failure) throw *failure;
}

} // namespace

com::Variant Road::SignatureAsRead(DS &ds, const ado::RecordsetPtr &record, const com::Variant &storedByParent)
{
    if (!storedByParent.isEmpty()) return storedByParent;
    const auto field = ColExistInternal(ds, ds.d->binding.table()->SignatureColumnName(false), record);
    return field ? field->OriginalValue() : com::Variant();
}

com::Variant Road::SignatureStoredByParent(DS &ds, DS &parent, bool adding)
{
    if (!SharesRowWith(ds, parent)) return {};
    // A new part of the row goes into the parent's row as the parent holds it.
    if (adding) {
        const com::Variant held = heldSignature(parent);
        return held.isEmpty() ? com::Variant::missing() : held;
    }
    // A part read as the row the parent's write replaced: it is still that
    // row, with the parent's part written.
    const auto own = signatureFieldOf(ds);
    const auto &replaced = parent.d->written.signatureReplaced();
    if (!own || replaced.isEmpty() || !datasource::sameStamp(own->OriginalValue(), replaced)) return {};
    return heldSignature(parent);
}

void Road::SignApartFrom(DS &ds, const com::Variant &storedByParent)
{
    const auto field = signatureFieldOf(ds);
    if (!field || modOSWinUtil::IsNullOrEmpty(field->Value())) return;
    const double own = field->Value().toDouble();
    // Past the parent's stamp, and still apart from the one this part read
    // (else its write would leave the column out as unchanged).
    const double apart = stampApartFrom(stampApartFrom(own, storedByParent), field->OriginalValue());
    if (apart == own) return;
    com::Variant value(apart);
    ds.SetColValueInternal(com::Variant(ds.d->binding.table()->SignatureColumnName(false)), value, true);
}

void Road::SettleSharedRow(DS &ds)
{
    const auto parent = GetLinkedParent(ds);
    if (!parent || !SharesRowWith(ds, *parent)) return;
    if (IsRecordChanging(ds, true)) return;
    // The parent's part was written, this one not: it learns the signature.
    settleSignature(ds, heldSignature(*parent), parent->d->written.signatureReplaced());
}

void Road::SettleSharedParents(DS &ds)
{
    auto parent = GetLinkedParent(ds);
    const com::Variant &replaced = ds.d->written.signatureReplaced();
    if (!parent || replaced.isEmpty() || !SharesRowWith(ds, *parent)) return;
    const com::Variant signature = heldSignature(ds);
    for (const DS *child = &ds; parent && SharesRowWith(*child, *parent); parent = GetLinkedParent(*parent)) {
        settleSignature(*parent, signature, replaced);
        child = parent.get();
    }
}

void Road::RefuseSharedRowReadApart(DS &ds, DS &parent)
{
    const auto own = signatureFieldOf(ds);
    const auto theirs = signatureFieldOf(parent);
    if (!own || !theirs || datasource::sameStamp(own->OriginalValue(), theirs->OriginalValue())) return;
    // One part was read before a change made elsewhere: when it is this
    // one, it is refused here; the parent's own write refuses the other.
    QString text;
    double stored = 0;
    if (TestRowSignature(ds, text, stored)) ReportRowChangedByOthers(ds, text, stored, true);
}

bool datasource::waitingRowSignature(clsDataSource &ds, WaitingSignature &out)
{
    // As UpdateRow's EditRow signs a row added in the own rows: a table or
    // an archive that signs nothing leaves the row unsigned.
    auto &d = Access::d(ds);
    out = {};
    const auto &table = *d.binding.table();
    if (table.Columns()->DisableSignatureColumn()) return true;
    const QString name = table.SignatureColumnName(false);
    if (!signedDatabase(ds, name)) return true;
    if (d.query.excludeAllSysField()) return false;
    const auto &kept = signatureFacts(ds, name);
    if (!kept.column || !d.written.signaturePlain()) return false;
    const ado::FieldPtr field = d.written.signatureFieldIn(d.rows.recordset(), name);
    if (!field || !clsDataSourceEventsInternal::FieldNotificationsPlain(*kept.column)
        || !datasource::fieldChangesUnheard(ds, *kept.column))
        return false;
    out.column = kept.column.get();
    out.field = field;
    out.facts = kept.facts;
    return true;
}
