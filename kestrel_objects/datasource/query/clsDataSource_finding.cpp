// Row identity and finding rows: the current row's OID in its forms, and the
// searches by OID, by value, by reference key and by criteria, either among
// the rows read (on a clone, so the data source moves once) or as a new
// selection.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/dataSource_p.h"
#include "datasource/query/queryRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/lib/libraryState.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceQueryRoad;
using DSL = clsDataSourceLibrary;

namespace {

constexpr int32_t kItemNotFound = 3265;

bool hasCompound(const QString &criteria)
{
    return criteria.contains(QStringLiteral(" OR "), Qt::CaseInsensitive)
        || criteria.contains(QStringLiteral(" AND "), Qt::CaseInsensitive);
}

/// Literals holding only asterisks match anything in the filter syntax,
/// nothing in a find: they become empty literals; doubled apostrophes
/// inside other literals stay.
QString rewriteAsterisks(QString criteria)
{
    const QString placeholder(QChar(0x00F8));
    criteria.replace(QStringLiteral("''"), placeholder);
    criteria.replace(QStringLiteral("'**'"), QStringLiteral("''"));
    criteria.replace(QStringLiteral("'*'"), QStringLiteral("''"));
    criteria.replace(placeholder, QStringLiteral("''"));
    return criteria;
}

} // namespace

// ------------------------------------------------------------------ the OID

const com::Variant *clsDataSourceInternal::KnownCurrentRowOID(const DS &ds)
{
    const auto &d = *ds.d;
    if (d.locks.holdsRow()) return &d.locks.row();
    return d.currentRow.oid().isEmpty() ? nullptr : &d.currentRow.oid();
}

com::Variant DSL::GetCurrentRowOID(const DS &ds)
{
    if (const com::Variant *known = clsDataSourceInternal::KnownCurrentRowOID(ds)) return *known;
    auto &d = *ds.d;
    d.currentRow.setOid(const_cast<DS &>(ds).RowOID(false));
    return d.currentRow.oid().isEmpty() ? com::Variant::null() : d.currentRow.oid();
}

com::Variant datasource::DataSourceReading::RowOID(bool formattedForQuery)
{
    if (formattedForQuery) return com::Variant(DSI::ColValueForQueryDB(self(), d->binding.table()->OIDColumnName()));
    try {
        // Asked at every move and write: the own recordset's key field is read
        // as ColValue reads it, without looking its name up (untraced).
        if (com::Variant value; !kestrel::traceEnabled() && DSI::ReadStoredKey(self(), value)) return value;
        // Past either end of its own rows there is no key to read (a new
        // row about to be placed asks so): the read would fail and answer
        // nothing, unless it has a saved error to take.
        const auto &rs = d->rows.recordset();
        if (rs && d->binding.connection() && !d->records.externRecord() && !d->records.temporary()
            && !modLibTools::IsTraceEnabled() && (rs->State() & ado::adStateOpen) && (rs->BOF() || rs->EOF_())
            && rs->CurrentEditMode() != ado::adEditAdd && !modGlobal::HasSavedError())
            return {};
        return self().ColValue(d->binding.table()->OIDColumnName());
    } catch (const com::ComError &e) {
        if (e.number() == kItemNotFound || e.number() == modGlobal::kErrorBase + krxrGetFieldValueError) return {};
        throw;
    }
}

com::Variant datasource::DataSourceReading::RowOIDOriginal()
{
    const QString name = d->binding.table()->OIDColumnName();
    if (self().RowAdding()) return self().ColValue(name);
    if (!d->currentRow.oid().isEmpty()) return d->currentRow.oid();
    return self().ColValueOriginal(name);
}

com::Variant datasource::DataSourceReading::RowOIDLocked() const { return d->locks.row(); }

QString datasource::DataSourceReading::RowOIDQueryString(bool completeName, const com::Variant &customValue,
                                                         Kestrel_MatchCriteria criteria)
{
    return RowOIDQueryStringEx(completeName, customValue, criteria, false);
}

QString datasource::DataSourceReading::RowOIDQueryStringEx(bool completeName, const com::Variant &customValue,
                                                           Kestrel_MatchCriteria criteria, bool forADOLocal)
{
    const auto oid = d->binding.table()->OIDColumn();
    // The key is compared as stored: never filled with the filler character.
    const com::Variant value = customValue.isMissing() ? self().ColValueDB(oid->Name()) : customValue;
    return oid->QueryStringEx1(value, completeName, criteria, com::Variant::missing(), QStringLiteral("%"),
                               forADOLocal, Connection()->ProviderType(), {}, com::Variant::missing());
}

QString datasource::DataSourceReading::RowOIDFilterString(const com::Variant &customValue, Kestrel_MatchCriteria criteria)
{
    return RowOIDQueryStringEx(false, customValue, criteria, true);
}

com::Variant datasource::DataSourceReading::RowOIDByReference(const std::shared_ptr<clsDefReference> &reference,
                                                              bool formattedForQuery)
{
    const QString name = reference->LinkedReferenceOID()->Name();
    if (formattedForQuery) return com::Variant(DSI::ColValueForQueryDB(self(), name));
    return self().ColValue(name);
}

// ------------------------------------------------------------------ moving to a row

void datasource::DataSourceReading::MoveToRowOIDEx(const com::Variant &oid, bool setSelWhereAndRefresh)
{
    if (!self().RowInvalid() && modGlobal::IsSameValue(DSI::GetCurrentRowOID(self()), oid)) return;
    if (FindRowOID(oid, setSelWhereAndRefresh)) return;
    const auto database = Database();
    const bool italian = !database || database->LocaleLanguage() == ollItalian;
    const QString text = oid.isNullish() ? QString() : oid.toString();
    modGlobal::RaiseLibraryError(&*this, krxrInvalidArgument,
                                 italian ? QStringLiteral("Record con OID = [") + text
                                               + QStringLiteral("] non trovato nella selezione corrente della Tabella [")
                                               + ObjectName() + QLatin1Char(']')
                                         : QStringLiteral("Record with OID = [") + text
                                               + QStringLiteral("] not found in the current selection of the Table [")
                                               + ObjectName() + QLatin1Char(']'));
}

void datasource::DataSourceReading::MoveToRowOID(const com::Variant &oid) { MoveToRowOIDEx(oid, false); }

bool datasource::DataSourceReading::FindRowOID(const com::Variant &oid, bool setSelWhereAndRefresh)
{
    datasource::readRowsLeftUnread(self());
    return Road::FindRowByColumnValue(self(), nullptr, oid, setSelWhereAndRefresh);
}

bool datasource::DataSourceReading::FindRowColValue(const com::Variant &item, const com::Variant &value, bool setSelWhereAndRefresh)
{
    datasource::readRowsLeftUnread(self());
    std::shared_ptr<clsDefColumn> column;
    if (item.isNumericType()) {
        const auto &fields = Recordset()->Fields();
        column = clsDataSourceInternal::FindColField(self(), fields->Item(item)->Name());
    } else {
        column = clsDataSourceInternal::FindColField(self(), item.toString());
    }
    if (!column)
        modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                     QStringLiteral("Colonna [") + item.toString() + QStringLiteral("] non trovata"));
    return Road::FindRowByColumnValue(self(), column, value, setSelWhereAndRefresh);
}

bool datasource::DataSourceReading::FindRowOIDByReference(const std::shared_ptr<clsDefReference> &reference, const com::Variant &oid,
                                                          bool setSelWhereAndRefresh)
{
    datasource::readRowsLeftUnread(self());
    return Road::FindRowByColumnValue(self(), reference->LinkedReferenceOID(), oid, setSelWhereAndRefresh);
}

bool Road::FindRowByColumnValue(DS &ds, const std::shared_ptr<clsDefColumn> &keyOrColumn, const com::Variant &value,
                               bool setSelection)
{
    // Already at the row with that key (one just written): found without
    // looking the key column up.
    const bool key = !keyOrColumn || keyOrColumn == ds.d->binding.table()->OIDColumn();
    if (!setSelection && key && !ds.RowInvalid() && modGlobal::IsSameValue(GetCurrentRowOID(ds), value)) return true;
    const auto column = keyOrColumn ? keyOrColumn : ds.d->binding.table()->OIDColumn();
    const Kestrel_DatabaseType dbType = ds.Connection()->ProviderType();
    if (setSelection) {
        const QString criterion = column->QueryStringEx(value, true, omcMatchEqual, com::Variant::missing(),
                                                        QStringLiteral("%"), false, dbType);
        return ParseFindCriteria(ds, criterion, true, false);
    }
    const bool unlisted = column->CustomField() && (ds.DataChanged(false) || !ds.ColExistRecordset(column->Name()));
    const QString criterion = column->QueryStringEx(value, false, omcMatchEqual, com::Variant::missing(),
                                                    QStringLiteral("%"), !unlisted, unlisted ? krxtMSJet : dbType);
    if (unlisted) return ds.FindFilter(criterion, false);
    return ParseFindCriteria(ds, criterion, false, false);
}

// ------------------------------------------------------------------ criteria

bool datasource::DataSourceReading::FindRow(const QString &criteria, bool setSelectionAndRefresh, bool findNext)
{
    datasource::readRowsLeftUnread(self());
    if (!setSelectionAndRefresh && d->query.completeInfo() != oqoSimple && !d->refresh.autoRefreshDisabled()
        && (DataAdded() != 0 || DataChanged(false))) {
        d->selection.setOnlyForAdding(false);
        RefreshIfNeeded();
    }
    if (criteria.isEmpty() && !setSelectionAndRefresh) return false;
    return DSI::ParseFindCriteria(self(), criteria, setSelectionAndRefresh, findNext);
}

int32_t datasource::DataSourceReading::FindQuery(const QString &criteria)
{
    return DSI::ParseFindCriteria(self(), criteria, true, false) ? RowCount(true) : 0;
}

bool datasource::DataSourceReading::FindFilter(const QString &criteria, bool findNext) { return FindFilterEx(criteria, findNext, nullptr); }

bool DSL::ParseFindCriteria(DS &ds, const QString &criteria, bool setSelection, bool findNext)
{
    auto &d = *ds.d;
    QString text = criteria;
    try {
        if (d.rows.fixed()) {
            if (setSelection) {
                d.rows.setFixed(false);
            } else {
                if (!findNext || ds.RowCount(false) <= 1) return false;
                DSI::CheckRecordFixed(ds);
            }
        }
        if (setSelection) {
            ds.setSelWhere(criteria);
            if (d.selection.paramChanged()) Road::RefreshKeepPosition(ds, false, false);
            const auto rs = ds.Recordset();
            if (!(rs->BOF() && rs->EOF_())) ds.RowFirst();
            return !ds.EOF_();
        }

        bool fromFirst = false;
        int skip = 0;
        if (ds.RowDeleted()) {
            fromFirst = true;
        } else {
            ds.CancelRowIfNeeded(false);
            const auto rs = ds.Recordset();
            if (findNext && !rs->EOF_()) skip = 1;
            else if (!findNext && !ds.DataEmpty()) fromFirst = true;
        }
        if (ds.DataEmpty()) return false;

        text = rewriteAsterisks(text);
        if (hasCompound(text)) return ds.FindFilterEx(text, findNext, nullptr);

        const auto rs = ds.Recordset();
        const auto clone = rs->Clone(ado::adLockUnspecified);
        const com::Variant filter = rs->Filter();
        if (!(filter.isNumericType() && filter.toLong() == ado::adFilterNone)) clone->setFilter(filter);
        if (!rs->Sort().isEmpty()) clone->setSort(rs->Sort());
        com::Variant start = com::Variant::missing();
        if (rs->BOF() && rs->EOF_()) {
        } else if (fromFirst) {
            clone->MoveFirst();
            start = clone->Bookmark();
        } else if (!rs->EOF_() && !rs->BOF()) {
            start = rs->Bookmark();
        }
        clone->Find(text, skip, ado::adSearchForward, start);
        if (clone->EOF_()) return false;
        datasource::eventFrame([&] { rs->setBookmark(clone->Bookmark()); });
        return true;
    } catch (const com::ComError &e) {
        if (text.isEmpty()) throw;
        throw modGlobal::ErrorWithDescription(e, e.description() + QStringLiteral("\r\rCRITERIO: \"") + text
                                                     + QLatin1Char('"'));
    }
}

bool datasource::DataSourceReading::FindFilterEx(const QString &criteria, bool findNext, std::vector<com::Variant> *oids)
{
    if (DataEmpty()) return false;
    if ((d->query.completeInfo() != oqoSimple
         || (!d->selection.fields().isEmpty() && d->selection.fields() != QStringLiteral("*")))
        && !d->refresh.autoRefreshDisabled() && (DataAdded() > 0 || DataUpdated() > 0)) {
        d->selection.setOnlyForAdding(false);
        RefreshIfNeeded();
    }
    const auto rs = Recordset();
    com::Variant current;
    const bool hasCurrent = !self().RowInvalid();
    if (hasCurrent) current = rs->Bookmark();

    const auto clone = rs->Clone(ado::adLockUnspecified);
    QString text = criteria;
    text.replace(QStringLiteral(" IS "), QStringLiteral(" = "), Qt::CaseInsensitive);
    try {
        clone->setFilter(com::Variant(Road::CombineFilter(self(), text)));
        if (!rs->Sort().isEmpty()) clone->setSort(rs->Sort());
    } catch (const com::ComError &e) {
        throw modGlobal::ErrorWithDescription(e, QStringLiteral("FIND FILTER ") + ObjectName() + QStringLiteral(" [")
                                                     + text + QStringLiteral("] ERROR: ") + e.description());
    }
    if (clone->EOF_()) return false;

    bool found = false;
    if (!hasCurrent || !findNext) {
        if (!hasCurrent || rs->CompareBookmarks(clone->Bookmark(), current) != ado::adCompareEqual)
            datasource::eventFrame([&] { rs->setBookmark(clone->Bookmark()); });
        found = true;
    } else {
        try {
            clone->setBookmark(current);
            clone->MoveNext();
            if (!clone->EOF_()) {
                if (rs->CompareBookmarks(clone->Bookmark(), current) != ado::adCompareEqual)
                    datasource::eventFrame([&] { rs->setBookmark(clone->Bookmark()); });
                found = true;
            }
        } catch (const com::ComError &) {
            // The current row is not among the matches, so the clone cannot
            // stand on it: the next match is the first one after it.
            try {
                for (clone->MoveFirst(); !clone->EOF_(); clone->MoveNext()) {
                    if (rs->CompareBookmarks(clone->Bookmark(), current) == ado::adCompareGreaterThan) {
                        rs->setBookmark(clone->Bookmark());
                        found = true;
                        break;
                    }
                }
            } catch (const com::ComError &) {
            }
        }
    }
    if (oids) {
        oids->clear();
        const QString oidName = d->binding.table()->OIDColumnName();
        if (clone->RecordCount() > 0) {
            clone->MoveFirst();
            for (; !clone->EOF_(); clone->MoveNext()) oids->push_back(clone->Fields()->Item(oidName)->Value());
        }
    }
    return found;
}
