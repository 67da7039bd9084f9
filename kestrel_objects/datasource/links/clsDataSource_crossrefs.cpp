// Cross references and reference tests: the link rows of a multiple
// reference of the current row, whether an element is among a reference's
// elements, whether a reference points to nothing (with the cache of answers
// for references whose target the database does not guard), and the element
// of a bound reference data source found by its code or description.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/links/linksRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceLinksRoad;

namespace {

/// The reference an item names among the table's own references: a name,
/// or a position from 1.
std::shared_ptr<clsDefReference> ownReference(const clsDataSource &ds, const com::Variant &item)
{
    const auto references = ds.Table()->References();
    if (item.isString()) return references->Item(item.toString());
    return references->Item(int(item.toLong()));
}

/// The link of a single reference proves nothing about the referenced row.
bool unguarded(const clsDefReference &reference)
{
    return !reference.CustomContainerOIDName().isEmpty() || reference.DisableDBReferentialIntegrity();
}

QString cacheKey(const clsDefReference &reference, const com::Variant &oid)
{
    return reference.CompleteObjectName() + QLatin1Char('*') + oid.toString();
}

QString referenceNotFound(const clsDataSource &ds, const QString &name)
{
    return QStringLiteral("Reference [") + name + QStringLiteral("] non trovata nella tabella [")
           + ds.Table()->ObjectName() + QStringLiteral("] o nelle tabelle Parent");
}

/// The criterion of one column for a value: for the DBMS when it becomes
/// the selection, for a local filter of the rows read otherwise.
QString columnCriterion(clsDataSource &ds, const clsDefColumn &column, const com::Variant &value, bool setSelection)
{
    return column.QueryStringEx(value, setSelection, omcMatchEqual, com::Variant::missing(), QStringLiteral("%"),
                                !setSelection, ds.Connection()->ProviderType());
}

} // namespace

// ------------------------------------------------------------------ cross references

std::shared_ptr<clsDataSource> datasource::DataSourceReferences::GetCrossReference(const com::Variant &item,
                                                                                   const com::Variant &referencedOID, int32_t maxRows)
{
    return Road::GetCrossReferenceInternal(self(), item, referencedOID, maxRows, false, true);
}

std::shared_ptr<clsDataSource> Road::GetCrossReferenceInternal(DS &ds, const com::Variant &item,
                                                              const com::Variant &referencedOID, int32_t maxRows,
                                                              bool allContainers, bool readOnly)
{
    const auto reference = ownReference(ds, item);
    // A single reference has no cross-reference table: that raises here.
    reference->CrossReferenceTableName();
    const auto dbType = ds.Connection()->ProviderType();
    const com::Variant element =
        referencedOID.isMissing() || referencedOID.isEmpty() ? com::Variant() : referencedOID;
    if (reference->CrossReferenceTableIsVirtual()) {
        // The referenced rows carry the link themselves: the link rows are
        // theirs, read through the virtual table by its two links, selected
        // by the value the container row holds (not its OID, which they do
        // not carry).
        const auto cross = reference->CrossReferenceTable();
        const auto containerLink = reference->CrossContainerOID();
        const auto referencedLink = reference->CrossReferencedOID();
        QString where;
        if (!allContainers) {
            const com::Variant value = ds.ColValue(com::Variant(reference->LinkedContainerOID()->Name(false)));
            where = modOSWinUtil::IsNullOrEmpty(value) ? QStringLiteral("1 = 0")
                                                       : columnCriterion(ds, *containerLink, value, true);
        }
        if (!element.isEmpty())
            where += (where.isEmpty() ? QString() : QStringLiteral(" AND "))
                     + columnCriterion(ds, *referencedLink, element, true);
        return ds.GetDataSource(cross->ObjectName(), oqoSimple, false, where, {}, {}, maxRows,
                                containerLink->CompleteObjectName() + QLatin1Char(',')
                                    + referencedLink->CompleteObjectName(),
                                vybDefault, vybTrue, {}, true, false, {}, {}, readOnly, false, false);
    }
    const com::Variant container = allContainers ? com::Variant() : GetCurrentRowOID(ds);
    const QString where = reference->GetCrossReferenceQuerySelectionEx(container, element, dbType, {}, {});
    return ds.GetDataSource(reference->CrossReferenceObjectName(), oqoSimple, false, where, {}, {}, maxRows, {},
                            vybDefault, vybDefault, {}, true, false, {}, {}, readOnly, false, false);
}

bool datasource::DataSourceReferences::TestReferenceSelected(const com::Variant &item, const com::Variant &referencedOID)
{
    if (modGlobal::IsBlankValue(referencedOID)) return false;
    const auto reference = ownReference(self(), item);
    const QString name = reference->Name();
    if (!reference->MultipleElements()) return modGlobal::IsSameValue(ColReferenceOID(name), referencedOID);
    if (RowAdding()) {
        const auto cache = DSI::GetSharedCache(self(), name, false);
        return cache && datasource::cachedElementAt(*cache, referencedOID) != 0;
    }
    if (reference->CrossReferenceTableIsVirtual()) {
        const com::Variant stored = ColValue(com::Variant(reference->LinkedContainerOID()->Name(false)));
        if (!modOSWinUtil::IsNullOrEmpty(stored) && reference->LinkedReferenceOID()->StringFieldType(true)) {
            // The referenced rows of a group carry keys that begin with its code.
            const QString code = stored.toString();
            return modGlobal::IsSameValue(stored, com::Variant(referencedOID.toString().left(code.size())));
        }
        return modGlobal::IsSameOID(stored, referencedOID);
    }
    return !GetCrossReference(item, referencedOID, 0)->DataEmpty();
}

// ------------------------------------------------------------------ empty references

bool datasource::DataSourceReferences::ReferenceEmpty(const com::Variant &item)
{
    const QString name = item.isString() ? item.toString() : ownReference(self(), item)->Name();
    if (name.contains(QLatin1Char('.'))) {
        // A data path: the data source of the step before the last answers.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        QString column;
        const auto reached = DSI::WalkDataPath(self(), name.left(dot), false, column);
        std::shared_ptr<clsDefReference> last;
        if (!reached || !reached->Table()->SearchRefInTableChainEx(name.mid(dot + 1), last) || !last) return true;
        return reached->ReferenceEmpty(com::Variant(last->Name()));
    }

    std::shared_ptr<clsDefReference> reference;
    const auto declaring = d->binding.table()->SearchRefInTableChainEx(name, reference);
    if (!declaring || !reference) modGlobal::RaiseLibraryError(this, krxrInvalidArgument, referenceNotFound(self(), name));
    return DSI::ReferenceEmptyOf(self(), name, declaring, reference);
}

bool DSI::ReferenceEmptyOf(DS &ds, const QString &name, const std::shared_ptr<clsTable> &declaring,
                           const std::shared_ptr<clsDefReference> &reference)
{
    auto &d = *ds.d;
    if (declaring->ObjectName() != d.binding.table()->ObjectName()) {
        if (ds.ColValueIsNull(com::Variant(d.binding.table()->ParentOIDColumnName())) && !d.links.parent()) return true;
        const auto parent = ds.GetParent(true, vybDefault, oqoSimple, declaring->ObjectName(), false);
        // The declaring table's own row answers: what was found here is what
        // its own search finds, its table being the one that declares it.
        if (parent->Table() == declaring) return ReferenceEmptyOf(*parent, name, declaring, reference);
        return parent->ReferenceEmpty(com::Variant(name));
    }
    if (reference->MultipleElements()) {
        if (ds.RowAdding()) return GetSharedCache(ds, reference->Name(), true)->Count() == 0;
        const auto links = ds.GetCrossReference(com::Variant(reference->Name()), com::Variant::missing(), 0);
        links->setSelMaxRows(1);
        return links->DataEmpty();
    }
    if (unguarded(*reference)) {
        com::Variant stored;
        try {
            com::Variant custom;
            bool nullState = false;
            ado::RecordsetPtr record;
            std::shared_ptr<clsDefColumn> column;
            stored = GetColValueInternal(ds, com::Variant(reference->UniqueContainerRefOIDColName(false)), false,
                                         false, custom, nullState, record, column);
        } catch (const com::ComError &) {
            // A link the row does not carry: nothing to point with.
            return true;
        }
        if (stored.isMissing() || modOSWinUtil::IsNullOrEmpty(stored)) return true;
        return ValidateReferenceEmptyCache(ds, reference, stored, -2);
    }
    const com::Variant stored = ds.ColValue(com::Variant(reference->UniqueContainerRefOIDColName(false)));
    return stored.isMissing() || modOSWinUtil::IsNullOrEmpty(stored);
}

bool DSI::ValidateReferenceEmptyCache(DS &ds, const std::shared_ptr<clsDefReference> &reference,
                                      const com::Variant &oid, int16_t knownAnswer)
{
    auto &d = *ds.d;
    const QString key = cacheKey(*reference, oid).toLower();
    if (const auto stored = d.references.emptyAnswer(key, oid)) {
        if (knownAnswer == -2 || *stored == (knownAnswer != 0)) return *stored;
        d.references.dropEmptyAnswer(key);
    }
    bool answer = knownAnswer != 0;
    if (knownAnswer == -2) {
        if (modLibTools::IsTraceEnabled())
            modLibTools::TraceClass(&ds, QStringLiteral("ValidateReferenceEmptyCache ") + reference->CompleteName()
                                             + QStringLiteral(", CacheKey=") + cacheKey(*reference, oid)
                                             + QStringLiteral(", OID=") + oid.toString());
        const auto rows = GetReferenceByRefOID(ds, reference->Name(), oid);
        if (reference->DisableDBReferentialIntegrity()) rows->setSelMaxRows(1);
        rows->setReadOnly(true);
        if (reference->MinRequired() != 0
            && rows->GetQueryWhere(false).endsWith(QStringLiteral(" IS NULL"), Qt::CaseInsensitive)) {
            answer = true;
        } else {
            answer = rows->DataEmpty();
        }
        // Reading the rows may have recorded the answer already.
        if (d.references.hasEmptyAnswer(key)) return answer;
    }
    d.references.keepEmptyAnswer(key, answer, oid);
    return answer;
}

void DSI::DropReferenceEmptyCache(DS &ds) { ds.d->references.dropEmptyAnswers(); }

void DSI::RecordReferenceNotEmpty(DS &read)
{
    auto &d = *read.d;
    if (!d.links.container() || !d.links.containerReference() || d.links.containerForSelection()) return;
    if (d.links.containerReference()->MultipleElements() || !unguarded(*d.links.containerReference())) return;
    if (d.links.container()->DataClosed() || d.links.container()->RowInvalid() || read.RowInvalid()) return;
    ValidateReferenceEmptyCache(*d.links.container(), d.links.containerReference(), GetCurrentRowOID(read), 0);
}

// ------------------------------------------------------------------ finding by code or description

namespace {

/// The reference a search goes by: 113 naming what was sought ("la
/// Reference", "il codice della Reference" ...) when none is bound.
std::shared_ptr<clsDefReference> searchedReference(clsDataSource &ds, const QString &sought)
{
    const auto reference = ds.ContainerReference();
    if (!reference)
        modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                     QStringLiteral("Impossibile cercare ") + sought + QStringLiteral(" senza")
                                         + QStringLiteral(" averla prima impostata nel DataSource della tabella [")
                                         + ds.Table()->ObjectName() + QLatin1Char(']'));
    return reference;
}

/// 113 for a search by a column the reference does not declare.
[[noreturn]] void raiseNoColumn(clsDataSource &ds, const clsDefReference &reference, const QString &sought,
                                const QString &missing)
{
    modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                 QStringLiteral("Impossibile cercare ") + sought
                                     + QStringLiteral(" nel DataSource della tabella [") + ds.Table()->ObjectName()
                                     + QStringLiteral("], ") + missing + QStringLiteral(" nella Reference [")
                                     + reference.Name() + QLatin1Char(']'));
    Q_UNREACHABLE();
}

} // namespace

bool datasource::DataSourceReferences::RefFindRow(const com::Variant &value, bool setSelWhereAndRefresh)
{
    const QString sought = QStringLiteral("la Reference");
    const auto reference = searchedReference(self(), sought);
    const auto code = reference->CodeColumnName().isEmpty() ? nullptr : reference->CodeColumn();
    const auto description = reference->DescriptionColumnName().isEmpty() ? nullptr : reference->DescriptionColumn();
    if (!code && !description)
        raiseNoColumn(self(), *reference, sought,
                      QStringLiteral("i campi <Description> e/o <Code> non sono stati definiti"));
    QString criteria;
    if (code) criteria = columnCriterion(self(), *code, value, setSelWhereAndRefresh);
    if (description) {
        if (!criteria.isEmpty()) criteria += QStringLiteral(" OR ");
        criteria += columnCriterion(self(), *description, value, setSelWhereAndRefresh);
    }
    return FindRow(criteria, setSelWhereAndRefresh, false);
}

bool datasource::DataSourceReferences::RefFindRowCode(const com::Variant &code, bool setSelWhereAndRefresh)
{
    const QString sought = QStringLiteral("il codice della Reference");
    const auto reference = searchedReference(self(), sought);
    if (reference->CodeColumnName().isEmpty())
        raiseNoColumn(self(), *reference, sought, QStringLiteral("il campo <Code> non e' stato definito"));
    return FindRow(columnCriterion(self(), *reference->CodeColumn(), code, setSelWhereAndRefresh),
                   setSelWhereAndRefresh, false);
}

bool datasource::DataSourceReferences::RefFindRowDescription(const com::Variant &description, bool setSelWhereAndRefresh)
{
    const QString sought = QStringLiteral("la descrizione della Reference");
    const auto reference = searchedReference(self(), sought);
    if (reference->DescriptionColumnName().isEmpty())
        raiseNoColumn(self(), *reference, sought, QStringLiteral("il campo <Description> non e' stato definito"));
    return FindRow(columnCriterion(self(), *reference->DescriptionColumn(), description, setSelWhereAndRefresh),
                   setSelWhereAndRefresh, false);
}
