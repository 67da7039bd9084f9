// The multi-row copy of a data source's selection into another data source,
// possibly of another database, and the row copy it runs for each row: the
// destination row is found by a unique index (references in the index
// translated into destination keys through the copy map) or made new, the
// like-named columns and the single references are written, and the save
// meets duplicate data through the caller's conflict manager.
//
// The row copy here covers what a table-by-table copy of two archives of
// one definition needs: the rows single references and the parent link
// point at are copied along (once per operation, through the copy map), and
// the links of multiple references are rebuilt towards the copies of their
// elements. Not built: the parent chain's own rules (a parent identified by
// its child's values), the removal of destination links the source row
// lacks, and embedded files.

#include "datasource/clsDataSource.h"

#include "connection/clsConnection.h"
#include "connection/clsConnectionInternal_p.h"
#include "database/clsDatabase.h"
#include "database/itfDataConflict.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefColumnsInternal_p.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefIndexesInternal_p.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/sqlDialect_p.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QCoreApplication>
#include <QStringList>

using com::Variant;

namespace {

bool absent(const Variant &v) { return v.isMissing() || v.isNullish(); }

/// The table's columns in declaration order.
std::vector<std::shared_ptr<clsDefColumn>> columnsOf(const clsTable &table)
{
    const auto &collection = clsDefColumnsInternal::GetCollection(*table.Columns());
    std::vector<std::shared_ptr<clsDefColumn>> columns;
    for (int i = 1; i <= collection.Count(); ++i) columns.push_back(collection.Item(i));
    return columns;
}

QString chooseIndex(const clsTable &table, bool basicCopy);

struct RowCopy {
    clsDataSource &source;
    clsDataSource &destination;
    bool overwrite;
    QString indexName;
    bool basic;
    bool disableEvents;
    std::shared_ptr<itfDataConflict> conflicts;
    bool signatureTest;
    Variant overwriteRelated;

    clsTable &sourceTable() const { return *source.Table(); }
    clsTable &destinationTable() const { return *destination.Table(); }
    clsConnection &destinationConnection() const { return *destination.Connection(); }

    bool fieldOf(const clsDataSource &ds, const QString &name) const
    {
        const auto rs = clsDataSourceInternal::GetRecordsetNoRefresh(ds);
        return rs && rs->Fields()->find(name) != nullptr;
    }

    /// The destination key of the row a source link points at: its copy when
    /// the copy map has one, else the same key.
    Variant destinationKey(const clsDefReference &reference, const Variant &sourceKey) const
    {
        if (absent(sourceKey)) return sourceKey;
        const auto referenced = reference.ReferencedTable();
        if (!referenced || referenced->SystemTable()) return sourceKey;
        const Variant copied =
            clsConnectionInternal::MultipleOperationCacheGet(destinationConnection(), *referenced, sourceKey, nullptr);
        return copied.isEmpty() ? sourceKey : copied;
    }

    /// The value a destination index entry is matched against.
    Variant entryValue(const clsDefIndex &index, int position) const
    {
        const auto column = index.ColItem(position);
        if (index.IsReference(position)) {
            const auto reference = index.RefItem(position);
            return destinationKey(*reference, source.ColValue(column->Name()));
        }
        return source.ColValue(column->Name());
    }

    QString indexCriteria(const clsDefIndex &index) const
    {
        QStringList parts;
        for (int i = 1; i <= index.ColCount(); ++i) {
            const auto column = index.ColItem(i);
            if (!column || !fieldOf(source, column->Name())) return {};
            parts << column->QueryString(entryValue(index, i), false, omcMatchEqual, Variant::missing(),
                                         QStringLiteral("%"), true);
        }
        return parts.join(QStringLiteral(" AND "));
    }

    /// Every plain column both rows have: the match of a table without a
    /// usable unique index.
    QString fieldsCriteria() const
    {
        QStringList parts;
        for (const auto &column : columnsOf(destinationTable())) {
            if (column->SystemField() || column->CustomField() || column->QueryField()) continue;
            if (!fieldOf(source, column->Name())) continue;
            parts << column->QueryString(source.ColValue(column->Name()), false, omcMatchEqual, Variant::missing(),
                                         QStringLiteral("%"), true);
        }
        return parts.join(QStringLiteral(" AND "));
    }

    static bool startsWithAutoincrement(const clsDefIndex &index)
    {
        const auto first = index.ColItem(1);
        return first && first->Autoincrement();
    }

    /// Places the destination on the row that stands for the source row;
    /// False when there is none.
    bool findDestination() const
    {
        const auto indexes = destinationTable().Indexes();
        if (indexes->Count() == 0) return false;
        bool byFields = indexes->UniqueIndexCount() == 0;
        if (!byFields && indexName.isEmpty() && indexes->UniqueIndexCount() == 1) {
            const auto first = indexes->GetFirstUniqueIndex();
            byFields = first && startsWithAutoincrement(*first);
        }
        QString criteria;
        if (!byFields) {
            if (!indexName.isEmpty() && indexes->Exist(indexName)) {
                criteria = indexCriteria(*indexes->Item(indexName));
            } else {
                QStringList alternatives;
                for (int i = 1; i <= indexes->Count(); ++i) {
                    const auto index = indexes->Item(i);
                    if (!index->Unique() || startsWithAutoincrement(*index)) continue;
                    const QString one = indexCriteria(*index);
                    if (!one.isEmpty()) alternatives << QLatin1Char('(') + one + QLatin1Char(')');
                }
                criteria = alternatives.join(QStringLiteral(" OR "));
            }
            byFields = criteria.isEmpty();
        }
        if (byFields) criteria = fieldsCriteria();
        if (criteria.isEmpty()) return false;
        const bool found = destination.FindRow(criteria);
        const bool byOID = indexName.compare(indexes->GetOIDIndexName(), Qt::CaseInsensitive) == 0;
        if (found && basic && byOID && !modGlobal::IsSameValue(source.RowOID(), destination.RowOID()))
            alignmentFailure(QStringLiteral("(OID differenti)"), QStringLiteral("(different OID)"));
        if (!found && basic && !indexName.isEmpty() && !byOID && destination.FindRowOID(source.RowOID()))
            alignmentFailure(QStringLiteral("(OID disallineati)"), QStringLiteral("(unaligned OID)"));
        return found;
    }

    [[noreturn]] void alignmentFailure(const QString &italian, const QString &english) const
    {
        const auto database = destination.Database();
        const bool it = !database || database->LocaleLanguage() == ollItalian;
        modGlobal::RaiseLibraryError(&destination, krxrCustomError,
                                     it ? QStringLiteral("I dati nella destinazione non possono essere allineati "
                                                         "usando questa modalita' base ")
                                              + italian
                                        : QStringLiteral("The data in the destination could not be lined up using "
                                                         "this basic modality ")
                                              + english);
    }

    /// Both rows carry signatures and they agree: the row is copied already.
    bool signaturesMatch() const
    {
        if (!signatureTest || destination.RowChanging()) return false;
        if (sourceTable().Columns()->DisableSignatureColumn() || destinationTable().Columns()->DisableSignatureColumn())
            return false;
        const auto sourceDb = source.Database();
        const auto destinationDb = destination.Database();
        if (!sourceDb || !destinationDb || sourceDb->Version() <= 1.5 || destinationDb->Version() <= 1.5) return false;
        const QString signature = clsDefColumns::SignatureColumnName();
        if (!fieldOf(source, signature) || !fieldOf(destination, signature)) return false;
        const Variant a = source.ColValue(signature);
        const Variant b = destination.ColValue(signature);
        if (absent(a) || absent(b)) return false;
        int16_t decimals = -1;
        return modGlobal::IsSameNumber(a.toDouble(), b.toDouble(), decimals);
    }

    void writeColumns(bool addingAtEntry) const
    {
        clsConnection &cn = destinationConnection();
        const QString signature = clsDefColumns::SignatureColumnName();
        const auto oidIndex = destinationTable().Indexes()->GetOIDIndex();
        for (const auto &column : columnsOf(destinationTable())) {
            const QString name = column->Name();
            if (!fieldOf(source, name) || !fieldOf(destination, name)) continue;
            if (column->SystemField()) {
                if (column->Autoincrement()) {
                    if (addingAtEntry) continue;
                    if (cn.AutoIncFieldSupported()) {
                        const bool byOID = oidIndex && indexName.compare(oidIndex->Name(), Qt::CaseInsensitive) == 0
                            && oidIndex->ColItem(1) == column;
                        if (!byOID) continue;
                        if (!kestrel::sqlDialect(cn.ProviderType()).autoincKeyWritableByCopy) {
                            modGlobal::RaiseLibraryError(&destination, krxrCustomError,
                                                         QStringLiteral("La sovrascrittura dell'OID autoincrementante "
                                                                        "attraverso il relativo indice (OID) univoco è "
                                                                        "supportata solo per Microsoft Jet (MDB)"));
                        }
                    }
                } else if (name.compare(signature, Qt::CaseInsensitive) == 0) {
                    const Variant value = source.ColValue(name);
                    const Variant current = destination.ColValue(name);
                    int16_t decimals = -1;
                    if (!absent(value)
                        && (absent(current) || !modGlobal::IsSameNumber(value.toDouble(), current.toDouble(), decimals)))
                        destination.setColValue(name, value);
                    continue;
                } else {
                    continue;
                }
            }
            if (column->CustomField() || column->QueryField()) continue;
            Variant value = source.ColValue(name);
            if (absent(value) && !column->Required()) continue;
            const Variant current = destination.ColValue(name);
            if (!absent(current) && modGlobal::IsSameValue(current, value)) continue;
            if (absent(value)) {
                value = column->StringFieldType() ? Variant(QString())
                    : column->dataType() == krxdBoolean ? Variant(false)
                                                        : Variant(int32_t(0));
            }
            destination.setColValue(name, value);
        }
    }

    /// The copy of the row a single reference of the source row points at:
    /// from the copy map, else copied now (a found row is not rewritten
    /// unless the overwrite-related value names the reference); Null when
    /// the source row points at nothing that exists. A reference of the
    /// table to itself keeps the key when the row is not copied yet.
    Variant referencedCopy(const clsDefReference &reference, const Variant &sourceKey) const
    {
        const auto referenced = reference.ReferencedTable();
        if (!referenced || referenced->SystemTable()) return sourceKey;
        const Variant copied =
            clsConnectionInternal::MultipleOperationCacheGet(destinationConnection(), *referenced, sourceKey, nullptr);
        if (!copied.isEmpty()) return copied;
        if (referenced.get() == &sourceTable()) return sourceKey;
        const auto from = referenced->GetDataSource(
            source.Connection(), DataSourceQuery{.where = referenced->OIDColumn()->QueryStringEx(
                                                     sourceKey, false, omcMatchEqual, Variant::missing(),
                                                     QStringLiteral("%"), false, source.Connection()->ProviderType())});
        if (from->DataEmpty()) return Variant::null();
        const auto to = referenced->GetDataSource(destination.Connection(), DataSourceQuery{});
        const RowCopy nested{*from, *to, overwritesRelated(reference), chooseIndex(*referenced, basic), basic,
                             disableEvents, conflicts, signatureTest, overwriteRelated};
        return nested.run();
    }

    /// Whether a related row found in the destination is rewritten: a True
    /// or empty-text value rewrites all, "@OnlyOwnerReferences@" the owned
    /// ones, another text the references or tables it lists.
    bool overwritesRelated(const clsDefReference &reference) const
    {
        if (overwriteRelated.isMissing() || overwriteRelated.isNullish()) return false;
        if (!overwriteRelated.isString()) return overwriteRelated.varType() == com::vbBoolean && overwriteRelated.toBool();
        const QString text = overwriteRelated.toString();
        if (text.isEmpty()) return true;
        if (text == QLatin1String("@OnlyOwnerReferences@")) return reference.ReferencedOwner();
        const QString list = QLatin1Char(',') + text.toUpper() + QLatin1Char(',');
        return list.contains(QLatin1Char(',') + reference.Name().toUpper() + QLatin1Char(','))
            || list.contains(QLatin1Char(',') + reference.ReferencedObjectName().toUpper() + QLatin1Char(','));
    }

    /// The single references of the row: a source link to nothing clears
    /// the destination's (unless the reference requires an element), any
    /// other points at the copy of the row it points at.
    void writeReferences() const
    {
        clsTable &table = destinationTable();
        const bool adding = destination.RowAdding();
        const auto references = table.References();
        for (int i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            if (reference->MultipleElements()) continue;
            // The link to the parent row is copied as a reference is.
            const bool parentLink = table.ParentTable() && reference->Name() == table.ParentReferenceName();
            if (reference->SystemReference() && !table.SystemTable() && !parentLink) continue;
            if (!reference->ReferencedOwner() && !overwritesRelated(*reference) && !adding) continue;
            const QString link = table.ReferenceOIDColumnName(reference->Name());
            if (!fieldOf(source, link) || !fieldOf(destination, link)) continue;
            const Variant sourceKey = source.ColValue(link);
            const Variant key = absent(sourceKey) ? (reference->MinRequired() == 0 ? Variant::null() : sourceKey)
                                                  : referencedCopy(*reference, sourceKey);
            if (!modGlobal::IsSameValue(destination.ColValue(link), key)) destination.setColValue(link, key);
        }
    }

    /// The criterion "column = value" on a column of the table, for the
    /// DBMS of the connection.
    static QString equals(const clsTable &table, const QString &column, const Variant &value, const clsConnection &cn)
    {
        return table.Columns()->Item(column)->QueryStringEx(value, false, omcMatchEqual, Variant::missing(),
                                                            QStringLiteral("%"), false, cn.ProviderType());
    }

    /// The links of the multiple references, once the destination row has
    /// its key: each link of the source row gets one in the destination,
    /// to the copy of the element it points at (copied now when the copy map
    /// has none; a basic copy without overwrite-related value keeps the key).
    /// A link the destination has already is kept, never doubled.
    void writeLinks() const
    {
        const Variant sourceOID = source.RowOID();
        const Variant destinationOID = destination.RowOID();
        if (absent(sourceOID) || absent(destinationOID)) return;
        const QString container = modGlobal::GetRefOIDColumnName(QStringLiteral("ContainerTable"));
        const QString element = modGlobal::GetRefOIDColumnName(QStringLiteral("ReferencedTable"));
        const auto references = destinationTable().References();
        for (int i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            if (!reference->MultipleElements() || reference->SystemReference()) continue;
            const auto cross = reference->CrossReferenceTable();
            if (!cross || cross->VirtualTable()) continue;
            const auto links = cross->GetDataSource(
                source.Connection(), DataSourceQuery{.where = equals(*cross, container, sourceOID, *source.Connection())});
            if (links->DataEmpty()) continue;
            const auto present = cross->GetDataSource(
                destination.Connection(),
                DataSourceQuery{.where = equals(*cross, container, destinationOID, destinationConnection())});
            for (bool more = links->RowFirst(); more; more = links->RowNext()) {
                const Variant key = links->ColValue(element);
                const Variant copy =
                    overwriteRelated.isEmpty() && basic ? key : absent(key) ? key : referencedCopy(*reference, key);
                if (absent(copy)) continue;
                if (present->FindRow(equals(*cross, element, copy, destinationConnection()), false, false)) continue;
                present->AddRow({{container, destinationOID}, {element, copy}});
            }
        }
    }

    /// Required columns still Null get 0 or the empty text.
    void requiredDefaults() const
    {
        for (const auto &column : columnsOf(destinationTable())) {
            if (column->CustomField() || !column->Required()) continue;
            if (column->SystemField() && !column->SystemFieldCustom()) continue;
            if (!fieldOf(destination, column->Name()) || !destination.ColValueIsNull(column->Name())) continue;
            if (column->NumericFieldType()) destination.setColValue(column->Name(), Variant(int32_t(0)));
            else if (column->TextFieldType()) destination.setColValue(column->Name(), Variant(QString()));
        }
    }

    void write() const { destination.UpdateRow(false); }

    static bool duplicateData(const com::ComError &e)
    {
        const int32_t number = e.number();
        if (number == int32_t(0x80040000 + krxrUpdateDuplicateError)) return true;
        const bool update = number == int32_t(0x80040000 + krxrUpdateDataError) || number == int32_t(0x80004005);
        return update && e.description().toLower().contains(QLatin1String("duplicat"));
    }

    /// The one destination row that holds the unique values of the row
    /// whose save failed: the destination moves onto it.
    bool moveToTheSameRow() const
    {
        const auto indexes = destinationTable().Indexes();
        QStringList alternatives;
        for (int i = 1; i <= indexes->Count(); ++i) {
            const auto index = indexes->Item(i);
            if (!index->Unique() || startsWithAutoincrement(*index)) continue;
            QStringList parts;
            for (int c = 1; c <= index->ColCount(); ++c) {
                const auto column = index->ColItem(c);
                parts << column->QueryStringEx(destination.ColValue(column->Name()), false, omcMatchEqual,
                                               Variant::missing(), QStringLiteral("%"), false,
                                               destinationConnection().ProviderType());
            }
            alternatives << QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        }
        if (alternatives.isEmpty()) return false;
        const auto same = destinationTable().GetDataSource(destination.Connection(),
                                                           DataSourceQuery{.where = alternatives.join(QStringLiteral(" OR "))});
        if (same->RowCount() != 1) return false;
        const Variant oid = same->RowOID();
        destination.CancelRow();
        return destination.FindRowOID(oid);
    }

    /// Saves the row; with a conflict manager, duplicate data is resolved by
    /// the one existing row or by the manager.
    void save() const
    {
        if (!conflicts) {
            write();
            return;
        }
        kestrel::SavedErrorScope first;
        if (first.run([&] { write(); })) return;
        const com::ComError failure = *first.error();
        bool moved = false;
        kestrel::SavedErrorScope().run([&] { moved = moveToTheSameRow(); });
        if (moved) return;
        if (!duplicateData(failure)) throw failure;
        const bool resolved = conflicts->OnConflict(source, destination, octDuplicate);
        if (!resolved || destination.RowOID().isNullish()) throw failure;
        if (destination.RowChanging()) write();
    }

    /// Copies the source's current row; the destination row's key. Both
    /// data sources are copying meanwhile; with events disabled the
    /// destination raises none.
    Variant run() const
    {
        const bool sourceCopying = source.RowCopying();
        const auto events = destination.Events();
        const bool eventsWere = events->DisableEvents();
        const bool containerEventsWere = events->DisableContainerEvents();
        clsDataSourceInternal::SetRowCopying(source, true);
        clsDataSourceInternal::SetRowCopying(destination, true);
        if (disableEvents) events->setDisableEvents(true);
        const auto restore = [&] {
            clsDataSourceInternal::SetRowCopying(destination, false);
            clsDataSourceInternal::SetRowCopying(source, sourceCopying);
            if (disableEvents) {
                events->setDisableEvents(eventsWere);
                events->setDisableContainerEvents(containerEventsWere);
            }
        };
        try {
            const Variant oid = copyRow();
            restore();
            return oid;
        } catch (...) {
            restore();
            throw;
        }
    }

    Variant copyRow() const
    {
        const Variant sourceOID = source.RowOID();
        clsConnection &cn = destinationConnection();
        clsTable &table = destinationTable();
        if (!table.SystemTable()) {
            const Variant copied = clsConnectionInternal::MultipleOperationCacheGet(cn, table, sourceOID, nullptr);
            if (!copied.isEmpty()) return copied;
        }
        const bool addingAtEntry = destination.RowAdding();
        bool write = true;
        if (!addingAtEntry) {
            if (findDestination()) {
                write = overwrite && !signaturesMatch();
            } else {
                destination.NewRow();
            }
        }
        if (write) {
            writeColumns(addingAtEntry);
            writeReferences();
            requiredDefaults();
            if (destination.RowChanging()) save();
            writeLinks();
        }
        const Variant destinationOID = destination.RowOID();
        if (!table.SystemTable() && !absent(destinationOID) && !absent(sourceOID))
            clsConnectionInternal::MultipleOperationCacheAdd(cn, table, sourceOID, destinationOID, nullptr);
        return destinationOID;
    }
};

/// The matching index a copy chooses when none is given: the OID index of
/// a basic copy, else the first unique index of a table with only one; none
/// when its first column is numbered by the DBMS.
QString chooseIndex(const clsTable &table, bool basicCopy)
{
    const auto indexes = table.Indexes();
    if (indexes->Count() == 0) return {};
    if (basicCopy) {
        const QString name = indexes->GetOIDIndexName();
        if (!indexes->Exist(name)) return {};
        const auto first = indexes->Item(name)->ColItem(1);
        return first && !first->Autoincrement() ? indexes->Item(name)->Name() : QString();
    }
    if (indexes->UniqueIndexCount() != 1) return {};
    const auto unique = indexes->GetFirstUniqueIndex();
    const auto first = unique ? unique->ColItem(1) : nullptr;
    return first && !first->Autoincrement() ? unique->Name() : QString();
}

QString presentation(const clsTable &table)
{
    const auto database = table.Database();
    return table.PresentationNameByLanguage(database ? database->LocaleLanguage() : ollDefault, false);
}

} // namespace

bool clsDataSource::CopySelectedRows(clsDataSource &destination, bool overwriteRecord, const Variant &overwriteRelated,
                                     QString *useIndexName, bool basicCopy, const std::shared_ptr<itfProgress> &progress,
                                     bool disableAllEvents, const std::shared_ptr<itfDataConflict> &conflictManager,
                                     const QString &, bool speedBySignatureTest)
{
    if (DataEmpty()) return true;
    const auto sourceCn = Connection();
    const auto destinationCn = destination.Connection();
    bool ownsTransaction = false;
    if (!sourceCn->TransStarted()) {
        destinationCn->BeginTrans(false);
        ownsTransaction = destinationCn->TransStarted();
    }
    bool openedCache = false;
    bool setProgress = false;
    bool completed = true;
    try {
        if (!(overwriteRelated.isEmpty() && basicCopy)) {
            if (clsConnectionInternal::MultipleOperationCacheActive(*destinationCn)) {
                if (!clsConnectionInternal::MultipleOperationCacheConnection(*destinationCn))
                    clsConnectionInternal::setMultipleOperationCacheConnection(*destinationCn, sourceCn);
            } else {
                clsConnectionInternal::SetMultipleOperationCache(*destinationCn, false, sourceCn);
                openedCache = true;
            }
        }
        if (!sourceCn->DefaultProgress()) {
            sourceCn->setDefaultProgress(progress);
            setProgress = true;
        }
        QString chosen = useIndexName ? *useIndexName : QString();
        if (chosen.isEmpty()) {
            chosen = chooseIndex(*destination.Table(), basicCopy);
            if (useIndexName) *useIndexName = chosen;
        }
        RowCopy copy{*this, destination, overwriteRecord, chosen, basicCopy, disableAllEvents, conflictManager,
                     speedBySignatureTest, overwriteRelated};
        // The row copies leave per-row work to this run meanwhile.
        clsDataSourceInternal::SetMultipleOperation(destination, true);
        const auto source = shared_from_this();
        const auto target = destination.shared_from_this();
        if (progress) progress->OnStart(krxeCopyTableRow, RowCount(true));
        RowFirst();
        int32_t counter = 0;
        while (!EOF_()) {
            ++counter;
            if (!progress) {
                if (const auto fallback = sourceCn->DefaultProgress()) {
                    if (QCoreApplication::instance()) QCoreApplication::processEvents();
                    if (fallback->OnStopped()) {
                        completed = false;
                        break;
                    }
                }
            } else if (!progress->OnProgress(krxeCopyTableRow, RowCount(false), counter, source, target)) {
                completed = false;
                break;
            }
            copy.run();
            RowNext();
        }
        clsDataSourceInternal::SetMultipleOperation(destination, false);
        if (progress && completed) progress->OnEnd(krxeCopyTableRow, RowCount(false));
        if (ownsTransaction) destinationCn->CommitTrans(false);
        if (openedCache) clsConnectionInternal::SetMultipleOperationCache(*destinationCn, true, nullptr);
        if (setProgress) sourceCn->setDefaultProgress(nullptr);
        return completed;
    } catch (const com::ComError &e) {
        clsDataSourceInternal::SetMultipleOperation(destination, false);
        kestrel::SavedErrorScope().run([&] {
            if (destination.RowChanging()) destination.CancelRow();
        });
        if (ownsTransaction) kestrel::SavedErrorScope().run([&] { destinationCn->RollbackTrans(false); });
        if (openedCache)
            kestrel::SavedErrorScope().run(
                [&] { clsConnectionInternal::SetMultipleOperationCache(*destinationCn, true, nullptr); });
        if (setProgress) kestrel::SavedErrorScope().run([&] { sourceCn->setDefaultProgress(nullptr); });
        modGlobal::RaiseLibraryError(presentation(*Table()), krxrCopyDataError,
                                     e.description() + QStringLiteral("\r\rDESTINAZIONE: [")
                                         + presentation(*destination.Table()) + QLatin1Char(']'),
                                     e.number());
    }
}
