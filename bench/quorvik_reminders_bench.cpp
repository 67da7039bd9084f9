// The reminder pass over 100,000 customers.
//
// BM_ReminderPass100k runs the reminder pass (modReminders::RaiseReminders)
// on an archive of 100,000 customers whose birthdays fall one a day round
// the year, with one yearly rule on their birth date and 7 days' notice,
// under a clock fixed on 30 December 2026: the first pass raises the
// reminders of the 15 days' window, every later pass finds them all raised.
// The baseline is the rule's window query alone: the customers of the
// window read through the table's data source, as the pass reads them.
// Baseline and pass are timed in turns, in thread CPU time; x_baseline is
// the median of the passes' ratios (target: at most 1.5). new_reminders is
// what the timed passes (all after the first) added (target: 0), and
// rule_rewritten counts the timed passes that wrote the rule's row again.

#include "BenchRatio.h"
#include "ProgramArchive.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/modReminders.h"

#include "com/TextValues.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kCustomers = 100000;

struct ReminderShop {
    benchdata::ProgramArchive archive{QStringLiteral("reminders.sqlite")};
    QString window;

    ReminderShop()
    {
        quorvik::clock::fix(QDateTime(QDate(2026, 12, 30), QTime(10, 0)));
        auto customers = archive.table(QStringLiteral("Clienti"))->GetDataSource(archive.connection, QStringLiteral("1=0"));
        customers->AddRow({{QStringLiteral("Codice"), QStringLiteral("C000000")},
                           {QStringLiteral("RagioneSociale"), QStringLiteral("Cliente 0")},
                           {QStringLiteral("DataNascita"), com::Variant(com::makeDate(1980, 1, 1, 0, 0, 0))}});
        const QString firstSubject = archive.scalar(QStringLiteral("SELECT MAX(OID) FROM Soggetti")).toString();
        const QString firstCustomer = archive.scalar(QStringLiteral("SELECT MAX(OID) FROM Clienti")).toString();
        // The subjects: copies of the first with their own names.
        copy(QStringLiteral("Soggetti"), QStringLiteral("OID = ") + firstSubject,
             {{QStringLiteral("RagioneSociale"), QStringLiteral("'Cliente ' || n.i")}},
             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                 .arg(kCustomers - 1),
             QStringLiteral("n, "));
        // The customers of those subjects, a birthday a day round the year.
        copy(QStringLiteral("Clienti"), QStringLiteral("a.OID = ") + firstCustomer,
             {{QStringLiteral("OID_vyParent_Soggetti"), QStringLiteral("s.OID")},
              {QStringLiteral("Codice"), QStringLiteral("printf('C%06d', s.OID)")},
              {QStringLiteral("DataNascita"),
               QStringLiteral("date('1980-01-01', '+' || (s.OID % 366) || ' days') || ' 00:00:00'")}},
             QString(), QStringLiteral("Soggetti s, "), QStringLiteral(" AND s.OID > ") + firstSubject);
        auto rules = archive.table(QStringLiteral("ImpostazioniPromemoria"))
                         ->GetDataSource(archive.connection, QStringLiteral("1=0"));
        rules->AddRow({{QStringLiteral("NomeTabella"), QStringLiteral("Clienti")},
                       {QStringLiteral("NomeCampoData"), QStringLiteral("DataNascita")},
                       {QStringLiteral("GiorniDiPreavviso"), int32_t(7)},
                       {QStringLiteral("MessaggioDiNotifica"), QStringLiteral("Compleanno di <%RagioneSociale%>")},
                       {QStringLiteral("Ricorrenza"), int32_t(1)}});
        const auto now = com::Variant(quorvik::clock::now());
        window = quorvik::modReminders::DateCondition(1, QStringLiteral("DataNascita"),
                                                      com::Variant(com::fromQDateTime(com::toQDateTime(now.toDate()).addDays(-7))),
                                                      com::Variant(com::fromQDateTime(com::toQDateTime(now.toDate()).addDays(7))));
    }
    ~ReminderShop() { quorvik::clock::release(); }

    /// Copies the rows of `table` meeting `where` (alias a) with the columns
    /// of `changed` computed, once per row of `from`.
    void copy(const QString &table, const QString &where, const std::map<QString, QString> &changed,
              const QString &with, const QString &from, const QString &more = {})
    {
        QStringList columns, values;
        auto info = archive.connection->ExecuteQueryDirect(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        for (; !info->EOF_(); info->MoveNext()) {
            const QString name = info->Fields()->Item(com::Variant(QStringLiteral("name")))->Value().toString();
            if (name == QStringLiteral("OID")) continue;
            columns << QStringLiteral("\"%1\"").arg(name);
            const auto c = changed.find(name);
            values << (c != changed.end() ? c->second : QStringLiteral("a.\"%1\"").arg(name));
        }
        archive.connection->ExecuteQueryDirect(with + QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4%1 a WHERE %5%6")
                                                          .arg(table, columns.join(QLatin1Char(',')),
                                                               values.join(QLatin1Char(',')), from, where, more));
    }
    int reminders() { return archive.scalar(QStringLiteral("SELECT COUNT(*) FROM Promemoria")).toLong(); }
    QString ruleSignature()
    {
        return archive.scalar(QStringLiteral("SELECT vy_Signature FROM ImpostazioniPromemoria")).toString()
               + archive.scalar(QStringLiteral("SELECT DataUltimoControllo FROM ImpostazioniPromemoria")).toString();
    }
};

ReminderShop &shop()
{
    static auto *s = new ReminderShop;
    return *s;
}

double pass()
{
    const double start = benchratio::threadSeconds();
    quorvik::modReminders::RaiseReminders();
    return benchratio::threadSeconds() - start;
}

double windowQuery()
{
    auto &s = shop();
    const double start = benchratio::threadSeconds();
    auto rows = s.archive.table(QStringLiteral("Clienti"))
                    ->GetDataSource(s.archive.connection, s.window, QStringLiteral("DataNascita"));
    int n = 0;
    for (bool more = rows->RowFirst(); more && !rows->EOF_(); more = rows->RowNext()) n += rows->ColValue(QStringLiteral("DataNascita")).isNull() ? 0 : 1;
    benchmark::DoNotOptimize(n);
    return benchratio::threadSeconds() - start;
}

void BM_ReminderPass100k(benchmark::State &state)
{
    auto &s = shop();
    const int before = s.reminders();
    pass(); // the first pass raises the window's reminders
    const int raised = s.reminders() - before;
    const int afterFirst = s.reminders();
    int rewritten = 0;
    QString signature = s.ruleSignature();
    benchratio::timeInTurns(state, windowQuery, [&] {
        const double t = pass();
        const QString now = s.ruleSignature();
        if (now != signature) ++rewritten;
        signature = now;
        return t;
    });
    state.counters["first_pass_reminders"] = raised;
    state.counters["new_reminders"] = s.reminders() - afterFirst;
    state.counters["rule_rewritten"] = rewritten;
}
BENCHMARK(BM_ReminderPass100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
