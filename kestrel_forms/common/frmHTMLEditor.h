#pragma once

// The HTML page editor window. Not available yet: Edit says so (error 113
// of the forms library).

#include <QString>

class QWidget;

namespace kforms {

class frmHTMLEditor final {
public:
    /// Edits the page at the address; True when confirmed.
    bool Edit(QString &p_strURL, QString &p_strDescription, bool p_blnReadOnly, QWidget *p_objParentForm);
};

} // namespace kforms
