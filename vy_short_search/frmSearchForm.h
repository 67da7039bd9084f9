#pragma once

// The search window: the query-by-form editing of a search (clsSearch) on
// every searchable field of a table and of its parents, with saved search
// profiles. The window is modal and edits the caller's search in place.
//
//     vy::frmSearchForm form(QStringLiteral("KestrelForms"));   // where its view flags are kept
//     if (form.Edit(search, false, {}, false, {}, {}, false, this, connection)) ds->setSelWhere(search->QueryString());

#include <QString>

#include <memory>

class QWidget;
class clsConnection;
class clsSearch;

namespace vy {

class frmSearchForm final {
public:
    /// `productName`: the application name under which the window keeps its
    /// view flags per table in the per-user settings.
    explicit frmSearchForm(const QString &productName = QStringLiteral("VyShortSearch"));
    /// Shows the window on the search; True when the user confirmed it.
    bool Edit(std::shared_ptr<clsSearch> &p_objSearch, bool p_blnInvertParent,
              const QString &p_strInitialFocusedFieldName, bool p_blnDisableSaveFunctions,
              const QString &p_strTitleDescription, const QString &p_strFixedSelections, bool p_blnSimpleMode,
              QWidget *p_objParentForm, std::shared_ptr<clsConnection> &p_objConnection);

private:
    QString m_productName;
};

} // namespace vy
