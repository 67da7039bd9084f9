#include "quorvik/ui/configuration/frmArchiveConfig.h"

#include "ui/runtime/Prompts.h"

namespace quorvik::frmArchiveConfig {

bool SelectConnection(QWidget *, QString &, QString &, QString &, QString &, bool, const QString &, const QString &,
                      const std::shared_ptr<clsDatabase> &, QString &)
{
    ui::MsgBox(QStringLiteral("La scelta dell'archivio non è ancora disponibile."), ui::vbInformation);
    return false;
}

} // namespace quorvik::frmArchiveConfig
