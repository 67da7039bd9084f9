// The batch document tools against the same work done the plain way, in
// the same run.
//
// BM_InvoiceFromDDT: a month of 300 delivery notes of 30 customers, 5 rows
// each, invoiced into 30 invoices (the tool with a host that answers at
// once), against the same 30 invoices of 50 rows each, paid, written
// through the tables as the sales form writes them (the tests' sale helper):
// "x_sales". Each pass runs inside a transaction rolled back afterwards,
// outside the timing, so that every pass finds the notes not yet invoiced;
// both sides therefore write inside one open transaction.
//
// The archive (the program's, 30 customers, 50 articles, the 300 confirmed
// notes) is made once, outside the timing.
//
// BM_RecalcArticles: "Ricalcolo delle Quantità Articoli..." over 5,000
// articles and 50,000 movement rows (25,000 sales rows and 25,000 delivery
// note rows, five of each per article), against the same sums computed by
// one grouped query per kind of row and written back to the articles in one
// transaction through sqlite3: "x_grouped". The tool reads its sums by one
// grouped query per kind of row too, then writes each article on its own
// through its table, outside any transaction: on the archive's WAL journal
// with NORMAL synchronisation each of those commits appends to the log
// without waiting for the disk, which
// keeps the 5,000 separate writes affordable; with a rollback journal and
// full synchronisation every one of them would wait for the disk. The
// movement rows are copies of one row of each kind written through the
// tables, made with sqlite3 outside the timing; the recalculation writes
// the same values at every pass.

#include "BenchRatio.h"
#include "ProgramArchive.h"
#include "RawSqlite.h"

#include "../quorvik/tests/support/PurchaseSequence.h"
#include "../quorvik/tests/support/SaleSequence.h"

#include "quorvik/services/ArticleRecalculation.h"
#include "quorvik/services/BatchHost.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/InvoiceFromNotes.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using benchdata::ProgramArchive;

constexpr int kCustomers = 30;
constexpr int kNotesEach = 10;
constexpr int kRowsEach = 5;
constexpr int kArticles = 50;

QString customerCode(int c) { return QStringLiteral("C%1").arg(c, 2, 10, QLatin1Char('0')); }
double quantityOf(int row) { return double(1 + row % 3); }

struct InvoicingShop : ProgramArchive {
    InvoicingShop() : ProgramArchive(QStringLiteral("negozio.sqlite"))
    {
        logIn();
        items = addArticles(kArticles);
        auto customers = table(QStringLiteral("Clienti"))->GetDataSource(connection, QStringLiteral("1 = 0"));
        for (int c = 0; c < kCustomers; ++c)
            customers->AddRow({{QStringLiteral("RagioneSociale"), QStringLiteral("Cliente %1").arg(c, 2, 10, QLatin1Char('0'))},
                               {QStringLiteral("Codice"), customerCode(c)},
                               {QStringLiteral("PEC"), QStringLiteral("c%1@pec.it").arg(c)}});
        for (int c = 0; c < kCustomers; ++c)
            for (int n = 0; n < kNotesEach; ++n) {
                qvtest::PurchaseSequence note(connection, table(QStringLiteral("TrasportiClienti")));
                note.document().SetReference(QStringLiteral("Cliente"), customerCode(c));
                note.document().SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("D.d.T."));
                note.document().SetReference(QStringLiteral("Causale"), QStringLiteral("VENDITA"));
                for (int r = 0; r < kRowsEach; ++r)
                    note.add(items[size_t((n * kRowsEach + r) % kArticles)], "QuantitàTrasporto", quantityOf(r), 10);
                note.confirm();
            }
        parameters.date = quorvik::clock::today();
        parameters.documentType = scalar(QStringLiteral("SELECT OID FROM TipiDocumento WHERE Descrizione = 'FATTURA'"));
        parameters.causale = scalar(QStringLiteral("SELECT OID FROM Causali WHERE Descrizione = 'VENDITA'"));
    }
    int invoices() const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM Vendite")).toInteger();
    }
    std::vector<com::Variant> items;
    quorvik::batch::InvoicingParameters parameters;
};

/// Answers every question Yes, takes the proposed number, shows nothing.
class SilentHost final : public quorvik::BatchHost {
public:
    bool ask(const QString &, Icon, bool) override { return true; }
    QString input(const QString &, const QString &, const QString &proposal) override { return proposal; }
    void tell(const QString &, Icon) override {}
    void showText(const QString &) override {}
    void startProgress(int32_t) override {}
    bool advance() override { return true; }
    void closeProgress() override {}
    void showError(const QString &) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(com::Err().description));
        std::abort();
    }
};

InvoicingShop &shop()
{
    static InvoicingShop *s = new InvoicingShop;
    return *s;
}

/// `work` timed inside a transaction that is rolled back afterwards; the
/// archive must be back as it was.
template <class Work>
double rolledBack(Work &&work)
{
    InvoicingShop &s = shop();
    s.connection->BeginTrans(false);
    const double start = benchratio::threadSeconds();
    work(s);
    const double seconds = benchratio::threadSeconds() - start;
    s.connection->RollbackTrans(true);
    if (s.invoices() != 0) {
        std::fprintf(stderr, "the pass was not rolled back\n");
        std::abort();
    }
    return seconds;
}

double salesThroughTables()
{
    return rolledBack([](InvoicingShop &s) {
        for (int c = 0; c < kCustomers; ++c) {
            // A level of its own, which the sale's commit closes.
            s.connection->BeginTrans(true);
            qvtest::SaleSequence sale(s.connection, s.table(QStringLiteral("Vendite")));
            sale.header(customerCode(c), QStringLiteral("FATTURA"));
            for (int n = 0; n < kNotesEach; ++n)
                for (int r = 0; r < kRowsEach; ++r)
                    sale.add({s.items[size_t((n * kRowsEach + r) % kArticles)], quantityOf(r)});
            sale.pay(QStringLiteral("CONTANTI"));
            sale.confirm();
        }
    });
}

double invoicingTool()
{
    return rolledBack([](InvoicingShop &s) {
        SilentHost host;
        const auto done = quorvik::batch::InvoiceFromDeliveryNotes(s.parameters, host);
        if (done.generated != kCustomers) {
            std::fprintf(stderr, "%d invoices instead of %d\n", done.generated, kCustomers);
            std::abort();
        }
    });
}

void BM_InvoiceFromDDT(benchmark::State &state)
{
    shop();
    benchratio::timeInTurns(state, [] { return salesThroughTables(); }, [] { return invoicingTool(); }, "x_sales",
                            "sales_ms");
}
BENCHMARK(BM_InvoiceFromDDT)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- the recalculation ------------------------------------------------------------

constexpr int kStock = 5000;
constexpr int kCopies = 25000;   // of each kind of movement row

/// Copies of the row `template` of `table`, `count` of them, spread over
/// the articles in turn, their OIDs from `firstOID` on.
void copyRows(sqlite3 *h, const char *table, qint64 templateOID, qint64 firstOID, int count)
{
    QStringList columns, values;
    sqlite3_stmt *info = nullptr;
    benchraw::check(sqlite3_prepare_v2(h, (QStringLiteral("PRAGMA table_info(") + QString::fromUtf8(table) + u')').toUtf8(),
                                       -1, &info, nullptr),
                    h);
    while (sqlite3_step(info) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 1)));
        columns << u'"' + name + u'"';
        if (name == u"OID") values << QString::number(firstOID) + QStringLiteral(" + n.i");
        else if (name == u"OID_vyParent_Articoli") values << QStringLiteral("a.OID");
        else values << QStringLiteral("t.\"") + name + u'"';
    }
    sqlite3_finalize(info);
    const QString sql = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                                       "INSERT INTO %2 (%3) SELECT %4 FROM %2 t, n JOIN stock a ON a.k = n.i % %5 "
                                       "WHERE t.OID = %6")
                            .arg(count)
                            .arg(QString::fromUtf8(table), columns.join(u','), values.join(u','))
                            .arg(kStock)
                            .arg(templateOID);
    char *error = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", error, qPrintable(sql));
        std::abort();
    }
}

struct StockShop : ProgramArchive {
    StockShop() : ProgramArchive(QStringLiteral("magazzino.sqlite"))
    {
        logIn();
        addCustomer();
        items = addArticles(kStock, QLatin1Char('M'), 4);
        {
            qvtest::SaleSequence sale(connection, table(QStringLiteral("Vendite")));
            sale.header(QStringLiteral("C1"), QStringLiteral("SCONTRINO FISCALE"));
            sale.add({items[0], 2});
            sale.confirm();
        }
        {
            qvtest::PurchaseSequence note(connection, table(QStringLiteral("TrasportiClienti")));
            note.document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
            note.document().SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("D.d.T."));
            note.document().SetReference(QStringLiteral("Causale"), QStringLiteral("VENDITA"));
            note.add(items[0], "QuantitàTrasporto", 3, 10);
            note.confirm();
        }
        raw = benchraw::openRaw(path);
        benchraw::check(sqlite3_exec(raw,
                                     "CREATE TEMP TABLE stock AS SELECT OID, ROW_NUMBER() OVER (ORDER BY OID) - 1 AS k "
                                     "FROM Articoli",
                                     nullptr, nullptr, nullptr),
                        raw);
        copyRows(raw, "DettagliVendite", scalar(QStringLiteral("SELECT MIN(OID) FROM DettagliVendite")).toLong(),
                 10000000, kCopies);
        copyRows(raw, "DettagliDDTClienti", scalar(QStringLiteral("SELECT MIN(OID) FROM DettagliDDTClienti")).toLong(),
                 20000000, kCopies);
    }
    sqlite3 *raw = nullptr;
    std::vector<com::Variant> items;
};

StockShop &stockShop()
{
    static StockShop *s = new StockShop;
    return *s;
}

/// Answers Yes and counts nothing else; a failure ends the benchmark.
double recalculationTool()
{
    StockShop &s = stockShop();
    SilentHost host;
    const double start = benchratio::threadSeconds();
    if (!quorvik::batch::RecalcAllArticleQuantities(host)) std::abort();
    return benchratio::threadSeconds() - start;
}

/// The unloads of every article by one grouped query per kind of row, and
/// the stock written back in one transaction.
double groupedSums()
{
    StockShop &s = stockShop();
    sqlite3 *h = s.raw;
    const double start = benchratio::threadSeconds();
    struct Totals {
        double unloaded = 0, sold = 0;
    };
    std::vector<std::pair<qint64, Totals>> totals;
    totals.reserve(kStock);
    QHash<qint64, size_t> at;
    const auto sum = [&](const char *sql, bool withAmount) {
        sqlite3_stmt *st = nullptr;
        benchraw::check(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), h);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const qint64 article = sqlite3_column_int64(st, 0);
            auto found = at.find(article);
            if (found == at.end()) {
                found = at.insert(article, totals.size());
                totals.push_back({article, {}});
            }
            Totals &t = totals[*found].second;
            t.unloaded += sqlite3_column_double(st, 1);
            if (withAmount) t.sold += sqlite3_column_double(st, 2);
        }
        sqlite3_finalize(st);
    };
    sum("SELECT OID_vyParent_Articoli, SUM(\"QuantitàScarico\"), SUM(Importo) FROM DettagliVendite GROUP BY "
        "OID_vyParent_Articoli",
        true);
    sum("SELECT OID_vyParent_Articoli, SUM(CASE WHEN (\"QuantitàTrasporto\" < 0) <> (\"QuantitàScaricata\" < 0) "
        "THEN \"QuantitàTrasporto\" WHEN \"QuantitàTrasporto\" >= 0 THEN (CASE WHEN \"QuantitàScaricata\" >= "
        "\"QuantitàTrasporto\" THEN 0 ELSE \"QuantitàTrasporto\" - \"QuantitàScaricata\" END) ELSE (CASE WHEN "
        "\"QuantitàScaricata\" <= \"QuantitàTrasporto\" THEN 0 ELSE \"QuantitàTrasporto\" - \"QuantitàScaricata\" "
        "END) END) FROM DettagliDDTClienti GROUP BY OID_vyParent_Articoli",
        false);
    benchraw::check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
    sqlite3_stmt *update = nullptr;
    benchraw::check(sqlite3_prepare_v2(h,
                                       "UPDATE Articoli SET \"QuantitàTotaleScarichi\" = ?1, ImportoTotaleVendite = ?2, "
                                       "\"Quantità\" = -?1 WHERE OID = ?3",
                                       -1, &update, nullptr),
                    h);
    for (const auto &[article, t] : totals) {
        sqlite3_bind_double(update, 1, t.unloaded);
        sqlite3_bind_double(update, 2, t.sold);
        sqlite3_bind_int64(update, 3, article);
        benchraw::check(sqlite3_step(update), h);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    benchraw::check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    return benchratio::threadSeconds() - start;
}

void BM_RecalcArticles(benchmark::State &state)
{
    stockShop();
    benchratio::timeInTurns(state, [] { return groupedSums(); }, [] { return recalculationTool(); }, "x_grouped",
                            "grouped_ms");
}
BENCHMARK(BM_RecalcArticles)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
