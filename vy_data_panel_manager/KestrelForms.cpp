/*
 * Gives access to one shared pointer that modForm keeps: the getter hands out a copy, the setter
 * stores and fills an empty slot, and the reference form raises rather than return null.
 */
#include "vy_data_panel_manager/KestrelForms.h"

#include "forms_common/itfKestrelForms.h"

#include "com/ComError.h"

namespace vy {

std::shared_ptr<kforms::itfKestrelForms> KestrelForms() { return modForm::FormsLibraryObject(); }

void setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value)
{
    modForm::FormsLibraryObject() = std::move(value);
    if (!modForm::FormsLibraryObject()) modForm::CreateFormsLibraryObject();
}

kforms::itfKestrelForms &RequireKestrelForms()
{
    const auto &forms = modForm::FormsLibraryObject();
    if (!forms) com::raiseError(com::vbErrObjectNotSet);
    return *forms;
}

} // namespace vy
