// Searches: their criteria, the values converted to the fields' types, and
// the texts of a query's WHERE, of a local filter and of the criteria a
// local filter cannot express.

#include "datasource/clsSearch.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/query/clsSearchInternal_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/modGlobal_criteria.h"
#include "table/clsTable.h"
#include "util/lib/nameList.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

#include <optional>

namespace {

const QString &kPrivateMarker = clsSearchInternal::PrivateMarker;

/// A value never set reads "" for a required text column, else Null.
com::Variant setOrDefault(const clsSearch &search, const QString &fieldName, const com::Variant &value)
{
    if (!value.isEmpty()) return value;
    const auto column = search.ColField(com::Variant(fieldName));
    if (column && column->Required() && column->StringFieldType()) return com::Variant(QString());
    return com::Variant::null();
}

/// The position of the criterion of a field; none when the search has none.
std::optional<size_t> namedPosition(const std::vector<std::shared_ptr<clsSearchItem>> &items, const QString &name)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->FieldName().compare(name, Qt::CaseInsensitive) == 0) return i;
    return std::nullopt;
}

} // namespace

// ------------------------------------------------------------------ creation

std::shared_ptr<clsSearch> clsSearchLibrary::Define(const std::shared_ptr<clsTable> &table, bool forADOLocal,
                                                    const std::shared_ptr<clsDataSource> &dataSource,
                                                    Kestrel_DatabaseType dbType)
{
    std::shared_ptr<clsSearch> search(new clsSearch);
    search->m_table = table;
    search->m_dataSource = dataSource;
    search->m_forADOLocal = forADOLocal;
    if (dbType != krxtUnknown) search->m_dbType = dbType;
    return search;
}

std::shared_ptr<clsSearch> datasource::DataSourceReading::NewSearch() { return Table()->NewSearchEx(Connection()->ProviderType()); }

std::shared_ptr<clsSearch> datasource::DataSourceReading::NewFilter() { return Table()->NewSearch(true, ThisDS()); }

// ------------------------------------------------------------------ one criterion

QString clsSearchItem::FieldName() const { return m_fieldName; }

std::shared_ptr<clsSearch> clsSearchItem::Search() const { return m_search.lock(); }

com::Variant clsSearchItem::Value() const { return setOrDefault(*Search(), m_fieldName, m_value); }

com::Variant clsSearchItem::typed(const com::Variant &value) const
{
    if (!value.isString()) return value;
    const auto search = Search();
    const auto column = search->ColField(com::Variant(m_fieldName));
    if (!column) {
        modGlobal::RaiseLibraryError(search->Table().get(), krxrInvalidArgument,
                                     QStringLiteral("Elemento [") + m_fieldName + QStringLiteral("] non presente"));
    }
    return modGlobal::GetTypeValueFromStr(value.toString(), column->dataType());
}

void clsSearchItem::setValue(const com::Variant &value) { m_value = typed(value); }

com::Variant clsSearchItem::ValueTo() const { return setOrDefault(*Search(), m_fieldName, m_valueTo); }

void clsSearchItem::setValueTo(const com::Variant &value) { m_valueTo = value.isMissing() ? value : typed(value); }

Kestrel_MatchCriteria clsSearchItem::MatchCriteria() const { return m_criteria; }
void clsSearchItem::setMatchCriteria(Kestrel_MatchCriteria value) { m_criteria = value; }

QString clsSearchItem::GetCriteriaString(bool completeName, bool originalReferenceNames, const QString &wildcard,
                                         bool forADOLocal, Kestrel_DatabaseType dbType) const
{
    const auto search = Search();
    QString path;
    const auto column = search->ColFieldEx(com::Variant(m_fieldName), &path);
    if (!column) return {};
    // A reference's query field is named by its table only behind a data path.
    if (originalReferenceNames && !search->Table()->SearchRefNameFromQueryField(m_fieldName).isEmpty())
        completeName = completeName && !path.isEmpty();
    if (dbType == krxtUnknown) {
        const auto ds = search->UseDataSourceFields();
        dbType = ds ? ds->Connection()->ProviderType() : krxtMSJet;
    }
    const QString prefix = completeName && m_fieldName.contains(QLatin1Char('.')) && !path.isEmpty()
        ? path + QLatin1Char('.')
        : QString();
    QString joinFrom, joinWhere;
    return modGlobal::GetColumnQueryString(*column, m_value, m_criteria, m_valueTo, wildcard, completeName,
                                           forADOLocal, dbType, {}, prefix, joinFrom, joinWhere,
                                           com::Variant::missing(), false);
}

QString clsSearchItem::QueryString(bool completeName, bool originalReferenceNames) const
{
    return GetCriteriaString(completeName, originalReferenceNames, QStringLiteral("%"), false, krxtUnknown);
}

QString clsSearchItem::QueryStringEx(bool completeName, bool originalReferenceNames, Kestrel_DatabaseType dbType) const
{
    return GetCriteriaString(completeName, originalReferenceNames, QStringLiteral("%"), false, dbType);
}

QString clsSearchItem::FindString(bool completeName, bool originalReferenceNames) const
{
    return GetCriteriaString(completeName, originalReferenceNames, QStringLiteral("*"), true, krxtUnknown);
}

QString clsSearchItem::SearchString(Kestrel_OptionBoolean forADOLocal) const
{
    if (forADOLocal == vybFalse) {
        const bool names = !Search()->ForADOLocal();
        return GetCriteriaString(names, names, QStringLiteral("%"), false, krxtUnknown);
    }
    return GetCriteriaString(false, false, QStringLiteral("*"), true, krxtUnknown);
}

// ------------------------------------------------------------------ the criteria

std::shared_ptr<clsSearchItem> clsSearch::Add(const QString &fieldName, const com::Variant &value,
                                              Kestrel_MatchCriteria criteria, const com::Variant &valueTo)
{
    const bool known = m_table->ColField(fieldName) || m_table->ColReference(fieldName)
        || m_table->SearchColInTableChain(fieldName, true)
        || !m_table->SearchRefNameFromQueryField(fieldName).isEmpty();
    if (!known) {
        if (!m_dataSource || m_dataSource->DataClosed()) {
            modGlobal::RaiseLibraryError(m_table.get(), krxrInvalidArgument,
                                         QStringLiteral("Elemento [") + fieldName
                                             + QStringLiteral("] non presente nella tabella ") + m_table->ObjectName()
                                             + QStringLiteral(" o nelle Parent"));
        }
        if (!m_dataSource->ColExist(fieldName)) {
            modGlobal::RaiseLibraryError(m_table.get(), krxrInvalidArgument,
                                         QStringLiteral("Elemento [") + fieldName
                                             + QStringLiteral("] non presente nei dati"));
        }
    }
    if (const auto at = namedPosition(m_items, fieldName)) {
        const auto &item = m_items[*at];
        item->setValue(value);
        item->setMatchCriteria(criteria);
        item->setValueTo(valueTo);
        return item;
    }
    std::shared_ptr<clsSearchItem> item(new clsSearchItem);
    item->m_search = weak_from_this();
    item->m_fieldName = fieldName;
    item->m_criteria = criteria;
    item->setValue(value);
    if (!valueTo.isMissing()) item->setValueTo(valueTo);
    m_items.push_back(item);
    return item;
}

namespace {

/// The position of an item given by position from 1 or by field name;
/// raises the collection's error when there is none.
size_t positionOf(const std::vector<std::shared_ptr<clsSearchItem>> &items, const com::Variant &item)
{
    if (item.isNumericType()) {
        const int32_t position = item.toLong();
        if (position < 1 || size_t(position) > items.size()) com::raiseError(com::vbErrSubscript);
        return size_t(position - 1);
    }
    if (const auto at = namedPosition(items, item.toString())) return *at;
    com::raiseError(com::vbErrInvalidCall);
}

} // namespace

std::shared_ptr<clsSearchItem> clsSearch::Item(const com::Variant &item) const
{
    return m_items[positionOf(m_items, item)];
}

void clsSearch::Delete(const com::Variant &item)
{
    m_items.erase(m_items.begin() + std::ptrdiff_t(positionOf(m_items, item)));
}

void clsSearch::Clear()
{
    m_items.clear();
    m_description.clear();
    m_savedDescription.clear();
    m_neededNames.clear();
    m_extWhere.clear();
}

int32_t clsSearch::Count() const { return int32_t(m_items.size()); }

bool clsSearch::Exist(const QString &fieldName) const { return namedPosition(m_items, fieldName).has_value(); }

std::shared_ptr<clsTable> clsSearch::Table() const { return m_table; }
bool clsSearch::ForADOLocal() const { return m_forADOLocal; }
std::shared_ptr<clsDataSource> clsSearch::UseDataSourceFields() const { return m_dataSource; }
QString clsSearch::NeededNames() const { return m_neededNames; }
void clsSearch::setNeededNames(const QString &value) { m_neededNames = value; }
QString clsSearch::ExtWhere() const { return m_extWhere; }
void clsSearch::setExtWhere(const QString &value) { m_extWhere = value; }

// ------------------------------------------------------------------ texts

QString clsSearch::joined(const std::function<QString(const clsSearchItem &)> &text, bool withExtWhere) const
{
    QStringList parts;
    for (const auto &item : m_items) {
        const QString part = text(*item);
        if (!part.isEmpty()) parts << part;
    }
    QString result = parts.join(QStringLiteral(" AND "));
    if (withExtWhere && !m_extWhere.isEmpty()) {
        if (!result.isEmpty()) result += QStringLiteral(" AND ");
        result += QLatin1Char('(') + m_extWhere + QLatin1Char(')');
    }
    return result;
}

QString clsSearch::QueryString(bool completeName, bool originalReferenceNames) const
{
    return QueryStringEx(completeName, originalReferenceNames, m_dbType);
}

QString clsSearch::QueryStringEx(bool completeName, bool originalReferenceNames, Kestrel_DatabaseType dbType) const
{
    if (dbType == krxtUnknown) dbType = m_dbType;
    if (dbType == krxtUnknown && m_dataSource) dbType = m_dataSource->Connection()->ProviderType();
    return joined([&](const clsSearchItem &item) { return item.QueryStringEx(completeName, originalReferenceNames, dbType); },
                  true);
}

QString clsSearch::FilterString(bool completeName, bool originalReferenceNames) const
{
    return joined([&](const clsSearchItem &item) { return item.FindString(completeName, originalReferenceNames); },
                  true);
}

QString clsSearch::SearchString(Kestrel_OptionBoolean forADOLocal) const
{
    return joined([&](const clsSearchItem &item) { return item.SearchString(forADOLocal); }, true);
}

QString clsSearch::UnsupportedFilterString() const
{
    return joined(
        [](const clsSearchItem &item) {
            const auto kind = item.MatchCriteria();
            return kind == omcStrNotMatchInitial || kind == omcStrNotMatchInternal ? item.QueryString(true, true)
                                                                                  : QString();
        },
        false);
}

QString clsSearch::GetSelectedNames() const
{
    QString list = m_neededNames;
    for (const auto &item : m_items) {
        const QString name = item->FieldName();
        if (kestrel::listNames(list, name)) continue;
        if (!list.isEmpty()) list += QLatin1Char(',');
        list += name;
    }
    return list;
}

// ------------------------------------------------------------------ fields

std::shared_ptr<clsDefColumn> clsSearch::ColFieldEx(const com::Variant &item, QString *returnPath) const
{
    const QString name = modOSWinUtil::IsNumericValue(item) ? Item(item)->FieldName() : item.toString();
    QString path;
    auto column = m_table->ColFieldEx(name, path, false);
    if (m_dataSource && !m_dataSource->DataClosed() && m_dataSource->ColExist(name))
        column = m_dataSource->ColField(name);
    if (returnPath) *returnPath = path;
    return column;
}

std::shared_ptr<clsDefColumn> clsSearch::ColField(const com::Variant &item) const { return ColFieldEx(item); }

bool clsSearch::ColExist(const com::Variant &item) const
{
    const QString name = modOSWinUtil::IsNumericValue(item) ? Item(item)->FieldName() : item.toString();
    if (!m_dataSource || m_dataSource->DataClosed()) return m_table->ColExist(name);
    return m_dataSource->ColExist(name);
}

// ------------------------------------------------------------------ description

QString clsSearch::Description() const
{
    QString text = m_description;
    return text.remove(kPrivateMarker);
}

void clsSearch::setDescription(const QString &value)
{
    m_description = PrivateProfile() ? kPrivateMarker + value : value;
    if (m_savedDescription.isEmpty()) m_savedDescription = m_description;
}

bool clsSearch::PrivateProfile() const { return m_description.startsWith(kPrivateMarker); }

void clsSearch::setPrivateProfile(bool value)
{
    if (value == PrivateProfile()) return;
    if (m_savedDescription.isEmpty()) m_savedDescription = m_description;
    m_description = value ? kPrivateMarker + m_description : m_description.mid(kPrivateMarker.size());
}
