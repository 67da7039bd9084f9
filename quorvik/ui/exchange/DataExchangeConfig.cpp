#include "quorvik/ui/exchange/DataExchangeConfig.h"

#include "ui/runtime/Prompts.h"

namespace quorvik {

void frmDataMigrationConfig::Show(int16_t, QWidget *)
{
    ui::MsgBox(QStringLiteral("Configurazione della migrazione dati: funzione non ancora disponibile."),
               ui::vbInformation);
}

void frmDataExportConfig::Show(int16_t, QWidget *)
{
    ui::MsgBox(QStringLiteral("Configurazione dell'esportazione dati: funzione non ancora disponibile."),
               ui::vbInformation);
}

} // namespace quorvik
