#include "forms_common/itfKestrelForms.h"

#include "com/Dispatch.h"

namespace modForm {

std::shared_ptr<kforms::itfKestrelForms> &FormsLibraryObject()
{
    static std::shared_ptr<kforms::itfKestrelForms> g_objKestrelForms;
    return g_objKestrelForms;
}

void CreateFormsLibraryObject()
{
    auto &object = FormsLibraryObject();
    if (object) return;
    try {
        object = std::dynamic_pointer_cast<kforms::itfKestrelForms>(
            com::CreateObject(QString::fromLatin1(kforms::kFormsLibraryProgId)));
    } catch (...) {
        // Without the forms library the controls work on; what needs it
        // fails where it is asked.
        object.reset();
    }
}

} // namespace modForm
