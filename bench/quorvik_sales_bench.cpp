// Confirming a receipt of 10, 50 and 200 rows through the program's tables,
// as the sales form does it, against the same writes through sqlite3, and
// the same on MariaDB against the same writes made directly there.
//
// BM_ConfirmSale50 plays the form's sequence (the tests' sale helper): a
// transaction begun without forcing, the document, 50 warehouse rows on 50
// articles through the document's owned reference (prices from the rules,
// totals, stock and sales totals moved at each row), the payment with its
// instalment and cash-book movement, Archiviato set, the document written
// and numbered, commit. The archive (the program's, with a customer and the
// 50 articles) is made outside the timing. BM_RawSale50 writes the very
// rows the sale inserted and updated with prepared sqlite3 statements in
// one transaction (RawReplay.h), and BM_ConfirmSale50 runs it beside each
// pass, reporting "x_raw". BM_ConfirmSale10 and BM_ConfirmSale200 do the
// same with 10 and 200 rows.
//
// BM_ConfirmSaleAgain10, 50 and 200 time the same sale made a second time
// on an archive where it was made once already (outside the timing):
// every text the sale reads and writes is then composed and prepared on
// the archive's connection, as for every sale of a working day after its
// first. BM_RawSaleAgain10, 50 and 200 write the rows that second sale
// wrote, as above.
//
// BM_ConfirmSaleMariaDB10, 50 and 200 make the same sale in the program's
// archive on the MariaDB test server (MARIADB_TEST_* as the tests take
// them), against BM_DirectSaleMariaDB10, 50 and 200: the rows it wrote
// written again by prepared statements on an engine connection of their
// own ("x_direct" in wall time, "x_direct_cpu" in the client's CPU time),
// with the statements the sale sent the server per row (ServerReplay.h).

#include "ProgramArchive.h"
#include "RawReplay.h"
#include "ServerReplay.h"

#include "../quorvik/tests/support/SaleSequence.h"

#include "datasource/clsDataSource.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using benchdata::ProgramArchive;

/// What the sale is made on in a program's archive: a customer and `kRows`
/// articles priced 10.00 with 1,000 in stock.
template <int kRows>
struct ShopRows {
    static constexpr int rows = kRows;
    std::vector<com::Variant> items;
    void seed(ProgramArchive &archive)
    {
        archive.logIn();
        archive.addCustomer();
        items = archive.addArticles(kRows);
    }
};

template <int kRows>
struct Shop : ProgramArchive, ShopRows<kRows> {
    Shop() : ProgramArchive(QStringLiteral("negozio.sqlite")) { this->seed(*this); }
};

/// An empty database of the test server, made before the archive in it.
struct ServerDatabase {
    quorvik::testing::ScopedMariaDbDatabase server;
};

template <int kRows>
struct ServerShop : ServerDatabase, ProgramArchive, ShopRows<kRows> {
    ServerShop() : ProgramArchive(benchdata::OnServer{server.adoConnectionString()}) { this->seed(*this); }
};

/// The receipt: the customer, a row on each article, the cash payment, confirmed.
template <class Shop>
void sell(Shop &shop)
{
    qvtest::SaleSequence sale(shop.connection, shop.table(QStringLiteral("Vendite")));
    sale.header(QStringLiteral("C1"), QStringLiteral("SCONTRINO FISCALE"));
    for (int i = 0; i < Shop::rows; ++i) sale.add({shop.items[size_t(i)], double(1 + i % 3)});
    sale.pay(QStringLiteral("CONTANTI"));
    sale.confirm();
}

/// A shop where the receipt was made once already.
template <int kRows>
struct ShopAfterASale : Shop<kRows> {
    ShopAfterASale() { sell(*this); }
};

template <class Shop, int kSalesBefore = 0>
struct Sale {
    using Archive = Shop;
    static constexpr int rows = Shop::rows;
    [[gnu::noinline]] static void run(Archive &shop) { sell(shop); }
    static bool complete(Archive &shop)
    {
        return shop.holdsConfirmed("Vendite", "DettagliVendite", rows * (kSalesBefore + 1), kSalesBefore + 1);
    }
};

const bool registered =
    rawreplay::registerPair<Sale<Shop<10>>>("BM_RawSale10", "BM_ConfirmSale10")
    && rawreplay::registerPair<Sale<Shop<50>>>("BM_RawSale50", "BM_ConfirmSale50")
    && rawreplay::registerPair<Sale<Shop<200>>>("BM_RawSale200", "BM_ConfirmSale200")
    && rawreplay::registerPair<Sale<ShopAfterASale<10>, 1>>("BM_RawSaleAgain10", "BM_ConfirmSaleAgain10")
    && rawreplay::registerPair<Sale<ShopAfterASale<50>, 1>>("BM_RawSaleAgain50", "BM_ConfirmSaleAgain50")
    && rawreplay::registerPair<Sale<ShopAfterASale<200>, 1>>("BM_RawSaleAgain200", "BM_ConfirmSaleAgain200")
    && serverreplay::registerPair<Sale<ServerShop<10>>>("BM_DirectSaleMariaDB10", "BM_ConfirmSaleMariaDB10")
    && serverreplay::registerPair<Sale<ServerShop<50>>>("BM_DirectSaleMariaDB50", "BM_ConfirmSaleMariaDB50")
    && serverreplay::registerPair<Sale<ServerShop<200>>>("BM_DirectSaleMariaDB200", "BM_ConfirmSaleMariaDB200");

} // namespace
