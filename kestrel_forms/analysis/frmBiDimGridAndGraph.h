#pragma once

// The pivot grid and chart window on a data source's rows. Not available
// yet: ShowGrid says so (error 113 of the forms library).

#include <memory>

class QWidget;
class clsDataSource;

namespace kforms {

class frmBiDimGridAndGraph final {
public:
    void ShowGrid(QWidget *p_objParentForm, std::shared_ptr<clsDataSource> &p_objDS, bool p_blnReadOnly);
};

} // namespace kforms
