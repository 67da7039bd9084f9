#pragma once

// The rules of a customer delivery note's header, one function each;
// TrasportiClienti's handlers pick them for the column, reference or
// moment (those both kinds of note share: NoteRules_p.h).

#include <QString>

class clsDataSource;

namespace quorvik::tables {

/// The customer's VAT code, usual payment type, name and shipping (else
/// main) address and town, price list and exemption.
void takeCustomersNoteDefaults(clsDataSource &ds, clsDataSource &customer);
/// The bank the payment type implies: the customer's for bank receipts,
/// the shop's own for transfers (with the notice once per data source
/// when it has several), else the first bank.
void bankOfPaymentType(clsDataSource &ds, clsDataSource &type);
/// A sale (`returned` false) or a returned note linked (`remove` false)
/// or unlinked: its quantities reach the note's rows and Evaso follows.
void customerFulfilmentByLink(clsDataSource &ds, clsDataSource &linked, bool returned, bool remove);
/// What the lists of the note's references offer.
void offerCustomersDocuments(clsDataSource &ds, clsDataSource &referenced, const QString &reference);

} // namespace quorvik::tables
