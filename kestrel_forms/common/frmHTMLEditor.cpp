#include "kestrel_forms/common/frmHTMLEditor.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace kforms {

bool frmHTMLEditor::Edit(QString &, QString &, bool, QWidget *)
{
    raiseNotAvailable(QStringLiteral("frmHTMLEditor"), QStringLiteral("Edit"));
}

} // namespace kforms
