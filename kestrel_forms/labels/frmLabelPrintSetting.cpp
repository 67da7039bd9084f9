// The label profile designer is still to come: opening it says so.

#include "kestrel_forms/labels/modLabelPrint.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace kforms {

void frmLabelPrintSetting::EditSetting(QWidget *, std::shared_ptr<clsDatabase>, std::shared_ptr<clsConnection>,
                                       QString &, QString &)
{
    raiseNotAvailable(QStringLiteral("frmLabelPrintSetting"), QStringLiteral("EditSetting"));
}

} // namespace kforms
