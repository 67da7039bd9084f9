#include "kestrel_forms/entry/clsDataForm.h"

#include "kestrel_forms/common/NotAvailable.h"

#include "ui/runtime/Form.h"
#include "ui/runtime/Screen.h"

namespace kforms {

namespace {
const QString kClass = QStringLiteral("clsDataForm");
}

void clsDataForm::Define(const std::shared_ptr<clsDataSource> &p_objDS, QWidget *p_objParentForm,
                         bool p_blnUseExtendedForms, bool p_blnSeparateEssentialFields)
{
    m_dataSource = p_objDS;
    m_parentForm = p_objParentForm ? p_objParentForm : ui::Screen::ActiveForm();
    m_useExtendedForms = p_blnUseExtendedForms;
    m_separateEssentialFields = p_blnSeparateEssentialFields;
}

com::Variant clsDataForm::EditRow(bool, const QString &, bool) { raiseNotAvailable(kClass, QStringLiteral("EditRow")); }
com::Variant clsDataForm::ShowRow() { raiseNotAvailable(kClass, QStringLiteral("ShowRow")); }
com::Variant clsDataForm::ShowRows() { raiseNotAvailable(kClass, QStringLiteral("ShowRows")); }
void clsDataForm::BindDataGrid(QWidget *) { raiseNotAvailable(kClass, QStringLiteral("BindDataGrid")); }

} // namespace kforms
