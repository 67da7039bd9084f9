#include "quorvik/ui/configuration/BackupRows.h"

#include "ui/runtime/Prompts.h"

#include <QString>

namespace quorvik::modGlobal {

bool CopyMoveRowToBackup(QWidget *, std::shared_ptr<clsDataSource> &, bool, bool,
                         const std::shared_ptr<itfDataConflict> &, bool, bool)
{
    ui::MsgBox(QStringLiteral("La copia del documento nell'archivio di backup non è ancora disponibile."),
               ui::vbInformation);
    return false;
}

void CloseBackupConnection() {}

bool DeleteRowFromBackup(QWidget *, std::shared_ptr<clsDataSource> &, bool, bool)
{
    ui::MsgBox(QStringLiteral("L'eliminazione del documento dall'archivio di backup non è ancora disponibile."),
               ui::vbInformation);
    return false;
}

} // namespace quorvik::modGlobal
