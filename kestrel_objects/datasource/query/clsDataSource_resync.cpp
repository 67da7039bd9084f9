// Reading the current record again: the command the cursor re-reads a row
// with, the re-read itself (through the cursor, or by a query of our own
// whose values are copied into the local record), the automatic re-read
// under pessimistic multi-user access, and the comparison of the values read
// with those the database holds now.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/database_p.h"
#include "datasource/dataSource_p.h"
#include "datasource/events/sinks_p.h"
#include "datasource/query/queryRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/SavedErrorScope.h"
#include "util/lib/hearing.h"
#include "util/lib/libraryState.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/lib/sqlDialect.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceQueryRoad;
using EvI = clsDataSourceEventsInternal;

namespace {

using ado::AdoErrors::kRowDeleted;
constexpr int32_t kRowChanged = int32_t(0x80040E20);

using datasource::recordOpen;
bool clientCursor(const ado::RecordsetPtr &rs) { return rs->CursorLocation() == ado::adUseClient; }

/// The process-wide flag of a value copy, cleared however the copy ends.
class ValueCopyFlag {
public:
    ValueCopyFlag() { EvI::setGlobalResyncInProgress(true); }
    ~ValueCopyFlag() { EvI::setGlobalResyncInProgress(false); }
};

QString printed(const com::Variant &value) { return value.isNullish() ? QString() : value.toString(); }

/// Where each field of a record stands among the fields of the query that
/// reads its row back (-1: not there), by the two layouts: a data source
/// writing row after row reads each back by the same statement into the
/// same record, and would look every name up again.
struct CopyPlaces {
    uint64_t to = 0, from = 0;
    // Shared: a handler the copy sets off may copy another row meanwhile.
    std::shared_ptr<const std::vector<int>> places;
};
thread_local std::array<CopyPlaces, 4> t_copyPlaces;
thread_local size_t t_copyPlacesNext = 0;

std::shared_ptr<const std::vector<int>> copyPlaces(const ado::Fields &to, const ado::Fields &from)
{
    const uint64_t a = to.layout(), b = from.layout();
    if (a == 0 || b == 0) return nullptr;
    for (const CopyPlaces &kept : t_copyPlaces)
        if (kept.to == a && kept.from == b) return kept.places;
    auto places = std::make_shared<std::vector<int>>(size_t(to.Count()), -1);
    for (int i = 0; i < to.Count(); ++i)
        if (const auto field = from.find(to.Item(i)->Name())) (*places)[size_t(i)] = field->index();
    t_copyPlaces[t_copyPlacesNext] = {a, b, places};
    t_copyPlacesNext = (t_copyPlacesNext + 1) % t_copyPlaces.size();
    return places;
}

/// What the command that reads a data source's rows again by their key
/// ("=?") is composed from besides its table's declarations: two data
/// sources alike in all of it get the same text, so the one composed for
/// the first serves the next (an operation opens new data sources of the
/// same few kinds for every row it writes).
struct ResyncInputs {
    const clsTable *table = nullptr;
    const clsConnection *connection = nullptr;
    uint64_t definitions = 0;
    Kestrel_UserAccessLevel level = krulUserDefault;
    Kestrel_LocaleLanguage language = {};
    std::array<bool, 6> joinSwitches{};
    Kestrel_DatabaseType dbType = krxtUnknown;
    QString userSchema;
    bool customConnection = false;
    // The request.
    bool simple = false;
    bool fieldsGiven = false;
    QString fields;
    // The data source's selection and query options.
    bool passThrough = false;
    QString selectionFields;
    Kestrel_QueryOptions completeInfo = oqoSimple;
    bool externalPathsLeftOut = false;
    const clsDefReference *containerReference = nullptr;
    bool excludeMultipleReferenceCountFields = false;
    QString shapeTableList;
    bool joinChildTables = false;
    bool uniqueIndexRelateFields = false;

    bool operator==(const ResyncInputs &) const = default;
};

struct KeptResync {
    ResyncInputs inputs;
    std::weak_ptr<const clsTable> table;
    std::weak_ptr<const clsConnection> connection;
    QString key;
    QString command;
};

thread_local kestrel::KeptStore<KeptResync, 64> t_resyncs;

const KeptResync *keptResync(const ResyncInputs &inputs)
{
    return t_resyncs.find([&](const KeptResync &kept) {
        return !kept.table.expired() && !kept.connection.expired() && kept.inputs == inputs;
    });
}

/// The inputs of the data source's command by key; none when it may not be kept.
std::optional<ResyncInputs> resyncInputsOf(clsDataSource &ds, const com::Variant &fields, bool simple)
{
    auto &d = datasource::Access::d(ds);
    const auto &table = d.binding.table();
    // A composition with currency conversions reads more than declarations.
    if (d.query.includeCurrencyConversionFields() || !clsTableLibrary::CompositionsUnheard(*table)) return std::nullopt;
    const auto cn = ds.Connection();
    ResyncInputs in;
    in.table = table.get();
    in.connection = cn.get();
    in.definitions = kestrel::definitionsGeneration();
    if (const auto database = table->Database()) {
        in.level = database->UALevel();
        in.language = database->LocaleLanguage();
    }
    in.joinSwitches = kestrel::libraryState().joinSwitches();
    in.dbType = cn->ProviderType();
    in.userSchema = ds.UserSchema();
    in.customConnection = cn->IsCustom();
    in.simple = simple;
    in.fieldsGiven = !fields.isMissing();
    if (in.fieldsGiven) in.fields = fields.toString();
    in.passThrough = !d.selection.passThroughQuery().isEmpty();
    in.selectionFields = d.selection.fields();
    in.completeInfo = d.query.completeInfo();
    in.externalPathsLeftOut = Road::ExcludesExternalPaths(ds, false, simple, vybDefault);
    in.containerReference = d.links.containerReference().get();
    in.excludeMultipleReferenceCountFields = d.query.excludeMultipleReferenceCountFields();
    in.shapeTableList = d.query.shapeTableList();
    in.joinChildTables = d.selection.joinChildTables();
    in.uniqueIndexRelateFields = d.options.queryUniqueIndexRelateFields();
    return in;
}

} // namespace

// ------------------------------------------------------------------ the resync command

QString Road::BuildResyncCommand(DS &ds, const com::Variant &fields, bool simple, const com::Variant &keyValue,
                                const QString &extra)
{
    auto &d = *ds.d;
    const auto cn = ds.Connection();
    const Kestrel_DatabaseType dbType = cn->ProviderType();
    const auto oidColumn = d.binding.table()->OIDColumn();
    const auto compose = [&](const QString &key) {
        QString command = GetQueryStringInternal(ds, fields, simple ? 0 : int32_t(d.query.completeInfo()), true, true,
                                                 true, 0, false, simple, com::Variant(key), nullptr, vybFalse, dbType,
                                                 ds.UserSchema(), vybDefault, vybDefault, vybDefault, vybDefault);
        if (!extra.isEmpty()) command += QLatin1Char(' ') + extra;
        return command;
    };
    // A command with more after the key is made each time; the one by key
    // alone may have been made for a data source alike, and serves a given
    // row too (a written row is read back by its key, row after row) with
    // the key's value in place of its marker.
    std::optional<ResyncInputs> inputs;
    const KeptResync *kept = nullptr;
    if (extra.isEmpty()) {
        inputs = resyncInputsOf(ds, fields, simple);
        kept = inputs ? keptResync(*inputs) : nullptr;
        if (kept && keyValue.isMissing()) return d.selection.resyncCommand(kept->key, [&] { return kept->command; });
        if (!kept && inputs && !keyValue.isMissing()) {
            QString marked = oidColumn->DefinitionForQuery(true, QString(), true, dbType) + QStringLiteral("=?");
            QString command = compose(marked);
            t_resyncs.keep({*inputs, d.binding.table(), cn, std::move(marked), std::move(command)});
            kept = keptResync(*inputs);
            inputs.reset();
        }
    }
    const QString key = keyValue.isMissing()
                            ? oidColumn->DefinitionForQuery(true, QString(), true, dbType) + QStringLiteral("=?")
                            : oidColumn->QueryStringEx(keyValue, true, omcMatchEqual, com::Variant::missing(),
                                                       QStringLiteral("%"), false, dbType);
    return d.selection.resyncCommand(key, [&] {
        if (kept && kept->command.count(kept->key) == 1) {
            QString command = kept->command;
            return command.replace(kept->key, key);
        }
        QString command = compose(key);
        if (inputs && keyValue.isMissing()) t_resyncs.keep({std::move(*inputs), d.binding.table(), cn, key, command});
        return command;
    });
}

void DSI::SetResyncCommand(DS &ds, const ado::RecordsetPtr &rsIn, const com::Variant &fields, bool simple,
                           const com::Variant &keyValue, const QString &extra)
{
    auto &d = *ds.d;
    const ado::RecordsetPtr rs = rsIn ? rsIn : d.rows.recordset();
    if (!rs) return;
    const bool defaultRequest = fields.isMissing() && !simple && keyValue.isMissing() && extra.isEmpty();
    if (!d.refresh.defaultResyncCommand().isEmpty() && (defaultRequest || !d.selection.passThroughQuery().isEmpty())) {
        if (clientCursor(rs)) rs->setResyncCommand(d.refresh.defaultResyncCommand());
        return;
    }
    const QString command = Road::BuildResyncCommand(
        ds, d.selection.passThroughQuery().isEmpty() ? fields : com::Variant(QString()), simple, keyValue, extra);
    if (command.isEmpty()) return;
    if (clientCursor(rs)) rs->setResyncCommand(command);
    if (defaultRequest) d.refresh.setDefaultResyncCommand(command);
}

// ------------------------------------------------------------------ re-reading a record

bool DSI::ResyncRecord(DS &ds, const ado::RecordsetPtr &rsIn, const QString &extra, const com::Variant &oid,
                       bool *valuesRead)
{
    if (valuesRead) *valuesRead = false;
    auto &d = *ds.d;
    const ado::RecordsetPtr rs = rsIn ? rsIn : d.rows.recordset();
    if (!recordOpen(rs) || rs->BOF() || rs->EOF_()) return false;
    const auto cn = ds.Connection();
    const auto &dialect = kestrel::sqlDialect(cn->ProviderType());
    bool byQuery = d.refresh.resyncMethod() == 2 || !rs->ActiveConnection()
                   || d.binding.table()->Columns()->CustomFieldCount() > 0 || !d.selection.fields().isEmpty()
                   || !rs->Supports(ado::adResync) || dialect.resyncByQuery;
    auto &ev = *d.listeners.events();
    const bool resyncing = ev.ResyncInProgress();
    EvI::setResyncInProgress(ev, true);
    bool result = false;
    std::optional<com::ComError> saved;
    bool commandRestored = true;
    QString keptCommand;
    const bool customKey = !d.binding.table()->Columns()->CustomOIDColumnName().isEmpty();

    if (!byQuery) {
        if (customKey || !extra.isEmpty() || !oid.isMissing()) {
            const com::Variant key = oid.isMissing() ? GetCurrentRowOID(ds) : oid;
            if (!modGlobal::IsBlankValue(key)) {
                if (clientCursor(rs)) {
                    keptCommand = rs->ResyncCommand();
                    commandRestored = false;
                }
                SetResyncCommand(ds, rs, com::Variant::missing(), false, key, extra);
            }
        }
        std::optional<com::ComError> failed;
        {
            // The re-read's failure is told apart here: nothing of it stays saved.
            kestrel::SavedErrorScope reread(kestrel::SavedErrorScope::Earlier::Dropped);
            try {
                rs->Resync(ado::adAffectCurrent, ado::adResyncAllValues);
            } catch (const com::ComError &e) {
                failed = e;
            }
        }
        if (!failed) {
            result = true;
            if (valuesRead) *valuesRead = true;
            d.refresh.setResyncMethod(1);
        } else if (failed->number() == ado::AdoErrors::kGeneric) {
            byQuery = true;
        } else if (failed->number() == kRowChanged || failed->number() == kRowDeleted) {
            result = true;
        } else if (failed->number() != ado::AdoErrors::kMultipleStep) {
            saved = failed;
        }
        if (!commandRestored && (customKey || !extra.isEmpty())) {
            rs->setResyncCommand(keptCommand);
            commandRestored = true;
        }
    }

    if (byQuery && !saved) {
        const auto connection = rs->ActiveConnection();
        std::optional<com::ComError> captured;
        try {
            rs->setActiveConnection(com::Variant::nothing());
            const com::Variant key = oid.isMissing() ? GetCurrentRowOID(ds) : oid;
            const QString query = Road::BuildResyncCommand(ds, com::Variant::missing(), false, key, QString());
            const auto read = OpenQueryRecordset(ds, query, nullptr, false);
            if (read && !read->EOF_()) {
                // The copy's handlers report through the saved error.
                kestrel::SavedErrorScope copying(kestrel::SavedErrorScope::Earlier::Dropped);
                result = Road::CopyRecordValues(ds, rs, read);
                if (copying.failed()) {
                    const com::ComError &e = *copying.error();
                    captured = com::ComError(e.number(), e.source(), e.description());
                } else if (result) {
                    if (valuesRead) *valuesRead = true;
                    d.refresh.setResyncMethod(2);
                }
            }
            modGlobal::CloseRecordset(read);
        } catch (const com::ComError &e) {
            captured = e;
        }
        try {
            rs->setActiveConnection(connection ? com::Variant(connection) : com::Variant());
            SetResyncCommand(ds, d.rows.recordset());
            modGlobal::SetRecordsetCursorOptions(rs, *cn, d.binding.table()->Name(), false);
        } catch (const com::ComError &e) {
            if (!captured) captured = e;
        }
        if (captured) saved = captured;
    }
    if (!commandRestored) rs->setResyncCommand(keptCommand);
    EvI::setResyncInProgress(ev, resyncing);
    d.currentRow.forgetOid();
    if (saved) throw *saved;
    return result;
}

uint64_t DSI::ConnectionGeneration(const DS &ds)
{
    const clsConnection *cn = ds.d->binding.connection().get();
    return cn && !cn->IsCustom() ? cn->WriteGeneration() : 0;
}

bool DSI::ReadBackHolds(const DS &ds, const com::Variant &oid)
{
    auto &d = *ds.d;
    uint64_t since = 0;
    if (!d.rowChanges.readBackStands(oid, &since)) return false;
    const clsConnection *cn = d.binding.connection().get();
    if (!cn || cn->IsCustom()) return false;
    try {
        return clsConnectionLibrary::TablesUnchangedSince(*cn, since, *d.binding.table());
    } catch (const com::ComError &) {
        return false;
    }
}

bool DSI::ResyncRecordKept(DS &ds, const ado::RecordsetPtr &rs)
{
    if (!ResyncRecord(ds, rs)) return false;
    const ado::RecordsetPtr record = rs ? rs : ds.d->rows.recordset();
    return !(record->BOF() || record->EOF_() || datasource::recordDeleted(*record));
}

bool Road::CopyRecordValues(DS &ds, const ado::RecordsetPtr &localIn, const ado::RecordsetPtr &source)
{
    const ado::RecordsetPtr local = localIn ? localIn : ds.d->rows.recordset();
    ValueCopyFlag copying;
    bool result = true;
    bool blocked = false;
    const auto fields = local->Fields();
    const auto from = source->Fields();
    // The copy keeps the sink idle: where it alone hears of the record, the
    // field events it would return from at once are not raised.
    const auto &sink = ds.d->listeners.recordSink();
    auto places = copyPlaces(*fields, *from);
    const uint64_t layout = fields->layout();
    bool heard = false;
    for (int i = 0; i < fields->Count() && !blocked; ++i) {
        // A handler that opened the record again gave it other fields.
        if (places && (size_t(i) >= places->size() || (heard && fields->layout() != layout))) places.reset();
        const auto field = fields->Item(i);
        const int at = places ? (*places)[size_t(i)] : -1;
        const ado::FieldPtr other = places ? (at < 0 ? nullptr : from->Item(at)) : from->find(field->Name());
        if (!other) continue;
        const com::Variant value = other->Value();
        if (modGlobal::IsSameValue(field->Value(), value)) continue;
        try {
            const bool muted = sink && local->muteNextFieldEvents(*sink);
            const auto unmute = qScopeGuard([&] {
                if (muted) local->unmuteFieldEvents();
            });
            heard = heard || !muted;
            field->setValue(value);
        } catch (const com::ComError &e) {
            result = false;
            if (modGlobal::IsSameValue(field->Value(), value)) continue;
            // A value the database works out may stay behind; any other stops the copy.
            const auto column = ds.ColField(field->Name());
            const bool derived = column
                                 && (column->CustomField() || column->QueryField() || column->ReadOnly()
                                     || (field->Attributes() & ado::adFldRowID) || !(field->Attributes() & ado::adFldUpdatable));
            if (derived) continue;
            kestrel::saveFailure(e);
            blocked = true;
        }
    }
    if (!blocked && !kestrel::runSavingFailure([&] { local->UpdateBatch(ado::adAffectCurrent); })) result = false;
    return result;
}

bool DSI::CompareOriginalValues(DS &ds, const ado::RecordsetPtr &localIn, const ado::RecordsetPtr &database,
                                QString &report)
{
    const ado::RecordsetPtr local = localIn ? localIn : ds.d->rows.recordset();
    bool result = true;
    const auto fields = local->Fields();
    const auto stored = database->Fields();
    // What the reads of the values leave saved is not the caller's to hear.
    kestrel::SavedErrorScope reading(kestrel::SavedErrorScope::Earlier::Dropped);
    for (int i = 0; i < fields->Count(); ++i) {
        try {
            const auto field = fields->Item(i);
            const auto other = stored->find(field->Name());
            if (!other) continue;
            std::shared_ptr<clsDefColumn> column;
            try {
                column = ds.ColField(field->Name());
            } catch (const com::ComError &) {
                // A field without a column of its own is compared all the same.
            }
            if (column && column->CustomField()) continue;
            const com::Variant original = field->OriginalValue();
            const com::Variant now = other->Value();
            if (modGlobal::IsSameValue(original, now)) continue;
            result = false;
            if (!report.isEmpty()) report += QLatin1Char('\r');
            report += QLatin1Char('[') + field->Name() + QStringLiteral("], Original: ") + printed(original);
            const com::Variant current = field->Value();
            if (!current.isNullish() && !original.isNullish() && !modGlobal::IsSameValue(current, original))
                report += QStringLiteral(", Current: ") + printed(current);
            report += QStringLiteral(", Compare: ") + printed(now);
        } catch (const com::ComError &) {
            // A field that cannot be read is left out of the comparison.
        }
    }
    return result;
}

// ------------------------------------------------------------------ when to re-read

bool DSI::AutoResyncIfNeeded(DS &ds)
{
    auto &d = *ds.d;
    const auto cn = ds.Connection();
    if (cn->AccessType() != kratMultiUser || !d.options.ignoreMultiUserAccess() || !cn->MultiUserDataAutoResync())
        return false;
    if (!ds.NeedRefresh() || !cn->MultiUserPessimisticAccess()) return false;
    if (ResyncRecord(ds, ds.Record(), QString(), com::Variant::missing())) return true;
    if (clsKestrel::EnableDebug())
        ds.RaiseMessage(QStringLiteral("NOT SYNC: \r") + ds.ObjectName() + QLatin1Char('=') + ds.RowOID().toString());
    return false;
}

bool datasource::DataSourceReading::ResyncCurrentRow(bool onlyIfNeeded)
{
    if (DataClosed() || self().RowInvalid() || !self().ColExistOID()) return false;
    if (onlyIfNeeded && !NeedRefresh()) return false;
    if (DSI::ResyncRecord(self(), Record(), QString(), com::Variant::missing())) return true;
    DSI::ForgetChangedRow(self(), DSI::GetCurrentRowOID(self()));
    return false;
}

// ------------------------------------------------------------------ a container row told of a change

bool DSI::NotifyBeforeUpdateReference(DS &ds, DSPtr &referenced, QString &referenceName, bool &deleting,
                                      bool &inMemory)
{
    auto level = EventLevelNotifyData(ds);
    return RaiseOnBeforeUpdateReference(ds, referenced, referenceName, deleting, inMemory, level, false, true);
}

bool DSI::NotifyUpdateReference(DS &ds, DSPtr &referenced, QString &referenceName, bool &deleting, bool &inMemory)
{
    auto level = EventLevelNotifyData(ds);
    return RaiseOnUpdateReference(ds, referenced, referenceName, deleting, inMemory, level, false, true);
}
