// Column existence: whether a column is in the data a data source holds, or
// obtainable from them (declared by the table, assembled from segment
// columns, selected under a path alias, reached through a link column).

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using datasource::Access;

namespace {

// A null recordset counts as one without the field, so callers need not test for it first.
bool hasField(const ado::RecordsetPtr &rs, const QString &name) { return rs && rs->Fields()->find(name) != nullptr; }

/// The steps of the test once the name is not a field of the recordset, with
/// ExcludeAllSysField or only-if-loaded set and the segments to be tested.
bool otherWays(const clsDataSource &ds, QString name, bool onlyLoaded, ado::FieldPtr &field,
               std::shared_ptr<clsDefColumn> &column, QString &foundSegments, const ado::RecordsetPtr &rs)
{
    const auto &d = Access::d(ds);
    // Segments are tried before any path or reference. The column this call leaves behind is used
    // just below even when the answer is false.
    if (DSI::ColExistCustomSegmentsInternal(const_cast<clsDataSource &>(ds), name, foundSegments, rs, false, column))
        return true;
    // With system fields not excluded, this point is reached only when onlyLoaded is set. A query
    // column then still counts as present, except on a row being added.
    if (column && (column->QueryField() || column->CustomQuerySelectionField()) && !d.query.excludeAllSysField()
        && !DSI::IsRecordAdding(ds))
        return true;
    const auto table = d.binding.table();
    // Runs the whole test again for another name against the same recordset. Its own onlyLoaded
    // hides the outer one: where false is passed, a declaration in the table is enough unless the
    // query excludes system fields.
    const auto again = [&](const QString &other, bool onlyLoaded, bool testSegments) {
        return DSI::ColExistInternalEx(ds, other, onlyLoaded, testSegments, field, column, foundSegments, rs);
    };
    // A path may have been selected as a field under an alias. A row in change skips this and is
    // judged by the path's node below.
    if (name.contains(QLatin1Char('.')) && !DSI::IsRecordChanging(ds, false)) {
        DataPathObject node;
        Kestrel_DataPathNodeType kind = dpntUnknown;
        QString path;
        const QString alias = table->ConvertDataPathToAlias(name, node, kind, path);
        // The alias must name a column and be a field of the recordset; otherwise the path is
        // still tried by its node below.
        if (kind == dpntColumn && !alias.isEmpty() && hasField(rs, alias)) {
            column = node.column;
            return true;
        }
    }
    if (name.contains(QLatin1Char('.'))) {
        DataPathObject node;
        QString next;
        // The first node alone decides the answer: what the call puts in next is not read here.
        // Each case returns, so a dotted name never gets to the reference test at the end.
        switch (table->GetNextDataPathNode(name, node, next)) {
        case dpntColumn:
            column = node.column;
            return true;
        case dpntReference:
            // A multiple reference has no single link column to ask for. Any other exists when its
            // link column does.
            if (node.reference->MultipleReferences()) return false;
            return again(node.reference->LinkedContainerOID()->Name(), false, true);
        case dpntRedefined:
            // The column itself, asked as strictly as the path was.
            return again(node.column->Name(), onlyLoaded, true);
        case dpntContainer:
        case dpntChild:
            // Both kinds are reached through the row's own key, so the key column is asked in
            // place of the path.
            return again(table->OIDColumnName(), false, true);
        default:
            return false;
        }
    }
    // A plain name may be that of a reference, which exists through its link column just as in a
    // path.
    if (std::shared_ptr<clsDefReference> reference;
        table->References()->ExistEx(name, reference) && reference && !reference->MultipleReferences())
        return again(reference->LinkedContainerOID()->Name(), false, true);
    return false;
}

} // namespace

// Tries the cheapest answer first: the remembered entry, a field of the record, the table's
// declaration, then segments, paths and references. A true result does not promise a field, since
// the later steps can succeed with field still null; column can also be set when the result is
// false.
bool clsDataSourceLibrary::ColExistInternalEx(const DS &ds, const QString &name, bool onlyLoaded, bool testSegments,
                             ado::FieldPtr &field, std::shared_ptr<clsDefColumn> &column, QString &foundSegments,
                             const ado::RecordsetPtr &rs)
{
    auto &self = const_cast<DS &>(ds);
    const auto &d = *ds.d;
    // A walk asks the same names row after row: a declared column of the
    // open recordset is answered from what its first read found.
    if (!rs && d.rows.recordset() && datasource::currentRecord(ds) == d.rows.recordset()) {
        // Both parts must be known. An entry with a field but no column goes through the full
        // test.
        if (const auto *entry = datasource::recordsetName(ds, name); entry && entry->field && entry->column) {
            field = entry->field;
            column = entry->column;
            return true;
        }
    }
    try {
        ado::RecordsetPtr record = rs;
        if (!record) record = self.Record();
        try {
            field = record->Fields()->find(name);
        } catch (const com::ComError &e) {
            // Other errors go on to the outer catch, which answers false for them.
            if (e.number() != int32_t(0x80040000u + krxrGetFieldValueError)) throw;
            throw modGlobal::ErrorWithDescription(e, QLatin1Char('[') + ds.ObjectName() + QLatin1Char('.') + name
                                                         + QStringLiteral("] ") + e.description());
        }
        if (field) {
            column = ds.ColField(name);
            return true;
        }
        // Unless the column must already be loaded, its declaration in the table settles the
        // question, whether the answer is yes or no.
        if (!d.query.excludeAllSysField() && !onlyLoaded) return d.binding.table()->ColExistEx(name, column);
        if (!testSegments) {
            column = ds.ColField(name);
            return false;
        }
        return otherWays(ds, name, onlyLoaded, field, column, foundSegments, record);
    } catch (const com::ComError &e) {
        // Only a failed field read reaches the caller. Any other ComError, such as one raised
        // while getting the record, means that the column does not exist.
        if (e.number() == int32_t(0x80040000u + krxrGetFieldValueError)) throw;
        return false;
    }
}

namespace {

// Drops the field and overwrites the optional results even when the answer is false. The null
// recordset passed on lets the remembered entries be used.
bool existTest(const clsDataSource &ds, const QString &name, bool onlyLoaded, bool testSegments,
               std::shared_ptr<clsDefColumn> *column = nullptr, QString *segments = nullptr)
{
    ado::FieldPtr field;
    std::shared_ptr<clsDefColumn> found;
    QString foundSegments;
    const bool exists = DSI::ColExistInternalEx(ds, name, onlyLoaded, testSegments, field, found, foundSegments, nullptr);
    if (column) *column = found;
    if (segments) *segments = foundSegments;
    return exists;
}

} // namespace

bool datasource::DataSourceValues::ColExist(const QString &name) const { return existTest(self(), name, false, true); }
bool datasource::DataSourceValues::ColExistRecord(const QString &name) const { return existTest(self(), name, false, true); }

// With useSegmentsIfCustom false, not only segments but also the path and reference tests are
// skipped.
bool datasource::DataSourceValues::ColExistEx(const QString &name, bool useSegmentsIfCustom, std::shared_ptr<clsDefColumn> *retCol,
                                              QString *retFoundSegments) const
{
    return existTest(self(), name, false, useSegmentsIfCustom, retCol, retFoundSegments);
}

bool datasource::DataSourceValues::ColExistRecordEx(const QString &name, bool onlyIfAlreadyLoaded, bool testSegmentsIfCustom,
                                                    std::shared_ptr<clsDefColumn> *retCol, QString *retFoundSegments) const
{
    return existTest(self(), name, onlyIfAlreadyLoaded, testSegmentsIfCustom, retCol, retFoundSegments);
}

bool datasource::DataSourceValues::ColExistOID() const
{
    const auto &table = d->binding.table();
    if (!DataClosed()) {
        // Asked for every row written: the open recordset's key, once read,
        // is answered from its remembered entry, without a lookup of its name.
        if (d->rows.recordset() && datasource::currentRecord(self()) == d->rows.recordset()) {
            const auto *entry = datasource::recordsetKey(self());
            if (entry && entry->field && entry->column) return true;
        }
        // Only-if-loaded is set because a key merely declared by the table does not count here.
        return existTest(self(), table->OIDColumnName(), true, true);
    }
    // Closed data are not read for this: the selection's field list tells.
    if (!d->query.excludeAllSysField()) return true;
    const QString fields = d->selection.fields().toUpper();
    // With system fields excluded, a list that does not name the key outright is taken not to
    // bring it.
    if (fields.isEmpty() || fields == QStringLiteral("*")) return false;
    const auto oid = table->OIDColumn();
    // Both sides are in upper case and items are compared whole, so IDX in the list does not pass
    // for a key named ID.
    const QStringList names{oid->Name().toUpper(), oid->CompleteName().toUpper(),
                            oid->CompleteAliasName({}, true).toUpper()};
    for (const QString &item : fields.split(QLatin1Char(',')))
        if (names.contains(item)) return true;
    return false;
}

// Has no separate road for closed data, unlike ColExistOID: it goes through the general test in
// either state.
bool datasource::DataSourceValues::ColExistOIDEx(bool onlyIfAlreadyLoaded, bool testSegmentsIfCustom,
                                                 std::shared_ptr<clsDefColumn> *retCol, QString *retFoundSegments) const
{
    return existTest(self(), d->binding.table()->OIDColumnName(), onlyIfAlreadyLoaded, testSegmentsIfCustom, retCol,
                     retFoundSegments);
}

// Looks at the recordset's field names alone, without declarations, segments, paths or references.
bool datasource::DataSourceValues::ColExistRecordset(const QString &name) { return hasField(Recordset(), name); }
