// Loading a supplier's invoice of 10, 50 and 200 rows through the program's
// tables, as the supply form does it, against the same writes through
// sqlite3.
//
// BM_LoadSupply50 plays the form's sequence (the tests' purchase helper): a
// transaction begun without forcing, the supply of the supplier, 50
// warehouse rows on 50 articles through the document's owned reference
// (stock loaded, last and average purchase price, the supplier's data of
// each article, totals), a transport charge, the payment in two
// instalments with its cash-book movement, the supply written, confirmed
// (the charge spread over the rows) and written again, commit. The archive
// (the program's, with the supplier and the 50 articles) is made outside
// the timing. BM_RawSupply50 writes the very rows the supply inserted and
// updated with prepared sqlite3 statements in one transaction
// (RawReplay.h), and BM_LoadSupply50 runs it beside each pass, reporting
// "x_raw". BM_LoadSupply10 and BM_LoadSupply200 do the same with 10 and 200
// rows.

#include "ProgramArchive.h"
#include "RawReplay.h"

#include "../quorvik/tests/support/PurchaseSequence.h"

#include "datasource/clsDataSource.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using benchdata::ProgramArchive;

/// The warehouse the goods come into: the supplier F1 and `kRows` articles
/// priced 10.00, with 1,000 in stock bought last at 5.00 (also their
/// average).
template <int kRows>
struct Warehouse : ProgramArchive {
    Warehouse() : ProgramArchive(QStringLiteral("magazzino.sqlite"))
    {
        logIn();
        supplier = addSupplier();
        items = addArticles(kRows);
        connection->ExecuteQueryDirect(QStringLiteral(
            "UPDATE Articoli SET PrezzoAcquisto=5, PrezzoAcquistoMedio=5, CostoOneriUnitario=0"));
    }
    com::Variant supplier;
    std::vector<com::Variant> items;
};

template <int kRows>
struct Supply {
    using Archive = Warehouse<kRows>;
    static constexpr int rows = kRows;
    [[gnu::noinline]] static void run(Archive &w)
    {
        qvtest::PurchaseSequence supply(w.connection, w.table(QStringLiteral("Forniture")));
        clsDataSource &doc = supply.document();
        doc.SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + w.supplier.toString());
        doc.SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA"));
        doc.SetReference(QStringLiteral("Causale"), QStringLiteral("ACQUISTO"));
        doc.setColValue(QStringLiteral("Documento"), QStringLiteral("F-1"));
        for (int i = 0; i < kRows; ++i) supply.add(w.items[size_t(i)], "QuantitàCarico", double(1 + i % 3), 8.0 + i % 4);
        doc.setColValue(QStringLiteral("ImportoSpeseTrasporto"), 25.0);
        supply.pay("RI.BA. 30/60/90");
        supply.confirm();
    }
    static bool complete(Archive &w) { return w.holdsConfirmed("Forniture", "DettagliForniture", kRows); }
};

const bool registered = rawreplay::registerPair<Supply<10>>("BM_RawSupply10", "BM_LoadSupply10")
                        && rawreplay::registerPair<Supply<50>>("BM_RawSupply50", "BM_LoadSupply50")
                        && rawreplay::registerPair<Supply<200>>("BM_RawSupply200", "BM_LoadSupply200");

} // namespace
