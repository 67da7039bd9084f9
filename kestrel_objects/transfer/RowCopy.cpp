// The row copy's entry and sequence: one row of a data source copied into
// another data source, possibly of another database, with its parent chain,
// the rows its references point at and the files of its file columns.
//
// A copy that is not part of a multi-row copy begins its own transaction on
// the destination's connection (unless the source's connection has one open)
// and opens the copy map when none is open, so a failure anywhere in the
// recursion (a parent, a referenced row) undoes the whole copy.

#include "transfer/rowCopy_p.h"
#include "transfer/transfer_p.h"

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsDatabase.h"
#include "database/itfDataConflict.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

#include <utility>

using com::Variant;
using DSL = clsDataSourceLibrary;

namespace transfer::copy {

bool isEmptyValue(const Variant &value) { return value.isEmpty() || value.isMissing(); }

bool blank(const Variant &value) { return value.isMissing() || modGlobal::IsBlankValue(value); }

Variant normaliseOverwriteRelated(const Variant &given)
{
    if (given.isString()) return given;
    if (given.varType() == com::vbBoolean && given.toBool()) return Variant(QString());
    return Variant();
}

bool referenceOverwrite(const Variant &overwriteRelated, const clsDefReference &reference)
{
    if (!overwriteRelated.isString()) return false;
    const QString text = overwriteRelated.toString();
    if (text.isEmpty()) return true;
    if (text == QLatin1String("@OnlyOwnerReferences@")) return reference.ReferencedOwner();
    const kestrel::NameList list(text);
    return list.names(reference.Name()) || list.names(reference.ReferencedObjectName());
}

DSPtr dataSourceOn(clsDataSource &destination, const QString &objectName, bool disableOnSelect,
                   const std::shared_ptr<clsDefReference> &boundThrough)
{
    const auto ds = destination.GetDataSource(objectName, oqoSimple, false, {}, {}, {}, 0, {}, vybDefault, vybDefault,
                                              {}, true, false, {}, {}, false, false, disableOnSelect);
    if (boundThrough) ds->SetContainerReference(boundThrough, destination.shared_from_this(), true);
    DSL::CopyDefinitionFrom(*ds, destination, false, true, true, true, true);
    return ds;
}

/// Begins a transaction on the destination's connection unless the source's
/// connection has one open. True when the begin opened a level of its own:
/// a begin inside an open transaction joins it, and only a level of its own
/// is closed again by the copy.
bool beginOwnTransaction(clsConnection &source, clsConnection &destination)
{
    if (source.TransStarted()) return false;
    const int16_t levels = destination.TransStartedCount();
    clsConnectionLibrary::BeginAllOrNothing(destination);
    return destination.TransStartedCount() > levels;
}

/// Joins the copy map open on the destination's connection (naming the
/// source's connection when it names none yet), else opens one. True when
/// opened here, for the copy to close it again.
bool openCopyMap(clsConnection &destination, const std::shared_ptr<clsConnection> &source)
{
    if (clsConnectionLibrary::MultipleOperationCacheActive(destination)) {
        if (!clsConnectionLibrary::MultipleOperationCacheConnection(destination))
            clsConnectionLibrary::setMultipleOperationCacheConnection(destination, source);
        return false;
    }
    clsConnectionLibrary::SetMultipleOperationCache(destination, false, source);
    return true;
}

QString presentation(const clsTable &table)
{
    const auto database = table.Database();
    return table.PresentationNameByLanguage(database ? database->LocaleLanguage() : ollDefault, false);
}

RowCopy::RowCopy(clsDataSource &source, clsDataSource &destination, Options options)
    : m_source(source), m_destination(destination), m_options(std::move(options)),
      m_exclude(m_options.excludeFields, kestrel::ListBlanks::Everywhere),
      m_only(m_options.onlyFields, kestrel::ListBlanks::Everywhere),
      m_onlyGiven(!m_options.onlyFields.trimmed().isEmpty())
{
    m_options.overwriteRelated = normaliseOverwriteRelated(m_options.overwriteRelated);
}

bool RowCopy::multiple() const { return m_source.MultipleOperation(); }

Variant RowCopy::cacheGet(clsTable &table, const Variant &sourceOID) const
{
    // An empty reference points at no row, so no copy was made for it.
    if (sourceOID.isNullish()) return {};
    return clsConnectionLibrary::MultipleOperationCacheGet(*m_destination.Connection(), table, sourceOID, nullptr);
}

bool RowCopy::excluded(const QString &name) const
{
    return m_exclude.names(name) || (m_onlyGiven && !m_only.names(name));
}

// ------------------------------------------------------------------ pairs

void RowCopy::setPair(const QString &name, const Variant &value)
{
    for (auto &[pairName, pairValue] : m_pairs) {
        if (pairName == name) {
            pairValue = value;
            return;
        }
    }
    m_pairs.emplace_back(name, value);
}

bool RowCopy::hasPair(const QString &name) const
{
    return std::any_of(m_pairs.begin(), m_pairs.end(), [&](const auto &pair) { return pair.first == name; });
}

Variant RowCopy::pairValue(const QString &name) const
{
    for (const auto &[pairName, value] : m_pairs)
        if (pairName == name) return value;
    return Variant();
}

Variant RowCopy::pairArray() const
{
    std::vector<Variant> items;
    for (const auto &[name, value] : m_pairs) {
        items.push_back(name.isEmpty() ? Variant() : Variant(name));
        items.push_back(value);
    }
    return Variant(com::SafeArray::fromList(items));
}

clsDataSource::FieldValues RowCopy::newRowPairs(bool disableParentIdentify) const
{
    clsDataSource::FieldValues values;
    for (const auto &pair : m_pairs)
        if (!pair.first.isEmpty() && pair.first != QLatin1String("@ExcludeDataSourceFields@")) values.push_back(pair);
    if (disableParentIdentify) values.emplace_back(QStringLiteral("@DisableParentIdentify@"), Variant(true));
    return values;
}

// ------------------------------------------------------------------ sequence

/// What a failure puts back as it was.
void RowCopy::captureState()
{
    m_sourceCopying = m_source.RowCopying();
    if (!multiple()) {
        m_selWhere = m_destination.SelWhere();
        m_selWhereFixed = m_destination.SelWhereFixed();
    }
}

void RowCopy::start()
{
    captureState();
    DSL::SetRowCopying(m_destination, true);
    DSL::SetRowCopying(m_source, true);
    if (!multiple() && !m_options.useCurrentDestinationRow) {
        const auto sourceCn = m_source.Connection();
        const auto destinationCn = m_destination.Connection();
        m_beganTransaction = beginOwnTransaction(*sourceCn, *destinationCn);
        m_openedCache = openCopyMap(*destinationCn, sourceCn);
    }
    m_pairs.clear();
    m_pairs.emplace_back(QString(), Variant());
    if (m_options.disableEvents) m_eventsOff.emplace(*m_destination.Events()).events(true);
}

void RowCopy::restoreCopying()
{
    DSL::SetRowCopying(m_destination, false);
    DSL::SetRowCopying(m_source, m_sourceCopying);
}

void RowCopy::cacheAdd()
{
    clsTable &table = *m_destination.Table();
    clsConnectionLibrary::MultipleOperationCacheWritten(*m_destination.Connection(), table,
                                                        std::exchange(m_claimsStood, 0));
    m_result = DSL::GetCurrentRowOID(m_destination);
    if (table.SystemTable() || m_options.useCurrentDestinationRow) return;
    const Variant sourceOID = DSL::GetCurrentRowOID(m_source);
    if (blank(m_result) || blank(sourceOID)) return;
    clsConnectionLibrary::MultipleOperationCacheAdd(*m_destination.Connection(), table, sourceOID, m_result, nullptr);
    if (m_matchByFields) clsConnectionLibrary::MultipleOperationCacheTake(*m_destination.Connection(), table, m_result);
    if (m_referencesRun)
        clsConnectionLibrary::MultipleOperationCacheCopiedUnder(*m_destination.Connection(), table, sourceOID,
                                                                m_referencesOnNewRow, m_signaturesEqual);
}

void RowCopy::complete()
{
    const auto destinationCn = m_destination.Connection();
    if (m_beganTransaction) destinationCn->CommitTrans(false);
    m_beganTransaction = false;
    if (m_openedCache) clsConnectionLibrary::SetMultipleOperationCache(*destinationCn, true, nullptr);
    m_openedCache = false;
    restoreCopying();
    if (!multiple()) {
        DSL::StoreSelWhere(m_destination, m_selWhere);
        DSL::StoreSelWhereFixed(m_destination, m_selWhereFixed);
        // A later refresh must not load the whole table.
        if (m_destination.GetQueryWhere(false).isEmpty()) DSL::SetOnlyForAddingRecords(m_destination, true);
        DSL::AddDataCopied(m_destination, 1);
    }
    m_eventsOff.reset();
}

QString RowCopy::keyText() const
{
    QString key;
    kestrel::SavedErrorScope().run([&] {
        const auto source = m_source.RowInvalid() ? nullptr : m_source.shared_from_this();
        key = m_destination.Table()->GetUniqueIndexesQueryCriteriaEx1(
            true, source, false, false, omcMatchEqual, m_destination.QueryUniqueIndexRelateFields(), false,
            m_source.Connection()->ProviderType(), pairArray());
    });
    return key;
}

void RowCopy::fail(const com::ComError &error)
{
    kestrel::SavedErrorScope().run([&] { restoreCopying(); });
    if (!multiple()) {
        kestrel::SavedErrorScope().run([&] {
            if (m_destination.RowChanging()) m_destination.CancelRow();
        });
        kestrel::SavedErrorScope().run([&] {
            m_destination.setSelWhere(m_selWhere);
            m_destination.setSelWhereFixed(m_selWhereFixed);
        });
    }
    if (multiple()) throw error;
    const auto destinationCn = m_destination.Connection();
    if (m_beganTransaction) kestrel::SavedErrorScope().run([&] { destinationCn->RollbackTrans(false); });
    if (m_openedCache)
        kestrel::SavedErrorScope().run(
            [&] { clsConnectionLibrary::SetMultipleOperationCache(*destinationCn, true, nullptr); });
    m_eventsOff.reset();
    modGlobal::RaiseLibraryError(presentation(*m_source.Table()), krxrCopyDataError,
                                 error.description() + QStringLiteral("\r\rDESTINAZIONE: [")
                                     + presentation(*m_destination.Table()) + QStringLiteral("]\rCHIAVE: [")
                                     + keyText() + QLatin1Char(']'),
                                 error.number());
    Q_UNREACHABLE();
}

Variant RowCopy::run(Variant &oid)
{
    m_result = Variant();
    bool found = true;
    if (!oid.isMissing()) {
        found = m_source.FindRowOID(oid, false);
    } else {
        m_source.DataEmpty();  // data not read yet have no current row
        if (!m_source.RowInvalid()) oid = m_source.RowOID();
    }
    // A row the source does not hold is not copied, whatever row it stays on.
    if (!found || m_source.RowInvalid()) {
        const QString shown = oid.isMissing() ? QString() : oid.toString();
        const bool it = datasource::italian(m_source);
        const QString detail = it
            ? QStringLiteral("Record da copiare non trovato") + (oid.isMissing() ? QString() : QStringLiteral(", OID [") + shown + QLatin1Char(']'))
                + QStringLiteral(", origine [") + m_source.Table()->ObjectName() + QStringLiteral("], destinazione [")
                + m_destination.Table()->ObjectName() + QLatin1Char(']')
            : QStringLiteral("Record to copy not found") + (oid.isMissing() ? QString() : QStringLiteral(", OID [") + shown + QLatin1Char(']'))
                + QStringLiteral(", origin [") + presentation(*m_source.Table()) + QStringLiteral("], destination [")
                + presentation(*m_destination.Table()) + QLatin1Char(']');
        modGlobal::RaiseLibraryError(&m_source, krxrCopyDataError, detail, 0, true);
        return Variant();
    }
    clsTable &table = *m_destination.Table();
    if (!table.SystemTable() && !m_options.useCurrentDestinationRow) {
        const Variant copied = cacheGet(table, oid);
        if (!isEmptyValue(copied)) {
            completeNarrowerCopy(copied);
            return copied;
        }
    }
    try {
        start();
        chooseIndex();
        presetParent();
        sameDatabaseContainerRule();
        m_settled = earlyLookup();
        parentChain();
        if (!m_settled) findOrCreate();

        linkParent();
        announce();
        signatureTest();
        if (m_write) writeColumns();
        referencesMainPass();
        finalParentIdentification();
        initialValues();
        if (fullCopy()) save();
        cacheAdd();
        deferredReferences();
        selfReferences();
        complete();
        return m_result;
    } catch (...) {
        fail(kestrel::caughtFailure());
    }
}

} // namespace transfer::copy

namespace transfer {

Variant RowsCopy::copyRow(const RowCopyOptions &options, Variant *oid)
{
    copy::Options steps;
    steps.overwriteElement = options.overwriteElement;
    steps.overwriteRelated = options.overwriteRelated;
    steps.useIndexName = options.useIndexName ? *options.useIndexName : QString();
    steps.basic = options.basic;
    steps.disableEvents = options.disableEvents;
    steps.excludeFields = options.excludeFields;
    steps.ignoreParent = options.ignoreParent;
    steps.useCurrentDestinationRow = options.useCurrentDestinationRow;
    steps.disableAllParentIdentify = options.disableAllParentIdentify;
    steps.conflicts = options.conflicts;
    steps.speedBySignature = options.speedBySignature;
    steps.onlyFields = options.onlyFields;
    steps.lookupShape = options.lookupShape;
    copy::RowCopy copy(m_source, m_destination, std::move(steps));
    Variant given = oid ? *oid : Variant::missing();
    const Variant result = copy.run(given);
    if (oid) *oid = given;
    if (options.useIndexName) *options.useIndexName = copy.matchingIndex();
    return result;
}

} // namespace transfer
