#pragma once

// The data-form driver around one data source and its parent window. Only
// what the entry object hands it is kept here so far; opening row forms and
// row lists comes with the data forms, and until then those members raise
// the library's "not available yet" error.

#include "com/Variant.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class clsDataSource;

namespace kforms {

class clsDataForm final {
public:
    /// Keeps the data source, the parent window (or, without one, the
    /// window active now) and the entry object's two switches.
    void Define(const std::shared_ptr<clsDataSource> &p_objDS, QWidget *p_objParentForm, bool p_blnUseExtendedForms,
                bool p_blnSeparateEssentialFields);
    /// Replaces the keys typed into the next window the driver opens.
    void SetSendKeysOnActivateForm(const QString &sKeys) { m_sendKeys = sKeys; }

    std::shared_ptr<clsDataSource> DataSource() const { return m_dataSource; }
    QWidget *ParentForm() const { return m_parentForm; }
    bool UseExendedForms() const { return m_useExtendedForms; }
    void setUseExendedForms(bool value) { m_useExtendedForms = value; }
    bool SeparateEssentialFields() const { return m_separateEssentialFields; }
    void setSeparateEssentialFields(bool value) { m_separateEssentialFields = value; }
    /// The keys waiting for the next window.
    QString SendKeysOnActivateForm() const { return m_sendKeys; }

    // Not available yet.
    com::Variant EditRow(bool p_blnInvertParent = false, const QString &p_strFocusField = {},
                         bool p_blnScrollEnabled = false);
    com::Variant ShowRow();
    com::Variant ShowRows();
    void BindDataGrid(QWidget *p_objGrid);

private:
    std::shared_ptr<clsDataSource> m_dataSource;
    QPointer<QWidget> m_parentForm;
    bool m_useExtendedForms = false;
    bool m_separateEssentialFields = false;
    QString m_sendKeys;
};

} // namespace kforms
