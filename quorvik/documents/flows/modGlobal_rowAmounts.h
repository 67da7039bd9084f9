#pragma once

// The amounts of a document row kept by its field events: list and net
// amount of sale and purchase rows, the row's VAT, the VAT of a document's
// own amounts, and the quantity an amount sells or buys. Each routine
// writes the row's columns at once; the writes raise the row class's field
// events again, which the calculation locks stop.
//
//     void DettagliRighe::OnUpdateField(clsDataSource &row, QString &column)
//     {
//         if (column == u"PrezzoUnitario"_s) modGlobal::Calculate_ImportoVendita(row, u"QuantitàScarico"_s);
//     }

#include <QString>

#include <memory>

class clsDataSource;
namespace com { struct Currency; }

namespace quorvik::modGlobal {

/// The column of a selling row that says it is priced with VAT: its final
/// unit price was typed, or its price is its article's with the final price
/// typed. Set where the price comes from, cleared by a net price typed.
inline const QString kPrezzoUnitarioIvaCompresa = QStringLiteral("PrezzoUnitarioIvaCompresa");
/// Whether the selling row is priced with VAT (False where it has no such column).
bool pricedWithVat(const clsDataSource &row);
/// Whether the selling row sells at its price with VAT: priced with VAT, at
/// a rate of its price's code (arith sellsAtPriceWithVat).
bool soldAtPriceWithVat(clsDataSource &row);

/// ImportoListino, PrezzoUnitarioFinale (0) and Importo of a sale row from
/// its quantity, PrezzoUnitario and PercentualeSconto; nothing while the
/// row's final amount is being split or its discount refreshed, nor for a
/// quantity that is Null. A row priced with VAT gives ImportoFinale instead,
/// the quantity at its price with VAT (vatInclusivePrice) less the discount,
/// whose split gives Importo and ImportoIVA.
void Calculate_ImportoVendita(clsDataSource &row, const QString &quantityColumn);
/// ImportoListino, Importo and PrezzoUnitario of a purchase row from its
/// quantity, PrezzoListino and PercentualeSconto.
void Calculate_ImportoAcquisto(clsDataSource &row, const QString &quantityColumn);
/// ImportoIVA of a row: its Importo at the rate of the document's VAT code,
/// else of its own AliquotaIVA, else of its VAT code; 0 when exempt. On a
/// selling row (not `purchaseRow`) at a price with VAT whose Importo is the
/// net of the quantity at that price, what the gross leaves after Importo.
void Calculate_IVA(clsDataSource &row, bool purchaseRow, const QString &quantityColumn);

/// The VAT of a document's own amount at the document's VAT code, else at
/// the configured default code. When that code is missing from CodiciIva,
/// the first code above 0% is offered in its place (a refusal cancels, 124)
/// and, accepted, stands for the rest of the run; with no such code the
/// lookup fails (500).
double CalcImportoIVA(double amount, clsDataSource &document);
/// A data source over CodiciIva on the row of the default VAT code.
std::shared_ptr<clsDataSource> GetDefaultCodiceIVA();

/// The quantity selling the amount at the row's PrezzoUnitario, whole unless
/// the row's unit of measure takes decimals.
double CalcQuantitaFromImporto(com::Currency amount, clsDataSource &row);
/// The quantity buying the amount at the row's PrezzoAcquisto.
double CalcQuantitaFromImportoAcquisto(com::Currency amount, clsDataSource &row);

} // namespace quorvik::modGlobal
