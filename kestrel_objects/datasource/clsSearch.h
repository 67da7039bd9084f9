#pragma once

// A set of criteria over one table, one criterion per field, turned into
// text: the WHERE of a query, the filter or find text of rows already read,
// or the part a local filter cannot express. A search is made by the table
// (clsTable::NewSearch, NewSearchEx) or by a data source (NewSearch,
// NewFilter), and can be kept as a profile in the database's INI file.
//
//     auto search = ds->NewSearch();
//     search->Add(QStringLiteral("Descrizione"), com::Variant(QStringLiteral("vite")), omcStrMatchInternal);
//     search->Add(QStringLiteral("Prezzo"), com::Variant(5.0), omcMatchFromTo, com::Variant(10.0));
//     ds->setSelWhere(search->QueryString());

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class clsDataSource;
class clsDefColumn;
class clsSearch;
class clsSearchInternal;
class clsTable;

/// One criterion: a field, a match kind, a value and, for ranges, an upper value.
class clsSearchItem final {
public:
    QString FieldName() const;
    /// The value; one never set reads "" for a required text column, else Null.
    com::Variant Value() const;
    /// A text is converted to the type of the field's column.
    void setValue(const com::Variant &value);
    com::Variant ValueTo() const;
    void setValueTo(const com::Variant &value);
    Kestrel_MatchCriteria MatchCriteria() const;
    void setMatchCriteria(Kestrel_MatchCriteria value);
    std::shared_ptr<clsSearch> Search() const;

    /// The criterion of a query's WHERE.
    QString QueryString(bool completeName = true, bool originalReferenceNames = true) const;
    QString QueryStringEx(bool completeName = true, bool originalReferenceNames = true,
                          Kestrel_DatabaseType dbType = krxtUnknown) const;
    /// The criterion of a filter or find on rows already read.
    QString FindString(bool completeName = false, bool originalReferenceNames = true) const;
    /// False: the query's form (names as the search's kind wants them);
    /// True or Default: the local form.
    QString SearchString(Kestrel_OptionBoolean forADOLocal = vybDefault) const;

private:
    friend class clsSearch;
    friend class clsSearchInternal;
    friend class clsSearchLibrary;
    clsSearchItem() = default;
    QString GetCriteriaString(bool completeName, bool originalReferenceNames, const QString &wildcard,
                              bool forADOLocal, Kestrel_DatabaseType dbType) const;
    com::Variant typed(const com::Variant &value) const;

    std::weak_ptr<clsSearch> m_search;
    QString m_fieldName;
    com::Variant m_value;
    com::Variant m_valueTo;
    Kestrel_MatchCriteria m_criteria = omcMatchEqual;
};

class clsSearch final : public std::enable_shared_from_this<clsSearch> {
public:
    // ---- criteria ------------------------------------------------------------
    /// The criterion of the field, added or updated (an omitted upper value
    /// drops the one it had). A field neither the table nor the open data
    /// source knows raises krxrInvalidArgument.
    std::shared_ptr<clsSearchItem> Add(const QString &fieldName, const com::Variant &value,
                                       Kestrel_MatchCriteria criteria = omcMatchEqual,
                                       const com::Variant &valueTo = com::Variant::missing());
    /// By position from 1 or by field name.
    std::shared_ptr<clsSearchItem> Item(const com::Variant &item) const;
    void Delete(const com::Variant &item);
    /// Every criterion, the description and the texts go.
    void Clear();
    int32_t Count() const;
    bool Exist(const QString &fieldName) const;
    std::shared_ptr<clsTable> Table() const;
    bool ForADOLocal() const;
    /// The data source whose fields may be searched; null when none.
    std::shared_ptr<clsDataSource> UseDataSourceFields() const;

    // ---- texts -----------------------------------------------------------------
    /// The criteria joined by AND, then the extended WHERE in parentheses.
    QString QueryString(bool completeName = true, bool originalReferenceNames = true) const;
    QString QueryStringEx(bool completeName = true, bool originalReferenceNames = true,
                          Kestrel_DatabaseType dbType = krxtUnknown) const;
    QString FilterString(bool completeName = false, bool originalReferenceNames = true) const;
    QString SearchString(Kestrel_OptionBoolean forADOLocal = vybDefault) const;
    /// The criteria a local filter cannot express, as SQL; empty when none.
    QString UnsupportedFilterString() const;
    /// The needed names and then the criteria's fields not among them.
    QString GetSelectedNames() const;
    QString NeededNames() const;
    void setNeededNames(const QString &value);
    QString ExtWhere() const;
    void setExtWhere(const QString &value);

    // ---- fields ----------------------------------------------------------------
    /// The column of a criterion (by position) or of a field name.
    std::shared_ptr<clsDefColumn> ColField(const com::Variant &item) const;
    std::shared_ptr<clsDefColumn> ColFieldEx(const com::Variant &item, QString *returnPath = nullptr) const;
    bool ColExist(const com::Variant &item) const;

    // ---- profiles (the database's INI file) ------------------------------------
    QString Description() const;
    void setDescription(const QString &value);
    bool PrivateProfile() const;
    void setPrivateProfile(bool value);
    /// The number of the profile of that description, else of the first
    /// deleted slot, else of the first free one.
    int16_t GetDescriptionProfileID(const QString &description, bool isPrivate = false) const;
    void DeleteProfile(const QString &description = {}, bool isPrivate = false);
    void SaveProfile(const QString &description = {}, bool substIfDescriptionChange = false, bool isPrivate = false);
    /// False when no such profile is saved: the criteria stay as they were.
    bool LoadProfile(const QString &description = {}, bool isPrivate = false);
    QString ConfigurationFile() const;
    bool ProfileExist(const QString &description, bool isPrivate = false) const;
    /// The descriptions of one kind, joined by "|".
    QString GetProfileDescriptions(bool isPrivate = false) const;

private:
    friend class clsSearchInternal;
    friend class clsSearchLibrary;
    clsSearch() = default;
    QString joined(const std::function<QString(const clsSearchItem &)> &text, bool withExtWhere) const;
    QString listSection() const;
    QString profileSection(int16_t id) const;
    QString readProfileDescription(int16_t id) const;

    std::shared_ptr<clsTable> m_table;
    std::shared_ptr<clsDataSource> m_dataSource;
    std::vector<std::shared_ptr<clsSearchItem>> m_items;
    bool m_forADOLocal = false;
    QString m_description;
    QString m_savedDescription;
    QString m_neededNames;
    QString m_extWhere;
    Kestrel_DatabaseType m_dbType = krxtUnknown;
};
