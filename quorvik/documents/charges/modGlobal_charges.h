#pragma once

// The five charges of a document (transport, packing, bank, insurance,
// stamp duty) in its totals, and the stamp duty a VAT-exempt sale takes
// once its total reaches the customer's exemption threshold. How a rule
// module is written: see arith/modGlobal_rowAmounts.h.

class clsDataSource;
namespace com { struct Currency; }

namespace quorvik::modGlobal {

/// Takes one charge out of ImportoTotale (`remove`) or puts it in, and its
/// VAT out of or into ImportoTotaleIVA while the document is not VAT-exempt
/// at that moment.
void ApplyChargeToTotals(clsDataSource &document, com::Currency charge, bool remove);

/// Takes the charges out of ImportoTotale (`remove`) or puts them in, and
/// their VAT out of or into ImportoTotaleIVA while the document is not
/// VAT-exempt at that moment.
void ApplyChargesToTotals(clsDataSource &document, bool remove);

/// While the total of a VAT-exempt sale changes: offers the stamp duty of
/// the customer's exemption when the total reaches its threshold, and
/// offers to cancel it when the total falls below. A refusal changes nothing.
void CheckSpeseBolli(clsDataSource &sale);

} // namespace quorvik::modGlobal
