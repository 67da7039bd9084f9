#include "vy_short_search/frmSearchForm.h"

#include "os/modOSWinUtil.h"

namespace vy {

bool frmSearchForm::Edit(std::shared_ptr<clsSearch> &, bool, const QString &, bool, const QString &,
                         const QString &, bool, QWidget *, std::shared_ptr<clsConnection> &)
{
    ::modOSWinUtil::RaiseNotAvailable(QStringLiteral("VyShortSearch"), QStringLiteral("VyShortSearch"),
                                      QStringLiteral("frmSearchForm.Edit"));
}

} // namespace vy
