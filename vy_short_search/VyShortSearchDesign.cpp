#include "vy_short_search/VyShortSearchDesign.h"

#include "vy_short_search/VyShortSearch.h"

#include "ui/runtime/ControlClasses.h"

namespace vy::kind {

const ui::ControlKind VyShortSearch = ui::kindOf<vy::VyShortSearch>("VyShortSearch");

} // namespace vy::kind

namespace {

void giveSearchDataSource(QWidget *control, const std::shared_ptr<void> &object)
{
    auto ds = std::static_pointer_cast<clsDataSource>(object);
    static_cast<vy::VyShortSearch *>(control)->ManageDataSource(ds);
}

// Pages that place the search bar name it by its library's file and class.
const QString kSearchClassId =
    ui::registerControlClass(QStringLiteral("VyShortSearch.ocx"), QStringLiteral("VyShortSearch"),
                             ui::makeControl<vy::VyShortSearch>, giveSearchDataSource);

} // namespace
