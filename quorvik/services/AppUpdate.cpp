#include "quorvik/services/AppUpdate.h"

namespace quorvik {

void AppUpdateStart(const QString &, const QString &, int, int, int, int, QObject *,
                    const std::shared_ptr<itfProgress> &, bool, bool, const QString &)
{
    // No update source is served yet: there is never a newer version to install.
}

} // namespace quorvik
