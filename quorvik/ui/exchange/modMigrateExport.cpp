#include "quorvik/ui/exchange/modMigrateExport.h"

#include "quorvik/ui/exchange/FloatMessage.h"

#include "quorvik/services/modLogManager.h"

namespace quorvik::modMigrateExport {

using namespace Qt::StringLiterals;

namespace {

QString levelWord(int level) { return level == 1 ? u"AVVISO"_s : level == 2 ? u"ERRORE"_s : u"INFO"_s; }

} // namespace

void LogMessage(const QString &message, int level)
{
    modLogManager::WriteLog(message, levelWord(level), true);
    if (level == 3) return;
    try {
        ShowFloatMessage(u"< "_s + levelWord(level) + u" >"_s, message);
    } catch (...) {
        // The notice is a courtesy: the log holds the message.
    }
}

bool RunExport(QWidget *, int32_t, const QString &, const QString &, int16_t, bool, bool)
{
    LogMessage(u"Esportazione dati: funzione non ancora disponibile."_s, 2);
    return false;
}

bool RunMigration(QWidget *, double, double, const QString &, int32_t, const QString &, int16_t, bool, bool, bool)
{
    LogMessage(u"Migrazione dati: funzione non ancora disponibile."_s, 2);
    return false;
}

} // namespace quorvik::modMigrateExport
