// The import of 5,000 articles from a Next Shop master-data file.
//
// BM_NextShopArticles5000 reads a Stk2Asci file of one VAT code, one
// department, one sector and 5,000 articles (code, description, short
// description, sector, VAT code and price each) into an archive without
// those articles: every record is looked up by the articles' unique key
// (code and warehouse) and, not found, added. The baseline adds the same
// 5,000 rows with the same values through the articles' data source
// (AddRow), its sector and VAT code given by their OIDs. The two run in
// turns, the articles emptied (outside the timing) before each pass;
// x_baseline is the median of the import's time over the baseline's
// (target: at most 2, which holds only while the key lookup uses the index).

#include "BenchRatio.h"
#include "ProgramArchive.h"

#include "quorvik/exchange/siblings/NextShopImport.h"
#include "quorvik/services/BatchHost.h"

#include "com/Runtime.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;

constexpr int kArticles = 5000;

class QuietHost final : public quorvik::BatchHost {
public:
    int errors = 0;
    bool ask(const QString &, Icon, bool) override { return false; }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    void tell(const QString &, Icon) override {}
    void showText(const QString &) override {}
    void startProgress(int32_t) override {}
    bool advance() override { return true; }
    void closeProgress() override {}
    void showError(const QString &) override { ++errors; }
};

struct ShopFile {
    QTemporaryDir dir;
    benchdata::ProgramArchive archive{u"negozio.sqlite"_s};
    QString file = dir.filePath(u"stk2asci.txt"_s);
    int seedArticles = 0;

    ShopFile()
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        QByteArray text = "=IVA\\CI 22\\DE IVA 22%\\AL 2200\r\n=REP\\CP A\\DP ALIMENTARI\\CI 22\r\n"
                          "=REP\\CP A\\DS PASTA\\CS 1\r\n";
        for (int i = 1; i <= kArticles; ++i)
            text += vb::toAnsi(u"=PRO\\CP ART%1\\DE ARTICOLO %1\\RE A\\SR 1\\CI 22\\P1 %2\r\nDA ARTICOLO NUMERO %1\r\n"_s
                                   .arg(i, 5, 10, QChar(u'0'))
                                   .arg(100 + i));
        out.write(text);
        out.close();
        // The VAT code, the department and the sector, once.
        QuietHost host;
        quorvik::siblings::ImportNextShopFile(host, file);
        empty();
        seedArticles = count();
    }
    int count() const { return archive.scalar(u"SELECT COUNT(*) FROM Articoli"_s).toLong(); }
    void empty() const
    {
        archive.connection->ExecuteQueryDirect(u"DELETE FROM Articoli WHERE Codice LIKE 'ART%'"_s);
    }
    std::vector<clsDataSource::FieldValues> rows() const
    {
        const com::Variant sector = archive.scalar(u"SELECT OID FROM Settori WHERE Codice='A1'"_s);
        const com::Variant vat = archive.scalar(u"SELECT OID FROM CodiciIva WHERE Codice='IVA22'"_s);
        std::vector<clsDataSource::FieldValues> out;
        for (int i = 1; i <= kArticles; ++i) {
            const QString code = u"ART%1"_s.arg(i, 5, 10, QChar(u'0'));
            out.push_back({{u"Codice"_s, code},
                           {u"DescrizioneBreve"_s, u"ARTICOLO %1"_s.arg(i, 5, 10, QChar(u'0'))},
                           {u"Settore"_s, sector},
                           {u"IVA"_s, vat},
                           {u"PrezzoVendita"_s, double(100 + i) / 100},
                           {u"PrezzoAcquisto"_s, 0},
                           {u"Descrizione"_s, u"ARTICOLO NUMERO %1"_s.arg(i, 5, 10, QChar(u'0'))}});
        }
        return out;
    }
};

void BM_NextShopArticles5000(benchmark::State &state)
{
    ShopFile shop;
    const auto rows = shop.rows();
    QuietHost host;
    int imported = 0, added = 0;
    benchratio::timeInTurns(
        state,
        [&] {
            shop.empty();
            const double start = benchratio::threadSeconds();
            auto articles = shop.archive.articles->GetDataSource(shop.archive.connection, u"1=0"_s);
            for (const auto &row : rows) articles->AddRow(row);
            const double seconds = benchratio::threadSeconds() - start;
            added = shop.count() - shop.seedArticles;
            return seconds;
        },
        [&] {
            shop.empty();
            const double start = benchratio::threadSeconds();
            quorvik::siblings::ImportNextShopFile(host, shop.file);
            const double seconds = benchratio::threadSeconds() - start;
            imported = shop.count() - shop.seedArticles;
            return seconds;
        });
    state.counters["added"] = added;
    state.counters["imported"] = imported;
    state.counters["errors"] = host.errors;
}
BENCHMARK(BM_NextShopArticles5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
