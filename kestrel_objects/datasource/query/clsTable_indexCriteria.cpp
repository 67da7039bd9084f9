// Criteria that identify a row by its keys instead of its OID: by one named
// index, by every unique index joined by OR, the row a reference points to
// by the referenced table's first unique index, and the rows that point to
// a referenced row. Each index criterion is a field list handed to the field
// criteria, which come back here for parent and referenced rows.

#include "table/clsTable.h"

#include "datasource/clsDataSource.h"
#include "datasource/query/rowCriteria_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/table_p.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"

using namespace kestrel::criteria;

QString clsTable::GetUniqueIndexesQueryCriteria(bool p_bUseCompleteName,
                                                const std::shared_ptr<clsDataSource> &p_objDataSource,
                                                bool p_bExcludeEmptyFieldValues, Kestrel_MatchCriteria p_MatchCriteria,
                                                bool p_blnUseExtendedRelateIfPresent,
                                                const com::Variant &p_vntFields) const
{
    return GetUniqueIndexesQueryCriteriaEx1(p_bUseCompleteName, p_objDataSource, p_bExcludeEmptyFieldValues, false,
                                            p_MatchCriteria, p_blnUseExtendedRelateIfPresent, false,
                                            dataSourceKind(p_objDataSource), p_vntFields);
}

QString clsTable::GetUniqueIndexesQueryCriteriaEx(bool p_bUseCompleteName,
                                                  const std::shared_ptr<clsDataSource> &p_objDataSource,
                                                  bool p_bExcludeEmptyFieldValues, bool p_bReturnEmptyCriteriaIfInvalid,
                                                  Kestrel_MatchCriteria p_MatchCriteria,
                                                  bool p_blnUseExtendedRelateIfPresent, bool p_blnForADOLocal,
                                                  const com::Variant &p_vntFields) const
{
    return GetUniqueIndexesQueryCriteriaEx1(p_bUseCompleteName, p_objDataSource, p_bExcludeEmptyFieldValues,
                                            p_bReturnEmptyCriteriaIfInvalid, p_MatchCriteria,
                                            p_blnUseExtendedRelateIfPresent, p_blnForADOLocal,
                                            dataSourceKind(p_objDataSource), p_vntFields);
}

QString clsTable::GetUniqueIndexesQueryCriteriaEx1(bool p_bUseCompleteName,
                                                   const std::shared_ptr<clsDataSource> &p_objDataSource,
                                                   bool p_bExcludeEmptyFieldValues,
                                                   bool p_bReturnEmptyCriteriaIfInvalid,
                                                   Kestrel_MatchCriteria p_MatchCriteria,
                                                   bool p_blnUseExtendedRelateIfPresent, bool p_blnForADOLocal,
                                                   Kestrel_DatabaseType p_DBType, const com::Variant &p_vntFields) const
{
    const com::Variant pairs = normalizePairs(p_vntFields);
    const auto indexes = Indexes();
    const auto criteriaOf = [&](const QString &name) {
        return GetIndexQueryCriteriaEx1(name, p_bUseCompleteName, p_objDataSource, p_bExcludeEmptyFieldValues,
                                        p_bReturnEmptyCriteriaIfInvalid, p_MatchCriteria,
                                        p_blnUseExtendedRelateIfPresent, p_blnForADOLocal, p_DBType, pairs);
    };
    if (indexes->UniqueIndexCount() == 0) {
        if (indexes->Count() == 0) return {};
        const auto oid = indexes->GetOIDIndex();
        return oid ? criteriaOf(oid->Name()) : QString();
    }
    QString result;
    QString lastSystem;
    for (int i = 1; i <= indexes->Count(); ++i) {
        const auto index = indexes->Item(i);
        if (!index->Unique()) continue;
        if (index->SystemIndex()) {
            lastSystem = index->Name();
            continue;
        }
        const QString criteria = criteriaOf(index->Name());
        if (criteria.isEmpty()) continue;
        const QString part = index->ColCount() > 1 ? QLatin1Char('(') + criteria + QLatin1Char(')') : criteria;
        result = result.isEmpty() ? criteria : QLatin1Char('(') + result + QStringLiteral(") OR ") + part;
    }
    if (result.isEmpty() && !lastSystem.isEmpty()) return criteriaOf(lastSystem);
    return result;
}

QString clsTable::GetIndexQueryCriteria(const QString &p_strIndexName, bool p_bUseCompleteName,
                                        const std::shared_ptr<clsDataSource> &p_objDataSource,
                                        bool p_bExcludeEmptyFieldValues, Kestrel_MatchCriteria p_MatchCriteria,
                                        bool p_blnUseExtendedRelateIfPresent, const com::Variant &p_vntFields) const
{
    return GetIndexQueryCriteriaEx1(p_strIndexName, p_bUseCompleteName, p_objDataSource, p_bExcludeEmptyFieldValues,
                                    false, p_MatchCriteria, p_blnUseExtendedRelateIfPresent, false, krxtMSJet,
                                    p_vntFields);
}

QString clsTable::GetIndexQueryCriteriaEx(const QString &p_strIndexName, bool p_bUseCompleteName,
                                          const std::shared_ptr<clsDataSource> &p_objDataSource,
                                          bool p_bExcludeEmptyFieldValues, bool p_bReturnEmptyCriteriaIfInvalid,
                                          Kestrel_MatchCriteria p_MatchCriteria, bool p_blnUseExtendedRelateIfPresent,
                                          bool p_blnForADOLocal, const com::Variant &p_vntFields) const
{
    return GetIndexQueryCriteriaEx1(p_strIndexName, p_bUseCompleteName, p_objDataSource, p_bExcludeEmptyFieldValues,
                                    p_bReturnEmptyCriteriaIfInvalid, p_MatchCriteria, p_blnUseExtendedRelateIfPresent,
                                    p_blnForADOLocal, dataSourceKind(p_objDataSource), p_vntFields);
}

QString clsTable::GetIndexQueryCriteriaEx1(const QString &p_strIndexName, bool p_bUseCompleteName,
                                           const std::shared_ptr<clsDataSource> &p_objDataSource,
                                           bool p_bExcludeEmptyFieldValues, bool p_bReturnEmptyCriteriaIfInvalid,
                                           Kestrel_MatchCriteria p_MatchCriteria,
                                           bool p_blnUseExtendedRelateIfPresent, bool p_blnForADOLocal,
                                           Kestrel_DatabaseType p_DBType, const com::Variant &p_vntFields) const
{
    const auto holder = SearchInxInTableChain(p_strIndexName);
    if (!holder)
        modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                     QStringLiteral("L'indice [") + p_strIndexName
                                         + QStringLiteral("] non e' stato trovato nella tabella [") + ObjectName()
                                         + QStringLiteral("] o nelle Parent"));
    const com::Variant pairs = normalizePairs(p_vntFields);
    const auto index = holder->Indexes()->Item(p_strIndexName);
    if (p_blnUseExtendedRelateIfPresent) {
        const QString extended = index->GetFieldsExtendRelateEx1(false, {}, krxtMSJet, true);
        if (!extended.isEmpty()) {
            const QString criteria = GetFieldsQueryCriteria(extended, p_bUseCompleteName, p_objDataSource,
                                                            p_bExcludeEmptyFieldValues, true, p_MatchCriteria,
                                                            p_blnUseExtendedRelateIfPresent, p_blnForADOLocal,
                                                            p_DBType, pairs);
            if (!criteria.isEmpty()) return criteria;
        }
    }
    return GetFieldsQueryCriteria(index->GetFields(false), p_bUseCompleteName, p_objDataSource,
                                  p_bExcludeEmptyFieldValues, p_bReturnEmptyCriteriaIfInvalid, p_MatchCriteria,
                                  p_blnUseExtendedRelateIfPresent, p_blnForADOLocal, p_DBType, pairs);
}

QString clsTable::GetIndexRefQueryCriteria(const com::Variant &p_vntItem, const QString &p_strFilterNamePrefix,
                                           bool p_bUseCompleteName, const std::shared_ptr<clsDataSource> &p_objDataSource,
                                           bool p_bExcludeEmptyFieldValues, const com::Variant &p_vntFields) const
{
    return GetIndexRefQueryCriteriaEx(p_vntItem, p_strFilterNamePrefix, p_bUseCompleteName, p_objDataSource,
                                      p_bExcludeEmptyFieldValues, dataSourceKind(p_objDataSource), p_vntFields);
}

QString clsTable::GetIndexRefQueryCriteriaEx(const com::Variant &p_vntItem, const QString &p_strFilterNamePrefix,
                                             bool p_bUseCompleteName,
                                             const std::shared_ptr<clsDataSource> &p_objDataSource,
                                             bool p_bExcludeEmptyFieldValues, Kestrel_DatabaseType p_DBType,
                                             const com::Variant &p_vntFields) const
{
    const com::Variant pairs = normalizePairs(p_vntFields);
    const auto references = References();
    const auto reference = p_vntItem.isNumericType() ? references->Item(int(p_vntItem.toLong()))
                                                     : references->Item(p_vntItem.toString());
    const auto referenced = reference->ReferencedTable();

    // The referenced row is read when the data source does not carry its fields.
    std::shared_ptr<clsDataSource> source = p_objDataSource;
    if (p_objDataSource && p_objDataSource->Table() && p_objDataSource->Table()->ObjectName() == ObjectName())
        source = p_objDataSource->GetReference(reference->Name());

    const auto unique = referenced->Indexes()->GetFirstUniqueIndex();
    if (!unique) return {};
    QString result;
    for (int i = 1; i <= unique->ColCount(); ++i) {
        QString criterion;
        if (unique->IsReference(i)) {
            const auto nested = unique->RefItem(i);
            criterion = referenced->GetIndexRefQueryCriteriaEx(com::Variant(nested->Name()),
                                                               p_strFilterNamePrefix + nested->Name(),
                                                               p_bUseCompleteName, source, p_bExcludeEmptyFieldValues,
                                                               p_DBType, pairs);
            if (criterion.isEmpty()) return {};
            criterion = QLatin1Char('(') + criterion + QLatin1Char(')');
        } else {
            const auto column = unique->ColItem(i);
            const QString relate = QStringLiteral("vy_") + p_strFilterNamePrefix + column->Name();
            com::Variant value;
            if (!pairValue(pairs, relate, value) && !pairValue(pairs, column->Name(), value)) {
                value = com::Variant();
                if (p_objDataSource && !dataSourceColumn(*p_objDataSource, relate, value) && source && !source->EOF_())
                    dataSourceColumn(*source, column->Name(), value);
            }
            if (p_bExcludeEmptyFieldValues && value.isNullish()) {
                if (column->Required()) return {};
                continue;
            }
            criterion = column->QueryStringEx(value, p_bUseCompleteName, omcMatchEqual, com::Variant::missing(),
                                              QStringLiteral("%"), false, p_DBType);
        }
        if (!result.isEmpty()) result += QStringLiteral(" AND ");
        result += criterion;
    }
    return result;
}

QString clsTable::GetReferenceQueryCriteria(const QString &p_strRefName, bool p_blnCompleteName,
                                            const com::Variant &p_vntReferenceOID,
                                            Kestrel_MatchCriteria p_Criteria) const
{
    return GetReferenceQueryCriteriaEx(p_strRefName, p_blnCompleteName, p_vntReferenceOID, p_Criteria, krxtMSJet);
}

QString clsTable::GetReferenceQueryCriteriaEx(const QString &p_strRefName, bool p_blnCompleteName,
                                              const com::Variant &p_vntReferenceOID, Kestrel_MatchCriteria p_Criteria,
                                              Kestrel_DatabaseType p_DBType) const
{
    QString path;
    const auto reference = ColReferenceEx(p_strRefName, path);
    if (!reference)
        modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                     QStringLiteral("Reference [") + p_strRefName
                                         + QStringLiteral("] non trovata nella tabella [") + ObjectName()
                                         + QStringLiteral("] o nelle tabelle Parent"));
    bool complete = p_blnCompleteName;
    bool local = false;
    if (!p_blnCompleteName) {
        path.clear();
        local = kestrel::sqlDialect(p_DBType).bareCriteriaForLocalFilter;
    } else if (!p_strRefName.contains(QLatin1Char('.'))) {
        path.clear();
    } else {
        complete = reference->MultipleElements();
        if (!path.isEmpty()) path += QLatin1Char('.');
    }
    if (reference->MultipleElements()) {
        const QString link = reference->GetContainerQuerySelectionEx(p_vntReferenceOID, complete, p_DBType, {}, path);
        const auto cross = reference->CrossReferenceTable();
        if (!cross || cross->VirtualTable()) return link;
        // The link names the cross-reference table's columns: the container
        // rows are those the cross-reference rows of the referenced row name.
        const QString crossPrefix = reference->CrossContainerReference()->ProgressiveContainerID();
        const auto crossColumn = reference->CrossContainerReference()->UniqueContainerRefOIDColumn();
        const auto containerKey = reference->ContainerTable()->OIDColumn();
        return containerKey->DefinitionForQuery(true, {}, complete, p_DBType) + QStringLiteral(" IN (SELECT ")
            + crossColumn->DefinitionForQuery(false, crossPrefix, true, p_DBType) + QStringLiteral(" FROM ")
            + cross->NameForQuery(crossPrefix, p_DBType, {}) + QStringLiteral(" WHERE ") + link + QLatin1Char(')');
    }
    return path
        + reference->LinkedContainerOID()->QueryStringEx(p_vntReferenceOID, complete, p_Criteria,
                                                          com::Variant::missing(), QStringLiteral("%"), local,
                                                          p_DBType);
}
