#pragma once

// An article's selling price from its costs and a markup and back, and the
// VAT added to a net amount or taken out of a gross one.
//
//     ArticleCosts a{.averagePurchase = money(10), .unitCharges = money(0.5), .unitTaxes = money(0.2)};
//     sellingPriceFromMarkup(a, 30);        // 13.70
//     grossFromNet(money(10), 22, rounding); // 12.20 on a two-decimal currency

#include "quorvik/documents/arith/modGlobal_money.h"

namespace quorvik::modGlobal {

/// The article's columns that its price is made of.
struct ArticleCosts {
    Currency averagePurchase{};  ///< PrezzoAcquistoMedio
    Currency lastPurchase{};     ///< PrezzoAcquisto
    Currency sellingPrice{};     ///< PrezzoVendita, VAT excluded
    Currency unitCharges{};      ///< CostoOneriUnitario
    Currency unitTaxes{};        ///< ImportoTasseUnitario
};

/// The cost raised by the markup (the average purchase price, else the last
/// one), plus the unit charges and taxes; the selling price as it is when
/// the article has no cost, 0 when it has neither costs nor price.
Currency sellingPriceFromMarkup(const ArticleCosts &article, double markupPercent);
/// The cost the selling price implies at the markup, charges and taxes
/// taken off; 0 without a selling price.
Currency costFromSellingPrice(const ArticleCosts &article, double markupPercent);

/// A VAT-inclusive price made net at the rate, rounded with step 0.001; 0
/// for 0.
Currency netFromGross(Currency gross, double vatRate, const CurrencyRounding &rounding);
/// A net price made VAT-inclusive at the rate, rounded to the currency.
Currency grossFromNet(Currency net, double vatRate, const CurrencyRounding &rounding);
/// The amounts of RemoveIVA and AddIVA: the conversion, and the rounding
/// only when it is wanted.
Currency removeVat(Currency gross, double vatRate, bool rounded, const CurrencyRounding &rounding);
Currency addVat(Currency net, double vatRate, bool rounded, const CurrencyRounding &rounding);

} // namespace quorvik::modGlobal
