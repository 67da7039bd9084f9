// The binding of the cross table: the five entry points, the checks of the
// definition, the items' data sources of the two axes, and the following
// of the base data source's field events.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"

#include "forms_common/clsGridSetting.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QPointer>

namespace vy {

namespace {

// A base data source whose fields leave out its OID column (or that groups
// its rows) gives rows that cannot be written back.
bool rowsIdentifiable(clsDataSource &base)
{
    const QString fields = base.SelFields();
    // No field list and no grouping means whole rows. A grouping without a field list falls
    // through to the search below and fails it.
    if (fields.isEmpty() && base.SelGroupBy().isEmpty()) return true;
    if (fields.startsWith(QStringLiteral("*,"))) return true;
    const QString oid = base.Table()->OIDColumnName();
    // Commas at both ends make the OID name match whole entries only: with OID as the name,
    // NAME,MYOID does not contain it. Case is ignored, blanks are not.
    return (QLatin1Char(',') + fields.toUpper() + QLatin1Char(',')).contains(QLatin1Char(',') + oid.toUpper()
                                                                              + QLatin1Char(','));
}

// The caption column of a reference's elements. A reference whose default
// column is itself a reference of the referenced rows (a price-list row
// standing for its price list) is followed to that reference's own default
// column, so that the caption is a column of the rows the axis lists.
QString defaultColumnName(const clsDefReference &reference)
{
    const clsDefReference *ref = &reference;
    // Keeps alive the reference that ref points to after the first step; the first one belongs to
    // the caller.
    std::shared_ptr<clsDefReference> nested;
    QString name = ref->DefaultColumn()->Name();
    // The limit of eight steps ends the search when references lead back to one another.
    for (int depth = 0; depth < 8; ++depth) {
        const auto references = ref->ReferencedTable()->References();
        if (!references || !references->Exist(name)) break;
        nested = references->Item(name);
        ref = nested.get();
        name = ref->DefaultColumn()->Name();
    }
    return name;
}

} // namespace

// The Manage forms take the same road as the Set forms: this one goes through SetDataEx and
// SetDataEx1 to Impl::bind, without custom fixed columns. Only ManageDataEx and SetDataEx1 let the
// host ask for those.
void ctlVyBidimData::ManageData(DataSourcePtr &p_objBaseDS, const QString &p_strValueFieldNames,
                                const QString &p_strXFldNames, const QString &p_strYFldNames,
                                const QString &p_strBaseFldName, const com::Variant &p_vntBaseValue,
                                DataSourcePtr &p_objX_DSItems, DataSourcePtr &p_objY_DSItems,
                                GridSettingPtr &p_objGridSetting, bool p_blnAutoSize, bool p_blnReadOnly,
                                Kestrel_XYSelection p_ShowTotals, Kestrel_XYSelection p_HideEmptyElements)
{
    SetDataEx(p_objBaseDS, p_strValueFieldNames, p_strXFldNames, p_strYFldNames, p_strBaseFldName, p_vntBaseValue,
              p_objX_DSItems, p_objY_DSItems, p_objGridSetting, p_blnAutoSize, p_blnReadOnly, p_ShowTotals,
              p_HideEmptyElements);
}

void ctlVyBidimData::ManageDataEx(DataSourcePtr &p_objBaseDS, const QString &p_strValueFieldNames,
                                  const QString &p_strXFldNames, const QString &p_strYFldNames,
                                  const QString &p_strBaseFldName, const com::Variant &p_vntBaseValue,
                                  DataSourcePtr &p_objX_DSItems, DataSourcePtr &p_objY_DSItems,
                                  GridSettingPtr &p_objGridSetting, bool p_blnAutoSize, bool p_blnReadOnly,
                                  Kestrel_XYSelection p_ShowTotals, Kestrel_XYSelection p_HideEmptyElements,
                                  int16_t p_nAddCustomFixedColumns, bool p_blnDoubleColumnsHeader)
{
    SetDataEx1(p_objBaseDS, p_strValueFieldNames, p_strXFldNames, p_strYFldNames, p_strBaseFldName, p_vntBaseValue,
               p_objX_DSItems, p_objY_DSItems, p_objGridSetting, p_blnAutoSize, p_blnReadOnly, p_ShowTotals,
               p_HideEmptyElements, p_nAddCustomFixedColumns, p_blnDoubleColumnsHeader);
}

// This form has no parameter for hiding empty elements and decides by the state before the call,
// not by p_blnReadOnly. On an editable control a first call with p_blnReadOnly true still lists
// them on both axes; the same call repeated hides them. Totals are shown on both axes or on
// neither.
void ctlVyBidimData::SetData(DataSourcePtr &p_objBaseDS, const QString &p_strValueFieldNames,
                             const QString &p_strXFldNames, const QString &p_strYFldNames,
                             const QString &p_strBaseFldName, const com::Variant &p_vntBaseValue,
                             DataSourcePtr &p_objX_DSItems, DataSourcePtr &p_objY_DSItems,
                             GridSettingPtr &p_objGridSetting, bool p_blnAutoSize, bool p_blnReadOnly,
                             bool p_ShowTotals)
{
    // The read-only state before this binding: the stored one or the last binding's.
    const Kestrel_XYSelection hide = d->m_blnReadOnly ? oxyAll : oxyNone;
    SetDataEx(p_objBaseDS, p_strValueFieldNames, p_strXFldNames, p_strYFldNames, p_strBaseFldName, p_vntBaseValue,
              p_objX_DSItems, p_objY_DSItems, p_objGridSetting, p_blnAutoSize, p_blnReadOnly,
              p_ShowTotals ? oxyAll : oxyNone, hide);
}

void ctlVyBidimData::SetDataEx(DataSourcePtr &p_objBaseDS, const QString &p_strValueFieldNames,
                               const QString &p_strXFldNames, const QString &p_strYFldNames,
                               const QString &p_strBaseFldName, const com::Variant &p_vntBaseValue,
                               DataSourcePtr &p_objX_DSItems, DataSourcePtr &p_objY_DSItems,
                               GridSettingPtr &p_objGridSetting, bool p_blnAutoSize, bool p_blnReadOnly,
                               Kestrel_XYSelection p_ShowTotals, Kestrel_XYSelection p_HideEmptyElements)
{
    SetDataEx1(p_objBaseDS, p_strValueFieldNames, p_strXFldNames, p_strYFldNames, p_strBaseFldName, p_vntBaseValue,
               p_objX_DSItems, p_objY_DSItems, p_objGridSetting, p_blnAutoSize, p_blnReadOnly, p_ShowTotals,
               p_HideEmptyElements, 0, false);
}

void ctlVyBidimData::SetDataEx1(DataSourcePtr &p_objBaseDS, const QString &p_strValueFieldNames,
                                const QString &p_strXFldNames, const QString &p_strYFldNames,
                                const QString &p_strBaseFldName, const com::Variant &p_vntBaseValue,
                                DataSourcePtr &p_objX_DSItems, DataSourcePtr &p_objY_DSItems,
                                GridSettingPtr &p_objGridSetting, bool p_blnAutoSize, bool p_blnReadOnly,
                                Kestrel_XYSelection p_ShowTotals, Kestrel_XYSelection p_HideEmptyElements,
                                int16_t p_nAddCustomFixedColumns, bool)
{
    d->bind(p_objBaseDS, p_strValueFieldNames, p_strXFldNames, p_strYFldNames, p_strBaseFldName, p_vntBaseValue,
            p_objX_DSItems, p_objY_DSItems, p_objGridSetting, p_blnAutoSize, p_blnReadOnly, p_ShowTotals,
            p_HideEmptyElements, p_nAddCustomFixedColumns);
}

// The steps depend on one another: the X text is read before the Y text and the value fields,
// which are checked against its form; then come the items of both axes, the Y segments that need
// those items, and the grid last. An error on the way leaves the members already set with their
// new values.
void ctlVyBidimData::Impl::bind(DataSourcePtr &baseDS, const QString &valueFieldNames, const QString &xFldNames,
                                const QString &yFldNames, const QString &baseFldName, const com::Variant &baseValue,
                                DataSourcePtr &xItems, DataSourcePtr &yItems, GridSettingPtr &gridSetting,
                                bool autoSize, bool readOnly, Kestrel_XYSelection showTotals,
                                Kestrel_XYSelection hideEmpty, int16_t customFixedCols)
{
    // Counts and rows are read right after they are asked for, so the data sources must not query
    // in the background.
    for (const auto &ds : {baseDS, xItems, yItems})
        if (ds) ds->setQueryModeAsync(false);
    // Cleared before anything can raise, so that a binding broken off halfway does not pass for a
    // finished layout.
    m_blnLayoutReady = false;
    // A Variant that holds an empty object pointer counts as a null value. A missing one stays
    // missing, which the check of the base field below relies on.
    const bool nothingGiven = baseValue.isObject() && !baseValue.toObject();
    m_vntBaseValue = nothingGiven ? com::Variant::null() : baseValue;
    m_strBaseFldName = baseFldName;
    m_objBaseDS = baseDS;
    // Called for an empty base as well: it drops the links to the former base before the error is
    // raised.
    subscribeBase();
    // Without a base there are no events to follow: the object error, as reading them would raise.
    if (!m_objBaseDS) com::raiseError(com::vbErrObjectNotSet);
    m_objGridSetting = gridSetting;
    m_blnReadOnly = readOnly;
    m_blnAutoSize = autoSize;
    m_blnShowRowTotals = showTotals == oxyAll || showTotals == oxyOnlyRows;
    m_blnShowColTotals = showTotals == oxyAll || showTotals == oxyOnlyCols;
    m_blnHideEmptyRows = hideEmpty == oxyAll || hideEmpty == oxyOnlyRows;
    m_blnHideEmptyCols = hideEmpty == oxyAll || hideEmpty == oxyOnlyCols;
    m_nCustomFixedCols = customFixedCols;

    // Working copies, since valuesAsColumns may change both texts; from here on x and values
    // count, not the parameters.
    QString values = valueFieldNames, x = xFldNames;
    bidim::valuesAsColumns(values, x);
    // This can only take editing away: a host that asked for an editable table gets a read-only
    // one when the rows cannot be written back.
    if (!rowsIdentifiable(*m_objBaseDS)) m_blnReadOnly = true;
    // The context is named after the previous binding's axes: they change below.
    DefineGridSetting();

    // The X text has three forms: a list of names, a field with its listed elements, or a plain
    // field. The names form has no field of its own, so the OID column of the base table stands
    // in.
    const bidim::AxisText xAxis = bidim::parseXAxis(x);
    m_blnXNamesMode = xAxis.form == bidim::AxisForm::Names;
    m_blnXListMode = xAxis.form == bidim::AxisForm::ElementList;
    if (m_blnXNamesMode) {
        m_arrXNames = xAxis.names;
        m_strXFldName = m_objBaseDS->Table()->OIDColumnName();
    } else if (m_blnXListMode) {
        static const QString listFault =
            QStringLiteral("La modalità [2] per l'asse orizzontale mediante il parametro <p_strXFldNames> non è stata "
                           "impostata correttamente ([2]CampoX:DescrX1|DescrX2,../CodX1|CodX2,...)");
        // Without the colon there is no field name to take, so this fault is raised before the
        // name is stored; a missing slash is raised after it.
        if (xAxis.fault == bidim::AxisText::Fault::NoColon) raiseBidimError(listFault);
        m_strXFldName = xAxis.fieldName;
        if (xAxis.fault == bidim::AxisText::Fault::NoSlash) raiseBidimError(listFault);
        m_arrXCodes = xAxis.codes;
        m_arrXNames = xAxis.names;
    } else {
        m_strXFldName = x;
    }

    // The Y names form is accepted only together with the X one, whose mode must therefore be
    // known by now. The reverse is not required: X names may go with an ordinary Y field.
    const bidim::AxisText yAxis = bidim::parseYAxis(yFldNames);
    m_blnYNamesMode = yAxis.form == bidim::AxisForm::Names;
    if (m_blnYNamesMode) {
        if (!m_blnXNamesMode)
            raiseBidimError(QStringLiteral("Impostare la modalità [2] anche per l'asse orizzontale mediante il "
                                           "parametro <p_strXFldNames>"));
        m_arrYNames = yAxis.names;
        m_strYFldName = m_objBaseDS->Table()->OIDColumnName();
    } else {
        m_strYFldName = yFldNames;
    }

    const bidim::ValueFields fields = bidim::parseValueFields(values, xAxis.form);
    if (fields.missing) raiseBidimError(QStringLiteral("Parametro mancante <p_strValueFieldNames>"));
    m_arrValueFieldNames = fields.parts;
    // A count of value groups that differs from the count of Y names only brings a warning; the
    // binding goes on.
    if (m_blnYNamesMode && fields.parts.size() != m_arrYNames.size())
        ui::MsgBox(bidim::valueGroupsWarning(kBidimClassName), ui::vbExclamation | ui::vbOKOnly);
    m_strValueFieldName = fields.shown;

    if (!m_strBaseFldName.isEmpty()) {
        m_blnBaseFldIsRef = m_objBaseDS->IsReferenceName(m_strBaseFldName);
        // The comparison uses the axis texts before prepareItems splits them at the dot, so the
        // base field Customer does not match an axis given as Customer.Name.
        if (baseValue.isMissing() && m_strBaseFldName != m_strXFldName && m_strBaseFldName != m_strYFldName)
            raiseBidimError(QStringLiteral("Omettendo il valore di base <p_vntBaseValue> il nome del campo "
                                           "<p_strBaseFldName> deve corrispondere a <m_strXFldName> oppure "
                                           "<m_strYFldName>"));
    }

    prepareItems(true, xItems);
    prepareItems(false, yItems);
    // Must follow the preparation of the Y items, as it reads their data source, the caption field
    // and the reference flag set there.
    prepareYSegments(!m_blnYNamesMode);

    ResetGridLayout();
    // A hidden control only notes that a build is due; FollowBaseRefresh is one of the places that
    // make up for it.
    if (extenderVisible()) RebuildGrid();
    else m_blnRebuildPending = true;
}

// The items of one axis (step by step as the definition says): the
// caption field, the data source of the items (the host's, else one of the
// control's own), the key field and how keys compare.
void ctlVyBidimData::Impl::prepareItems(bool xAxis, DataSourcePtr &given)
{
    // These names stand for the members of one axis, so a single body serves both and every
    // assignment below lands in the control's state.
    QString &field = xAxis ? m_strXFldName : m_strYFldName;
    QString &descr = xAxis ? m_strXDescrFldName : m_strYDescrFldName;
    QString &key = xAxis ? m_strXKeyFldName : m_strYKeyFldName;
    QString &prefix = xAxis ? m_strXKeyPrefix : m_strYKeyPrefix;
    bool &isRef = xAxis ? m_blnXFldIsRef : m_blnYFldIsRef;
    DataSourcePtr &items = xAxis ? m_objXDS : m_objYDS;
    QString &tableName = xAxis ? m_strXTableName : m_strYTableName;
    const bool namesForm = xAxis ? m_blnXNamesMode : m_blnYNamesMode;
    const bool listForm = xAxis && m_blnXListMode;
    clsDataSource &base = *m_objBaseDS;

    descr = field;
    // Names are columns of the base row, not rows of their own, so the base itself serves as the
    // items and a data source from the host is refused. The passes count on this when they leave
    // the position alone.
    if (namesForm) {
        isRef = false;
        items = m_objBaseDS;
        if (given)
            raiseBidimError(xAxis ? QStringLiteral("Parametro <p_objX_DSItems> non previsto per la modalità [2] "
                                                   "sull'asse orizzontale")
                                  : QStringLiteral("Parametro <p_objY_DSItems> non previsto per la modalità [2] "
                                                   "sull'asse verticale"));
        tableName = items->Table()->ObjectName();
        return;
    }
    // Customer.Name splits into the field Customer and the caption column Name. Without a dot both
    // keep the same text.
    if (const qsizetype dot = field.indexOf(QLatin1Char('.')); dot >= 0) {
        descr = field.mid(dot + 1);
        field = field.left(dot);
    }
    isRef = base.IsReferenceName(field);
    // When the base groups its rows or leaves out the system fields, a reference is treated as a
    // plain field, so its elements come from a clone of the base. A data source given by the host
    // keeps the reference as it is.
    if ((!base.SelGroupBy().isEmpty() || base.ExcludeAllSysField()) && !given) isRef = false;
    // Cleared because some of the branches below set no prefix, and the last binding's would
    // otherwise stay in force.
    prefix.clear();
    const auto reference = isRef ? base.ColReference(field) : nullptr;
    // Only a reference named without a caption column gets the default one; a column given after
    // the dot is kept.
    if (isRef && descr == field) descr = defaultColumnName(*reference);
    items = given;
    if (!items) {
        if (isRef) {
            items = base.GetReferenceSelection(field, {}, vybDefault, {}, 0, oqoSimple, false, false);
        } else {
            // The elements of a field of the base rows are among those rows:
            // the clone reads them with the base instead of querying again.
            items = base.Clone(false);
            items->setCompleteInfo(oqoSimple);
            items->setQueryModeAsync(false);
        }
        const bool hasColumn = items->Table()->ColExist(field);
        // Items with a query, grouping or order of their own, or whose table lacks the field, are
        // known by their caption. The field list is set only where there is no grouping and the
        // column exists.
        if (!items->SelPassThroughQuery().isEmpty() || !items->SelGroupBy().isEmpty()
            || !items->SelOrderBy().isEmpty() || !hasColumn) {
            key = descr;
            if (items->SelGroupBy().isEmpty() && hasColumn) items->setSelFields(QStringLiteral("*,") + key);
        } else if (items->ExcludeAllSysField() || !isRef) {
            // A plain field, or items without system fields, can be keyed in three ways: by
            // caption in the list form, by OID when the column is indexed, and otherwise by the
            // distinct captions.
            const auto column = items->ColField(descr);
            if (listForm) {
                key = descr;
                items->setSelFields(QStringLiteral("*,") + key);
            } else if (column && column->IndexedField(true) && !items->ExcludeAllSysField()) {
                key = items->Table()->OIDColumnName();
                items->setSelFields(QStringLiteral("*,") + key);
            } else {
                // The items become the distinct descriptions present in the base selection.
                items->setSortOrder({});
                // A column made of segments is read through them: the segments A,B become the
                // field list, the grouping and the order alike, while the key remains the caption
                // column.
                const QString segments = column ? column->CustomSegmNames() : QString();
                const QString list = segments.isEmpty() ? descr : segments;
                items->setSelFields(list);
                items->setSelGroupBy(list);
                items->setSelOrderBy(list);
                key = descr;
                // Items from the base's own table are narrowed to the base selection, with their
                // present condition passed along, so captions found only outside it are not
                // listed. Items from another table are not narrowed.
                if (items->Table()->ObjectName() == base.Table()->ObjectName())
                    items->setSelWhere(q->GetBaseSelection(false, items->GetQueryWhere(false)));
            }
        } else {
            // The elements of a reference are known by the column that the reference links to, and
            // the prefix records this kind of key.
            key = reference->LinkedReferenceOID()->Name();
            items->setSelFields(QStringLiteral("*,") + key);
            prefix = QStringLiteral("RefOID:");
        }
        // Only data sources made here fall silent; one given by the host keeps its events.
        items->Events()->setDisableEvents(true);
    } else if (isRef) {
        // For a reference with items from the host, the linked column is the key if their records
        // carry it; otherwise the caption has to do.
        const QString linked = reference->LinkedReferenceOID()->Name();
        if (items->ColExistRecord(linked)) {
            key = linked;
            prefix = QStringLiteral("RefOID:");
        } else {
            key = descr;
        }
    } else {
        // The OID can serve as key only when the items are rows of the base's own table, since the
        // OIDs of another table do not identify base rows.
        const QString oid = items->Table()->OIDColumnName();
        key = items->Table()->ObjectName() == base.Table()->ObjectName() && items->ColExistRecordset(oid) ? oid : descr;
    }
    // Comes after all the branches and overrides the reference prefix when the linked column is
    // itself the OID column of the items.
    if (key == items->Table()->OIDColumnName()) prefix = QStringLiteral("OID:");
    // A caption column that the items' table lacks gets its field name back: Customer and Name
    // become Customer.Name, unless the field list already holds that text. The key chosen above
    // does not change with it.
    if (!descr.isEmpty() && !field.isEmpty() && descr != field && !items->Table()->ColExist(descr)) {
        const QString joined = field + QLatin1Char('.') + descr;
        if (!items->SelFields().contains(joined, Qt::CaseInsensitive)) descr = joined;
    }
    tableName = items->Table()->ObjectName();
}

void ctlVyBidimData::Impl::prepareYSegments(bool yFieldForm)
{
    // Emptied before any return, since layoutHeader picks its layout by whether this list has
    // entries.
    m_vntYSegmNames.clear();
    m_blnYCustomSegments = false;
    // Segments apply only to a plain Y field that the items know, and below only to a custom
    // column that is neither calculated nor a query selection.
    if (!yFieldForm || m_blnYFldIsRef || !m_objYDS->ColExist(m_strYDescrFldName)) return;
    const auto column = m_objYDS->ColField(m_strYDescrFldName);
    if (!column || !column->CustomField() || column->CustomCalculateField() || column->CustomQuerySelectionField()
        || column->CustomSegmNames().isEmpty())
        return;
    m_vntYSegmNames = column->CustomSegmNames().split(QLatin1Char(','));
    // A single segment is an ordinary column: it becomes the caption itself, and the emptied list
    // makes layoutHeader use the form with one caption column.
    if (m_vntYSegmNames.size() == 1) {
        m_strYDescrFldName = m_vntYSegmNames.front();
        m_vntYSegmNames.clear();
    }
    std::shared_ptr<clsDefColumn> found;
    QString segments;
    // Asked with the caption field as it now stands, which may be the single segment; only the
    // answer is kept, not the two output values.
    m_blnYCustomSegments = m_objYDS->ColExistCustomSegments(m_strYDescrFldName, found, segments);
}

// The base data source's field events keep the cells of its changing row
// in step; they are heard until the control is bound elsewhere or goes.
void ctlVyBidimData::Impl::subscribeBase()
{
    forgetRowKeys();
    // The handlers are tied to this object, whose number means nothing. Replacing it releases the
    // previous one and so ends the handlers on the former base.
    m_baseEventLinks = std::make_shared<int>(0);
    if (!m_objBaseDS) return;
    // The handlers hold a guarded pointer that turns null when the control is destroyed, and each
    // tests it before use.
    QPointer<ctlVyBidimData> self(q);
    auto *events = m_objBaseDS->Events().get();
    // A field change is followed twice, before and after the update, because a change to an axis
    // field can move the row to another cell. The remembered row keys are dropped first each time,
    // so that they are not used for the changed row.
    events->OnBeforeUpdateField.connect(m_baseEventLinks, [self](clsDataSource &ds, QString &column) {
        if (!self) return;
        self->d->forgetRowKeys();
        self->d->FollowBaseFieldChange(ds, column, true);
    });
    events->OnUpdateField.connect(m_baseEventLinks, [self](clsDataSource &ds, QString &column) {
        if (!self) return;
        self->d->forgetRowKeys();
        // The edit box goes before the cell is brought up to date, so it does not stay open over
        // the new value.
        if (self->d->mebValue->isVisible()) self->d->mebValue->hide();
        self->d->FollowBaseFieldChange(ds, column, false);
    });
    events->OnDeleteRow.connect(m_baseEventLinks, [self](clsDataSource &) {
        if (!self) return;
        self->d->forgetRowKeys();
        self->d->FollowBaseRowDelete();
    });
    events->OnUpdateRow.connect(m_baseEventLinks, [self](clsDataSource &) {
        if (self) self->d->forgetRowKeys();
    });
    // Once the row is gone, the current cell and the custom fixed cells are brought in step with
    // what remains.
    events->OnExAfterDeleteRow.connect(m_baseEventLinks, [self](clsDataSource &, com::Variant &, bool, bool) {
        if (!self) return;
        self->d->SyncCurrentCell(false, false);
        self->RefreshCustomFixedCell(-1, 0, {});
    });
    // Only with names on both axes does the grid show the fields of the current base row, so only
    // then does a move call for a new build. Errors are shown here and do not pass into the data
    // source that raised the event.
    events->OnMove.connect(m_baseEventLinks, [self](clsDataSource &) {
        if (!self || !(self->d->m_blnXNamesMode && self->d->m_blnYNamesMode)) return;
        try {
            self->d->RebuildGrid();
        } catch (const com::ComError &e) {
            showBidimError(e);
        }
    });
    events->OnRefreshRecordset.connect(m_baseEventLinks, [self](clsDataSource &) {
        if (!self) return;
        self->d->forgetRowKeys();
        self->d->FollowBaseRefresh();
    });
}

// The cell of a base row about to be deleted empties; what fails is skipped,
// as the deletion goes on whatever the grid makes of it.
void ctlVyBidimData::Impl::FollowBaseRowDelete()
{
    if (mebValue->isVisible()) mebValue->hide();
    try {
        // The cell is found by the keys of the grid's current position, not by reading the row
        // that is being deleted.
        const com::Variant y = q->GetY_OID(), x = q->GetX_OID();
        com::Variant empty{QString()};
        UpdateCellByKeys(y, x, empty, false);
    } catch (const com::ComError &) {
    }
    // Stands outside the try block, so the selected data source is let go even when the cell could
    // not be emptied.
    m_objSelectedDS.reset();
}

// Rows read again: a shown control builds what it had left pending, a
// hidden one waits for the hourglass timer to find it shown.
void ctlVyBidimData::Impl::FollowBaseRefresh()
{
    // A build may itself cause the base to be read again; without this test that event could start
    // a second build inside the first.
    if (m_blnRebuilding) return;
    try {
        if (extenderVisible()) {
            if (m_blnRebuildPending) RebuildGrid();
        } else {
            m_blnRebuildPending = true;
            tmHourglass->setEnabled(true);
        }
    } catch (const com::ComError &) {
    }
}

} // namespace vy
