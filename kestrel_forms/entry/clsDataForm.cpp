#include "kestrel_forms/entry/clsDataForm.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "datasource/clsDataSource.h"

#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"

#include "com/CaughtError.h"
#include "com/ComError.h"

#include <QEvent>
#include <QTimer>

#include <new>

namespace kforms {

// Follows the activation of the dispatcher's current window.
class clsDataForm::Activation final : public QObject {
public:
    explicit Activation(clsDataForm *owner) : m_owner(owner) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && watched == m_owner->m_currentForm) m_owner->formActivated();
        return false;
    }

private:
    clsDataForm *m_owner;
};

namespace {

const QString kClassName = QStringLiteral("clsDataForm");

// A window the dispatcher lets go of: one still open ends itself when it
// closes; any other goes now.
void release(QWidget *form)
{
    if (!form) return;
    if (form->isVisible()) form->setAttribute(Qt::WA_DeleteOnClose);
    else form->deleteLater();
}

} // namespace

clsDataForm::clsDataForm() : m_activation(std::make_unique<Activation>(this)) {}

clsDataForm::~clsDataForm()
{
    if (m_currentForm) m_currentForm->removeEventFilter(m_activation.get());
    release(m_currentForm);
}

void clsDataForm::Define(const std::shared_ptr<clsDataSource> &p_objDS, QWidget *p_objParentForm,
                         bool p_blnUseExtendedForms, bool p_blnSeparateEssentialFields)
{
    m_dataSource = p_objDS;
    m_parentForm = p_objParentForm ? p_objParentForm : ui::Screen::ActiveForm();
    m_useExtendedForms = p_blnUseExtendedForms;
    m_separateEssentialFields = p_blnSeparateEssentialFields;
}

// ---- the current window and the keys sent to it ------------------------------------

QWidget *clsDataForm::CurrentForm() const { return m_currentForm; }

void clsDataForm::setCurrentForm(QWidget *form)
{
    if (m_currentForm) {
        m_currentForm->removeEventFilter(m_activation.get());
        release(m_currentForm);
    }
    m_currentForm = form;
    if (form) form->installEventFilter(m_activation.get());
}

QString clsDataForm::EscapeKeysToSend(const QString &keys)
{
    QString out;
    out.reserve(keys.size() + 8);
    for (const QChar c : keys) {
        if (QStringLiteral("()+^%~").contains(c)) out += QLatin1Char('{') + c + QLatin1Char('}');
        else out += c;
    }
    return out;
}

void clsDataForm::formActivated()
{
    if (m_sendKeys.isEmpty()) return;
    const QString keys = EscapeKeysToSend(m_sendKeys);
    m_sendKeys.clear();
    // Typed once the window has done its own activation, as keystrokes sent
    // without waiting reach it after the event that sent them.
    QTimer::singleShot(0, [keys] {
        try {
            ui::SendKeys(keys);
        } catch (const com::ComError &) {
            // Keys the service cannot read type nothing, as a window that
            // ignores them would.
        }
    });
}

// ---- row forms -----------------------------------------------------------------

com::Variant clsDataForm::fieldList(const std::vector<com::Variant> &values) const
{
    // A first value that is an array is the whole list: what follows it is
    // not part of the names and values.
    if (!values.empty() && values.front().isArray()) return values.front();
    return com::Variant(com::SafeArray::fromList(values));
}

void clsDataForm::showCaughtError() { modForm::ShowError(com::caughtError(kClassName)); }

// The one place where the dispatcher chooses between the row forms: the
// extended form when the switch asks for it and that form exists, else the
// classic one, which every program that asks for the extended form gets
// until then.
bool clsDataForm::useExtendedForm() const { return m_useExtendedForms && frmDataFormEx::Available(); }

// Opens the row form the switch chooses: `extended` on the extended form
// (with the parent window by reference), `classic` on the classic one. The
// data source and parent the window leaves are kept; a failure is shown and
// gives Empty.
template <class Extended, class Classic>
com::Variant clsDataForm::callRowForm(bool extended, Extended onExtended, Classic onClassic)
{
    try {
        auto ds = m_dataSource;
        com::Variant result;
        if (extended) {
            auto *form = frmDataFormEx::Create();
            setCurrentForm(form);
            QWidget *parent = m_parentForm;
            result = onExtended(*form, ds, parent);
            m_parentForm = parent;
        } else {
            auto *form = frmDataForm::Create();
            setCurrentForm(form);
            result = onClassic(*form, ds);
        }
        m_dataSource = ds;
        return result;
    } catch (...) {
        showCaughtError();
        return {};
    }
}

com::Variant clsDataForm::AddRow(const std::vector<com::Variant> &p_vntFields)
{
    return AddRowEx(m_parentForm != nullptr, true, p_vntFields);
}

com::Variant clsDataForm::AddRowEx(bool p_blnModeless, bool p_blnWaitModeless,
                                   const std::vector<com::Variant> &p_vntFields)
{
    const com::Variant fields = fieldList(p_vntFields);
    if (m_dataSource) m_dataSource->setExcludeAllSysField(false);
    return callRowForm(
        useExtendedForm(),
        [&](frmDataFormEx &form, DataSourcePtr &ds, QWidget *&parent) {
            return form.AddRow(ds, parent, p_blnModeless, p_blnWaitModeless, fields);
        },
        [&](frmDataForm &form, DataSourcePtr &ds) { return form.AddRow(ds, fields); });
}

com::Variant clsDataForm::EditRow(bool p_blnInvertParent, const QString &p_strInitialFocusedFieldName,
                                  bool p_blnScrollRowsEnabled)
{
    return EditRowEx(p_blnInvertParent, p_strInitialFocusedFieldName, p_blnScrollRowsEnabled,
                     m_parentForm != nullptr, true);
}

com::Variant clsDataForm::EditRowEx(bool p_blnInvertParent, const QString &p_strInitialFocusedFieldName,
                                    bool p_blnScrollRowsEnabled, bool p_blnModeless, bool p_blnWaitModeless)
{
    if (m_dataSource && m_dataSource->DataClosed()) m_dataSource->setExcludeAllSysField(false);
    return callRowForm(
        useExtendedForm(),
        [&](frmDataFormEx &form, DataSourcePtr &ds, QWidget *&parent) {
            return form.EditRow(ds, p_blnInvertParent, p_strInitialFocusedFieldName, p_blnScrollRowsEnabled, parent,
                                p_blnModeless, p_blnWaitModeless);
        },
        [&](frmDataForm &form, DataSourcePtr &ds) {
            return form.EditRow(ds, p_blnInvertParent, p_strInitialFocusedFieldName, p_blnScrollRowsEnabled);
        });
}

com::Variant clsDataForm::EditRowFields(const QString &p_strOnlyFieldNames, const QString &p_strOnlyGroupNames,
                                        const QString &p_strExcludeFieldNames, const QString &p_strExcludeGroupNames,
                                        const QString &p_strInitialFocusedFieldName, bool p_blnScrollRowsEnabled,
                                        bool p_blnInvertParent, const QString &p_strTitleMessage)
{
    return EditRowFieldsEx(p_strOnlyFieldNames, p_strOnlyGroupNames, p_strExcludeFieldNames, p_strExcludeGroupNames,
                           p_strInitialFocusedFieldName, p_blnScrollRowsEnabled, p_blnInvertParent, p_strTitleMessage,
                           false);
}

com::Variant clsDataForm::EditRowFieldsEx(const QString &p_strOnlyFieldNames, const QString &p_strOnlyGroupNames,
                                          const QString &p_strExcludeFieldNames,
                                          const QString &p_strExcludeGroupNames,
                                          const QString &p_strInitialFocusedFieldName, bool p_blnScrollRowsEnabled,
                                          bool p_blnInvertParent, const QString &p_strTitleMessage,
                                          bool p_blnAllFieldsInMainGroup)
{
    if (m_dataSource && m_dataSource->DataClosed()) m_dataSource->setExcludeAllSysField(false);
    // Only the extended form limits fields and groups, whatever the switch.
    return callRowForm(
        true,
        [&](frmDataFormEx &form, DataSourcePtr &ds, QWidget *&parent) {
            return form.EditRowFields(ds, p_strOnlyFieldNames, p_strOnlyGroupNames, p_strExcludeFieldNames,
                                      p_strExcludeGroupNames, p_strInitialFocusedFieldName, p_blnScrollRowsEnabled,
                                      p_blnInvertParent, p_strTitleMessage, p_blnAllFieldsInMainGroup, parent);
        },
        [](frmDataForm &, DataSourcePtr &) { return com::Variant(); });
}

com::Variant clsDataForm::ShowRow(bool p_blnInvertParent, bool p_blnScrollRowsEnabled)
{
    ShowRowEx(p_blnInvertParent, p_blnScrollRowsEnabled, m_parentForm != nullptr, true);
    return {};
}

void clsDataForm::ShowRowEx(bool p_blnInvertParent, bool p_blnScrollRowsEnabled, bool p_blnModeless,
                            bool p_blnWaitModeless)
{
    callRowForm(
        useExtendedForm(),
        [&](frmDataFormEx &form, DataSourcePtr &ds, QWidget *&parent) {
            form.ShowRow(ds, p_blnInvertParent, p_blnScrollRowsEnabled, parent, p_blnModeless, p_blnWaitModeless);
            return com::Variant();
        },
        [&](frmDataForm &form, DataSourcePtr &ds) {
            form.ShowRow(ds, p_blnInvertParent, p_blnScrollRowsEnabled);
            return com::Variant();
        });
}

// ---- row lists -------------------------------------------------------------------

com::Variant clsDataForm::SelectRows(int32_t p_nYPos, int32_t p_nXPos, bool, const QString &p_strDescriptionColumnName,
                                     const QString &p_strCodeColumnName, bool p_blnModeless, bool p_blnReadOnly,
                                     Kestrel_OptionBoolean p_blnEnableToolMenu)
{
    return ShowRows(p_nYPos, p_nXPos, true, p_strDescriptionColumnName, p_strCodeColumnName, false, p_blnModeless,
                    p_blnReadOnly, com::Variant::missing(), p_blnEnableToolMenu);
}

com::Variant clsDataForm::ShowRows(int32_t p_nYPos, int32_t p_nXPos, bool p_bSelectionEnabled,
                                   const QString &p_strDescriptionColumnName, const QString &p_strCodeColumnName,
                                   bool p_blnProposeAddNew, bool p_blnModeless, bool p_blnReadOnly,
                                   const com::Variant &p_vntProposeSelectedOID,
                                   Kestrel_OptionBoolean p_blnEnableToolMenu)
{
    return ShowRowsEx(p_bSelectionEnabled, p_strDescriptionColumnName, p_strCodeColumnName, p_blnProposeAddNew,
                      p_vntProposeSelectedOID, p_blnReadOnly, p_blnEnableToolMenu, p_blnModeless, vybDefault, p_nYPos,
                      p_nXPos);
}

com::Variant clsDataForm::ShowRowsEx(bool p_bSelectionEnabled, const QString &p_strDescriptionColumnName,
                                     const QString &p_strCodeColumnName, bool p_blnProposeAddNew,
                                     const com::Variant &p_vntProposeSelectedOID, bool p_blnReadOnly,
                                     Kestrel_OptionBoolean p_blnEnableToolMenu, bool p_blnModeless,
                                     Kestrel_OptionBoolean p_blnOpenOnEntry, int32_t p_nYPos, int32_t p_nXPos)
{
    try {
        bool toolMenu = p_blnEnableToolMenu != vybFalse;
        if (p_blnEnableToolMenu == vybDefault) {
            const auto entry = clsKestrelForm::Default();
            toolMenu = !(entry && entry->DisableExtendedFunctions());
        }
        auto *browser = new frmDataGrid();
        setCurrentForm(browser);
        QPointer<frmDataGrid> alive(browser);
        auto ds = m_dataSource;
        QWidget *parent = m_parentForm;
        browser->ShowRecordset(ds, p_nYPos, p_nXPos, p_bSelectionEnabled, p_strDescriptionColumnName,
                               p_strCodeColumnName, p_blnProposeAddNew, parent, p_blnModeless, p_blnReadOnly,
                               p_vntProposeSelectedOID, toolMenu, m_showRowsTitle, p_blnOpenOnEntry);
        m_dataSource = ds;
        m_parentForm = parent;
        if (alive && alive->Confirmed()) return alive->SelectedOID();
        return {};
    } catch (...) {
        showCaughtError();
        return {};
    }
}

} // namespace kforms
