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
//
// BM_LoadSupplyAgain10, 50 and 200 time the same supply loaded on a
// warehouse where one of the same rows was loaded already (outside the
// timing, under another document number): every text the load reads and
// writes is then composed and prepared on the archive's connection, as for
// every supply of a working day after its first. BM_RawSupplyAgain10, 50
// and 200 write the rows that second load wrote.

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

/// The supplier's invoice `number`: a row on each article, the transport
/// charge, the payment in instalments, confirmed.
template <int kRows>
void load(Warehouse<kRows> &w, const QString &number)
{
    qvtest::PurchaseSequence supply(w.connection, w.table(QStringLiteral("Forniture")));
    clsDataSource &doc = supply.document();
    doc.SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + w.supplier.toString());
    doc.SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA"));
    doc.SetReference(QStringLiteral("Causale"), QStringLiteral("ACQUISTO"));
    doc.setColValue(QStringLiteral("Documento"), number);
    for (int i = 0; i < kRows; ++i) supply.add(w.items[size_t(i)], "QuantitàCarico", double(1 + i % 3), 8.0 + i % 4);
    doc.setColValue(QStringLiteral("ImportoSpeseTrasporto"), 25.0);
    supply.pay("RI.BA. 30/60/90");
    supply.confirm();
}

/// A warehouse where the same rows were loaded once already.
template <int kRows>
struct WarehouseAfterASupply : Warehouse<kRows> {
    WarehouseAfterASupply() { load(*this, QStringLiteral("F-0")); }
};

template <int kRows, class Store = Warehouse<kRows>, int kSuppliesBefore = 0>
struct Supply {
    using Archive = Store;
    static constexpr int rows = kRows;
    [[gnu::noinline]] static void run(Archive &w) { load(w, QStringLiteral("F-1")); }
    static bool complete(Archive &w)
    {
        return w.holdsConfirmed("Forniture", "DettagliForniture", kRows * (kSuppliesBefore + 1), kSuppliesBefore + 1);
    }
};

template <int kRows>
using SupplyAgain = Supply<kRows, WarehouseAfterASupply<kRows>, 1>;

const bool registered = rawreplay::registerPair<Supply<10>>("BM_RawSupply10", "BM_LoadSupply10")
                        && rawreplay::registerPair<Supply<50>>("BM_RawSupply50", "BM_LoadSupply50")
                        && rawreplay::registerPair<Supply<200>>("BM_RawSupply200", "BM_LoadSupply200")
                        && rawreplay::registerPair<SupplyAgain<10>>("BM_RawSupplyAgain10", "BM_LoadSupplyAgain10")
                        && rawreplay::registerPair<SupplyAgain<50>>("BM_RawSupplyAgain50", "BM_LoadSupplyAgain50")
                        && rawreplay::registerPair<SupplyAgain<200>>("BM_RawSupplyAgain200", "BM_LoadSupplyAgain200");

} // namespace
