// The library's data panel as a class a page can name by identifier.

#include "vy_data_panel/ctlVyDataPanel.h"

#include "ui/runtime/ControlClasses.h"

namespace {

void givePanelDataSource(QWidget *control, const std::shared_ptr<void> &object)
{
    auto ds = std::static_pointer_cast<clsDataSource>(object);
    static_cast<vy::ctlVyDataPanel *>(control)->ManageDataSource(ds);
}

const QString kPanelClassId = ui::registerControlClass(QStringLiteral("VyDataPanel.ocx"), QStringLiteral("ctlVyDataPanel"),
                                                       ui::makeControl<vy::ctlVyDataPanel>, givePanelDataSource);

} // namespace
