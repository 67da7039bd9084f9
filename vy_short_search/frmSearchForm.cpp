/*
 * Runs one search dialog per call: Edit creates a SearchWindow with the product name kept from the
 * constructor, passes the caller's arguments on to it and returns its answer. The search is edited
 * through the reference the caller gave.
 */
#include "vy_short_search/frmSearchForm.h"

#include "vy_short_search/search_window/searchWindow_p.h"

#include <QPointer>

namespace vy {

frmSearchForm::frmSearchForm(const QString &productName) : m_productName(productName) {}

bool frmSearchForm::Edit(std::shared_ptr<clsSearch> &p_objSearch, bool p_blnInvertParent,
                         const QString &p_strInitialFocusedFieldName, bool p_blnDisableSaveFunctions,
                         const QString &p_strTitleDescription, const QString &p_strFixedSelections, bool p_blnSimpleMode,
                         QWidget *p_objParentForm, std::shared_ptr<clsConnection> &p_objConnection)
{
    // One window per Edit, released once it returns.
    QPointer<search::SearchWindow> window = new search::SearchWindow(m_productName, p_objParentForm);
    const bool confirmed = window->Edit(p_objSearch, p_blnInvertParent, p_strInitialFocusedFieldName,
                                        p_blnDisableSaveFunctions, p_strTitleDescription, p_strFixedSelections,
                                        p_blnSimpleMode, p_objParentForm, p_objConnection);
    // The QPointer is null here if the window was destroyed while Edit ran. Otherwise deleteLater
    // leaves the deletion to the event loop.
    if (window) window->deleteLater();
    return confirmed;
}

} // namespace vy
