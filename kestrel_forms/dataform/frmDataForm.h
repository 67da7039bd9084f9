#pragma once

// The classic data form: the row form whose labels and editors are built at
// run time from the table's declarations. Not available yet: its entry
// points say so (error 113 of the forms library). The dispatcher makes every
// instance through Create, so that another row form (a test's) can stand in
// its place.
//
// Entry points: the data source by reference; the result is the OID of the
// row written on confirmation, Empty otherwise. The form is always modal.

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>

class clsDataSource;

namespace kforms {

class frmDataForm : public ui::Form {
    Q_OBJECT
public:
    using Maker = std::function<frmDataForm *()>;
    /// A new window; what `setMaker` put in place, if anything.
    static frmDataForm *Create();
    /// Replaces how windows are made (an empty maker: this class again).
    static void setMaker(Maker maker);

    explicit frmDataForm(QWidget *owner = nullptr);
    ~frmDataForm() override;

    /// `p_vntFields`: the new row's values, alternating names and values.
    virtual com::Variant AddRow(std::shared_ptr<clsDataSource> &p_objDS, const com::Variant &p_vntFields);
    virtual com::Variant EditRow(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnInvertParent,
                                 const QString &p_strInitialFocusedFieldName, bool p_blnScrollRowsEnabled);
    virtual void ShowRow(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnInvertParent,
                         bool p_blnScrollRowsEnabled);
};

} // namespace kforms
