#pragma once

// The parameter form: a window built at run time from a list of fields for
// the values a script or a report asks for. Not available yet: its members
// say so (error 113 of the forms library).

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>

namespace kforms {

class frmModuleForm final : public ui::Form {
    Q_OBJECT
public:
    explicit frmModuleForm(QWidget *owner = nullptr);
    ~frmModuleForm() override;

    /// Adds a field of the type (a code of the parameter types); the
    /// object made for it.
    QObject *AddField(const QString &p_strFieldName, int16_t p_nType, bool p_blnRequired,
                      const com::Variant &p_vntDefaultValue);
    /// Shows the form; True when confirmed.
    bool ShowModuleForm(const QString &p_strModuleID, const QString &p_strTitle, bool p_blnShowKeys,
                        QObject *&p_objParentForm, bool p_blnModeless, bool p_blnAutoPosition);
    /// The values entered.
    com::Variant GetValues();
};

} // namespace kforms
