#include "grid_print/gridPrint_p.h"

#include "forms_common/itfKestrelForms.h"

#include "util/modGlobal_errors.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

namespace vy::gridprint {

void showError(const com::ComError &e)
{
    com::Err().set(e);
    if (const auto &forms = modForm::FormsLibraryObject()) {
        forms->ShowException(QString());
        return;
    }
    ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()), ui::vbOKOnly | ui::vbCritical);
}

} // namespace vy::gridprint
