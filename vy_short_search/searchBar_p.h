#pragma once

// Private to vy_short_search: the state of a search bar.

#include "vy_short_search/VyShortSearch.h"

#include <QHash>

class QComboBox;
class QLineEdit;
class clsDefColumn;

namespace vy {

/// Raises the control's "not available yet" error (113) for `member`.
[[noreturn]] void raiseNotAvailable(const QString &member);

class VyShortSearch::Impl {
public:
    explicit Impl(VyShortSearch *owner);

    /// The row limit of a bar bound in query mode.
    static constexpr int32_t kDefaultRowLimit = 200;

    /// One filter criterion: for a query and for the rows read.
    struct Criterion {
        QString value;
        Kestrel_MatchCriteria compare = omcMatchEqual;
        QString query;
        QString local;
    };

    void bind(const std::shared_ptr<clsDataSource> &ds);
    void fillFieldList();
    void addField(const std::shared_ptr<clsDefColumn> &column);
    void chooseDefaultField();
    bool selectField(const QString &name);
    void setCompare(Kestrel_MatchCriteria criteria);
    QString fieldName() const;
    /// The data source asks for one row more than the limit, so that the bar
    /// can tell that more rows exist.
    void applyRowLimit();
    QString filterText(bool forQuery) const;
    void applyFilters();
    bool search(bool next, bool querySelected, bool noMessage);
    void endQuery(std::shared_ptr<clsSearch> &searchData);
    /// The search of Enter.
    void doSearch(bool noMessage);

    VyShortSearch *q;
    QComboBox *cboFieldSelection;
    QComboBox *cboCompareType;
    QLineEdit *txtSearch;

    std::shared_ptr<clsDataSource> dataSource;
    bool queryMode = false;
    int32_t maxElements = 0;
    bool startSearchOnEntry = false;
    bool interactiveEnabled = false;
    bool querying = false;
    bool focusPending = false;
    QString defaultFieldName;
    QString candidateField;
    int candidateSize = 0;
    bool candidateIndexed = false;
    QHash<QString, Criterion> filters;  // by field name in lower case
};

} // namespace vy
