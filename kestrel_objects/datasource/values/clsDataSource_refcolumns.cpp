// Reference columns of the current row (the reference an item stands for,
// the OID it points at, what the row stores), single values read by query,
// and the status word each column carries while the row changes.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/values/valuesRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"

#include <algorithm>
#include <cmath>
#include <limits>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceValuesRoad;

namespace {

clsDataSource &mutableDS(const clsDataSource &ds) { return const_cast<clsDataSource &>(ds); }

/// A text names itself; any other value is a 1-based position among the fields.
QString referenceItemName(const clsDataSource &ds, const com::Variant &item)
{
    if (item.isString()) return item.rawString();
    const int position = int(std::lround(item.toDouble()));
    return mutableDS(ds).Recordset()->Fields()->Item(position - 1)->Name();
}

[[noreturn]] void raiseNoReference(const clsDataSource &ds, const QString &name)
{
    modGlobal::RaiseLibraryError(ds.Table()->ObjectName(), krxrInvalidArgument,
                                 QStringLiteral("Reference [") + name
                                     + QStringLiteral("] non trovata nella tabella o nelle Parent"));
}

/// The reference the item names in the table chain, or through one of its
/// query fields; 105 when none.
std::shared_ptr<clsDefReference> linkReference(const clsDataSource &ds, const com::Variant &item)
{
    QString name = referenceItemName(ds, item);
    const auto table = ds.Table();
    // A reference of the chain's own (no data path) comes from the search
    // itself, with no second look-up by name: asked for every row read.
    std::shared_ptr<clsDefReference> reference;
    if (!name.contains(QLatin1Char('.')) && table->SearchRefInTableChainEx(name, reference) && reference)
        return reference;
    auto owner = table->SearchRefInTableChain(name);
    if (!owner) {
        const QString fromField = table->SearchRefNameFromQueryField(name);
        if (fromField.isEmpty()) raiseNoReference(ds, name);
        name = fromField;
        owner = table->SearchRefInTableChain(name);
        if (!owner) raiseNoReference(ds, name);
    }
    return owner->References()->Item(name);
}

/// The row stores the referenced row's key itself: a single reference
/// without a custom key, or with one defined as the referenced OID.
bool storesReferencedOID(const clsDefReference &reference)
{
    if (reference.MultipleElements()) return false;
    if (reference.CustomReferencedOIDName().isEmpty()) return true;
    const auto key = reference.LinkedReferenceOID();
    const auto oid = reference.ReferencedTable()->OIDColumn();
    return key && oid && key->CustomDefinition() == oid->CustomDefinition();
}

/// A number (or a numeric text) is a column number; a name gives its
/// column's. Names are most items and hold no digit: they skip the parser.
int columnNumber(const clsDataSource &ds, const com::Variant &item)
{
    bool numeric;
    if (item.isString()) {
        const QString &text = item.rawString();
        numeric = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); })
            && modOSWinUtil::IsNumericValue(item);
    } else {
        numeric = modOSWinUtil::IsNumericValue(item);
    }
    if (numeric) {
        const double number = std::round(item.toDouble());
        if (number < std::numeric_limits<int16_t>::min() || number > std::numeric_limits<int16_t>::max()) return 0;
        return int(number);
    }
    const auto column = DSI::FindColField(ds, item.toString());
    return column ? column->Progressive() : 0;
}

} // namespace

// ------------------------------------------------------------------ reference definitions

std::shared_ptr<clsDefReference> datasource::DataSourceReferences::ColReference(const com::Variant &item) const
{
    QString name = referenceItemName(self(), item);
    const auto owner = DSI::FindReferenceTable(self(), name, true);
    return owner->References()->Item(name);
}

bool datasource::DataSourceReferences::ColReferenceExistEx(const com::Variant &item, std::shared_ptr<clsDefReference> &retRef) const
{
    QString name = referenceItemName(self(), item);
    const auto owner = DSI::FindReferenceTable(self(), name, false);
    if (!owner) return false;
    retRef = owner->References()->Item(name);
    return true;
}

// ------------------------------------------------------------------ referenced OIDs

com::Variant datasource::DataSourceReferences::ColReferenceOID(const com::Variant &item, bool formattedForQuery,
                                                               const com::Variant &refOID) const
{
    return DSI::GetColReferenceOIDInternal(mutableDS(self()), item, formattedForQuery, refOID, false);
}

com::Variant DSI::GetColReferenceOIDInternal(DS &ds, const com::Variant &item, bool formatted,
                                             const com::Variant &refOID, bool byDefinition)
{
    const auto reference = linkReference(ds, item);
    if (storesReferencedOID(*reference)) {
        const QString link = reference->UniqueContainerRefOIDColName(false);
        if (formatted) return com::Variant(ds.FormattedColValue(link, false, true, refOID, false, false));
        if (!refOID.isMissing()) return refOID;
        if (byDefinition) return Road::GetColValueByDef(ds, *reference->UniqueContainerRefOIDColumn());
        return ds.ColValue(link);
    }
    // The row stores another key, or (a multiple reference) nothing: the
    // referenced row tells its OID.
    if (reference->MultipleElements() && refOID.isMissing())
        modGlobal::RaiseLibraryError(ds.Table()->ObjectName(), krxrInvalidArgument,
                                     QStringLiteral("L'elemento della Reference [") + reference->Name()
                                         + QStringLiteral("] MULTIPLA non può essere identificato senza il parametro "
                                                          "<RefOID>"));
    com::Variant key = refOID;
    if (!refOID.isMissing() && !modGlobal::IsBlankValue(refOID))
        key = com::Variant(QStringLiteral("RefOID:") + refOID.toString());
    const auto referenced = ds.GetReference(reference->Name(), {}, key, vybDefault,
                                            reference->ReferencedTable()->OIDColumnName(), oqoSimple, 1, true, false,
                                            {}, false);
    referenced->setExcludeAllSysField(true);
    if (referenced->DataEmpty()) return com::Variant::null();
    return referenced->RowOID(formatted);
}

com::Variant datasource::DataSourceReferences::ColReferenceContainerOID(const com::Variant &item, bool formattedForQuery,
                                                                        const com::Variant &formatOID) const
{
    const auto reference = linkReference(self(), item);
    if (reference->MultipleElements())
        modGlobal::RaiseLibraryError(d->binding.table()->ObjectName(), krxrInvalidArgument,
                                     QStringLiteral("La Reference [") + reference->Name()
                                         + QStringLiteral("] MULTIPLA non può riportare un unico OID"));
    const QString link = reference->UniqueContainerRefOIDColName(false);
    if (formattedForQuery) return com::Variant(FormattedColValue(link, false, true, formatOID, false, false));
    return formatOID.isMissing() ? ColValue(link) : formatOID;
}

bool datasource::DataSourceReferences::ColReferenceOIDIsNull(const com::Variant &item) const
{
    return modGlobal::IsBlankValue(ColReferenceContainerOID(item));
}

// ------------------------------------------------------------------ where a column lives

std::shared_ptr<clsDataSource> datasource::DataSourceReferences::ColDataSource(const com::Variant &item)
{
    const auto column = ColField(item);
    const auto columns = column->Columns();
    const auto declaring = columns ? columns->Table() : nullptr;
    if (declaring && d->binding.table()->HaveParent(declaring->ObjectName()))
        return GetParent(true, vybDefault, oqoSimple, declaring->ObjectName(), false);
    return shared_from_this();
}

// ------------------------------------------------------------------ values by query

com::Variant datasource::DataSourceReferences::QueryColValue(const QString &item)
{
    const auto &s = *d;
    // A local filter, a sort, a grouping or a pass-through query make a view
    // that a query of the selection cannot reproduce; so does a field
    // selected under an alias or one the table does not declare.
    bool fromRows = !s.selection.filterFixed().isEmpty() || !s.selection.filter().isEmpty()
                    || !s.selection.groupBy().isEmpty() || !s.selection.passThroughQuery().isEmpty()
                    || !s.selection.sortOrder().isEmpty();
    if (!fromRows && !s.selection.fields().isEmpty() && s.selection.fields() != QStringLiteral("*"))
        fromRows = s.selection.fields().contains(QStringLiteral("AS ") + item, Qt::CaseInsensitive)
                   || !s.binding.table()->ColExist(item);
    QString query;
    if (!fromRows) {
        if (DataClosed()) {
            // Whenever an order applies the first row is the one the order gives.
            const int32_t rows = !s.selection.orderBy().isEmpty() && !s.selection.orderByDisableDefault() ? 0 : 1;
            query = GetQueryString(com::Variant(item), -1, true, false, true, rows, false, true,
                                   com::Variant::missing(), nullptr, false, vybTrue);
        } else if (ColExistOID()) {
            // The stored value, not the one being edited.
            query = GetQueryString(com::Variant(item), -1, true, true, true, 0, false, true,
                                   com::Variant(RowOIDQueryString(true)), nullptr, false, vybTrue);
        }
    }
    if (query.isEmpty()) {
        RefreshIfNeeded();
        return ColValue(item);
    }
    const auto rs = DSI::OpenQueryRecordset(self(), query, nullptr, false);
    com::Variant value = com::Variant::null();
    if (!rs->BOF() && !rs->EOF_()) value = rs->Fields()->Item(0)->Value();
    rs->Close();
    return value;
}

com::Variant Road::GetColValueByDef(DS &ds, const clsDefColumn &column)
{
    return ds.DataClosed() ? QueryColValueByDef(ds, column) : ds.ColValue(column.Name());
}

com::Variant Road::QueryColValueByDef(DS &ds, const clsDefColumn &column)
{
    return ds.QueryColValue(column.CompleteObjectName());
}

// ------------------------------------------------------------------ column status

int16_t datasource::DataSourceReferences::ColStatus(const com::Variant &item) const
{
    return d->columns.status(columnNumber(self(), item));
}

int16_t DSI::SetColStatus(DS &ds, const com::Variant &item, int32_t bits, bool clear)
{
    return ds.d->columns.applyStatus(columnNumber(ds, item), bits, clear);
}

int16_t DSI::SetColStatusOf(DS &ds, const clsDefColumn &column, int16_t bits, bool clear)
{
    return ds.d->columns.applyStatus(column.Progressive(), bits, clear);
}

void DSI::AssignColStatus(DS &ds, const com::Variant &item, int16_t value)
{
    ds.d->columns.assignStatus(columnNumber(ds, item), value);
}

bool datasource::DataSourceReferences::ColValueChanging(const com::Variant &item) const
{
    if (ColStatus(item) & 3) return true;
    return !modGlobal::IsSameValue(ColValueDB(item), ColValueOriginalDB(item));
}

bool datasource::DataSourceReferences::ColValueChanged(const com::Variant &item) const { return (ColStatus(item) & 4) != 0; }

bool datasource::DataSourceReferences::ColReferenceChanging(const QString &referenceName) const
{
    const auto reference = ColReference(referenceName);
    if (reference->MultipleElements()) return false;
    return ColValueChanging(reference->UniqueContainerRefOIDColName(false));
}

bool datasource::DataSourceReferences::ColReferenceChanged(const QString &referenceName) const
{
    const auto reference = ColReference(referenceName);
    if (reference->MultipleElements()) return false;
    return ColValueChanged(reference->UniqueContainerRefOIDColName(false));
}
