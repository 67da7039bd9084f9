// Confirming a receipt of 10, 50 and 200 rows through the program's tables,
// as the sales form does it, against the same writes through sqlite3.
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

#include "ProgramArchive.h"
#include "RawReplay.h"

#include "../quorvik/tests/support/SaleSequence.h"

#include "datasource/clsDataSource.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using benchdata::ProgramArchive;

/// The shop the sale is made in: a customer and `kRows` articles priced
/// 10.00 with 1,000 in stock.
template <int kRows>
struct Shop : ProgramArchive {
    Shop() : ProgramArchive(QStringLiteral("negozio.sqlite"))
    {
        logIn();
        addCustomer();
        items = addArticles(kRows);
    }
    std::vector<com::Variant> items;
};

template <int kRows>
struct Sale {
    using Archive = Shop<kRows>;
    static constexpr int rows = kRows;
    [[gnu::noinline]] static void run(Archive &shop)
    {
        qvtest::SaleSequence sale(shop.connection, shop.table(QStringLiteral("Vendite")));
        sale.header(QStringLiteral("C1"), QStringLiteral("SCONTRINO FISCALE"));
        for (int i = 0; i < kRows; ++i) sale.add({shop.items[size_t(i)], double(1 + i % 3)});
        sale.pay(QStringLiteral("CONTANTI"));
        sale.confirm();
    }
    static bool complete(Archive &shop) { return shop.holdsConfirmed("Vendite", "DettagliVendite", kRows); }
};

const bool registered = rawreplay::registerPair<Sale<10>>("BM_RawSale10", "BM_ConfirmSale10")
                        && rawreplay::registerPair<Sale<50>>("BM_RawSale50", "BM_ConfirmSale50")
                        && rawreplay::registerPair<Sale<200>>("BM_RawSale200", "BM_ConfirmSale200");

} // namespace
