/*
 * Raises the not-available error under the forms library's product name; callers supply only class
 * and member.
 */
#include "kestrel_forms/common/NotAvailable.h"

#include "kestrel_forms/common/modForm.h"

#include "os/modOSWinUtil.h"

namespace kforms {

void raiseNotAvailable(const QString &className, const QString &member)
{
    ::modOSWinUtil::RaiseNotAvailable(QString::fromLatin1(modForm::kProductName), className, member);
}

} // namespace kforms
