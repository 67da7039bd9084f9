// The entry object's doors to the library's dialogs and tools: each member
// settles the parent window, makes or picks the window and calls one
// operation of it with its arguments in a fixed order.

#include "kestrel_forms/entry/clsKestrelForm.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace kforms {

bool clsKestrelForm::EditSearchEx(std::shared_ptr<clsSearch> &, QObject *, bool, const QString &, bool,
                                  const QString &, const QString &, bool, std::shared_ptr<clsConnection> *)
{
    raiseNotAvailable(QStringLiteral("frmSearchForm"), QStringLiteral("Edit"));
}

} // namespace kforms
