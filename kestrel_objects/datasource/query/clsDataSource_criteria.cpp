// Criteria built from a column of the current row: the data source knows the
// column's expression, its stored form, the DBMS and the table's filler, and
// hands them to the library's criterion builder, for a query on the database
// or for the Filter of the rows already read (always in Jet texts).

#include "connection/clsConnection.h"
#include "connection/modGlobal_catalog.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/modGlobal_criteria.h"
#include "table/clsTable.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "com/Runtime.h"

#include "ado/Recordset.h"

using DSI = clsDataSourceInternal;
using datasource::Access;

namespace {

/// The column a name stands for and the data path in front of it ("" or
/// ending with "."); a name without column raises 105.
std::shared_ptr<clsDefColumn> criterionColumn(const clsDataSource &ds, const QString &name, QString &prefix)
{
    QString path;
    auto column = ds.Table()->ColFieldEx(name, path, false);
    if (!column) return datasource::requireColumn(ds, name);
    prefix = path.isEmpty() ? QString() : path + QLatin1Char('.');
    return column;
}

/// A value given in presented form, in the form the column stores.
com::Variant storedForm(const clsDefColumn &column, const com::Variant &value)
{
    if (value.isMissing() || column.CustomDataFormatDB().isEmpty()) return value;
    return column.CustomFormatDecode(value);
}

/// A text that names a referenced row by how it is shown, not by its key.
bool presentationText(const com::Variant &value)
{
    if (!value.isString()) return false;
    const QString text = value.toString().trimmed();
    return !text.isEmpty() && !text.startsWith(QLatin1String("OID:"), Qt::CaseInsensitive) && !vb::IsNumeric(value);
}

/// The criterion on a single reference for a text: the referenced rows
/// whose shown column (description, else code) matches it. A query finds
/// them itself; the Filter of the rows read cannot, so they are read now and
/// compared by key there (no such row gives a key no row holds).
QString presentationCriterion(const clsDataSource &ds, const clsDefReference &reference, const com::Variant &text,
                              Kestrel_MatchCriteria criteria, const QString &wildcard, bool completeName,
                              bool forADOLocal, Kestrel_DatabaseType dbType)
{
    const auto referenced = reference.ReferencedTable();
    const QString shown = reference.DefaultColumnName();
    const auto table = ds.Table();
    if (!forADOLocal) {
        // One comparison a row read would make a short beginning of a name
        // thousands of terms long.
        const bool bare = !completeName && kestrel::sqlDialect(dbType).bareCriteriaForLocalFilter;
        return reference.LinkedContainerOID()->DefinitionForQueryEx(true, {}, completeName, dbType, bare)
               + QStringLiteral(" IN (SELECT ") + reference.LinkedReferenceOID()->DefinitionForQuery(false, {}, true, dbType)
               + QStringLiteral(" FROM ") + referenced->NameForQuery({}, dbType, {}) + QStringLiteral(" WHERE ")
               + referenced->GetFieldQueryCriteriaEx(shown, text, true, criteria, com::Variant::missing(), wildcard,
                                                     false, dbType)
               + QLatin1Char(')');
    }
    auto rows = referenced->GetDataSource(ds.Connection(), oqoSimple, false,
                                          referenced->GetFieldQueryCriteria(shown, text, true, criteria,
                                                                            com::Variant::missing(), wildcard));
    QStringList keys;
    for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
        keys << table->GetReferenceQueryCriteriaEx(reference.Name(), false, rows->RowOID(), omcMatchEqual, krxtMSJet);
    rows->CloseData(true);
    if (keys.isEmpty())
        return table->GetReferenceQueryCriteriaEx(reference.Name(), false, com::Variant(int32_t(0)), omcMatchEqual, krxtMSJet);
    return keys.size() == 1 ? keys.front() : QLatin1Char('(') + keys.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace

bool datasource::DataSourceValues::ColExistCustomSegments(const QString &name, std::shared_ptr<clsDefColumn> &column,
                                                          QString &foundSegments)
{
    return DSI::ColExistCustomSegmentsInternal(self(), name, foundSegments, nullptr, true, column);
}

bool DSI::ColExistCustomSegmentsInternal(DS &ds, const QString &name, QString &foundSegments,
                                         const ado::RecordsetPtr &recordset, bool segmentsOnly,
                                         std::shared_ptr<clsDefColumn> &column)
{
    foundSegments.clear();
    if (column && column->Name().compare(name, Qt::CaseInsensitive) != 0) column.reset();
    ado::RecordsetPtr rows;
    try {
        if (!column) column = ds.ColField(name);
        rows = recordset ? recordset : ds.Record();
    } catch (const com::ComError &) {
        return false;  // an unknown name is no segmented column
    }
    if (!column || !rows) return false;
    ado::FieldPtr field;
    if (!column->CustomField() || column->CustomQuerySelectionField())
        return !segmentsOnly && modGlobal::ExistRecordsetField(rows, name, field);
    const QStringList segments = column->CustomSegmNames().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (segments.isEmpty()) return false;
    QStringList found;
    for (const QString &segment : segments) {
        if (!modGlobal::ExistRecordsetField(rows, segment.trimmed(), field)) {
            foundSegments = found.join(QLatin1Char(','));
            return false;
        }
        found << segment.trimmed();
    }
    foundSegments = found.join(QLatin1Char(','));
    return true;
}

QString datasource::DataSourceValues::ColQueryString(const com::Variant &item, bool completeName, const com::Variant &customValue,
                                                     Kestrel_MatchCriteria criteria, const com::Variant &valueTo,
                                                     const QString &wildcard, bool forADOLocal) const
{
    return ColQueryStringEx(item, completeName, customValue, criteria, valueTo, wildcard, forADOLocal,
                            Connection()->ProviderType());
}

QString datasource::DataSourceValues::ColQueryStringEx(const com::Variant &item, bool completeName, const com::Variant &customValue,
                                                       Kestrel_MatchCriteria criteria, const com::Variant &valueTo,
                                                       const QString &wildcard, bool forADOLocal, Kestrel_DatabaseType dbType) const
{
    return ColQueryStringEx1(item, completeName, customValue, criteria, valueTo, wildcard, forADOLocal, dbType, false);
}

QString datasource::DataSourceValues::ColQueryStringEx1(const com::Variant &item, bool completeName, const com::Variant &customValue,
                                                        Kestrel_MatchCriteria criteria, const com::Variant &valueTo,
                                                        const QString &wildcard, bool forADOLocal, Kestrel_DatabaseType dbType,
                                                        bool useOriginalValue) const
{
    auto &self = const_cast<clsDataSource &>(this->self());
    const auto table = d->binding.table();
    const QString itemName = DSI::ItemName(self, item);
    // A single reference given a text compares the rows it may name; given
    // a key, it stands for its key column.
    std::shared_ptr<clsDefReference> reference;
    if (presentationText(customValue)
        && (criteria == omcMatchEqual || criteria == omcStrMatchInitial || criteria == omcStrMatchInternal)
        && table->References()->ExistEx(itemName, reference) && !reference->MultipleElements())
        return presentationCriterion(self, *reference, customValue, criteria, wildcard, completeName, forADOLocal, dbType);
    const QString name = datasource::columnOf(self, itemName);
    QString prefix;
    auto column = criterionColumn(self, name, prefix);
    const bool given = !customValue.isMissing();
    bool complete = completeName;
    bool segmented = false;

    // The rows read may lack the column's own field: a segmented code is
    // compared by its segments, a reference by the container link it follows.
    if (forADOLocal && !(given && !column->CustomField() && table->ColExist(column->Name()))
        && !self.ColExistRecordset(column->Name())) {
        std::shared_ptr<clsDefReference> reference;
        auto segmentedColumn = column;
        QString segments;
        if (DSI::ColExistCustomSegmentsInternal(self, column->Name(), segments, nullptr, true, segmentedColumn)) {
            segmented = true;
            complete = false;
        } else if (table->References()->ExistEx(itemName, reference) && !reference->MultipleReferences()) {
            const auto linked = reference->LinkedContainerOID();
            if (linked && ColExist(linked->Name())) {
                column = linked;
                complete = false;
                segmented = !self.ColExistRecordset(linked->Name());
            }
        }
    }

    com::Variant value = given ? storedForm(*column, customValue) : ColValueDB(com::Variant(name));
    // Codes are stored padded with the table's filler: equality compares padded.
    if (!useOriginalValue && (criteria == omcMatchEqual || criteria == omcMatchNotEqual)
        && !modOSWinUtil::IsNullOrEmpty(value) && !table->TextFillerChar().isEmpty() && column->StringFieldTypeDB(false))
        value = column->FormatValueFilled(value, false, true);
    const com::Variant to = storedForm(*column, valueTo);

    QString joinFrom, joinWhere;
    return modGlobal::GetColumnQueryString(*column, value, criteria, to, wildcard, complete, forADOLocal, dbType,
                                           UserSchema(), prefix, joinFrom, joinWhere, com::Variant::missing(),
                                           segmented);
}

QString datasource::DataSourceValues::ColQueryStringDB(const com::Variant &item, bool completeName, const com::Variant &valueDB,
                                                       Kestrel_MatchCriteria criteria, const com::Variant &valueDBTo,
                                                       const QString &wildcard, bool forADOLocal, Kestrel_DatabaseType dbType) const
{
    const QString name = datasource::columnOf(self(), DSI::ItemName(const_cast<clsDataSource &>(self()), item));
    QString prefix;
    const auto column = criterionColumn(self(), name, prefix);
    QString joinFrom, joinWhere;
    return modGlobal::GetColumnQueryString(*column, valueDB, criteria, valueDBTo, wildcard, completeName, forADOLocal,
                                           dbType, UserSchema(), prefix, joinFrom, joinWhere, com::Variant::missing(),
                                           false);
}

QString datasource::DataSourceValues::ColFilterString(const com::Variant &item, const com::Variant &customValue,
                                                      Kestrel_MatchCriteria criteria, const com::Variant &valueTo,
                                                      const QString &wildcard, bool useOriginalValue) const
{
    return ColQueryStringEx1(item, false, customValue, criteria, valueTo, wildcard, true, krxtMSJet, useOriginalValue);
}

QString datasource::DataSourceValues::ColFilterStringEx(const com::Variant &item, const com::Variant &customValue,
                                                        Kestrel_MatchCriteria criteria, const com::Variant &valueTo,
                                                        const QString &wildcard, bool useOriginalValue) const
{
    return ColFilterString(item, customValue, criteria, valueTo, wildcard, useOriginalValue);
}

QString datasource::DataSourceValues::ColRefQueryString(const com::Variant &item, bool completeName, const com::Variant &oid,
                                                        Kestrel_MatchCriteria criteria) const
{
    return ColRefQueryStringEx(item, completeName, oid, criteria, Connection()->ProviderType());
}

QString datasource::DataSourceValues::ColRefQueryStringEx(const com::Variant &item, bool completeName, const com::Variant &oid,
                                                          Kestrel_MatchCriteria criteria, Kestrel_DatabaseType dbType) const
{
    // Only a text names the reference; anything else is a field position.
    auto &self = const_cast<clsDataSource &>(this->self());
    const QString name = item.isString() ? item.rawString() : self.Recordset()->Fields()->Item(item.toLong() - 1)->Name();
    const com::Variant referenced = oid.isMissing() ? self.ColReferenceOID(name) : oid;
    return d->binding.table()->GetReferenceQueryCriteriaEx(name, completeName, referenced, criteria, dbType);
}

QString datasource::DataSourceValues::ColRefFilterString(const com::Variant &item, const com::Variant &oid,
                                                         Kestrel_MatchCriteria criteria) const
{
    return ColRefQueryStringEx(item, false, oid, criteria, krxtMSJet);
}

QString datasource::DataSourceValues::ColParentQueryString(const QString &objectName, bool completeName,
                                                           const com::Variant &parentOID) const
{
    const auto column = d->binding.table()->ParentOIDColumn(objectName);
    if (!column)
        modGlobal::RaiseLibraryError(ObjectName(), krxrInvalidArgument,
                                     QStringLiteral("Tabella Parent [") + objectName + QStringLiteral("] non trovata"));
    // The direct parent's row, whatever table the name gives.
    const com::Variant oid = parentOID.isMissing() ? self().ParentRowOID() : parentOID;
    return column->QueryStringEx(oid, completeName, omcMatchEqual, com::Variant::missing(), QStringLiteral("%"),
                                 !completeName, Connection()->ProviderType());
}

QString datasource::DataSourceValues::ColParentFilterString(const QString &objectName, const com::Variant &parentOID) const
{
    return ColParentQueryString(objectName, false, parentOID);
}
