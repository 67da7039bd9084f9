#pragma once

// The search window: the query-by-form editing of a search (clsSearch) on
// every searchable field of a table, with saved search profiles. Not
// available yet: Edit says so (error 113 of the search bar's library).

#include <QString>

#include <memory>

class QWidget;
class clsConnection;
class clsSearch;

namespace vy {

class frmSearchForm final {
public:
    /// Shows the window on the search; True when the user confirmed it.
    bool Edit(std::shared_ptr<clsSearch> &p_objSearch, bool p_blnInvertParent,
              const QString &p_strInitialFocusedFieldName, bool p_blnDisableSaveFunctions,
              const QString &p_strTitleDescription, const QString &p_strFixedSelections, bool p_blnSimpleMode,
              QWidget *p_objParentForm, std::shared_ptr<clsConnection> &p_objConnection);
};

} // namespace vy
