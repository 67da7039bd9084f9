// The rows that share the current row's key: an index or a list of fields
// of the table turned into criteria (the values from the current row or
// from name/value pairs), the data sources opened on them and the tests of
// whether such rows exist.

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modLibTools.h"

using DSI = clsDataSourceInternal;

namespace {

/// The name/value pairs as the builders take them: an empty list, the list
/// itself, or the inner list of a list forwarded whole as its only item.
com::Variant normalisedPairs(const com::Variant &fields)
{
    // Anything that is not an array, a missing argument included, counts as no pairs at all and
    // raises no error.
    if (!fields.isArray()) return com::Variant(com::SafeArray::fromList({}));
    const com::SafeArray &list = fields.array();
    if (list.size() == 0) return com::Variant(com::SafeArray::fromList({}));
    const com::Variant first = list.get(list.lbound());
    // The test looks at the first item alone: if that is an array, it becomes the whole result and
    // later items are not read. A list (("Code", 5)) comes out as ("Code", 5), while ("Code", 5)
    // passes through unchanged.
    if (first.isArray()) return first.array().size() == 0 ? com::Variant(com::SafeArray::fromList({})) : first;
    return fields;
}

/// The list in the one-item form the index and field builders take.
com::Variant wrapped(const com::Variant &fields)
{
    // Normalising comes before wrapping, so the table receives exactly one item and that item is
    // an array: ("Code", 5) and (("Code", 5)) both arrive as (("Code", 5)), and no pairs arrive as
    // (()).
    return com::Variant(com::SafeArray::fromList({normalisedPairs(fields)}));
}

// Passed through GetIndexQueryCriteria or GetFieldsQueryCriteria this list gets wrapped to (());
// the methods that call the table directly hand it over bare.
com::Variant noPairs() { return com::Variant(com::SafeArray::fromList({})); }

} // namespace

QString datasource::DataSourceReading::GetIndexQueryCriteria(const QString &indexName, bool useCompleteName,
                                                             bool useCurrentRecordValues, bool excludeEmptyFieldValues,
                                                             Kestrel_MatchCriteria criteria, const com::Variant &fields)
{
    // Without the current record the table gets a null source, so the pairs in fields are the only
    // values this call supplies.
    const auto source = useCurrentRecordValues ? ThisDS() : nullptr;
    // The setting for related fields is read only when the current row supplies the values; with
    // pairs alone it stays off.
    const bool extended = useCurrentRecordValues && QueryUniqueIndexRelateFields();
    // The two fixed false arguments are the places of returnEmptyCriteriaIfInvalid and
    // forADOLocal, as the call in GetFirstUniqueIndexQueryCriteriaEx shows. Callers that need
    // either of them must take that road.
    return d->binding.table()->GetIndexQueryCriteriaEx1(indexName, useCompleteName, source, excludeEmptyFieldValues, false,
                                              criteria, extended, false, Connection()->ProviderType(),
                                              wrapped(fields));
}

// Works as GetIndexQueryCriteria does, but for a free list of fields instead of an index, and lets
// the caller choose forADOLocal.
QString datasource::DataSourceReading::GetFieldsQueryCriteria(const QString &fieldsNames, bool useCompleteName,
                                                              bool useCurrentRecordValues, bool excludeEmptyFieldValues,
                                                              Kestrel_MatchCriteria criteria, bool forADOLocal,
                                                              const com::Variant &fields)
{
    const auto source = useCurrentRecordValues ? ThisDS() : nullptr;
    const bool extended = useCurrentRecordValues && QueryUniqueIndexRelateFields();
    return d->binding.table()->GetFieldsQueryCriteria(fieldsNames, useCompleteName, source, excludeEmptyFieldValues, false,
                                            criteria, extended, forADOLocal, Connection()->ProviderType(),
                                            wrapped(fields));
}

QString datasource::DataSourceReading::GetUniqueIndexesQueryCriteria(bool useCompleteName, Kestrel_OptionBoolean useExtendedRelate)
{
    // vybDefault has to be compared first: it stands for the data source's own setting and must
    // not be read as a plain yes or no. Any other nonzero value means yes.
    const bool extended = useExtendedRelate == vybDefault ? QueryUniqueIndexRelateFields() : useExtendedRelate != 0;
    return GetUniqueIndexesQueryCriteriaEx(useCompleteName, false, false, omcMatchEqual, extended, false);
}

QString datasource::DataSourceReading::GetUniqueIndexesQueryCriteriaEx(bool useCompleteName, bool excludeEmptyFieldValues,
                                                                       bool returnEmptyCriteriaIfInvalid,
                                                                       Kestrel_MatchCriteria criteria, bool useExtendedRelate,
                                                                       bool forADOLocal)
{
    // The values come from the current row without exception here: the source is this data source
    // and the list of pairs is empty.
    return d->binding.table()->GetUniqueIndexesQueryCriteriaEx1(useCompleteName, ThisDS(), excludeEmptyFieldValues,
                                                      returnEmptyCriteriaIfInvalid, criteria, useExtendedRelate,
                                                      forADOLocal, Connection()->ProviderType(), noPairs());
}

namespace {

/// The first unique index the program declared, else the OID index; empty
/// on a table with neither.
QString firstUniqueIndexName(const clsTable &table)
{
    // The caller gets an empty name instead of an error when the table has no unique index, and
    // passes it on to the table as it is.
    const auto index = table.Indexes()->GetFirstUniqueIndex();
    return index ? index->Name() : QString();
}

} // namespace

QString datasource::DataSourceReading::GetFirstUniqueIndexQueryCriteria(bool useCompleteName)
{
    // The current row supplies the values, so the related fields follow
    // QueryUniqueIndexRelateFields; the Ex form takes that choice from its caller instead.
    return GetIndexQueryCriteria(firstUniqueIndexName(*d->binding.table()), useCompleteName, true, false, omcMatchEqual,
                                 noPairs());
}

QString datasource::DataSourceReading::GetFirstUniqueIndexQueryCriteriaEx(bool useCompleteName, bool excludeEmptyFieldValues,
                                                                          bool returnEmptyCriteriaIfInvalid, bool useExtendedRelate,
                                                                          bool forADOLocal)
{
    // A local filter names the recordset's own fields, never their tables.
    return d->binding.table()->GetIndexQueryCriteriaEx1(firstUniqueIndexName(*d->binding.table()), useCompleteName && !forADOLocal,
                                              ThisDS(), excludeEmptyFieldValues, returnEmptyCriteriaIfInvalid,
                                              omcMatchEqual, useExtendedRelate, forADOLocal,
                                              Connection()->ProviderType(), noPairs());
}

namespace {

// Opens the rows on the same table and the same connection as the given data source, so the search
// runs where the current row was read. The callers vary only the criteria, the row limit and the
// read-only flag.
std::shared_ptr<clsDataSource> sameKeySource(clsDataSource &ds, const QString &where, int32_t maxRows, bool readOnly)
{
    return ds.Table()->GetDataSource(ds.Connection(), oqoSimple, false, where, {}, {}, maxRows, {}, vybDefault,
                                     vybDefault, {}, true, false, {}, {}, readOnly, false, false);
}

} // namespace

std::shared_ptr<clsDataSource> datasource::DataSourceReading::GetSameIndexDataSource(const QString &indexName, int32_t maxRows,
                                                                                     bool readOnly)
{
    // An empty name widens the search to the criteria built from the table's unique indexes
    // together, while a given name restricts it to that one index. Both use complete names and the
    // values of the current row.
    const QString where = indexName.isEmpty()
        ? GetUniqueIndexesQueryCriteria(true, vybDefault)
        : GetIndexQueryCriteria(indexName, true, true, false, omcMatchEqual, noPairs());
    return sameKeySource(self(), where, maxRows, readOnly);
}

std::shared_ptr<clsDataSource> datasource::DataSourceReading::GetSameFieldsDataSource(const QString &fieldsNames, int32_t maxRows,
                                                                                      bool readOnly, Kestrel_MatchCriteria criteria)
{
    // The criteria are built for the database, hence complete names and forADOLocal off.
    const QString where = GetFieldsQueryCriteria(fieldsNames, true, true, false, criteria, false, noPairs());
    return sameKeySource(self(), where, maxRows, readOnly);
}

bool datasource::DataSourceReading::TestRowExistence(const QString &fieldsNames)
{
    // One read-only row is enough to answer. This method adds no condition that would leave the
    // current row itself out of the search.
    return !GetSameFieldsDataSource(fieldsNames, 1, true, omcMatchEqual)->DataEmpty();
}

bool datasource::DataSourceReading::TestRowAddingExistence(const QString &indexName)
{
    const auto indexes = d->binding.table()->Indexes();
    // With no unique index there is no key to clash with, so no query is made.
    if (indexes->UniqueIndexCount() < 1) return false;
    if (indexName.isEmpty()) {
        // The shortcut applies only when no index is named and the first unique index is the OID
        // index with a key that is not a custom field. A caller that names the index gets the
        // query in every case.
        const auto first = indexes->GetFirstUniqueIndex();
        // The key the library gives every row cannot be taken already.
        if (first && first == indexes->GetOIDIndex() && !d->binding.table()->OIDColumn()->CustomField()) return false;
    }
    return !GetSameIndexDataSource(indexName, 1, true)->DataEmpty();
}

QString DSI::GetUniqueFieldsQueryCriteria(DS &ds, bool raise)
{
    // The warning concerns closed data without a SelWhere, where a search could read the whole
    // table. Open data or a filter end the check with an empty string, which callers can take as
    // nothing to report.
    if (!ds.DataClosed() || !ds.SelWhere().isEmpty()) return {};
    const auto container = ds.ContainerReference();
    // A container reference that is a referenced owner is exempt as well.
    if (container && container->ReferencedOwner()) return {};
    const QString warning = QStringLiteral(
        "dati chiusi senza filtro (SelWhere) potrebbe comportare un accesso indesiderato all'intera tabella, "
        "effettuare verifiche oppure aprire il DataSource prima di chiamare la funzione");
    // The text is returned after RaiseException too, so a caller still learns of the condition if
    // that call comes back.
    if (raise) {
        ds.RaiseException(QStringLiteral("clsDataSource.GetUniqueFieldsQueryCriteria: ") + warning, false);
        return warning;
    }
    // Trace and debug message are independent: with both switched on the warning goes to both, and
    // with both off it is known from the return value alone.
    if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(&ds, warning);
    if (clsKestrel::EnableDebug()) ds.RaiseMessage(warning);
    return warning;
}
