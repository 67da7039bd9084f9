#include "quorvik/services/modScheduler.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/modLogManager.h"

#include "datasource/clsDataSource.h"

#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QElapsedTimer>

namespace quorvik::modScheduler {

using namespace Qt::StringLiterals;

namespace {

std::function<void(const QString &, int)> &logger()
{
    static std::function<void(const QString &, int)> log;
    return log;
}

std::function<qint64()> &searchClock()
{
    static std::function<qint64()> clockMs;
    return clockMs;
}

constexpr qint64 kSearchLimitMs = 5000;

QDateTime at(const com::Variant &v) { return com::toQDateTime(v.toDate()); }

QTime timeOf(const clsDataSource &ds, const char *column)
{
    return at(ds.ColValue(QString::fromLatin1(column))).time();
}

bool allowed(const clsDataSource &ds, const QDateTime &when)
{
    return IsAllowedWeekday(ds, com::Variant(com::fromQDateTime(when)));
}

} // namespace

void SetLogMessage(std::function<void(const QString &, int)> log) { logger() = std::move(log); }

void LogMessage(const QString &message, int level)
{
    if (logger()) return logger()(message, level);
    const QString source = level == 1 ? u"AVVISO"_s : level == 2 ? u"ERRORE"_s : u"INFO"_s;
    modLogManager::WriteLog(message, source, true);
}

void SetSearchClockForTests(std::function<qint64()> elapsedMs) { searchClock() = std::move(elapsedMs); }

bool IsAllowedWeekday(const clsDataSource &ds, const com::Variant &date)
{
    const int weekday = at(date).date().dayOfWeek(); // Monday 1 .. Sunday 7
    for (const QString &piece : ds.ColValueStr(QStringLiteral("EscludiGiorniSettimana")).split(u',')) {
        if (vb::IsNumeric(com::Variant(piece)) && vb::Val(com::Variant(piece)) == weekday) return false;
    }
    return true;
}

void NextEventRun(clsDataSource &ds, com::Variant &start)
{
    if (!vb::IsDate(start)) start = com::Variant(com::fromQDateTime(at(com::Variant(clock::now())).addSecs(1)));
    const int32_t step = ds.ColValueNum(QStringLiteral("Intervallo")).toLong();
    if (step <= 0) return;
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 began = searchClock() ? searchClock()() : 0;
    auto searched = [&] { return searchClock() ? searchClock()() - began : elapsed.elapsed(); };

    const QDateTime from = at(start);
    const QTime opens = timeOf(ds, "OraInizioEsecuzione");
    const bool hasLimit = !ds.ColValueIsNull(QStringLiteral("OraLimiteEsecuzione"));
    const QTime closes = hasLimit ? timeOf(ds, "OraLimiteEsecuzione") : QTime();
    const int32_t unit = ds.ColValueNum(QStringLiteral("TipoIntervallo")).toLong();
    QDateTime candidate = at(ds.ColValue(QStringLiteral("DataProssimaEsecuzione")));
    if (candidate.date().day() > from.date().day() && !allowed(ds, candidate)) return;
    for (;;) {
        if (searched() > kSearchLimitMs) {
            LogMessage(u"PROSSIMA ESECUZIONE NON IDENTIFICATA (timeout) PER L'EVENTO '"_s
                           + ds.ColValueStr(QStringLiteral("Descrizione")) + u"', VERIFICARE LE IMPOSTAZIONI..."_s,
                       2);
            return;
        }
        if (unit == 0) candidate = candidate.addSecs(qint64(step) * 60);
        else if (unit == 1) candidate = candidate.addSecs(qint64(step) * 3600);
        else if (unit == 2) candidate = candidate.addDays(step);
        if (candidate.date() < from.date()) candidate = QDateTime(from.date(), opens);
        const QTime time = candidate.time();
        if (time < opens) candidate = QDateTime(candidate.date(), opens);
        else if (hasLimit && closes > opens && time > closes) candidate = QDateTime(candidate.date().addDays(1), opens);
        if (allowed(ds, candidate) && candidate >= from) break;
    }
    ds.setColValue(QStringLiteral("DataProssimaEsecuzione"), com::Variant(com::fromQDateTime(candidate)));
    ds.UpdateRow();
}

} // namespace quorvik::modScheduler
