#pragma once

// An article's prices read off its row: the selling price from its costs
// and a markup and back, the net price from the VAT-inclusive one, VAT
// added to an amount or taken out by a VAT code's OID, the markup of a
// customised price-list row by its calculation method, and the unit price
// of a customer document's row by the document's price list.

#include <QString>

class clsDataSource;
namespace com { struct Currency; class Variant; }

namespace quorvik::modGlobal {

/// The row's cost (PrezzoAcquistoMedio, else PrezzoAcquisto) raised by the
/// markup, plus CostoOneriUnitario and ImportoTasseUnitario; PrezzoVendita
/// when the row has no cost.
double CalcPrezzoVenditaFromRicarico(clsDataSource &article, double markupPercent);
/// The cost PrezzoVendita implies at the markup, charges and taxes taken off.
double CalcCostoFromPrezzoVendita(clsDataSource &article, double markupPercent);
/// PrezzoFinale without the VAT of the row's IVA code, rounded with step 0.001.
double CalcPrezzoFromFinale(clsDataSource &article);
/// The price (PrezzoVendita when 0) with the VAT of the row's IVA code,
/// rounded to the currency.
double CalcPrezzoIvato(clsDataSource &article, double netPrice);

/// The amount without, or with, the VAT of the CodiciIva row of that OID
/// (rate 0 when there is none), rounded when asked.
double RemoveIVA(com::Currency gross, const com::Variant &vatCodeOID, bool rounded);
double AddIVA(com::Currency net, const com::Variant &vatCodeOID, bool rounded);

/// PercentualeRicarico of a customised price-list row by its TipoCalcolo:
/// the list's default markup (0), the markup of the article's sector for
/// the list, else the list's default (1); a fixed markup or amount (2, 3)
/// stays. The row is not written.
void SetRicaricoListinoPersonalizzato(clsDataSource &priceListRow);

/// The selling unit price of an article row on a customer document
/// (`documentTable` names the row's container): the article's customised
/// price for the document's list; its PrezzoVendita on the base list or
/// when it ignores the default lists; else its cost raised by its sector's
/// (or the list's) markup for that list. 0 without a list, or without a
/// sector where the markup is needed. `articlesOwnPrice`, when given, says
/// whether the price is the article's own PrezzoVendita.
double GetPrezzoListino(clsDataSource &row, const QString &documentTable, bool *articlesOwnPrice = nullptr);

/// A selling row's PrezzoUnitario written by a rule, and whether the row is
/// priced with VAT with it where the row says so (kPrezzoUnitarioIvaCompresa):
/// `withVat` when given, else as the row was. The price is written after the
/// mark, so that its amounts are worked out once, at the price as it is.
void SetRowPrice(clsDataSource &row, const com::Variant &price, const bool *withVat = nullptr);
/// A selling row's PrezzoUnitario from its document's price list
/// (GetPrezzoListino): priced with VAT when the price is the article's own
/// and the article's final price was typed (its PrezzoIvaCompresa).
void SetRowListPrice(clsDataSource &row, const QString &documentTable);

} // namespace quorvik::modGlobal
