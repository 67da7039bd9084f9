#include "vy_short_search/frmSearchForm.h"

#include "vy_short_search/searchBar_p.h"

namespace vy {

bool frmSearchForm::Edit(std::shared_ptr<clsSearch> &, bool, const QString &, bool, const QString &,
                         const QString &, bool, QWidget *, std::shared_ptr<clsConnection> &)
{
    raiseNotAvailable(QStringLiteral("frmSearchForm.Edit"));
}

} // namespace vy
