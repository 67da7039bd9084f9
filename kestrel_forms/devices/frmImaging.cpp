/*
 * Answers ImageManager by raising the library's not-available error, with its arguments never
 * looked at.
 */
#include "kestrel_forms/devices/frmImaging.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace kforms {

bool frmImaging::ImageManager(QWidget *&, QString &, bool, bool, int32_t)
{
    raiseNotAvailable(QStringLiteral("frmImaging"), QStringLiteral("ImageManager"));
}

} // namespace kforms
