// Data sources on referenced rows: the element(s) a reference of the current
// row points at, the list an element is chosen from, the elements of a whole
// selection; the default order of a reference and the initial values of a
// new row.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/links/linksRoad_p.h"
#include "datasource/links/dataSourceRefs_p.h"
#include "datasource/links/ancestorReads_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include <algorithm>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceLinksRoad;
using DSPtr = std::shared_ptr<clsDataSource>;

namespace {

/// No level given: the simple one where the connection asks for it or a
/// row operation runs here, else this data source's own.
Kestrel_QueryOptions resolvedLevel(clsDataSource &ds, Kestrel_QueryOptions level)
{
    // A level given by the caller passes through unchanged. The functions below resolve it once
    // and hand the result on, so a parent row or the last step of a data path gets the level
    // decided here and does not fall back on its own.
    if (level != oqoMissingParam) return level;
    if (ds.Connection()->UseSimpleInfoDataSource() || ds.RowProcessing(false)) return oqoSimple;
    return ds.CompleteInfo();
}

// The lookup covers the table and its parent tables. Callers use the result without testing it, so
// they depend on the raise to leave the function when the name is unknown.
std::shared_ptr<clsDefReference> referenceOf(clsDataSource &ds, const QString &name)
{
    auto reference = ds.Table()->References()->SearchInTableChain(name);
    if (!reference)
        modGlobal::RaiseLibraryError(&ds, krxrInvalidArgument,
                                     QStringLiteral("Reference [") + name + QStringLiteral("] non trovata nella tabella [")
                                         + ds.Table()->ObjectName() + QStringLiteral("] o nelle tabelle Parent"));
    return reference;
}

/// A reference declared by a parent table is answered by the parent row.
bool declaredByParent(clsDataSource &ds, const clsDefReference &reference)
{
    // The lookup in the table chain can return a reference that a parent table declares. Its
    // container name then differs from this table's name, and that difference is what sends a
    // request on to the parent row.
    return reference.ContainerObjectName() != ds.Table()->ObjectName();
}

/// The event switches a referenced row's data source takes: the container
/// events follow the deriving data source's events as a whole.
void takeEventSwitches(clsDataSource &from, clsDataSource &to)
{
    const bool disabled = from.Events()->DisableEvents();
    DSI::CopyEventSwitches(from, to, disabled, disabled);
}

/// What a referenced rows' data source takes over besides the event switches.
void takeWorkingOptions(clsDataSource &from, clsDataSource &to)
{
    // The switch is carried over in one direction: a data source that already has the integrity
    // checks off keeps them off when the deriving one has them on. This matters for a shared data
    // source, which was set up elsewhere.
    if (from.HierarchyIntegrityDisabled()) to.setHierarchyIntegrityDisabled(true);
    Road::PassConfirmationsAndAccess(from, to);
    to.setIgnoreEmbeddedFilesCopy(from.IgnoreEmbeddedFilesCopy());
}

/// "*" and the reference's description and code columns, each by its
/// complete name where the referenced table has it.
QString displayFields(const clsDefReference &reference)
{
    const auto referenced = reference.ReferencedTable();
    // With description DESCR and code COD, neither of them found as a column of the referenced
    // table, the result is "*,DESCR,COD". A name that is found is replaced by its complete name.
    // With both names empty the result is empty, not "*", so the field list stays as if none had
    // been asked for.
    QStringList fields;
    for (const QString &name : {reference.DescriptionColumnName(), reference.CodeColumnName()}) {
        if (name.isEmpty()) continue;
        std::shared_ptr<clsDefColumn> column;
        fields << (referenced->IsColumnNameEx(name, column) && column ? column->CompleteObjectName() : name);
    }
    if (fields.isEmpty()) return {};
    return QStringLiteral("*,") + fields.join(QLatin1Char(','));
}

/// The criterion an OID argument stands for: "REFOID:" (any case) names a
/// reference key, "OID:" or any other value an OID of the referenced table.
QString elementCriterion(clsDataSource &ds, const clsDefReference &reference, const com::Variant &oid)
{
    // The OID column is the default and changes only for a reference key. The text "RefOID:15"
    // compares "15" with the linked reference column, "OID:15" compares "15" with the OID column,
    // and a plain number 15 goes to the OID column as it is. Text without a prefix is compared
    // whole.
    auto column = reference.ReferencedTable()->OIDColumn();
    com::Variant value = oid;
    if (oid.isString()) {
        const auto element = datasource::splitElementText(oid.rawString());
        if (element.prefix != datasource::ElementPrefix::None) value = com::Variant(element.rest);
        if (element.prefix == datasource::ElementPrefix::RefOID) column = reference.LinkedReferenceOID();
    }
    return column->QueryStringEx(value, true, omcMatchEqual, com::Variant::missing(), QStringLiteral("%"), false,
                                 ds.Connection()->ProviderType());
}

/// An open data source of the referenced table on one row (or changing
/// one) that is bound to nothing else may serve instead of the new one.
DSPtr sharedReference(clsDataSource &ds, const DSPtr &built)
{
    // The listeners of the referenced table may put an open data source in `returned`. Each test
    // below that fails gives back `built`, so the caller gets a usable data source in every case
    // and can tell by comparing pointers whether an exchange took place.
    DSPtr returned;
    clsTableLibrary::RaiseOnQueryShareDataSource(*built->Table(), built, returned, false, true);
    // An offer that is closed has no row to share, and one that is `built` itself changes nothing.
    if (!returned || returned == built || returned->DataClosed()) return built;
    const auto container = returned->ContainerDataSource();
    bool free = !container || container.get() == &ds;
    // A candidate bound to another container can still serve when both containers are open on the
    // same record and the candidate has no refresh due. The closed tests come first so that
    // Record() is compared on open data sources.
    if (!free)
        free = !container->DataClosed() && !ds.DataClosed() && container->Record() == ds.Record()
            && !returned->TestForRefreshNeeded();
    if (!free) return built;
    // One row is what an element needs: a candidate with 0 or 2 rows is refused, unless it is in
    // the middle of changing a record.
    if (returned->RowCount(false) != 1 && !DSI::IsRecordChanging(*returned, false)) return built;
    // The candidate is accepted from here on. Its position and its fixed flag are touched after
    // the last test, so a refused one is not moved or marked for whoever else uses it. A candidate
    // standing on no valid row goes to its first, because the caller expects to read a current
    // row.
    if (returned->RowInvalid()) returned->RowFirst();
    DSI::setRecordFixed(*returned, true);
    return returned;
}

} // namespace

// The answer is True when nobody could notice that GetReference was not called. Each condition
// that would let someone notice returns False, so a new notification added to GetReference needs
// its test here as well.
bool datasource::referencedSourceUnseen(clsDataSource &container, const clsDefReference &reference)
{
    // What GetReference of the reference on the container tells of the
    // data source it makes, in its order: the trace, the referenced table's
    // class (OnSelect), the referenced table's listeners (asked to share
    // one) and the container's listeners (OnBindReference). A container
    // whose events are off makes one whose reference notifications are off.
    if (modLibTools::IsTraceEnabled() || declaredByParent(container, reference)) return false;
    const auto &d = Access::d(container);
    const auto &events = *d.listeners.events();
    if (events.DisableEvents() || d.records.externEvents() || !events.OnBindReference.empty()) return false;
    const auto referenced = reference.ReferencedTable();
    if (!referenced) return false;
    const auto referencedClass = referenced->DataNotificationObject();
    if (referencedClass && referencedClass->HandlesSelect()) return false;
    const auto &listeners = clsTableLibrary::Listeners(*referenced);
    // The listeners are held weakly: an entry whose data source is gone counts as nobody, and an
    // empty list gives True.
    return std::all_of(listeners.cbegin(), listeners.cend(), [](const auto &l) { return l.expired(); });
}

// ------------------------------------------------------------------ the elements of the current row

std::shared_ptr<clsDataSource> datasource::DataSourceReferences::GetReference(const QString &referenceName, const QString &orderBy,
                                                                              const com::Variant &oid, Kestrel_OptionBoolean useCache,
                                                                              const QString &selFields,
                                                                              Kestrel_QueryOptions completeInfo, int32_t maxRows,
                                                                              bool readOnly, bool disableDefaultOrderBy,
                                                                              const QString &sqlWhere, bool joinChildTableSupport)
{
    // The level is settled before the name is looked at, because both the data path and the parent
    // branch pass it on to another data source, which would otherwise resolve it from its own
    // state.
    const Kestrel_QueryOptions level = resolvedLevel(self(), completeInfo);
    if (referenceName.contains(QLatin1Char('.'))) {
        // A data path: each reference step opens the element of the one before.
        DSPtr current = shared_from_this();
        QString rest = referenceName;
        // With three reference steps, "A.B.C" opens A from this row, B from A's data source, and C
        // from B's with the caller's own arguments. Each name is looked up in the table reached so
        // far, not in the table of this data source.
        while (!rest.isEmpty()) {
            DataPathObject node;
            QString next;
            const Kestrel_DataPathNodeType type = current->Table()->GetNextDataPathNode(rest, node, next);
            // The rest moves on before the step is handled, so an empty rest inside the switch
            // means that this step is the last one.
            rest = next;
            switch (type) {
            case dpntReference:
                if (rest.isEmpty())
                    return current->GetReference(node.reference->Name(), orderBy, oid, useCache, selFields, level,
                                                 maxRows, readOnly, disableDefaultOrderBy, sqlWhere,
                                                 joinChildTableSupport);
                // Only the reference's column of an intermediate row is read.
                if (current.get() != this && current->DataClosed() && current->SelFields().isEmpty())
                    current->setSelFields(node.reference->Name());
                // A step on the way is opened with plain settings: the caller's OID, order,
                // fields, WHERE and row limit describe the element at the end of the path and
                // would select the wrong rows here.
                current = current->GetReference(node.reference->Name(), {}, com::Variant::missing(), vybDefault, {},
                                                oqoSimple, 0, false, false, {}, false);
                break;
            case dpntContainer:
                // A container or child step just changes the data source from which the next name
                // is read. Neither returns by itself, even as the last step.
                current = current->GetContainer(node.reference->CompleteObjectName());
                break;
            case dpntChild:
                current = current->GetChild(node.table->ObjectName(), vybDefault, oqoSimple, vybDefault, {}, {}, false,
                                            {}, 0);
                break;
            case dpntSwitchTable:
                RaiseException(QStringLiteral("Dati della tabella [") + (node.table ? node.table->ObjectName() : QString())
                               + QStringLiteral("] non identificabili nel contesto del percorso specificato [")
                               + referenceName + QStringLiteral("] all'interno dell'oggetto [")
                               + current->ObjectName() + QLatin1Char(']'));
                break;
            case dpntUnknown:
                RaiseException(QStringLiteral("Percorso dati [") + rest + QStringLiteral("] non riconosciuto"));
                break;
            default:
                break;
            }
        }
        // Reached when the path ended on a step that is not a reference, such as a container or a
        // child. The caller gets null and no error, so a path taken from outside has to be tested
        // for it.
        return nullptr;
    }

    // An unknown name raises here, before any data source is made.
    const auto reference = referenceOf(self(), referenceName);
    if (declaredByParent(self(), *reference)) {
        // The extra WHERE, the default-order switch and the join support stay here.
        return GetParent(true, vybDefault, oqoSimple, {}, ReadOnly())
            ->GetReference(referenceName, orderBy, oid, useCache, selFields, level, maxRows, readOnly);
    }
    // The trace comes after the parent branch, so a reference passed up to the parent is traced
    // once, by the row that really answers it.
    if (modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(this, QStringLiteral("GetReference: ") + ObjectName() + QLatin1Char('>')
                                          + reference->Name());

    // Description, code and default order are added above the simple level and where the caller
    // gave nothing. At the simple level, empty fields and an empty order stay empty.
    QString fields = selFields;
    if (level != oqoSimple && fields.isEmpty()) fields = displayFields(*reference);
    QString order = orderBy;
    if (order.isEmpty() && level != oqoSimple && !disableDefaultOrderBy)
        order = DSI::GetReferenceDefaultOrderBy(*reference);
    // An OID takes the place of the extra WHERE; the two are not combined. The test is for a
    // missing argument, so an OID that is passed but empty still goes through elementCriterion.
    const QString where = oid.isMissing() ? sqlWhere : elementCriterion(self(), *reference, oid);

    DSPtr result =
        GetDataSource(reference->ReferencedObjectName(), level, false, where, order, {}, maxRows, fields, useCache,
                      vybDefault, d->query.shapeTableList(), true, d->query.includeCurrencyConversionFields(), {}, {},
                      readOnly, joinChildTableSupport, true);
    result->setDisableAutoReferesh(d->refresh.autoRefreshDisabled());
    result->setSelOrderByDisableDefault(disableDefaultOrderBy);
    // The switches must be in place before the events below, since the OnSelect test reads the new
    // data source's own switch and not the one of this row.
    takeEventSwitches(self(), *result);
    // The binding takes a shared pointer to this data source, so this object must itself be owned
    // by one: shared_from_this throws otherwise.
    result->SetContainerReference(reference, shared_from_this(), false);

    // OnSelect is for a request that names no element; asking for "OID:15" raises none. It comes
    // before the sharing below, so a data source that a listener opens here is no longer closed
    // and is not exchanged.
    if (!result->Events()->DisableEvents() && (oid.isEmpty() || oid.isMissing()) && !d->selection.onlyForAdding())
        DSI::RaiseOnSelect(*result);

    // Every element of a multiple reference is more than one row: nothing to share.
    const bool allElements = (oid.isMissing() || modGlobal::IsBlankValue(oid)) && reference->MultipleElements();
    // A multiple reference asked for one element, say 15, may still be shared; asked without an
    // OID it may not. The caller turns sharing off with vybFalse, while vybDefault leaves it on.
    if (result->DataClosed() && useCache != vybFalse && !allElements) {
        const DSPtr shared = sharedReference(self(), result);
        if (shared != result) {
            // The binding and switches made above belong to the data source now dropped, so they
            // are made again on the shared one. Its row was read earlier, hence the refresh test
            // at its next use. The auto refresh and default order settings are not repeated: the
            // shared data source keeps its own.
            result = shared;
            result->SetContainerReference(reference, shared_from_this(), false);
            datasource::Access::d(*result).refresh.testAtNextUse();
            takeEventSwitches(self(), *result);
        }
    }

    // Raised after the exchange, so that listeners are told of the shared data source and not of
    // the one dropped. The working options follow, on whatever `result` holds by then.
    DSI::RaiseOnBindReference(self(), result);
    takeWorkingOptions(self(), *result);
    // The flag is set for a bare read of the key column. One further clause is enough to leave it
    // alone: an order, a grouping, or a row limit of 1.
    if (result->SelFields() == d->binding.table()->OIDColumnName(false) && result->SelHaving().isEmpty()
        && result->SelOrderBy().isEmpty() && result->SelGroupBy().isEmpty() && result->SelMaxRows() == 0)
        result->setExcludeAllSysField(true);
    return result;
}

std::shared_ptr<clsDataSource> datasource::DataSourceReferences::GetReferenceByRowOID(const QString &referenceName,
                                                                                      const QString &orderBy, const com::Variant &rowOID,
                                                                                      Kestrel_OptionBoolean useCache,
                                                                                      const QString &selFields,
                                                                                      Kestrel_QueryOptions completeInfo, int32_t maxRows,
                                                                                      bool readOnly, bool disableDefaultOrderBy,
                                                                                      const QString &sqlWhere, bool joinChildTableSupport)
{
    // The prefix makes the key a text that is neither missing nor empty. GetReference therefore
    // treats it as one named element: row OID 15 becomes "OID:15", matched on the OID column,
    // without OnSelect and with sharing allowed.
    return GetReference(referenceName, orderBy, com::Variant(QStringLiteral("OID:") + rowOID.toString()), useCache,
                        selFields, completeInfo, maxRows, readOnly, disableDefaultOrderBy, sqlWhere,
                        joinChildTableSupport);
}

std::shared_ptr<clsDataSource> datasource::DataSourceReferences::GetReferenceByRefOID(const QString &referenceName,
                                                                                      const QString &orderBy, const com::Variant &refOID,
                                                                                      Kestrel_OptionBoolean useCache,
                                                                                      const QString &selFields,
                                                                                      Kestrel_QueryOptions completeInfo, int32_t maxRows,
                                                                                      bool readOnly, bool disableDefaultOrderBy,
                                                                                      const QString &sqlWhere, bool joinChildTableSupport)
{
    // Same road as for a row OID, but the prefix moves the comparison to the linked reference
    // column. The two give the same row when the reference is linked by the OID itself, and can
    // differ when it is linked by another column.
    return GetReference(referenceName, orderBy, com::Variant(QStringLiteral("RefOID:") + refOID.toString()),
                        useCache, selFields, completeInfo, maxRows, readOnly, disableDefaultOrderBy, sqlWhere,
                        joinChildTableSupport);
}

// ------------------------------------------------------------------ the rows to choose from

std::shared_ptr<clsDataSource> datasource::DataSourceReferences::GetReferenceSelection(const QString &referenceName,
                                                                                       const QString &orderBy,
                                                                                       Kestrel_OptionBoolean useCache,
                                                                                       const QString &selFields, int32_t maxRows,
                                                                                       Kestrel_QueryOptions completeInfo, bool readOnly,
                                                                                       bool joinChildTableSupport)
{
    const Kestrel_QueryOptions level = resolvedLevel(self(), completeInfo);
    const auto reference = referenceOf(self(), referenceName);
    // The parent gets the level already resolved, so the list is read as this row asked for it.
    // The join support is not passed on.
    if (declaredByParent(self(), *reference))
        return GetParent(true, vybDefault, oqoSimple, {}, readOnly)
            ->GetReferenceSelection(referenceName, orderBy, useCache, selFields, maxRows, level, readOnly, false);

    // Here the default order applies at the simple level too, unlike in GetReference: a list to
    // choose from is sorted whenever the reference has a usable order.
    const QString order = orderBy.isEmpty() ? DSI::GetReferenceDefaultOrderBy(*reference) : orderBy;
    DSPtr result = GetDataSource(reference->ReferencedObjectName(), level, d->query.shapeHierarchy(), {}, order, {},
                                 maxRows, selFields, useCache, d->query.excludeAllSysField() ? vybTrue : vybFalse,
                                 d->query.shapeTableList(), true, d->query.includeCurrencyConversionFields(), {}, {},
                                 readOnly, joinChildTableSupport, false);
    result->setDisableAutoReferesh(d->refresh.autoRefreshDisabled());
    takeEventSwitches(self(), *result);
    // Bound for selection only: the list keeps its own criteria.
    result->SetContainerReference(reference, shared_from_this(), true);
    takeWorkingOptions(self(), *result);
    // This switch is the one of the current row, not of the list. The event comes last, when the
    // list is bound and has its options, so a listener finds it complete.
    if (!d->listeners.events()->DisableEvents()) {
        QString name = reference->Name();
        DSI::RaiseOnSelectReference(self(), result, name);
    }
    return result;
}

std::shared_ptr<clsDataSource> datasource::DataSourceReferences::GetReferenceAll(const QString &referenceName, const QString &orderBy,
                                                                                 Kestrel_OptionBoolean useCache,
                                                                                 const QString &selFields,
                                                                                 Kestrel_QueryOptions completeInfo, int32_t maxRows,
                                                                                 bool readOnly, const QString &sqlWhere,
                                                                                 bool joinChildTableSupport)
{
    // The list to choose from serves as the base and is narrowed afterwards. Its events are raised
    // inside this call, so their listeners see the list before the criterion below is set.
    auto result = GetReferenceSelection(referenceName, orderBy, useCache, selFields, maxRows, completeInfo, readOnly,
                                        joinChildTableSupport);
    const auto reference = ColReference(referenceName);
    const auto cn = Connection();
    // This is the query text for the container keys of the whole selection, not a list of values.
    // It goes into the criterion as it stands, so the elements belong to the selected rows
    // together and not to the current row alone.
    const QString containers =
        GetQueryString(com::Variant(reference->LinkedContainerOID()->Name()), 0, false, true, true, 0, false, true,
                       com::Variant::missing(), nullptr, false, vybTrue);
    QString selection =
        reference->GetReferencedQuerySelectionEx(com::Variant(containers), {}, {}, cn->ProviderType(), true);
    // Both parts need their brackets. With "A = 1 OR B = 2" as the extra WHERE, an unbracketed AND
    // would bind to "B = 2" alone, and every row with A = 1 would come in, linked or not.
    if (!sqlWhere.isEmpty()) selection = QLatin1Char('(') + sqlWhere + QStringLiteral(") AND (") + selection + QLatin1Char(')');
    result->setSelWhere(selection);
    return result;
}

// ------------------------------------------------------------------ default order

QString DSI::GetReferenceDefaultOrderBy(const clsDefReference &reference)
{
    // The code column serves when no description column is declared. It is no second choice: a
    // description that turns out unusable below gives no order at all.
    const QString candidate =
        reference.DescriptionColumnName().isEmpty() ? reference.CodeColumnName() : reference.DescriptionColumnName();
    if (candidate.isEmpty()) return {};
    auto table = reference.ReferencedTable();
    QString name = candidate;
    std::shared_ptr<clsDefColumn> column;
    // A name may stand for a reference of the referenced table: the order
    // can follow it only when it always leads to a row.
    while (!table->SearchColInTableChainEx(name, false, column)) {
        QString columnName, inQuery;
        const auto next = table->SearchReferenceDefinition(name, columnName, inQuery);
        // One weak step anywhere in the chain is enough to give up. If the description is a
        // required reference whose default name is in turn an optional one (MinRequired 0), the
        // second pass returns no order.
        if (!next || next->MinRequired() == 0 || next->DisableDBReferentialIntegrity()) return {};
        // Table and name move together: the default name of the reference is looked up in the
        // table it points at, never in the one just left.
        table = next->ReferencedTable();
        name = next->DefaultName();
        if (!table || name.isEmpty()) return {};
    }
    if (!column || column->CustomField()) return {};
    // The name first declared is returned, not the column found at the end. For a description CUST
    // that is a reference leading to a column NAME, the order is "CUST"; the loop just proves that
    // it can be followed.
    return candidate;
}

// ------------------------------------------------------------------ initial values of a new row

void datasource::DataSourceReferences::InitializeEmptyColValues(const com::Variant &numericFieldsValue,
                                                                const com::Variant &textFieldsValue)
{
    const auto table = d->binding.table();
    // The columns of a system table are left as they are, unless the table is virtual.
    if (table->SystemTable() && !table->VirtualTable()) return;
    // Missing and null differ here. A missing argument takes the table's initial value, while an
    // explicit null is kept and then refused by the last test, which is how a caller leaves the
    // numeric or the text columns unfilled.
    const com::Variant number = numericFieldsValue.isMissing() ? table->InitialNumericFieldsValue() : numericFieldsValue;
    const com::Variant text = textFieldsValue.isMissing() ? table->InitialTextFieldsValue() : textFieldsValue;
    const auto columns = table->Columns();
    for (int i = 1; i <= columns->Count(); ++i) {
        const auto column = columns->Item(i);
        if (column->ReadOnly() || (column->SystemField() && !column->SystemFieldCustom())) continue;
        // An optional column may stay null and does so, unless it is a custom field or has a
        // custom database format.
        if (!column->Required() && !column->CustomField() && column->CustomDataFormatDB().isEmpty()) continue;
        // A value already in the row wins, so the method can run after other defaults have been
        // set without overwriting them.
        if (!ColValueIsNull(column->Name())) continue;
        // A column that is neither numeric nor text gets no pointer and stays null even if
        // required. With 5 as the number and null as the text, an empty required numeric column
        // becomes 5 and an empty required text column stays null.
        const com::Variant *value = column->NumericFieldType(false) ? &number
            : column->TextFieldType(false)                          ? &text
                                                                    : nullptr;
        if (value && !modOSWinUtil::IsNullOrEmpty(*value)) setColValue(column->Name(), *value);
    }
}
