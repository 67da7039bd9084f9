#pragma once

// The rules the document headers share (supplies and supplier delivery
// notes, and in part the sales): the year that follows the date, the
// charges and the rows in the totals, the positive-quantity warning under
// a return reason, the price list's and the supplier's prices reaching the
// rows, the notice on a hand change of the fulfilment, the rows following
// the VAT exemption, and the unlinking from the documents that list a
// deleted one.

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

class clsDataSource;

namespace quorvik::tables {

/// AnnoRiferimento becomes the year of Data when it is another.
void yearFollowsDate(clsDataSource &ds);
/// A new document is the logged-in operator's; a copied one keeps its own.
void operatorOfNewDocument(clsDataSource &ds);
/// One of the five charges of a document.
bool isChargeColumn(const QString &column);
/// ImportoTotaleOneri becomes the sum of the five charges.
void chargesIntoTotal(clsDataSource &ds);
/// The charges must be spread over the rows again on writing: some are to
/// be spread, or the charges, the total or the choice to spread change.
bool chargesToSpread(clsDataSource &ds);

/// The row's amounts and quantity (`quantity` names its column) leave the
/// totals; without a row (a rebuild of the rows) the totals start from 0.
void rowOutOfTotals(clsDataSource &document, clsDataSource *row, const QString &quantity);
/// The row's amounts and quantity enter the totals; without a row the rows
/// of `reference` that move totals are summed in, and the charges with the
/// warehouse rows, once, as the charge rules keep them.
void rowIntoTotals(clsDataSource &document, clsDataSource *row, const QString &reference, const QString &quantity);
/// `percent` of the summed amount of the services among the rows of each
/// reference (whether they move totals or not), rounded once to the
/// currency: a withholding is reckoned on the document's whole taxable
/// amount, so the rows' fractions of a cent add up before the rounding.
com::Currency shareOfServices(clsDataSource &document, std::initializer_list<const char *> references, double percent);

/// Once per rows data source: a positive quantity under a reason that
/// moves the goods the other way on the document's side (`side`, a
/// modGlobal::DocumentSide) is told (never refused).
void warnPositiveQuantityOfReturn(clsDataSource &document, clsDataSource &row, const QString &quantity, int16_t side);

/// The customer's own exemption (one that exempts or names a reason) as
/// the document's EsenzioneIVACliente, else none.
void takeCustomersExemption(clsDataSource &ds, clsDataSource &customer);
/// IVAEsente from the document's two exemptions: exempt when either exempts.
void exemptionFromReferences(clsDataSource &ds);
/// Before Evaso changes by hand on a confirmed document (no fulfilment step
/// under `linkLock` or `otherLinkLock` in progress): the notice that it
/// follows the linked documents.
void noticeManualFulfilment(clsDataSource &ds, const QString &linkLock, const QString &otherLinkLock);
/// Every warehouse row and, with the free rows in use, every free row
/// takes the document's IVAEsente.
void rowsFollowExemption(clsDataSource &ds);
/// A type whose rounding differs from the document's: with rows the user
/// is asked (a plain Yes/No box) whether to take it; taken, the rows follow
/// without a further question (`typeChangeLock` held meanwhile).
void takeRoundingOfType(clsDataSource &ds, clsDataSource &type, const QString &typeChangeLock);
/// A rounding other than none reaches the rows of a document that has
/// some, after asking unless the type's change (`typeChangeLock`) brings it.
void roundingToRows(clsDataSource &ds, const QString &typeChangeLock);

/// The reasons a document of the side (`side`, a modGlobal::DocumentSide)
/// offers: enabled, not for the other side only, of the kinds given, and
/// of the direction its type (the reference `typeReference`) allows.
void offerReasonsOfSide(clsDataSource &ds, clsDataSource &reasons, const QString &typeReference, const char *kinds,
                        int16_t side);

/// Every warehouse row of a customer's document priced again from the
/// document's price list.
void priceListToRows(clsDataSource &document);
/// Every warehouse row takes the supplier's purchase price as its list price.
void supplierPricesToRows(clsDataSource &document, const QString &documentTable);

/// The total quantity of the documents dated from 2005 on summed again
/// from both kinds of rows (`quantity` names their column), with the
/// events of the walk off.
void recountQuantitiesSince2005(clsDataSource &ds, const QString &quantity);

/// A purchase row's discount from its prices once its unit price is typed
/// (a row without a list price takes the unit price as its list price);
/// nothing while the row's amounts are being worked out.
void discountFromPurchasePrices(clsDataSource &row);

/// Asks, through the document found, whether to save a document whose
/// number (`number` names its column) is out of step with the dates of the
/// others of its type (`typeReference`) and year; `proposeCancel` is the
/// answer proposed.
void askNumberingCoherence(clsDataSource &ds, const QString &number, const QString &typeReference, bool proposeCancel);

/// One fulfilment routine: the linked document's quantities added to the
/// document's rows (or, with `remove`, taken away); true when every row is
/// then fulfilled.
using FulfilmentRule = bool (*)(clsDataSource &document, clsDataSource &linked, bool remove);
/// Under the lock `guard` on the document (nothing when it is held): the
/// warehouse rule and, with the free rows in use, the free rule; Evaso
/// follows the answer.
void fulfilmentByLink(clsDataSource &ds, clsDataSource &linked, const QString &guard, FulfilmentRule warehouse,
                      FulfilmentRule free, bool remove);

/// A document that lists the deleted one in a reference.
struct Listing {
    const char *container;  ///< "Table.Reference"
    const char *label;      ///< " Trasporto/i"
    bool write;             ///< the listing document is written after the unlinking
};
/// Asks once (unless the hierarchy changes are confirmed) whether to go on
/// when documents list this one, then takes it out of their references;
/// the documents written afterwards have their hierarchy changes confirmed.
void unlinkFromListings(clsDataSource &ds, const std::vector<Listing> &listings);

} // namespace quorvik::tables
