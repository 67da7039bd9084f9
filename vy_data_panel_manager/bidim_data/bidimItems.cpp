// The item model of the current cell: whether base rows stand behind it,
// their OIDs, the data source of its element (found, or created so that a
// value can be written into it), and the value field of a cell in the
// column-names form.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/modGlobal_criteria.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ui/data/FlexGrid.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

namespace vy {

namespace {

// GetMultiRefAxis answers with these texts: "0" when neither axis is a multiple reference,
// otherwise the axis that is one. The code below tests for none and for X and takes the remaining
// case as Y.
const QString kAxisNone = QStringLiteral("0");
const QString kAxisX = QStringLiteral("1");
const QString kAxisY = QStringLiteral("2");
const QString kAnyText = QStringLiteral("%");

// A single null entry, not an empty list, stands for "no OID known". It is stored for a pending
// new row and after a failed search, and SelectItemData reads a null at the front as the pending
// row while the base is adding.
std::vector<com::Variant> nullList() { return {com::Variant::null()}; }

// The key filed under a header; a caption that names no element raises the
// collection's error.
com::Variant keyUnder(const bidim::KeyList &keys, const QString &header)
{
    const com::Variant *item = keys.find(bidim::elementKey(header));
    if (!item) com::raiseError(com::vbErrInvalidCall);
    return *item;
}

} // namespace

// ---- conditions ------------------------------------------------------------------------

// The condition on an axis field of the base for a key. The library's
// ColQueryString turns a reference's name into its link column, which only
// an OID matches; an axis keyed by the items' description or code names the
// key column through the reference instead: a data path for the database,
// and for the rows already read the field that holds it (the reference's
// own name when the rows were selected with the reference's description).
QString ctlVyBidimData::Impl::axisFieldCondition(const QString &field, bool isRef, const QString &keyField,
                                                 const DataSourcePtr &items, const com::Variant &key,
                                                 bool completeName, bool forFilter) const
{
    clsDataSource &base = *m_objBaseDS;
    // An axis without a reference may have no items source, so the pointer is tested before its
    // table is asked for. Column names are compared without regard to case.
    const bool keyedByOID = items && keyField.compare(items->Table()->OIDColumnName(), Qt::CaseInsensitive) == 0;
    if (!isRef || keyedByOID)
        return base.ColQueryString(com::Variant(field), completeName, key, omcMatchEqual, com::Variant::missing(),
                                   kAnyText, forFilter);
    // The filter can use the reference's own field only if the rows hold it and the reference's
    // default column is the key field; otherwise the text in that field would not be the key.
    if (forFilter && base.ColExistRecordset(field)
        && base.ColReference(field)->DefaultColumn()->Name().compare(keyField, Qt::CaseInsensitive) == 0) {
        QString joinFrom, joinWhere;
        return modGlobal::GetColumnQueryString(*base.ColField(com::Variant(field)), key, omcMatchEqual,
                                               com::Variant::missing(), kAnyText, false, true, krxtMSJet,
                                               base.UserSchema(), {}, joinFrom, joinWhere, com::Variant::missing(),
                                               false);
    }
    // The remaining case spells the path through the reference: field A keyed by column B is
    // tested as "A.B".
    return base.ColQueryString(com::Variant(field + QLatin1Char('.') + keyField), completeName, key, omcMatchEqual,
                               com::Variant::missing(), kAnyText, forFilter);
}

// The X (Y) condition of a cell with a single element on each axis.
QString ctlVyBidimData::Impl::axisCondition(bool xAxis, const com::Variant &key, bool f) const
{
    // With f true the condition filters rows already read, with f false it goes to the database.
    // The complete column name is asked for in the second case, hence the !f passed along.
    clsDataSource &base = *m_objBaseDS;
    const QString &field = xAxis ? m_strXFldName : m_strYFldName;
    const QString &keyField = xAxis ? m_strXKeyFldName : m_strYKeyFldName;
    const bool isRef = xAxis ? m_blnXFldIsRef : m_blnYFldIsRef;
    const DataSourcePtr &items = xAxis ? m_objXDS : m_objYDS;
    const QString oidColumn = base.Table()->OIDColumnName();
    if (!base.ColExist(oidColumn)) return axisFieldCondition(field, isRef, keyField, items, key, !f, xAxis || f);
    // A key that is not the items' OID cannot be tested with the OID conditions further down, so
    // it leaves here for the path through the reference.
    if (isRef && keyField.compare(items->Table()->OIDColumnName(), Qt::CaseInsensitive) != 0)
        return axisFieldCondition(field, true, keyField, items, key, !f, f);
    // When the items belong to another object, the rows read are tested on the base's reference to
    // it. When they are the base's own object, the next line tests the row OID itself.
    if (isRef && f && base.ObjectName() != items->ObjectName())
        return base.ColRefQueryString(com::Variant(field), false, key, omcMatchEqual);
    if (isRef) return items->RowOIDQueryStringEx(!f, key, omcMatchEqual, f);
    return axisFieldCondition(keyField, false, keyField, items, key, !f, f);
}

// The condition of the single axis when the other one is a multiple reference.
QString ctlVyBidimData::Impl::singleAxisCondition(bool xAxis, const com::Variant &key, bool f) const
{
    // The OID shortcut through the items source serves the database query. A filter, a key that is
    // not the OID and a plain field all go through axisFieldCondition, a plain field under its key
    // field name.
    const QString &field = xAxis ? m_strXFldName : m_strYFldName;
    const QString &keyField = xAxis ? m_strXKeyFldName : m_strYKeyFldName;
    const bool isRef = xAxis ? m_blnXFldIsRef : m_blnYFldIsRef;
    const DataSourcePtr &items = xAxis ? m_objXDS : m_objYDS;
    if (isRef && !f && keyField.compare(items->Table()->OIDColumnName(), Qt::CaseInsensitive) == 0)
        return items->RowOIDQueryStringEx(!f, key, omcMatchEqual, f);
    return axisFieldCondition(isRef ? field : keyField, isRef, keyField, items, key, !f, f);
}

// ---- looking the cell's base rows up -----------------------------------------------------

com::Variant ctlVyBidimData::Impl::GetBaseFieldValue() const
{
    // A reference is compared by its OID and not by its description, so m_vntBaseValue must hold
    // an OID when the base field is a reference.
    if (m_blnBaseFldIsRef) return m_objBaseDS->ColReferenceOID(m_strBaseFldName, false);
    return m_objBaseDS->ColValue(m_strBaseFldName);
}

bool ctlVyBidimData::Impl::selectedIsCell(const com::Variant &y, const com::Variant &x)
{
    // The keys of a reference axis are read through the reference, a query
    // each; the keys of the same unchanged row are kept until the base's
    // rows change (see forgetRowKeys).
    clsDataSource *ds = m_objSelectedDS ? m_objSelectedDS.get() : m_objBaseDS.get();
    // Keys are kept for a settled row alone: a row being changed can get other keys under the same
    // OID, and with a multiple reference one base row can stand for several elements.
    const bool keep = ds && GetMultiRefAxis() == kAxisNone && !ds->RowChanging(false, false) && !ds->RowInvalid();
    com::Variant row;
    if (keep) {
        row = ds->RowOID(false);
        // Both the source and the row OID must match, as the same OID can turn up in another data
        // source. On a match the answer comes from the kept keys and costs no read through the
        // references.
        if (m_rowKeys.ds == ds && modGlobal::IsSameOID(m_rowKeys.row, row))
            return modGlobal::IsSameOID(m_rowKeys.y, y) && modGlobal::IsSameOID(m_rowKeys.x, x);
    }
    const com::Variant rowY = q->GetY_OID(), rowX = q->GetX_OID();
    if (keep) m_rowKeys = {ds, row, rowY, rowX};
    else forgetRowKeys();
    return modGlobal::IsSameOID(rowY, y) && modGlobal::IsSameOID(rowX, x);
}

// The emptied entry has a null source, which cannot equal the non-null one selectedIsCell looks
// for, so the next test reads the keys again.
void ctlVyBidimData::Impl::forgetRowKeys() { m_rowKeys = {}; }

// The row written for the current cell was found by the cell's keys and only
// its value changed: its keys are the cell's, not to be read again through
// the references.
void ctlVyBidimData::Impl::rememberCellRowKeys()
{
    // The entry is filled under the same conditions that let selectedIsCell use it. Call this
    // while the grid's current cell is still the one that was written, as the keys come from its
    // headers.
    clsDataSource *ds = m_objSelectedDS.get();
    if (!ds || GetMultiRefAxis() != kAxisNone || ds->RowChanging(false, false) || ds->RowInvalid()) return;
    try {
        const com::Variant x = keyUnder(m_colX_OIDs, q->GetGridHeaderX(m_nCurCol, false));
        const com::Variant y = keyUnder(m_colY_OIDs, q->GetGridHeaderY(m_nCurRow, false));
        m_rowKeys = {ds, ds->RowOID(false), y, x};
    } catch (const com::ComError &) {
        // A header without a key is no error here: the entry is dropped and the keys are read from
        // the row next time.
        forgetRowKeys();
    }
}

// The base value is a third coordinate beside X and Y. selectedIsCell does not look at it, so a
// row with the right keys can still fail here; without a base field every row passes.
bool ctlVyBidimData::Impl::baseValueMatches() const
{
    return m_strBaseFldName.isEmpty() || modGlobal::IsSameValue(GetBaseFieldValue(), m_vntBaseValue);
}

bool ctlVyBidimData::TestItemExistence() { return TestItemExistenceInternal(true); }

// With p_blnSeek the base moves to the row found and its OIDs are kept. Without it the OIDs go to
// a scratch list, but a search that runs still drops m_objSelectedDS.
bool ctlVyBidimData::TestItemExistenceInternal(bool p_blnSeek)
{
    Impl &m = *d;
    // Row 0 and column 0 hold no element, and the current position can lie beyond a grid that has
    // since become smaller.
    if (!m.m_objBaseDS || m.m_nCurRow == 0 || m.m_nCurCol == 0 || m.m_nCurRow >= Rows() || m.m_nCurCol >= Cols())
        return false;
    const QString xCaption = GetGridHeaderX(m.m_nCurCol, false), yCaption = GetGridHeaderY(m.m_nCurRow, false);
    if (!m.m_vntBaseValue.isMissing() && !m.m_vntBaseValue.isEmpty() && m.m_objSelectedDS) {
        if (m.m_objSelectedDS->RowInvalid()) {
            m.m_objSelectedDS.reset();
        } else {
            const com::Variant x = keyUnder(m.m_colX_OIDs, xCaption), y = keyUnder(m.m_colY_OIDs, yCaption);
            // If the selected row already has the cell's keys, the base value settles the answer
            // with no search; otherwise the full search follows.
            if (m.selectedIsCell(y, x)) return m.baseValueMatches();
        }
    }
    com::Variant x, y;
    try {
        x = keyUnder(m.m_colX_OIDs, xCaption);
        y = keyUnder(m.m_colY_OIDs, yCaption);
    } catch (const com::ComError &) {
        // A header that names no key has no rows behind it, so the answer is no and the error goes
        // no further.
        return false;
    }
    if (m.SeekBaseElement(y, x, p_blnSeek)) return true;
    // The null list replaces the OIDs of the cell found before, which would otherwise pass for
    // those of this one.
    m.m_arrSelectedBaseOIDs = nullList();
    return false;
}

// Chooses between filtering the rows already read (f true) and querying the database (f false),
// then leaves the search to FindBaseRows. When seeking, it also selects the data source of the
// element found.
bool ctlVyBidimData::Impl::SeekBaseElement(const com::Variant &y, const com::Variant &x, bool seek)
{
    if (!m_objBaseDS) return false;
    // With column names on both axes each cell is a field of the same row, so there are no keys to
    // search by.
    if (m_blnXNamesMode && m_blnYNamesMode) return true;
    clsDataSource &base = *m_objBaseDS;
    if (m_objSelectedDS && !m_objSelectedDS->RowInvalid() && selectedIsCell(y, x)) return baseValueMatches();

    bool f = false;
    // A grouped row is a result of the query and has no single table row behind it, so it can be
    // found among the rows read but not by OID.
    if (!base.SelGroupBy().isEmpty() || m_blnReadOnly) {
        f = true;
    } else if (base.OnlyForAddingRecords()) {
        // A source opened just for adding has not read the existing rows. With no addition pending
        // it is switched to reading and refreshed, so that the cell's row can be found.
        if (!base.RowAdding()) {
            base.setOnlyForAddingRecords(false);
            base.RefreshIfNeeded();
        }
    } else if (GetMultiRefAxis().toInt() != 0) {
        f = false;
    } else if (!base.ColExist(base.Table()->OIDColumnName())) {
        // Without an OID column the base rows can be told apart by their values alone, so the
        // search stays on the rows read.
        f = true;
    } else if (base.ColField(com::Variant(m_strValueFieldName))->QueryField()) {
        // The first query field among value, X and Y decides. If the value field is one, X and Y
        // are not looked at, and the filter is chosen only when the rows read contain that field.
        f = base.ColExistRecordset(m_strValueFieldName);
    } else if (base.ColField(com::Variant(m_strXFldName))->QueryField()) {
        f = base.ColExistRecordset(m_strXFldName);
    } else if (base.ColField(com::Variant(m_strYFldName))->QueryField()) {
        f = base.ColExistRecordset(m_strYFldName);
    }
    // A filter can test only fields that were selected, so a missing axis field raises an error
    // instead of looking like an empty cell. An axis of column names has no such field and is
    // exempt.
    if (f) {
        const auto insufficient = [&base](const QString &name) {
            base.RaiseException(QStringLiteral("Dati insufficienti per supportare il posizionamento nella griglia, "
                                               "includere il campo <")
                                + name + QStringLiteral("> nella selezione dei campi..."));
        };
        if (!m_blnYNamesMode && !base.ColExist(m_strYFldName)) insufficient(m_strYFldName);
        if (!m_blnXNamesMode && !base.ColExist(m_strXFldName)) insufficient(m_strXFldName);
    }
    if (!seek) {
        std::vector<com::Variant> scratch;
        return FindBaseRows(y, x, f, scratch, false);
    }
    // SelectItemData gets no OID because FindBaseRows has already moved the base. Both must
    // succeed, as a base row can exist while its multiple reference lacks the cell's item.
    if (FindBaseRows(y, x, f, m_arrSelectedBaseOIDs, true) && SelectItemData(com::Variant::missing(), nullptr))
        return true;
    // With no source selected, IdentifyBaseElement knows that it has to create the element.
    m_objSelectedDS.reset();
    return false;
}

bool ctlVyBidimData::Impl::FindBaseRows(const com::Variant &y, const com::Variant &x, bool f,
                                        std::vector<com::Variant> &oids, bool seek)
{
    clsDataSource &base = *m_objBaseDS;
    // While a row is being added the query form is forced, because only that branch deals with the
    // pending row.
    if (base.RowAdding()) f = false;
    QString c = q->GetBaseSelection(f, f ? QString() : base.GetQueryWhere(false));
    m_objSelectedDS.reset();
    // The first condition stands alone and later ones are joined: "A" becomes "A AND B". This
    // keeps the text valid when the base selection is empty.
    const auto append = [&c](const QString &condition) {
        if (!c.isEmpty()) c += QStringLiteral(" AND ");
        c += condition;
    };
    const QString axis = GetMultiRefAxis();
    if (axis == kAxisNone) {
        // A filter over the rows read tries its conditions in order: the
        // axis with more elements first, as it rules out more rows.
        const bool yFirst = m_colY_OIDs.size() > m_colX_OIDs.size();
        // With 12 X keys and 200 Y keys the Y condition comes first; with equal counts X does. The
        // order affects the cost and not the result.
        if (yFirst && !m_blnYNamesMode) append(axisCondition(false, y, f));
        if (!m_blnXNamesMode) append(axisCondition(true, x, f));
        if (!yFirst && !m_blnYNamesMode) append(axisCondition(false, y, f));
    } else {
        // One axis is a multiple reference: the base row is identified by the other one.
        const bool byY = axis == kAxisX;
        const com::Variant &key = byY ? y : x;
        // With an empty or null key there is nothing to search by. If the base has at most one
        // row, or one being added, that row is taken as it stands.
        if ((modGlobal::IsSameValue(key, com::Variant(QString())) || modGlobal::IsSameValue(key, com::Variant::null()))
            && (base.RowCount(false) <= 1 || base.RowAdding())) {
            oids = nullList();
            return true;
        }
        append(singleAxisCondition(!byY, key, f));
    }

    bool found = false;
    const QString oidColumn = base.Table()->OIDColumnName();
    if (f) {
        // A seek filters the base itself, so that it ends on the row found. A plain test works on
        // a clone and leaves the base's position alone.
        const DataSourcePtr target = seek ? base.ThisDS() : base.Clone(false);
        if (base.ColExistRecordset(oidColumn)) {
            oids.clear();
            found = target->FindFilterEx(c, false, &oids);
        } else {
            // Without the OID column in the rows read the match can be reported but not
            // identified, so the list holds a null.
            found = target->FindFilter(c, false);
            if (found) oids = nullList();
        }
    } else {
        // The query runs on a clone so that the base keeps its rows. Events are off, and the query
        // is synchronous because its result is read straight away.
        const DataSourcePtr rows = base.Clone(true);
        rows->setCompleteInfo(oqoSimple);
        rows->Events()->setDisableEvents(true);
        rows->setQueryModeAsync(false);
        if (rows->FindRow(c, true, false)) {
            // This must come before the loop below, which runs the clone past its last row. The
            // base stays where it is while a row is being added, as moving would leave that row.
            if (seek && !base.RowAdding()) base.MoveToRowOID(rows->RowOID(false));
            oids.clear();
            // The count is held at zero or more before the cast: -1 turned into size_t would be a
            // huge number and reserve would throw.
            oids.reserve(size_t(std::max(0, rows->RowCount(true))));
            for (; !rows->EOF_(); rows->RowNext()) oids.push_back(rows->RowOID(false));
            found = true;
        } else if (base.RowAdding()) {
            // A pending new row with the cell's keys is the cell's element.
            if (selectedIsCell(y, x)) {
                oids = nullList();
                return true;
            }
            // A pending row with other keys belongs to another cell. It is given up before this
            // cell is reported as not found.
            base.CancelRow();
        }
    }
    if (!found) oids = nullList();
    return found;
}

// A missing oid means the row on which the source already stands, and a null ds means the base. On
// success m_objSelectedDS is the source in which the cell's value is read and written.
bool ctlVyBidimData::Impl::SelectItemData(const com::Variant &oid, const DataSourcePtr &ds)
{
    DataSourcePtr source = ds ? ds : m_objBaseDS;
    if (!ds && m_objBaseDS->RowAdding()) {
        const bool pending = !m_arrSelectedBaseOIDs.empty()
                             && modGlobal::IsSameOID(m_arrSelectedBaseOIDs.front(), com::Variant::null());
        // With no OID given, or a null one at the front of the list, the pending row itself is
        // meant, and the base is selected as it is.
        if (::modOSWinUtil::IsNullOrEmpty(oid) || pending) {
            m_objSelectedDS = m_objBaseDS;
            return true;
        }
        // A saved row is wanted while another is being added, so it is looked up in a clone and
        // the pending row is not disturbed.
        source = m_objBaseDS->Clone(true);
        source->setSelWhere(q->GetBaseSelection(false, m_objBaseDS->GetQueryWhere(false)));
    }
    m_objSelectedDS.reset();
    if (!oid.isMissing() && !source->FindRowOID(oid, ds != nullptr)) return false;
    const QString axis = GetMultiRefAxis();
    if (axis == kAxisNone) {
        if (source->RowInvalid()) return false;
        m_objSelectedDS = source;
        return true;
    }
    // With a multiple reference the value lives in the referenced rows, not in the base row. The
    // reference is opened with a condition that keeps just the cell's item on that axis.
    const bool xAxis = axis == kAxisX;
    clsDataSource &items = xAxis ? *m_objXDS : *m_objYDS;
    const QString where = items.RowOIDQueryString(true, xAxis ? q->GetCurX_OID() : q->GetCurY_OID(), omcMatchEqual);
    m_objSelectedDS = source->GetReference(xAxis ? m_strXFldName : m_strYFldName, {}, com::Variant::missing(),
                                           vybDefault, {}, oqoSimple, 0, false, false, where, false);
    // An empty result leaves m_objSelectedDS set; SeekBaseElement clears it after a false answer,
    // and a direct caller must expect it.
    return !m_objSelectedDS->DataEmpty();
}

// ---- the cell's element, found or created --------------------------------------------------

ctlVyBidimData::DataSourcePtr ctlVyBidimData::GetItemData() { return d->IdentifyBaseElement(); }

// Tells whether the current row can serve for the base value. The value is written only into a row
// being added whose field is still null; a different value already there is left alone and gives
// false.
bool ctlVyBidimData::Impl::ApplyBaseValue(clsDataSource &ds)
{
    if (m_strBaseFldName.isEmpty() || ds.ColValueIsSame(com::Variant(m_strBaseFldName), m_vntBaseValue)) return true;
    if (!ds.RowAdding() || !ds.ColValueIsNull(com::Variant(m_strBaseFldName))) return false;
    ds.setColValue(m_strBaseFldName, m_vntBaseValue);
    return true;
}

ctlVyBidimData::DataSourcePtr ctlVyBidimData::Impl::IdentifyBaseElement()
{
    ui::MSFlexGrid &g = *dgData;
    // A grid with nothing beyond its fixed rows or columns has no cell, so the result is a null
    // pointer that callers must test for.
    if (g.FixedRows() >= q->Rows() || g.FixedCols() >= q->Cols()) {
        m_objSelectedDS.reset();
        return m_objSelectedDS;
    }
    if (m_blnXNamesMode && m_blnYNamesMode) {
        m_objSelectedDS = m_objBaseDS;
        m_arrSelectedBaseOIDs = nullList();
    }
    bool needed = !m_objSelectedDS || m_objSelectedDS->RowInvalid();
    // A source meant for adding, with no row pending, has no current element, so it counts as none
    // and the search starts again.
    if (!needed && m_objSelectedDS->OnlyForAddingRecords() && !m_objSelectedDS->RowAdding()) {
        m_objSelectedDS.reset();
        needed = true;
    }
    if (!needed) return m_objSelectedDS;

    com::Variant x, y;
    try {
        x = keyUnder(m_colX_OIDs, q->GetGridHeaderX(m_nCurCol, false));
        y = keyUnder(m_colY_OIDs, q->GetGridHeaderY(m_nCurRow, false));
    } catch (const com::ComError &) {
    }
    // A failed lookup leaves its variable empty, and a missing X key leaves both empty because the
    // Y lookup is then skipped. An empty key cannot identify an element to create.
    if (x.isEmpty() || y.isEmpty())
        raiseBidimError(QStringLiteral("Dati dei riferimenti non identificati nel constesto dell'elemento selezionato"));
    // An existing element takes precedence. The code below runs only when none was found, which
    // prevents a second one for the same keys.
    if (SeekBaseElement(y, x, true)) return m_objSelectedDS;

    clsDataSource &base = *m_objBaseDS;
    QString c = q->GetBaseSelection(false, base.GetQueryWhere(false));
    if (!c.isEmpty()) c += QStringLiteral(" AND ");
    // The values written are text, the axis prefix followed by the key: prefix "P" and key 7 give
    // "P7".
    const com::Variant xValue(m_strXKeyPrefix + cellText(x)), yValue(m_strYKeyPrefix + cellText(y));
    const QString axis = GetMultiRefAxis();
    const com::Variant baseValue = m_strBaseFldName.isEmpty() ? com::Variant() : m_vntBaseValue;
    if (axis == kAxisNone) {
        // A pending row that carries another base value is cancelled here, so the RowAdding test
        // further down fails and a new row is made for this cell.
        if (base.RowAdding() && !ApplyBaseValue(base)) base.CancelRow();
        using Values = clsDataSource::FieldValues;
        // One set completes a row already being added, the other starts a new one. They differ
        // only in X list mode, where the pending row is not given an X value.
        Values pending, fresh;
        const auto withBase = [&](Values v) {
            // The base field goes in first, ahead of the axis fields. The list is taken by value,
            // so each set gets its own copy.
            if (!m_strBaseFldName.isEmpty()) v.insert(v.begin(), {m_strBaseFldName, m_vntBaseValue});
            return v;
        };
        if (m_blnXNamesMode) {
            pending = fresh = withBase({{m_strYFldName, yValue}});
        } else if (m_blnXListMode) {
            pending = withBase({{m_strYFldName, yValue}});
            fresh = withBase({{m_strXFldName, xValue}, {m_strYFldName, yValue}});
        } else if (m_blnYNamesMode) {
            pending = fresh = withBase({{m_strXFldName, xValue}});
        } else {
            pending = fresh = withBase({{m_strXFldName, xValue}, {m_strYFldName, yValue}});
        }
        if (base.RowAdding()) base.SetValues(pending);
        else base.NewRow(fresh);
        m_objSelectedDS = m_objBaseDS;
    } else {
        // The base row is identified by the element of the other axis; the new
        // element goes into the multiple reference of this one.
        const bool xMulti = axis == kAxisX;
        const QString &ownField = xMulti ? m_strYFldName : m_strXFldName;
        const bool ownIsRef = xMulti ? m_blnYFldIsRef : m_blnXFldIsRef;
        const com::Variant &ownKey = xMulti ? y : x;
        const QString &ownKeyField = xMulti ? m_strYKeyFldName : m_strXKeyFldName;
        const DataSourcePtr &ownItems = xMulti ? m_objYDS : m_objXDS;
        // On a reference axis the key is looked for through the field; on a plain one it is taken
        // as the OID of the base row itself.
        c += ownIsRef ? axisFieldCondition(ownField, true, ownKeyField, ownItems, ownKey, true, false)
                      : base.RowOIDQueryString(true, ownKey, omcMatchEqual);
        const bool adding = base.RowAdding();
        const bool ok = ApplyBaseValue(base);
        const int32_t n = base.RowCount(false);
        DataSourcePtr owner;
        // The current row will do if it is being added or is the sole one, and its base value
        // fits. With five saved rows, or another base value, the owner has to be searched for.
        if ((!adding && n > 1) || !ok) {
            const DataSourcePtr rows = base.Clone(true);
            rows->setSelFields(rows->Table()->OIDColumnName());
            rows->setCompleteInfo(oqoSimple);
            rows->Events()->setDisableEvents(true);
            rows->setQueryModeAsync(false);
            if (rows->FindRow(c, true, false)) {
                base.MoveToRowOID(rows->RowOID(false));
            } else if (ownIsRef) {
                clsDataSource::FieldValues values{{ownField, ownKey}};
                if (!m_strBaseFldName.isEmpty()) values.insert(values.begin(), {m_strBaseFldName, baseValue});
                base.NewRow(values);
            } else {
                // On a plain axis the key would have to be the new row's own OID, which cannot be
                // written like a field, so a missing row is an error.
                base.RaiseException(QStringLiteral("Impossibile identificare/aggiungere l'elemento"));
            }
            owner = rows->ThisDS();
        } else {
            if (ownIsRef) base.SetValues({{ownField, ownKey}});
            owner = m_objBaseDS;
        }
        const QString &multiField = xMulti ? m_strXFldName : m_strYFldName;
        const QString &multiPrefix = xMulti ? m_strXKeyPrefix : m_strYKeyPrefix;
        const com::Variant &multiKey = xMulti ? x : y;
        m_objSelectedDS = owner->GetReference(multiField, {}, com::Variant::missing(), vybDefault, {}, oqoSimple, 0,
                                              false, false, {}, false);
        // The new element is identified by the key of the multiple axis, written with its prefix
        // into the reference's default field.
        m_objSelectedDS->NewRow(
            {{owner->ColReference(multiField)->DefaultName(), com::Variant(multiPrefix + cellText(multiKey))}});
    }
    // A newly created element starts from zero instead of null; a value it already has is kept.
    if (m_objSelectedDS->ColValueIsNull(com::Variant(m_strValueFieldName)))
        m_objSelectedDS->SetValues({{m_strValueFieldName, com::Variant(int16_t(0))}});
    return m_objSelectedDS;
}

// ---- the value field of a cell ------------------------------------------------------------

void ctlVyBidimData::Impl::SelectCellValueField(int32_t row, int32_t col)
{
    // Outside the column-names form one value field serves all cells, so m_strValueFieldName is
    // left as it is.
    if (!m_blnXNamesMode || m_arrValueFieldNames.isEmpty()) return;
    QString group;
    if (m_blnYNamesMode) {
        if (row <= 0) return;
        // Row 3 with one fixed row takes group 2, counted from zero. A fixed row other than row 0
        // gives a negative index and raises the subscript error.
        const int i = row - dgData->FixedRows();
        if (i < 0 || i >= m_arrValueFieldNames.size()) com::raiseError(com::vbErrSubscript);
        group = m_arrValueFieldNames[i];
    } else {
        if (col <= 0) return;
        // When the rows are keyed they share the same fields, so the first group serves them all.
        group = m_arrValueFieldNames.front();
    }
    // With "A,B,C" and one fixed column, column 2 gives "B" and column 4 is past the end. Names
    // are not trimmed, so a space after a comma would become part of the name.
    const QStringList names = group.split(QLatin1Char(','));
    const int n = col - dgData->FixedCols();
    // A group shorter than the columns has no field for the cell: the build
    // stops there with the error, as a list read past its end does.
    if (n < 0 || n >= names.size()) com::raiseError(com::vbErrSubscript);
    m_strValueFieldName = names[n];
}

} // namespace vy
