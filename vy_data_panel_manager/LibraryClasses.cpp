// The library's controls as classes a page can name by identifier.

#include "vy_data_panel_manager/ctlVyBidimData.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"
#include "vy_data_panel_manager/ctlVyDataSelection.h"

#include "ui/runtime/ControlClasses.h"

namespace {

const QString kManagerLibrary = QStringLiteral("VyDataPanelManager.ocx");

void giveGridDataSource(QWidget *control, const std::shared_ptr<void> &object)
{
    static_cast<vy::ctlVyDataGrid *>(control)->ManageDataSourceEx(std::static_pointer_cast<clsDataSource>(object));
}

// The other three bind with more than a data source (fields, axes, the
// reference), so a page cannot hand them one alone.
const bool kManagerClassesRegistered = [] {
    ui::registerControlClass(kManagerLibrary, QStringLiteral("ctlVyDataGrid"), ui::makeControl<vy::ctlVyDataGrid>,
                             giveGridDataSource);
    ui::registerControlClass(kManagerLibrary, QStringLiteral("ctlVyBidimData"), ui::makeControl<vy::ctlVyBidimData>);
    ui::registerControlClass(kManagerLibrary, QStringLiteral("ctlVyDataSelection"),
                             ui::makeControl<vy::ctlVyDataSelection>);
    ui::registerControlClass(kManagerLibrary, QStringLiteral("ctlVyDataReference"),
                             ui::makeControl<vy::ctlVyDataReference>);
    return true;
}();

} // namespace
