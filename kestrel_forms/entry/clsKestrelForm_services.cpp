// The entry object's doors to the library's dialogs and tools: each member
// settles the parent window, makes or picks the window and calls one
// operation of it with its arguments in a fixed order.

#include "kestrel_forms/entry/clsKestrelForm.h"

#include "vy_short_search/frmSearchForm.h"

#include <QWidget>

namespace kforms {

namespace {

// The parent as a window: anything else (a control, another object, none)
// leaves no parent.
QWidget *parentWindow(QObject *parent)
{
    auto *window = qobject_cast<QWidget *>(parent);
    return window && window->isWindow() ? window : nullptr;
}

} // namespace

bool clsKestrelForm::EditSearchEx(std::shared_ptr<clsSearch> &p_objSearch, QObject *p_objParentForm,
                                  bool p_blnInvertParent, const QString &p_strInitialFocusedFieldName,
                                  bool p_blnDisableSaveFunctions, const QString &p_strTitleDescription,
                                  const QString &p_strFixedSelections, bool p_blnSimpleMode,
                                  std::shared_ptr<clsConnection> *p_objConnection)
{
    std::shared_ptr<clsConnection> none;
    std::shared_ptr<clsConnection> &connection = p_objConnection ? *p_objConnection : none;
    vy::frmSearchForm form;
    return form.Edit(p_objSearch, p_blnInvertParent, p_strInitialFocusedFieldName, p_blnDisableSaveFunctions,
                     p_strTitleDescription, p_strFixedSelections, p_blnSimpleMode, parentWindow(p_objParentForm),
                     connection);
}

} // namespace kforms
