#pragma once

// The extended data form: the row form built on the data panel. Not
// available yet: its entry points say so (error 113 of the forms library).
// The dispatcher makes every instance through Create, so that another row
// form (a test's) can stand in its place.
//
// Entry points: the data source and the parent window by reference, as the
// dispatcher hands them; modeless False shows the form modal, True owned by
// the parent, and wait-modeless then returns only when it closes. The result
// is the OID of the row written on confirmation, Empty otherwise.

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>

class clsDataSource;

namespace kforms {

class frmDataFormEx : public ui::Form {
    Q_OBJECT
public:
    using Maker = std::function<frmDataFormEx *()>;
    /// A new window; what `setMaker` put in place, if anything.
    static frmDataFormEx *Create();
    /// Whether the extended form can open rows: False until it is built (or
    /// a maker stands in for it); the dispatcher opens the classic form then.
    static bool Available();
    /// Replaces how windows are made (an empty maker: this class again).
    static void setMaker(Maker maker);

    explicit frmDataFormEx(QWidget *owner = nullptr);
    ~frmDataFormEx() override;

    virtual com::Variant AddRow(std::shared_ptr<clsDataSource> &p_objDS, QWidget *&p_objParentForm,
                                bool p_blnModeless, bool p_blnWaitModeless, const com::Variant &p_vntFields);
    virtual com::Variant EditRow(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnInvertParent,
                                 const QString &p_strInitialFocusedFieldName, bool p_blnScrollRowsEnabled,
                                 QWidget *&p_objParentForm, bool p_blnModeless, bool p_blnWaitModeless);
    virtual com::Variant EditRowFields(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strOnlyFieldNames,
                                       const QString &p_strOnlyGroupNames, const QString &p_strExcludeFieldNames,
                                       const QString &p_strExcludeGroupNames,
                                       const QString &p_strInitialFocusedFieldName, bool p_blnScrollRowsEnabled,
                                       bool p_blnInvertParent, const QString &p_strTitleMessage,
                                       bool p_blnAllFieldsInMainGroup, QWidget *&p_objParentForm);
    virtual void ShowRow(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnInvertParent,
                         bool p_blnScrollRowsEnabled, QWidget *&p_objParentForm, bool p_blnModeless,
                         bool p_blnWaitModeless);
};

} // namespace kforms
