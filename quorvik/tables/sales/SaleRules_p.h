#pragma once

// The rules of a sales document's header, one function each; Vendite's
// handlers pick them for the column, reference or moment.

#include <QString>

#include <memory>

class clsDataSource;

namespace quorvik::tables {

/// Held while a new document type sets the header's rounding, so that the
/// rows take it without a second question.
inline const QString kChangeTipoDocumento = QStringLiteral("Change_TipoDocumento");

void presetNewSale(clsDataSource &ds);
void AssignNumero(clsDataSource &ds);
void AssignFileName(clsDataSource &ds);

void removeFromTotalsBeforeField(clsDataSource &ds, const QString &column);
void addToTotalsAfterField(clsDataSource &ds, const QString &column);

void removeRowFromTotals(clsDataSource &ds, clsDataSource *row);
void addRowToTotals(clsDataSource &ds, clsDataSource *row, const QString &reference);
void takeCustomersDefaults(clsDataSource &ds, clsDataSource &customer);
void bankChargesOfCustomer(clsDataSource &ds);
void takeDocumentType(clsDataSource &ds, clsDataSource &type);
void applyPriceList(clsDataSource &ds, clsDataSource &list);

void checkNumberingOnSave(clsDataSource &ds);
void paymentFollowsDocument(clsDataSource &ds);
void refuseDeletingSentInvoice(clsDataSource &ds);
void releaseTiedDocuments(clsDataSource &ds);
void askAboutNumberingGap(clsDataSource &ds);

void offerDocumentTypes(clsDataSource &types);
void offerReasons(clsDataSource &ds, clsDataSource &reasons);

} // namespace quorvik::tables
