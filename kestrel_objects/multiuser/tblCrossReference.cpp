// The table class of every cross-reference table, and the repair of the
// repeated rows that archives before structure 1.1 could hold.

#include "database/tblCrossReference.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"

// Declares the two-column structure of a table that links a container row to a referenced row, and
// repairs old data in it. The definition methods fill the objects passed in. After a structure
// update, OnUpdatedTableStruct removes rows that repeat a key, then rows that repeat a pair of
// links. The second pass tells rows apart by their key, so it relies on the first having made keys
// distinct: with two rows under key 7, sparing key 7 would spare both.
void tblCrossReference::DefineIdentity(clsDefTableIdentity &identity)
{
    identity.setVersion(3.1);
    identity.setUALevelForAdd(krulUserSystem);
    identity.setUALevelForEdit(krulUserSystem);
}

void tblCrossReference::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    const QString container = modGlobal::GetRefOIDColumnName(QStringLiteral("ContainerTable"));
    const QString referenced = modGlobal::GetRefOIDColumnName(QStringLiteral("ReferencedTable"));
    col.Add(container, modGlobal::GetOIDDataType(), 0);
    col.Add(referenced, modGlobal::GetOIDDataType(), 0);
    // One index spans both link columns, container first; the repair below groups by the same two
    // names.
    inx.Add(container, true)->AddCol(referenced);
}

void tblCrossReference::DefineDefaultData(std::shared_ptr<itfSetData> &setData) { setData = shared_from_this(); }

namespace {

// An aggregate without GROUP BY gives one row even on an empty table, with Null as its value, so
// the Null test is the one that detects emptiness. A table whose keys are all Null counts as empty
// too.
bool noRows(clsDataSource &ds, const QString &key)
{
    const auto cn = ds.Connection();
    const ado::RecordsetPtr rs = cn->GetRecordset(QStringLiteral("SELECT MIN(") + key + QStringLiteral(") FROM ")
                                                  + cn->GetCompleteName(ds.Table()->Name()));
    const bool none = rs->EOF_() || rs->Fields()->Item(0)->Value().isNullish();
    rs->Close();
    return none;
}

} // namespace

void tblCrossReference::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // An old version of 1.0 goes on to the repair; 1.1 or 3.1 returns here.
    if (created || oldVersion >= 1.1) return;
    const auto table = ds.Table();
    const QString key = table->OIDColumnName();
    // Repeated rows need rows: a table without any (as a new archive's table
    // found made by the check of another class of it is) has nothing to
    // repair, found by its lowest key instead of two grouped reads.
    if (noRows(ds, key)) return;
    const QString counter = table->OIDColumn()->CustomField() ? QStringLiteral("COUNT(*)")
                                                              : QStringLiteral("COUNT(") + key + QLatin1Char(')');
    const auto groups = ds.GetDataSource(table->ObjectName(),
                                         DataSourceQuery{.fields = counter + QStringLiteral(" AS OIDCounter, ") + key,
                                                         .groupBy = key, .readOnly = true});
    groups->setFilter(QStringLiteral("OIDCounter>1"));
    if (!groups->DataEmpty()) {
        // Sorting by key puts repeated rows next to each other, which the inner loop needs because
        // it stops at the first different key.
        ds.setSortOrder(key);
        for (bool more = groups->RowFirst(); more; more = groups->RowNext()) {
            const com::Variant oid = groups->ColValue(key);
            ds.MoveToRowOID(oid);
            // Steps past the row that is kept. With keys 4, 7, 7, 7, 9 and the first 7 found, the
            // next two are deleted and the loop ends on 9.
            ds.RowNext();
            while (!ds.EOF_() && modGlobal::IsSameValue(ds.RowOID(), oid)) {
                ds.DeleteRow();
                ds.RowNext();
            }
        }
    }
    groups->CloseData(false);

    const QString container = modGlobal::GetRefOIDColumnName(QStringLiteral("ContainerTable"));
    const QString referenced = modGlobal::GetRefOIDColumnName(QStringLiteral("ReferencedTable"));
    const QString pair = container + QLatin1Char(',') + referenced;
    const auto pairs = ds.GetDataSource(table->ObjectName(),
                                  DataSourceQuery{.fields = QStringLiteral("COUNT(OID) AS OIDCounter,") + pair,
                                                  .orderBy = pair, .groupBy = pair, .readOnly = true});
    pairs->setFilter(QStringLiteral("OIDCounter>1"));
    if (!pairs->DataEmpty()) {
        ds.setSortOrder(pair);
        for (bool more = pairs->RowFirst(); more; more = pairs->RowNext()) {
            const QString value1 = pairs->ColValueForQuery(container);
            const QString value2 = pairs->ColValueForQuery(referenced);
            // The same text finds the row to keep and selects the rows to delete, so both concern
            // one pair.
            const QString same = container + QLatin1Char('=') + value1 + QStringLiteral(" AND ") + referenced
                + QLatin1Char('=') + value2;
            // Without a row found there is no key to spare, so the pair is skipped.
            if (!ds.FindRow(same, false, false)) continue;
            // The first row of the pair stays; the others go straight to
            // the database, without row events.
            ds.Connection()->ADOConnection()->Execute(
                QStringLiteral("DELETE FROM ") + table->Name() + QStringLiteral(" WHERE ") + same
                + QStringLiteral(" AND ") + ds.RowOIDQueryString(false, ds.RowOID(), omcMatchNotEqual));
        }
    }
    pairs->CloseData(false);
}
