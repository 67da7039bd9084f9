// Row signatures: every row carries the workstation and the time of day of
// its last edit, stamped when an edit starts and compared with what is stored
// before the cursor changes the row, so that a change made elsewhere since
// the row was read is noticed instead of overwritten.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/dataSource_p.h"
#include "datasource/sinks_p.h"
#include "datasource/writtenNames_p.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <cmath>

using DSI = clsDataSourceInternal;
using datasource::Access;

namespace {

/// What is kept of the data source's table for its signatures: renewed
/// when the data source works on another table. Columns are never taken
/// away: the signature column found stays.
datasource::SignatureFieldCache &signatureFacts(clsDataSource &ds, const QString &name)
{
    auto &d = Access::d(ds);
    auto &known = d.signatureField;
    if (known.table != d.table.get()) {
        known = {};
        if (!d.table->Columns()->ExistEx(name, false, known.column)) known.column.reset();
        known.database = d.table->Database();
        known.table = d.table.get();
    }
    return known;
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
    if (d.pendingFieldValues || !d.temporaryRecordChecked || d.useClonedData || ds.ReadOnly()
        || !(addingInOwnRows || DSI::IsRecordAdding(ds)))
        return false;
    const auto record = addingInOwnRows ? d.recordset : ds.Record();
    if (!record) return false;
    auto &known = signatureFacts(ds, name);
    const auto &column = known.column;
    if (!column || !datasource::plainAsDecided(known, datasource::storedAsWritten)) return false;
    const ado::FieldPtr field = datasource::keptFieldOr(known, record, [&] { return record->Fields()->find(name); });
    if (!field) return false;
    com::Variant old = field->Value();
    if (old.isEmpty()) old = com::Variant::null();
    try {
        return datasource::writeFieldQuietly(ds, record, name, column, field, old, value, true);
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

double clsDataSource::RowSignature(bool formattedForQuery)
{
    if (!d->table) return 0.0;
    const QString column = d->table->SignatureColumnName(false);
    if (!signedDatabase(*this, column)) return 0.0;
    if (!formattedForQuery) return numberOf(ColValue(column));
    // The value as a query sees it: the literal of the DBMS read back.
    return modOSWinUtil::ValInvariant(ColValueForQuery(column));
}

void clsDataSource::RefreshRowSignature(bool forceSign) { DSI::RefreshRowSignatureOf(*this, forceSign, false); }

void DSI::RefreshRowSignatureOf(DS &ds, bool forceSign, bool addingInOwnRows)
{
    auto &d = *ds.d;
    bool sign = !d.table->Columns()->DisableSignatureColumn();
    const QString column = d.table->SignatureColumnName(false);
    if (sign && !forceSign && ds.RowCopying()) {
        // A copied row keeps the signature it brought.
        const auto field = ColExistInternal(ds, column, nullptr);
        sign = !field || modOSWinUtil::IsNullOrEmpty(field->Value());
    }
    if (sign && signedDatabase(ds, column)) {
        if (d.excludeAllSysField && !ColExistInternal(ds, column, nullptr)) {
            sign = false;
        } else {
            com::Variant value(ds.Connection()->GetCurrentSignature());
            if (!signAddedRowQuietly(ds, column, value, addingInOwnRows))
                ds.SetColValueInternal(com::Variant(column), value, true);
        }
    } else {
        sign = false;
    }
    if (sign) return;
    if (d.multiUserDataLock == oloLockEditRow && !IsRecordChanging(ds, false)
        && !LockedRowByConnection(ds, GetCurrentRowOID(ds)))
        LockRowIfNeeded(ds);
}

bool clsDataSource::RowSignatureChanged()
{
    QString text;
    double stored = 0;
    return DSI::TestRowSignature(*this, text, stored);
}

bool DSI::TestRowSignature(DS &ds, QString &text, double &stored)
{
    const auto table = ds.d->table;
    if (table->Columns()->DisableSignatureColumn()) return false;
    const QString column = table->SignatureColumnName(false);
    const auto cn = ds.Connection();
    const QString query = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ")
                          + table->GetSchemaQualifiedName(cn->UserSchema()) + QStringLiteral(" WHERE ")
                          + ds.RowOIDQueryString(false);
    const auto rs = OpenQueryRecordset(ds, query, nullptr, false);
    const bool none = rs->BOF() || rs->EOF_();
    com::Variant read = none ? com::Variant() : rs->Fields()->Item(0)->Value();
    rs->Close();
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
    text = QStringLiteral("Signature: ") + QString::number(stored, 'g', 17) + QStringLiteral(" <> ")
           + QString::number(reported, 'g', 17);
    if (clsKestrel::EnableDebug() || clsKestrel::LibraryTraceEnabled()) {
        text += QStringLiteral("; ROUND(") + QString::number(decimals) + QStringLiteral("): ")
                + QString::number(roundTo(stored, decimals), 'g', 17) + QStringLiteral(" <> ")
                + QString::number(roundTo(reported, decimals), 'g', 17) + QStringLiteral("); FIX(")
                + QString::number(decimals) + QStringLiteral("): ") + QString::number(cutTo(stored, decimals), 'g', 17)
                + QStringLiteral(" <> ") + QString::number(cutTo(reported, decimals), 'g', 17) + QLatin1Char(')');
    }
    return true;
}

void DSI::TestRowEditedByOthers(DS &ds, bool testNeeded)
{
    auto &d = *ds.d;
    const auto table = d.table;
    const auto database = ds.Database();
    const bool italian = datasource::italian(ds);
    if (d.excludeAllSysField
        && (!ds.ColExistOID()
            || (!(d.ignoreMultiUserAccess && !testNeeded) && !ds.ColExist(table->SignatureColumnName(false)))))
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
    if (d.ignoreMultiUserAccess && !testNeeded) return;
    const auto cn = ds.Connection();
    if (cn->AccessType() == kratMultiUser && !testNeeded) {
        if (LockedRowByConnection(ds)) return;
        if (HasOwnerContainer(ds) && !d.containerDS->RowInvalid() && LockedRowByConnection(*d.containerDS))
            return;
    }
    QString text;
    double stored = 0;
    if (!TestRowSignature(ds, text, stored)) return;

    // Who changed the row, and when: the signature names the workstation's
    // login row and the time of day.
    QString computer, user;
    com::Date when;
    if (stored != 0) {
        auto users = database->Tables()->Item(com::Variant(clsDatabase::GetSysTableName_LoggedUsers()))
                         ->GetDataSource(cn, QString());
        if (users->FindRowOID(cn->GetUserOIDFromSignature(stored), true)) {
            computer = users->ColValueStr(QStringLiteral("ComputerName"));
            user = users->ColValueStr(QStringLiteral("UserName"));
            when = com::Date{std::floor(modOSWinUtil::GetLibraryNow().serial) + cn->GetTimeFromSignature(stored)};
        }
    }
    if (user.isEmpty() && computer.isEmpty() && !cn->MultiUserDataChangesInfo(*table, computer, user, when)) return;
    const QString time = database->FormatValue(com::Variant(when), krxdDateTime);
    modGlobal::RaiseLibraryError(
        table->PresentationName(false), krxrDataChangedAfterRead,
        italian ? QStringLiteral("Ultima modifica dell'utente [") + user + QStringLiteral("], Computer: ") + computer
                      + QStringLiteral(", Data/Ora: ") + time + QStringLiteral(", ") + text
                : QStringLiteral("Last modification from the user [") + user + QStringLiteral("], Computer: ") + computer
                      + QStringLiteral(", Date/Time: ") + time + QStringLiteral(", ") + text);
}
